// render_windows/SceneSettingsWindow.cpp - the scene settings window, its set view, tab view,
// modal form and settings change command, and the pages' base.
#include "render_windows/SceneSettingsWindow.h"

#include "controls/TabViews.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KViewServer.h"
#include "render_windows/OutputPage.h"
#include "render_windows/RenderPresetDialogs.h"
#include "render_windows/SceneSettingsPages.h"
#include "render_windows/TRenderSettingsDialog.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Carries render settings and effects between a scene document, or a free-standing record, and the
// pages, and makes an applied change undoable. An applied event reaches the window, whose set view
// copies the old state, lets every page write into the document and posts a command holding the
// old and new states. Undo and redo copy one of these back into the scene and reload the pages.
// The modal form edits a record instead: `Prepare` drops some tabs and fills the pages, and
// `Commit` saves them after OK. Registration hands the form's editing function to
// `SetJobSettingsEditor`.
TRegisteredClass<TSceneSettingsPage> gPageClass("TSceneSettingsPage");
TRegisteredClass<TSceneSettingsTabView> gTabViewClass("TSceneSettingsTabView");
TRegisteredClass<TSceneSetView> gSetViewClass("TSceneSetView");
TRegisteredClass<TSceneSettingsWindow> gWindowClass("TSceneSettingsWindow");
TRegisteredClass<TSceneSettingsModalDlog> gModalClass("TSceneSettingsModalDlog");

/// The copy mode that clones the effects' components.
constexpr int16_t kCloneComponents = 1;
/// The tabs the modal form deletes, in this order.
constexpr int32_t kModalDeletedTabs[] = {5, 4, 3};

/// The settings the pages edit: those of the document's scene's render session (-5 without).
TRenderSettings& SettingsOf(TSceneDocument* document) {
    // Each step accepts null from the one before, so one test at the end covers a missing
    // document, scene or session. The result is a reference to the session's own settings, not a
    // copy: writing through it changes the scene.
    TScene* scene = document ? document->GetScene() : nullptr;
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    if (!session) Failure(-5, 0);
    return session->GetDocumentSettings();
}

/// `to` becomes a copy of `from`, the target time included (the record's copy leaves it).
void CopySettings(const TRenderSettings& from, TRenderSettings& to) {
    to.Assign(from);
    to.SetTargetTime(from.GetHours(), from.GetMinutes());
}

} // namespace

// The page base ----------------------------------------------------------------------------------

void TSceneSettingsPage::LoadFromDocument(TSceneDocument*) {}

// The empty defaults let the set view and the modal form call every page without asking what it
// edits; a page overrides only the operations it supports.
void TSceneSettingsPage::ApplyToDocument(TSceneDocument*) {}

void TSceneSettingsPage::LoadFromSettings(TRenderSettings&) {}

void TSceneSettingsPage::SaveToSettings(TRenderSettings&) {}

void TSceneSettingsPage::Draw(KPort& port, const Rect32& area) {
    // `area` is in view coordinates, while the erase works in those of the port.
    EraseBackground(port, ViewToPortRect(area));
}

TSceneDocument* TSceneSettingsPage::GetDocument() {
    return fSceneDocument;
}

// The tab view -------------------------------------------------------------------------------------

void TSceneSettingsTabView::LoadTabs(int16_t id) {
    // There is no way to report a failure from here: a resource that cannot be read simply adds no
    // tabs.
    LoadTabsFromResource(id);
}

bool TSceneSettingsTabView::LoadTabsFromResource(int16_t id) {
    std::vector<TTabsResourceEntry> entries;
    if (!ReadTabsResource(id, entries)) return false;
    for (const TTabsResourceEntry& entry : entries) {
        KView* page = GetViewServer().MakeViewTree(nullptr, nullptr, entry.pageViewId, {0, 0}, false);
        // An entry whose page cannot be made is skipped, so the later tabs move down: without the
        // second of four pages, the third entry becomes tab 2. True therefore means that the
        // resource was read, not that every page exists.
        if (!page) continue;
        AddPage(page, entry.title, entry.iconId, true);
    }
    return true;
}

// The set view -------------------------------------------------------------------------------------

void TSceneSetView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fTabView = dynamic_cast<TSceneSettingsTabView*>(FindSubView(kSettingsTabViewId));
    if (!fTabView) Failure(-5, 0);
    fTabView->SelectTab(1);
}

int32_t TSceneSetView::CountPages() {
    // Zero until `DoPostCreate` has found the tab view, so loops over the pages do nothing before
    // then.
    return fTabView ? fTabView->GetTabCount() : 0;
}

