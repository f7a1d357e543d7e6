// framework/KApplicationMenus.cpp - the application's menus: the menu bar built from resources,
// menu setup with the Window menu and the Undo and Redo texts, the application's menu commands,
// the about box and the start-up message window.
#include "framework/KApplication.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KClassicDialog.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"

#include <memory>

namespace {

// 'STR#' 250: the texts of Undo and Redo, for no command and for a command whose name goes into
// the marked range.
constexpr int16_t kUndoRedoTexts = 250;
constexpr int16_t kCannotUndoText = 11;
constexpr int16_t kUndoText = 5;
constexpr int16_t kCannotRedoText = 14;
constexpr int16_t kRedoText = 6;

// The menus of 'MBAR' resources are numbered from here.
constexpr int16_t kFirstMenuNumber = 10000;
// The popup menus read at start-up.
constexpr int16_t kPopupMenuId = 128;

bool gInstallingMenuBar = false;

// Removes the queued menu-setup events and frees them.
void RemoveMenuSetupEvents(KEventQueue& queue) {
    queue.RemoveIf(
        [](KPostedEvent* event, void*) {
            auto* systemEvent = dynamic_cast<KEvent*>(event);
            return systemEvent && systemEvent->fType == kMenuSetupEvent;
        },
        nullptr,
        [](KPostedEvent* event) {
            if (event->IsFreedWhenDone()) delete event;
        });
}

// Every "^0" of the text becomes `name`.
void ReplaceProgramName(TString& text, const TString& name) {
    const TString15 placeholder("^0");
    THeapString result(text);
    for (int32_t at = result.Find(placeholder, 1); at != 0;
         at = result.Find(placeholder, at + name.GetCharCount())) {
        result.Delete(at, placeholder.GetCharCount());
        result.Insert(name, at);
    }
    text.Assign(result);
}

// The text of Undo or Redo for a command number (see `SetUndoRedoText`).
void SetUndoRedoItem(int32_t item, int32_t number, int16_t noCommandText, int16_t commandText) {
    TString255 text;
    GetIndexedString(text, kUndoRedoTexts, number == -1 ? noCommandText : commandText);
    int32_t start = 0, keep = 0;
    if (FindMarkedText(text, start, keep) && number != 0 && number != -1) {
        // FIXME: a command that names itself gives its name here once commands carry names;
        // until then the menu text of its number stands for it.
        TString255 name;
        GetCommandText(number, name);
        ReplaceMarkedText(text, name, start, keep);
    }
    StripAmpersands(text);
    SetCommandText(item, text);
    if (number == -1) EnableCommand(item, false);
}

} // namespace

void StripAmpersands(TString& text) {
    const TString15 ampersand("&");
    for (int32_t at = text.Find(ampersand, 1); at != 0; at = text.Find(ampersand, at)) text.Delete(at, 1);
}

// Building the menu bar ----------------------------------------------------------------------------

void KApplication::InitMenus() {
    ::InitMenus();
    InstallMenuBar(GetMenuBar());
    AddPopupMenu(kPopupMenuId);
}

void KApplication::FreeMenus() {
    delete GetMenuBar();
    delete GetPopupMenus();
}

void KApplication::AddPopupMenu(int16_t id) {
    KResourceRef menu = GetResource('CMNU', id);
    if (!menu) Failure(-5, 0);
    KResourceStream stream(std::move(menu));
    FailIfNull(GetPopupMenus())->AddMenuFromStream(stream, 0, true);
}

void KApplication::InstallMenuBar(KMenu* menu) {
    if (gInstallingMenuBar || !menu) return;
    gInstallingMenuBar = true;
    struct ClearGuard {
        ~ClearGuard() { gInstallingMenuBar = false; }
    } clearGuard;
    TNoLowMemoryHandlerScope noLowMemoryHandler;
    menu->Reset(0, false);
    BuildMenus(menu);
    menu->Finish();
    fLastWindowMenuItem = -1;
    TString255 about;
    if (menu->GetCommandText(1, about) && about.Find(TString15("^0"), 1) != 0) {
        TString255 name;
        GetProgramName(name);
        ReplaceProgramName(about, name);
        menu->SetCommandText(1, about);
    }
}

