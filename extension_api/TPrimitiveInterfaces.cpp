// extension_api/TPrimitiveInterfaces.cpp
#include "extension_api/TPrimitiveInterfaces.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "extension_api/PrimitiveClassFactory.h"
#include "extension_api/THostServices.h"
#include "extension_api/TIndexedMeshInterface.h"
#include "foundation/Failure.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/IHostServices.h"
#include "interfaces/NativeWrappers.h"
#include "scene/PatchSubdivision.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TSurfacePrimitive.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cstddef>

// The records handed across the interfaces keep their sizes; the mesh record's two addresses are
// pointer-sized (interfaces/FacetRecord.h).
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12);
// Extensions read these records by their byte layout, so a field added, dropped or padded
// differently has to stop the build here instead of shifting what an extension reads.
static_assert(sizeof(FacetRecord) == 100 && sizeof(UVSpaceRecord) == 24 && sizeof(PabPatchRecord) == 212);
// `stream` lies at byte 16 when pointers take 8 bytes and at byte 12 when they take 4, so both
// builds are pinned by the one check.
static_assert(offsetof(MeshRecord, stream) == (sizeof(void*) == 8 ? 16 : 12));

namespace {

/// Calls `function` with every facet of `primitive` at `tolerance` and `data`.
void CallWithPrimitiveFacets(TPrimitive& primitive, PrimitiveFacetFunction function, void* data,
                             float tolerance) {
    // Without a callback nothing is walked; `ForEachFacet` and `ForEachFacetEx` still answer S_OK
    // then.
    if (!function) return;
    struct Call {
        PrimitiveFacetFunction function;
        void* data;
    } call{function, data};
    // The lambda captures nothing, so it can be passed as a plain function with one user pointer.
    // The extension's function and its data travel behind that pointer in `call`, which lives in
    // this stack frame and is good only until the walk returns.
    primitive.ForEachFacet(
        [](const FacetRecord& facet, void* userData) {
            auto* target = static_cast<Call*>(userData);
            // The primitive hands out a reference, the extension's callback takes an address.
            target->function(&facet, target->data);
        },
        &call, tolerance);
}

// Knots of poly and patch surfaces -------------------------------------------------------------

enum class KnotAxis { U, V };

/// Whether the surface has knot `index` along `axis` (0..n in u, 0..m in v).
bool HasSurfaceKnot(const TSurfacePrimitive& surface, KnotAxis axis, int32_t index) {
    // A row of n patches has n + 1 knots, so the last index equals the patch count: with 4 patches
    // in u, 0 to 4 are accepted and 5 is refused.
    const int32_t last = axis == KnotAxis::U ? surface.GetPatchCountU() : surface.GetPatchCountV();
    // A surface without a grid has no knots at all, so even index 0 is refused.
    return surface.HasGrid() && index >= 0 && index <= last;
}

// The index is tested before either setter runs, so a refused call leaves the surface's knots as
// they were.
HRESULT SetSurfaceKnot(TSurfacePrimitive& surface, KnotAxis axis, int32_t index, float value) {
    if (!HasSurfaceKnot(surface, axis, index)) return E_INVALIDARG;
    if (axis == KnotAxis::U)
        surface.SetUKnot(index, value);
    else
        surface.SetVKnot(index, value);
    return S_OK;
}

// On failure `*value` is left untouched, so callers must look at the result before they use it.
HRESULT GetSurfaceKnot(const TSurfacePrimitive& surface, KnotAxis axis, int32_t index, float* value) {
    if (!value || !HasSurfaceKnot(surface, axis, index)) return E_INVALIDARG;
    *value = axis == KnotAxis::U ? surface.GetUKnot(index) : surface.GetVKnot(index);
    return S_OK;
}

/// Uniform knots k / n and k / m, stored rather than computed from the points.
void ResetSurfaceKnots(TSurfacePrimitive& surface) {
    // This comes before the grid test, so a surface that has no grid yet is also switched to
    // stored knots.
    surface.SetKnotsComputed(false);
    if (!surface.HasGrid()) return;
    const int32_t n = surface.GetPatchCountU(), m = surface.GetPatchCountV();
    // The loop includes n because there is one knot more than there are patches: n = 4 stores 0,
    // 0.25, 0.5, 0.75 and 1. Both numbers become floats before the division, as whole-number
    // division would give 0 for all but the last. With n = 0 the single knot is set to 0, which
    // avoids 0 / 0.
    for (int32_t k = 0; k <= n; ++k)
        surface.SetUKnot(k, n > 0 ? static_cast<float>(k) / static_cast<float>(n) : 0);
    // The v knots follow the same rule with m, independently of n.
    for (int32_t k = 0; k <= m; ++k)
        surface.SetVKnot(k, m > 0 ? static_cast<float>(k) / static_cast<float>(m) : 0);
}

/// Points `grid` at patch (u, v); false when the surface has no such patch.
bool FindSurfacePatch(const TSurfacePrimitive& surface, int32_t u, int32_t v, PatchGrid& grid) {
    // Patches stop one short of the knots: with 4 patches in u, 0 to 3 are valid here, while
    // `HasSurfaceKnot` also accepts 4. The test must come before `GetPatch`, which gets the
    // indices unchecked.
    if (!surface.HasGrid() || u < 0 || u >= surface.GetPatchCountU() || v < 0 ||
        v >= surface.GetPatchCountV())
        return false;
    surface.GetPatch(grid, u, v);
    // An incomplete grid counts as no patch, because `GetPatch` and `SetPatch` of the interface
    // follow all 16 point addresses without testing them.
    return grid.IsComplete();
}

// Makers of the primitive kinds' objects ---------------------------------------------------------

template <class Wrapper, class Native>
IUnknown* MakeKindObject(void* native) {
    // The address arrives untyped, so the cast is right only if the caller passed exactly a
    // `Native*`. The pairs listed in `InstallPrimitiveInterfaces` have to keep kind, wrapper and
    // native type in step, as the compiler cannot check them.
    return NewInterfaceWrapper<Wrapper>(static_cast<Native*>(native))->GetInterface();
}

} // namespace

