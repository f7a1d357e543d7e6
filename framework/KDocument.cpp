// framework/KDocument.cpp - the document and the commands that save and revert it.
#include "framework/KDocument.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <utility>

namespace {

// The next number an untitled name takes.
int32_t gUntitledCounter = 1;

// Copies as much of `from` as `to` holds.
void AssignCut(TString& to, const TString& from) {
    to.SetBytes(nullptr, 0);
    to.Append(from);
}

KWindow* WindowAt(const TPointerList& windows, int32_t index) {
    return static_cast<KWindow*>(windows.At(index));
}

} // namespace

void ResetUntitledCounterForTesting() {
    gUntitledCounter = 1;
}

// KDocument Definition

KDocument::KDocument() {
    KApplication* application = GetApplication();
    if (!application) return;
    SetNextHandler(application);
    application->AddDocument(this);
}

KDocument::~KDocument() {
    // Windows and views that still show the document forget it: the windows go back to the
    // application, so that none of them is left pointing at a freed document.
    while (KWindow* window = WindowAt(fWindows, fWindows.Count())) {
        if (window->GetDocument() == this) window->SetDocument(nullptr);
        fWindows.Remove(window);
        fViews.Remove(window);
    }
    while (auto* view = static_cast<KView*>(fViews.At(fViews.Count()))) {
        if (view->GetDocument() == this) view->SetDocument(nullptr);
        fViews.Remove(view);
    }
    if (KApplication* application = GetApplication()) application->RemoveDocument(this);
}

// Handler slots -------------------------------------------------------------------------------------

void KDocument::Changed(int32_t change, KObject* source) {
    if (change == kUndoChange)
        --fChangeCount; // an undo asks for no menu setup
    else
        SetChangeCount(std::max(GetChangeCount() + 1, 1));
    KObject::Changed(change, source);
}

bool KDocument::DoMenuCommand(int32_t command) {
    switch (command) {
    case kSaveCommand:
    case kSaveAsCommand:
    case kSaveCopyCommand:
    case kSaveAsOtherCommand:
        PostCommand(new KSaveCommand(command, this));
        return true;
    case kRevertCommand:
        PostCommand(new KRevertCommand(this));
        return true;
    default:
        return KCommandHandler::DoMenuCommand(command);
    }
}

void KDocument::DoSetupMenus() {
    KEventHandler::DoSetupMenus();
    const bool changed = HasChanges();
    EnableCommand(kSaveCommand, changed);
    EnableCommand(kSaveAsCommand, true);
    EnableCommand(kSaveCopyCommand, true);
    EnableCommand(kRevertCommand, changed);
}

// Slots ---------------------------------------------------------------------------------------------

OSType KDocument::GetTypeKey() {
    return kDocumentTypeKey;
}

bool KDocument::AddsToRecentFiles(int32_t, OSType) {
    return false;
}

void KDocument::FreeContent() {}

void KDocument::Free() {
    delete this;
}

bool KDocument::HasFile(KFileSpec&) {
    return false;
}

void KDocument::InitContent() {}
void KDocument::PreparationHookA(intptr_t) {}

void KDocument::OpenDocument(bool reopening) {
    if (!reopening) OpenWindows();
    if (GetViewResourceID() != 0) ShowFirstWindow();
}

void KDocument::SelectWindows() {
    if (fWarnWhenReopened) AlertByIDOneParam(kReopenedAlert, fName);
    for (int32_t i = 1; i <= fWindows.Count(); ++i)
        if (KWindow* window = WindowAt(fWindows, i); window->IsVisible()) window->Select();
}

int16_t KDocument::AskSaveChanges() {
    if (!HasChanges()) return kDiscardChangesAnswer;
    KApplication* application = GetApplication();
    TString255 question, programName;
    GetIndexedString(question, kDocumentStrings,
                     application && application->IsQuitting() ? kSaveQuestionQuittingItem
                                                              : kSaveQuestionItem);
    if (application) application->GetProgramName(programName);
    return AlertByID(GetUIDefaults().value2, fName, question, programName, AlertResources::Application);
}

void KDocument::ReadDocument(OSType, int32_t) {}
void KDocument::PreparationHookB(intptr_t) {}

void KDocument::OpenWindows() {
    // A window may join or leave the list while it opens: go by index and look again each time.
    for (int32_t i = 1; i <= fWindows.Count(); ++i)
        if (KWindow* window = WindowAt(fWindows, i); window->OpensWithDocument()) window->Open();
}

void KDocument::MakeUntitledName(TString& name) {
    GetIndexedString(name, kDocumentStrings, kUntitledNameItem);
    int32_t start = 0, keep = 0;
    if (!FindMarkedText(name, start, keep)) return;
    TString15 number;
    number.SetInteger(gUntitledCounter);
    ReplaceMarkedText(name, number, start, keep);
    ++gUntitledCounter; // only once the name took the number
}

int32_t KDocument::GetChangeCount() {
    return fChangeCount;
}

