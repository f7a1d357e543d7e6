// app/TSceneApplication.cpp
#include "app/TSceneApplication.h"

#include "app/ComponentDocumentMakers.h"
#include "app/JobSceneDocuments.h"
#include "app/OutlineImportTypes.h"
#include "app/PreferencesDialog.h"
#include "app/ProgramCommandNames.h"
#include "app/SceneOps.h"
#include "app/SceneWindowLayout.h"
#include "app/ShaderEditorAccess.h"
#include "app/ShellRegistrations.h"
#include "app/TDocumentManager.h"
#include "app/TInternetMenuBehavior.h"
#include "app/TSceneDocument.h"
#include "app/WizardLauncher.h"
#include "components/ComponentHost.h"
#include "components/ExtensionScan.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/RequiredComponents.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "controls/KAboutDialog.h"
#include "controls/KButton.h"
#include "controls/KDragTracker.h"
#include "controls/KWorkspace.h"
#include "controls/ToolKeys.h"
#include "extension_api/HostDocumentHooks.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDockManager.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KIconCache.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "image_module/TSharedMovieRef.h"
#include "image_store/RenderTileStores.h"
#include "modelers/ObjectCatalog.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/InitPaint.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/VideoLibraries.h"
#include "rendering/TEVQueueBehavior.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "scene/NodeIcons.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TImageMap.h"
#include "shading/TMapDocument.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>
// TImportExportEntry ------------------------------------------------------------------------------

void TImportExportEntry::Read(const void* data, uint32_t size) {
    constexpr uint32_t kHeaderBytes = 16;
    if (!data || size < kHeaderBytes) Failure(-39, 0);
    // A memory stream of length 0 would read a NUL-terminated text: the size is never 0 here.
    TMemoryStream stream(const_cast<void*>(data), static_cast<int32_t>(size), kStreamReadable);
    int32_t flagBits = 0;
    ReadOSType(stream, family);
    ReadOSType(stream, componentID);
    ReadLong(stream, flagBits);
    ReadOSType(stream, code);
    flags = static_cast<uint32_t>(flagBits);
    KFileTypeRecords records;
    TPointerList& types = records.List();
    ReadFileTypeList(stream, types);
    if (types.Count() != 1) Failure(-1, 0);
    fileType.CopyFrom(*static_cast<KFileType*>(types.At(1)));
    fileType.SetGroup(k3DFileTypeGroup);
}

// Start-up records and texts --------------------------------------------------------------------

namespace {

/// The default scene's camera, which a new scene makes (family 'came', type 'coni').
constexpr OSType kStartSceneCameraFamily = 'came';
constexpr OSType kStartSceneCameraType = 'coni';

TRegistrationRecorder gRecorder = nullptr;

void Record(const char* name) {
    if (gRecorder) gRecorder(name);
}

/// Runs one registration and records it under `name`.
template <class Step>
void Register(const char* name, Step step) {
    Record(name);
    step();
}

/// The menu the object catalogue fills.
constexpr int16_t kInsertMenu = 34;

/// The catalogue of creatable objects over the component registry and the modeler wizards; its
/// entries go into the Insert menu of every active menu bar. Null when the allocation gives
/// nothing.
ObjectCatalog* NewObjectCatalog() {
    std::vector<TCatalogWizard> wizards;
    if (const TWizardCategory* category = FindWizardCategory(kModelerWizardCategory)) {
        TWizardIterator it(*category);
        for (const TWizardInfo* wizard = it.First(); wizard; wizard = it.Next())
            wizards.push_back({.name = TString31(wizard->GetName()), .code = wizard->GetKind()});
    }
    return new (std::nothrow) ObjectCatalog(GetComponentRegistry(), wizards, [](const TString& name) {
        InsertMenuItem(kInsertMenu, name, -1, -1, 0);
    });
}

/// The document manager's side of the host services.
KWindow* OpenModuleWindowForHost(uint32_t family, void* object, KView* parent) {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return nullptr;
    TModuleRequest request;
    request.family = family;
    request.object = static_cast<TSceneNode*>(object);
    request.parent = parent;
    return manager->OpenModuleWindow(request);
}

TSelection* CurrentSelectionForHost() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentSelection() : nullptr;
}

/// The screen's devices: the platform's device iterator.
int16_t ScreenDepth() {
    KDeviceIterator devices;
    return GetMaxDeviceDepth(devices);
}

} // namespace

TRegistrationRecorder SetRegistrationRecorder(TRegistrationRecorder recorder) {
    return std::exchange(gRecorder, recorder);
}

void RecordNestedRegistration(const char* name) {
    Record(name);
}

int16_t GetMaxDeviceDepth(KScreenDeviceIterator& devices) {
    int16_t deepest = -1;
    int16_t depth = 0;
    while (devices.NextDevice(depth))
        if (depth > deepest) deepest = depth;
    return deepest;
}

// TSceneApplication -------------------------------------------------------------------------------

TSceneApplication* GetSceneApplication() {
    return dynamic_cast<TSceneApplication*>(GetApplication());
}

TSceneApplication::TSceneApplication(const TStartupRegistrations& registrations)
    : fRegistrations(registrations) {
    // Cameras, lights and scenes load their icons into the cache the application's windows draw
    // from (there is none without a platform).
    SetNodeIconLoader([](int16_t family, int16_t variants) {
        if (!GetPlatform()) return;
        TFailureFrame frame;
        try {
            (void)GetIconCache().LoadIcon(family, variants);
            frame.Remove();
        } catch (const TFailure&) { // the node is made all the same; its icon loads when first drawn
        }
    });
    fDefaultFileType = 'VTSF';
    fCreator = 'VT5A';
    fSaveFileType = '3D  ';
    fExtraMenuBarId = 129;
}