// TPrimitiveInterface ----------------------------------------------------------------------------

TPrimitiveInterface::TPrimitiveInterface(TPrimitive* primitive)
    : TInterfaceWrapperOf(primitive, primitive, &IID_IPrimitive) {}

// A constant 0 that does not depend on the primitive's state.
uint8_t TPrimitiveInterface::IsReady() {
    return 0;
}

// Keeps its place in the interface and reports that nothing is done, unlike `Reserved5` of the
// mesh, which reports success.
HRESULT TPrimitiveInterface::Reserved4(void*, void*) {
    return E_NOTIMPL;
}

// Tolerance 0 gives the same walk as `ForEachFacetEx` at level 1 or below.
HRESULT TPrimitiveInterface::ForEachFacet(PrimitiveFacetFunction function, void* data) {
    return RunForModule([&] {
        CallWithPrimitiveFacets(*Primitive(), function, data, 0);
        return S_OK;
    });
}

// The third argument is accepted and ignored; only `level` distinguishes this from `ForEachFacet`.
HRESULT TPrimitiveInterface::ForEachFacetEx(PrimitiveFacetFunction function, void* data, void*,
                                            int32_t level) {
    return RunForModule([&] {
        TPrimitive& primitive = *Primitive();
        float tolerance = 0;
        // Level 1 and lower values, negative ones included, keep tolerance 0. Higher levels are
        // cut to the primitive's count: with 3 levels, a request for level 7 uses the tolerance of
        // level 3.
        if (level > 1) tolerance = primitive.GetLevelTolerance(std::min(level, primitive.GetLevelCount()));
        CallWithPrimitiveFacets(primitive, function, data, tolerance);
        return S_OK;
    });
}

HRESULT TPrimitiveInterface::DropFacets() {
    return RunForModule([&] {
        Primitive()->DropFacets();
        // The instances are told only after the primitive has let go of its facets, so one that
        // reacts by asking for facets does not meet the dropped ones.
        Primitive()->SendToInstances(4);
        return S_OK;
    });
}

HRESULT TPrimitiveInterface::Tessellate(float tolerance, MeshRecord* mesh) {
    return RunForModule([&] {
        // Tested before the record is reset, since the reset already writes through the pointer.
        if (!mesh) return E_INVALIDARG;
        *mesh = MeshRecord{};
        // The mesh is filled into a cleared record, so nothing the caller left in it survives.
        // Addresses it held before are overwritten, not freed; a caller reusing a record must deal
        // with them first.
        Primitive()->TessellateAtTolerance(tolerance, *mesh);
        return S_OK;
    });
}

uint8_t TPrimitiveInterface::HasOwnTessellation() {
    // The flag is reduced to exactly 1 or 0, so extensions may compare the byte with 1.
    return RunForModule([&]() -> uint8_t { return Primitive()->GetPrimitiveFlag() ? 1 : 0; });
}

