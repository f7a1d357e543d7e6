// controls/KPlatformControl.cpp - the control with a native peer.
#include "controls/KPlatformControl.h"

#include "foundation/Failure.h"
#include "framework/KPlatform.h"

#include <exception>

namespace {

// Keeps a 32-bit value and range and mirrors them in a native peer that takes 16-bit numbers. The
// public setters store the full number first, then pass it, shifted right by fRangeShift, to the
// matching peer setter, which works inside a TPeerPlacement. Changes of frame, origin or margins
// reach the peer through PositionPeer, while events, clicks and target changes are forwarded next
// to the inherited handling. CreatePeer has to run before any of this shows; until then the stored
// values still work, but Focus answers false and Draw fails.
constexpr int32_t kPeerMaximum = 0x7FFF;

/// The halvings that bring `maximum` to 32767 or less.
int16_t RangeShiftFor(int32_t maximum) {
    // A maximum of 100000 gives 50000 after one halving and 25000 after two, so the shift is 2.
    // Zero or a negative maximum gives 0.
    int16_t shift = 0;
    while ((maximum >> shift) > kPeerMaximum) ++shift;
    return shift;
}

} // namespace

// TPeerPlacement -----------------------------------------------------------------------------------

KPlatformControl::TPeerPlacement::TPeerPlacement(KPlatformControl& control, bool redraw)
    : fPeer(control.fPeer), fFailuresInFlight(std::uncaught_exceptions()) {
    if (!fPeer) return;
    // A peer already visible is left alone at both ends, so a scope nested in one that placed the
    // peer does not park it too early. One that was hidden is parked at the end even if it was not
    // attached here.
    fWasVisible = fPeer->IsVisible();
    if (!fWasVisible && redraw && control.Focus(true, nullptr)) fPeer->Attach(control.GetWindowPeer());
}

KPlatformControl::TPeerPlacement::~TPeerPlacement() noexcept(false) {
    if (!fPeer || fWasVisible) return;
    // The counts are compared, not tested for zero, so that a scope opened while another failure
    // is unwinding can still tell whether its own body ended normally.
    if (std::uncaught_exceptions() == fFailuresInFlight) {
        fPeer->Attach(nullptr); // a failure of the handed click goes on to the caller
        return;
    }
    // A second exception leaving a destructor during unwinding would end the program, so this one
    // is stopped here.
    TFailureFrame frame;
    try {
        fPeer->Attach(nullptr);
        frame.Remove();
    } catch (const TFailure&) { // the failure already leaving the scope is the one reported
    }
}

// KPlatformControl ---------------------------------------------------------------------------------

KPlatformControl::KPlatformControl() {
    fAcceptsFocus = true;
}

KPlatformControl::~KPlatformControl() {
    delete fPeer;
}

void KPlatformControl::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                                int32_t verticalDeterminer, const TString& title, int32_t value, int32_t minimum,
                                int32_t maximum, int32_t kind) {
    InitView(superview, location, size, horizontalDeterminer, verticalDeterminer);
    // A failure deletes `this`, so the control must have been made with new.
    DeleteControlOnFailure(this, [&] { CreatePeer(title, value, minimum, maximum, kind); });
}

void KPlatformControl::CreatePeer(const TString& title, int32_t value, int32_t minimum, int32_t maximum,
                                  int32_t kind) {
    fPeerKind = kind;
    Rect32 content;
    GetContentRect(content);
    const Rect16 portRect = ViewToPortRect(content);
    delete fPeer;
    // Cleared before the new peer is made: if that fails, the destructor must not find the deleted
    // one here.
    fPeer = nullptr;
    // The casts keep just the low 16 bits, so a large maximum arrives here unscaled; SetPeerValues
    // below replaces these numbers before Show is called.
    fPeer = FailIfNull(NewControlPeer(GetWindowPeer(), portRect, title, static_cast<int16_t>(value),
                                      static_cast<int16_t>(minimum), static_cast<int16_t>(maximum), 0, kind,
                                      *this));
    SetFontSpec(fFont);
    // The peer starts enabled: the stored flag is flipped so that the call reaches it.
    const bool dimmed = fDimmed;
    fDimmed = !dimmed;
    SetDimmed(dimmed, false, true);
    // The fields are set directly because SetMaximum and its kin return early on an unchanged
    // number, which would leave a new peer without its range when the old one is repeated.
    fMaximum = maximum;
    fRangeShift = RangeShiftFor(maximum);
    fMinimum = minimum;
    fValue = value;
    // With maximum 100000 and value 50000 the shift is 2, and the peer gets 25000 and 12500.
    SetPeerValues(static_cast<int16_t>(value >> fRangeShift), static_cast<int16_t>(minimum >> fRangeShift),
                  static_cast<int16_t>(maximum >> fRangeShift), false);
    fPeer->Show();
}

int32_t KPlatformControl::GetMaximum() {
    return fMaximum;
}

int32_t KPlatformControl::GetMinimum() {
    return fMinimum;
}

int32_t KPlatformControl::GetValue() {
    return fValue;
}

