// controls/KGroupView.cpp - the group box and its radio group.
#include "controls/KGroupView.h"

#include "controls/KButton.h"
#include "controls/KPlatformControl.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/BevelFrames.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

namespace {

// Frames a set of subviews and lets one of them at a time be the chosen one, remembered by id
// rather than by pointer. The choice changes by a direct SelectById call, by a radio message from
// a direct subview arriving in DoEvent, or by an arrow key, which DoKeyEvent turns into
// SelectAdjacent. That last path runs through both of the others. Title text from a string list, a
// stream or a caller passes through SetTitle, and Draw paints the frame before the title.
constexpr uint16_t kArrowLeft = 28;
constexpr uint16_t kArrowRight = 29;
constexpr uint16_t kArrowUp = 30;
constexpr uint16_t kArrowDown = 31;
/// The title's rectangle: top, left and bottom in the box; its width is the text's.
constexpr int32_t kTitleTop = 0, kTitleLeft = 16, kTitleBottom = 20;
/// With a title the frame runs through the middle of the title's line.
constexpr int32_t kFrameBelowTitle = 8;
constexpr int16_t kOneLineCentredWithMnemonic = 2 | 4 | 8;

} // namespace

KGroupView::KGroupView() {
    fMessage = kGroupBoxMessage;
}

void KGroupView::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, int16_t titleListId, int16_t titleIndex) {
    KControl::InitView(superview, location, size, horizontalDeterminer, verticalDeterminer);
    fTitleListId = titleListId;
    fTitleIndex = titleIndex;
    if (titleListId != -1) {
        DeleteControlOnFailure(this, [&] {
            TString255 title;
            GetIndexedString(title, titleListId, titleIndex);
            SetTitle(title, false);
        });
    }
    // The qualified call runs the event handler's own version, so an override of SetEnabled in a
    // derived class is not run.
    KEventHandler::SetEnabled(false);
}

void KGroupView::DrawTitle(KPort& port) {
    const Rect32 extent = CalcExtent();
    // The width is measured in the port's current font, so Draw sets the font first. A text 50
    // wide in a box whose extent starts at 0, 0 gives left 16 and right 66.
    const Rect32 title{extent.top + kTitleTop, extent.left + kTitleLeft, extent.top + kTitleBottom,
                       extent.left + kTitleLeft + port.TextWidth(fTitle)};
    const Rect16 rect = ViewToPortRect(title);
    // The frame's top edge already runs through this strip; without the erase it would show behind
    // the letters.
    EraseBackground(port, rect);
    const KUIDefaults& defaults = GetUIDefaults();
    port.SetTextColor(fDimmed ? defaults.shadow2 : defaults.buttonText);
    port.DrawText(rect, fTitle, 0, kOneLineCentredWithMnemonic);
}

void KGroupView::GetTitle(TString& title) {
    title.Assign(fTitle);
}

void KGroupView::TitleChanging() {}

void KGroupView::SetTitle(const TString& title, bool redraw) {
    TitleChanging();
    // Callers may pass a TString255, while fTitle is a TString63, so the length is cut to the
    // capacity and a longer title loses its end.
    fTitle.SetBytes(title.GetText(), std::min(title.GetByteLength(), fTitle.GetCapacity()));
    if (redraw) InvalidateAll();
}

void KGroupView::SetTitleFromList(int16_t listId, int16_t index, bool redraw) {
    // With a real list id TitleChanging runs twice, here and again inside SetTitle, so an override
    // must tolerate that. With -1 the title text stays as it was.
    TitleChanging();
    fTitleListId = listId;
    fTitleIndex = index;
    if (listId != -1) {
        TString255 title;
        GetIndexedString(title, listId, index);
        SetTitle(title, false);
    }
    if (redraw) InvalidateAll();
}

OSType KGroupView::GetSelectedId() {
    return fSelectedId;
}

void KGroupView::SelectById(OSType id) {
    // Every direct subview gets an event, not just radio buttons. Subviews sharing the id all go
    // on, and an id that matches none turns all of them off but is still kept.
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        OSType subviewId = 0;
        subview->GetId(subviewId);
        subview->HandleEvent(subviewId == id ? kHiliteOnEvent : kHiliteOffEvent, this, nullptr);
    }
    fSelectedId = id;
}

