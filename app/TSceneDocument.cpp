// app/TSceneDocument.cpp - the scene document: construction and the scene's lifetime, its
// windows, reading and writing through the 3D importers and exporters with the thumbnail,
// closing and reverting, and the render and playback commands.
#include "app/TSceneDocument.h"

#include "app/SceneWindowLayout.h"
#include "app/ShellRegistrations.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "controls/KAboutDialog.h"
#include "controls/KWorkspace.h"
#include "controls/Toolbars.h"
#include "extension_api/TImageInterfaces.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_store/TStoredImage.h"
#include "interfaces/IScene.h"
#include "rendering/TRenderList.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"
#include "shading/ShadingRegistrations.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

/// The scene takes the name of its file or document, cut to what a scene's name holds: a file
/// with a longer name still opens (the name was refused, and the document with it).
void SetSceneName(TScene& scene, const TString& name) {
    TString31 cut;
    cut.Append(name);
    scene.SetName(cut);
}

/// The commands the document always enables besides the playback commands.
constexpr int32_t kAlwaysEnabledCommands[] = {kEnabledOnlyCommand401, kRenderEffectsCommand, kShowSceneSettingsCommand,
                                              kRenderCommand, kSceneSettingsPassCommand, kRenderAgainCommand,
                                              kEnabledOnlyCommand5113};
/// The look flags of the UI defaults under which the organiser window is an ordinary window.
constexpr uint8_t kSharedWindowLookFlags = 2 | 4;
/// The class of the scene settings window, which its view tree names.
constexpr const char* kSceneSettingsWindowClass = "TSceneSettingsWindow";
/// The text the exporter's disk estimate gets when the document has no file yet.
constexpr const char* kDiskSpaceText = "Calc Disk Space";
/// The command whose document kind a revert asks for.
constexpr int32_t kOpenDocumentKindCommand = 20;

