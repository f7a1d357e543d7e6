// extension_api/TPrimitiveInterfaces.h - the interface objects of primitives: `IPrimitive` for
// every primitive, the objects of the kinds an extension builds point by point (meshes, poly,
// patch and pab surfaces, outlines) and the plug-in primitive's object.
//
// A primitive makes its objects together on the first request (scene/TPrimitive.h): the master's
// `IMaster` object, `IPrimitive` around it and its kind's object around that, which is the
// outermost and controls the others; all of them count on the primitive. The plug-in primitive's
// object has no identity of its own: it answers `IPrimitive` and `IMaster` and passes every
// other identity to the plug-in object of the primitive's component.
//
// Indices an extension hands in are checked against the primitive's counts before use: one
// outside answers E_INVALIDARG and changes nothing.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "interfaces/IPrimitive.h"

class TMeshPrimitive;
class TOutlinePrimitive;
class TPabSurfacePrimitive;
class TPatchSurfacePrimitive;
class TPluginPrimitive;
class TPolySurfacePrimitive;
class TPrimitive;
class TShapeDocument;
class TSurfacePrimitive;

class TPrimitiveInterface final : public TInterfaceWrapperOf<IPrimitive> {
public:
    explicit TPrimitiveInterface(TPrimitive* primitive);

    uint8_t IsReady() override;
    HRESULT Reserved4(void* a, void* b) override;
    HRESULT ForEachFacet(PrimitiveFacetFunction function, void* data) override;
    HRESULT ForEachFacetEx(PrimitiveFacetFunction function, void* data, void* unused, int32_t level) override;
    /// The primitive's `DropFacets`, then code 4 to its instances.
    HRESULT DropFacets() override;
    HRESULT Tessellate(float tolerance, MeshRecord* mesh) override;
    /// `TPrimitive::GetPrimitiveFlag`.
    uint8_t HasOwnTessellation() override;

private:
    TPrimitive* Primitive() const { return static_cast<TPrimitive*>(GetNative()); }
};

class TPluginPrimitiveInterface final : public TInterfaceWrapperOf<IUnknown> {
public:
    explicit TPluginPrimitiveInterface(TPluginPrimitive* primitive);

protected:
    /// The plug-in object of the primitive's component; null without one.
    IUnknown* GetPlugInObject() override;

private:
    TPluginPrimitive* Primitive() const { return static_cast<TPluginPrimitive*>(GetNative()); }
};

class TMeshPrimitiveInterface final : public TInterfaceWrapperOf<IMeshPrimitive> {
public:
    explicit TMeshPrimitiveInterface(TMeshPrimitive* mesh);

    HRESULT SetUVMode(uint8_t mode, uint8_t useUVSpace) override;
    HRESULT SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) override;
    HRESULT Reserved5(int32_t value) override;
    HRESULT AddFacet(const FacetRecord* facet) override;
    int32_t GetFacetCount() override;
    HRESULT SetSmoothingAngle(float degrees) override;
    const FacetRecord* GetFacet(int32_t position) override;
    HRESULT DeleteFacet(int32_t position) override;
    HRESULT SetUseUVSpace(uint8_t use) override;
    HRESULT SetUVSpaceInfo(const UVSpaceRecord* space) override;
    HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) override;

    /// The UV mode last given to `SetUVMode` (0 until then).
    uint8_t GetUVMode() const { return fUVMode; }

private:
    TMeshPrimitive* Mesh() const { return static_cast<TMeshPrimitive*>(GetNative()); }

    // NOTE: nothing in the mesh reads the mode; it is kept with the mesh's interface, which
    // lives as long as the mesh.
    uint8_t fUVMode = 0;
};

