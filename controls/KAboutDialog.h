// controls/KAboutDialog.h - the about box: a modal window whose credits scroll by themselves
// while it is open, and the call that makes a window from a 'View' resource and runs it modally.
//
// The about window ('View' 5050, or 5051 on screens deeper than 8 bits per pixel) is a
// `KAboutDialog` with an idle frequency; it holds the credits 'CRED' (a `KScrollingCredits`)
// inside a scroll view. Each idle call whose frequency has elapsed scrolls the credits down by
// the time since the previous step at 32 pixels per 60 ticks; after the end they start again at
// the top. Main thread only.
#pragma once

#include "framework/KWindow.h"

#include <cstdint>

/// The about windows: for screens of up to 8 bits per pixel, and for deeper ones.
constexpr int16_t kAboutBoxView = 5050;
constexpr int16_t kDeepAboutBoxView = 5051;
/// The id of the credits view in the about windows.
constexpr OSType kCreditsViewId = 'CRED';

/// The about window for a deepest screen of that many bits per pixel: 5051 above 8, else 5050.
constexpr int16_t AboutBoxViewFor(int32_t bitsPerPixel) {
    return bitsPerPixel > 8 ? kDeepAboutBoxView : kAboutBoxView;
}

/// Makes the window of 'View' `viewId` without a document (-5 when it cannot be made), runs it
/// modally and closes it; the dismissing item is not used. A failure while it runs closes the
/// window and passes on.
void RunModalWindowById(int16_t viewId);

/// The about window. Registered as "KAboutDialog", stream key 'wind'.
class KAboutDialog : public KWindow {
public:
    ~KAboutDialog() override;

    /// With phase 1 (the idle frequency elapsed) scrolls the credits 'CRED' when the window holds
    /// them; false.
    bool DoIdle(int32_t phase) override;
};

/// The credits: a view inside a scroll view that scrolls it; a click drags them. Registered as
/// "KScrollingCredits", stream key 'view' (the view's fields only).
class KScrollingCredits : public KView {
public:
    ~KScrollingCredits() override;

    /// The view's, then the view wants the cursor and shows the hand cursor 9403 ('CURS').
    void DoPostCreate(KContentHandler* document) override;
    /// Posts a `KAutoScrollTracker` for the click with the enclosing scroll view as its scroller
    /// (so the credits can be dragged); true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    /// One step, inside an enclosing scroll view (nothing without one): at the vertical limit the
    /// scroll view first goes back to the top without redrawing; then it scrolls down, with
    /// redraw, by floor(ticks since the previous step / 60 x speed) pixels, kept within its range.
    /// The first step only starts the clock. A step shorter than a pixel moves nothing and its
    /// time is lost.
    void ScrollCredits();

    /// Pixels per 60 ticks; 32.
    float GetSpeed() const { return fSpeed; }
    /// The tick of the previous step; 0 before the first.
    uint32_t GetLastTick() const { return fLastTick; }

private:
    float fSpeed = 32.0f;
    uint32_t fLastTick = 0;
};