/// Shows the wait cursor while it lives.
class TBusyCursor {
public:
    TBusyCursor() { SetCursorById(kWaitCursor); }
    ~TBusyCursor() { SetCursorById(kArrowCursor); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

/// Releases a component's reference on every way out.
template <class T>
class TComponentReference {
public:
    explicit TComponentReference(T* component) : fComponent(component) {}
    ~TComponentReference() {
        if (fComponent) fComponent->Release();
    }
    TComponentReference(const TComponentReference&) = delete;
    TComponentReference& operator=(const TComponentReference&) = delete;
    T* operator->() const { return fComponent; }
    T* Get() const { return fComponent; }

private:
    T* fComponent;
};

KWindow* WindowAt(const TPointerList& windows, int32_t index) {
    return static_cast<KWindow*>(windows.At(index));
}

/// The module family of a shell window; 0 for other windows.
OSType ModuleFamilyOf(KWindow* window) {
    auto* shell = dynamic_cast<TShellWindow*>(window);
    return shell ? shell->GetModuleFamily() : 0;
}

/// Whether a class creator of that name is registered.
bool IsClassRegistered(const char* name) {
    return NewObjectByName(name) != nullptr;
}

/// The scene's ambient light as its extension interface answers it (black when it cannot be
/// asked).
TColor GetAmbientLight(TScene& scene) {
    TColor light;
    void* object = nullptr;
    IUnknown* sceneObject = scene.GetExtensionInterface();
    if (sceneObject && sceneObject->QueryInterface(IID_IScene, &object) == S_OK && object) {
        static_cast<IScene*>(object)->GetAmbientLight(&light);
        static_cast<IScene*>(object)->Release();
    }
    return light;
}

/// The window is freed when it closes, then closed.
void CloseAndFreeWindow(KWindow* window) {
    window->SetFreeOnClose(true);
    window->Close();
}

} // namespace

TDragPreference& GetDragPreference() {
    static TDragPreference preference;
    return preference;
}

void RegisterDragPreference() {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return;
    TString255 name;
    GetIndexedString(name, kDragPreferenceNames, 1);
    manager->AddPreference(kDragPreferenceKey, kDragPreferenceId, kDragPreferenceId, kDragPreferenceId,
                           &GetDragPreference(), name.GetText());
}

// TSceneDocumentBase Definition

TSceneDocumentBase::TSceneDocumentBase(KFileSpec* file, OSType type) : KFileDocument(file, type) {}

// TSceneDocument Definition

TSceneDocument::TSceneDocument(KFileSpec* file, OSType type) : TSceneDocumentBase(file, type) {
    fScene = new TScene;
    TFailureFrame frame;
    try {
        if (file) {
            TString255 name;
            file->GetBaseName(name);
            fName.SetBytes(nullptr, 0);
            fName.Append(name);
        }
        NameScene();
        frame.Remove();
    } catch (const TFailure& failure) { // a half-made document runs no destructor: the scene goes here
        ReleaseScene();
        Failure(failure.Number(), failure.Message());
    }
}

TSceneDocument::~TSceneDocument() {
    ReleaseScene();
    delete fSceneSettingsWindow;
    DeleteSelection();
}

// Handler and document slots --------------------------------------------------------------------------

void TSceneDocument::Changed(int32_t change, KObject* source) {
    // The window's own applied edits (9480) it has shown already.
    if (change != kUntoldDocumentChange)
        if (KSceneSettingsFace* face = GetSceneSettingsFace()) face->DocumentChanged(change);
    bool stopped = false;
    if (IsRendering()) {
        fScene->GetRenderSession()->StopRender();
        stopped = true;
    }
    TSceneDocumentBase::Changed(change, source);
    if (stopped) RunModalWindowById(kRenderStoppedWindow);
}

bool TSceneDocument::DoMenuCommand(int32_t command) {
    TRenderSession* session = GetRenderSession();
    const auto agreesToStop = [session] { return !session || session->AskStopRender(); };

    switch (command) {
    case kRenderEffectsCommand:
        if (!fScene || !agreesToStop()) return true;
        if (OpenRenderEffectsEditor(fScene->GetEffects(), this)) {
            Changed(kRenderEffectsCommand, this);
        } else if (fSceneSettingsWindow) {
            // No editor of their own: the effects are edited on the scene settings' effects page,
            // chosen before the window shows.
            fSceneSettingsWindow->DoMenuCommand(kRenderEffectsCommand);
            fSceneSettingsWindow->Open();
            fSceneSettingsWindow->Select();
        }
        return true;
    case kShowSceneSettingsCommand:
        if (agreesToStop() && fSceneSettingsWindow) {
            fSceneSettingsWindow->Open();
            fSceneSettingsWindow->Select();
        }
        return true;
    case kRenderCommand:
    case kRenderAgainCommand:
        // Pending edits of the target are applied before the scene is rendered.
        if (KApplication* application = GetApplication()) {
            application->SetTarget(nullptr);
            application->ProcessQueuedEvents();
        }
        if (session && agreesToStop()) {
            if (session->IsPlaying()) session->StopPlayback(true);
            session->RenderWithDocumentSettings();
        }
        return true;
    case kApplyBehaviorsCommand:
        if (fScene && agreesToStop()) fScene->ApplyBehaviors(true, nullptr);
        return true;
    case kSceneSettingsPassCommand:
        if (fSceneSettingsWindow) fSceneSettingsWindow->DoMenuCommand(kSceneSettingsCommand);
        return true;
    default:
        break;
    }
    if (command >= kPlayBackwardCommand && command <= kLoopCommand) {
        DoPlaybackCommand(command);
        return true;
    }

    // A preset item of the presets menu: the presets follow the item of 5114 and a separator.
    int16_t menu = 0, item = 0, anchorMenu = 0, anchorItem = 0;
    CommandToMenuItem(command, menu, item);
    if (menu == kPresetsMenu && CommandToMenuItem(kPresetsAnchorCommand, anchorMenu, anchorItem) &&
        anchorMenu == kPresetsMenu && item >= anchorItem + 2) {
        if (session && agreesToStop()) session->RenderWithPreset(item - (anchorItem + 2) + 1);
        return true;
    }
    return TSceneDocumentBase::DoMenuCommand(command);
}

void TSceneDocument::DoSetupMenus() {
    TSceneDocumentBase::DoSetupMenus();
    for (int32_t command : kAlwaysEnabledCommands) EnableCommand(command, true);
    if (TRenderSettingsLibrary* presets = TRenderSettingsLibrary::FindInstance())
        presets->EnablePresetItems();
    EnableCommand(kApplyBehaviorsCommand, true);
    SetupPlaybackCommands();
}

bool TSceneDocument::AllowsCommand(int32_t command) {
    if (TRenderSession* session = GetRenderSession()) {
        if (session->IsRendering()) {
            if (!session->AskStopRender()) return false;
            if (command == 1) return false;
        }
        if (session->IsPlaying()) {
            session->StopPlayback(false);
            return false;
        }
    }
    return TSceneDocumentBase::AllowsCommand(command);
}

OSType TSceneDocument::GetTypeKey() {
    return kSceneDocumentTypeKey;
}

bool TSceneDocument::AddsToRecentFiles(int32_t, OSType) {
    return true;
}

void TSceneDocument::FreeContent() {
    ReleaseScene();
}

void TSceneDocument::InitContent() {
    ResetContents();
}

void TSceneDocument::PreparationHookA(intptr_t) {
    ResetContents();
}

void TSceneDocument::ReadDocument(OSType type, int32_t mode) {
    fAnimationDataLost = false;
    TSceneDocumentBase::ReadDocument(type, mode);
    if (!fAnimationDataLost) {
        // A scene document is named after its file's base name, as when it is made for a file.
        if (KFileSpec* file = fFileHandler->IsOpen() ? fFileHandler->GetFileSpec() : nullptr) {
            TString255 name;
            file->GetBaseName(name);
            fName.SetBytes(nullptr, 0);
            fName.Append(name);
        }
        return;
    }
    fAnimationDataLost = false;
    // The file held animation that was not read: forget it, so that saving cannot overwrite it
    // with the scene that lost the animation.
    TString255 message;
    GetIndexedString(message, kSceneDocumentStrings, kAnimationDataLostItem);
    AlertMessage(message);
    fFileHandler->SetFileSpec(FailIfNull(::NewFileSpec()));
    SetChangeCount(1);
    TString255 name;
    MakeUntitledName(name);
    SetName(name);
}

void TSceneDocument::OpenDocument(bool reopening) {
    TSceneDocumentBase::OpenDocument(reopening);
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

OSType ListWindowFamilyFromPrefs() {
    TComponentRegistry* registry = GetComponentRegistry();
    auto* hierarchy = dynamic_cast<TModuleInfo*>(
        registry ? registry->FindComponent(kWindowModuleFamily, kHierarchyModule) : nullptr);
    if (hierarchy) {
        int32_t mode = 1;
        if (hierarchy->HasPreferences()) hierarchy->GetPreferences().GetParam(kHierDisplayModeKey, &mode);
        if (mode != 2 && mode != 3) return kHierarchyModule;
    }
    return IsAnimationAvailable() ? kTimeLineModule : kHierarchyModule;
}

void SplitDocumentArea(const Rect16& area, Rect16& organiser, Rect16& scene) {
    const int32_t width = area.right - area.left;
    const int32_t column = std::min(std::clamp(width / 4, int32_t(kLeastOrganiserWidth), int32_t(kMostOrganiserWidth)),
                                    width / 2);
    organiser = area;
    organiser.right = static_cast<int16_t>(area.left + column);
    scene = area;
    scene.left = organiser.right;
}

void TSceneDocument::OpenWindows() {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager || !fScene) return;
    TSceneNode* root = fScene->GetTreeRoot();

    // 1. The organiser: the list-window family the hierarchy's stored display mode asks for.
    ListWindowFamily = ListWindowFamilyFromPrefs();
    const OSType organiser = ListWindowFamily;
    TComponentRegistry* registry = GetComponentRegistry();

    // 2. The module windows of every scene, then the organiser and the 3D window.
    std::vector<KWindow*> collected;
    KWindow* organiserWindow = nullptr;
    KWindow* sceneWindow = nullptr;
    // The organiser and the 3D window share the document area side by side.
    Rect16 area, organiserArea, sceneArea;
    ::GetDocumentAreaRect(area);
    SplitDocumentArea(area, organiserArea, sceneArea);
    const auto open = [&](OSType family, const Rect16* place) -> KWindow* {
        TModuleRequest request;
        request.family = family;
        request.object = root;
        if (place) {
            request.location = {place->left, place->top};
            request.size = {static_cast<int16_t>(place->right - place->left),
                            static_cast<int16_t>(place->bottom - place->top)};
        }
        KWindow* window = manager->OpenModuleWindow(request);
        if (window) window->SetDocument(this);
        return window;
    };
    TFailureFrame frame;
    try {
        if (registry) {
            TComponentIterator modules(registry->FindFamily(kWindowModuleFamily),
                                       TComponentIterator::Order::Registration);
            for (TComponentInfo* info = modules.First(); info; info = modules.Next()) {
                auto* module = dynamic_cast<TModuleInfo*>(info);
                if (!module || module->GetKind() != kStartupModuleKind || module->GetFlag() == 0) continue;
                if (KWindow* window = open(module->GetID(), nullptr)) collected.push_back(window);
            }
        }
        organiserWindow = open(organiser, &organiserArea);
        sceneWindow = open(kPerspectiveModule, &sceneArea);
        frame.Remove();
    } catch (const TFailure& failure) {
        for (KWindow* window : {sceneWindow, organiserWindow})
            if (window) collected.push_back(window);
        for (KWindow* window : collected) CloseAndFreeWindow(window);
        Failure(failure.Number(), failure.Message());
        return;
    }

    // 3. Titles of the collected windows and the organiser.
    if (fName.GetByteLength() != 0) {
        for (KWindow* window : collected) window->SetTitle(fName);
        if (organiserWindow) organiserWindow->SetTitle(fName);
    }

    // 4. One selection for all; which windows close the document and which are freed.
    DeleteSelection();
    fSelection = new TSelection;
    std::vector<KWindow*> all = collected;
    for (KWindow* window : {organiserWindow, sceneWindow})
        if (window) all.push_back(window);
    for (KWindow* window : all)
        if (auto* shell = dynamic_cast<TShellWindow*>(window); shell && shell->GetOwner())
            shell->GetOwner()->SetSelection(fSelection);
    for (KWindow* window : collected) {
        window->SetMainWindow(false);
        window->SetFreeOnClose(false);
    }
    if (organiserWindow) {
        const bool ordinary = (GetUIDefaults().nativeLook & kSharedWindowLookFlags) == 0;
        organiserWindow->SetMainWindow(ordinary);
        organiserWindow->SetFreeOnClose(ordinary);
    }
    if (sceneWindow) {
        // NOTE: closing the 3D window closes the document, which then has no use for it.
        sceneWindow->SetMainWindow(true);
        sceneWindow->SetFreeOnClose(true);
    }

    // 5. The scene settings window, kept for the document's lifetime.
    if (!fSceneSettingsWindow && IsClassRegistered(kSceneSettingsWindowClass)) {
        fSceneSettingsWindow = GetViewServer().MakeWindow(kSceneSettingsView, this);
        if (fSceneSettingsWindow) {
            ReloadSceneSettingsWindow();
            fSceneSettingsWindow->SetFreeOnClose(false);
        }
    }

    // 6. The window layout: the scene's saved workspace, else "Default Document"; the saved one
    // serves this opening only.
    if (KWorkspaceManager* workspaces = GetWorkspaceManager())
        workspaces->ApplyDocumentWorkspace(this, GetLayoutWorkspace(fScene->GetWindowLayout()));
    fScene->SetWindowLayout(nullptr);

    // 7. The document opens unchanged.
    SetChangeCount(GetChangeCount());
    SetChangeCount(0);

    // 8. The windows are shown, the 3D window in front; the palettes as they were.
    for (KWindow* window : all) window->Open();
    if (sceneWindow) sceneWindow->Select();
    if (manager->ArePalettesVisible()) manager->SetPalettesVisible(true, true);
}

void TSceneDocument::Close() {
    // 1.-3. The changes.
    int16_t answer = kDiscardChangesAnswer;
    if (HasChanges()) {
        answer = AskSaveChanges();
        if (answer != kSaveChangesAnswer && answer != kDiscardChangesAnswer) {
            Failure(0, kSilentFailureMessage);
            return;
        }
    }
    Changed(kDocumentClosingChange, this);
    if (answer == kSaveChangesAnswer) {
        DoSaveCommand(kSaveWhileClosingCommand);
        if (HasChanges()) {
            Failure(0, kSilentFailureMessage);
            return;
        }
    } else {
        Discard();
    }

    // The selection goes with the modules that share it (below, with their windows).
    DeleteSelection();

    // 4. The views (the windows are listed among them too; they go below). Only the tops of their
    // trees: a view goes with its superview, which deletes it (a window's views with the window).
    std::vector<KView*> views;
    for (int32_t i = 1; i <= fViews.Count(); ++i)
        if (auto* view = static_cast<KView*>(fViews.At(i));
            !dynamic_cast<KWindow*>(view) && !view->GetSuperView())
            views.push_back(view);
    for (KView* view : views) {
        RemoveView(view);
        delete view;
    }
    // 5. The 3D windows that are not main windows.
    std::vector<KWindow*> windows;
    for (int32_t i = 1; i <= fWindows.Count(); ++i) windows.push_back(WindowAt(fWindows, i));
    for (KWindow* window : windows)
        if (ModuleFamilyOf(window) == ModuleFamilyOfWindowKind(kPerspectiveWindowKind) && !window->IsMainWindow()) {
            window->Close();
            std::erase(windows, window);
        }
    // 6. The scene settings window.
    if (KWindow* settings = std::exchange(fSceneSettingsWindow, nullptr)) {
        std::erase(windows, settings);
        delete settings;
    }
    // 7. The others: hierarchy windows that are not main go without closing.
    for (KWindow* window : windows) {
        if (fWindows.IndexOf(window) == 0) continue; // went with an earlier one
        if (ModuleFamilyOf(window) == ModuleFamilyOfWindowKind(kHierarchyWindowKind) && !window->IsMainWindow())
            delete window;
        else
            window->Close();
    }
    // 8. The Window menu.
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

void TSceneDocument::Revert() {
    KApplication* application = GetApplication();
    KFileSpec* own = fFileHandler->GetFileSpec();
    if (!application || !own) return;
    KFileSpec* file = FailIfNull(::NewFileSpec());
    file->CopyFrom(*own);
    const int32_t kind = application->GetDocumentKind(kOpenDocumentKindCommand, file);
    KDocument* document = application->NewDocumentObject(kind, file, kAnyFileType);
    if (!document) {
        delete file;
        Failure(-5, 0);
        return;
    }
    TFailureFrame frame;
    try {
        document->SetDocumentKind(kind);
        document->ReadDocument(kAnyFileType, 0);
        document->OpenDocument(false);
        frame.Remove();
    } catch (const TFailure& failure) {
        document->SetChangeCount(0);
        TFailureFrame closing;
        try {
            document->Close();
            closing.Remove();
        } catch (const TFailure&) { // the reading's failure is the one reported
        }
        document->Free();
        Failure(failure.Number(), failure.Message());
        return;
    }
    SetChangeCount(0);
    CloseAndFree();
    // NOTE: this document is gone; the silent failure keeps the revert command from touching it.
    Failure(0, kSilentFailureMessage);
}

void TSceneDocument::SetName(const TString& name) {
    TSceneDocumentBase::SetName(name);
    NameScene();
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

void TSceneDocument::AddToWindowMenu(int16_t menu) {
    for (int32_t i = 1; i <= fWindows.Count(); ++i) {
        KWindow* window = WindowAt(fWindows, i);
        TString255 title;
        window->GetTitle(title);
        // The item names its own place in the menu, as the document's item does.
        const int16_t position = static_cast<int16_t>(CountMenuItems(menu) + 1);
        InsertMenuItem(menu, title, kAppendMenuItem, MenuItemToCommand(menu, position), 0);
        window->SetWindowMenuItem(CountMenuItems(menu));
    }
}

// File document slots ------------------------------------------------------------------------------

bool TSceneDocument::SavesAsCopy(int32_t, OSType type) {
    return IsForeignSaveType(type);
}

bool TSceneDocument::ReadsAsImport(OSType type) {
    return IsForeignReadType(type);
}

void TSceneDocument::PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type) {
    CheckSave(file, command, copy, type);
}

void TSceneDocument::GetFileTypes(int32_t, TPointerList& types) {
    // NOTE: the records stay the application's: the save dialog's list does not free them.
    TSceneApplication* application = GetSceneApplication();
    if (!application) return;
    for (int32_t i = 1; i <= application->GetExporterCount(); ++i)
        types.Append(const_cast<KFileType*>(&application->GetExporterEntry(i)->fileType));
}

void TSceneDocument::GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) {
    TSceneDocumentBase::GetFileTypesAndDefault(command, types, type);
    if (TSceneApplication* application = GetSceneApplication()) type = application->GetFirstExporterType();
}

int16_t TSceneDocument::SaveDialogHook(int16_t query, intptr_t, intptr_t, intptr_t type) {
    // NOTE: -65535 seen as the hook's 16 bits.
    if (query < 0) return static_cast<int16_t>(-65535);
    TSceneApplication* application = GetSceneApplication();
    switch (query) {
    case 1:
        if (application && fScene)
            application->RunExportOptions(static_cast<OSType>(type), fScene, fScene->GetTreeRoot());
        return 0;
    case 2:
        return application && application->ExporterHasOptions(static_cast<OSType>(type)) ? 0 : 1;
    default:
        return 1;
    }
}

bool TSceneDocument::ReadsFileItself(bool, OSType) {
    return true;
}

void TSceneDocument::EstimateFileSize(OSType type, int32_t& bytes) {
    CalcDiskSpace(type, bytes);
}

void TSceneDocument::WriteFile(KFileSpec& file, OSType type) {
    TBusyCursor busy;
    TSceneApplication* application = GetSceneApplication();
    T3DExportComponent* exporter = application ? application->FindExporter(type) : nullptr;
    if (!exporter || !fScene) {
        Failure(kNoExporterFailure, 0);
        return;
    }
    // The preview: the image goes with the last reference to its interface.
    TImageInterface* preview = nullptr;
    if (exporter->WantsPreview()) {
        int16_t width = 0, height = 0;
        exporter->GetPreviewSize(width, height);
        auto* image = new TStoredImage;
        preview = new TImageInterface(image);
        TFailureFrame frame;
        try {
            image->Allocate(std::clamp<int32_t>(width, 1, kThumbnailSize),
                            std::clamp<int32_t>(height, 1, kThumbnailSize), 32);
            frame.Remove();
        } catch (const TFailure& failure) {
            preview->Release();
            Failure(failure.Number(), failure.Message());
            return;
        }
        if (!MakeThumbnail(*image)) {
            preview->Release();
            preview = nullptr;
        }
    }
    TString255 path;
    file.GetPathString(path);
    TFailureFrame frame;
    try {
        exporter->SetPreview(preview);
        exporter->Export(path.GetText(), fScene->GetExtensionInterface(),
                         fScene->GetTreeRoot() ? fScene->GetTreeRoot()->GetExtensionInterface() : nullptr);
        exporter->SetPreview(nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        exporter->SetPreview(nullptr);
        if (preview) preview->Release();
        Failure(failure.Number(), failure.Message());
        return;
    }
    if (preview) preview->Release();
}

void TSceneDocument::ReadFile(KFileSpec& file, OSType type) {
    if (KApplication* application = GetApplication()) application->UpdateAllWindows(false);
    TSceneApplication* application = GetSceneApplication();
    T3DImportComponent* found = application && fScene ? application->FindImporter(type) : nullptr;
    if (!found) {
        Failure(kNoImporterFailure, 0);
        return;
    }
    {
        TComponentReference<T3DImportComponent> importer(found);
        TString255 path;
        file.GetPathString(path);
        IUnknown* scene = fScene->GetExtensionInterface();
        if (!importer->Prepare(path.GetText(), scene, nullptr)) {
            Failure(0, kSilentFailureMessage);
            return;
        }
        if (importer->WantsOptionDialog() && !importer->RunParamsDialog()) {
            Failure(0, kSilentFailureMessage);
            return;
        }
        importer->Import(path.GetText(), scene, nullptr);
    }
    TString255 name;
    file.GetBaseName(name);
    SetSceneName(*fScene, name);
    fScene->PurgeUnusedMasters();
    // `ReadDocument` forgets the file once the file handler is done with it.
    fAnimationDataLost = !IsAnimationAvailable() && WasAnimationDataRead();
}

// The scene document's operations --------------------------------------------------------------------

bool GetSceneDocumentPath(TScene* scene, TString& path) {
    KApplication* application = GetApplication();
    if (!application || !scene) return false;
    const TPointerList& documents = application->GetDocuments();
    for (int32_t i = 1; i <= documents.Count(); ++i) {
        auto* document = dynamic_cast<TSceneDocument*>(static_cast<KDocument*>(documents.At(i)));
        if (!document || document->GetScene() != scene) continue;
        KFileHandler* handler = document->GetFileHandler();
        KFileSpec* file = handler && handler->IsOpen() ? handler->GetFileSpec() : nullptr;
        if (!file) return false;
        file->GetPathString(path);
        return true;
    }
    return false;
}

void TSceneDocument::ReleaseScene() {
    TScene* scene = std::exchange(fScene, nullptr);
    if (!scene) return;
    // Another holder (a module showing one of its nodes) keeps the scene alive with its own
    // reference and lets it go later; only the document's reference is the document's to give.
    [[maybe_unused]] const ULONG remaining = scene->Release();
#ifndef NDEBUG
    if (remaining != 0) std::fprintf(stderr, "scene document: %lu references to its scene remain\n", remaining);
#endif
}

void TSceneDocument::ResetContents() {
    if (fScene) fScene->SetDefaults();
}

void TSceneDocument::CheckSave(KFileSpec& file, int32_t command, bool copy, OSType type) {
    TSceneApplication* application = GetSceneApplication();
    if (application && type != application->GetFirstExporterType() &&
        AlertByIDNoParams(kForeignSaveAlert) == 2) {
        Failure(0, 0);
        return;
    }
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return;
    for (int32_t i = 1; i <= fWindows.Count(); ++i)
        if (ModuleBase* module = manager->FindModuleOfWindow(WindowAt(fWindows, i)))
            module->PrepareForSave(file, command, copy, type);
}

bool TSceneDocument::IsForeignSaveType(OSType type) {
    TSceneApplication* application = GetSceneApplication();
    return !application || !application->HasPreferredExporterFor(type);
}

bool TSceneDocument::IsForeignReadType(OSType type) {
    TSceneApplication* application = GetSceneApplication();
    return !application || !application->IsPreferredImporter(type);
}

void TSceneDocument::CalcDiskSpace(OSType type, int32_t& total) {
    TBusyCursor busy;
    TSceneApplication* application = GetSceneApplication();
    T3DExportComponent* exporter = application ? application->FindExporter(type) : nullptr;
    if (!exporter || !fScene) {
        Failure(kNoExporterFailure, 0);
        return;
    }
    TString255 path;
    if (KFileSpec* file = fFileHandler->GetFileSpec()) file->GetPathString(path);
    if (path.GetByteLength() == 0) path.SetText(kDiskSpaceText);
    int32_t size = 0;
    exporter->NeedDiskSpace(path.GetText(), fScene->GetExtensionInterface(),
                            fScene->GetTreeRoot() ? fScene->GetTreeRoot()->GetExtensionInterface() : nullptr, size);
    // The estimate is the exporter's answer: a negative one counts nothing, a sum past the
    // largest count stays there.
    if (size > 0) total = static_cast<int32_t>(std::min<int64_t>(int64_t{total} + size, INT32_MAX));
}

void TSceneDocument::SetComment(const TString& text) {
    if (fScene) fScene->SetComment(text);
}

void TSceneDocument::GetComment(TString& text) {
    if (fScene) fScene->GetComment(text);
}

KSceneSettingsFace* TSceneDocument::GetSceneSettingsFace() const {
    return dynamic_cast<KSceneSettingsFace*>(fSceneSettingsWindow);
}

void TSceneDocument::ReloadSceneSettingsWindow() {
    if (KSceneSettingsFace* face = GetSceneSettingsFace()) face->Reload();
}

void TSceneDocument::SetScene(TScene* scene) {
    ReleaseScene();
    fScene = scene;
    NameScene();
}

bool TSceneDocument::IsRendering() const {
    TRenderSession* session = GetRenderSession();
    return session && session->IsRendering();
}

bool TSceneDocument::MakeThumbnail(TStoredImage& image) {
    return fScene ? RenderSceneThumbnail(*fScene, image) : true;
}

bool RenderSceneThumbnail(TScene& scene, TStoredImage& image) {
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent(kRendererFamily, kThumbnailRenderer) : nullptr;
    auto* renderer = dynamic_cast<TRendererComponent*>(made);
    if (made && !renderer) made->Release();
    if (!renderer) return true;
    TComponentReference<TRendererComponent> reference(renderer);
    IUnknown* output = nullptr;
    bool rendered = true;
    TFailureFrame frame;
    try {
        image.Allocate(kThumbnailSize, kThumbnailSize, 32);
        const Rect16 rect{0, 0, kThumbnailSize, kThumbnailSize};
        renderer->SetScene(scene.GetTreeRoot());
        renderer->SetRenderList(scene.GetRenderList());
        renderer->SetAmbientLight(GetAmbientLight(scene));
        auto* camera = dynamic_cast<TCameraNode*>(scene.GetDefaultCamera());
        if (!camera) Failure(-5, 0);
        renderer->SetCamera(camera);
        output = MakeOutputInterface(&image);
        renderer->SetOutput(output);
        renderer->SetOptions(false, 0);
        renderer->PrepareRender(rect, Vector2{32.0f, 32.0f}, 0.5f, nullptr, nullptr);
        renderer->RenderRect(0, rect);
        frame.Remove();
    } catch (const TFailure&) { // the thumbnail is left out: the caller goes on without it
        rendered = false;
    }
    renderer->SetOutput(nullptr);
    if (output) output->Release();
    return rendered;
}

// Playback -------------------------------------------------------------------------------------------

TPlaybackCommandState GetPlaybackCommandState(int32_t command, const TPlaybackConditions& state) {
    const bool forwardPossible = state.end > state.now || state.loop;
    const bool backwardPossible = state.start < state.now || state.loop;
    const bool idle = !state.playing;
    switch (command) {
    case kPlayBackwardCommand:
    case kFrameBackCommand:
        return {idle && backwardPossible, false};
    case kPlayForwardCommand:
        return {idle && forwardPossible, false};
    case kStopPlaybackCommand:
        return {state.playing, idle};
    case kPlayCommand:
        return {idle && forwardPossible, idle};
    case kToStartCommand:
        return {idle && state.now != state.start, false};
    case kToEndCommand:
        return {idle && state.now != state.end, false};
    case kFrameForwardCommand:
        return {idle && state.end > state.now, false};
    case kLoopCommand:
        return {idle, state.loop};
    case kPlayBackwardButton:
        return {idle && backwardPossible, state.playing && !state.forward};
    case kPlayButton:
        return {idle && forwardPossible, false};
    case kStopButton:
        return {state.playing, idle};
    case kPlayForwardButton:
        return {idle && forwardPossible, state.playing && state.forward};
    case kLoopButton:
        return {idle, state.loop};
    default:
        return {false, false};
    }
}

bool TSceneDocument::GetPlaybackState(TPlaybackConditions& state) const {
    TRenderSession* session = GetRenderSession();
    TTimeSettings* time = session ? session->GetTimeSettings() : nullptr;
    if (!time) return false;
    state.now = fScene->GetTime();
    state.start = time->GetStartTime();
    state.end = time->GetEndTime();
    state.playing = session->IsPlaying();
    state.forward = fPlaysForward;
    state.loop = fLoopPlayback;
    return true;
}

void TSceneDocument::SetupPlaybackCommands() {
    TPlaybackConditions state;
    if (!GetPlaybackState(state)) return;
    for (int32_t command = kPlayBackwardCommand; command <= kLoopCommand; ++command) {
        const TPlaybackCommandState commandState = GetPlaybackCommandState(command, state);
        EnableCheckCommand(command, commandState.enabled, commandState.marked);
    }
    for (int32_t button : {kPlayBackwardButton, kPlayButton, kStopButton, kPlayForwardButton, kLoopButton}) {
        const TPlaybackCommandState buttonState = GetPlaybackCommandState(button, state);
        ::SetToolState(static_cast<int16_t>(button), buttonState.enabled, buttonState.marked);
    }
}

bool TSceneDocument::DoPlaybackCommand(int32_t command) {
    TRenderSession* session = GetRenderSession();
    if (!session || !session->GetTimeSettings()) return false;
    using Step = TRenderSession::PlaybackStep;
    using Direction = TRenderSession::PlaybackDirection;
    using Target = TRenderSession::PlaybackTarget;
    const TRenderSession::PlaybackLoop loop =
        fLoopPlayback ? TRenderSession::PlaybackLoop::Yes : TRenderSession::PlaybackLoop::No;
    switch (command) {
    case kPlayBackwardCommand:
        fPlaysForward = false;
        session->StartPlayback(loop, Step::Continuous, Direction::Backward, Target::NextFrame);
        return true;
    case kPlayForwardCommand:
    case kPlayCommand:
        fPlaysForward = true;
        session->StartPlayback(loop, Step::Continuous, Direction::Forward, Target::NextFrame);
        return true;
    case kStopPlaybackCommand:
        session->StopPlayback(true);
        return true;
    case kToStartCommand:
        session->StartPlayback(loop, Step::Single, Direction::Backward, Target::End);
        return true;
    case kToEndCommand:
        session->StartPlayback(loop, Step::Single, Direction::Forward, Target::End);
        return true;
    case kFrameBackCommand:
        session->StartPlayback(loop, Step::Single, Direction::Backward, Target::NextFrame);
        return true;
    case kFrameForwardCommand:
        session->StartPlayback(loop, Step::Single, Direction::Forward, Target::NextFrame);
        return true;
    case kLoopCommand:
        fLoopPlayback = !fLoopPlayback;
        return true;
    default:
        return false;
    }
}

// Helpers --------------------------------------------------------------------------------------------

TRenderSession* TSceneDocument::GetRenderSession() const {
    return fScene ? fScene->GetRenderSession() : nullptr;
}

void TSceneDocument::NameScene() {
    if (!fScene) return;
    TString255 name, path;
    if (KFileSpec* file = fFileHandler ? fFileHandler->GetFileSpec() : nullptr) file->GetPathString(path);
    if (path.GetByteLength() != 0)
        fFileHandler->GetFileSpec()->GetBaseName(name);
    else
        name.Append(fName);
    SetSceneName(*fScene, name);
    if (TRenderSession* session = fScene->GetRenderSession()) session->SetDocumentPath(path);
}

void TSceneDocument::DeleteSelection() {
    TSelection* selection = std::exchange(fSelection, nullptr);
    if (!selection) return;
    if (TDocumentManager* manager = GetDocumentManager()) manager->RemoveSelection(selection);
    // A selection that a hierarchy or an editing view holds is freed by the last of them to let
    // go of it (`TSelection::ReleaseHierarchy`, `ReleaseEditingView`).
    const bool held =
        selection->GetHierarchyModule() || selection->GetViewModule() || selection->GetModelerModule();
    if (!held) delete selection;
}
