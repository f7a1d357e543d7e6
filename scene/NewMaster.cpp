// scene/NewMaster.cpp - the master factory.
#include "scene/NewMaster.h"

#include "scene/TMeshPrimitive.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSurfacePrimitive.h"

#include <new>

namespace {

// Turns a type code into a new master, trying the installed creator for two codes before the
// built-in classes.
TMasterCreator gMasterCreator = nullptr;

} // namespace

TMasterCreator SetMasterCreator(TMasterCreator creator) noexcept {
    const TMasterCreator previous = gMasterCreator;
    gMasterCreator = creator;
    return previous;
}

TMaster* NewMaster(OSType code) {
    // A null from the creator is not final: 'ex  ' then matches no case below and ends as a
    // TPluginPrimitive holding 'ex  '.
    if ((code == 'ex  ' || code == 'tx  ') && gMasterCreator)
        if (TMaster* master = gMasterCreator(code)) return master;
    switch (code) {
    case 'di  ':
        // With nothrow, a failed allocation gives null rather than an exception, so callers must
        // test the result.
        return new (std::nothrow) TOutlinePrimitive;
    case 'im  ':
        return new (std::nothrow) TMeshPrimitive;
    case 'pa  ':
        return new (std::nothrow) TPatchSurfacePrimitive;
    case 'pab ':
        return new (std::nothrow) TPabSurfacePrimitive;
    case 'po  ':
        return new (std::nothrow) TPolySurfacePrimitive;
    case 'sc  ':
        return new (std::nothrow) TScene;
    default:
        return new (std::nothrow) TPluginPrimitive(code);
    }
}