TSceneApplication::~TSceneApplication() {
    SetNodeIconLoader(nullptr);
    ReleaseExporter();
    fImporters.clear();
    fExporters.clear();
    RemoveQueueBehavior();
    fInternetLinks = nullptr; // the application's chain deletes it
    if (!fStarted) return; // what follows was made by the start-up
    delete GetDocumentManager();
    FreeWorkspaceManager();
    SetHostDocumentHooks({});
    FreeComponentLock();
    FreeSceneOpMenu();
    // The shared shader previews, the paint shaders and the object catalogue hold components of
    // the registry: they go first.
    DisposeSharedPreviews();
    DisposePaint();
    SetObjectCatalog(nullptr);
    delete std::exchange(fObjectCatalog, nullptr);
    if (GetComponentRegistry()) DeleteComponentRegistry();
    RemovePlugInCallbacks();
    // The render tile stores belong to the image module's tile manager, which goes with it.
    DeleteRenderTileStores();
}

void TSceneApplication::Terminate() {
    FreeUndoList();
    delete GetDocumentManager();
    FreeWorkspaceManager();
    FreeComponentLock();
    // The image module's terminate deletes its tile manager, which holds the render tile stores
    // and the preview tile store; the shared previews go while the registry still exists.
    DisposeSharedPreviews();
    DeleteRenderTileStores();
    TTessikApplication::Terminate(); // deletes the application: no member is used after it
    if (GetComponentRegistry()) DeleteComponentRegistry();
}

bool TSceneApplication::DoMenuCommand(int32_t command) {
    SetupMenusNow();
    if (TDocumentManager* manager = GetDocumentManager(); manager && manager->DoWindowCommand(command)) return true;
    switch (command) {
    case kQueueLayoutCommand:
        // The render queue's layout, kept by the application; nothing runs its list.
        if (!fQueueLayoutWindow) fQueueLayoutWindow = FailIfNull(GetViewServer().MakeWindow(kQueueLayoutView, nullptr));
        fQueueLayoutWindow->Open();
        fQueueLayoutWindow->Select();
        return true;
    case kPresetsCommand:
        (void)TRenderSettingsLibrary::DeletePresetDialog();
        return true;
    default:
        return TTessikApplication::DoMenuCommand(command);
    }
}

void TSceneApplication::DoSetupMenus() {
    // The image module's setup rebuilds an invalid Window menu: the modules add their entries
    // to it in the same pass.
    const bool windowMenuWasInvalid = !IsWindowMenuValid();
    TTessikApplication::DoSetupMenus();
    TDocumentManager* manager = GetDocumentManager();
    if (manager) {
        if (windowMenuWasInvalid) manager->SendWindowMenuPosition(fWindowMenuPosition);
        manager->SetupMenus();
    }
    if (IsCommandEnabled(kNewSceneCommand)) {
        const bool asks = fShowNewSceneDialog && HasSceneWizard();
        SetCommandTextFromList(kNewSceneCommand, kNewSceneTexts, asks ? 2 : 1, 0, false);
    }
    EnableCommand(kPreferencesCommand, true);
    // Deleting asks for a preset: with none listed there is nothing to offer.
    const TRenderSettingsLibrary* presets = TRenderSettingsLibrary::FindInstance();
    EnableCommand(kPresetsCommand, presets && presets->GetCount() > 0);
    EnableCommand(kQueueLayoutCommand, static_cast<bool>(GetResource('View', kQueueLayoutView)));
}

void TSceneApplication::ShowStartupText(int16_t item) {
    Record(("3810#" + std::to_string(item)).c_str());
    TString255 text;
    GetIndexedString(text, kStartupTexts, item);
    SetStartupText(kStartupTextItem, text);
}

void TSceneApplication::Initialize(OSType, OSType) {
    TFailureFrame frame;
    try {
        InitializeSteps();
        frame.Remove();
    } catch (const TFailure& failure) {
        if (failure.Number() != kCannotStartFailure) Failure(failure.Number(), failure.Message());
        // The program cannot run here: its name in alert 1007, then start-up ends quietly.
        TString255 name;
        GetProgramName(name);
        AlertByIDOneParam(kCannotStartAlert, name);
        FailSilently();
    }
}

