// image_module/TMovieWindow.cpp
#include "image_module/TMovieWindow.h"

#include "platform/winapi/WinApi.h"

namespace {

/// Windows 4.00 or later: major version × 100 + minor version at least 400.
bool HasNewShell() {
    // `GetVersion` packs the major version in the lowest byte and the minor in the next: 4.10
    // gives 410 and passes, 3.51 gives 351 and does not.
    const DWORD version = GetVersion();
    return int32_t(version & 0xFF) * 100 + int32_t((version >> 8) & 0xFF) >= 400;
}

} // namespace

int16_t TMovieWindow::GetIconID() {
    return kMovieWindowIcon;
}

void TMovieWindow::GetGrowBoxRect(Rect16& rect) {
    const Rect16 extent = GetPortExtent();
    // A side of 0 makes both corners coincide, which leaves the rectangle empty.
    const int16_t side = HasNewShell() ? kMovieGrowBoxSide : 0;
    rect = {static_cast<int16_t>(extent.bottom - side), static_cast<int16_t>(extent.right - side),
            extent.bottom, extent.right};
}
