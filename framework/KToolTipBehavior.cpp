// framework/KToolTipBehavior.cpp - the tool-tip behaviour.
#include "framework/KToolTipBehavior.h"

#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/base/SystemServices.h"

namespace {

// The rectangle that marks "no tip handed over": no area equals it.
constexpr Rect16 kNoRect{-1, -1, -1, -1};
// Where the platform puts a tip that follows the cursor.
constexpr Point16 kAtCursor{-1, -1};

} // namespace

KToolTipBehavior::KToolTipBehavior() : KBehavior(kToolTipBehaviorId) {
    SetIdleFrequency(kToolTipIdleTicks);
}

KToolTipBehavior::~KToolTipBehavior() {
    Hide();
    Forget();
}

bool KToolTipBehavior::DoIdle(int32_t) {
    Point16 cursor;
    GetGlobalMouse(cursor);
    const bool inside = fScreenRect.ContainsPoint(cursor);
    if (fPending) {
        // The comparison is strict: with a start tick of 100 the tip shows from tick 131. While
        // the cursor is outside, the tip stays pending and can still show when it comes back.
        if (TickCount() > fStartTick + kToolTipDelay && inside) {
            ShowToolTip(kAtCursor, fText, 0);
            fShown = true;
            fPending = false;
        }
    } else if (!inside && (fShown || fView)) {
        Hide();
        // Dropping the view makes its next tip count as new, even with the same rectangle.
        Forget();
    }
    return false;
}

void KToolTipBehavior::SetToolTip(KView* view, const Rect16& rect, const TString& text, uint32_t startTick) {
    // No real area equals the marker, so the test below cannot match and the tip is taken as new.
    if (rect.IsAllZeros()) fLastRect = kNoRect;
    if (view == fView && rect == fLastRect) return; // pending or shown already
    Hide();
    Forget();
    fStartTick = startTick;
    fText.SetBytes(nullptr, 0);
    fText.Append(text);
    fScreenRect = fLastRect = rect;
    if (view) {
        fView = view;
        // The view clears fView through this address when it goes, so Forget must withdraw it
        // before fView changes.
        view->AddWeakReference(&fView);
        if (KWindowPeer* peer = view->GetWindowPeer()) {
            view->Focus(false, nullptr); // the corners are in the view's port
            Point16 topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
            peer->LocalToGlobal(topLeft);
            peer->LocalToGlobal(bottomRight);
            // The idle step compares against the global mouse, hence the converted corners;
            // fLastRect keeps the port coordinates for recognising a repeated call.
            fScreenRect = {topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
        }
    }
    fPending = startTick != 0;
    if (!fPending) {
        ShowToolTip(kAtCursor, fText, 0);
        fShown = true;
    }
}

void KToolTipBehavior::EnableTips(bool on) {
    Hide();
    // Restarting the tick makes a pending tip wait its full delay again.
    if (on) fStartTick = TickCount();
}

void KToolTipBehavior::Hide() {
    HideToolTip();
    fShown = false;
}

void KToolTipBehavior::Forget() {
    if (fView) fView->RemoveWeakReference(&fView);
    fView = nullptr;
}