/// The knot operations, which `IPolySurface` and `IPatchSurface` name alike. Knots count from 0
/// (0..n in u, 0..m in v); one outside answers E_INVALIDARG.
template <class Interface, class Native>
class TSurfaceInterface : public TInterfaceWrapperOf<Interface> {
public:
    HRESULT SetUKnot(int32_t index, float value) override;
    HRESULT SetVKnot(int32_t index, float value) override;
    HRESULT GetUKnot(int32_t index, float* value) override;
    HRESULT GetVKnot(int32_t index, float* value) override;
    /// Uniform knots (k / n and k / m), stored rather than computed from the points.
    HRESULT ResetKnots() override;

protected:
    TSurfaceInterface(Native* surface, const IID* identity)
        : TInterfaceWrapperOf<Interface>(surface, surface, identity) {}

    Native* Surface() const { return static_cast<Native*>(this->GetNative()); }
};

class TPolySurfaceInterface final : public TSurfaceInterface<IPolySurface, TPolySurfacePrimitive> {
public:
    explicit TPolySurfaceInterface(TPolySurfacePrimitive* surface);

    HRESULT SetSize(int32_t countU, int32_t countV, uint8_t closedU, uint8_t closedV) override;
    HRESULT SetControlPoint(int32_t u, int32_t v, const Vector3* position, const Vector3* normal) override;
    HRESULT GetControlPoint(int32_t u, int32_t v, Vector3* position, Vector3* normal) override;
    HRESULT ComputeNormals(uint8_t smooth) override;
};

class TPatchSurfaceInterface final : public TSurfaceInterface<IPatchSurface, TPatchSurfacePrimitive> {
public:
    explicit TPatchSurfaceInterface(TPatchSurfacePrimitive* surface);

    HRESULT SetSize(int32_t countU, int32_t countV) override;
    HRESULT GetPatch(int32_t u, int32_t v, Vector3* points) override;
    HRESULT SetPatch(int32_t u, int32_t v, const Vector3* points) override;
};

class TPabSurfaceInterface final : public TInterfaceWrapperOf<IPabSurface> {
public:
    explicit TPabSurfaceInterface(TPabSurfacePrimitive* surface);

    HRESULT SetUseUVSpace(uint8_t use) override;
    HRESULT SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) override;
    HRESULT SetUseUVSpace2(uint8_t use) override;
    HRESULT AddPatch(const PabPatchRecord* patch) override;
    int32_t GetPatchCount() override;
    HRESULT SetUVSpaceInfo(const UVSpaceRecord* space) override;
    HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) override;

private:
    TPabSurfacePrimitive* Surface() const { return static_cast<TPabSurfacePrimitive*>(GetNative()); }
};

/// Draws into the outline primitive's drawing (a `TShapeDrawing` made by `BeginOutline`) through
/// its drawing sink; building calls out of order raise 1013, as the drawing does.
class TOutlineInterface final : public TInterfaceWrapperOf<IOutline> {
public:
    explicit TOutlineInterface(TOutlinePrimitive* outline);

    HRESULT BeginOutline() override;
    /// Ends the picture and lets the primitive take its bounds, origin and UV space from the
    /// finished drawing (they were taken from the empty one at `BeginOutline`).
    HRESULT EndOutline() override;
    HRESULT BeginGroup() override;
    HRESULT EndGroup() override;
    HRESULT BeginFilledGroup() override;
    HRESULT EndFilledGroup() override;
    HRESULT BeginPath(const Vector2* start) override;
    HRESULT LineTo(const Vector2* end) override;
    HRESULT CurveTo(const Vector2* control1, const Vector2* control2, const Vector2* end) override;
    HRESULT EndPath() override;

private:
    TOutlinePrimitive* Outline() const { return static_cast<TOutlinePrimitive*>(GetNative()); }
    /// The primitive's drawing; failure 1013 (null when it returns) when it has none.
    TShapeDocument* Drawing() const;
};

/// Installs the makers of the primitive kinds (interfaces/NativeWrappers.h), the primitive
/// class factory of the host services' CreateInstance and its indexed mesh and facet iterator
/// classes.
void InstallPrimitiveInterfaces();
