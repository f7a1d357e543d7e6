// controls/TStatusView.cpp - status lines, corner views and the layout of a window's bottom row.
#include "controls/TStatusView.h"

#include "controls/KScrollView.h"
#include "controls/KStaticText.h"
#include "controls/TProgressTask.h"
#include "controls/SmallControls.h"
#include "controls/detail/StatusBar.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"

using controls_detail::ShownStatusBar;

// Status view --------------------------------------------------------------------------------------

int16_t TStatusView::GetStatusIndex() {
    return 1;
}

void TStatusView::SetStatus(int16_t, bool drawNow, bool force) {
    UpdateText(drawNow, force);
}

bool TStatusView::GetStatusText(TString& text) {
    // The index comes from the virtual GetStatusIndex, so a subclass can change the string by
    // overriding that alone. The result is true whatever the lookup yields.
    GetIndexedString(text, fStringListId, GetStatusIndex());
    return true;
}

OSType TStatusView::GetTypeKey() {
    return kStatusViewTypeKey;
}

KStaticText* TStatusView::GetTextView() {
    // A subview with this id that is not a KStaticText counts as missing, and DoPostCreate then
    // makes its own text view.
    return dynamic_cast<KStaticText*>(FindSubView(kStatusTextId));
}

void TStatusView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fStringListId = kStatusStringList;
    KStaticText* text = GetTextView();
    if (!text) {
        text = new KStaticText;
        text->SetId(kStatusTextId);
        // A status view of 20 by 200 gets a text of 16 by 196, with the frame {2, 2, 18, 198},
        // which leaves two pixels free on every side.
        const Point32 size{fSize.v - 4, fSize.h - 4};
        text->InitWith(this, {2, 2}, size, kSizeStored, kSizeStored, -1, 0);
        // Made in pixels: the stream's dialog-unit scaling of views made in code does not apply.
        text->SetFrame({2, 2, 2 + size.v, 2 + size.h}, false, false);
        text->SetFontSpec(GetUIDefaults().defaultFont);
    }
    text->SetClips(true);
}

void TStatusView::UpdateText(bool drawNow, bool force) {
    // This comes before the comparison, so an update with unchanged text still ends the
    // suspension, and the next Draw fetches the text again.
    fSuspended = 0;
    TString255 text;
    GetStatusText(text);
    // fShownText is set in Draw, not here, so the comparison is with the text last drawn. Two
    // updates to the same new text before a drawing therefore both invalidate.
    if (!force && text.Equals(fShownText)) return;
    KTargetViewSaver keeper(GetWindow());
    InvalidateAll();
    // When the view is not drawn here, the invalidated area waits for the next ordinary drawing.
    if (drawNow && CanDrawNow()) DrawNow();
    if (KPort* port = GetPort()) port->SetPenNormal();
}

void TStatusView::Draw(KPort& port, const Rect32& area) {
    TString255 text;
    // Draw fetches the text itself and does not rely on UpdateText. While suspended, or when
    // GetStatusText returns false, the text view and fShownText stay as they were, but the frame
    // is still drawn.
    if (!fSuspended && GetStatusText(text)) {
        if (KStaticText* textView = GetTextView()) {
            KTargetViewSaver keeper(GetWindow());
            textView->SetText(text, false);
        }
        fShownText.Assign(text);
    }
    // One pixel in on every side, the frame rings the text view made at (2, 2): the text,
    // which paints its background, leaves the frame whole.
    Rect16 frame = GetPortExtent();
    // In a view of 20 by 200 the frame lies at {1, 1, 19, 199}, just outside a text view at {2, 2,
    // 18, 198}.
    frame.Inset({1, 1});
    DrawSunkenFrame(port, frame, InnerRing::No);
    KView::Draw(port, area);
}

// Status line of the status bar --------------------------------------------------------------------

void TStatusViewInBar::DoPostCreate(KContentHandler* document) {
    TStatusView::DoPostCreate(document);
    GetIndexedString(fDefaultText, kStatusBarDefaultList, 1);
}

bool TStatusViewInBar::GetStatusText(TString& text) {
    // The default goes in first, so it remains when there is no application or no front window. It
    // is also what the caller's string holds when the result is false.
    text.Assign(fDefaultText);
    if (IsProgressRunning()) return false;
    if (KApplication* application = GetApplication())
        if (KWindow* front = application->GetFrontWindow()) front->GetStatusText(text);
    return true;
}

// Popup status view --------------------------------------------------------------------------------

TPopupStatusView::TPopupStatusView() = default;
TPopupStatusView::~TPopupStatusView() = default;

int16_t TPopupStatusView::GetStatusIndex() {
    return fCurrentItem;
}

void TPopupStatusView::SetStatus(int16_t index, bool drawNow, bool force) {
    // The index is stored unchecked. GetStatusText and DoMouseDown test the range where they use
    // it.
    fCurrentItem = index;
    UpdateText(drawNow, force);
}

bool TPopupStatusView::GetStatusText(TString& text) {
    // Clearing first covers a missing menu and an index out of range. Items count from 1: with
    // three items, 1 to 3 give a text, while 0, the starting value, and 4 give an empty one.
    text.SetText("");
    if (fMenu && fCurrentItem >= 1 && fCurrentItem <= fMenu->CountItems()) text.Assign(fMenu->GetItemText(fCurrentItem));
    return true;
}

