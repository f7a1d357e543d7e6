// scene/TDeformerComponent.h - deformers: components of family 'defo' that bend the geometry
// below a scene node, and the built-in affine deformer of the deformation chain.
//
// FIXME: least form until deformers are built: a deformer keeps the box it is given and can be
// cloned; the affine deformer keeps its matrix. Nothing deforms points yet.
#pragma once

#include "foundation/Matrix.h"
#include "scene/BBox.h"
#include "scene/TPluginDataComponent.h"

constexpr OSType kDeformerFamily = 'defo';

class TDeformerComponent : public TPluginDataComponent {
public:
    TDeformerComponent();

    /// The node's bounding box, as the deformer last heard it.
    void SetDeformerBox(const BBox3& box);
    const BBox3& GetDeformerBox() const { return fBox; }

    /// A new deformer of the same class copied from this one in copy mode `mode`, with its box.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;

protected:
    BBox3 fBox{{0, 0, 0}, {0, 0, 0}};
};

/// The deformer of one affine step: p maps to M.p + t.
class TAffineDeformer final : public TDeformerComponent {
public:
    explicit TAffineDeformer(const AffineMatrix& affine) : fAffine(affine) {}

    const AffineMatrix& GetAffine() const { return fAffine; }

    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;

private:
    AffineMatrix fAffine;
};

/// A new affine deformer of `matrix` and `translation`.
TAffineDeformer* NewAffineDeformer(const Matrix3& matrix, Vector3 translation);
