// app/TShellWindow.cpp - the window of every window module.
#include "app/TShellWindow.h"

#include "app/DocumentWindowKinds.h"
#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/TResourceGuard.h"
#include "controls/TStatusView.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"

#include <algorithm>
#include <iterator>

// Hands keys, commands, menu setup, activation, closing and saved state to the module in fOwner,
// and falls back to the base window classes when there is no module or it declines. fOwner is not
// owned and may be null, so it is tested before it is called. The look flags read at construction
// choose between two menu arrangements: menus joined to the application's bar through
// BuildWindowMenus, or a TWindowMenu that InstallMenuBar creates and ArrangeViews makes room for.
// fWindowTool carries the chosen tool across inactive spells: SetWindowTool or AllowsAction stores
// it and DoActivate selects it again.
TRegisteredClass<TShellWindow> gShellWindowClass("TShellWindow");
TRegisteredClass<TWIMShellWindow> gWIMShellWindowClass("TWIMShellWindow");

namespace {

/// Commands allowed whatever the module says about being busy: none, about, open, window
/// menu items, quit, the palettes' show and hide, help.
constexpr int32_t kAlwaysAllowedCommands[] = {0, 10, 20, 67, 68, 701, 4002, 4003, 5113};

/// Look flag values under which module menus join the application's menu bar.
constexpr uint8_t kSharedMenuLookFlags = 2 | 4;

/// The status-line buttons of a 3D pane that edits an object in place, and the module commands
/// they run: Apply goes back to the level above keeping the edits, Restore goes back and puts
/// the object back as it was when it was opened.
constexpr int32_t kApplyCommand = 9428;
constexpr int32_t kRestoreCommand = 9458;

} // namespace

// TShellWindow Definition

TShellWindow::TShellWindow() : fOwnMenu((GetUIDefaults().nativeLook & kSharedMenuLookFlags) == 0) {
    // The top and left of this rectangle hold the minimum height and width, not a position.
    fSizeLimits.top = kShellMinimumHeight;
    fSizeLimits.left = kShellMinimumWidth;
}

// The menu bar is removed here, while the window's own view tree still exists, because
// RemoveMenuBar detaches it from its superview.
TShellWindow::~TShellWindow() {
    if (TDocumentManager* manager = GetDocumentManager()) manager->RemoveWindow(this);
    RemoveMenuBar();
}

ModuleBase* TShellWindow::GetOwnerOf(const TShellWindow* window) {
    if (!window) Failure(-5, 0);
    return window->fOwner;
}

void TShellWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kControlPressedEvent && fOwner) {
        // The id stays 0 when the source is not an event handler, so it matches neither button and
        // the press goes on to the window's own handling.
        OSType id = 0;
        if (auto* control = dynamic_cast<KEventHandler*>(source)) control->GetId(id);
        if (id == kApplyButtonId || id == kRestoreButtonId) {
            DoMenuCommand(id == kApplyButtonId ? kApplyCommand : kRestoreCommand);
            return;
        }
    }
    if (eventNumber == kFoldToolColumnEvent) {
        KView* client = FindSubView(kShellClientView);
        KView* palette = FindSubView(kShellPaletteView);
        KView* toolbar = FindSubView(kShellToolbarView);
        // A template lacking one of the three views is left as it is. With the column at 0 to 40
        // and the client starting at 40, both column views end at 0 and the client gains 40 on its
        // left, since its right edge stays.
        if (client && palette && toolbar) {
            Rect32 frame = client->GetFrame();
            frame.left = 0;
            client->SetFrame(frame, true, true);
            for (KView* column : {palette, toolbar}) {
                frame = column->GetFrame();
                frame.right = 0;
                column->SetFrame(frame, true, true);
            }
        }
    }
    KWindow::DoEvent(eventNumber, source, data);
}

bool TShellWindow::AllowsAction(intptr_t oldTool, intptr_t newTool) {
    TFailureFrame frame;
    try {
        // The new tool is stored before the module hears of it, so a module that calls
        // GetWindowTool inside ToolChanged already gets the new value.
        fWindowTool = int16_t(newTool);
        if (fOwner) fOwner->ToolChanged(int16_t(oldTool), int16_t(newTool));
        frame.Remove();
    } catch (const TFailure& failure) {
        if (failure.Message() != kSilentFailureMessage) Failure(failure.Number(), failure.Message());
        fWindowTool = int16_t(oldTool);
        return false;
    }
    return true;
}

