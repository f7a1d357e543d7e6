// shading/TMapShader.h - the image-map ("smap") and movie-map ("smov") nodes.
//
// FIXME: least form until the map nodes are built: the node settings of their kinds (uses maps,
// scalar or colour, a flat preview, their editor panels) and no map, so that they produce no
// result; the maps, sampling, painting and their tokens come with the texture maps.
#pragma once

#include "shading/TShaderNode.h"

class TMapShader : public TShaderNode {
public:
    TMapShader();

    /// No result without a map.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// Clears the channel bit and the constant byte, sets need byte 6.
    void DependsOnShElem(ShElemDependencies& dependencies) override;

protected:
    TMapShader(OSType kind, int32_t editorView);
    TShaderNode* NewSameKind() override;
};

class TMovieMapShader final : public TMapShader {
public:
    TMovieMapShader();

protected:
    TShaderNode* NewSameKind() override;
};