void TSceneApplication::InitializeSteps() {
    // 1-2. No browser or queue layout window yet; the space-bar tools.
    fBrowserWindow = nullptr;
    fQueueLayoutWindow = nullptr;
    SetSpaceTool(kSpaceBarTool);
    SetSpaceToggleTool(kSpaceBarToggleTool);

    // 3. The extension interfaces, the host callbacks, the component registry; the Undo and Redo
    // texts of the commands no menu item carries.
    ShowStartupText(kExtensionSupportText);
    InstallProgramCommandNamer();
    RunRegistrations(fRegistrations.extensionSupport, nullptr);
    TComponentRegistry* registry = nullptr;
    Register("CreateComponentRegistry", [&] { registry = CreateComponentRegistry(); });
    fStarted = true;
    RunRegistrations(fRegistrations.afterRegistry, registry);

    // 4. The file types; the image module makes documents, none is current. NOTE: documents are
    // made with their windows (interactive); the open-anew flag stays clear, so that opening a
    // file that is open already brings its document forward instead of a second copy.
    ShowStartupText(kFileTypesText);
    InitFileTypes();
    SetInteractive(true);

    // 5. The families and classes of the subsystems, in the list's order.
    RunRegistrations(fRegistrations.families, registry);

    // 6. The file types again.
    InitFileTypes();

    // 7. More families and classes, in the list's order.
    RunRegistrations(fRegistrations.moreFamilies, registry);

    // 8. Safe start: with Ctrl held only the required components load.
    fSafeStart = IsCtrlKeyDown();
    ShowStartupText(fSafeStart ? kSafeStartText : kExtensionsText);

    // 9. The document manager, which makes itself the global one; the host services and the
    // module host reach it through their hooks.
    Register("TDocumentManager", [] {
        (void)new TDocumentManager;
        THostDocumentHooks hooks;
        hooks.openModuleWindow = &OpenModuleWindowForHost;
        hooks.currentSelection = &CurrentSelectionForHost;
        hooks.documentPath = &GetSceneDocumentPath;
        SetHostDocumentHooks(hooks);
    });

    // 10. The required components.
    TComponentIdList required = ReadRequiredComponents(kRequiredComponentsID);

    // 11. The file types again; the tool bar list, the dock manager, the main tool bar. The
    // workspace manager comes with the dock manager, before the preferences: they read the saved
    // workspaces into it, or their defaults load the preset ones.
    InitFileTypes();
    Register("GetToolbarList", [] { (void)GetToolbarList(); });
    Register("InitDocking", [] { InitDocking(); });
    InitWorkspaceManager();
    InstallSceneWindowLayoutHooks();
    Register("MakeToolbarFromResource 9500", [] { (void)::MakeToolWindow(kMainToolbar); });

    // 12. The extension folder below the program's.
    Register("ScanExtensionModules", [&] {
        TString1023 folder;
        GetProgramFolder(folder, true);
        ScanExtensionModules(folder.GetText(), fSafeStart ? required.get() : nullptr);
    });

    // 13. The old renderer ids find the current renderers.
    AddRendererAliases(*registry);

    // 14. Without a required component the program cannot run.
    StopWithoutRequiredComponents(std::move(required));

    // 15. The tweener chooser views and 3D paint.
    ShowStartupText(kPaintText);
    RunRegistrations(fRegistrations.paint, registry);

    // 16. The name of the '3D  ' file types.
    TString255 typeName;
    GetResourceString(typeName, kSceneTypeNameString);
    AddTypeName(k3DFileTypeGroup, typeName);

    // 17-19. The object catalogue, the import and export lists, the render queue.
    Register("ObjectCatalog", [this] {
        fObjectCatalog = NewObjectCatalog();
        SetObjectCatalog(fObjectCatalog);
    });
    Register("BuildImportExportLists", [this] { BuildImportExportLists(); });
    Register("InstallQueueBehavior", [this] { InstallQueueBehavior(); });

    // 20-21. The image module's plug-in menu, then its initialisation. On this platform the
    // batch names take no prefix or suffix: the image pane neither uses nor checks them.
    SetPlugInMenuId((GetUIDefaults().nativeLook & 2) != 0 ? kAlternatePlugInMenu : kPlugInMenu);
    SetNamingDisabled(true);
    Register("TTessikApplication::Initialize", [] {});
    TTessikApplication::Initialize(kSceneFileType, kSceneCreator);

    // 22. The tool bars of the image tools and the window modules.
    for (int16_t toolbar : kStartupToolbars) {
        const std::string name = "MakeToolbarFromResource " + std::to_string(toolbar);
        Register(name.c_str(), [toolbar] { (void)::MakeToolWindow(toolbar); });
    }

    // 23. The modules and windows of the subsystems, in the list's order; the thread monitor last.
    RunRegistrations(fRegistrations.modules, registry);

    // 24. The render settings presets, listed in menu 45.
    Register("TRenderSettingsLibrary::GetInstance", [] {
        if (TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance())
            library->SetMenuBase(kPresetsMenu);
    });

    // 25-27. The Window menu's position, the idle frequency, the internet links, the popup menu.
    fWindowMenuPosition = kWindowMenuPosition;
    SetIdleFrequency(kApplicationIdleFrequency);
    fInternetLinks = new TInternetMenuBehavior;
    fInternetLinks->SetAnchorCommand(kInternetLinksAnchor);
    AddBehavior(fInternetLinks);
    AddPopupMenu(kContextPopupMenu);

    // 28. The interactive rendering options of the 'zbuf' renderer.
    RunRegistrations(fRegistrations.lastSteps, registry);
}

void TSceneApplication::RunRegistrations(TStartupRegistrationList list, TComponentRegistry* registry) {
    for (const TStartupRegistration& registration : list)
        Register(registration.name, [&] { registration.run(registry); });
}

void TSceneApplication::StopWithoutRequiredComponents(TComponentIdList required) {
    if (CheckRequiredComponents(std::move(required))) return;
    AlertByIDNoParams(kRequiredComponentAlert);
    FailSilently();
}

void TSceneApplication::Launch() {
    TFailureFrame frame;
    try {
        // 1. The image module: tile store, image plug-ins, plug-in menus.
        ShowStartupText(kImageModuleText);
        TTessikApplication::Launch();
        // 2. The tile stores of rendered images; where new documents go.
        ShowStartupText(kImageMemoryText);
        CreateRenderTileStores();
        SetDefaultDocumentArea();
        // 3. The shared objects scenes refer to.
        ShowStartupText(kSharedObjectsText);
        RegisterSharedObjectFactories();
        // 4-7. The start-up windows, the module windows' menu bars, the floating windows made
        // hidden, the shader editor.
        OpenStartupWindows();
        if (TDocumentManager* manager = GetDocumentManager()) {
            manager->RebuildWindowMenus();
            for (int32_t command : kStartupFloatingWindows) (void)manager->MakeFloatingWindow(command);
        }
        (void)GetShaderEditorModule();
        // The main loop starts with the new scene of 'newd' when no file is given.
        fNewSceneAtStartPending = fOpenUntitledAtStart ? 1 : 0;
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseStartupWindow();
        ReportFailure(failure.Number(), failure.Message());
        FailSilently();
    }
}

