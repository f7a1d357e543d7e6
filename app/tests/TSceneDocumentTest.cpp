// The scene document: scene files opened through their importer with the document's windows
// (test modules of the 3D window and organiser families), reading failures, saving through the
// exporter with the thumbnail rendered by a test ray tracer, closing, reverting, the playback
// commands' states, the 'Drag' preference, and the scene's lifetime when a module still holds it.
// The native importer and exporter come from the built "SceneFiles" module, scanned from a copy
// of it in the test's program folder; the platform is headless.
#include "app/TSceneDocument.h"

// The render session's test environment finds the format plug-ins the built program has.
#ifndef TESSERA_PLUGIN_FOLDER
#define TESSERA_PLUGIN_FOLDER TESSERA_PROGRAM_FOLDER "/Plug-Ins"
// Both folders are set in one guard, so a build that defines TESSERA_PLUGIN_FOLDER itself gets
// neither default and has to supply this name too wherever it is used.
#define TESSERA_TEST_PLUGIN_FOLDER TESSERA_PROGRAM_FOLDER "/Plug-Ins"
#endif

#include "app/SceneWindowLayout.h"
#include "app/ShellRegistrations.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "components/ExtensionScan.h"
#include "components/ModuleBase.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KWorkspace.h"
#include "extension_api/HostDocumentHooks.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KClassicDialog.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TPlugInImageDocument.h"
#include "interfaces/IScene.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "rendering/tests/RenderTestSupport.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TSceneDocumentTestFile {

namespace {

using render_test::gRendererLog;

/// What the test modules and importers did, in order.
std::vector<std::string> gLog;
// Raised by each TTestModule's constructor and lowered by its destructor. The fixture's destructor
// expects 0 once the windows are deleted, which shows that a module does not outlive its window.
int gLiveModules = 0;

// Takes the four bytes from the highest to the lowest, so the code 'hier' gives the text "hier".
// The log lines that the tests compare are built with it, so another byte order would break the
// expected strings.
std::string Code(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

/// A window module that shows nothing and keeps a reference to the scene of the node it shows,
/// as a module's attached object does.
class TTestModule final : public ModuleBase {
public:
    explicit TTestModule(OSType family) : ModuleBase(GetDocumentManager()->NewModuleNumber(true)), fFamily(family) {
        ++gLiveModules;
    }
    // The scene reference goes with the module. When the module is the last holder, deleting its
    // window therefore also ends the scene, which the lifetime test near the end relies on.
    ~TTestModule() override {
        ReleaseScene();
        --gLiveModules;
    }

    // Does nothing on purpose: the scene reference is taken in SetObject alone, so one call of
    // each cannot count the scene twice.
    void AttachObject(TSceneNode*) override {}
    // Lets the former scene go and takes one reference to the new node's scene. With a null node,
    // or a node that is in no scene, the module ends up holding nothing.
    void SetObject(TSceneNode* node) override {
        ModuleBase::SetObject(node);
        ReleaseScene();
        if (node && node->GetScene()) {
            fScene = node->GetScene();
            fScene->AddRef();
        }
    }
    // Keeps the bare pointer without taking a reference. The tests use it to compare windows with
    // each other and with the document, while the document is open.
    void SetSelection(TSelection* selection) override { fSelection = selection; }
    TSelection* GetSelection() override { return fSelection; }
    // Logs family, command number and file type, for example "PrepareForSave hier 32 vtl4". The
    // order of these entries shows in which order the document asked its windows.
    void PrepareForSave(KFileSpec&, int32_t command, bool, OSType type) override {
        gLog.push_back("PrepareForSave " + Code(fFamily) + " " + std::to_string(command) + " " + Code(type));
    }
    // Logs the kill message alone and answers 0 to whatever comes, so other messages leave no
    // trace in the exact log comparisons.
    intptr_t HandleMessage(OSType message, intptr_t) override {
        if (message == kKillMessage) gLog.push_back("KILL " + Code(fFamily));
        return 0;
    }

    // Clears the pointer after the release, so a second call does nothing and the destructor may
    // follow an earlier SetObject(nullptr).
    void ReleaseScene() {
        if (fScene) fScene->Release();
        fScene = nullptr;
    }

    OSType fFamily;
    TScene* fScene = nullptr; ///< one reference
    TSelection* fSelection = nullptr;
};

// A ComponentCreator is a plain function that gets only the component's info, so the family is a
// template argument: each family gets a creator function of its own.
template <OSType Family>
TExternalComponent* NewTestModule(TComponentInfo*) {
    return new TTestModule(Family);
}

/// A module family of the default window, without tool bar or menus.
TModuleInfo* AddTestFamily(OSType id, ComponentCreator creator) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, 0, 0);
    record[140] = record[141] = 0;
    return AddModuleFromRecord(record, creator, nullptr, 300, nullptr, nullptr, nullptr, 0);
}

/// An importer whose preparation declines when `declines`; it reads nothing.
class TTestImporter final : public component_test::TTestPlugInObject<TTestImporter, I3DImporter, 8> {
public:
    explicit TTestImporter(bool declines) : fDeclines(declines) {}
    // Passes the answer on, so a copy of a declining importer declines as well.
    TTestImporter(const TTestImporter& other) : TTestPlugInObject(other), fDeclines(other.fDeclines) {}
    // An answer of 0 stands for declining. The document turns it into a silent failure, which the
    // reading test checks; 1 lets the import go on.
    uint8_t Prepare(const char*, IUnknown*, IUnknown*) override { return fDeclines ? 0 : 1; }
    uint8_t WantsOptionDialog() override { return 0; }
    // Logs the file name without its folder, because the temporary folder's path is not known to
    // the test's expected text.
    void Import(const char* path, IUnknown*, IUnknown*) override {
        gLog.push_back(std::string("Import ") + std::filesystem::path(path).filename().string());
    }
    uint8_t WantsTopScene() override { return 0; }

private:
    bool fDeclines;
};

// As with the modules, the answer is a template argument because the creator function has no other
// way to receive it. The importer is wrapped in the component that the application's import list
// works with.
template <bool Declines>
TExternalComponent* NewTestImporter(TComponentInfo*) {
    auto* importer = new T3DImportComponent;
    importer->SetPlugInObject(static_cast<I3DImporter*>(new TTestImporter(Declines)));
    return importer;
}