// TPluginPrimitiveInterface -------------------------------------------------------------------------

TPluginPrimitiveInterface::TPluginPrimitiveInterface(TPluginPrimitive* primitive)
    : TInterfaceWrapperOf(primitive, primitive, nullptr) {}

// The component is looked up anew on each call, so an object asked for after the primitive's
// component has changed comes from the current one.
IUnknown* TPluginPrimitiveInterface::GetPlugInObject() {
    TPluginDataComponent* component = Primitive()->GetComponent();
    return component ? component->GetPlugInObject() : nullptr;
}

// TMeshPrimitiveInterface ----------------------------------------------------------------------------

TMeshPrimitiveInterface::TMeshPrimitiveInterface(TMeshPrimitive* mesh)
    : TInterfaceWrapperOf(mesh, mesh, &IID_IMeshPrimitive) {}

HRESULT TMeshPrimitiveInterface::SetUVMode(uint8_t mode, uint8_t useUVSpace) {
    return RunForModule([&] {
        // The mode stays in this object; only the second argument reaches the mesh.
        fUVMode = mode;
        Mesh()->SetUseUVSpace(useUVSpace != 0);
        return S_OK;
    });
}

HRESULT TMeshPrimitiveInterface::SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) {
    return RunForModule([&] {
        // Both corners are required, so a range is never set by halves.
        if (!minimum || !maximum) return E_INVALIDARG;
        Mesh()->SetUVSpaceRange(*minimum, *maximum);
        return S_OK;
    });
}

// Accepts its argument, changes nothing and reports success.
HRESULT TMeshPrimitiveInterface::Reserved5(int32_t) {
    return S_OK;
}

HRESULT TMeshPrimitiveInterface::AddFacet(const FacetRecord* facet) {
    return RunForModule([&] {
        // The mesh takes the facet by reference, so a null address has to be stopped before it is
        // followed.
        if (!facet) return E_INVALIDARG;
        Mesh()->AddFacet(*facet);
        return S_OK;
    });
}

// This is also the highest position that `GetFacet` and `DeleteFacet` accept.
int32_t TMeshPrimitiveInterface::GetFacetCount() {
    return RunForModule([&] { return Mesh()->GetFacetCount(); });
}

HRESULT TMeshPrimitiveInterface::SetSmoothingAngle(float degrees) {
    return RunForModule([&] {
        Mesh()->SetSmoothingAngle(degrees);
        return S_OK;
    });
}

// Hands out the address of the mesh's own facet, not a copy. The caller must not free it, and
// should not rely on it after facets have been added or deleted.
const FacetRecord* TMeshPrimitiveInterface::GetFacet(int32_t position) {
    return RunForModule([&]() -> const FacetRecord* {
        // Positions count from 1: a mesh of 5 facets answers 1 to 5, and null for 0 or 6.
        if (position < 1 || position > Mesh()->GetFacetCount()) return nullptr;
        return &Mesh()->GetFacet(position);
    });
}

HRESULT TMeshPrimitiveInterface::DeleteFacet(int32_t position) {
    return RunForModule([&] {
        // Same range as in `GetFacet`; an empty mesh refuses any position, since its count of 0 is
        // below the lowest one.
        if (position < 1 || position > Mesh()->GetFacetCount()) return E_INVALIDARG;
        Mesh()->DeleteFacet(position);
        return S_OK;
    });
}

// Sets the same switch as the second argument of `SetUVMode`, but leaves the stored mode alone.
HRESULT TMeshPrimitiveInterface::SetUseUVSpace(uint8_t use) {
    return RunForModule([&] {
        Mesh()->SetUseUVSpace(use != 0);
        return S_OK;
    });
}

HRESULT TMeshPrimitiveInterface::SetUVSpaceInfo(const UVSpaceRecord* space) {
    return RunForModule([&] {
        if (!space) return E_INVALIDARG;
        Mesh()->SetUVSpaceInfo(*space);
        return S_OK;
    });
}

HRESULT TMeshPrimitiveInterface::GetUVSpace(int32_t index, UVSpaceRecord* space) {
    return RunForModule([&] {
        // The mesh writes straight into the caller's record, so there has to be one.
        if (!space) return E_INVALIDARG;
        Mesh()->GetUVSpace(index, *space);
        return S_OK;
    });
}

// TSurfaceInterface -----------------------------------------------------------------------------------

