// scene_view/TZoomStatusView.cpp - the zoom status of a 3D window.
#include "scene_view/TZoomStatusView.h"

#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"

namespace {

/// The item shown without a 3D view.
constexpr int16_t kNoViewItem = 5;

} // namespace

int16_t TZoomStatusView::GetStatusIndex() {
    EVView* view = FindWindowPersView(*this);
    // Levels count from 0 and items from 1; without a view the text is the one level 4 would show.
    return view ? static_cast<int16_t>(view->GetZoomLevel() + 1) : kNoViewItem;
}

void TZoomStatusView::DoPostCreate(KContentHandler* document) {
    TStatusView::DoPostCreate(document);
    // Assigned after the base call, so this list stands whatever the base's set-up stored.
    fStringListId = kZoomLevelStringList;
}

bool TZoomStatusView::DoMouseDown(Point32 point, KEvent&, void*) {
    EVView* view = FindWindowPersView(*this);
    KMenuDef menu(kZoomLevelMenuId);
    const int16_t current = view ? static_cast<int16_t>(view->GetZoomLevel() + 1) : kNoViewItem;
    // A level beyond the menu's items checks nothing.
    if (current >= 1 && current <= menu.CountItems()) menu.SetItemChecked(current, true);
    Focus(true, nullptr);
    const int32_t chosen = PopUpMenuFromDef(menu, GetWindow(), ViewToPortPoint(point));
    if (chosen >= 1 && chosen <= menu.CountItems()) {
        // Item 1 applies level 0. Without a view a choice only redraws, and a result outside the
        // items changes nothing.
        if (view) view->ApplyZoomLevel(static_cast<int16_t>(chosen - 1));
        InvalidateAll();
    }
    return true;
}