void TPopupStatusView::DoPostCreate(KContentHandler* document) {
    TStatusView::DoPostCreate(document);
    fMenuId = static_cast<int16_t>(GetContextMenuID());
    fMenu = std::make_unique<KMenuDef>(fMenuId);
}

bool TPopupStatusView::DoMouseDown(Point32 point, KEvent&, void*) {
    if (!fMenu) return false;
    const bool inMenu = fCurrentItem >= 1 && fCurrentItem <= fMenu->CountItems();
    if (inMenu) fMenu->SetItemChecked(fCurrentItem, true);
    Focus(true, nullptr);
    const int32_t chosen = PopUpMenuFromDef(*fMenu, GetWindow(), ViewToPortPoint(point));
    // The check mark must come off before fCurrentItem changes below, or it would stay on the old
    // item and the next popup could show two.
    if (inMenu) fMenu->SetItemChecked(fCurrentItem, false);
    // A result outside the menu changes nothing and sends no command, yet the click still counts
    // as taken.
    if (chosen >= 1 && chosen <= fMenu->CountItems()) {
        // The item is stored before the command goes out, so a handler that asks for the current
        // item gets the new one.
        fCurrentItem = static_cast<int16_t>(chosen);
        InvalidateAll();
        HandleMenuCommand(fMenu->GetItemCommandNumber(chosen));
    }
    return true;
}

// Corner views -------------------------------------------------------------------------------------

namespace {

int32_t HeightOf(const Rect32& frame) {
    return frame.bottom - frame.top;
}
int32_t WidthOf(const Rect32& frame) {
    return frame.right - frame.left;
}

} // namespace

void TBotLeftView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    // The place comes from the new height alone, so earlier positions do not matter. With a
    // superview 300 high and a size of 20 by 100 the frame becomes {280, 0, 300, 100}.
    const int32_t height = HeightOf(newFrame);
    SetFrame({height - fSize.v, 0, height, fSize.h}, invalidate, true);
}

void TBotRightView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    const int32_t height = HeightOf(newFrame), width = WidthOf(newFrame);
    // In a superview of 300 by 400, a view of 20 by 100 goes to {280, 300, 300, 400}.
    SetFrame({height - fSize.v, width - fSize.h, height, width}, invalidate, true);
}

void TRelBotLeftView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    // Moving by the difference keeps the distance to the bottom edge: when the height goes from
    // 300 to 340, a view at 250 moves to 290, and shrinking moves it back up.
    const int32_t change = HeightOf(newFrame) - HeightOf(oldFrame);
    if (change != 0) SetLocation({fLocation.v + change, fLocation.h}, invalidate);
}

void TRelTopRightView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    const int32_t change = WidthOf(newFrame) - WidthOf(oldFrame);
    if (change != 0) SetLocation({fLocation.v, fLocation.h + change}, invalidate);
}

// Window parts -------------------------------------------------------------------------------------

void LayOutWindowParts(KWindow& window, OSType statusViewId) {
    KView* status = window.FindSubView(statusViewId);
    if (!status) return;
    KView* apply = window.FindSubView(kApplyButtonId);
    KView* restore = window.FindSubView(kRestoreButtonId);
    KView* scrollerView = window.FindSubView(kScrollerId);
    if (!scrollerView) scrollerView = window.FindSubView(kContentViewId);
    // A view found under 'SCRL' that is no KScrollView leaves this null, and 'VIEW' is not tried
    // in that case. The insets and scroll bars are then left alone.
    auto* scroller = dynamic_cast<KScrollView*>(scrollerView);
    KView* bottomLeft = window.FindSubView(kBottomLeftViewId);

    const bool statusBar = ShownStatusBar() != nullptr;
    // The changes below are relative, so this test is what stops a repeated call from shifting the
    // insets and 'BOTL' a second time.
    if (status->IsShown() == !statusBar) return;

    const Point32 at = status->GetLocation();
    const int32_t width = status->GetSize().h;
    // Without an apply button its width counts as 0, and the restore button takes its place.
    const int32_t applyWidth = apply ? apply->GetSize().h : 0;
    // With the status bar the row closes up to the left over the status view's place; without
    // it the row makes room for the status view again.
    const int32_t shift = statusBar ? -width : width;
    // The status view does not move and serves as the anchor. With it at 16, 200 wide, and an
    // apply button 60 wide, the buttons go to 16 and 76 when the status bar is there, and to 216
    // and 276 when it is not.
    const int32_t applyLeft = statusBar ? at.h : at.h + width;
    if (apply) apply->SetLocation({at.v, applyLeft}, true);
    if (restore) restore->SetLocation({at.v, applyLeft + applyWidth}, true);
    if (scroller) {
        Rect32 insets = scroller->GetBarInsets();
        insets.left += shift;
        scroller->SetBarInsets(insets);
    }
    if (bottomLeft) {
        const Point32 size = bottomLeft->GetSize();
        bottomLeft->SetSize({size.v, size.h + shift}, true);
    }
    // The scroll bars are placed after the insets and 'BOTL' have their new widths.
    if (scroller) scroller->PositionScrollBars(true);
    // The shown state is what the test near the top reads, so this records that the new layout is
    // in place.
    status->SetShown(!statusBar, true);
    (bottomLeft ? bottomLeft : status)->InvalidateAll();
}
