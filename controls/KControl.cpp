// controls/KControl.cpp - the control base and its click tracker.
#include "controls/KControl.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KDrawers.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/base/SystemServices.h"

namespace {

constexpr uint8_t kHiliteDrawerPriority = 122;
constexpr uint8_t kFrameDrawerPriority = 95;
/// `Flash` keeps the hilite for more than this many ticks.
constexpr uint32_t kFlashTicks = 8;

} // namespace

bool ControlsTakeKeyboardFocus() {
    return GetUIDefaults().nativeLook != 0;
}

KControl::KControl() {
    fClips = false;
}

KControl::~KControl() = default;

// A null superview gives a null document; otherwise the control takes its superview's document, so
// the superview needs its own document set before this call.
void KControl::InitView(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                        int32_t verticalDeterminer) {
    KView::InitView(superview ? superview->GetDocument() : nullptr, superview, location, size,
                    horizontalDeterminer, verticalDeterminer);
}

void KControl::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kHiliteOnEvent: SetHilite(true, true); return;
    case kHiliteOffEvent: SetHilite(false, true); return;
    case kHiliteInvertEvent: SetHilite(!fHilite, true); return;
    default: KEventHandler::DoEvent(eventNumber, source, data);
    }
}

// With keyboard focus on, either flag alone is enough and the base view is not asked; with it off,
// fAcceptsFocus has no effect here.
bool KControl::CanBeTarget() {
    if (!ControlsTakeKeyboardFocus()) return KView::CanBeTarget();
    return fCanBeTarget || fAcceptsFocus;
}

OSType KControl::GetTypeKey() {
    return kControlTypeKey;
}

void KControl::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // The stored flag is cleared first so that the call reaches the subviews (and a peer).
    const bool dimmed = fDimmed;
    fDimmed = !dimmed;
    SetDimmed(dimmed, false, true);
    if (fId == kHelpControlId && GetUIDefaults().flag11 == 0) SetShown(false, false);
    SetCursorID(kArrowCursor);
}

// The old size is copied before the base call because that call may replace it. A pure move adds
// no extra invalidation here; a resize redraws everything, as content placed from the right or
// bottom edge shifts.
void KControl::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Point32 oldSize = fSize;
    KView::SetFrame(frame, invalidate, propagate);
    if (invalidate && !(fSize == oldSize)) InvalidateAll();
}

void KControl::CalcFrame(Rect32& frame) {
    const Point32 oldSize = fSize;
    KView::CalcFrame(frame);
    if (fResizeContent) return;
    const Point32 newSize = frame.Size();
    // Keeps the content the same size while the frame changes. With a right margin of 5, growing
    // from 100 to 120 wide makes the margin 25, so the content still ends at 95. Shrinking lowers
    // the margins and can make them negative.
    fMargins.bottom += newSize.v - oldSize.v;
    fMargins.right += newSize.h - oldSize.h;
}

bool KControl::Focus(bool setClip, KPort* port) {
    if (!KView::Focus(setClip, port)) return false;
    if (KPort* viewPort = GetPort()) viewPort->SetFont(fFont);
    return true;
}

Rect32 KControl::GetExtent() {
    return KView::GetExtent();
}

void KControl::DrawHilite(KPort& port, const Rect32&) {
    Rect32 content;
    GetContentRect(content);
    // Inversion undoes itself, so the same call both shows and removes the hilite. It must
    // therefore run once per change of state, which the early return in SetHilite ensures.
    port.InvertRect(ViewToPortRect(content));
}

int32_t KControl::GetClickMessage() {
    return fMessage;
}

bool KControl::ContainsPoint(Point32 point) {
    Rect32 content;
    GetContentRect(content);
    return content.ContainsPoint(point);
}

bool KControl::DoMouseCommand(Point32, KEvent&, void*) {
    return false;
}

bool KControl::DoMouseDown(Point32 point, KEvent&, void*) {
    PostCommand(new KControlTracker(this, point));
    return true;
}

void KControl::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    uint8_t hilite = 0, dimmed = 0, resize = 0;
    int16_t textStyle = -1;
    ReadLong(stream, fMessage);
    ReadByte(stream, hilite);
    ReadByte(stream, dimmed);
    ReadByte(stream, resize);
    ReadRect32(stream, fMargins);
    ReadShort(stream, textStyle);
    ReadByte(stream, fStreamFlag);
    // Goes through SetHilite rather than setting the field, so that the hilite drawer is attached
    // along with the flag. The dimmed flag below is only stored; DoPostCreate applies it later.
    SetHilite(hilite != 0, false);
    fDimmed = dimmed != 0;
    fResizeContent = resize != 0;
    if (textStyle != -1) fFont.ReadTextStyle(textStyle);
}