void KPlatformControl::SetMaximum(int32_t maximum, bool redraw) {
    if (maximum == fMaximum) return;
    fMaximum = maximum;
    fRangeShift = RangeShiftFor(maximum);
    SetPeerMaximum(static_cast<int16_t>(maximum >> fRangeShift), redraw);
}

void KPlatformControl::SetMinimum(int32_t minimum, bool redraw) {
    if (minimum == fMinimum) return;
    fMinimum = minimum;
    SetPeerMinimum(static_cast<int16_t>(minimum >> fRangeShift), redraw);
}

void KPlatformControl::SetValue(int32_t value, bool redraw) {
    // The minimum is tested last and so wins in an inverted range: 7 with minimum 10 and maximum 5
    // becomes 5, then 10.
    if (value > fMaximum) value = fMaximum;
    if (value < fMinimum) value = fMinimum;
    // Compared after clamping: asking for 150 when the value already stands at a maximum of 100
    // does not reach the peer.
    if (value == fValue) return;
    fValue = value;
    SetPeerValue(static_cast<int16_t>(value >> fRangeShift), redraw);
}

void KPlatformControl::SetValues(int32_t value, int32_t minimum, int32_t maximum, bool redraw) {
    // The range goes first because SetValue clamps to it: going from 0..10 to 0..100 with value
    // 50, the other order would cut the value to 10.
    SetMaximum(maximum, redraw);
    SetMinimum(minimum, redraw);
    SetValue(value, redraw);
}

int16_t KPlatformControl::GetPeerMaximum() {
    if (!fPeer) return 0;
    // Without redraw a parked peer is read where it is, not placed in the window first.
    const TPeerPlacement placement(*this, false);
    return fPeer->GetMaximum();
}

int16_t KPlatformControl::GetPeerMinimum() {
    if (!fPeer) return 0;
    const TPeerPlacement placement(*this, false);
    return fPeer->GetMinimum();
}

void KPlatformControl::GetText(TString& text) {
    text.SetText("");
    if (!fPeer) return;
    const TPeerPlacement placement(*this, false);
    fPeer->GetText(text);
}

int16_t KPlatformControl::GetPeerValue() {
    if (!fPeer) return static_cast<int16_t>(fValue >> fRangeShift);
    const TPeerPlacement placement(*this, false);
    return fPeer->GetValue();
}

void KPlatformControl::SetPeerMaximum(int16_t maximum, bool redraw) {
    if (!fPeer) return;
    const TPeerPlacement placement(*this, redraw);
    // Compared with the peer's own number, since different 32-bit maximums can shift to the same
    // one: 100000 and 100001 both give 25000 at shift 2.
    if (maximum != fPeer->GetMaximum()) {
        fPeer->SetMaximum(maximum);
        if (redraw) InvalidateViewRect(CalcExtent());
    }
}

void KPlatformControl::SetPeerMinimum(int16_t minimum, bool redraw) {
    if (!fPeer) return;
    const TPeerPlacement placement(*this, redraw);
    if (minimum != fPeer->GetMinimum()) {
        fPeer->SetMinimum(minimum);
        if (redraw) InvalidateViewRect(CalcExtent());
    }
}

void KPlatformControl::SetText(const TString& text, bool redraw) {
    if (!fPeer) return;
    TString255 current;
    // GetText closes its own placement before the one below opens, so unchanged text never places
    // the peer for drawing.
    GetText(current);
    if (current.Equals(text)) return;
    const TPeerPlacement placement(*this, redraw);
    fPeer->SetText(text);
}

void KPlatformControl::SetPeerValue(int16_t value, bool redraw) {
    if (!fPeer) return;
    const TPeerPlacement placement(*this, redraw);
    // An equal value returns before the indeterminate state is cleared; SetPeerValues clears it
    // even when the numbers are unchanged.
    if (value == fPeer->GetValue()) return;
    SetIndeterminate(false, false);
    fPeer->SetValue(value);
}

void KPlatformControl::SetPeerValues(int16_t value, int16_t minimum, int16_t maximum, bool redraw) {
    if (!fPeer) return;
    const TPeerPlacement placement(*this, redraw);
    SetIndeterminate(false, false);
    fPeer->SetMinimum(minimum);
    fPeer->SetMaximum(maximum);
    fPeer->SetValue(value);
}

void KPlatformControl::PositionPeer(bool redraw) {
    if (!fPeer) return;
    const TPeerPlacement placement(*this, redraw);
    Rect32 content;
    GetContentRect(content);
    const Rect16 portRect = ViewToPortRect(content);
    fPeer->MoveTo(portRect.left, portRect.top);
    if (fResizeContent) {
        // The size is taken without its sign, so a rectangle with left 100 and right 60 still
        // gives width 40.
        const int32_t width = portRect.right - portRect.left, height = portRect.bottom - portRect.top;
        fPeer->SetSize(static_cast<int16_t>(width < 0 ? -width : width),
                       static_cast<int16_t>(height < 0 ? -height : height));
    }
}