/// A private data block of an importer or exporter: family, id, flags, code, one file type
/// `key` named "Type" with one extension code.
component_test::Bytes PrivateData(OSType family, OSType id, uint32_t flags, OSType key, OSType extension) {
    using resource_test::Put16;
    using resource_test::Put32;
    component_test::Bytes bytes;
    // The head of the block is four 32-bit words in this fixed order. Together with what follows,
    // a block takes 16 + 2 + 4 + 5 + 2 + 2 + 4 = 35 bytes.
    for (uint32_t value : {family, id, flags, uint32_t('VT3A')}) Put32(bytes, value);
    Put16(bytes, 1);
    Put32(bytes, key);
    // The name goes in as single characters and the zero pushed after the loop ends it, so "Type"
    // takes five bytes and no length is stored.
    for (char c : std::string("Type")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    Put16(bytes, 0);
    Put16(bytes, 1);
    Put32(bytes, extension);
    return bytes;
}

// Opens the file in binary mode so that "\r\n" stays two characters; the searches for block heads
// below count on that. A file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The program as its start-up leaves it for scene documents, on the headless platform: the
/// program's resources, the families, the "SceneFiles" and "Cameras" modules, the test ray tracer
/// 'abRT', scenes with render sessions, the application with its import and export lists and
/// the document manager with the test modules of 'pers' and 'hier'.
class SceneDocuments : private extension_test::TInterfacesFirst, public ::testing::Test {
protected:
    // TInterfacesFirst is the first base class, so it is built before this body runs and destroyed
    // after everything else in the fixture. The registry has to exist before the families, the ray
    // tracer and the scanned modules can be added, and the destructor takes these parts down
    // again.
    SceneDocuments() {
        // The logs and renderer options are globals that outlive a test. Without clearing them,
        // entries of an earlier test would spoil the exact comparisons.
        gLog.clear();
        gRendererLog.clear();
        render_test::gRendererOptions = {};
        // Starts the numbering of untitled documents afresh, so that a test can expect the number
        // 1 in the name whatever ran before it.
        ResetUntitledCounterForTesting();
        InstallPlugInCallbacks();
        fRegistry = CreateComponentRegistry();
        extension_test::RegisterModuleFamilies(*fRegistry);
        RegisterModuleFamily(*fRegistry);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Ray tracer", kRayTracerType, &NewRayTracer, nullptr, nullptr,
                                       0);
        namespace fs = std::filesystem;
        // The test's folder plays the program folder. Copying just the two modules there keeps the
        // other extensions of the built program out of the scan.
        fs::create_directories(fs::path(fFolder.Path()) / "Extensions");
        for (const char* module : {"SceneFiles", "Cameras"})
            fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / module, fs::path(fFolder.Path()) / "Extensions" / module,
                     fs::copy_options::recursive);
        // An EXPECT, because googletest's fatal assertions cannot be used in a constructor. A
        // failed scan is reported and the test body still runs.
        EXPECT_TRUE(ScanExtensionModules(fFolder.Path().c_str(), nullptr));
        InstallRenderSessionHooks();
        fPlatform.SetDocumentArea({20, 10, 620, 810});
        fApplication = std::make_unique<TSceneApplication>();
        fManager = std::make_unique<TDocumentManager>();
        // The manager knows just these two families, both made by TTestModule's creators. That is
        // why ModuleOf may cast a window's owner to TTestModule.
        fManager->AddModuleFamily(AddTestFamily(kPerspectiveModule, &NewTestModule<kPerspectiveModule>));
        fManager->AddModuleFamily(AddTestFamily(kHierarchyModule, &NewTestModule<kHierarchyModule>));
    }
    ~SceneDocuments() override {
        // Windows go first, while the manager, application and registry they may use still exist.
        // The list counts from 1, so At(Count()) is the last window. The loop ends because
        // deleting a window takes it off the list; a window that stayed listed would be deleted
        // again.
        TPointerList& windows = GetWindowList();
        while (windows.Count() > 0) delete static_cast<KWindow*>(windows.At(windows.Count()));
        // Checked right after the windows are gone and before anything else is torn down, so a
        // count above 0 points to a module that a window left behind.
        EXPECT_EQ(0, gLiveModules) << "every module goes with its window";
        fManager.reset();
        // The exporter is released while the application that hands it out is still there, and
        // before the registry its component comes from is deleted.
        fApplication->ReleaseExporter();
        fApplication.reset();
        // The unique_ptr destroys the object but knows nothing of the global pointer behind
        // GetApplication, so that is cleared separately.
        SetApplication(nullptr);
        RemoveRenderSessionHooks();
        DeleteComponentRegistry();
        RemovePlugInCallbacks();
        FreeComponentLock();
        FreeFileTypeList();
        // Comes last, after the scenes, sessions and registry are gone, so no owner is left that
        // could still release a renderer.
        EXPECT_EQ(0, render_test::gLiveRenderers) << "every renderer is released";
    }

    static TExternalComponent* NewRayTracer(TComponentInfo*) { return render_test::NewTestRendererComponent(); }

    /// Adds a test importer for `key` files (extension `extension`), then the lists are built.
    void AddImporter(OSType id, uint32_t flags, OSType key, OSType extension, ComponentCreator creator) {
        // Call this before BuildLists: the application gathers its importers when the lists are
        // built, and the tests that need a test importer keep to that order.
        const component_test::Bytes data = PrivateData('3Din', id, flags, key, extension);
        fRegistry->AddBuiltInComponent('3Din', Code(id).c_str(), id, creator, "", data.data(),
                                       static_cast<uint32_t>(data.size()));
    }
    void BuildLists() {
        // Kept apart from the constructor so that a test can add importers first. Tests that
        // export or read call it before either, since the exporter is looked up in these lists.
        fApplication->BuildImportExportLists();
        // The headless platform names a file's type by its extension as it stands ("tsc"): the
        // table maps that name to the native scene type too.
        auto* headless = new KFileType;
        // Gives this entry the same key as the native scene type, so a file recognised through it
        // is read by the native importer.
        headless->SetKey('vtl ');
        // A type code has four characters, so the three-letter extension is filled up with a zero
        // byte.
        headless->AddType('tsc\0');
        GetFileTypeTable()->Append(headless);
    }

    /// A scene with a root group and, with `camera`, its default camera.
    static std::unique_ptr<TScene> MakeScene(bool camera) {
        std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
        // The camera decides whether a later save can render a thumbnail, so the preview test
        // makes one scene with it and one without.
        if (camera) scene->CreateDefaultCamera(false, 'coni');
        return scene;
    }
    /// `scene` written to `name` in the test's folder by the native exporter of `type`.
    std::string Export(TScene& scene, const char* name, OSType type = 'vtl ') {
        const std::string path = fFolder.File(name);
        // FindExporter lends the application's own exporter, which is not freed here.
        T3DExportComponent* exporter = fApplication->FindExporter(type);
        EXPECT_NE(nullptr, exporter);
        // The EXPECT above does not leave the function, so the null case returns here. The path
        // then names a file that was not written, and the test has already failed.
        if (!exporter) return path;
        // The exporter outlives one export, so a preview set by an earlier save is taken away.
        // Otherwise it could end up in this file and spoil the check for a preview block.
        exporter->SetPreview(nullptr);
        exporter->Export(path.c_str(), scene.GetExtensionInterface(), nullptr);
        return path;
    }

    /// A new document for the file at `path` read as the application reads it (its windows not
    /// opened): kind 20, read as `type` (a native scene file by default).
    TSceneDocument* Read(const std::string& path, OSType type = 'vtl ') {
        KFileSpec* file = ::NewFileSpec();
        file->SetPath(path.c_str(), false);
        // The document's file handler takes over the file specification, so it is not freed here,
        // not even when reading fails.
        auto* document = new TSceneDocument(file, 0);
        document->SetDocumentKind(20);
        // Frame and try block work together: a failure inside lands in the catch below, and the
        // frame is removed by hand when reading succeeds.
        TFailureFrame frame;
        try {
            document->ReadDocument(type, 0);
            frame.Remove();
        } catch (const TFailure& failure) {
            // The half-read document is freed before the failure goes on, so the caller gets the
            // failure and no document stays in the application's list.
            document->Free();
            // Raises the same number and message again, so tests see the original failure. It does
            // not return, which keeps the freed document from being handed out below.
            Failure(failure.Number(), failure.Message());
        }
        return document;
    }
    /// `Read`, then the windows open and the document opens.
    TSceneDocument* Open(const std::string& path) {
        // A failure while reading passes straight through, so no windows are opened for a document
        // that could not be read.
        TSceneDocument* document = Read(path);
        document->OpenDocument(false);
        return document;
    }

    /// The document's windows whose module is of `family`.
    static std::vector<KWindow*> WindowsOf(TSceneDocument& document, OSType family) {
        // Walks the document's list from 1 to Count() and keeps its order. Windows that are not
        // shell windows fail the dynamic_cast and are passed over.
        std::vector<KWindow*> found;
        for (int32_t i = 1; i <= document.GetWindows().Count(); ++i) {
            auto* window = dynamic_cast<TShellWindow*>(static_cast<KWindow*>(document.GetWindows().At(i)));
            if (window && window->GetModuleFamily() == family) found.push_back(window);
        }
        return found;
    }
    // Expects a shell window, such as one from WindowsOf or OpenExtraWindow, since the cast's
    // result is used directly.
    static TTestModule* ModuleOf(KWindow* window) {
        return static_cast<TTestModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    }
    /// Opens a window of `family` on the document's scene and gives it to the document, as the
    /// workspace's saved windows are opened.
    KWindow* OpenExtraWindow(TSceneDocument& document, OSType family) {
        TModuleRequest request;
        request.family = family;
        // Asks for the scene's root as the shown object, so the new module takes its own reference
        // to the document's scene.
        request.object = document.GetScene()->GetTreeRoot();
        KWindow* window = fManager->OpenModuleWindow(request);
        // The window is given to the document before it opens. It is marked as not main because
        // closing treats such a window differently: an extra 3D window is hidden and stays alive.
        window->SetDocument(&document);
        window->SetMainWindow(false);
        window->Open();
        return window;
    }
    static bool IsListedDocument(TSceneDocument* document) {
        // IndexOf answers 0 for a pointer that is not in the list, as positions start at 1. Only
        // the pointer is compared, so a test may ask about a document that has already been freed.
        return GetApplication()->GetDocuments().IndexOf(document) != 0;
    }

    // Must stay above fPlatform, whose initialiser asks it for a path. Members are destroyed in
    // reverse order, so the platform also goes before its folder.
    TempFolder fFolder{"scene-document"};
    component_test::TProgramResources fProgram{TESSERA_DTA_PATH};
    THeadlessPlatform fPlatform{fFolder.File("tessera").c_str()};
    TSavedUIDefaults fSavedDefaults;
    // Not owned through this pointer: DeleteComponentRegistry frees the registry in the fixture's
    // destructor.
    TComponentRegistry* fRegistry = nullptr;
    // The destructor resets the manager and the application itself, in its own order and before
    // the members below and above are destroyed, because global teardown calls have to fall in
    // between.
    std::unique_ptr<TSceneApplication> fApplication;
    std::unique_ptr<TDocumentManager> fManager;
};