bool KControl::OfferKey(KEvent& event) {
    // Zero means no mnemonic, so an event with character 0 never matches. The comparison does not
    // fold case: ReadTitle stores a to z in upper case, and the event has to carry that same form.
    if (fMnemonic != 0 && event.fCharacter == fMnemonic && IsEnabled()) {
        DoEvent(GetClickMessage(), this, nullptr);
        BecomeTarget();
        return true;
    }
    return KView::OfferKey(event);
}

// The margins are four separate insets, not a rectangle. An extent of (0, 0)-(20, 100) with
// margins 2, 3, 4, 5 gives (2, 3)-(16, 95).
void KControl::GetContentRect(Rect32& rect) {
    const Rect32 extent = CalcExtent();
    rect = {extent.top + fMargins.top, extent.left + fMargins.left, extent.bottom - fMargins.bottom,
            extent.right - fMargins.right};
}

void KControl::UpdateHilite() {
    const int32_t event = fMessage == kCheckBoxMessage      ? kHiliteInvertEvent
                          : fMessage == kRadioButtonMessage ? kHiliteOnEvent
                                                            : kHiliteOffEvent;
    HandleEvent(event, this, nullptr);
}

void KControl::Flash() {
    SetHilite(true, true);
    const uint32_t start = TickCount();
    // Pause sleeps, so the wait also passes on a virtual clock.
    while (TickCount() - start <= kFlashTicks) Pause(16);
    SetHilite(false, true);
}

// The drawer keeps the hilite in later redraws, while the direct DrawHilite call flips the pixels
// now on screen. Without redraw only the flag and the drawer list change, and the caller must see
// to the display.
void KControl::SetHilite(bool hilite, bool redraw) {
    if (hilite == fHilite) return;
    fHilite = hilite;
    KDrawer* drawer = GetStandardDrawer(StandardDrawer::Hilite);
    if (hilite)
        AddDrawer(drawer, kHiliteDrawerPriority, false);
    else if (fDrawers)
        RemoveDrawer(drawer, false);
    if (redraw && CanDrawNow() && Focus(true, nullptr)) {
        if (KPort* port = GetPort()) DrawHilite(*port, CalcExtent());
    }
}

void KControl::OffsetMargins(Point32 delta, bool redraw) {
    // With the flag clear, CalcFrame owns the margins and uses them to absorb size changes, so
    // changes from outside are ignored.
    if (!fResizeContent) return;
    fMargins = fMargins.Moved(delta);
    if (redraw) InvalidateAll();
}

void KControl::SetMargins(const Rect32& margins, bool redraw) {
    if (!fResizeContent) return;
    fMargins = margins;
    if (redraw) InvalidateAll();
}

void KControl::SetFontSpec(const KFontSpec& font) {
    fFont = font;
}

void KControl::SetIndeterminate(bool indeterminate, bool redraw) {
    fIndeterminate = indeterminate;
    if (redraw) InvalidateAll();
}

void KControl::ReadTitle(TStream& stream, TString& title) {
    int16_t listId = -1, index = 0;
    ReadShort(stream, listId);
    ReadShort(stream, index);
    // Both numbers are read before this test, so the stream stands at the next field even without
    // a string. The title and mnemonic then keep their values.
    if (listId == -1) return;
    GetIndexedString(title, listId, index);
    const char* text = title.GetText();
    for (int32_t i = 0; text[i] != 0; ++i) {
        if (text[i] != '&') continue;
        const char next = text[i + 1];
        // A trailing '&' has no character to mark and sets no mnemonic. "Sa&ve" gives 'V', and the
        // '&' stays in the title.
        if (next == 0) break;
        fMnemonic = static_cast<uint8_t>(next >= 'a' && next <= 'z' ? next - 'a' + 'A' : next);
        break;
    }
}

void KControl::AddFrameDrawer() {
    if (FindDrawer('fram')) return;
    AddDrawer(new KFrameDrawer, kFrameDrawerPriority, false);
}

// KControlTracker ----------------------------------------------------------------------------------

KControlTracker::KControlTracker(KControl* control, Point32 start)
    : KTracker(kControlTrackerCommand, control, false, false, control, control,
               control->GetScroller(true), start),
      fControl(control) {
    fPinToView = false;
    fTrackBeforeMove = true;
}

KCommand* KControlTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    switch (phase) {
    case kTrackBegin: fControl->SetHilite(true, true); break;
    // Runs on every continue step, but SetHilite returns when nothing changed, so the pixels flip
    // only as the mouse crosses the content edge.
    case kTrackContinue: fControl->SetHilite(fControl->ContainsPoint(current), true); break;
    case kTrackEnd:
        // A release outside sends nothing and leaves the hilite as the last continue step set it.
        if (fControl->ContainsPoint(current)) {
            // Comes before the message so that its handlers find the hilite already in its final
            // state.
            fControl->UpdateHilite();
            fControl->HandleEvent(fControl->GetMessage(), fControl, nullptr);
        }
        break;
    default: break;
    }
    return this;
}
