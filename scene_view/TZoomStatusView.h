// scene_view/TZoomStatusView.h - the zoom status of a 3D window: the level of its 3D view as a
// percentage, with a menu of the levels when clicked. Main thread only.
#pragma once

#include "controls/TStatusView.h"

/// The level texts ("3%" ... "3200%", "Resolution"), item = level + 1.
constexpr int16_t kZoomLevelStringList = 9452;
/// The menu of the twelve levels, item = level + 1.
constexpr int16_t kZoomLevelMenuId = 9371;
/// The id of the zoom status view in a 3D window.
constexpr OSType kZoomStatusViewId = 'ZSt ';

/// Registered as "TZoomStatusView".
class TZoomStatusView : public TStatusView {
public:
    /// The zoom level of the window's 3D view + 1; item 5 without a 3D view.
    int16_t GetStatusIndex() override;
    /// The status view's set-up, then its texts come from list 9452.
    void DoPostCreate(KContentHandler* document) override;
    /// Pops up menu 9371 at the click with the current level checked; a chosen item applies its
    /// level to the 3D view and redraws the status. Always taken.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
};
