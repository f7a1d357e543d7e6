// framework/KMenuView.cpp - the menu view.
#include "framework/KMenuView.h"

#include "framework/KMenu.h"

#include <utility>

KMenuView::~KMenuView() {
    delete fMenu;
}

void KMenuView::MenuViewHook() {}

KMenu* KMenuView::GetMenuObject() {
    return fMenu;
}

void KMenuView::SetMenuObject(KMenu* menu) {
    // Passing the menu already held does nothing; deleting it would leave the member pointing at a
    // freed object.
    if (menu != fMenu) delete std::exchange(fMenu, menu);
}