template <class Interface, class Native>
HRESULT TSurfaceInterface<Interface, Native>::SetUKnot(int32_t index, float value) {
    // The four knot methods differ only in axis and direction. The range and null rules sit in the
    // two helpers, so poly and patch surfaces cannot drift apart.
    return RunForModule([&] { return SetSurfaceKnot(*Surface(), KnotAxis::U, index, value); });
}

template <class Interface, class Native>
HRESULT TSurfaceInterface<Interface, Native>::SetVKnot(int32_t index, float value) {
    return RunForModule([&] { return SetSurfaceKnot(*Surface(), KnotAxis::V, index, value); });
}

template <class Interface, class Native>
HRESULT TSurfaceInterface<Interface, Native>::GetUKnot(int32_t index, float* value) {
    return RunForModule([&] { return GetSurfaceKnot(*Surface(), KnotAxis::U, index, value); });
}

template <class Interface, class Native>
HRESULT TSurfaceInterface<Interface, Native>::GetVKnot(int32_t index, float* value) {
    return RunForModule([&] { return GetSurfaceKnot(*Surface(), KnotAxis::V, index, value); });
}

template <class Interface, class Native>
HRESULT TSurfaceInterface<Interface, Native>::ResetKnots() {
    return RunForModule([&] {
        // `ResetKnots` reports success for a surface without a grid too; only the switch to stored
        // knots takes effect then.
        ResetSurfaceKnots(*Surface());
        return S_OK;
    });
}

// The template's methods are defined in this source file, so their code has to be generated here
// for the two interfaces that use it. A further surface interface built on the template needs its
// own line, or linking fails.
template class TSurfaceInterface<IPolySurface, TPolySurfacePrimitive>;
template class TSurfaceInterface<IPatchSurface, TPatchSurfacePrimitive>;

// TPolySurfaceInterface -------------------------------------------------------------------------------

TPolySurfaceInterface::TPolySurfaceInterface(TPolySurfacePrimitive* surface)
    : TSurfaceInterface(surface, &IID_IPolySurface) {}

HRESULT TPolySurfaceInterface::SetSize(int32_t countU, int32_t countV, uint8_t closedU, uint8_t closedV) {
    return RunForModule([&] {
        // The size is set first and the closed flags are then applied to the resized surface. Any
        // nonzero byte counts as closed.
        Surface()->SetSize(countU, countV);
        Surface()->SetClosedU(closedU != 0);
        Surface()->SetClosedV(closedV != 0);
        return S_OK;
    });
}

// Writes directly into the surface's point storage. The position is required; the normal may be
// null.
HRESULT TPolySurfaceInterface::SetControlPoint(int32_t u, int32_t v, const Vector3* position,
                                               const Vector3* normal) {
    return RunForModule([&] {
        float* point = Surface()->GetControlPoint(u, v, 0, 0);
        // A null `point` means the surface has no control point at (u, v). Both tests precede the
        // first write, so a refused call changes nothing.
        if (!point || !position) return E_INVALIDARG;
        // A poly surface's point is its position, then its normal.
        auto* vectors = reinterpret_cast<Vector3*>(point);
        vectors[0] = *position;
        // Without a normal the stored one stays, so a point can be moved and keep its normal.
        if (normal) vectors[1] = *normal;
        return S_OK;
    });
}

HRESULT TPolySurfaceInterface::GetControlPoint(int32_t u, int32_t v, Vector3* position, Vector3* normal) {
    return RunForModule([&] {
        const float* point = Surface()->GetControlPoint(u, v, 0, 0);
        // The outputs are written only past this test, so on failure both keep what the caller had
        // in them.
        if (!point || !position) return E_INVALIDARG;
        const auto* vectors = reinterpret_cast<const Vector3*>(point);
        *position = vectors[0];
        // The normal is optional here too; a caller interested only in positions passes null.
        if (normal) *normal = vectors[1];
        return S_OK;
    });
}

HRESULT TPolySurfaceInterface::ComputeNormals(uint8_t smooth) {
    return RunForModule([&] {
        Surface()->ComputeNormals(smooth != 0);
        return S_OK;
    });
}

// TPatchSurfaceInterface ------------------------------------------------------------------------------

TPatchSurfaceInterface::TPatchSurfaceInterface(TPatchSurfacePrimitive* surface)
    : TSurfaceInterface(surface, &IID_IPatchSurface) {}

HRESULT TPatchSurfaceInterface::SetSize(int32_t countU, int32_t countV) {
    return RunForModule([&] {
        Surface()->SetSize(countU, countV);
        return S_OK;
    });
}