void KApplication::BuildMenus(KMenu* menu) {
    BuildMenuBar(*menu, fMenuBarId, kFirstMenuNumber);
    if (KWindow* front = GetFrontWindow()) front->BuildWindowMenus(menu);
    if (fExtraMenuBarId == -1) return;
    TFailureFrame frame;
    try {
        BuildMenuBar(*menu, fExtraMenuBarId, kFirstMenuNumber);
        frame.Remove();
    } catch (const TFailure&) { // the extra menus are left out from now on
        fExtraMenuBarId = -1;
    }
}

void KApplication::RebuildMenuBar() {
    // FIXME: the recent-files entries are marked for rebuilding here with the recent files.
    InvalidateWindowMenu();
    KMenu* old = GetMenuBar();
    if (!old) return; // no menus yet: the bar is built by `InitMenus`
    KMenu* bar = FailIfNull(NewMenu(true));
    const std::unique_ptr<KMenu> oldBar(old); // deleted also when installing fails
    SetMenuBar(bar);
    SetMenuActive(old, false);
    SetMenuActive(bar, true);
    InstallMenuBar(bar);
}

// Menu setup ---------------------------------------------------------------------------------------

void KApplication::PostMenuSetupEvent() {
    RemoveMenuSetupEvents(fEventQueue);
    auto* event = new KEvent(nullptr);
    event->fType = kMenuSetupEvent;
    event->SetPriority(kLowestPostedPriority);
    PostEvent(event);
}

void KApplication::SetupMenusNow() {
    const bool queued = fEventQueue.HasEvent(kSystemEventNumber, kMenuSetupEvent);
    RemoveMenuSetupEvents(fEventQueue);
    if (queued) SetupMenus();
}

void KApplication::SetupMenus() {
    if (!CanInteract()) return;
    BeginMenuSetup();
    // FIXME: every tool bar begins (and at the end ends) a command-state update here, unless a
    // modal popup is up, once the controls' tool bars exist.
    SetUndoRedoText(-1, -1, nullptr, nullptr);
    GetTarget()->HandleSetupMenus();
    EndMenuSetup();
}

void KApplication::DoSetupMenus() {
    if (!fWindowMenuValid) RebuildWindowMenu();
    CheckWindowMenu();
    KCommandHandler::DoSetupMenus();
    for (int32_t command : {1, 701, 61, 62, 65, 66, 67}) EnableCommand(command, true);
    EnableCommand(36, fProcessingDepth < 2);
    EnableCommand(10, fLowMemoryInterval <= 0);
    EnableCommand(20, fLowMemoryInterval <= 0);
    KWindow* toolWindow = GetToolWindow();
    const bool toolWindowShown = toolWindow && toolWindow->IsVisible();
    EnableCheckCommand(68, toolWindowShown, toolWindowShown);
    // FIXME: the recent-file items are set up here with the recent files, and tools 9402 and 9400
    // are enabled in every tool bar once the controls' tool bars exist.
}

void KApplication::RebuildWindowMenu() {
    // The items after the fixed ones go; the windows without a document come first.
    if (fFirstWindowItem >= 0 && fLastWindowMenuItem > fFirstWindowItem)
        DeleteMenuItems(fWindowMenuId, int16_t(fFirstWindowItem + 1));
    fFirstWindowItem = CountMenuItems(fWindowMenuId);
    for (int32_t i = 1; i <= fWindows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(fWindows.At(i));
        if (!window->IsShownInWindowMenu()) continue;
        TString255 title;
        window->GetTitle(title);
        if (const int16_t key = window->GetShortcutKey()) {
            const char shortcut[] = {'/', char(key)};
            title.Append(TString15(shortcut, 2));
        }
        InsertMenuItem(fWindowMenuId, title, kAppendMenuItem, -1, 0);
        window->SetWindowMenuItem(CountMenuItems(fWindowMenuId));
    }
    // Then, after a separator, the documents.
    fFirstDocumentItem = -1;
    if (fDocuments.Count() > 0) {
        InsertMenuSeparator(fWindowMenuId, kAppendMenuItem);
        fFirstDocumentItem = int16_t(CountMenuItems(fWindowMenuId) + 1);
        // FIXME: each document adds its own items (`KDocument::AddToWindowMenu`) with the
        // documents.
    }
    fLastWindowMenuItem = CountMenuItems(fWindowMenuId);
    fWindowMenuValid = true;
}

