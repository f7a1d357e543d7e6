// scene/TDeformerComponent.h - deformers: components of family 'defo' that bend the geometry
// below a scene node, the built-in affine deformer, and the family's module table.
//
// A deformer maps points of the node's undeformed space into deformed space; normals, boxes and
// whole facet meshes follow from the point mapping. A plug-in deformer maps points, boxes and
// (when it can) meshes through the deformer interface of its plug-in object; meshes it leaves to
// the host are refined adaptively (AdaptiveSubdivision.h). The affine deformer is exact: p maps
// to M.p + t.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/Matrix.h"
#include "interfaces/BBox.h"
#include "interfaces/DeformerInterface.h"
#include "interfaces/FacetRecord.h"
#include "scene/TPluginDataComponent.h"

class TComponentRegistry;

constexpr OSType kDeformerFamily = 'defo';

class TDeformerComponent : public TPluginDataComponent {
public:
    /// Shared parameters; box (0, 0, 0)-(0, 0, 0), size 1.
    TDeformerComponent();
    /// Releases the deformer interface.
    ~TDeformerComponent() override;

    /// Also takes the object's deformer interface (released with the object it came from);
    /// raises -1 when an object does not offer it. Null drops the interface.
    void SetPlugInObject(IUnknown* object) override;
    /// The plug-in object's deformer interface (no reference added); null without one.
    IDeformerInterface* GetDeformerInterface() const { return fDeformer; }

    /// The node's bounding box: handed to the deformer interface, kept, and the size becomes
    /// its largest extent.
    void SetDeformerBox(const BBox3& box);
    const BBox3& GetDeformerBox() const { return fBox; }
    /// The largest extent of the last box given; 1 when none was.
    float GetSize() const { return fSize; }

    // Deformer operations, in their slot order ----------------------------------------------
    /// A new deformer of the same class: `CopyParameters` (this, mode, new), box and size.
    /// Raises (releasing the new deformer) when the copy's plug-in object has no deformer
    /// interface.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    /// The box of the deformed box into `out`: the deformer interface's answer; `box` itself
    /// without one.
    virtual void DeformBox(const BBox3& box, BBox3& out);
    /// The deformed point and the unit normal of the deformed surface there: two unit tangents
    /// perpendicular to `normal`, offset by size/128 from the point and deformed, give the new
    /// normal as the normalised cross product of the two deformed offsets.
    virtual void DeformPointAndNormal(Vector3 point, Vector3& outPoint, Vector3 normal, Vector3& outNormal);
    /// The deformed point: the deformer interface's answer; `point` itself without one.
    virtual void DeformPoint(Vector3 point, Vector3& out);
    /// Whether the deformer is affine, with the inverse of its mapping into `inverse`: only a
    /// component of type 'part' is (the identity).
    virtual bool GetInverseAffine(AffineMatrix& inverse);
    /// Whether `other` deforms alike: equal components (`TExternalComponent::IsEqual`).
    virtual bool IsSameDeformer(TDeformerComponent* other);
    /// The tolerance to tessellate the undeformed geometry at for `value`: `value` itself.
    virtual float DeformTolerance(float value);
    /// Fills `out` (an empty record; the caller owns the result) with the facets of `in`
    /// deformed at `tolerance`: the deformer interface's mesh when it does the job (-1 when that
    /// mesh is malformed), else `DeformFacetsAdaptively`: facets split where the deformation
    /// bends them, every vertex through `DeformPointAndNormal` (texture coordinates and UV space
    /// kept). There a tolerance of exactly 0 raises -1.
    virtual void DeformFacets(float tolerance, const MeshRecord& in, MeshRecord& out);

    void DeletingDestructor(uint32_t flags) override;

protected:
    /// The end of every `CloneWithMode`: the parameters, box and size copied into `copy`; on a
    /// failure `copy` is released and the failure passed on.
    void CopyDeformerTo(int16_t mode, TDeformerComponent* copy);

private:
    BBox3 fBox{{0, 0, 0}, {0, 0, 0}};
    float fSize = 1;
    IDeformerInterface* fDeformer = nullptr;
};

/// The deformer of one affine step: p maps to M.p + t.
class TAffineDeformer final : public TDeformerComponent {
public:
    explicit TAffineDeformer(const AffineMatrix& affine) : fAffine(affine) {}

    const AffineMatrix& GetAffine() const { return fAffine; }

    /// Also copies the matrix.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    /// The box of the eight deformed corners.
    void DeformBox(const BBox3& box, BBox3& out) override;
    /// M.p + t; the normal is the normalised cross product of two tangents perpendicular to
    /// it, each mapped by M (so a mirroring M turns it over).
    void DeformPointAndNormal(Vector3 point, Vector3& outPoint, Vector3 normal, Vector3& outNormal) override;
    /// M.p + t.
    void DeformPoint(Vector3 point, Vector3& out) override;
    /// The inverse of M and t; false (identity, no translation) when M is singular.
    bool GetInverseAffine(AffineMatrix& inverse) override;
    /// `other` has no plug-in object and is an affine deformer of exactly the same matrix and
    /// translation.
    bool IsSameDeformer(TDeformerComponent* other) override;
    void DeletingDestructor(uint32_t flags) override;

private:
    AffineMatrix fAffine;
};

/// A new affine deformer of `matrix` and `translation`, with one reference.
TAffineDeformer* NewAffineDeformer(const Matrix3& matrix, Vector3 translation);

/// The function table of a deformer module: "DeformPoint", "DeformFacets", "DeformPatches" and
/// "SetBox", resolved when the module is loaded and forgotten when it is unloaded.
class TDeformerModule final : public TNamedEntryTable<4> {
public:
    explicit TDeformerModule(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}

    enum Entry { kDeformPoint, kDeformFacets, kDeformPatches, kSetBox, kEntryCount };
    /// The entry's name as the module registers it.
    static const char* EntryName(Entry entry);
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }

private:
    static const char* const kEntryNames[4];
};

/// Registers 'defo': string 7 of list 9340, `TDeformerModule`, `TDeformerComponent` instances,
/// default 'void', family flag 1.
void RegisterDeformerFamily(TComponentRegistry& registry);