void TSceneApplication::RegisterSharedObjectFactories() {
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    if (IsAVIAvailable()) {
        Record("MOVI");
        // A stored movie takes the kind of its file when its path is read.
        registry.RegisterFactory('MOVI', &NewSharedMovieRef);
    }
    Record("IMAP");
    Record("MMAP");
    RegisterMapFactories();
}

bool TSceneApplication::IsAVIAvailable() {
    return IsVideoForWindowsLoaded() && VideoEntryPoints().aviFileOpen != nullptr;
}

namespace {

/// The document manager makes a module's window; start-up shows it.
KWindow* ShowStartupWindow(KWindow* window) {
    if (window) window->Open();
    return window;
}

} // namespace

void TSceneApplication::OpenStartupWindows() {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return;
    // 1. The palettes as the preferences left them.
    manager->RestorePalettes();
    // 2. A window per module family that opens with every run.
    if (TComponentRegistry* registry = GetComponentRegistry()) {
        TComponentIterator modules(registry->FindFamily(kWindowModuleFamily), TComponentIterator::Order::Registration);
        for (TComponentInfo* info = modules.First(); info; info = modules.Next()) {
            auto* module = dynamic_cast<TModuleInfo*>(info);
            if (!module || module->GetKind() != kStartupModuleKind || module->GetFlag() != 0) continue;
            TModuleRequest request;
            request.family = module->GetID();
            ShowStartupWindow(manager->OpenModuleWindow(request));
        }
    }
    // 3-4. The browser on the object catalogue; the thread monitor.
    TModuleRequest browser;
    browser.family = kBrowserModule;
    // NOTE: the catalogue is no scene node: the browser module keeps it in its own `SetObject`,
    // without the module host's references to a node and its scene.
    browser.object = reinterpret_cast<TSceneNode*>(GetObjectCatalog());
    fBrowserWindow = ShowStartupWindow(manager->OpenModuleWindow(browser));
    TModuleRequest monitor;
    monitor.family = kThreadMonitorModule;
    fThreadMonitorWindow = ShowStartupWindow(manager->OpenModuleWindow(monitor));
    // 5-6. The saved palette layout.
    if (KWorkspaceManager* workspaces = GetWorkspaceManager()) (void)workspaces->ApplySystemPalettes();
    fStartupWindowsOpened = 1;
}

// Framework slots -------------------------------------------------------------------------------------

namespace {

/// Appends a copy of the entry's file type.
void AppendTypeOf(const TImportExportEntry& entry, TPointerList& types) {
    std::unique_ptr<KFileType> copy(entry.fileType.Clone());
    types.Append(copy.get());
    copy.release(); // the list owns it now
}

bool LookFlag(uint8_t bit) {
    return (GetUIDefaults().nativeLook & bit) != 0;
}

} // namespace

void TSceneApplication::GetFileTypes(int32_t kind, TPointerList& types) {
    switch (kind) {
    case kFileTypeTableKind:
        ReadFileTypes(kOpenDialogFileTypes, types);
        if (LookFlag(1)) TTessikApplication::GetFileTypes(kind, types);
        GetFileTypes(kOpenSceneKind, types);
        break;
    case kOpenSceneKind:
        for (const auto& entry : fImporters) {
            if (entry->componentID != kNativeImporterId && LookFlag(2)) break;
            AppendTypeOf(*entry, types);
        }
        // NOTE: whatever the look, the open command offers the image and movie types too, so
        // that every file the image module reads can be opened from it.
        GetImageFileTypes(kind, types);
        break;
    case 21:
    case 22:
    case kSceneReadKind:
        TTessikApplication::GetFileTypes(kind, types);
        break;
    case kBrowserKind:
        ReadFileTypes(kBrowserFileTypes, types);
        break;
    case kExportTypesKind:
        for (const auto& entry : fExporters) AppendTypeOf(*entry, types);
        break;
    case kImportTypesKind:
        for (const auto& entry : fImporters) AppendTypeOf(*entry, types);
        break;
    case kPreferredImportTypesKind:
        for (const auto& entry : fImporters)
            if (entry->flags & kPreferredImportExport) AppendTypeOf(*entry, types);
        for (const auto& entry : fImporters)
            if (entry->componentID == kFormerNativeImporterId) {
                AppendTypeOf(*entry, types);
                break;
            }
        break;
    case 5116:
    case 5117:
        ReadFileTypes(kQueueFileTypes, types);
        break;
    case 5120:
    case 5121:
        // The plain text documents' types.
        ReadFileTypes(kFrameworkFileTypesId, types);
        break;
    default:
        break;
    }
    // Every kind ends with the outline import types; only the outline import's kind gets any.
    AddOutlineImportTypes(kind, types);
}

KDocument* TSceneApplication::NewDocumentObject(int32_t kind, KFileSpec* file, OSType type) {
    return MakeDocument(kind, file, type);
}

KDocument* TSceneApplication::MakeDocument(int32_t kind, KFileSpec* file, OSType extra) {
    KDocument* document = nullptr;
    // NOTE: the current document is forgotten first, so that a kind that raises leaves none.
    SetMostRecentDocument(nullptr);
    switch (kind) {
    case kNewSceneKind:
    case kOpenSceneKind:
    case kSceneReadKind:
    case kOtherSceneKind:
        document = new (std::nothrow) TSceneDocument(file, 0);
        break;
    case kDeformLinkKind:
        // Kinds 12 and 13 start without a family (the new-component command sets it).
        document = MakeComponentDocument('defo', file, 0);
        break;
    case kFilterBehaviorKind:
        document = MakeComponentDocument('post', file, 0);
        break;
    case kShaderDocumentKind:
        document = MakeComponentDocument('shdr', file, 'shdr');
        break;
    case kComponentFamilyKind:
        document = MakeComponentDocument(extra, file, extra);
        break;
    case kBrowserKind: {
        // The browser lives above the shell and enters its document's maker at start-up.
        const BrowserDocumentMaker maker = GetBrowserDocumentMaker();
        if (!maker) Failure(kDocumentClassMissing, 0);
        document = maker(file);
        break;
    }
    default:
        document = NewImageDocument(kind, file, extra);
        break;
    }
    SetMostRecentDocument(document);
    return document;
}

