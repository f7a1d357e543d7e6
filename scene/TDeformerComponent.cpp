// scene/TDeformerComponent.cpp - deformers, the affine deformer and the deformer family.
#include "scene/TDeformerComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "platform/com/ComHeld.h"
#include "scene/AdaptiveSubdivision.h"
#include "scene/TFacetIterator.h"

namespace {

constexpr int16_t kDeformerFamilyNameList = 9340;
constexpr int16_t kDeformerFamilyName = 7;

Vector3 DeformerUnit(Vector3 v) {
    Vector3 unit;
    v.GetUnit(unit);
    return unit;
}

TPlugInFunctionTable* NewDeformerModuleTable(TPlugInModule* module) {
    return new TDeformerModule(module);
}

TExternalComponent* NewDeformerComponentInstance() {
    return new TDeformerComponent;
}

} // namespace

// TDeformerComponent ---------------------------------------------------------------------------

TDeformerComponent::TDeformerComponent() {
    SetSharedParameters(true);
}

TDeformerComponent::~TDeformerComponent() {
    if (fDeformer) fDeformer->Release();
    fDeformer = nullptr;
}

void TDeformerComponent::SetPlugInObject(IUnknown* object) {
    TPluginDataComponent::SetPlugInObject(object);
    IDeformerInterface* old = fDeformer;
    // The new interface is fetched before the old one is released, so setting the same object
    // again does not give up its interface in between.
    fDeformer = QueryComInterface<IDeformerInterface>(object, IID_DeformerInterface);
    if (old) old->Release();
    // Raised after the swap: when the failure reaches the caller, the old interface is already
    // released and `fDeformer` is null.
    if (object && !fDeformer) Failure(-1);
}

void TDeformerComponent::SetDeformerBox(const BBox3& box) {
    if (fDeformer) fDeformer->SetBox(&box.minimum, &box.maximum);
    fBox = box;
    fSize = box.GetMaxExtent();
}

void TDeformerComponent::CopyDeformerTo(int16_t mode, TDeformerComponent* copy) {
    TFailureFrame frame;
    try {
        CopyParameters(this, mode, copy);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Drops the reference that came with the caller's `new`, so a half-copied clone does not
        // outlive the failure; the same number and message are then raised again.
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    copy->fBox = fBox;
    copy->fSize = fSize;
}

TPluginDataComponent* TDeformerComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TDeformerComponent;
    CopyDeformerTo(mode, copy);
    return copy;
}

void TDeformerComponent::DeformBox(const BBox3& box, BBox3& out) {
    const BBox3 given = box; // `out` may be `box`
    // Presetting the answer makes a deformer without an interface return the box unchanged.
    out = given;
    if (fDeformer) fDeformer->DeformBox(&given, &out);
}

void TDeformerComponent::DeformPointAndNormal(Vector3 point, Vector3& outPoint, Vector3 normal,
                                              Vector3& outNormal) {
    Vector3 u, v;
    MakePerpendicularAxes(normal, u, v);
    // The offset scales with the node: size 128 gives h = 1, the initial size 1 gives h =
    // 0.0078125. Both tangent points go through the virtual `DeformPoint`, so each call costs
    // three point mappings.
    const float h = fSize / 128;
    Vector3 p, pu, pv;
    DeformPoint(point, p);
    DeformPoint(AddVector3(point, DeformerUnit(u).Scaled(h)), pu);
    DeformPoint(AddVector3(point, DeformerUnit(v).Scaled(h)), pv);
    // `point` and `normal` came in by value, so the outputs may be the caller's own input
    // variables.
    outPoint = p;
    outNormal = DeformerUnit(
        CrossProduct(DeformerUnit(SubtractVector3(pu, p)), DeformerUnit(SubtractVector3(pv, p))));
}

void TDeformerComponent::DeformPoint(Vector3 point, Vector3& out) {
    out = point;
    if (fDeformer) fDeformer->DeformPoint(&point, &out);
}

bool TDeformerComponent::GetInverseAffine(AffineMatrix& inverse) {
    // Set before the type is tested, so the caller gets the identity even when the answer is
    // false.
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
    if (fDeformer) {
        MeshRecord made;
        // Only S_OK counts as done; any other result, success codes included, falls through to the
        // adaptive path. The mesh is checked before it reaches `out`, so `out` is still untouched
        // if the check raises.
        if (fDeformer->DeformFacets(tolerance, &in, &made) == S_OK) {
            CheckPlugInMesh(made);
            out = made;
            return;
        }
        // NOTE: a plug-in that refuses keeps whatever it put in `made`: blocks it may not have
        // made from our allocator are never freed here.
    }
    DeformFacetsAdaptively(*this, tolerance, in, out);
}

// Bit 0 of `flags` asks for the storage to be freed as well; without it only the destructor runs
// and the memory stays with the caller.
void TDeformerComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TDeformerComponent();
}

// TAffineDeformer ------------------------------------------------------------------------------

TPluginDataComponent* TAffineDeformer::CloneWithMode(int16_t mode) {
    // The matrix has to go in through the constructor: `CopyDeformerTo` knows only the parameters,
    // the box and the size.
    auto* copy = new TAffineDeformer(fAffine);
    CopyDeformerTo(mode, copy);
    return copy;
}

void TAffineDeformer::DeformBox(const BBox3& box, BBox3& out) {
    // An affine map turns a box into a parallelepiped, whose extremes lie at its corners, so eight
    // points give the exact bounds. Turning the box -1..1 by 45 degrees about z gives about
    // -1.414..1.414 in x and y. The local result lets `out` be `box`.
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
    // Mapping the normal itself by M would be wrong under uneven scaling. With x scaled by 2, the
    // normal direction (1, 1, 0) has tangents (1, -1, 0) and (0, 0, 1); these map to (2, -1, 0)
    // and (0, 0, 1), whose perpendicular is along (1, 2, 0), while M gives (2, 1, 0).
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
    // The cast also gives null for a null `other`, which then counts as different. The matrices
    // are compared exactly, with no tolerance for rounding.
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

// Module table and family --------------------------------------------------------------------

const char* const TDeformerModule::kEntryNames[4] = {"DeformPoint", "DeformFacets", "DeformPatches",
                                                     "SetBox"};
// `EntryName` indexes the names by `Entry`, so the enum and the name array must keep the same
// order and length; this checks the length of the enum.
static_assert(TDeformerModule::kEntryCount == 4);

const char* TDeformerModule::EntryName(Entry entry) {
    return kEntryNames[entry];
}

void RegisterDeformerFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kDeformerFamilyNameList, kDeformerFamilyName);
    registry.RegisterFamily(name.GetText(), kDeformerFamily, &NewDeformerModuleTable,
                            &NewDeformerComponentInstance, kNoComponent, nullptr, 1);
    // FIXME: the view classes "DeformerPreview" and "DeformerChooserView" are registered here once
    // the component chooser views and a renderer exist.
}
