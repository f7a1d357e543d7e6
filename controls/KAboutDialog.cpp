// controls/KAboutDialog.cpp - the about box and its scrolling credits.
#include "controls/KAboutDialog.h"

#include "controls/KScrollView.h"
#include "foundation/Failure.h"
#include "framework/KTracker.h"
#include "framework/KViewServer.h"
#include "platform/win32/base/SystemServices.h"

#include <cmath>

namespace {

/// Closes the window and deletes it also when it is not freed on close.
void CloseAndFree(KWindow* window) {
    const bool freed = window->IsFreedOnClose();
    window->Close();
    if (!freed) delete window;
}

} // namespace

void RunModalWindowById(int16_t viewId) {
    KWindow* window = GetViewServer().MakeWindow(viewId, nullptr);
    if (!window) Failure(-5, 0);
    // The modal run closes the window when it fails while the window is shown; one that fails
    // before (a window without a dialog behaviour) is still there, and goes here.
    KView* left = window;
    window->AddWeakReference(&left);
    TFailureFrame frame;
    try {
        window->PoseModally();
        frame.Remove();
    } catch (const TFailure& failure) {
        if (left) CloseAndFree(window);
        Failure(failure.Number(), failure.Message());
    }
    CloseAndFree(window);
}

// KAboutDialog Definition

KAboutDialog::~KAboutDialog() = default;

bool KAboutDialog::DoIdle(int32_t phase) {
    auto* credits = dynamic_cast<KScrollingCredits*>(FindSubView(kCreditsViewId));
    if (credits && phase == 1) credits->ScrollCredits();
    return false;
}

// KScrollingCredits Definition

KScrollingCredits::~KScrollingCredits() = default;

void KScrollingCredits::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fWantsCursor = true;
    SetCursorID(kHandCursor);
}

bool KScrollingCredits::DoMouseDown(Point32 point, KEvent&, void*) {
    PostCommand(new KAutoScrollTracker(0, this, this, GetScroller(false), point));
    return true;
}

void KScrollingCredits::ScrollCredits() {
    auto* scroller = dynamic_cast<KScrollView*>(GetScroller(false));
    if (!scroller) return;
    // NOTE: the jump is not drawn; the credits begin and end with a blank stretch, so the scroll
    // that follows draws what belongs there.
    const Point32 position = scroller->GetTranslation();
    if (position.v >= scroller->GetScrollLimit().v) scroller->SetTranslation({0, position.h}, false);
    const uint32_t now = TickCount();
    if (fLastTick == 0) fLastTick = now;
    const auto distance = static_cast<int32_t>(std::floor(float(now - fLastTick) * (1.0f / 60.0f) * fSpeed));
    fLastTick = now;
    scroller->ScrollBy(Point32{distance, 0}, true, true);
}