KDocument* TSceneApplication::MakeComponentDocument(OSType makerFamily, KFileSpec* file, OSType family) {
    switch (makerFamily) {
    case 'defo':
    case 'link':
    case 'post':
    case 'treb':
    case 'shdr':
        break;
    default:
        return nullptr;
    }
    // The documents live in the window libraries above the shell, which enter their makers at
    // start-up; a family whose library has not entered one has no document class yet.
    const ComponentDocumentMaker maker = FindComponentDocumentMaker(makerFamily);
    if (!maker) Failure(kDocumentClassMissing, 0);
    return maker(file, family);
}

KDocument* TSceneApplication::NewImageDocument(int32_t kind, KFileSpec* file, OSType type) {
    if (kind == kNewMovieKind || kind == kOpenMovieKind) {
        // The map panels' documents: the image module's commands act on a map's image through a
        // map document; a movie opened for a map stays a movie document, which the hand-over
        // turns into a movie map.
        TPlugInRecord* plugIn = file ? FindFormatPlugIn(*file) : nullptr;
        const bool movieType =
            type == kMovieTypeName || (!FindFormatPlugInByType(type) && FindMovieKind(type));
        if (movieType || (file && !plugIn && FindMovieKindForFile(*file)))
            return MakeMovieDocument(file, type);
        return new TMapDocument(file, plugIn);
    }
    return TTessikApplication::NewDocumentObject(kind, file, type);
}

int32_t TSceneApplication::GetDocumentKind(int32_t command, KFileSpec* file) {
    // NOTE: whatever the look, the open command gives a file that no importer reads to the image
    // module, which opens it or says why it cannot.
    if (command == kFileDecidesKind || command == kOpenSceneKind) {
        OSType type = 0;
        if (file) file->GetDocumentType(type);
        return file && HasImporterFor(type) ? kOpenSceneKind : kNoImporterKind;
    }
    return KApplication::GetDocumentKind(command, file);
}

void TSceneApplication::DoNew(int32_t command) {
    NewDocument(command);
}

void TSceneApplication::NewDocument(int32_t command) {
    SetupMenusNow();
    if (command != kNewSceneCommand) return KApplication::DoNew(command);
    // The start's new scene waits for a 3D window to show it; a scene without one would be a
    // document nothing shows.
    const bool atStart = std::exchange(fNewSceneAtStartPending, 0) != 0 && !WasStartupFileListConsumed();
    TDocumentManager* manager = GetDocumentManager();
    if (atStart && !(manager && manager->FindModuleFamily(kPerspectiveModule))) return;
    // Nor is it made without the default scene's camera: with only the required components
    // loaded (Ctrl held at start) the scene could not be made.
    TComponentRegistry* registry = GetComponentRegistry();
    if (atStart && !(registry && registry->FindComponent(kStartSceneCameraFamily, kStartSceneCameraType)))
        return;
    const OSType answer = fShowNewSceneDialog && HasSceneWizard() ? AskHowToBeginScene() : kEmptySceneItem;
    if (answer == kOpenSceneItem) {
        DoMenuCommand(kOpenSceneCommand);
        return;
    }
    if (answer == kCancelSceneItem || answer == kGoAwayItem) return;
    KApplication::DoNew(kNewSceneCommand);
    if (answer == kSceneWizardItem) RunWizardOnNewScene(GetMostRecentDocument());
}

OSType TSceneApplication::AskHowToBeginScene() {
    KWindow* window =
        FailIfNull(GetViewServer().MakeWindow(GetMaxScreenDepth() > 8 ? kDeepNewSceneWindow : kNewSceneWindow, nullptr));
    struct CloseWindow {
        KWindow* window;
        ~CloseWindow() { window->Close(); }
    } closeWindow{window};
    window->SetDialogItems(kEmptySceneItem, kCancelSceneItem);
    const OSType answer = window->PoseModally();
    if (auto* skip = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipNewSceneBox)))
        fShowNewSceneDialog = skip->IsChecked() ? 0 : 1;
    return answer;
}

void TSceneApplication::RunWizardOnNewScene(KDocument* document) {
    auto* scene = dynamic_cast<TSceneDocument*>(document);
    if (!scene) return;
    // The 3D window's module and the hierarchy's (or time line's), first of each in the order of
    // the document's windows (the application lists only the windows without a document).
    ModuleBase* perspective = nullptr;
    ModuleBase* organizer = nullptr;
    const TPointerList& windows = scene->GetWindows();
    if (TDocumentManager* manager = GetDocumentManager())
        for (int32_t i = 1; i <= windows.Count() && !(perspective && organizer); ++i) {
            auto* window = static_cast<KWindow*>(windows.At(i));
            ModuleBase* module = manager->FindModuleOfWindow(window);
            const OSType family = module && module->GetModuleInfo() ? module->GetModuleInfo()->GetID() : 0;
            if (family == kPerspectiveModule && !perspective) perspective = module;
            if ((family == kHierarchyModule || family == kTimeLineModule) && !organizer) organizer = module;
        }
    // Without an organiser window the wizard's changes are not bracketed.
    if (organizer) (void)organizer->HandleMessage(kBeginChangesMessage, 0);
    TFailureFrame frame;
    try {
        (void)RunSceneWizard(scene->GetScene(), perspective);
        frame.Remove();
    } catch (const TFailure& failure) { // the organiser and the settings window still hear of it
        if (organizer) (void)organizer->HandleMessage(kEndChangesMessage, 0);
        scene->ReloadSceneSettingsWindow();
        Failure(failure.Number(), failure.Message());
    }
    if (organizer) (void)organizer->HandleMessage(kEndChangesMessage, 0);
    scene->ReloadSceneSettingsWindow();
}