// Opening --------------------------------------------------------------------------------------------

TEST_F(SceneDocuments, ANativeFileOpensWithItsOrganiserAnd3DWindowSharingOneSelection) {
    BuildLists();
    std::unique_ptr<TScene> scene = MakeScene(true);
    const std::string path = Export(*scene, "Harbour.tsc");
    TSceneDocument* document = Open(path);
    // Stops the test here if the document did not open, since the lines below use it.
    ASSERT_TRUE(IsListedDocument(document));

    const std::vector<KWindow*> organisers = WindowsOf(*document, kHierarchyModule);
    const std::vector<KWindow*> views = WindowsOf(*document, kPerspectiveModule);
    // The sizes are asserted before element 0 is used, because indexing an empty vector is
    // undefined.
    ASSERT_EQ(1u, organisers.size());
    ASSERT_EQ(1u, views.size());
    EXPECT_EQ(2, document->GetWindows().Count());
    // The module's stored selection is the one the document gave it, so equal pointers here mean
    // shared selection and not just equal contents.
    TSelection* selection = ModuleOf(organisers[0])->fSelection;
    EXPECT_NE(nullptr, selection);
    EXPECT_EQ(selection, ModuleOf(views[0])->fSelection) << "one selection for every window";
    EXPECT_EQ(selection, document->GetSelection());
    EXPECT_EQ(document->GetScene()->GetTreeRoot(), ModuleOf(views[0])->GetObject());

    TString255 title;
    organisers[0]->GetTitle(title);
    // "Harbour.tsc" loses its extension, and the same base name has to reach the organiser's
    // title, the document and the scene.
    EXPECT_STREQ("Harbour", title.GetText()) << "the organiser takes the file's base name";
    TString255 name;
    document->GetName(name);
    EXPECT_STREQ("Harbour", name.GetText());
    TString255 sceneName;
    document->GetScene()->GetName(sceneName);
    EXPECT_STREQ("Harbour", sceneName.GetText());
    EXPECT_EQ(0, document->GetChangeCount());
    EXPECT_TRUE(views[0]->IsMainWindow());
    EXPECT_TRUE(views[0]->IsVisible() && organisers[0]->IsVisible());

    // The 3D window is the main window, so this closes the document too. From here on the document
    // and window pointers may only be compared, not followed.
    views[0]->CloseRequest();
    EXPECT_FALSE(IsListedDocument(document)) << "closing the 3D window closes the document";
}

TEST_F(SceneDocuments, TheOrganiserAndThe3DWindowOpenSideBySideInTheDocumentArea) {
    BuildLists();
    std::unique_ptr<TScene> scene = MakeScene(true);
    TSceneDocument* document = Open(Export(*scene, "Quay.tsc"));
    ASSERT_TRUE(IsListedDocument(document));
    const std::vector<KWindow*> organisers = WindowsOf(*document, kHierarchyModule);
    const std::vector<KWindow*> views = WindowsOf(*document, kPerspectiveModule);
    ASSERT_EQ(1u, organisers.size());
    ASSERT_EQ(1u, views.size());
    // Copies the frames, then compares edges: the organiser's right edge may touch the view's left
    // edge but not pass it.
    const Rect32 organiser = organisers[0]->GetFrame(), view = views[0]->GetFrame();
    EXPECT_LE(organiser.right, view.left) << "the 3D window lies beside the organiser, not over it";
    EXPECT_EQ(organiser.top, view.top);
    EXPECT_GT(organiser.right - organiser.left, 0);
    EXPECT_GT(view.right - view.left, organiser.right - organiser.left) << "the 3D window is the larger";
    views[0]->CloseRequest();
}