void KApplication::CheckWindowMenu() {
    for (int32_t i = 1; i <= fWindows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(fWindows.At(i));
        if (!window->IsShownInWindowMenu() || window->GetWindowMenuItem() < 1) continue;
        const bool visible = window->IsVisible();
        EnableCheckCommand(MenuItemToCommand(fWindowMenuId, window->GetWindowMenuItem()), visible, visible);
    }
    if (fFirstDocumentItem < 1) return;
    KWindow* front = GetFrontWindow();
    const int16_t frontItem = front ? front->GetWindowMenuItem() : -1;
    for (int16_t item = fFirstDocumentItem; item <= fLastWindowMenuItem; ++item)
        EnableCheckCommand(MenuItemToCommand(fWindowMenuId, item), true, item == frontItem);
}

void KApplication::SetUndoRedoText(int32_t undoNumber, int32_t redoNumber, KCommand* undo, KCommand* redo) {
    if (undo) undoNumber = undo->GetCommandNumber();
    if (redo) redoNumber = redo->GetCommandNumber();
    SetUndoRedoItem(kUndoCommand, undoNumber, kCannotUndoText, kUndoText);
    SetUndoRedoItem(kRedoCommand, redoNumber, kCannotRedoText, kRedoText);
}

// Menu commands ------------------------------------------------------------------------------------

bool KApplication::DoMenuCommand(int32_t command) {
    // FIXME: a recent-file item is handled first (and ends the call) with the recent files.
    int16_t menu = 0, item = 0;
    CommandToMenuItem(command, menu, item);
    if (menu == fWindowMenuId && fFirstWindowItem >= 0 && item >= fFirstWindowItem) {
        // Every window of that item comes forward; the command goes on.
        TPointerList& windows = GetWindowList();
        for (int32_t i = 1; i <= windows.Count(); ++i) {
            auto* window = static_cast<KWindow*>(windows.At(i));
            if (window->GetWindowMenuItem() != item) continue;
            window->Open();
            window->Select();
        }
    }
    switch (command) {
    case 1:
        PostCommand(new KAboutCommand(command));
        return true;
    case 31:
        if (KWindow* front = GetFrontWindow()) front->CloseRequest();
        return true;
    case 36:
        PostCommand(new KQuitCommand(command));
        return true;
    case 61:
    case 62:
    case 65:
    case 66:
        PostCommand(new KArrangeCommand(command));
        return true;
    case 67:
        // FIXME: the tool bar list dialog comes with the docking work.
        return true;
    case 68:
        if (KWindow* toolWindow = GetToolWindow()) {
            toolWindow->SetShown(!toolWindow->IsVisible(), true);
            NotifyToolWindowToggled();
        }
        return true;
    case 150:
    case 151:
    case 152:
        ShowHelp(command, 0);
        return KCommandHandler::DoMenuCommand(command);
    case 701:
        DoPreferences();
        return true;
    default:
        if ((command >= 10 && command <= 19) || command == 41) {
            PostCommand(new KNewCommand(command));
            return true;
        }
        // FIXME: open (20-29) comes with the file dialogs.
        return KCommandHandler::DoMenuCommand(command);
    }
}

// About box and start-up message window -----------------------------------------------------------

void KApplication::ShowAboutBox() {
    KClassicDialog dialog; // deleted on every exit, failures included
    dialog.ReadDLOG(GetAboutDialogID());
    dialog.RunModal();
}

void KApplication::OpenStartupWindow() {
    TFailureFrame frame;
    try {
        auto window = std::make_unique<KClassicDialog>();
        window->ReadDLOG(GetAboutDialogID());
        window->ShowModeless();
        fStartupWindow = window.release();
        frame.Remove();
    } catch (const TFailure&) { // start-up goes on without the message window
    }
}

void KApplication::CloseStartupWindow() {
    if (!fStartupWindow) return;
    const std::unique_ptr<KClassicDialog> window(std::exchange(fStartupWindow, nullptr));
    window->Close();
}

void KApplication::SetStartupText(int16_t item, const TString& text) {
    if (fStartupWindow) fStartupWindow->SetItemText(item, text);
}