void TSceneApplication::DoOpen(int32_t command, const TPointerList& files, int32_t documentKind) {
    // FIXME: the open dialog's option flag is cleared here once the platform's open dialog has it.
    KApplication::DoOpen(command, files, documentKind);
}

void TSceneApplication::QuitAll() {
    fBrowserWindow = nullptr;
    KApplication::QuitAll();
}

bool TSceneApplication::DoIdle(int32_t phase) {
    // The application's own idle time (its frequency is set at start-up) calls this again from
    // inside the framework's idle work: the list idles once per pass.
    if (fInIdle) return false;
    struct InIdle {
        bool& flag;
        ~InIdle() { flag = false; }
    } inIdle{fInIdle = true};
    const bool again = TTessikApplication::DoIdle(phase);
    // The monitor goes with its window: only a window still listed is asked.
    if (fThreadMonitorWindow && fWindows.IndexOf(fThreadMonitorWindow) == 0) fThreadMonitorWindow = nullptr;
    if (fThreadMonitorWindow)
        if (KView* list = fThreadMonitorWindow->FindSubView(kThreadListView)) list->HandleIdle(phase);
    return again;
}

void TSceneApplication::SetupMenus() {
    SetupMenusAround();
}

void TSceneApplication::SetupMenusAround() {
    if (!CanInteract()) return;
    TDocumentManager* manager = GetDocumentManager();
    if (!fStartupWindowsOpened || !manager) return KApplication::SetupMenus();
    manager->HideWindowMenus();
    KApplication::SetupMenus();
    manager->RestoreWindowMenus();
}

void TSceneApplication::WarnLowMemory(int16_t code) {
    if (fRenderQueue && fRenderQueue->IsRunning()) return;
    TTessikApplication::WarnLowMemory(code);
}

void TSceneApplication::ShowAboutBox() {
    RunModalWindowById(GetMaxScreenDepth() > 8 ? kDeepAboutWindow : kAboutWindow);
}

void TSceneApplication::DoPreferences() {
    ShowPreferencesDialog();
}

void TSceneApplication::SetDefaultPrefs() {
    TTessikApplication::SetDefaultPrefs();
    fOpenUntitledAtStart = true;
    if (TDocumentManager* manager = GetDocumentManager()) manager->SetDefaultPrefs();
}

void TSceneApplication::WritePrefs(TStream& stream) {
    TTessikApplication::WritePrefs(stream);
    stream.WriteCString(kScenePrefsWord);
    stream.WriteCString(" ");
    if (TDocumentManager* manager = GetDocumentManager()) manager->WritePrefsBlock(stream);
    if (fRenderQueue) fRenderQueue->WriteQueue(stream, TEVQueueBehavior::Position::Write);
    const uint8_t lineFeed = 10;
    stream.Write(&lineFeed, 1);
}

void TSceneApplication::ReadPrefs(TStream& stream) {
    TTessikApplication::ReadPrefs(stream);
    char word[256];
    ReadTextWord(stream, word);
    if (std::strcmp(word, kScenePrefsWord) != 0) Failure(-1, 0);
    if (TDocumentManager* manager = GetDocumentManager()) manager->ReadPrefsBlock(stream);
    if (fRenderQueue) fRenderQueue->ReadQueue(stream);
}

int16_t TSceneApplication::GetAboutDialogID() {
    return GetMaxScreenDepth() > 8 ? kDeepAboutDialog : kAboutDialog;
}

void TSceneApplication::BuildMenus(KMenu* menu) {
    if (!menu) return;
    // 1-2. The main bar; the front window's menus, or the bar of no window.
    ::BuildMenuBar(*menu, fMenuBarId, kFirstMenuNumber);
    KWindow* front = GetFrontWindow();
    if (!front || !front->BuildWindowMenus(menu)) ::BuildMenuBar(*menu, kNoWindowMenuBar, kFirstMenuNumber);
    // 3. The second bar, left out for good once it failed; the web links.
    if (fExtraMenuBarId != -1) {
        TFailureFrame frame;
        try {
            ::BuildMenuBar(*menu, fExtraMenuBarId, kFirstMenuNumber);
            frame.Remove();
        } catch (const TFailure&) { // not reported: the bar goes without it
            fExtraMenuBarId = -1;
        }
    }
    if (fInternetLinks) fInternetLinks->InsertItems();
    // 4. The image module's plug-in menus.
    // NOTE: its rebuild flag is its own; its next menu setup may build them once more.
    if (GetHierarchical() && GetPlugInMenuId() != 0) BuildPlugInMenus(*menu);
    // 5. The object catalogue's Insert menu, the workspaces and the scene operators.
    if (TRenderSettingsLibrary* presets = TRenderSettingsLibrary::FindInstance()) presets->BuildMenu();
    if (ObjectCatalog* catalog = GetObjectCatalog())
        catalog->FillInsertMenu(
            [menu](const TString& name) { menu->InsertMenuItem(kInsertMenu, name, -1, -1, 0); });
    if (KWorkspaceManager* workspaces = GetWorkspaceManager()) workspaces->BuildWorkspaceMenu();
    BuildSceneOpMenu(*menu);
}