bool TShellWindow::DoKeyEvent(KEvent& event) {
    if (fOwner && fOwner->DoKeyEvent(&event)) return true;
    return KView::DoKeyEvent(event);
}

// Command keys reach the module through the same DoKeyEvent as plain keys, so the module has to
// tell them apart from the event itself.
bool TShellWindow::DoCommandKey(KEvent& event) {
    if (fOwner && fOwner->DoKeyEvent(&event)) return true;
    return KEventHandler::DoCommandKey(event);
}

// A module that answers true hides the window's own handling of that command. The pane buttons in
// DoEvent come through here too.
bool TShellWindow::DoMenuCommand(int32_t command) {
    if (fOwner && fOwner->DoCommand(command)) return true;
    return KWindow::DoMenuCommand(command);
}

void TShellWindow::DoSetupMenus() {
    // The window goes first so that the module can still change what the window has set up.
    KWindow::DoSetupMenus();
    if (fOwner) fOwner->SetupMenus();
}

bool TShellWindow::AllowsCommand(int32_t command) {
    // Checked before the module is asked, so that a busy module cannot block these commands.
    if (std::find(std::begin(kAlwaysAllowedCommands), std::end(kAlwaysAllowedCommands), command) !=
        std::end(kAlwaysAllowedCommands))
        return true;
    if (fOwner) {
        uint8_t busy = 0;
        // The module writes a single byte through this pointer and returns nonzero to show that it
        // answered. Nonzero with busy at 1 refuses the command; a return of 0 leaves the decision
        // to the handler below.
        if (fOwner->HandleMessage(kBusyMessage, reinterpret_cast<intptr_t>(&busy)) != 0) return busy == 0;
    }
    return KEventHandler::AllowsCommand(command);
}

void TShellWindow::DoActivate(bool active) {
    // Compared before the base call, which may update fActive; afterwards the change could no
    // longer be seen.
    const bool changed = fActive != active;
    KWindow::DoActivate(active);
    if (changed && !IsFloating() && fOwner) fOwner->Activate(active);
    if (!active) return;
    // Tool 0 means that none was chosen yet, so the current tool is adopted before the selection
    // below.
    if (fWindowTool == 0) fWindowTool = GetSelectedTool();
    if (changed && !IsFloating()) SelectTool(fWindowTool, true);
    if (!fMenuBar) {
        ArrangeViews(false);
    } else {
        if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
        fMenuBar->InvalidateAll();
    }
}

bool TShellWindow::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    return KView::HandleMouseDown(point, event, data);
}

void TShellWindow::DoContextMenu(Point32 point, KEvent& event, void* data) {
    // The module's 'CMNU' lies in its own resources.
    TResourceGuard guard = TResourceGuard::ForComponentInfo(fOwner ? fOwner->GetModuleInfo() : nullptr);
    KView::DoContextMenu(point, event, data);
}

int32_t TShellWindow::GetContextMenuID() {
    TModuleInfo* info = fOwner ? fOwner->GetModuleInfo() : nullptr;
    return info ? int32_t(info->GetContextMenuId()) : -1;
}

void TShellWindow::CloseRequest() {
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
    // Closing a main window closes its document; closing any other leaves it open.
    if (!IsMainWindow()) fClosing = true;
    // The answer is ignored, so the module cannot refuse the close by its return value.
    if (fOwner) fOwner->HandleMessage(kCloseWindowMessage, 0);
    KWindow::CloseRequest();
}

void TShellWindow::MakePeer() {
    KWindow::MakePeer();
    if (fMenuBar && fOwner) {
        fMenuBar->Rebuild();
        fOwner->UpdateMenuBar();
    }
}

bool TShellWindow::BuildWindowMenus(KMenu* menu) {
    // This is the opposite of the test in InstallMenuBar that joins the application's menu bar.
    // Keep the two in step, or a module's menus would appear twice or not at all.
    if (fOwnMenu || IsFloating() || fAttributes.mayFloat || !fOwner) return false;
    return fOwner->BuildMenus(menu);
}

void TShellWindow::ReadWindowData(TStream& stream) {
    if (fOwner) fOwner->HandleMessage(kReadStateMessage, reinterpret_cast<intptr_t>(&stream));
}

