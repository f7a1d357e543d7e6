// controls/TNonPlatformButton.cpp - the self-drawn push button, the grayable view and the hidden
// popup.
#include "controls/TNonPlatformButton.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "foundation/KEvent.h"
#include "framework/BevelFrames.h"
#include "framework/KMenu.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

namespace {

/// One line centred vertically, '&' marking the mnemonic.
constexpr int16_t kOneLineCentredWithMnemonic = 2 | 4 | 8;

/// The user value that selects the thin bevel.
constexpr int32_t kThinBevelValue = 1;

} // namespace

// TNonPlatformButton -------------------------------------------------------------------------------

TNonPlatformButton::TNonPlatformButton() {
    fAcceptsFocus = true;
    fClips = false;
}

TNonPlatformButton::~TNonPlatformButton() = default;

// Sets up a button made in code; one read from a 'View' resource gets its title in ReadFields.
// Icon and text subviews are looked up only in DoPostCreate, so until that runs the title keeps
// its offset.
void TNonPlatformButton::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                                  int32_t verticalDeterminer, const TString& title) {
    InitView(superview, location, size, horizontalDeterminer, verticalDeterminer);
    fTitle = title;
    SetEnabled(true);
    fWantsCursor = true;
    fFont = GetUIDefaults().defaultFont;
}

bool TNonPlatformButton::DoKeyEvent(KEvent& event) {
    switch (event.fCharacter) {
    case kSpaceKey:
    case kReturnKey:
    case kEnterKey: DoEvent(fMessage, this, nullptr); return true;
    default: return KView::DoKeyEvent(event);
    }
}

void TNonPlatformButton::BecameTarget() {
    DrawNow();
    KView::BecameTarget();
}

void TNonPlatformButton::ResignedTarget() {
    DrawNow();
    KView::ResignedTarget();
}

void TNonPlatformButton::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    // The test against this keeps a button whose own id is 'icon' from measuring itself. An icon
    // whose frame ends at 20 moves the title's left edge by 22.
    if (KView* icon = FindSubView(kButtonIconId); icon && icon != this) fTextOffset.h = icon->GetFrame().right + 2;
    if (auto* text = dynamic_cast<KControl*>(FindSubView(kButtonTextId)); text && text != this) {
        fMnemonic = static_cast<uint8_t>(text->GetMnemonic());
        // The mnemonic is cleared in the subview once copied, so that only the button holds it.
        text->SetMnemonic(0);
    }
}

// Draws no title, so what Draw painted inside the bevel stays as it is while fHilite changes.
void TNonPlatformButton::DrawHilite(KPort& port, const Rect32&) {
    Rect32 content;
    GetContentRect(content);
    DrawButtonFrame(port, ViewToPortRect(content), fHilite);
}

void TNonPlatformButton::Draw(KPort& port, const Rect32&) {
    DrawButtonFrame(port, GetPortExtent(), fHilite);
    const KUIDefaults& defaults = GetUIDefaults();
    port.SetTextColor(fDimmed ? defaults.shadow : defaults.buttonText);
    Rect32 titleRect = GetExtent();
    // Only the left and top edges move, so centred text shifts by half the offset: in a width of
    // 100, an offset of 22 puts the centre at 61 instead of 50.
    titleRect.left += fTextOffset.h;
    titleRect.top += fTextOffset.v;
    DrawTitle(port, fTitle, titleRect, false);
}

void TNonPlatformButton::DrawTitle(KPort& port, const TString& title, const Rect32& rect, bool) {
    if (title.GetCharCount() == 0) return;
    // The ring bevel needs one more pixel at the bottom and right: a rect from 0 to 20 in height
    // is filled from 2 to 17 with it, and from 2 to 18 without.
    const int32_t far = fRingBevel ? 3 : 2;
    const Rect32 background{rect.top + 2, rect.left + 2, rect.bottom - far, rect.right - far};
    const RGBColor16& face = GetUIDefaults().buttonFace;
    port.FillRectRGB(ViewToPortRect(background), face.red, face.green, face.blue);
    port.DrawText(ViewToPortRect(rect), title, kJustifyCentre, kOneLineCentredWithMnemonic);
}

void TNonPlatformButton::DrawButtonFrame(KPort& port, const Rect16& rect, bool pressed) {
    port.SetPenNormal();
    const int16_t t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
    // The corner pixels stay out of the outline.
    if (fFullOutline) port.DrawLine(static_cast<int16_t>(l + 1), t, static_cast<int16_t>(r - 1), t);
    port.DrawLine(static_cast<int16_t>(l + 1), static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 1),
                  static_cast<int16_t>(b - 1));
    port.DrawLine(static_cast<int16_t>(r - 1), static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 1),
                  static_cast<int16_t>(b - 1));
    if (fFullOutline) port.DrawLine(l, static_cast<int16_t>(t + 1), l, static_cast<int16_t>(b - 1));
    // The bevel sits one pixel in on all four sides even when the top and left lines are not
    // drawn, so fFullOutline does not move it.
    const Rect16 bevel{static_cast<int16_t>(t + 1), static_cast<int16_t>(l + 1), static_cast<int16_t>(b - 1),
                       static_cast<int16_t>(r - 1)};
    if (fRingBevel) {
        if (pressed) DrawDeepSunkenFrame(port, bevel);
        else DrawRaisedFrameRing(port, bevel);
    } else {
        if (pressed) DrawSunkenFrame(port, bevel, InnerRing::Yes);
        else DrawRaisedFrame(port, bevel, InnerRing::No);
    }
}

void TNonPlatformButton::ReadFields(TStream& stream) {
    // A failure here reaches the stream reader, which deletes the half-read view.
    KControl::ReadFields(stream);
    ReadTitle(stream, fTitle);
    if (GetReferenceValue() == kThinBevelValue) fRingBevel = false;
}

// TGrayableView ------------------------------------------------------------------------------------

TGrayableView::~TGrayableView() = default;

bool TGrayableView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    return KView::HandleMouseDown(point, event, data);
}

bool TGrayableView::TabsIntoSubViews() {
    return KView::TabsIntoSubViews();
}

// KHiddenPopupView ---------------------------------------------------------------------------------

KHiddenPopupView::KHiddenPopupView() : fMenu(std::make_unique<KMenuDef>(-1)) {}

KHiddenPopupView::~KHiddenPopupView() = default;

void KHiddenPopupView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // The user value comes with the view's fields, so the menu is loaded here and not in the
    // constructor. The cast keeps its low 16 bits as the resource id.
    fMenu->ReadCMNU(static_cast<int16_t>(GetReferenceValue()));
}

bool KHiddenPopupView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // The view's answer is ignored: the click counts as handled whatever it returns.
    KView::DoMouseDown(point, event, data);
    const Point32 where = ViewToWindowPoint(point);
    fChosenItem = PopUpMenuFromDef(*fMenu, GetWindow(),
                                   {static_cast<int16_t>(where.h), static_cast<int16_t>(where.v)});
    // Sent after fChosenItem is stored, so a receiver can ask GetChosenItem for this click's
    // answer. It goes out for a dismissed menu too, with 0 stored.
    HandleEvent(0, this, nullptr);
    return true;
}