// `points` must have room for 16 vectors, 192 bytes in all; the caller's buffer size cannot be
// checked here.
HRESULT TPatchSurfaceInterface::GetPatch(int32_t u, int32_t v, Vector3* points) {
    return RunForModule([&] {
        PatchGrid grid;
        // One code covers three cases: no buffer, a patch outside the surface, and a patch whose
        // grid is incomplete.
        if (!points || !FindSurfacePatch(*Surface(), u, v, grid)) return E_INVALIDARG;
        // The grid holds addresses of points, not the points themselves, so the values have to be
        // fetched through them to give the caller a copy.
        for (int k = 0; k < 16; ++k) points[k] = *grid.points[k];
        return S_OK;
    });
}

HRESULT TPatchSurfaceInterface::SetPatch(int32_t u, int32_t v, const Vector3* points) {
    return RunForModule([&] {
        PatchGrid grid;
        if (!points || !FindSurfacePatch(*Surface(), u, v, grid)) return E_INVALIDARG;
        // Writes through the grid's addresses, in the order `GetPatch` reads them, so a patch read
        // and written back is unchanged. The grid was found complete beforehand, so a patch is not
        // left half written by a missing point.
        for (int k = 0; k < 16; ++k) *grid.points[k] = points[k];
        return S_OK;
    });
}

// TPabSurfaceInterface --------------------------------------------------------------------------------

TPabSurfaceInterface::TPabSurfaceInterface(TPabSurfacePrimitive* surface)
    : TInterfaceWrapperOf(surface, surface, &IID_IPabSurface) {}

HRESULT TPabSurfaceInterface::SetUseUVSpace(uint8_t use) {
    return RunForModule([&] {
        Surface()->SetUseUVSpace(use != 0);
        return S_OK;
    });
}

HRESULT TPabSurfaceInterface::SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) {
    return RunForModule([&] {
        if (!minimum || !maximum) return E_INVALIDARG;
        Surface()->SetUVSpaceRange(*minimum, *maximum);
        return S_OK;
    });
}

// A second entry of the interface with the same effect; forwarding keeps the two alike.
HRESULT TPabSurfaceInterface::SetUseUVSpace2(uint8_t use) {
    return SetUseUVSpace(use);
}

HRESULT TPabSurfaceInterface::AddPatch(const PabPatchRecord* patch) {
    return RunForModule([&] {
        // Refused before the record is followed, so a null patch adds nothing.
        if (!patch) return E_INVALIDARG;
        Surface()->AddPatch(*patch);
        return S_OK;
    });
}

int32_t TPabSurfaceInterface::GetPatchCount() {
    return RunForModule([&] { return Surface()->GetPatchCount(); });
}

HRESULT TPabSurfaceInterface::SetUVSpaceInfo(const UVSpaceRecord* space) {
    return RunForModule([&] {
        if (!space) return E_INVALIDARG;
        Surface()->SetUVSpaceInfo(*space);
        return S_OK;
    });
}

HRESULT TPabSurfaceInterface::GetUVSpace(int32_t index, UVSpaceRecord* space) {
    return RunForModule([&] {
        if (!space) return E_INVALIDARG;
        Surface()->GetUVSpace(index, *space);
        return S_OK;
    });
}

// TOutlineInterface -----------------------------------------------------------------------------------

TOutlineInterface::TOutlineInterface(TOutlinePrimitive* outline)
    : TInterfaceWrapperOf(outline, outline, &IID_IOutline) {}

// `Failure` may return, and the result is then null. That is why the building methods test it
// before drawing; in that case they skip the drawing and still answer S_OK.
TShapeDocument* TOutlineInterface::Drawing() const {
    TShapeDocument* drawing = Outline()->GetOutline();
    if (!drawing) Failure(kShapeMissingFailure);
    return drawing;
}

// Has to come before the other drawing calls, which work on the drawing installed here. Groups and
// paths follow, then `EndOutline`.
HRESULT TOutlineInterface::BeginOutline() {
    return RunForModule([&] {
        auto* drawing = new TShapeDrawing;
        // The outline gets the drawing before the picture begins, so the drawing is already
        // reachable through the primitive if a later step fails.
        Outline()->SetOutline(drawing, true);
        drawing->BeginPicture(TDrawBounds{});
        return S_OK;
    });
}