void TShellWindow::WriteWindowData(TStream& stream) {
    if (fOwner) fOwner->HandleMessage(kWriteStateMessage, reinterpret_cast<intptr_t>(&stream));
}

uint32_t TShellWindow::GetModuleFamily() {
    TModuleInfo* info = fOwner ? fOwner->GetModuleInfo() : nullptr;
    return info ? info->GetID() : 0;
}

OSType TShellWindow::GetWindowID() {
    const OSType kind = WindowKindOfModuleFamily(GetModuleFamily());
    return kind ? kind : KWindow::GetWindowID();
}

KCommandHandler* TShellWindow::GetCommandHandler() {
    return fOwner ? fOwner->GetCommandHandler() : nullptr;
}

// A tool of 0 given to an inactive window counts as no choice: DoActivate then replaces it with
// the current tool.
void TShellWindow::SetWindowTool(int16_t tool, bool redraw) {
    if (fActive) {
        SelectTool(tool, redraw);
    } else {
        fWindowTool = tool;
    }
}

void TShellWindow::InstallMenuBar(ModuleBase* module, int16_t menuBarId, int16_t flag, bool windowMenu) {
    (void)module;
    // Returns before the removal below, so an id of 0 leaves an existing menu bar in place.
    if (menuBarId == 0) return;
    if (!fOwnMenu && !IsFloating() && !fAttributes.mayFloat) {
        // The module's menus are part of the application's menu bar.
        if (IsVisible())
            if (KApplication* application = GetApplication()) application->RebuildMenuBar();
        ArrangeViews(false);
        return;
    }
    // A second installation replaces the earlier bar instead of leaving two in the view tree.
    RemoveMenuBar();
    KView* host = FindSubView(kShellMenuView);
    auto* bar = new TWindowMenu;
    bar->Create(host ? host : this, menuBarId, 0, flag, windowMenu);
    fMenuBar = bar;
    ArrangeViews(true);
    fMenuBar->InvalidateAll();
}

// Positions are set from the top, not shifted, so repeated calls give the same layout. With a menu
// height of 20 and a tool bar 30 high, the client starts at 20, the tool bar covers 20 to 50 and
// the palette starts at 50. Without a tool bar the palette starts at 20 as well.
void TShellWindow::ArrangeViews(bool hasMenuBar) {
    if (FindSubView(kShellMenuView)) return;
    KView* client = FindSubView(kShellClientView);
    KView* palette = FindSubView(kShellPaletteView);
    KView* toolbar = FindSubView(kShellToolbarView);
    const int32_t top = hasMenuBar ? GetMenuItemHeight() : 0;
    if (client) {
        Rect32 frame = client->GetFrame();
        frame.top = top;
        client->SetFrame(frame, true, true);
    }
    int32_t paletteTop = top;
    if (toolbar) {
        Rect32 frame = toolbar->GetFrame();
        const int32_t height = frame.bottom - frame.top;
        frame.top = top;
        frame.bottom = top + height;
        toolbar->SetFrame(frame, true, true);
        paletteTop = frame.bottom;
    }
    if (palette) {
        Rect32 frame = palette->GetFrame();
        frame.top = paletteTop;
        palette->SetFrame(frame, true, true);
    }
}

void TShellWindow::RemoveMenuBar() {
    if (!fMenuBar) return;
    TWindowMenu* bar = fMenuBar;
    // Cleared first so that code reached during the removal finds no bar rather than one being
    // destroyed. The bar is then detached before it is deleted, so the superview keeps no pointer
    // to it.
    fMenuBar = nullptr;
    if (KView* superview = bar->GetSuperView()) superview->RemoveSubView(bar);
    delete bar;
}

void TShellWindow::HideMenuBar() {
    if (fMenuBar) fMenuBar->Deactivate();
}

void TShellWindow::RestoreMenuBar() {
    if (fMenuBar) fMenuBar->Activate();
}

void TShellWindow::RebuildMenuBar() {
    if (fMenuBar) fMenuBar->Rebuild();
}

// TWIMShellWindow Definition

TWIMShellWindow::TWIMShellWindow() {
    fShownInWindowMenu = true;
}

void TWIMShellWindow::ReadFields(TStream& stream) {
    TShellWindow::ReadFields(stream);
    // Set again after the base class has read its fields, since the stream may have overwritten
    // the constructor's value.
    fShownInWindowMenu = true;
}
