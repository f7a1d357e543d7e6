// scene/TDeformerComponent.cpp - deformers and the affine deformer.
#include "scene/TDeformerComponent.h"

#include "foundation/Failure.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

namespace {

Vector3 DeformerUnit(Vector3 v) {
    Vector3 unit;
    v.GetUnit(unit);
    return unit;
}

} // namespace

// TDeformerComponent ---------------------------------------------------------------------------

TDeformerComponent::TDeformerComponent() {
    SetSharedParameters(true);
}

void TDeformerComponent::SetDeformerBox(const BBox3& box) {
    // FIXME: the plug-in's deformer interface hears of the box once deformer plug-ins are built.
    fBox = box;
    fSize = box.GetMaxExtent();
}

void TDeformerComponent::CopyDeformerTo(int16_t mode, TDeformerComponent* copy) {
    CopyParameters(this, mode, copy);
    copy->fBox = fBox;
    copy->fSize = fSize;
}

TPluginDataComponent* TDeformerComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TDeformerComponent;
    CopyDeformerTo(mode, copy);
    return copy;
}

void TDeformerComponent::DeformBox(const BBox3& box, BBox3& out) {
    // FIXME: the deformer interface's box mapping once deformer plug-ins are built.
    out = box;
}

void TDeformerComponent::DeformPointAndNormal(Vector3 point, Vector3& outPoint, Vector3 normal,
                                              Vector3& outNormal) {
    Vector3 u, v;
    MakePerpendicularAxes(normal, u, v);
    const float h = fSize / 128;
    Vector3 p, pu, pv;
    DeformPoint(point, p);
    DeformPoint(AddVector3(point, DeformerUnit(u).Scaled(h)), pu);
    DeformPoint(AddVector3(point, DeformerUnit(v).Scaled(h)), pv);
    outPoint = p;
    outNormal = DeformerUnit(
        CrossProduct(DeformerUnit(SubtractVector3(pu, p)), DeformerUnit(SubtractVector3(pv, p))));
}

void TDeformerComponent::DeformPoint(Vector3 point, Vector3& out) {
    // FIXME: the deformer interface's point mapping once deformer plug-ins are built.
    out = point;
}

bool TDeformerComponent::GetInverseAffine(AffineMatrix& inverse) {
    inverse.SetIdentity();
    return GetType() == 'part';
}

bool TDeformerComponent::IsSameDeformer(TDeformerComponent* other) {
    return IsEqual(other);
}

float TDeformerComponent::DeformTolerance(float value) {
    return value;
}

void TDeformerComponent::DeformFacets(float tolerance, const MeshRecord& in, MeshRecord& out) {
    // FIXME: the plug-in is offered the whole mesh first once deformer plug-ins are built.
    if (tolerance == 0) {
        Failure(-1);
        return;
    }
    // FIXME: facets are split where the deformation bends them more than the tolerance once the
    // adaptive subdivision is built; until then each facet is deformed as it is.
    TIndexedMesh builder;
    TFacetIterator facets(in);
    while (facets.Next()) {
        FacetRecord facet = facets.Facet();
        for (FacetVertex& vertex : facet.vertex)
            DeformPointAndNormal(vertex.position, vertex.position, vertex.normal, vertex.normal);
        builder.BufferFacet(facet);
    }
    builder.GetMesh(out);
}

void TDeformerComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TDeformerComponent();
}

// TAffineDeformer ------------------------------------------------------------------------------

TPluginDataComponent* TAffineDeformer::CloneWithMode(int16_t mode) {
    auto* copy = new TAffineDeformer(fAffine);
    CopyDeformerTo(mode, copy);
    return copy;
}

void TAffineDeformer::DeformBox(const BBox3& box, BBox3& out) {
    BBox3 deformed;
    for (int n = 0; n < 8; ++n) {
        Vector3 corner, moved;
        box.GetVertex(n, corner);
        DeformPoint(corner, moved);
        deformed.AddPoint(moved);
    }
    out = deformed;
}

void TAffineDeformer::DeformPointAndNormal(Vector3 point, Vector3& outPoint, Vector3 normal,
                                           Vector3& outNormal) {
    Vector3 u, v;
    MakePerpendicularAxes(normal, u, v);
    outPoint = fAffine.TransformPoint(point);
    outNormal = DeformerUnit(CrossProduct(fAffine.TransformVector(u), fAffine.TransformVector(v)));
}

void TAffineDeformer::DeformPoint(Vector3 point, Vector3& out) {
    out = fAffine.TransformPoint(point);
}

bool TAffineDeformer::GetInverseAffine(AffineMatrix& inverse) {
    bool invertible = false;
    fAffine.InverseChecked(inverse, &invertible);
    return invertible;
}

bool TAffineDeformer::IsSameDeformer(TDeformerComponent* other) {
    auto* affine = dynamic_cast<TAffineDeformer*>(other);
    return affine && !affine->TExternalObject::GetPlugInObject() && affine->fAffine == fAffine;
}

void TAffineDeformer::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TAffineDeformer();
}

TAffineDeformer* NewAffineDeformer(const Matrix3& matrix, Vector3 translation) {
    return new TAffineDeformer(AffineMatrix{matrix, translation});
}