HRESULT TOutlineInterface::EndOutline() {
    return RunForModule([&] {
        if (TShapeDocument* drawing = Drawing()) {
            // The picture must be finished before the drawing is handed over again, since the
            // outline would otherwise measure an unfinished one.
            drawing->EndPicture();
            Outline()->SetOutline(drawing, false);
        }
        return S_OK;
    });
}

HRESULT TOutlineInterface::BeginGroup() {
    return RunForModule([&] {
        // A default fill mode makes this a plain group, in contrast to `BeginFilledGroup`.
        if (TShapeDocument* drawing = Drawing()) drawing->BeginGroup(TDrawFillMode{});
        return S_OK;
    });
}

HRESULT TOutlineInterface::EndGroup() {
    return RunForModule([&] {
        if (TShapeDocument* drawing = Drawing()) drawing->EndGroup();
        return S_OK;
    });
}

HRESULT TOutlineInterface::BeginFilledGroup() {
    return RunForModule([&] {
        TDrawFillMode filled;
        // The type is the one difference from `BeginGroup`: the paths up to `EndFilledGroup`
        // belong to one compound path.
        filled.type = kDrawCompoundPath;
        if (TShapeDocument* drawing = Drawing()) drawing->BeginGroup(filled);
        return S_OK;
    });
}

// The fill mode was given when the group was opened, so closing needs nothing special.
HRESULT TOutlineInterface::EndFilledGroup() {
    return EndGroup();
}

HRESULT TOutlineInterface::BeginPath(const Vector2* start) {
    return RunForModule([&] {
        if (!start) return E_INVALIDARG;
        // Black stroke of width 0, white fill, miter limit 10: the style's defaults.
        TDrawStyle style;
        // The one field changed from the style's defaults.
        style.hasStroke = 1;
        if (TShapeDocument* drawing = Drawing()) drawing->BeginPath(*start, style);
        return S_OK;
    });
}

HRESULT TOutlineInterface::LineTo(const Vector2* end) {
    return RunForModule([&] {
        if (!end) return E_INVALIDARG;
        // The line starts where the path stands, so it needs a `BeginPath` before it.
        if (TShapeDocument* drawing = Drawing()) drawing->LineTo(*end);
        return S_OK;
    });
}

HRESULT TOutlineInterface::CurveTo(const Vector2* control1, const Vector2* control2, const Vector2* end) {
    return RunForModule([&] {
        // All three points are checked together, so no partial curve reaches the drawing.
        if (!control1 || !control2 || !end) return E_INVALIDARG;
        if (TShapeDocument* drawing = Drawing()) drawing->CurveTo(*control1, *control2, *end);
        return S_OK;
    });
}

HRESULT TOutlineInterface::EndPath() {
    return RunForModule([&] {
        if (TShapeDocument* drawing = Drawing()) drawing->EndPath();
        return S_OK;
    });
}

// Installation ----------------------------------------------------------------------------------------

void InstallPrimitiveInterfaces() {
    using Kind = NativeWrapperKind;
    // The kind decides which maker receives the native address, and the maker casts it to its own
    // type without a check. A kind paired with the wrong native type would still compile.
    SetNativeWrapperMaker(Kind::Primitive, &MakeKindObject<TPrimitiveInterface, TPrimitive>);
    SetNativeWrapperMaker(Kind::MeshPrimitive, &MakeKindObject<TMeshPrimitiveInterface, TMeshPrimitive>);
    SetNativeWrapperMaker(Kind::PolySurface, &MakeKindObject<TPolySurfaceInterface, TPolySurfacePrimitive>);
    SetNativeWrapperMaker(Kind::PatchSurface,
                          &MakeKindObject<TPatchSurfaceInterface, TPatchSurfacePrimitive>);
    SetNativeWrapperMaker(Kind::PabSurface, &MakeKindObject<TPabSurfaceInterface, TPabSurfacePrimitive>);
    SetNativeWrapperMaker(Kind::OutlinePrimitive, &MakeKindObject<TOutlineInterface, TOutlinePrimitive>);
    SetNativeWrapperMaker(Kind::PluginPrimitive,
                          &MakeKindObject<TPluginPrimitiveInterface, TPluginPrimitive>);
    SetPrimitiveClassFactory(&NewHostObjectByClassId);
    // These two are registered by class id instead of native kind, so they do not pass through
    // `MakeKindObject`.
    RegisterHostClass(CLSID_IndexedMesh, &NewIndexedMeshObject);
    RegisterHostClass(CLSID_FacetIterator, &NewFacetIteratorObject);
}
