// shading/TMapShader.cpp
#include "shading/TMapShader.h"

namespace {

/// The need byte that image and movie maps set.
constexpr int kMapNeedByte = 6;

} // namespace

TMapShader::TMapShader() : TMapShader('smap', kImageMapEditorView) {}

TMapShader::TMapShader(OSType kind, int32_t editorView) : TShaderNode(kind, editorView, kScalarKind | kColorKind) {
    SetUsesMaps(true);
    SetPreviewKind(0);
}

TShaderNode* TMapShader::NewSameKind() {
    return new TMapShader;
}

bool TMapShader::GetValue(float&, const ShadeRequest&, PaintShapeBounds*) {
    return false;
}

bool TMapShader::GetColor(TColor&, const ShadeRequest&, PaintShapeBounds*) {
    return false;
}

void TMapShader::DependsOnShElem(ShElemDependencies& dependencies) {
    TShaderNode::DependsOnShElem(dependencies);
    dependencies.Need(kMapNeedByte) = 1;
    dependencies.constant = 0;
}

TMovieMapShader::TMovieMapShader() : TMapShader('smov', kMovieMapEditorView) {}

TShaderNode* TMovieMapShader::NewSameKind() {
    return new TMovieMapShader;
}
