// paint/TPaintShape.cpp
#include "paint/TPaintShape.h"

#include "shading/TShaderNode.h"

// FIXME: least form until 3D paint is built.
TPaintShape::TPaintShape(const UVRect& placement) {
    fBounds.bounds = placement;
    fBounds.mapBox = placement;
}

TPaintShape::~TPaintShape() {
    if (fShader) fShader->Release();
}

void TPaintShape::SetShader(TShaderNode* shader) {
    // The copy is made before the old shader is released, so passing the shape's own current
    // shader works too.
    TShaderNode* copy = shader ? shader->Duplicate(kCopyForNewOwner) : nullptr;
    if (fShader) fShader->Release();
    fShader = copy;
}

void TPaintShape::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed as well.
    if (flags & 1)
        delete this;
    else
        this->~TPaintShape();
}