// Needs no fixture, because SplitDocumentArea works on rectangles alone. The results go to its two
// output arguments.
TEST(SceneDocumentWindows, TheDocumentAreaSplitsIntoAnOrganiserColumnAndThe3DWindow) {
    struct Case {
        const char* name;
        Rect16 area;
        int16_t column; // the organiser's width
    };
    // Areas are top, left, bottom, right. The first is 1280 - 24 = 1256 wide, a quarter of which
    // is 314. The second gives 1920 / 4 = 480, held down to the widest column. The third gives 620
    // / 4 = 155, raised to the narrowest. The fourth is 300 wide, too little for two narrowest
    // columns, so it is halved to 150.
    const Case cases[] = {
        {"a large frame: a quarter", {68, 24, 1004, 1280}, 314},
        {"a very wide frame: at most the widest column", {40, 0, 1000, 1920}, kMostOrganiserWidth},
        {"a small frame: the narrowest column", {60, 20, 580, 640}, kLeastOrganiserWidth},
        {"a frame narrower than two columns: half", {0, 0, 300, 300}, 150},
        {"an empty area stays empty", {10, 10, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect16 organiser, view;
        SplitDocumentArea(c.area, organiser, view);
        // The sum of two int16_t values is an int, and a braced initialiser refuses to narrow it,
        // hence the cast.
        EXPECT_EQ((Rect16{c.area.top, c.area.left, c.area.bottom, int16_t(c.area.left + c.column)}), organiser);
        // The view starts exactly where the organiser ends and keeps the area's other edges, so
        // the two leave no gap and do not overlap.
        EXPECT_EQ((Rect16{c.area.top, int16_t(c.area.left + c.column), c.area.bottom, c.area.right}), view);
    }
}

TEST_F(SceneDocuments, TheLookFlagsDecideWhetherClosingTheOrganiserClosesTheDocument) {
    BuildLists();
    std::unique_ptr<TScene> scene = MakeScene(true);
    const std::string path = Export(*scene, "Flags.tsc");
    struct Case {
        uint8_t look;
        bool documentCloses;
    };
    // With look 0, closing the organiser closes the document; with 2 or 4 the window is only
    // hidden and the document stays in the list.
    for (const Case& c : {Case{0, true}, Case{2, false}, Case{4, false}}) {
        SCOPED_TRACE(int(c.look));
        // Set before the document opens, so that the windows are made and closed under the same
        // look.
        GetUIDefaults().nativeLook = c.look;
        TSceneDocument* document = Open(path);
        const std::vector<KWindow*> organisers = WindowsOf(*document, kHierarchyModule);
        ASSERT_EQ(1u, organisers.size());
        organisers[0]->CloseRequest();
        EXPECT_EQ(!c.documentCloses, IsListedDocument(document));
        if (!c.documentCloses) {
            EXPECT_FALSE(organisers[0]->IsVisible()) << "only hidden";
            // The surviving document is closed by hand, so that the next round opens the same file
            // with no document left from this one.
            document->CloseAndFree();
        }
    }
}

// Reading ------------------------------------------------------------------------------------------

TEST_F(SceneDocuments, ReadingFailsWithoutImporterAndSilentlyWhenTheImporterDeclines) {
    // The importer's type 'decl' belongs to no other importer, so reading with it is sure to reach
    // the declining Prepare.
    AddImporter('decl', kPreferredImportExport, 'decl', 'DCL ', &NewTestImporter<true>);
    BuildLists();
    const std::string path = fFolder.File("Declined.dcl");
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before it is read.
    std::ofstream(path) << "not a scene";
    // No importer was added for 'none', so the read fails while looking for one and the file's
    // content does not matter.
    EXPECT_FAILURE(Read(path, 'none'), kNoImporterFailure);
    auto raised = CatchRaisedFailure([&] { Read(path, 'decl'); });
    ASSERT_TRUE(raised.has_value());
    // A declined preparation is told from a real error by number 0 together with the silent
    // message.
    EXPECT_EQ(0, raised->Number());
    EXPECT_EQ(kSilentFailureMessage, raised->Message()) << "silent: no alert";
    // An alert would show up among the headless platform's calls as "DialogRun", so its absence
    // proves that the user saw nothing.
    for (const std::string& call : fPlatform.Calls()) EXPECT_EQ(std::string::npos, call.find("DialogRun")) << call;
    // Two reads failed above, one for lack of an importer and one declined, and neither may leave
    // a document behind.
    EXPECT_EQ(0, GetApplication()->GetDocuments().Count()) << "the failed documents are freed";
}

TEST_F(SceneDocuments, AForeignTypeOpensUntitledWithOneChangeAndWithoutItsFile) {
    AddImporter('forn', 0, 'forn', 'FRN ', &NewTestImporter<false>);
    BuildLists();
    const std::string path = fFolder.File("Model.frn");
    std::ofstream(path) << "model";
    TSceneDocument* document = nullptr;
    EXPECT_NO_FAILURE(document = Read(path, 'forn'));
    ASSERT_NE(nullptr, document);
    // The log holds exactly one entry, so the importer ran once and was given this file.
    EXPECT_EQ(std::vector<std::string>{"Import Model.frn"}, gLog);
    // The imported scene is not stored in any file of the document's own, so the document counts
    // as changed from the start.
    EXPECT_EQ(1, document->GetChangeCount());
    EXPECT_FALSE(document->GetFileHandler()->IsOpen()) << "saving asks for a new name";
    TString255 name;
    document->GetName(name);
    // The words of an untitled name are not fixed by the test; only the number is checked, and it
    // is 1 because the fixture restarted the counter.
    EXPECT_NE(std::string::npos, std::string(name.GetText()).find('1')) << name.GetText();
    EXPECT_TRUE(document->IsForeignReadType('forn'));
    EXPECT_FALSE(document->IsForeignReadType('vtl '));
    document->Free();
}

TEST_F(SceneDocuments, AFileWhoseNameOverrunsASceneNameOpensWithTheNameCut) {
    // A render job stored in the preferences file for such a file freed its file twice at
    // start-up: the document refused the name after its file handler had taken the file.
    BuildLists();
    std::unique_ptr<TScene> made = MakeScene(true);
    struct Case {
        std::string base;  // the file's base name
        const char* scene; // the scene's name
    };
    // A scene name holds 31 characters. A base of 31 passes whole, one of 32 loses its last, and
    // the long sentence is cut after "runs on", which is where its 31st character falls.
    const Case kCases[] = {
        {std::string(31, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {std::string(32, 'b'), "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
        {"A scene whose file name runs on well past the limit", "A scene whose file name runs on"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.base);
        const std::string path = Export(*made, (c.base + ".tsc").c_str());
        KFileSpec* file = ::NewFileSpec();
        file->SetPath(path.c_str(), false);
        TSceneDocument* document = nullptr;
        // Making the document is tested apart from reading it, since the name is already taken
        // over from the file in the constructor.
        EXPECT_NO_FAILURE(document = new TSceneDocument(file, 0));
        // EXPECT_NO_FAILURE lets the test go on after a failure, so the null document is passed
        // over and the next name still gets its turn.
        if (!document) continue;
        EXPECT_STREQ(c.scene, document->GetScene()->GetNameText().GetText());
        document->Free();
        TSceneDocument* read = nullptr;
        EXPECT_NO_FAILURE(read = Read(path));
        if (!read) continue;
        EXPECT_STREQ(c.scene, read->GetScene()->GetNameText().GetText());
        read->Free();
    }
}

TEST_F(SceneDocuments, TheSceneInterfaceAnswersThePathOfTheFileTheScenesDocumentShows) {
    AddImporter('forn', 0, 'forn', 'FRN ', &NewTestImporter<false>);
    BuildLists();
    std::unique_ptr<TScene> made = MakeScene(true);
    const std::string native = Export(*made, "Harbour.tsc");
    const std::string foreign = fFolder.File("Model.frn");
    std::ofstream(foreign) << "model";
    // The hook is global state. It is set for this test alone and cleared again below before the
    // documents it searches are freed.
    THostDocumentHooks hooks;
    hooks.documentPath = &GetSceneDocumentPath;
    SetHostDocumentHooks(hooks);
    /// What the scene's interface answers extensions.
    auto pathOf = [](TScene* scene) {
        void* face = nullptr;
        // A successful QueryInterface hands out a reference of its own, which is given back once
        // the path has been read.
        EXPECT_EQ(S_OK, scene->GetExtensionInterface()->QueryInterface(IID_IScene, &face));
        char path[1024];
        // Filled with a visible character so that an empty answer counts only if the call itself
        // wrote the closing zero.
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(S_OK, static_cast<IScene*>(face)->GetDocumentPath(path));
        static_cast<IScene*>(face)->Release();
        return std::string(path);
    };
    TSceneDocument* read = nullptr;
    EXPECT_NO_FAILURE(read = Read(native));
    ASSERT_NE(nullptr, read);
    TSceneDocument* imported = nullptr;
    EXPECT_NO_FAILURE(imported = Read(foreign, 'forn'));
    ASSERT_NE(nullptr, imported);
    EXPECT_EQ(native, pathOf(read->GetScene())) << "the file the document was read from";
    EXPECT_EQ("", pathOf(imported->GetScene())) << "an imported document has no file of its own";
    EXPECT_EQ("", pathOf(made.get())) << "no document shows this scene";
    // Holds a known text beforehand, to show that a refused question changes nothing in the
    // caller's string. A null scene is refused in the same way as one without a document.
    TString255 untouched;
    untouched.SetText("as it was");
    EXPECT_FALSE(GetSceneDocumentPath(made.get(), untouched));
    EXPECT_FALSE(GetSceneDocumentPath(nullptr, untouched));
    EXPECT_STREQ("as it was", untouched.GetText());
    SetHostDocumentHooks({});
    read->Free();
    imported->Free();
}

TEST_F(SceneDocuments, AnimationReadWithoutTheKeyFrameEngineLeavesAnUntitledChangedDocument) {
    BuildLists();
    std::unique_ptr<TScene> scene = MakeScene(true);
    const std::string plain = Export(*scene, "Plain.tsc");
    // The same file with an animation block in the scene's own block, as the key-frame engine
    // writes one for an animated scene.
    std::string bytes = ReadWhole(plain);
    // Looks for the scene block's head at the start of a line; the leading "\n" keeps it from
    // matching inside another block's text.
    const size_t sceneBlock = bytes.find("\nsc {\r\n");
    ASSERT_NE(std::string::npos, sceneBlock) << bytes;
    // The searched text is 7 characters long, counting "\n", "\r" and the second "\n", so the
    // animation block goes in directly after the head's line and becomes the first entry of the
    // scene block.
    bytes.insert(sceneBlock + 7, " anim {\r\n  keys 1\r\n  }\r\n");
    const std::string animated = fFolder.File("Animated.tsc");
    std::ofstream(animated, std::ios::binary) << bytes;

    // The test makes sense only without the engine; with one, the block would be read and no alert
    // would come.
    ASSERT_FALSE(IsAnimationAvailable());
    TSceneDocument* document = nullptr;
    EXPECT_NO_FAILURE(document = Read(animated));
    ASSERT_NE(nullptr, document);
    std::vector<std::string> alerts;
    for (const std::string& call : fPlatform.Calls())
        if (call.rfind("DialogRun", 0) == 0) alerts.push_back(call);
    // Exactly one alert: the user is told once per file. The loop above keeps the calls whose text
    // starts with "DialogRun".
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find("cannot be read because the animation component")) << alerts[0];
    EXPECT_EQ(1, document->GetChangeCount());
    EXPECT_FALSE(document->GetFileHandler()->IsOpen()) << "a save cannot overwrite the animated file";
    TString255 name;
    document->GetName(name);
    EXPECT_STRNE("Animated", name.GetText());
    document->Free();

    // The platform's call list keeps growing, so the second read is judged by the calls added
    // after this point; the alert of the first read is still in the list.
    const size_t callsBefore = fPlatform.Calls().size();
    EXPECT_NO_FAILURE(document = Read(plain));
    for (size_t i = callsBefore; i < fPlatform.Calls().size(); ++i)
        EXPECT_EQ(std::string::npos, fPlatform.Calls()[i].find("DialogRun")) << fPlatform.Calls()[i];
    EXPECT_EQ(0, document->GetChangeCount());
    EXPECT_TRUE(document->GetFileHandler()->IsOpen());
    document->Free();
}

// Saving -------------------------------------------------------------------------------------------

TEST_F(SceneDocuments, ASaveHandsTheExporterA64By64PreviewFromTheRayTracerUnlessTheSceneHasNoCamera) {
    BuildLists();
    struct Case {
        bool camera;
        bool preview;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.camera);
        std::unique_ptr<TScene> scene = MakeScene(c.camera);
        const std::string path = Export(*scene, c.camera ? "Camera.tsc" : "NoCamera.tsc");
        const std::string before = ReadWhole(path);
        TSceneDocument* document = Read(path);
        // Changes something that is written for both scenes, so the file differs after the save
        // even where no preview is added.
        document->GetScene()->SetComment(TString255("saved again"));
        // Drops whatever the renderer logged before, so the checks below see the calls of this
        // save alone.
        gRendererLog.clear();
        EXPECT_NO_FAILURE(document->WriteFile(*document->GetFileHandler()->GetFileSpec(), 'vtl '));
        const std::string after = ReadWhole(path);
        EXPECT_NE(before, after) << "written";
        EXPECT_NE(std::string::npos, after.find("saved again"));
        // The block name is searched with its preceding line break, so it counts only at the start
        // of a line.
        EXPECT_EQ(c.preview, after.find("\nprvw {") != std::string::npos);
        // True when some log entry contains the text, wherever it stands, so entries may carry
        // more detail than the test spells out.
        const auto logged = [&](const std::string& line) {
            return std::any_of(gRendererLog.begin(), gRendererLog.end(),
                               [&](const std::string& entry) { return entry.find(line) != std::string::npos; });
        };
        // The thumbnail is rendered as a single 64 by 64 area, and without a camera neither this
        // call nor the rectangle after it may appear.
        EXPECT_EQ(c.preview, logged("PrepareRender 0,0,64,64 32,32 0.5 none"));
        EXPECT_EQ(c.preview, logged("RenderRect 0 0,0,64,64"));
        // Demands the entry only when there is a camera; for the scene without one the second
        // operand makes the check pass.
        EXPECT_TRUE(logged("SetOptions 0,0") || !c.camera);
        document->Free();
    }
}

TEST_F(SceneDocuments, ASaveInAnotherTypeThanTheFirstExportersAsksAndModulesPrepareInWindowOrder) {
    BuildLists();
    const OSType first = fApplication->GetFirstExporterType();
    // Picks a type that is sure to differ from the first exporter's: 'vtl4' normally, and 'vtl3'
    // when 'vtl4' is itself the first.
    const OSType other = first == 'vtl4' ? 'vtl3' : 'vtl4';
    std::unique_ptr<TScene> scene = MakeScene(true);
    TSceneDocument* document = Open(Export(*scene, "Types.tsc"));
    KFileSpec& file = *document->GetFileHandler()->GetFileSpec();

    gLog.clear();
    // Item 2 of the question cancels the save, and item 1, set further down, lets it go on.
    fPlatform.SetDialogItemHit(2);
    EXPECT_FAILURE(document->CheckSave(file, kSaveAsCommand, false, other), 0);
    EXPECT_TRUE(gLog.empty()) << "a cancelled save prepares nothing";
    ASSERT_FALSE(fPlatform.Calls().empty());
    // rfind with position 0 matches at the beginning only, so a result of 0 means that the last
    // platform call starts with this text.
    EXPECT_EQ(0u, fPlatform.Calls().back().rfind("DialogRun 9803", 0)) << fPlatform.Calls().back();

    fPlatform.SetDialogItemHit(1);
    EXPECT_NO_FAILURE(document->CheckSave(file, kSaveAsCommand, false, other));
    const std::string type = std::string{char(other >> 24), char(other >> 16), char(other >> 8), char(other)};
    // The organiser comes before the 3D window in the document's list, and the modules are asked
    // in that order. 32 is the number of the save-as command.
    EXPECT_EQ((std::vector<std::string>{"PrepareForSave hier 32 " + type, "PrepareForSave pers 32 " + type}), gLog);

    // The number of platform calls serves as the measure: if it does not change during the next
    // save, no question was shown.
    const size_t calls = fPlatform.Calls().size();
    EXPECT_NO_FAILURE(document->CheckSave(file, kSaveCommand, false, first));
    EXPECT_EQ(calls, fPlatform.Calls().size()) << "the first exporter's type is saved without asking";
    EXPECT_FALSE(document->IsForeignSaveType(first));
    document->CloseAndFree();
}

TEST_F(SceneDocuments, TheSaveDialogOffersEveryExportTypeWithTheFirstAsDefault) {
    BuildLists();
    // The unnamed scene lives until the end of the full statement, so it is still there while it
    // is exported; the document then reads its own scene from the file.
    TSceneDocument* document = Read(Export(*MakeScene(false), "Offer.tsc"));
    TPointerList types;
    OSType type = 0;
    document->GetFileTypesAndDefault(kSaveAsCommand, types, type);
    ASSERT_EQ(fApplication->GetExporterCount(), types.Count());
    // Both lists count from 1 and must run in the same order, not merely hold the same types.
    for (int32_t i = 1; i <= types.Count(); ++i)
        EXPECT_EQ(fApplication->GetExporterEntry(i)->fileType.GetKey(), static_cast<KFileType*>(types.At(i))->GetKey());
    EXPECT_EQ(fApplication->GetFirstExporterType(), type);
    types.RemoveAll();
    // The dialog's questions: 2 whether the type has no export options (the native ones have
    // none), 1 runs them and answers 0, others 1.
    EXPECT_FALSE(fApplication->ExporterHasOptions(type));
    EXPECT_EQ(1, document->SaveDialogHook(2, 0, 0, type));
    EXPECT_EQ(0, document->SaveDialogHook(1, 0, 0, type));
    EXPECT_EQ(1, document->SaveDialogHook(5, 0, 0, type));
    // Starts at a value other than 0 to tell adding to the total from overwriting it.
    int32_t total = 100;
    document->CalcDiskSpace(type, total);
    EXPECT_GT(total, 100) << "the export's size is added";
    EXPECT_FAILURE(document->CalcDiskSpace('none', total), kNoExporterFailure);
    EXPECT_FAILURE(document->WriteFile(*document->GetFileHandler()->GetFileSpec(), 'none'), kNoExporterFailure);
    document->Free();
}

// Closing and reverting ------------------------------------------------------------------------------

TEST_F(SceneDocuments, CancellingTheSaveQuestionLeavesTheDocumentAndItsWindowsOpen) {
    BuildLists();
    TSceneDocument* document = Open(Export(*MakeScene(true), "Cancel.tsc"));
    // Raises the change count, without which closing would not ask whether to save.
    document->Changed(5, nullptr);
    fPlatform.SetDialogItemHit(kCancelCloseAnswer);
    // The answer is prepared before Close, because the headless question takes it at once.
    // Cancelling surfaces as a silent failure that leaves Close early.
    auto raised = CatchRaisedFailure([&] { document->Close(); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    EXPECT_TRUE(IsListedDocument(document));
    EXPECT_EQ(2, document->GetWindows().Count());
    for (KWindow* window : WindowsOf(*document, kPerspectiveModule)) EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(gLog.empty()) << "no module was told to go";
    // The answer is switched before the clean-up; with the cancelling one still set, this close
    // would be refused as well.
    fPlatform.SetDialogItemHit(kDiscardChangesAnswer);
    document->CloseAndFree();
}

/// The program's workspace manager and the scene's window layout hooks, while it lives.
class ProgramWindowLayouts {
public:
    // Setting empty hooks returns those in force, which is how the earlier ones are kept. The
    // scene's hooks are installed only after the workspace manager exists.
    ProgramWindowLayouts() : fPrevious(SetWindowLayoutHooks({})) {
        InitWorkspaceManager();
        InstallSceneWindowLayoutHooks();
    }
    // Undoes the constructor in reverse: the earlier hooks come back first, so the scene's hooks
    // are out of use by the time the manager is freed.
    ~ProgramWindowLayouts() {
        SetWindowLayoutHooks(fPrevious);
        FreeWorkspaceManager();
    }
    // Copying is ruled out because a second object's destructor would put the hooks back and free
    // the manager once more.
    ProgramWindowLayouts(const ProgramWindowLayouts&) = delete;
    ProgramWindowLayouts& operator=(const ProgramWindowLayouts&) = delete;

private:
    TWindowLayoutHooks fPrevious;
};

TEST_F(SceneDocuments, ASavedSceneOpensAgainWithItsWindowsWhereTheyWere) {
    // Declared first, so it outlives the other locals and the manager is there for both the saving
    // and the reopening.
    ProgramWindowLayouts layouts;
    BuildLists();
    TSceneDocument* document = Open(Export(*MakeScene(true), "Laid.tsc"));
    ASSERT_EQ(1u, WindowsOf(*document, kHierarchyModule).size());
    ASSERT_EQ(1u, WindowsOf(*document, kPerspectiveModule).size());
    KWindow* organiser = WindowsOf(*document, kHierarchyModule).front();
    KWindow* view = WindowsOf(*document, kPerspectiveModule).front();
    EXPECT_EQ(kHierarchyWindowKind, organiser->GetWindowID()) << "the kind the layout records";
    EXPECT_EQ(kPerspectiveWindowKind, view->GetWindowID());
    // Both windows are moved away from where the default split would put them, so matching frames
    // later can only come from the saved layout.
    organiser->SetLocation({100, 40}, false);
    organiser->SetSize({300, 220}, true);
    view->SetLocation({90, 300}, false);
    view->SetSize({400, 450}, true);
    // The frames are copied by value, since the windows themselves go with the document before the
    // comparison.
    const Rect32 organiserFrame = organiser->GetFrame(), viewFrame = view->GetFrame();
    // Exported while the windows are open, because that is when their places can be recorded in
    // the file.
    const std::string path = Export(*document->GetScene(), "Moved.tsc");
    document->CloseAndFree();

    TSceneDocument* reopened = Open(path);
    ASSERT_EQ(1u, WindowsOf(*reopened, kHierarchyModule).size()) << "the saved windows are the ones opened";
    ASSERT_EQ(1u, WindowsOf(*reopened, kPerspectiveModule).size());
    EXPECT_EQ(organiserFrame, WindowsOf(*reopened, kHierarchyModule).front()->GetFrame());
    EXPECT_EQ(viewFrame, WindowsOf(*reopened, kPerspectiveModule).front()->GetFrame());
    // The layout is dropped from the scene once it has been used, so opening windows again later
    // would not repeat it.
    EXPECT_EQ(nullptr, reopened->GetScene()->GetWindowLayout()) << "the layout serves one opening";
    reopened->CloseAndFree();
}

KWindow* gWatchedWindow = nullptr;

TEST_F(SceneDocuments, DiscardingClosesThe3DWindowsFirstAndDeletesHierarchyWindowsWithoutClosing) {
    BuildLists();
    TSceneDocument* document = Open(Export(*MakeScene(true), "Discard.tsc"));
    // With the two windows of Open this makes four: a main and an extra 3D window, an organiser
    // and an extra hierarchy window. Each of the four has its own fate on closing.
    KWindow* extraView = OpenExtraWindow(*document, kPerspectiveModule);
    OpenExtraWindow(*document, kHierarchyModule);
    document->Changed(5, nullptr);
    // Empties the log so that it holds just the messages of the close that follows.
    gLog.clear();
    gWatchedWindow = extraView;
    fPlatform.SetDialogItemHit(kDiscardChangesAnswer);
    document->CloseAndFree();
    EXPECT_FALSE(IsListedDocument(document));
    // Three of the four modules get the kill message. The missing one belongs to the extra 3D
    // window, which is still alive.
    EXPECT_EQ((std::vector<std::string>{"KILL hier", "KILL pers", "KILL hier"}), gLog)
        << "the organiser and 3D window are freed, the other hierarchy window deleted";
    EXPECT_FALSE(extraView->IsVisible()) << "a 3D window that is not main is closed, not freed";
    // The window left over is the extra 3D one. Nobody in this test deletes it; the fixture's
    // destructor does, and counts its module.
    EXPECT_EQ(1, GetWindowList().Count());
}

TEST_F(SceneDocuments, RevertReopensTheFileAsANewDocumentAndClosesThisOne) {
    BuildLists();
    std::unique_ptr<TScene> scene = MakeScene(true);
    scene->SetComment(TString255("as saved"));
    TSceneDocument* document = Open(Export(*scene, "Revert.tsc"));
    // Changes the scene in memory only, so the text in the file stays "as saved" and tells the
    // reopened document from the edited one.
    document->SetComment(TString255("edited"));
    document->Changed(5, nullptr);
    // Revert raises a silent failure even when it succeeds, which keeps its callers from going on
    // with the document that was just closed. The old pointer is not used after this line.
    auto raised = CatchRaisedFailure([&] { document->Revert(); });
    ASSERT_TRUE(raised.has_value()) << "the closed document is not used after the revert";
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    ASSERT_EQ(1, GetApplication()->GetDocuments().Count());
    // The list stores untyped pointers to KDocument, so the pointer is first cast back to that
    // type and only then tested for a scene document.
    auto* reverted = dynamic_cast<TSceneDocument*>(static_cast<KDocument*>(GetApplication()->GetDocuments().At(1)));
    ASSERT_NE(nullptr, reverted);
    TString255 comment;
    reverted->GetComment(comment);
    EXPECT_STREQ("as saved", comment.GetText());
    EXPECT_EQ(0, reverted->GetChangeCount());
    EXPECT_EQ(1u, WindowsOf(*reverted, kPerspectiveModule).size());
    // Two windows for the new document and none for the old one.
    EXPECT_EQ(2, GetWindowList().Count()) << "the old document's windows went";
    reverted->CloseAndFree();
}

// The scene's lifetime ----------------------------------------------------------------------------------

TEST_F(SceneDocuments, ASceneAModuleStillHoldsOutlivesItsDocument) {
    BuildLists();
    TSceneDocument* document = Open(Export(*MakeScene(true), "Held.tsc"));
    // An extra 3D window is hidden when its document closes and is not deleted, so its module
    // keeps its scene reference past the document's end.
    KWindow* held = OpenExtraWindow(*document, kPerspectiveModule);
    TTestModule* module = ModuleOf(held);
    ASSERT_NE(nullptr, module->fScene);
    document->CloseAndFree();
    ASSERT_FALSE(IsListedDocument(document));
    // The module's scene is still whole: its tree and name are there to read.
    ASSERT_NE(nullptr, module->fScene->GetTreeRoot());
    TString255 name;
    module->fScene->GetName(name);
    EXPECT_STREQ("Held", name.GetText());
    // Deleting the window destroys its module, whose destructor releases the scene's last
    // reference.
    delete held; // the module lets the scene go last
}

// Commands --------------------------------------------------------------------------------------------

TEST(ScenePlayback, CommandsAndButtonsFollowTheRangeThePlaybackAndTheLoop) {
    struct Case {
        TPlaybackConditions conditions;
        int32_t command;
        TPlaybackCommandState expected;
    };
    // Range 0..3600; "end" is the scene time at the end of the range.
    const TPlaybackConditions atEnd{3600, 0, 3600, false, true, false};
    // The values stand for the time now, the start and end of the range, whether it is playing,
    // whether forward, and whether it loops.
    const TPlaybackConditions atEndLooping{3600, 0, 3600, false, true, true};
    const TPlaybackConditions atStart{0, 0, 3600, false, true, false};
    const TPlaybackConditions playingForward{900, 0, 3600, true, true, false};
    const TPlaybackConditions playingBackward{900, 0, 3600, true, false, true};
    // Expected pairs are enabled, then marked. At the end of the range a frame step forward stays
    // off even when looping, while playing forward is on because it can start over. The loop
    // command is off during playback, yet the loop button still shows its mark. Stopping is on
    // only while playing, and marked while at rest.
    const Case kCases[] = {
        {atEnd, kFrameForwardCommand, {false, false}},
        {atEndLooping, kFrameForwardCommand, {false, false}},
        {atStart, kFrameForwardCommand, {true, false}},
        {atEnd, kPlayForwardCommand, {false, false}},
        {atEndLooping, kPlayForwardCommand, {true, false}},
        {atEnd, kPlayCommand, {false, true}},
        {atStart, kPlayBackwardCommand, {false, false}},
        {atEnd, kPlayBackwardCommand, {true, false}},
        {atStart, kFrameBackCommand, {false, false}},
        {atEndLooping, kFrameBackCommand, {true, false}},
        {atEnd, kStopPlaybackCommand, {false, true}},
        {playingForward, kStopPlaybackCommand, {true, false}},
        {playingForward, kPlayForwardCommand, {false, false}},
        {atStart, kToStartCommand, {false, false}},
        {atStart, kToEndCommand, {true, false}},
        {atEnd, kToEndCommand, {false, false}},
        {atEnd, kLoopCommand, {true, false}},
        {atEndLooping, kLoopCommand, {true, true}},
        {playingForward, kLoopCommand, {false, false}},
        {playingBackward, kPlayBackwardButton, {false, true}},
        {playingForward, kPlayBackwardButton, {false, false}},
        {playingForward, kPlayForwardButton, {false, true}},
        {atStart, kPlayForwardButton, {true, false}},
        {atStart, kPlayButton, {true, false}},
        {playingForward, kStopButton, {true, false}},
        {atStart, kStopButton, {false, true}},
        {atEndLooping, kLoopButton, {true, true}},
        {playingBackward, kLoopButton, {false, true}},
    };
    for (const Case& c : kCases) {
        const TPlaybackCommandState got = GetPlaybackCommandState(c.command, c.conditions);
        // The message repeats command, time and result, since the rows of the table have no names
        // of their own to find a failing one by.
        EXPECT_EQ(c.expected, got) << c.command << " at " << c.conditions.now << (c.conditions.playing ? " playing" : "")
                                   << (c.conditions.loop ? " looping" : "") << ": " << got.enabled << got.marked;
    }
}

TEST_F(SceneDocuments, TheLoopCommandTogglesTheLoopThatMarksIt) {
    BuildLists();
    TSceneDocument* document = Read(Export(*MakeScene(true), "Loop.tsc"));
    TPlaybackConditions conditions;
    // Fills the conditions as well as testing for them, so the checks below would read unset
    // values if it answered false.
    ASSERT_TRUE(document->GetPlaybackState(conditions)) << "the scene's session has time settings";
    EXPECT_FALSE(conditions.loop);
    // The first round switches the loop on and the second off again, which shows a toggle and not
    // just a setting.
    for (bool looping : {true, false}) {
        EXPECT_TRUE(document->DoMenuCommand(kLoopCommand));
        EXPECT_EQ(looping, document->IsLoopingPlayback());
        ASSERT_TRUE(document->GetPlaybackState(conditions));
        // Feeds the document's real state into the rule tested above, joining the two: the menu
        // mark has to follow the document's loop.
        EXPECT_EQ(looping, GetPlaybackCommandState(kLoopCommand, conditions).marked);
    }
    document->Free();
}

// The 'Drag' preference ---------------------------------------------------------------------------------

TEST_F(SceneDocuments, TheDragPreferenceIsRegisteredOnceAndItsThreeWordsGoThroughThePreferences) {
    RegisterDragPreference();
    RegisterDragPreference();
    TPreferenceEntry* entry = fManager->FindPreferenceEntry('Drag');
    ASSERT_NE(nullptr, entry);
    // Asking for the same key with other numbers returns the existing entry. The ids checked below
    // are still 16000 and not 1, so the second request changed nothing.
    EXPECT_EQ(entry, fManager->AddPreference('Drag', 1, 1, 1, nullptr, "again")) << "registered once";
    // The entry works directly on the global structure, so reading preferences changes the words
    // that GetDragPreference hands out, with no copying step between.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&GetDragPreference()), entry->GetParamBlock());
    EXPECT_EQ(16000, entry->GetMapId());
    EXPECT_EQ(16000, entry->GetViewId());
    EXPECT_EQ(16000, entry->GetPrefsId());
    EXPECT_STREQ("Drag and Drop", entry->GetTitle().GetText());

    TDragPreference& words = GetDragPreference();
    // All three words start at 1, so the zeros afterwards must have been written by reading the
    // defaults.
    words = {1, 1, 1};
    entry->ReadDefaultPrefs();
    EXPECT_EQ(0, words.skipApplyToGroup + words.skipDialog9319 + words.skipReplace) << "nothing skipped at first";

    // The middle word differs from its neighbours, so a swapped or shifted word would show after
    // the round trip.
    words = {1, 0, 1};
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    entry->WritePrefs(stream);
    // Cleared between writing and reading; otherwise the old values would pass the checks even if
    // nothing were read.
    words = {};
    // The reading stream covers only the bytes written so far, as the offset stands at the end of
    // them.
    TMemoryStream in(stream.GetStart(), static_cast<int32_t>(stream.Offset()), kStreamReadable);
    entry->ReadKeyAndBlock(in);
    EXPECT_EQ(1, words.skipApplyToGroup);
    EXPECT_EQ(0, words.skipDialog9319);
    EXPECT_EQ(1, words.skipReplace);
    // The words are global, so they are put back to zero for the tests that follow.
    words = {};
}

// A change while rendering ------------------------------------------------------------------------------

TEST(SceneDocumentRender, AChangeWhileTheSceneRendersStopsTheRenderAndShowsWindow5002) {
    OSThreadingScope threading("2");
    session_test::CooperativeThreads threads;
    THeadlessPlatform platform("/nowhere/tessera");
    session_test::TSessionEnvironment environment;
    InstallRenderSessionHooks();
    {
        // Made without a file, so ResetContents supplies the scene whose render session the test
        // uses.
        auto* document = new TSceneDocument(nullptr, 0);
        document->ResetContents();
        TRenderSession* session = document->GetScene()->GetRenderSession();
        ASSERT_NE(nullptr, session);
        // Every tile after the first waits until the render is stopped.
        session_test::gLog.onTile = [&](const Rect16&, int) {
            // The first tile goes through at once, so the test can see that rendering has begun;
            // later tiles are held back, which keeps the render unfinished.
            if (session_test::gLog.Rects().size() <= 1) return;
            // The wait is bounded at 10000 rounds of one millisecond, about ten seconds, so a stop
            // that never comes fails the test and does not hang it.
            for (int i = 0; i < 10000 && !session->IsAborted(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        TRenderSettings settings;
        session_test::TSessionEnvironment::StillSettings(settings, 300, 200, 0x504E4700, environment.File("held.png"));
        session->StartRender(settings, false, false, 0);
        // Waits for the first tile, or for the end of a render that failed early; the assertion
        // after it tells the two apart.
        session_test::CooperativeThreads::YieldUntil(
            [&] { return !session_test::gLog.Rects().empty() || !session->IsRendering(); });
        ASSERT_TRUE(document->IsRendering());

        // The window the change shows is answered from the event loop it runs.
        bool shownStopped = false;
        // Posted before the change is made, because Changed runs the window's own event loop and
        // does not return until the window is dismissed.
        GetApplication()->PostEvent(new window_test::TTestEvent([&] {
            KWindow* window = platform.GetFrontWindow();
            ASSERT_NE(nullptr, window);
            // Window and stop are checked at the same moment, while the window is up: a render
            // stopped only after the answer would not satisfy it.
            shownStopped = window->FindSubView('mesg') != nullptr && session->IsAborted();
            // Answers the window as its button would; without this the loop inside Changed would
            // go on waiting.
            window->DismissDialog('  ok', false);
        }));
        EXPECT_NO_FAILURE(document->Changed(5, nullptr));
        EXPECT_TRUE(shownStopped) << "window 5002 is shown once the render was told to stop";
        // The change itself still counts once the render has been stopped.
        EXPECT_EQ(1, document->GetChangeCount());
        // Being told to stop is not yet being stopped: the session has to finish before the
        // document and its scene can be freed.
        session_test::CooperativeThreads::YieldUntil([&] { return !session->IsRendering(); });
        EXPECT_FALSE(document->IsRendering());
        EXPECT_EQ(nullptr, platform.GetFrontWindow()) << "window 5002 is closed";
        document->Free();
    }
    RemoveRenderSessionHooks();
}

TEST(SceneDocumentRender, APresetItemOfTheRenderMenuRendersWithItsPresetAfterADeletion) {
    session_test::CooperativeThreads threads;
    THeadlessPlatform platform("/nowhere/tessera");
    session_test::TSessionEnvironment environment;
    InstallRenderSessionHooks();
    InitPointerList();
    InitMenus();
    BuildMenuBar(*GetMenuBar(), 128, 10000);
    {
        // Three presets of different widths; the second is deleted.
        TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
        ASSERT_NE(nullptr, library);
        // The library needs to know its menu before BuildMenu fills it, so this comes ahead of the
        // entries.
        library->SetMenuBase(kPresetsMenu);
        const char* const names[] = {"Narrow", "Middle", "Wide"};
        // Each preset has a width of its own, so the final settings show which preset was really
        // loaded: 64, 96 or 128.
        const int16_t widths[] = {64, 96, 128};
        for (int i = 0; i < 3; ++i) {
            TRenderSettings preset;
            preset.SetName(TString255(names[i]));
            const std::string path = environment.File((std::string(names[i]) + ".rst").c_str());
            session_test::TSessionEnvironment::StillSettings(
                preset, widths[i], 32, 0x504E4700,
                environment.File((std::string(names[i]) + ".png").c_str()));
            // The library entry holds a name and a path, so the preset's file is written before
            // the entry is added.
            TRenderSettingsLibrary::WritePreset(preset, TString255(path.c_str()));
            library->AddEntry(TString255(names[i]), TString255(path.c_str()));
        }
        // Presets count from 1, so this removes "Middle" and "Wide" moves up from third to second.
        // The menu is built after that and holds two presets.
        library->DeletePreset(2);
        library->BuildMenu();

        auto* document = new TSceneDocument(nullptr, 0);
        document->ResetContents();
        TRenderSession* session = document->GetScene()->GetRenderSession();
        ASSERT_NE(nullptr, session);
        int16_t menu = 0, anchor = 0;
        // Finds where the preset items begin from the anchor command, so the test does not depend
        // on the menu's fixed items.
        ASSERT_TRUE(CommandToMenuItem(kPresetsAnchorCommand, menu, anchor));
        // With "Middle" gone, the item at anchor + 3 is the second preset, "Wide". Had the number
        // still meant the old position, a wrong or missing preset would be used.
        EXPECT_TRUE(document->DoMenuCommand(MenuItemToCommand(kPresetsMenu, int16_t(anchor + 3))));
        session_test::CooperativeThreads::YieldUntil([&] { return !session->IsRendering(); });
        EXPECT_STREQ("Wide", session->GetRenderSettings().GetName().GetText())
            << "item 2 stands for the former preset 3";
        EXPECT_EQ(128, session->GetRenderSettings().GetWidth());
        document->Free();
        // The shown render's result document goes with its window, as the user closes it.
        for (int32_t i = GetApplication()->GetDocuments().Count(); i >= 1; --i)
            if (auto* result = dynamic_cast<TPlugInImageDocument*>(
                    static_cast<KDocument*>(GetApplication()->GetDocuments().At(i)))) {
                // The loop runs from the last document down to the first, so a document leaving
                // the list does not shift those still to be visited.
                EXPECT_NO_FAILURE(result->Close());
                result->Free();
            }
        EXPECT_EQ(0, GetWindowList().Count());
    }
    // The library, the file types and the menus are shared by the whole test program and are taken
    // down here, after the block above has freed the documents that used them.
    TRenderSettingsLibrary::FreeInstance();
    FreeFileTypeList();
    RemoveRenderSessionHooks();
    delete GetMenuBar(); // as the application frees them: later tests find no commands of this bar
    delete GetPopupMenus();
}

// On the screen --------------------------------------------------------------------------------------

using winapi::testing::DumpScreen;

/// The render-stopped window (RenderStopped.png) and the question before a save in another
/// format (ForeignSave.png), left on the screen and dumped into the test's temporary folder.
TEST(SceneDocumentScreen, TheRenderStoppedWindowAndTheForeignSaveQuestionShowTheirTexts) {
    app_test::TProgramScreen screen;
    KWindow* window = GetViewServer().MakeWindow(kRenderStoppedWindow, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, window->GetDialogBehavior()) << "it runs modally";
    KView* message = window->FindSubView('mesg');
    ASSERT_NE(nullptr, message);
    ASSERT_NE(nullptr, window->FindSubView('  ok'));
    window->Open();
    DumpScreen("RenderStopped.png");
    // Set before closing, so that Close also frees the window and no delete is needed here.
    window->SetFreeOnClose(true);
    window->Close();

    // The item classes must be known before the alert's items are read, and they stay registered
    // until the inner block has destroyed the alert.
    RegisterDialogItemClasses();
    {
        KClassicDialog alert;
        alert.ReadALRT(kForeignSaveAlert);
        // Shown without waiting for an answer, so the test can take the picture and close the
        // alert itself.
        alert.ShowModeless();
        DumpScreen("ForeignSave.png");
        alert.Close();
    }
    UnregisterDialogItemClasses();
}

} // namespace

} // namespace TSceneDocumentTestFile
