// extension_views/TSingleCompChooserListView.cpp - the stack of single component choosers.
#include "extension_views/TSingleCompChooserListView.h"

#include "extension_views/TSingleComponentChooser.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"

#include <algorithm>
#include <vector>

// Turns resource entries into collapsible sections appended to the list, and lines up the header
// popups of those sections that are single component choosers, which has an effect only once such
// sections are in the list.
void TSingleCompChooserListView::LoadFromResource(int16_t id) {
    // Each entry's view tree is the chooser section itself, shown in the entry's state.
    ReadResourceEntries(id, [this](int16_t viewId, const TString255&, int16_t state) {
        KView* tree = GetViewServer().MakeViewTree(GetDocument(), nullptr, viewId, {0, 0}, false);
        auto* section = dynamic_cast<KCollapsibleView*>(tree);
        if (!section) {
            // The tree may be null or of another class; deleting null does nothing.
            delete tree;
            return;
        }
        section->SetState(state, true);
        InsertView(section, CountItems(), false);
    });
}

void TSingleCompChooserListView::AlignHeaders() {
    std::vector<TSingleComponentChooser*> choosers;
    for (int32_t i = 1; i <= CountItems(); ++i)
        if (auto* chooser = dynamic_cast<TSingleComponentChooser*>(GetViewAt(i))) choosers.push_back(chooser);
    if (choosers.empty()) return;
    // Headers are laid out before measuring, so the popup frames read below are current.
    for (TSingleComponentChooser* chooser : choosers) chooser->LayoutHeader();
    const Rect32 first = choosers.front()->GetPopupFrame();
    int32_t left = 0, width = 0;
    for (TSingleComponentChooser* chooser : choosers) {
        const Rect32 frame = chooser->GetPopupFrame();
        left = std::max(left, frame.left);
        // Popups with left edges 80 and 120 and widths 90 and 60 all end up spanning 120 to 210.
        width = std::max(width, frame.right - frame.left);
    }
    for (TSingleComponentChooser* chooser : choosers)
        chooser->SetPopupFrame({first.top, left, first.bottom, left + width});
    Relayout(nullptr);
}
