// extension_api/PrimitiveClassFactory.cpp
#include "extension_api/PrimitiveClassFactory.h"

#include "scene/TMeshPrimitive.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TSurfacePrimitive.h"

namespace {

// Creates primitives for extensions by looking a class id up in a table of makers. A request
// passes the pointer, aggregation and context checks first, so a refused one makes no primitive.
// The matching row's maker then runs, and the new primitive's interface is queried for what the
// caller wants. A local guard owns the creation reference meanwhile, which leaves the caller's
// reference as the only one.
struct PrimitiveClass {
    const CLSID* classId;
    TPrimitive* (*make)();
};

const PrimitiveClass kPrimitiveClasses[] = {
    {&CLSID_MeshPrimitive, []() -> TPrimitive* { return new TMeshPrimitive; }},
    {&CLSID_PolySurface, []() -> TPrimitive* { return new TPolySurfacePrimitive; }},
    {&CLSID_PabSurface, []() -> TPrimitive* { return new TPabSurfacePrimitive; }},
    {&CLSID_PatchSurface, []() -> TPrimitive* { return new TPatchSurfacePrimitive; }},
    {&CLSID_OutlinePrimitive, []() -> TPrimitive* { return new TOutlinePrimitive; }},
    {&CLSID_FmesPrimitive, []() -> TPrimitive* { return new TPluginPrimitive('fmes'); }},
    {&CLSID_SpPrimitive, []() -> TPrimitive* { return new TPluginPrimitive('sp  '); }},
};

} // namespace

HRESULT NewHostObjectByClassId(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                               void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if ((outer && !IsEqualGUID(iid, IID_IUnknown)) || !(context & 1)) return E_NOINTERFACE;
    for (const PrimitiveClass& entry : kPrimitiveClasses) {
        if (!IsEqualGUID(*entry.classId, classId)) continue;
        // The creation reference goes on every way out, a failure's too.
        struct Creation {
            TPrimitive* primitive;
            ~Creation() { primitive->Release(); }
        } creation{entry.make()};
        IUnknown* made = creation.primitive->GetInterface();
        // The query runs before `creation` is destroyed: an answer takes the count from 1 to 2 and
        // the guard brings it back to 1, while a refusal lets it fall from 1 to 0.
        return made ? made->QueryInterface(iid, object) : E_NOINTERFACE;
    }
    return E_NOINTERFACE;
}
