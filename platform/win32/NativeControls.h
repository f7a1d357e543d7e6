// platform/win32/NativeControls.h - the native control layer: the program's control classes
// and the colour button class. Main thread only.
//
// FIXME: the native control peers and their classes come with the native controls' work;
// until then nothing is registered, registration succeeds, and a native scroll bar step has no
// control to tell.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

class KEventHandler;

/// Registers the program's control classes; false when one could not be registered.
bool RegisterControlClasses();
/// Destroys the reusable clipper windows and unregisters the control classes.
void UnregisterControlClasses();
/// Registers the global class "colorbutton"; false when it could not be registered.
bool RegisterColorButtonClass();
/// The scroll bar control kept in the window data of a native scroll bar of the program's
/// class; null for any other window.
KEventHandler* GetScrollBarControl(HWND window);
/// Hands one line or page step (`part` 20..23) of a pressed native scroll bar to its scroll
/// bar control (`KScrollBar::TrackAction`).
void TrackScrollBarPart(KEventHandler& scrollBar, int16_t part);
