// framework/KApplicationMenus.cpp - the application's menus: the menu bar built from resources,
// menu setup with the Window menu and the Undo and Redo texts, the application's menu commands
// and the document operations behind them (new, open, the open dialog, quitting), the about box
// and the start-up message window.
#include "framework/KApplication.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KClassicDialog.h"
#include "framework/KDockManager.h"
#include "framework/KDocument.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KToolbarListView.h"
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

// The open dialog's hook: the application answers.
intptr_t ForwardOpenDialogHook(void* application, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    return static_cast<KApplication*>(application)->OpenDialogHook(a, b, c, d);
}

// Closes and frees a document that could not be made or opened completely; it has nothing worth
// saving, so no question is asked.
void DiscardHalfOpened(KDocument& document) {
    document.SetChangeCount(0);
    document.CloseAndFree();
}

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

KCommandNamer gCommandNamer = nullptr;

// The text of Undo or Redo for a command number (see `SetUndoRedoText`).
void SetUndoRedoItem(int32_t item, int32_t number, KCommand* command, int16_t noCommandText, int16_t commandText) {
    TString255 text;
    GetIndexedString(text, kUndoRedoTexts, number == -1 ? noCommandText : commandText);
    int32_t start = 0, keep = 0;
    if (FindMarkedText(text, start, keep) && number != -1) {
        // A command without a name of its own is named by the menu text of its number; one of
        // number 0 (no menu command) keeps the text's own word unless it has a name.
        const TString* own = command && gCommandNamer ? gCommandNamer(command) : nullptr;
        if (own || number != 0) {
            TString255 name;
            if (own)
                name.Assign(*own);
            else
                GetCommandText(number, name);
            ReplaceMarkedText(text, name, start, keep);
        }
    }
    StripAmpersands(text);
    SetCommandText(item, text);
    if (number == -1) EnableCommand(item, false);
}

} // namespace

KCommandNamer SetCommandNamer(KCommandNamer namer) {
    KCommandNamer previous = gCommandNamer;
    gCommandNamer = namer;
    return previous;
}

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
    fRecentFilesChanged = true; // the new bar's File menu lists them anew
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
    // The tool bars' buttons are set up with the menus, but not for a modal popup alone.
    const auto buttons = HasModalPopup() ? nullptr : GetToolbarServices().setupButtonStates;
    if (buttons) buttons(true);
    SetUndoRedoText(-1, -1, nullptr, nullptr);
    GetTarget()->HandleSetupMenus();
    if (buttons) buttons(false);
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
    SetupRecentFilesMenu();
    if (KDockManager* manager = GetDockManager()) manager->SetupMenus();
    // The hand and the right-button tool are always available.
    if (auto enable = GetToolbarServices().enableTool)
        for (int16_t tool : {int16_t(9402), int16_t(9400)}) enable(tool, true);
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
        for (int32_t i = 1; i <= fDocuments.Count(); ++i)
            static_cast<KDocument*>(fDocuments.At(i))->AddToWindowMenu(fWindowMenuId);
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
    SetUndoRedoItem(kUndoCommand, undoNumber, undo, kCannotUndoText, kUndoText);
    SetUndoRedoItem(kRedoCommand, redoNumber, redo, kCannotRedoText, kRedoText);
}

// Menu commands ------------------------------------------------------------------------------------

bool KApplication::DoMenuCommand(int32_t command) {
    int16_t menu = 0, item = 0;
    CommandToMenuItem(command, menu, item);
    if (HandleRecentFileCommand(menu, item)) return true;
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
    case kToolbarListCommand:
        DoToolbarListDialog();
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
        if (command >= 20 && command <= 29) {
            OpenChosenFile(command);
            return true;
        }
        return KCommandHandler::DoMenuCommand(command);
    }
}

void KApplication::OpenChosenFile(int32_t command) {
    TPointerList files;
    struct FreeFiles { // a file the command did not take goes with the list
        TPointerList& files;
        ~FreeFiles() {
            for (int32_t i = 1; i <= files.Count(); ++i) delete static_cast<KFileSpec*>(files.At(i));
        }
    } freeFiles{files};
    OSType type = 0;
    if (!DoOpenDialog(command, files, type, ForwardOpenDialogHook, this, 0)) return;
    auto* open = new KOpenFilesCommand(command, files, static_cast<int32_t>(type), DeleteFileSpec);
    files.RemoveAll(); // the command owns them now
    PostCommand(open);
}

// Documents ----------------------------------------------------------------------------------------