TSceneSettingsPage* TSceneSetView::GetPage(int32_t number) {
    // Numbers start at 1. A page that is not a `TSceneSettingsPage` gives null, and the loops over
    // the pages skip it.
    return fTabView ? dynamic_cast<TSceneSettingsPage*>(fTabView->MakePageView(number)) : nullptr;
}

void TSceneSetView::LoadFromDocument(TSceneDocument* document) {
    // Every page is loaded, not just the one in front, because `ApplyToDocument` writes them all
    // back; a page left out would write old values over the document's.
    for (int32_t i = 1; i <= CountPages(); ++i)
        if (TSceneSettingsPage* page = GetPage(i)) page->LoadFromDocument(document);
}

void TSceneSetView::ApplyToDocument(TSceneDocument* document) {
    TScene* scene = document ? document->GetScene() : nullptr;
    if (!scene) Failure(-5, 0);
    TRenderSession* session = scene->GetRenderSession();
    if (!session) Failure(-5, 0);
    // The old state has to be copied before the first page runs: the pages write straight into the
    // session's settings and the scene's effects, and these copies are what undo restores.
    TRenderSettings oldSettings;
    CopySettings(session->GetDocumentSettings(), oldSettings);
    // A clone of its own, components included, so the pages' changes to the scene do not reach it.
    // It stays null for a scene without effects.
    TRenderingEffects* oldEffects =
        scene->GetEffects() ? scene->GetEffects()->Clone(kCloneComponents) : nullptr;
    TFailureFrame frame;
    try {
        for (int32_t i = 1; i <= CountPages(); ++i)
            if (TSceneSettingsPage* page = GetPage(i)) page->ApplyToDocument(document);
        frame.Remove();
    } catch (const TFailure& failure) { // no command: the pages applied keep their effect
        // No command has taken the clone over yet, so it is released here before the failure goes
        // on with its number and message.
        if (oldEffects) oldEffects->Release();
        Failure(failure.Number(), failure.Message());
    }
    // Built only after the pages have run, because the constructor reads the new state from the
    // document. The command takes over `oldEffects` and releases it in its destructor;
    // `oldSettings` is a local and gets copied.
    PostCommand(new TSceneSettingsCommand(this, document, oldSettings, oldEffects));
}

TSceneSettingsSubView& TSceneSetView::RequiredSubView(OSType id) {
    return *FindRequiredSubView<TSceneSettingsSubView>(*this, id);
}

void TSceneSetView::LoadSubViews(TRenderSettings& settings) {
    for (OSType id : {'ImSz', 'OUTV', 'GBUV', 'EXTV', 'TCam'}) RequiredSubView(id).LoadFromSettings(settings);
}

void TSceneSetView::SaveSubViews(TRenderSettings& settings) {
    for (OSType id : {'ImSz', 'OUTV', 'GBUV', 'EXTV', 'TCam'}) {
        // 'GBUV' may be missing when saving, and the record then keeps what it held for it. The
        // other views are required.
        if (id == 'GBUV' && !FindSubView(id)) continue;
        RequiredSubView(id).SaveToSettings(settings);
    }
}

void TSceneSetView::SetPresetTitle(const TString& name) {
    KWindow* window = GetWindow();
    if (!window) return;
    TString255 title, tail;
    GetIndexedString(title, kRenderSettingsTextsList, kDialogTitleItem);
    // The title is a fixed text followed by the preset's name; an empty name is replaced by the
    // untitled text.
    if (name.GetByteLength() > 0)
        tail.Assign(name);
    else
        GetIndexedString(tail, kRenderSettingsTextsList, kUntitledPresetItem);
    title.Append(tail);
    window->SetTitle(title);
}

bool TSceneSetView::DoMenuCommand(int32_t command) {
    if (command == kLoadScenePresetCommand) {
        TRenderSettings settings;
        // The preset goes into a local record first, so the views and the title change only when
        // loading returned true. The command counts as handled either way.
        if (LoadRenderSettingsPreset(settings)) {
            SetPresetTitle(settings.GetName());
            LoadSubViews(settings);
        }
        return true;
    }
    if (command == kSaveScenePresetCommand) {
        TRenderSettings settings;
        // The record is filled from the views, not from the scene, so the preset also holds edits
        // that have not been applied yet.
        SaveSubViews(settings);
        if (SaveRenderSettingsPreset(settings)) SetPresetTitle(settings.GetName());
        return true;
    }
    return KView::DoMenuCommand(command);
}

// The window -----------------------------------------------------------------------------------------

TSceneDocument* TSceneSettingsWindow::GetSceneDocument() {
    // Null when the window has no document or one of another kind.
    return dynamic_cast<TSceneDocument*>(KView::GetDocument());
}

