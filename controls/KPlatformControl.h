// controls/KPlatformControl.h - a control with a native peer behind it. The control keeps its
// value, minimum and maximum in 32 bits; the peer sees them shifted right by the range shift (the
// halvings that bring the maximum to 32767 or less), and values coming back are shifted left, a
// thumb at the peer's maximum giving exactly the maximum. Every peer operation runs inside a
// placement scope: a parked peer is placed into the window while it draws and parked again after.
// Main thread only.
#pragma once

#include "controls/KControl.h"
#include "foundation/Failure.h"
#include "framework/KControlPeer.h"

#include <cstdint>

/// The peer kind before a peer is made.
constexpr int32_t kNoPeerKind = 99;

/// Runs `step` on a control that was just made in code; a failure deletes the control and
/// passes on (the half-made control is not handed back to anyone).
template <class Step>
void DeleteControlOnFailure(KView* control, Step&& step) {
    TFailureFrame frame;
    try {
        step();
        frame.Remove();
    } catch (const TFailure& failure) {
        delete control;
        Failure(failure.Number(), failure.Message());
    }
}

/// The platform control. Registered as "KPlatformControl"; answers 'cntl'.
class KPlatformControl : public KControl, public KControlPeerOwner {
public:
    /// Accepts the keyboard focus; no peer yet.
    KPlatformControl();
    /// Deletes the peer.
    ~KPlatformControl() override;

    /// `KControl::InitView`, then `CreatePeer`. A failure deletes the control and passes on (the
    /// caller must not use it then).
    void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                  int32_t verticalDeterminer, const TString& title, int32_t value, int32_t minimum,
                  int32_t maximum, int32_t kind);

    // Overrides ----------------------------------------------------------------------------------

    /// The event goes to the peer (38 and 39: the default-item look); 38 ends there, others
    /// continue with `KControl::DoEvent`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Behaviours first, then `DoEvent`.
    void HandleEvent(int32_t eventNumber, KObject* source, void* data) override;
    bool CanBeTarget() override;
    /// The peer shows (or stops showing) the default-item look; then the view's operation.
    void BecameTarget() override;
    void ResignedTarget() override;
    void DoPostCreate(KContentHandler* document) override;
    /// Hands the flag to the peer of a visible control; the subviews are not visited.
    void DoActivate(bool active) override;
    /// `KControl::SetFrame`, then the peer follows a changed frame.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// `KControl::Focus` and a peer exists.
    bool Focus(bool setClip, KPort* port) override;
    /// The view's, then the peer follows a changed origin.
    void ComputeOrigin() override;
    /// The peer is enabled or disabled on a change; then the view's.
    void SetDimmed(bool dimmed, bool redraw, bool recurse) override;
    /// -5 without a peer; the peer redraws, then the view draws.
    void Draw(KPort& port, const Rect32& area) override;
    /// Records the value at press and lets the peer track the click; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Only with a peer and on a change: the peer's hilite, then the flag.
    void SetHilite(bool hilite, bool redraw) override;
    void OffsetMargins(Point32 delta, bool redraw) override;
    void SetMargins(const Rect32& margins, bool redraw) override;
    void SetFontSpec(const KFontSpec& font) override;

    // Virtual operations added -------------------------------------------------------------------

    /// Makes the peer of `kind` at the content rectangle (-5 when the platform makes none), gives
    /// it the font and the dimmed state, stores the 32-bit values and hands them to the peer, and
    /// shows it.
    virtual void CreatePeer(const TString& title, int32_t value, int32_t minimum, int32_t maximum,
                            int32_t kind);
    virtual int32_t GetMaximum();
    virtual int32_t GetMinimum();
    virtual int32_t GetValue();
    /// Nothing when unchanged; the range shift follows the maximum.
    virtual void SetMaximum(int32_t maximum, bool redraw);
    virtual void SetMinimum(int32_t minimum, bool redraw);
    /// Clamped to the range; nothing when it equals the stored value.
    virtual void SetValue(int32_t value, bool redraw);
    /// Maximum, minimum, then value.
    virtual void SetValues(int32_t value, int32_t minimum, int32_t maximum, bool redraw);
    /// The peer's 16-bit values (0 without a peer).
    virtual int16_t GetPeerMaximum();
    virtual int16_t GetPeerMinimum();
    /// The peer's text; empty without a peer.
    virtual void GetText(TString& text);
    /// The peer's value; without a peer the stored value shifted right.
    virtual int16_t GetPeerValue();
    /// Passed to the peer when it differs from the peer's; with `redraw` the extent is
    /// invalidated.
    virtual void SetPeerMaximum(int16_t maximum, bool redraw);
    virtual void SetPeerMinimum(int16_t minimum, bool redraw);
    /// Passed to the peer only when it differs from `GetText`.
    virtual void SetText(const TString& text, bool redraw);
    /// Passed to the peer when it differs from the peer's; clears the indeterminate state.
    virtual void SetPeerValue(int16_t value, bool redraw);
    /// Clears the indeterminate state; the peer's minimum, maximum and value in that order.
    virtual void SetPeerValues(int16_t value, int16_t minimum, int16_t maximum, bool redraw);
    /// Moves the peer to the content rectangle (port coordinates); with the resize-content flag
    /// also sizes it.
    virtual void PositionPeer(bool redraw);

    // What the peer asks of its control ----------------------------------------------------------

    KView& GetOwnerView() override { return *this; }
    const KFontSpec& GetOwnerFontSpec() override { return fFont; }
    void AddFrameDrawer() override { KControl::AddFrameDrawer(); }
    /// False: the native control draws the label.
    bool DrawsOwnLabel() override;
    /// Nothing here (scroll bars step).
    void TrackAction(int16_t part) override;
    /// No items here (popups have them).
    int16_t CountItems() override;
    void GetItemText(int16_t item, TString& text) override;
    int16_t GetItemHeight(int16_t item) override;
    void DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) override;

    KControlPeer* GetPeer() const { return fPeer; }
    int16_t GetRangeShift() const { return fRangeShift; }
    int32_t GetPeerKind() const { return fPeerKind; }
    int32_t GetValueAtPress() const { return fValueAtPress; }

protected:
    /// Places a parked peer into the control's window for the scope when `redraw` is set and the
    /// control can be focused; a peer that was parked at the start is parked again at the end.
    /// Parking hands the view the click the native control answered, whose handling may fail:
    /// that failure passes on out of the scope, unless a failure is leaving it already.
    class TPeerPlacement {
    public:
        TPeerPlacement(KPlatformControl& control, bool redraw);
        ~TPeerPlacement() noexcept(false);
        TPeerPlacement(const TPeerPlacement&) = delete;
        TPeerPlacement& operator=(const TPeerPlacement&) = delete;

    private:
        KControlPeer* fPeer;
        bool fWasVisible = true;
        int fFailuresInFlight = 0; ///< std::uncaught_exceptions() when the scope began
    };

    KControlPeer* fPeer = nullptr; ///< owned
    int16_t fRangeShift = 0;
    int32_t fValue = 0, fMinimum = 0, fMaximum = 0;
    int32_t fValueAtPress = 0;
    int32_t fPeerKind = kNoPeerKind;
};
