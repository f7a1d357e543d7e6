// controls/TStateButton.cpp - the state button and its click tracker.
#include "controls/TStateButton.h"

#include "controls/KStaticText.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"

namespace state_button {

/// The event a state button hands its control base with itself as source.
constexpr int32_t kSelfSourcedEvent = 9805;
constexpr uint8_t kBoldStyle = 1;
/// One line with '&' mnemonics, also centred vertically (tab look) or not.
constexpr int16_t kTabTitleOptions = 2 | 4 | 8;
constexpr int16_t kPlainTitleOptions = 2 | 8;
constexpr int16_t kFlatRadius = 4, kTabRadius = 3;
/// The flat outline runs this far below the frame rectangle, so that its bottom never shows.
constexpr int16_t kFlatOverhang = 20;

// Positive amounts shrink the rectangle, since bottom and right are subtracted. {0, 0, 20, 60}
// inset by 2, 2, 3, 3 gives {2, 2, 17, 57}.
Rect32 Inset(const Rect32& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return {r.top + top, r.left + left, r.bottom - bottom, r.right - right};
}

void SetPenColour(KPort& port, const RGBColor16& colour) {
    port.SetPen(kPenModeCopy, kPenSolid, 1, colour.red, colour.green, colour.blue);
}

} // namespace state_button

using namespace state_button;

bool IsButtonFullyVisible(KView* button) {
    KView* scroller = button ? button->GetScroller(false) : nullptr;
    if (!scroller) return false;
    Rect32 extent = button->CalcExtent();
    // Each pass takes the extent one superview up, so when the loop reaches the scroller the
    // rectangle is in the scroller's own coordinates and can be compared with its extent. A chain
    // that ends before the scroller counts as not visible.
    for (KView* view = button; view != scroller; view = view->GetSuperView()) {
        if (!view->GetSuperView()) return false;
        extent = view->LocalToSuperRect(extent);
    }
    return scroller->CalcExtent().ContainsRect(extent);
}

// TStateButton -------------------------------------------------------------------------------------

TStateButton::TStateButton(TabLook tabLook, FlatLook flatLook)
    : fFlatLook(flatLook == FlatLook::Yes), fBackgroundColour(GetUIDefaults().buttonFace),
      fTabLook(tabLook == TabLook::Yes) {
    fMessage = kStateButtonMessage;
    fClips = true;
    fRingBevel = false;
    fFont = GetUIDefaults().defaultFont;
}

TStateButton::~TStateButton() = default;

void TStateButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kSelfSourcedEvent) source = this;
    KControl::DoEvent(eventNumber, source, data);
}

bool TStateButton::DoKeyEvent(KEvent& event) {
    return KView::DoKeyEvent(event);
}

bool TStateButton::CanBeTarget() {
    return fTabLook ? fHilite : KControl::CanBeTarget();
}

OSType TStateButton::GetTypeKey() {
    return kStateButtonTypeKey;
}

void TStateButton::DrawHilite(KPort&, const Rect32&) {
    SetHilite(true, true);
}

void TStateButton::Draw(KPort& port, const Rect32&) {
    if (!IsButtonFullyVisible(this)) return;
    Rect32 content;
    GetContentRect(content);
    // The frame reaches below the button so that its lower edge stays open, as a tab's.
    Rect16 frame = ViewToPortRect(content);
    // With content from 0 to 17 and a height of 17 the frame ends at 34. Clipping, turned on in
    // the constructor, is what keeps the surplus out of sight.
    frame.bottom = static_cast<int16_t>(frame.bottom + fSize.v);
    DrawButtonFrame(port, frame, false);
    DrawTitle(port, fTitle, Inset(content, fTextOffset.v, fTextOffset.h, 0, 0), false);
}

void TStateButton::HandleDraw(KPort* port, const Rect32& area) {
    if (IsButtonFullyVisible(this)) KView::HandleDraw(port, area);
}

bool TStateButton::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    if (event.fRightButton) return false;
    return KView::HandleMouseDown(point, event, data);
}

bool TStateButton::DoMouseDown(Point32 point, KEvent&, void*) {
    // The click is not handled here: the posted tracker gets the mouse phases later and does the
    // hiliting and the sending of the message.
    PostCommand(new TStateButtonTracker(this, point));
    return true;
}

KView* TStateButton::FindViewAt(OSType kind, Point32 point, void* data) {
    // The result is dropped on purpose of the return below: a click on a subview still lands on
    // the button.
    KView::FindViewAt(kind, point, data);
    return this;
}

void TStateButton::SetHilite(bool hilite, bool redraw) {
    // The tracker calls this for every mouse move, so the early return also spares a redraw while
    // the mouse stays on one side of the edge.
    if (hilite == fHilite) return;
    if (fTabLook) {
        fHilite = hilite; // the tab view redraws itself
        return;
    }
    // The state must change before the title is drawn, because DrawTitle reads fHilite to choose
    // bold. The base gets false for redraw, and the drawing is done below.
    KControl::SetHilite(hilite, false); // the state and the hilite drawer
    if (redraw && CanDrawNow() && Focus(true, nullptr)) {
        if (KPort* port = GetPort()) {
            // This is the same rectangle that Draw passes, so the title lands in the same place.
            // The frame is not drawn again.
            Rect32 content;
            GetContentRect(content);
            DrawTitle(*port, fTitle, Inset(content, fTextOffset.v, fTextOffset.h, 0, 0), false);
        }
    }
}