void TSceneSettingsWindow::Reload() {
    // Looked up anew at each reload and kept for `DoEvent`, which applies nothing while it is
    // null.
    fSetView = dynamic_cast<TSceneSetView*>(FindSubView(kSetViewId));
    if (fSetView) fSetView->LoadFromDocument(GetSceneDocument());
}

void TSceneSettingsWindow::DocumentChanged(int32_t message) {
    // Each of these views is optional: one that is absent or of another class is skipped.
    for (OSType id : {'TCam', 'ImSz', 'FFMT'})
        if (auto* view = dynamic_cast<TSceneSettingsSubView*>(FindSubView(id)))
            view->DocumentChanged(message);
}

void TSceneSettingsWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (std::find(std::begin(kAppliedEvents), std::end(kAppliedEvents), eventNumber) ==
        std::end(kAppliedEvents)) {
        KWindow::DoEvent(eventNumber, source, data);
        return;
    }
    // An applied event ends here and does not reach the base, even when there is no set view.
    if (!fSetView) return;
    TSceneDocument* document = GetSceneDocument();
    fSetView->ApplyToDocument(document);
    if (document) document->Changed(kSceneSettingsAppliedMessage, nullptr);
    // Loads the pages again after the document has announced the change, so they show what it
    // holds now and not what was entered.
    Reload();
}

bool TSceneSettingsWindow::DoMenuCommand(int32_t command) {
    if (command == kSaveScenePresetCommand) {
        // Searched for here instead of taken from `fSetView`, so the command does not depend on an
        // earlier `Reload`.
        auto* setView = dynamic_cast<TSceneSetView*>(FindSubView(kSetViewId));
        if (!setView) Failure(-5, 0);
        return setView->DoMenuCommand(command);
    }
    if (command == kRenderEffectsCommand) {
        auto* setView = dynamic_cast<TSceneSetView*>(FindSubView(kSetViewId));
        // The effects tab is found by the class of its page, so it may stand at any position.
        // Without a set view or such a page nothing is selected, yet the command still counts as
        // handled.
        for (int32_t i = 1; setView && i <= setView->CountPages(); ++i)
            if (dynamic_cast<TEffectsPage*>(setView->GetPage(i))) setView->GetTabView()->SelectTab(i);
        return true;
    }
    return KWindow::DoMenuCommand(command);
}

void TSceneSettingsWindow::SetShown(bool shown, bool redraw) {
    // Reloaded before the base shows the window, so it does not appear with old values. Hiding
    // reloads nothing.
    if (shown) Reload();
    KWindow::SetShown(shown, redraw);
}

void TSceneSettingsWindow::SetTitleName(const TString& name) {
    KWindow::SetTitleName(name);
}

// The modal form ---------------------------------------------------------------------------------------

TSceneSetView* TSceneSettingsModalDlog::SetView() {
    return FindRequiredSubView<TSceneSetView>(*this, kSetViewId);
}

void TSceneSettingsModalDlog::Prepare(TSceneDocument* document, TRenderSettings& settings) {
    TSceneSetView* setView = SetView();
    TSceneSettingsTabView* tabs = setView->GetTabView();
    // Deleting from the highest number down keeps the lower numbers valid. With five tabs, 5, 4
    // and 3 go and 1 and 2 stay; going upwards, the old tab 4 would become 3 after the first
    // deletion. The count test skips numbers that do not exist, so a second `Prepare` on two tabs
    // deletes nothing.
    for (int32_t tab : kModalDeletedTabs)
        if (tab <= tabs->GetTabCount()) tabs->DeletePage(tab, true, true, true);
    // The tab selected until now may be among those deleted.
    tabs->SelectTab(1);
    for (int32_t i = 1; i <= setView->CountPages(); ++i) {
        if (TSceneSettingsPage* page = setView->GetPage(i)) {
            if (document) page->LoadFromDocument(document); // a job's scene may have no open document
            // Comes after the document's values, so that where a page takes both, those of the
            // record are the ones shown.
            page->LoadFromSettings(settings);
        }
    }
}

// Writes into the record only; the scene document is not applied to, and no undo command is
// posted.
void TSceneSettingsModalDlog::Commit(TRenderSettings& settings) {
    TSceneSetView* setView = SetView();
    for (int32_t i = 1; i <= setView->CountPages(); ++i)
        if (TSceneSettingsPage* page = setView->GetPage(i)) page->SaveToSettings(settings);
}