bool KGroupView::SelectAdjacent(bool backward) {
    const auto direction = backward ? TListIterator::Direction::Backward : TListIterator::Direction::Forward;
    const auto isRadio = [](KView* view) { return view->GetTypeKey() == kRadioTypeKey; };
    const auto idOf = [](KView* view) {
        OSType id = 0;
        view->GetId(id);
        return id;
    };
    // Stays null when no subview carries the selected id; the search below then covers the whole
    // list.
    KView* selected = nullptr;
    for (int32_t i = 1; i <= CountSubViews() && !selected; ++i)
        if (idOf(GetSubView(i)) == fSelectedId) selected = GetSubView(i);

    KView* found = nullptr;
    if (selected) {
        // The iterator starts at the chosen view, so First steps onto it and Next gives its
        // neighbour. Only that one neighbour is tested: with radio buttons A and B, a label, then
        // C, going forward from B finds the label and wraps to A, not C.
        TListIterator after(fSubViews, direction, selected);
        after.First();
        auto* next = static_cast<KView*>(after.Next());
        if (next && isRadio(next)) found = next;
    }
    if (!found) {
        // Wrap around: the first radio button from this end, as long as it comes before the
        // chosen one.
        TListIterator walk(fSubViews, direction);
        // Stopping at the chosen view keeps it from being found again. With A, B, C and A chosen,
        // going backward starts at C and takes it.
        for (auto* view = static_cast<KView*>(walk.First()); walk.More() && view != selected;
             view = static_cast<KView*>(walk.Next())) {
            if (isRadio(view)) {
                found = view;
                break;
            }
        }
    }
    if (!found) return false;
    // The id and hilites are set before the target moves. DoEvent then handles the message as if
    // the button had sent it, which repeats the off events harmlessly and passes the message on to
    // the control's handling.
    SelectById(idOf(found));
    found->BecomeTarget();
    DoEvent(kRadioButtonMessage, found, nullptr);
    return true;
}

void KGroupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // A null source or one that is not a view gives null and skips the group handling. The
    // superview test does the same for buttons nested deeper, so an inner group does not disturb
    // this one.
    auto* member = dynamic_cast<KView*>(source);
    if (eventNumber == kRadioButtonMessage && member && member->GetSuperView() == this) {
        for (int32_t i = 1; i <= CountSubViews(); ++i) {
            KView* subview = GetSubView(i);
            if (subview != member) subview->HandleEvent(kHiliteOffEvent, this, nullptr);
        }
        member->GetId(fSelectedId);
    }
    KControl::DoEvent(eventNumber, source, data);
}

bool KGroupView::DoKeyEvent(KEvent& event) {
    switch (event.fCharacter) {
    case kArrowLeft:
    // The key counts as handled even when SelectAdjacent finds no button, so it does not go on to
    // the view.
    case kArrowUp: SelectAdjacent(true); return true;
    case kArrowRight:
    case kArrowDown: SelectAdjacent(false); return true;
    default: return KView::DoKeyEvent(event);
    }
}

OSType KGroupView::GetTypeKey() {
    return kGroupViewTypeKey;
}

void KGroupView::Draw(KPort& port, const Rect32& area) {
    const bool hasTitle = fTitle.GetCharCount() > 0;
    if (GetReferenceValue() == 0 && !hasTitle) {
        KView::Draw(port, area);
        return;
    }
    port.SetFont(fFont);
    Rect32 frame;
    GetContentRect(frame);
    // One unit is taken off each side, and the top drops 8 more under a title. A content rectangle
    // of top 0, left 0, bottom 100, right 200 becomes 9, 1, 99, 199 with a title and 1, 1, 99, 199
    // without.
    frame = {frame.top + 1 + (hasTitle ? kFrameBelowTitle : 0), frame.left + 1, frame.bottom - 1, frame.right - 1};
    const Rect16 rect = ViewToPortRect(frame);
    if (GetUIDefaults().look3D) {
        DrawEtchedFrame(port, rect);
    } else {
        port.SetPenNormal();
        port.FrameRect(rect);
    }
    if (hasTitle) DrawTitle(port);
    KView::Draw(port, area);
}

void KGroupView::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    ReadShort(stream, fTitleListId);
    ReadShort(stream, fTitleIndex);
    if (fTitleListId != -1) {
        TString255 title;
        GetIndexedString(title, fTitleListId, fTitleIndex);
        SetTitle(title, false);
    }
}