void TStateButton::DrawTitle(KPort& port, const TString& title, const Rect32& rect, bool) {
    if (!IsButtonFullyVisible(this)) return;
    const KUIDefaults& defaults = GetUIDefaults();
    KFontSpec font = fFont;
    // The style goes into a local copy, so fFont keeps its plain style for the next unhilited
    // drawing.
    if (fHilite && !fTabLook) font.SetStyle(font.GetStyle() | kBoldStyle);
    port.SetFont(font);
    port.SetTextColor(fDimmedLabel ? defaults.shadow : defaults.darkShadow);
    TString255 text(title);
    if (fCapitalize) text.Capitalize();
    if (fTabLook) {
        const Rect16 inner = ViewToPortRect(Inset(rect, 3, 3, 3, 3));
        port.DrawText(inner, text, kJustifyCentre, kTabTitleOptions);
        KApplication* application = GetApplication();
        if (fHilite && ControlsTakeKeyboardFocus() && application && application->GetTarget() == this) {
            port.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0);
            port.FrameRect(inner);
            port.SetPenNormal();
        }
    } else if (title.GetCharCount() > 0) {
        // SetHilite redraws the title without the frame, so the old text has to be wiped here, or
        // the edges of a bold title would show around the plain one. A rect of {0, 0, 17, 60} is
        // wiped from {2, 2} to {15, 58}, one pixel less at the far edges with a ring bevel. An
        // empty title wipes nothing.
        const int32_t far = fRingBevel ? 3 : 2;
        const Rect16 background = ViewToPortRect(Inset(rect, 2, 2, far, far));
        if (fBackgroundView)
            fBackgroundView->EraseRect(port, background);
        else
            port.FillRectRGB(background, fBackgroundColour.red, fBackgroundColour.green, fBackgroundColour.blue);
        port.DrawText(ViewToPortRect(rect), text, kJustifyCentre, kPlainTitleOptions);
    }
    if (fDimmedLabel) port.SetTextColor(defaults.darkShadow);
}

void TStateButton::DrawButtonFrame(KPort& port, const Rect16& r, bool) {
    const KUIDefaults& defaults = GetUIDefaults();
    const RGBColor16& fill = fBackgroundColour;
    port.SetPenNormal();
    if (fFlatLook) {
        const Rect16 outline{r.top, r.left, static_cast<int16_t>(r.bottom + kFlatOverhang), r.right};
        port.FillRoundRect(outline, fill.red, fill.green, fill.blue, kFlatRadius);
        port.FrameRoundRect(outline, kFlatRadius);
    } else {
        const auto at = [](int32_t value) { return static_cast<int16_t>(value); };
        if (!fHilite) port.DrawLine(at(r.left + 1), at(r.bottom - 1), at(r.right - 1), at(r.bottom - 1));
        // The fill comes before the outline, which it would otherwise cover.
        port.FillRoundRect(r, fill.red, fill.green, fill.blue, kTabRadius);
        SetPenColour(port, defaults.highlight);
        port.FrameRoundRect(r, kTabRadius);
        SetPenColour(port, defaults.shadow);
        // The right side gets two lines over the highlight outline: with r.right at 60, a shadow
        // line at 58 and a line in the normal pen at 59.
        port.DrawLine(at(r.right - 2), at(r.top + 1), at(r.right - 2), at(r.bottom - 1));
        port.SetPenNormal();
        port.DrawLine(at(r.right - 1), at(r.top + 2), at(r.right - 1), at(r.bottom - 1));
    }
    // The background view paints last, over the colour fill, and stays inside the outline: for r =
    // {0, 0, 34, 60} it erases {2, 1, 33, 59}. This applies to the flat look too.
    if (fBackgroundView) {
        const Rect16 inside{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 1),
                            static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1)};
        fBackgroundView->EraseRect(port, inside);
    }
}

// TStateButtonTracker ------------------------------------------------------------------------------

TStateButtonTracker::TStateButtonTracker(TStateButton* button, Point32 start)
    : KControlTracker(button, start), fButton(button) {}

TStateButtonTracker::~TStateButtonTracker() = default;

KCommand* TStateButtonTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    // The test is on IsDimmed. The dimmed label that DrawTitle reads plays no part here, so a
    // title in the shadow colour does not by itself block a click.
    if (fButton->IsDimmed()) return this;
    switch (phase) {
    case kTrackBegin:
        // The old state has to be read before the next line sets the hilite, or a release outside
        // would restore true.
        fSavedHilite = fButton->GetHilite();
        fButton->SetHilite(true, true);
        break;
    case kTrackContinue: fButton->SetHilite(fButton->ContainsPoint(current) ? true : fSavedHilite, true); break;
    case kTrackEnd:
        // A release inside sets no hilite itself, because the earlier phases have done so. The
        // button goes along as the source, which lets a receiver such as TTabsView tell which one
        // was clicked.
        if (fButton->ContainsPoint(current))
            fButton->HandleEvent(fButton->GetMessage(), fButton, nullptr);
        else
            fButton->SetHilite(fSavedHilite, true);
        break;
    default: break;
    }
    return this;
}
