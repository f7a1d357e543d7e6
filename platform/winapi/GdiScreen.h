// platform/winapi/GdiScreen.h: the depth the GDI gives the screen.
//
// The virtual screen holds 32-bit pixels. Two test depths make the GDI behave as on older
// displays while still showing the picture on the virtual screen: an 8-bit palette device
// (RC_PALETTE, 256 entries, a settable number of reserved static entries, half at each end)
// that keeps an index per pixel and shows it through the system palette, and a 4-bit device
// without palette capability on which every colour becomes the nearest of the 16 standard
// colours. Main thread only.
#pragma once

namespace winapi {

enum class ScreenDepth { TrueColor, Palette8, Colors16 };

/// Switches the screen's depth (the screen's pixels are cleared to black). `reservedEntries`
/// (even, 2 to 256) sets the static entries of the 8-bit palette device.
void SetScreenDepth(ScreenDepth depth, int reservedEntries = 20);
ScreenDepth GetScreenDepth();

} // namespace winapi