void KDocument::SetChangeCount(int32_t count) {
    const bool wasChanged = fChangeCount != 0;
    fChangeCount = count;
    if (wasChanged != (count != 0))
        if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
}

void KDocument::DoSaveCommand(int32_t) {}

void KDocument::CheckSame(int32_t, KDocument* document) {
    if (document != this) Failure(-30008, 0);
}

void KDocument::Close() {
    const int16_t answer = HasChanges() ? AskSaveChanges() : kDiscardChangesAnswer;
    // NOTE: an alert nobody could answer gives 0; like any answer but save or discard it keeps
    // the document and its changes.
    if (answer != kSaveChangesAnswer && answer != kDiscardChangesAnswer) FailSilently();
    Changed(kDocumentClosingChange, this);
    if (answer == kSaveChangesAnswer) {
        DoSaveCommand(kSaveWhileClosingCommand);
        if (HasChanges()) FailSilently(); // the save did not happen
    } else {
        Discard();
    }
    CloseWindows();
}

void KDocument::CloseWindows() {
    // A window freed on close leaves the list as it goes.
    for (int32_t i = fWindows.Count(); i >= 1; i = std::min(i - 1, fWindows.Count()))
        WindowAt(fWindows, i)->Close();
}

void KDocument::CloseAndFree() {
    Close();
    Free();
}

void KDocument::Revert() {}
void KDocument::Discard() {}

void KDocument::RefreshWindows() {
    for (int32_t i = 1; i <= fWindows.Count(); ++i) WindowAt(fWindows, i)->AdjustAndInvalidateTree();
}

int32_t KDocument::GetViewResourceID() {
    return fViewResourceId;
}

void KDocument::SetViewResourceID(int32_t id) {
    fViewResourceId = id;
}

void KDocument::OwnerValueHook(intptr_t) {}

void KDocument::ShowFirstWindow() {
    KWindow* first = WindowAt(fWindows, 1);
    if (first && !first->IsActive()) first->Select();
}

void KDocument::GetName(TString& name) {
    name.Assign(fName);
}

void KDocument::SetName(const TString& name) {
    AssignCut(fName, name);
    for (int32_t i = 1; i <= fWindows.Count(); ++i) WindowAt(fWindows, i)->SetTitleName(fName);
}

void KDocument::AddView(KView* view) {
    if (view && fViews.IndexOf(view) == 0) fViews.Append(view);
}

void KDocument::AddWindow(KWindow* window) {
    if (window && fWindows.IndexOf(window) == 0) fWindows.Append(window);
}

void KDocument::WindowClosing(KWindow* window) {
    if (!window || fWindows.IndexOf(window) == 0) return;
    int32_t visible = 0;
    for (int32_t i = 1; i <= fWindows.Count(); ++i)
        if (WindowAt(fWindows, i)->IsVisible()) ++visible;
    if (visible > 1)
        window->Close();
    else
        CloseAndFree();
}

void KDocument::RemoveView(KView* view) {
    fViews.Remove(view);
    fWindows.Remove(view);
}

void KDocument::RemoveWindow(KWindow* window) {
    fViews.Remove(window);
    fWindows.Remove(window);
    if (KApplication* application = GetApplication()) application->RemoveWindow(window);
}

void KDocument::AddToWindowMenu(int16_t menu) {
    // The item names its own place in the menu, as menu items without a command of their own do.
    const int16_t position = static_cast<int16_t>(CountMenuItems(menu) + 1);
    InsertMenuItem(menu, fName, static_cast<int16_t>(0x8000), MenuItemToCommand(menu, position), 0);
    if (KWindow* first = WindowAt(fWindows, 1)) first->SetWindowMenuItem(CountMenuItems(menu));
}

// KSaveCommand Definition

KSaveCommand::KSaveCommand(int32_t command, KDocument* document)
    : KCommand(command, document, false, false, document) {}

void KSaveCommand::DoIt() {
    if (auto* document = dynamic_cast<KDocument*>(GetContext())) document->DoSaveCommand(GetCommandNumber());
}

// KRevertCommand Definition

KRevertCommand::KRevertCommand(KDocument* document, int32_t command)
    : KCommand(command, document, false, false, document) {}

void KRevertCommand::DoIt() {
    auto* document = dynamic_cast<KDocument*>(GetContext());
    if (!document) return;
    TString255 name;
    document->GetName(name);
    if (AlertByIDOneParam(kRevertAlert, name) != 1) return;
    document->Revert();
    document->RefreshWindows();
}

KCloseDocumentCommand::KCloseDocumentCommand(int32_t command, KDocument* document)
    : KCommand(command, document, false, false, nullptr), fDocument(document) {}

void KCloseDocumentCommand::DoIt() {
    KApplication* application = GetApplication();
    // The command is not told when its document goes: only a document still listed is closed.
    if (!fDocument || !application || application->GetDocuments().IndexOf(fDocument) == 0) return;
    std::exchange(fDocument, nullptr)->CloseAndFree();
}
