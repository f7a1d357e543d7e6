// scene/TPluginPrimitive.h - a primitive master whose geometry comes from a component of family
// 'prim'; its type code is the component's id.
//
// The component's plug-in object offers up to three interfaces: the primitive interface
// (required: box, patches, facets, detail levels, meshes, UV spaces), the box interface (for
// deformers that map points through a box) and the hit interface (its own ray test and
// shading). The primitive asks them first and falls back to `TPrimitive` whenever an interface
// is missing or a call answers E_NOTIMPL. Every answer of a plug-in is checked before use: a
// count, size or index out of range raises -1.
//
// This file also registers the families 'prim', 'main' and 'kbmP' and holds the function table
// of primitive renderers.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/PrimitiveInterface.h"
#include "scene/PatchSubdivision.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPrimitive.h"

#include <cstdint>

class TComponentRegistry;

/// A component of family 'prim': holds the three interfaces of its plug-in object.
class TPrimitiveComponent : public TPluginDataComponent {
public:
    TPrimitiveComponent() = default;
    /// Releases the interfaces.
    ~TPrimitiveComponent() override;

    /// Stores the object and asks it for the three interfaces; raises -1 for an object without
    /// the primitive interface (null: no object).
    void SetPlugInObject(IUnknown* object) override;
    /// A new component of this class with the parameters copied.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;

    IPrimitiveInterface* GetPrimitiveInterface() const { return fPrimitive; }
    IPrimitiveBoxInterface* GetBoxInterface() const { return fBox; }
    IPrimitiveHitInterface* GetHitInterface() const { return fHit; }

private:
    void ReleaseInterfaces();

    IPrimitiveInterface* fPrimitive = nullptr;
    IPrimitiveBoxInterface* fBox = nullptr;
    IPrimitiveHitInterface* fHit = nullptr;
};

class TPluginPrimitive : public TPrimitive {
public:
    /// Makes the component `type` of family 'prim' (none when the registry cannot make it),
    /// takes the stored box and the own-shading flag from its interfaces, probes whether it
    /// enumerates patches, then gives the master its default shading.
    explicit TPluginPrimitive(OSType type);
    /// Releases the component.
    ~TPluginPrimitive() override;

    /// The component id of family 'prim' that makes the geometry.
    OSType GetType() const { return fType; }
    /// The display name of its component's descriptor into `name`; empty without a component.
    void GetTypeName(TString& name) const;

    // Token object ---------------------------------------------------------------------------
    /// Reads as a master, then tells the component its parameters changed.
    void ReadBlock(TStream& stream) override;
    /// 'prim' (the component), 'xprm' (the plug-in's data), inline parameters of old files,
    /// then the primitive's keys.
    bool ReadToken(OSType key, TStream& stream) override;
    /// Below version 4 the parameters inline and the primitive's keys; from 4 on the component
    /// as a list of one, the primitive's keys and the plug-in's 'xprm' block.
    void WriteTokens(TStream& stream) override;
    /// The type.
    OSType GetTokenKey() override;

    // Master ---------------------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The base data, a clone of the component, the type, the stored box and the flags.
    void CopyTo(int16_t mode, TMaster* target) override;
    /// Refreshes an animated component (its parameters changed, the facets dropped) and
    /// answers it.
    TPluginDataComponent* GetDataComponent() override;
    /// Makes the component equal to `component`, then drops the facets.
    void SetDataComponent(TPluginDataComponent* component) override;
    void UpdateForTime() override;
    /// 'momo' when the component has its own editor view; else the master's.
    OSType GetEditorKind() override;
    bool CanEdit() override;
    int16_t GetIconId() override;
    bool HasParameterView() override;
    /// The plug-in's box with inverted axes set right (the empty box stays empty); the base's
    /// without the primitive interface.
    void GetBoundingBox(BBox3& box) override;
    bool HasOwnShading() override;
    void DeclareParameters() override;