bool KApplication::CanOpenFile(int32_t, KFileSpec&) {
    return true;
}

intptr_t KApplication::OpenDialogHook(intptr_t, intptr_t, intptr_t, intptr_t) {
    return 3;
}

KDocument* KApplication::NewDocumentObject(int32_t, KFileSpec* file, OSType) {
    return new KFileDocument(file, kUnknownFileType);
}

bool KApplication::DoOpenDialog(int32_t kind, TPointerList& files, OSType& type, KFileDialogHook hook,
                                void* hookData, intptr_t extra) {
    FileSpecHolder file(NewFileSpec(kind));
    bool chosen = false;
    {
        KFileTypeRecords types;
        ChooseFileType(kind, types.List(), type);
        chosen = fSystem->ChooseFileToOpen(kind, *file, types.List(), type, false, hook, hookData, extra);
        SetSaveFileType(type);
        if (chosen && type == kAnyFileType) file->GetDocumentType(type);
    }
    if (!chosen) return false;
    files.Append(file.get());
    file.release(); // the caller's list holds it now
    return true;
}

void KApplication::DoNew(int32_t command) {
    const int32_t kind = GetDocumentKind(command, nullptr);
    KDocument* document = FailIfNull(NewDocumentObject(kind, nullptr, kAnyFileType));
    TFailureFrame frame;
    try {
        document->SetDocumentKind(kind);
        document->PreparationHookA(0);
        document->PreparationHookB(0);
        TString255 name;
        document->MakeUntitledName(name);
        document->SetName(name);
        document->OpenDocument(false);
        InvalidateWindowMenu();
        frame.Remove();
    } catch (const TFailure& failure) {
        DiscardHalfOpened(*document);
        Failure(failure.Number(), failure.Message());
    }
}

void KApplication::DoOpen(int32_t command, const TPointerList& files, int32_t documentKind) {
    const auto type = static_cast<OSType>(documentKind);
    for (int32_t i = 1; i <= files.Count(); ++i) {
        FileSpecHolder file(static_cast<KFileSpec*>(files.At(i)));
        KDocument* document = nullptr;
        FileSpecHolder remembered; // names the file in the recent files while it may go again
        TFailureFrame frame;
        try {
            if (KDocument* open = FindDocument(*file)) {
                open->SelectWindows();
                frame.Remove();
                continue;
            }
            if (!CanOpenFile(command, *file)) Failure(-30009, 0);
            const int32_t kind = GetDocumentKind(command, file.get());
            document = NewDocumentObject(kind, file.get(), type);
            if (!document) Failure(-30009, 0);
            KFileSpec& opened = *file.release(); // the document keeps it
            if (document->AddsToRecentFiles(command, type)) {
                remembered.reset(NewFileSpec(0));
                remembered->CopyFrom(opened);
                FileSpecHolder copy(NewFileSpec(0));
                copy->CopyFrom(opened);
                AddRecentFile(copy.release(), type);
            }
            document->SetDocumentKind(kind);
            document->ReadDocument(type, 0);
            document->PreparationHookB(0);
            document->OpenDocument(false);
            frame.Remove();
        } catch (const TFailure& failure) {
            // The files after this one are never opened: they go now.
            for (int32_t j = i + 1; j <= files.Count(); ++j) delete static_cast<KFileSpec*>(files.At(j));
            if (remembered) RemoveRecentFile(*remembered);
            if (document) DiscardHalfOpened(*document);
            Failure(failure.Number(), failure.Message());
        }
    }
}

void KApplication::QuitAll() {
    // The contents stay available to other programs after this one has ended.
    if (const KClipboardServices& clipboard = GetClipboardServices(); clipboard.exportContents)
        clipboard.exportContents(false);
    if (fPrefsFileSpec) WritePrefsFile();
    // A document that refuses to close raises a failure, which ends the quit here.
    for (int32_t i = fDocuments.Count(); i >= 1; --i)
        if (i <= fDocuments.Count()) static_cast<KDocument*>(fDocuments.At(i))->CloseAndFree();
    // Each window leaves the list as it is deleted.
    for (int32_t i = fWindows.Count(); i >= 1; --i) {
        if (i > fWindows.Count()) continue;
        auto* window = static_cast<KWindow*>(fWindows.At(i));
        window->Dismiss();
        delete window;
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

KWindow* KApplication::OpenFloatingWindow(int16_t, KContentHandler*, OSType, const KWindowAttributes&) {
    return nullptr;
}
