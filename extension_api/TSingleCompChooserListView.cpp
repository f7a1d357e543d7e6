// extension_api/TSingleCompChooserListView.cpp - the stack of single component choosers.
#include "extension_api/TSingleCompChooserListView.h"

#include "extension_api/TSingleComponentChooser.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KViewServer.h"

#include <algorithm>
#include <memory>
#include <vector>

// Rebuilds a stack of collapsible sections from a stored list and lines up the popups in their
// headers. LoadFromResource turns each record into a view tree and appends it as the last item.
// AlignHeaders works on whatever the list then holds, so it has to run after the sections are in
// place.
constexpr OSType kChooserListResource = 'CLPS';

void TSingleCompChooserListView::LoadFromResource(int16_t id) {
    KResourceRef resource = GetResource(kChooserListResource, id);
    // A missing resource isn't an error: the list simply stays as it was.
    if (!resource) return;
    // The stream is freed on every exit; the resource stream raises -39 for a read past its end.
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(std::move(resource))));
    int16_t count = 0;
    ReadShort(*stream, count);
    if (count < 0) Failure(kResourceFileDamaged, 0);
    for (int16_t i = 0; i < count; ++i) {
        int16_t viewId = 0, state = 0;
        TString255 title;
        ReadShort(*stream, viewId);
        ReadPString(*stream, title);
        ResolveResourceText(title);
        ReadShort(*stream, state);
        KView* tree = GetViewServer().MakeViewTree(GetDocument(), nullptr, viewId, {0, 0}, false);
        // Only a tree whose root is a collapsible view can join the list. Any other is deleted
        // here, as nothing else holds it, and loading goes on with the next record.
        auto* section = dynamic_cast<KCollapsibleView*>(tree);
        if (!section) {
            delete tree;
            continue;
        }
        section->SetState(state, true);
        InsertView(section, CountItems(), false);
    }
}

void TSingleCompChooserListView::AlignHeaders() {
    std::vector<TSingleComponentChooser*> choosers;
    for (int32_t i = 1; i <= CountItems(); ++i)
        if (auto* chooser = dynamic_cast<TSingleComponentChooser*>(GetViewAt(i))) choosers.push_back(chooser);
    if (choosers.empty()) return;
    for (TSingleComponentChooser* chooser : choosers) chooser->LayoutHeader();
    // Taken after every LayoutHeader call, since that call may move or widen the popups.
    const Rect32 first = choosers.front()->GetPopupFrame();
    int32_t left = 0, width = 0;
    for (TSingleComponentChooser* chooser : choosers) {
        const Rect32 frame = chooser->GetPopupFrame();
        left = std::max(left, frame.left);
        width = std::max(width, frame.right - frame.left);
    }
    // All popups get the largest left edge and the largest width, with the first one's top and
    // bottom. Lefts of 60 and 80 with widths of 100 and 90 give 80 to 180 for both.
    for (TSingleComponentChooser* chooser : choosers)
        chooser->SetPopupFrame({first.top, left, first.bottom, left + width});
    Relayout(nullptr);
}