void KPlatformControl::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (fPeer) {
        // The block ends the placement before KControl::DoEvent, so a peer that was parked is
        // parked again when the inherited handling starts.
        const TPeerPlacement placement(*this, true);
        fPeer->HandleEvent(eventNumber);
    }
    if (eventNumber == kBecameDefaultItemEvent) return;
    KControl::DoEvent(eventNumber, source, data);
}

void KPlatformControl::HandleEvent(int32_t eventNumber, KObject* source, void* data) {
    KEventHandler::HandleEvent(eventNumber, source, data);
}

bool KPlatformControl::CanBeTarget() {
    return KControl::CanBeTarget();
}

void KPlatformControl::BecameTarget() {
    if (fPeer) {
        const TPeerPlacement placement(*this, true);
        fPeer->SetDefault(true);
    }
    KControl::BecameTarget();
}

void KPlatformControl::ResignedTarget() {
    if (fPeer) {
        const TPeerPlacement placement(*this, true);
        fPeer->SetDefault(false);
    }
    KControl::ResignedTarget();
}

void KPlatformControl::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
}

void KPlatformControl::DoActivate(bool active) {
    if (!fPeer || !IsVisible()) return;
    const TPeerPlacement placement(*this, true);
    fPeer->Activate(active);
}

void KPlatformControl::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 old = GetFrame();
    KControl::SetFrame(frame, invalidate, propagate);
    // The resulting frame is compared, not the argument, so the peer follows what
    // KControl::SetFrame really stored.
    if (!(GetFrame() == old)) PositionPeer(invalidate);
}

bool KPlatformControl::Focus(bool setClip, KPort* port) {
    // KControl::Focus stands first so that it runs even without a peer; just the answer changes.
    return KControl::Focus(setClip, port) && fPeer != nullptr;
}

void KPlatformControl::ComputeOrigin() {
    const Point16 origin = fOrigin16;
    const Point32 remainder = fRemainder;
    KControl::ComputeOrigin();
    // Either part of the origin may change alone, so both are compared with the copies taken
    // before the inherited call.
    if (!(origin == fOrigin16) || !(remainder == fRemainder)) PositionPeer(false);
}

void KPlatformControl::SetDimmed(bool dimmed, bool redraw, bool recurse) {
    // Tested against the old flag, so this must come before KControl::SetDimmed; CreatePeer relies
    // on the test when it flips fDimmed.
    if (fPeer && dimmed != fDimmed) {
        const TPeerPlacement placement(*this, redraw);
        fPeer->SetEnabled(!dimmed);
    }
    KControl::SetDimmed(dimmed, redraw, recurse);
}

void KPlatformControl::Draw(KPort& port, const Rect32& area) {
    FailIfNull(fPeer);
    {
        const TPeerPlacement placement(*this, true);
        fPeer->Redraw();
    }
    KControl::Draw(port, area);
}

bool KPlatformControl::DoMouseDown(Point32 point, KEvent&, void*) {
    // Taken before tracking, which may move the peer's value. The bits shifted out are lost: 50001
    // at shift 2 is 12500 in the peer and comes back as 50000.
    fValueAtPress = static_cast<int32_t>(GetPeerValue()) << fRangeShift;
    if (fPeer) {
        const TPeerPlacement placement(*this, true);
        fPeer->TrackMouse(ViewToPortPoint(point));
    }
    return true;
}

void KPlatformControl::SetHilite(bool hilite, bool redraw) {
    if (!fPeer || hilite == fHilite) return;
    {
        const TPeerPlacement placement(*this, redraw);
        fPeer->SetHilite(hilite);
    }
    // Stored after the placement has closed, so if the peer fails the flag keeps its old state and
    // the same call can be tried again.
    fHilite = hilite;
}

void KPlatformControl::OffsetMargins(Point32 delta, bool redraw) {
    // The inherited call gets false; the caller's redraw flag is used once, when the peer is moved
    // to its new place.
    KControl::OffsetMargins(delta, false);
    PositionPeer(redraw);
}

void KPlatformControl::SetMargins(const Rect32& margins, bool redraw) {
    KControl::SetMargins(margins, false);
    PositionPeer(redraw);
}

void KPlatformControl::SetFontSpec(const KFontSpec& font) {
    KControl::SetFontSpec(font);
    // The peer gets the stored font, so the inherited call has to come first. CreatePeer passes
    // fFont itself through here to hand it to a new peer.
    if (fPeer) fPeer->SetFontSpec(fFont);
}

bool KPlatformControl::DrawsOwnLabel() {
    return false;
}

void KPlatformControl::TrackAction(int16_t) {}

int16_t KPlatformControl::CountItems() {
    return 0;
}

void KPlatformControl::GetItemText(int16_t, TString& text) {
    // Emptied so that the caller's earlier string is not taken for an item's text.
    text.SetText("");
}

int16_t KPlatformControl::GetItemHeight(int16_t) {
    return 0;
}

void KPlatformControl::DrawItem(int16_t, KPort&, const Rect16&, bool) {}
