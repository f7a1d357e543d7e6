// controls/KPlatformDlogView.cpp
#include "controls/KPlatformDlogView.h"

#include "foundation/KEventHandler.h"
#include "framework/KEditPeer.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

namespace {

// The edit commands the panel carries out on its focused control.
bool IsPanelEditCommand(int32_t command) {
    return command == kEditUndoCommand || command == kEditCutCommand || command == kEditCopyCommand ||
           command == kEditPasteCommand;
}

} // namespace

// TAttachment --------------------------------------------------------------------------------------

class KPlatformDlogView::TAttachment {
public:
    explicit TAttachment(KPlatformDlogView& view) : fPanel(*view.fPanel) { fPanel.Focus(view.GetWindowPeer()); }
    ~TAttachment() { fPanel.Focus(nullptr); }
    TAttachment(const TAttachment&) = delete;
    TAttachment& operator=(const TAttachment&) = delete;

private:
    KDialogPanel& fPanel;
};

// KPlatformDlogView --------------------------------------------------------------------------------

KPlatformDlogView::KPlatformDlogView() {
    fAcceptsFocus = true;
    // The panel turns its caret only when the blink time has passed: it may be asked every pass.
    SetIdleFrequency(0);
}

KPlatformDlogView::~KPlatformDlogView() {
    // The panel's windows go while the view they belong to is still whole.
    fPanel.reset();
}

void KPlatformDlogView::LoadPanel(int16_t templateId) {
    fPanel.reset();
    fPanel.reset(NewDialogPanel(*this, templateId, true));
    // Asked before the panel is ever placed: placing sizes the dialog to the view.
    int16_t height = 0, width = 0;
    fPanel->GetSize(height, width);
    SetSize({height, width}, true);
}

void KPlatformDlogView::InitView(KView* superview, Point32 location, Point32 size) {
    KView::InitView(nullptr, superview, location, size, kSizeStored, kSizeStored);
}

void KPlatformDlogView::Activate(bool active) {
    if (!FocusForPanel()) return;
    const TAttachment attachment(*this);
    fPanel->SetActive(active);
}

bool KPlatformDlogView::FocusForPanel() {
    return fPanel && Focus(true, nullptr);
}

bool KPlatformDlogView::DoIdle(int32_t phase) {
    if (phase == 1 && fPanel && IsEnabled() && CanDrawNow() && Focus(true, nullptr)) {
        const TAttachment attachment(*this);
        fPanel->DoIdle();
    }
    return false;
}

bool KPlatformDlogView::DoKeyEvent(KEvent& event) {
    if (FocusForPanel()) {
        const TAttachment attachment(*this);
        fPanel->DoKeyEvent(event);
    }
    return true;
}

bool KPlatformDlogView::DoMenuCommand(int32_t command) {
    if (!IsPanelEditCommand(command)) return KControl::DoMenuCommand(command);
    if (FocusForPanel()) {
        const TAttachment attachment(*this);
        fPanel->DoEditCommand(command);
    }
    return true;
}

void KPlatformDlogView::DoSetupMenus() {
    KControl::DoSetupMenus();
    EnableCommand(kEditUndoCommand, true);
    // The dialog's controls keep their own undo: the menu names no command.
    if (KApplicationServices* application = GetApplicationServices())
        application->SetUndoRedoText(0, 0, nullptr, nullptr);
    for (int32_t command : {kEditCopyCommand, kEditCutCommand, kEditPasteCommand}) EnableCommand(command, true);
}

void KPlatformDlogView::BecameTarget() {
    Activate(true);
    KControl::BecameTarget();
}

void KPlatformDlogView::ResignedTarget() {
    KControl::ResignedTarget();
    Activate(false);
}

OSType KPlatformDlogView::GetTypeKey() {
    return kPlatformDlogViewTypeKey;
}

void KPlatformDlogView::NotifyMoved() {
    if (FocusForPanel()) {
        const TAttachment attachment(*this);
        fPanel->NotifyMoved();
    }
    KControl::NotifyMoved();
}

void KPlatformDlogView::ComputeOrigin() {
    if (fPanel && IsTarget() && Focus(true, nullptr)) {
        // Placed and taken away again: the panel follows the view.
        const TAttachment attachment(*this);
    }
    KControl::ComputeOrigin();
}

void KPlatformDlogView::SetDimmed(bool dimmed, bool redraw, bool recurse) {
    if (FocusForPanel()) {
        const TAttachment attachment(*this);
        fPanel->SetEnabled(!dimmed);
    } else if (fPanel) {
        // Enabling needs no place in the window.
        fPanel->SetEnabled(!dimmed);
    }
    KControl::SetDimmed(dimmed, redraw, recurse);
}

void KPlatformDlogView::Draw(KPort& port, const Rect32&) {
    Rect32 content;
    GetContentRect(content);
    const Rect16 area = ViewToPortRect(content);
    port.EraseRect(area);
    if (!fPanel) return;
    const TAttachment attachment(*this);
    fPanel->Draw(area);
}

bool KPlatformDlogView::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (fPanel) {
        const TAttachment attachment(*this);
        fPanel->DoMouseDown(ViewToPortPoint(point), event);
    }
    return true;
}