namespace {

/// The open scene document of `scene`; null when none is open.
TSceneDocument* FindSceneDocument(TScene* scene) {
    KApplication* application = GetApplication();
    if (!application || !scene) return nullptr;
    const TPointerList& documents = application->GetDocuments();
    // Matches by the scene's identity and returns the first hit. Open documents of other kinds
    // fail the cast and are passed over.
    for (int32_t i = 1; i <= documents.Count(); ++i)
        if (auto* document = dynamic_cast<TSceneDocument*>(static_cast<KDocument*>(documents.At(i))))
            if (document->GetScene() == scene) return document;
    return nullptr;
}

/// The render session's editing of a render job's settings: the modal form 19100, prepared with
/// the document of `scene` (if one is open) and the settings; 'ok  ' commits. Closed in every case.
void EditJobSettingsInForm(TScene* scene, TRenderSettings& settings) {
    KWindow* window = GetViewServer().MakeWindow(kSceneSettingsModalView, nullptr);
    auto* form = dynamic_cast<TSceneSettingsModalDlog*>(window);
    if (!form) {
        // A window of another class still has to be closed before the failure; null means that
        // none was made.
        if (window) window->Close();
        Failure(-5, 0);
    }
    TFailureFrame frame;
    try {
        form->Prepare(FindSceneDocument(scene), settings);
        // Any item other than OK skips `Commit`, so the pages' values are not written back to the
        // record.
        if (form->PoseModally() == kOKItem) form->Commit(settings);
        frame.Remove();
    } catch (const TFailure& failure) {
        // `Failure` leaves the function, so the close at its end would not be reached; without
        // this one the form would stay open.
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    window->Close();
}

} // namespace

// The command --------------------------------------------------------------------------------------------

TSceneSettingsCommand::TSceneSettingsCommand(TSceneSetView* setView, TSceneDocument* document,
                                             const TRenderSettings& oldSettings,
                                             TRenderingEffects* oldEffects)
    : KCommand(kSceneSettingsChangeCommand, document, true, true, document),
      fNewSettings(std::make_unique<TRenderSettings>()), fOldSettings(std::make_unique<TRenderSettings>()),
      fOldEffects(oldEffects), fScene(document ? document->GetScene() : nullptr), fDocument(document),
      fSetView(setView) {
    // Copied, because the caller's record is a local that ends before the command does.
    CopySettings(oldSettings, *fOldSettings);
    // Read from the document at this moment, so the command must be made after the pages have
    // written and before anything else changes the settings.
    CopySettings(SettingsOf(document), *fNewSettings);
    if (fScene && fScene->GetEffects()) fNewEffects = fScene->GetEffects()->Clone(kCloneComponents);
}

TSceneSettingsCommand::~TSceneSettingsCommand() {
    // Both clones belong to the command, whether it was last done or undone. Either is null if the
    // scene had no effects when it was taken.
    if (fOldEffects) fOldEffects->Release();
    if (fNewEffects) fNewEffects->Release();
}

// The pages wrote the new values before the command was posted, so the first run only announces
// the change.
void TSceneSettingsCommand::DoIt() {
    if (fScene) fScene->Changed(kSceneSettingsChangedMessage);
}

void TSceneSettingsCommand::UndoIt() {
    Restore(*fOldSettings, fOldEffects);
}

void TSceneSettingsCommand::RedoIt() {
    Restore(*fNewSettings, fNewEffects);
}

void TSceneSettingsCommand::Restore(const TRenderSettings& settings, TRenderingEffects* effects) {
    // Copies into the scene's existing effects object instead of replacing it, so pointers to that
    // object, such as the effects page's, stay valid. The command's own copy is only the source
    // and can serve again for the next undo or redo.
    if (effects && fScene && fScene->GetEffects()) effects->CopyTo(kCloneComponents, fScene->GetEffects());
    CopySettings(settings, SettingsOf(fDocument));
    // Only after settings and effects are both back, so that the pages do not show a mix of two
    // states.
    if (fSetView) fSetView->LoadFromDocument(fDocument);
    if (fScene) fScene->Changed(kSceneSettingsChangedMessage);
}

// Registrations
// ----------------------------------------------------------------------------------------------

void RegisterSceneSettingsClasses() {
    (void)gWindowClass.GetPosition();
    (void)gTabViewClass.GetPosition();
    (void)gModalClass.GetPosition();
    (void)gSetViewClass.GetPosition();
    (void)gPageClass.GetPosition();
    RegisterOutputPageClasses();
    RegisterSceneSettingsPagesClasses();
    // Passing a function pointer lets the job settings code open the modal form without knowing
    // its class.
    SetJobSettingsEditor(&EditJobSettingsInForm);
}

void RegisterSceneSettingsPageClasses() {
    // The page classes register themselves with their files' static objects.
    RegisterOutputPageClasses();
    // Covers the page classes alone: unlike `RegisterSceneSettingsClasses`, this function does not
    // set the job settings editor.
    RegisterSceneSettingsPagesClasses();
}
