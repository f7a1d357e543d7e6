// modeler_windows/THilitableIcon.cpp - the framed highlight of an icon.
#include "modeler_windows/THilitableIcon.h"

#include "foundation/KObject.h"
#include "framework/KPort.h"

namespace {

TRegisteredClass<THilitableIcon> gHilitableIconClass("THilitableIcon");

} // namespace

void THilitableIcon::DrawHilite(KPort& port, const Rect32&) {
    port.SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
    port.FrameRect(ViewToPortRect(GetExtent()));
    port.SetPenNormal();
}

void RegisterHilitableIconClass() {
    // The class registers itself when this file is linked; the call links it.
}
