// framework/KToolTipBehavior.h - the application behaviour that shows tool tips.
//
// A view hands over its tip with the area in which the mouse must stay (`KApplication::
// ShowToolTip`). Handed over with a start tick, the tip waits: the idle step shows it at the
// cursor once more than 30 ticks (480 ms) passed since that tick with the cursor inside the
// area; without one it shows at once. A shown tip goes when the cursor leaves the area. The
// platform draws the tip window (`ShowToolTip`, `HideToolTip`). Main thread only.
#pragma once

#include "foundation/KBehavior.h"
#include "foundation/Rect16.h"
#include "foundation/TString.h"

#include <cstdint>

class KView;

/// The id of the tool-tip behaviour.
constexpr OSType kToolTipBehaviorId = 'ttip';
/// Ticks a handed-over tip waits before it shows; the idle frequency of the behaviour.
constexpr uint32_t kToolTipDelay = 30;
constexpr int32_t kToolTipIdleTicks = 10;

/// Shows the tips views hand over.
class KToolTipBehavior : public KBehavior {
public:
    /// Id 'ttip', idle every 10 ticks, nothing pending.
    KToolTipBehavior();
    /// Hides the tip and forgets the view.
    ~KToolTipBehavior() override;

    /// With a tip pending: shown at the cursor once the delay passed with the cursor inside the
    /// area. Otherwise a shown tip is hidden when the cursor left the area. False.
    bool DoIdle(int32_t phase) override;

    /// Takes a tip: `rect` is in the view's port (screen coordinates without a view); the
    /// all-zero rectangle always counts as new. The same view and rectangle as last time change
    /// nothing (the delay is not restarted). Otherwise the shown tip is hidden and the new one
    /// waits from `startTick`, or shows at once when it is 0.
    void SetToolTip(KView* view, const Rect16& rect, const TString& text, uint32_t startTick);
    /// Hides the tip; turned on, the delay of a pending tip starts now.
    void EnableTips(bool on);

    bool IsPending() const { return fPending; }
    /// The area the cursor must stay in, in screen coordinates.
    const Rect16& GetScreenRect() const { return fScreenRect; }
    uint32_t GetStartTick() const { return fStartTick; }
    KView* GetView() const { return fView; }

private:
    void Hide();
    void Forget();

    uint32_t fStartTick = 0;
    TString63 fText;
    Rect16 fScreenRect;
    Rect16 fLastRect;
    bool fPending = false;
    KView* fView = nullptr; ///< cleared by the view when it goes
    bool fShown = false;
};