KWindow* TSceneApplication::OpenFloatingWindow(int16_t, KContentHandler* document, OSType windowId,
                                               const KWindowAttributes& state) {
    uint8_t floating = 0;
    return OpenSavedWindow(document, windowId, state.windowRect, floating, fWindows);
}

KWindow* TSceneApplication::OpenSavedWindow(KContentHandler* document, OSType kind, const Rect16& rect,
                                            uint8_t& floating, const TPointerList& windows) {
    floating = 0;
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return nullptr;
    // The object the first hierarchy window of the list shows.
    TSceneNode* object = nullptr;
    ModuleBase* hierarchy = nullptr;
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        ModuleBase* module = manager->FindModuleOfWindow(static_cast<KWindow*>(windows.At(i)));
        if (module && module->GetModuleInfo() &&
            module->GetModuleInfo()->GetID() == ModuleFamilyOfWindowKind(kHierarchyWindowKind)) {
            hierarchy = module;
            object = manager->GetModuleObject(module);
            break;
        }
    }
    TModuleRequest request;
    // A recorded kind names its module's family; other saved kinds are families themselves.
    const OSType family = ModuleFamilyOfWindowKind(kind);
    request.family = family ? family : kind;
    request.location = {.h = rect.left, .v = rect.top};
    request.size = {.h = int16_t(rect.right - rect.left), .v = int16_t(rect.bottom - rect.top)};
    switch (kind) {
    case kAlignmentWindowKind:
    case kCameraWindowKind:
    case kFindWindowKind:
    case kNumericalWindowKind:
    case kPropertiesPaletteKind: {
        const int32_t command = kind == kAlignmentWindowKind   ? kAlignmentWindowCommand
                                : kind == kCameraWindowKind    ? kCameraWindowCommand
                                : kind == kFindWindowKind      ? kFindWindowCommand
                                : kind == kNumericalWindowKind ? kNumericalWindowCommand
                                                               : kPropertiesPaletteCommand;
        floating = 1;
        return manager->MakeFloatingWindow(command);
    }
    case kHierarchyWindowKind:
        if (document && object) request.object = object;
        return manager->OpenModuleWindow(request);
    case kPerspectiveWindowKind:
        // The hierarchy opens the object in a new window through its open-node command and
        // answers that window.
        if (!hierarchy || !object) return nullptr;
        return reinterpret_cast<KWindow*>(hierarchy->HandleMessage(kOpenNodeInNewWindowMessage,
                                                                   reinterpret_cast<intptr_t>(object)));
    case kShaderEditorKind:
        floating = 1;
        return manager->OpenModuleWindow(request);
    default:
        return nullptr;
    }
}

namespace {

TNewObjectDragSourceMaker gNewObjectDragSourceMaker = nullptr;

/// The drag of a tool: owns the source a module made for it.
class TToolDragTracker final : public KDragTracker {
public:
    TToolDragTracker(KDragSource* source, KView* view, const Rect16& rect, Point32 start)
        : KDragTracker(source, view, start, {rect.top, rect.left, rect.bottom, rect.right}, rect, false, false,
                       false),
          fSource(source) {}

private:
    std::unique_ptr<KDragSource> fSource;
};

} // namespace

TNewObjectDragSourceMaker SetNewObjectDragSourceMaker(TNewObjectDragSourceMaker maker) {
    return std::exchange(gNewObjectDragSourceMaker, maker);
}

KTracker* TSceneApplication::MakeToolDragTracker(KView* view, const Rect16& rect, int16_t tool, Point32 start) {
    KDragSource* source = nullptr;
    const bool newObject = IsCreationTool(tool) ||
                           std::find(std::begin(kNewObjectDragTools), std::end(kNewObjectDragTools), tool) !=
                               std::end(kNewObjectDragTools);
    if (newObject) {
        if (gNewObjectDragSourceMaker) source = gNewObjectDragSourceMaker(tool, view);
    } else if (GetDocumentManager()) {
        TModuleIterator modules;
        modules.Init(0);
        for (ModuleBase* module = modules.First(); module && !source; module = modules.Next())
            source = module->NewDragItem(tool);
    }
    if (!source) return nullptr;
    if (!view) {
        delete source;
        return nullptr;
    }
    return new TToolDragTracker(source, view, rect, start);
}

void TSceneApplication::InstallQueueBehavior() {
    RemoveQueueBehavior();
    fRenderQueue = new TEVQueueBehavior;
    AddBehavior(fRenderQueue);
    // The queue's jobs read their scenes through the application's scene documents.
    InstallJobSceneDocuments();
}

void TSceneApplication::RemoveQueueBehavior() {
    TTessikApplication::RemoveQueueBehavior();
    if (!fRenderQueue) return;
    RemoveBehavior(fRenderQueue);
    delete std::exchange(fRenderQueue, nullptr);
}

OSType TSceneApplication::CheckScrapType(OSType type) {
    if (type != kRenderQueueScrapType) Failure(kWrongScrapType, 0);
    return type;
}

int16_t TSceneApplication::GetMaxScreenDepth() {
    return ScreenDepth();
}

void TSceneApplication::SetDefaultDocumentArea() {
    Rect16 area;
    GetDocumentAreaRect(area);
    if (area.right - area.left > 640) area.right = int16_t(area.right - 64);
    area.bottom = int16_t(area.bottom - 4);
    fDefaultDocumentArea = area;
}

void TSceneApplication::BuildImportExportLists() {
    BuildList(k3DImportFamily, fImporters);
    BuildList(k3DExportFamily, fExporters);
}

