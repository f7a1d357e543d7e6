// framework/KWindow.cpp - the window as the event loop reaches it.
#include "framework/KWindow.h"

#include "foundation/TPointerList.h"

KWindow::KWindow() {
    GetWindowList().Append(this);
}

KWindow::~KWindow() {
    GetWindowList().Remove(this);
}

void KWindow::HandleWindowEvent(KEvent&) {}
void KWindow::DoActivate(bool) {}
void KWindow::HandleUpdate() {}
void KWindow::HandleIconUpdate() {}
bool KWindow::IsVisible() {
    return false;
}
bool KWindow::IsModalDialog() {
    return false;
}
bool KWindow::WantsCursor() {
    return false;
}
void KWindow::HandleCursor(Point16) {}
void KWindow::MouseEnterLeave(bool) {}

TPointerList& GetWindowList() {
    static TPointerList* list = new TPointerList; // lives as long as the process
    return *list;
}

bool IsListedWindow(const KWindow* window) {
    return window && GetWindowList().IndexOf(window) != 0;
}
