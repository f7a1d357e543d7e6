// modelers/freeform/ModelerRegistration.cpp - the modelers' hooks into the scene model.
#include "modelers/freeform/ModelerRegistration.h"

#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TTextObject3D.h"

#include "scene/DrawingTokenHooks.h"
#include "scene/NewMaster.h"
#include "shapes2d/TShapeDrawing.h"

#include <new>

namespace {

// Gives up the unique_ptr so that the plain pointer passes through the hook; the receiver then
// owns the drawing. A failure raised during reading happens before the release, so the reader
// still frees it.
TShapeDrawing* ReadDrawingHook(TStream& stream, bool& inRange) {
    return ReadDrawingTokens(stream, inRange).release();
}

// Null stands for an unknown code as well as for memory that could not be had, so the caller must
// test the result.
TMaster* CreateModelerMaster(OSType code) {
    if (code == 'ex  ') return new (std::nothrow) TExtrusionObject;
    if (code == 'tx  ') return new (std::nothrow) TTextObject3D;
    return nullptr;
}

} // namespace

void RegisterModelers() {
    TDrawingTokenHooks hooks;
    hooks.read = ReadDrawingHook;
    hooks.write = WriteDrawingTokens;
    SetDrawingTokenHooks(hooks);
    SetMasterCreator(CreateModelerMaster);
}

void UnregisterModelers() {
    SetDrawingTokenHooks(TDrawingTokenHooks());
    SetMasterCreator(nullptr);
}