    // Primitive ------------------------------------------------------------------------------
    bool HasBoxInterface() override;
    void SetBox(const BBox3& box) override;
    void GetBox(BBox3& box) override;
    /// The box interface's mapping; ten points along a-b through `MapPoint` when it answers
    /// E_NOTIMPL for the segment.
    void MapSegment(Vector3 a, Vector3 b, Vector3& values) override;
    bool RayHit(const RayQuery& ray, RayRange& range, RayHitRecord& hit) override;
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    int32_t GetNbrUVSpace() override;
    /// The plug-in's answer gives no normal.
    bool UV2XYZ(Vector2 uv, int32_t space, Vector3& position, Vector3* normal) override;
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;
    /// The plug-in's mesh; otherwise its facets and patches at the level's tolerance.
    void TessellateLevel(int32_t level, MeshRecord& mesh) override;
    int32_t GetLevelCount() override;
    float GetLevelTolerance(int32_t level) override;

    /// Whether the component's module gives it an editor view of its own; computed once.
    virtual bool HasOwnEditorView();

    /// The component (may be null), without the refresh of `GetDataComponent`.
    TPluginDataComponent* GetComponent() const { return fComponent; }
    /// Whether the plug-in answered E_NOTIMPL when probed for patches.
    bool HasNoFacetEnumeration() const { return fNoFacetEnumeration != 0; }
    /// Whether a 'prim' key was read.
    bool WasComponentRead() const { return fComponentRead != 0; }

    /// The index under which plug-in primitives declare their component; 0 until declared.
    static int16_t GetComponentParameterIndex();

protected:
    /// Its plug-in primitive object, which passes identities the host does not know to the
    /// component's plug-in object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    IPrimitiveInterface* PrimitiveInterface() const;
    IPrimitiveBoxInterface* BoxInterface() const;
    IPrimitiveHitInterface* HitInterface() const;
    void RefreshAnimatedComponent();
    void ReleaseComponent();
    /// Sets `fPrimitiveComponent` from `fComponent`.
    void NoteComponent();

    BBox3 fBox;
    int32_t fIconKey = 0;
    OSType fType;
    BBox3 fStoredBox;
    uint8_t fNoFacetEnumeration = 0;
    TPluginDataComponent* fComponent = nullptr;
    /// `fComponent` when it is a primitive component, else null: set wherever `fComponent` is, so
    /// that the interfaces asked for on every ray are reached without a cast.
    TPrimitiveComponent* fPrimitiveComponent = nullptr;
    uint8_t fComponentRead = 0;
    uint8_t fOwnShading = 0;
    uint8_t fViewTested = 0;
    uint8_t fHasOwnView = 0;
};

/// The function table of a primitive renderer's module: thirteen entries looked up by name,
/// then the three entry points of an instance table.
class TPrimRendererModule final : public TPlugInFunctionTable {
public:
    /// The names, in lookup order.
    static constexpr const char* kEntryNames[13] = {
        "XPrimRendererRayHit",       "XPrimRendererGetAllInfo",
        "XPrimRendererGetUVSpace",   "XPrimRendererGetNbrUVSpace",
        "XPrimRendererUV2XYZ",       "XPrimRendererForEachRenderedFacet",
        "XPrimRendererGetBB",        "XPrimRendererPrimitiveModified",
        "XPrimRendererSetPrimitive", "XPrimRendererDraw",
        "XPrimRendererGetBoxes",     "XPrimRendererDrawLA",
        "XPrimRendererDehydrate"};
    static constexpr const char* kInstanceEntryNames[3] = {"ExternComponentNew", "ExternComponentClone",
                                                           "ExternComponentDelete"};

    explicit TPrimRendererModule(TPlugInModule* module);
    void Resolve() override;
    /// Releases the thirteen entries, the instance entries, then the base's.
    void Dispose() override;

    /// Entry `index` (0-based, in `kEntryNames` order).
    PlugInFunction GetEntry(int index) const { return fEntries[index]; }
    /// Instance entry `index` (0-based, in `kInstanceEntryNames` order).
    PlugInFunction GetInstanceEntry(int index) const { return fInstanceEntries[index]; }

private:
    PlugInFunction fEntries[13];
    PlugInFunction fInstanceEntries[3];
};

/// Registers 'prim' (name: string 4 of list 5110; `TPrimitiveComponent` instances, default 'sp  ')
/// and 'main' (" MainPrimitive": primitive-renderer tables, plain instances, default 'void').
void RegisterPrimitiveFamilies(TComponentRegistry& registry);
/// Registers 'kbmP' (" PrimRend") as 'main'.
void RegisterPrimRendererFamily(TComponentRegistry& registry);
