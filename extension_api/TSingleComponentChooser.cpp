// extension_api/TSingleComponentChooser.cpp - the single component chooser, its change command,
// its drag source and drop target, and the header geometry it shares with list elements.
#include "extension_api/TSingleComponentChooser.h"

#include "controls/KPopupView.h"
#include "framework/KFontSpec.h"

#include <algorithm>

namespace {

/// The union of two rectangles, an empty one counting as nothing.
Rect32 UnionOf(const Rect32& a, const Rect32& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return a.Enclosing(b);
}

} // namespace

// Header geometry

Rect32 GetChooserPopupFrame(KPopupView* popup) {
    return popup ? popup->GetFrame() : Rect32{};
}

void LayoutChooserPopup(KPopupView* popup, const Rect32& titleRect, bool afterTitle) {
    if (!popup) return;
    const int32_t left = afterTitle ? titleRect.right + kChooserPopupGap : kChooserHeaderStart;
    popup->SetLocation({kChooserPopupTop, left}, false);
    // Wide enough for the widest item's text.
    int32_t widest = 0;
    TString255 text;
    for (int16_t item = 1; item <= popup->CountItems(); ++item) {
        popup->GetItemText(item, text);
        widest = std::max<int32_t>(widest, MeasureTextWidth(text, popup->GetOwnerFontSpec()));
    }
    Rect32 frame = popup->GetFrame();
    const int32_t width = widest + kChooserPopupTextMargin;
    if (frame.right - frame.left < width) {
        frame.right = frame.left + width;
        popup->SetFrame(frame, false, true);
    }
    popup->RebuildPeer();
}

Point32 CalcChooserSectionSize(int32_t state, const Rect32& popupFrame, const Rect32& titleRect,
                               const Rect32& contentFrame, const Rect32& previewFrame) {
    Rect32 bounds = popupFrame;
    if (state == kCollapsibleExpanded || state == kCollapsibleCollapsed) {
        bounds = UnionOf(bounds, UnionOf(kDisclosureBox, titleRect));
        if (state == kCollapsibleExpanded) bounds = UnionOf(bounds, UnionOf(contentFrame, previewFrame));
    }
    return {bounds.bottom + 2, bounds.right + 2};
}