void TSceneApplication::BuildList(OSType family, EntryList& list) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TComponentIterator components(registry->FindFamily(family), TComponentIterator::Order::ByName);
    // Sorted by name, equal names stay in registration order next to each other: of a run of
    // equal names only the last one is listed.
    TComponentInfo* info = components.First();
    while (info) {
        TComponentInfo* next = components.Next();
        if (next && next->GetName().EqualsIgnoreCase(info->GetName())) {
            info = next;
            continue;
        }
        if (info->GetPrivateData()) {
            auto entry = std::make_unique<TImportExportEntry>();
            entry->Read(info->GetPrivateData(), info->GetPrivateDataSize());
            std::unique_ptr<KFileType> tableCopy(entry->fileType.Clone());
            if (entry->flags & kPreferredImportExport)
                list.insert(list.begin(), std::move(entry));
            else
                list.push_back(std::move(entry));
            TPointerList* table = GetFileTypeTable();
            if (!table) table = &InitPointerList();
            table->Append(tableCopy.get());
            tableCopy.release(); // the table owns it now
        }
        info = next;
    }
}

const TImportExportEntry* TSceneApplication::GetImporterEntry(int32_t index) const {
    return index >= 1 && index <= GetImporterCount() ? fImporters[static_cast<size_t>(index - 1)].get() : nullptr;
}

const TImportExportEntry* TSceneApplication::GetExporterEntry(int32_t index) const {
    return index >= 1 && index <= GetExporterCount() ? fExporters[static_cast<size_t>(index - 1)].get() : nullptr;
}

int32_t TSceneApplication::FindEntry(const EntryList& list, OSType type) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->fileType.GetKey() == type) return static_cast<int32_t>(i);
    return -1;
}

bool TSceneApplication::IsPreferred(const EntryList& list, OSType type) {
    for (const auto& entry : list)
        if (entry->fileType.GetKey() == type && (entry->flags & kPreferredImportExport)) return true;
    return false;
}

bool TSceneApplication::HasImporterFor(OSType type) const {
    return FindEntry(fImporters, type) >= 0;
}

bool TSceneApplication::IsPreferredImporter(OSType type) const {
    return IsPreferred(fImporters, type);
}

bool TSceneApplication::HasPreferredExporterFor(OSType type) const {
    return IsPreferred(fExporters, type);
}

T3DImportComponent* TSceneApplication::FindImporter(OSType type) {
    const bool cached = fImporterIndex >= 0 && fImporterIndex < GetImporterCount() &&
                        fImporters[static_cast<size_t>(fImporterIndex)]->fileType.GetKey() == type;
    if (!cached) {
        const int32_t found = FindEntry(fImporters, type);
        if (found < 0) return nullptr;
        fImporterIndex = found;
    }
    const TImportExportEntry& entry = *fImporters[static_cast<size_t>(fImporterIndex)];
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent(entry.family, entry.componentID) : nullptr;
    auto* importer = dynamic_cast<T3DImportComponent*>(made);
    if (made && !importer) made->Release();
    return importer;
}

OSType TSceneApplication::GetExportTypeOf(KFileSpec& file) const {
    OSType extension = 0;
    file.GetFileType(extension);
    for (const auto& entry : fExporters)
        if (entry->fileType.HasType(extension)) return entry->fileType.GetKey();
    return 0;
}

T3DExportComponent* TSceneApplication::FindExporter(OSType type) {
    const bool cached = fExporterIndex >= 0 && fExporterIndex < GetExporterCount() &&
                        fExporters[static_cast<size_t>(fExporterIndex)]->fileType.GetKey() == type;
    if (!cached) {
        ReleaseExporter();
        const int32_t found = FindEntry(fExporters, type);
        if (found < 0) return nullptr;
        fExporterIndex = static_cast<int16_t>(found);
    }
    if (!fExporter) {
        const TImportExportEntry& entry = *fExporters[static_cast<size_t>(fExporterIndex)];
        TComponentRegistry* registry = GetComponentRegistry();
        if (!registry) return nullptr;
        TExternalComponent* made;
        {
            TResourceGuard guard =
                TResourceGuard::ForComponentInfo(registry->FindComponent(entry.family, entry.componentID));
            made = registry->NewComponent(entry.family, entry.componentID);
        }
        fExporter = dynamic_cast<T3DExportComponent*>(made);
        if (made && !fExporter) made->Release();
    }
    return fExporter;
}

void TSceneApplication::ReleaseExporter() {
    T3DExportComponent* kept = fExporter;
    fExporter = nullptr;
    fExporterIndex = -1;
    if (kept) kept->Release();
}

bool TSceneApplication::ExporterHasOptions(OSType type) const {
    if (fExporterIndex >= 0 && fExporterIndex < GetExporterCount()) {
        const TImportExportEntry& cached = *fExporters[static_cast<size_t>(fExporterIndex)];
        if (cached.fileType.GetKey() == type) return (cached.flags & kExportHasOptions) != 0;
    }
    const int32_t found = FindEntry(fExporters, type);
    return found >= 0 && (fExporters[static_cast<size_t>(found)]->flags & kExportHasOptions) != 0;
}

bool TSceneApplication::RunExportOptions(OSType type, TScene* scene, TSceneNode* view) {
    if (!ExporterHasOptions(type)) return true;
    T3DExportComponent* exporter = FindExporter(type);
    if (!exporter) return true;
    IUnknown* sceneInterface = scene ? scene->GetExtensionInterface() : nullptr;
    IUnknown* viewInterface = view ? view->GetExtensionInterface() : nullptr;
    if (!exporter->WantsOptionDialog(sceneInterface, viewInterface)) return false;
    return exporter->RunParamsDialog();
}

OSType TSceneApplication::GetFirstExporterType() const {
    return fExporters.empty() ? 0 : fExporters.front()->fileType.GetKey();
}
