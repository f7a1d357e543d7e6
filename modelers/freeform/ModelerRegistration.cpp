// modelers/freeform/ModelerRegistration.cpp - the modelers' hooks into the scene model.
#include "modelers/freeform/ModelerRegistration.h"

#include "modelers/freeform/OutlineTokens.h"

#include "scene/DrawingTokenHooks.h"
#include "shapes2d/TShapeDrawing.h"

namespace {

TShapeDrawing* ReadDrawingHook(TStream& stream, bool& inRange) {
    return ReadDrawingTokens(stream, inRange).release();
}

} // namespace

void RegisterModelers() {
    TDrawingTokenHooks hooks;
    hooks.read = ReadDrawingHook;
    hooks.write = WriteDrawingTokens;
    SetDrawingTokenHooks(hooks);
}

void UnregisterModelers() {
    SetDrawingTokenHooks(TDrawingTokenHooks());
}
