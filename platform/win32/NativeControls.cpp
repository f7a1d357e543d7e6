// platform/win32/NativeControls.cpp - the native control layer.
#include "platform/win32/NativeControls.h"

bool RegisterControlClasses() {
    // FIXME: "VTSCROLLBAR", "VTBUTTON", "COMBOBOX", "VTEDIT" and "VTSTATIC" come with their work.
    return true;
}

void UnregisterControlClasses() {}

bool RegisterColorButtonClass() {
    // FIXME: "colorbutton" comes with the native controls' work.
    return true;
}

KEventHandler* GetScrollBarControl(HWND) {
    // FIXME: the program's scroll bar class keeps its control with the native controls' work.
    return nullptr;
}

void TrackScrollBarPart(KEventHandler&, int16_t) {
    // FIXME: the scroll bar control tracks the part with the controls' work.
}
