// framework/KWindow.cpp - the window as the root of a view tree.
#include "framework/KWindow.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KPort.h"
#include "framework/KWindowPeer.h"

namespace {
TRegisteredClass<KWindow> gWindowClass("KWindow");
} // namespace

KWindow::KWindow() {
    GetWindowList().Append(this);
}

KWindow::~KWindow() {
    // Each subview leaves this list as it goes.
    while (KView* last = GetSubView(CountSubViews())) delete last;
    if (fPeer) {
        WindowChanged(nullptr);
        delete fPeer;
        fPeer = nullptr;
    }
    GetWindowList().Remove(this);
    // FIXME: the document (or else the application) forgets the window with the window work.
}

OSType KWindow::GetTypeKey() {
    return kWindowTypeKey;
}

bool KWindow::Focus(bool, KPort* port) {
    if (fFocusedView == this) return true;
    if (!fPeer || fPeer->GetWindowState() == kWindowStateMinimised) return false;
    if (!port) port = fPeer->GetPort();
    if (!FailIfNull(port)) return false;
    FocusClip(port);
    port->SetOrigin(0, 0);
    port->SetOffset({});
    fFocusedView = this;
    return true;
}

void KWindow::FocusClip(KPort* port) {
    if (port) port->SetClipRegion();
    fClipView = this;
}

bool KWindow::FocusSuperView() {
    return false;
}

bool KWindow::HasUpdateRegion() {
    return fPeer && fPeer->GetUpdateRect();
}

void KWindow::UpdateNow() {
    if (fPeer) fPeer->Update();
}

KWindowPeer* KWindow::GetWindowPeer() {
    return fPeer;
}

KWindow* KWindow::GetWindow() {
    return this;
}

bool KWindow::IsVisible() {
    return fPeer && fPeer->IsVisible();
}

void KWindow::SubViewRemoved(KView* view) {
    if (!view) return;
    KApplicationServices* application = GetApplicationServices();
    if (application) {
        auto* target = dynamic_cast<KView*>(application->GetTarget());
        if (target && view->IsInTree(target)) application->SetTarget(this);
    }
    // The removed view is leaving: it is not told that it lost the window target.
    if (fTarget && view->IsInTree(fTarget)) fTarget = this;
}

void KWindow::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    // FIXME: the kind, the flags and the title (with its shortcut and marked range) are kept,
    // the window joins the window list and its size limits are applied with the window work.
    int16_t kind = 0, titleList = 0, titleIndex = 0;
    uint8_t flags = 0, moreFlags = 0;
    ReadShort(stream, kind);
    ReadOSType(stream, fTargetViewId);
    ReadByte(stream, flags);
    ReadByte(stream, moreFlags);
    ReadShort(stream, titleList);
    ReadShort(stream, titleIndex);
}

bool KWindow::LocationInDialogUnits() {
    return false;
}

void KWindow::SetTarget(KView* view) {
    KView* target = view ? view : this;
    if (target == fTarget) return;
    KView* old = fTarget;
    fTarget = target;
    if (old) old->LostWindowTarget();
}

KView* KWindow::GetTarget() {
    return fTarget;
}

OSType KWindow::GetWindowID() {
    return fWindowId;
}

void KWindow::SetWindowPeer(KWindowPeer* peer) {
    if (peer == fPeer) return;
    delete fPeer;
    fPeer = peer;
    // The caches belonged to the old peer's port.
    fFocusedView = nullptr;
    fClipView = nullptr;
}

void KWindow::HandleWindowEvent(KEvent&) {}
void KWindow::DoActivate(bool) {}
void KWindow::HandleUpdate() {}
void KWindow::HandleIconUpdate() {}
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
