// scene_view/TEVStatusView.cpp - the render status line of a 3D window.
#include "scene_view/TEVStatusView.h"

#include "framework/KWindow.h"
#include "scene_view/EVView.h"

// Picks the status text from the 3D view in the same window, looked up on each query so that no
// pointer to it is kept.
EVView* FindWindowPersView(KView& view) {
    KWindow* window = view.GetWindow();
    return window ? dynamic_cast<EVView*>(window->FindSubView(kPersViewId)) : nullptr;
}

int16_t TEVStatusView::GetStatusIndex() {
    EVView* view = FindWindowPersView(*this);
    return view ? GetViewRenderStatus(view) : 1;
}

void TEVStatusView::DoPostCreate(KContentHandler* document) {
    // The base set-up runs first, so the list id set after it stays.
    TStatusView::DoPostCreate(document);
    fStringListId = kRenderStatusStringList;
}
