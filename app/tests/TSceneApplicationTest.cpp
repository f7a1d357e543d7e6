// Tests of the application object: the about dialog and the default document area from the
// screen, the clipboard type it takes, the shared-object factories of the second start-up
// phase; its 3D import and export lists: what each component's private data block lists, the
// order of the lists, and which instance an import or export gets; the file types each dialog
// offers, the document kinds and documents made, the menu bar and the new-scene command's text.
#include "app/TSceneApplication.h"
#include "app/OutlineImportTypes.h"
#include "app/tests/SceneApplicationSupport.h"

#include "app/ComponentDocumentMakers.h"
#include "app/JobSceneDocuments.h"
#include "app/TDocumentManager.h"
#include "app/TLibraryDocument.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleBase.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KButton.h"
#include "controls/KDragTracker.h"
#include "controls/KWindowState.h"
#include "controls/KWorkspace.h"
#include "controls/StandardControls.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindowPeer.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/SavedUIDefaults.h"
#include "image_module/TMovieDocument.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TSharedMovieRef.h"
#include "imaging/tests/MovieTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/VideoLibraries.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/TRenderJob.h"
#include "scene/SceneFileVersion.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TMapDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TSceneApplicationTestFile {

namespace {

/// The headless platform over a program path in a temporary folder.
struct HeadlessProgram {
    TempFolder folder{"scene-application"};
    THeadlessPlatform platform{folder.File("tessera").c_str()};
};

/// A list of screen devices of the given depths.
class TTestScreens final : public KScreenDeviceIterator {
public:
    explicit TTestScreens(std::vector<int16_t> depths) : fDepths(std::move(depths)) {}
    bool NextDevice(int16_t& depth) override {
        if (fNext >= fDepths.size()) return false;
        depth = fDepths[fNext++];
        return true;
    }

private:
    std::vector<int16_t> fDepths;
    size_t fNext = 0;
};

/// The application on a screen list of its own.
class TScreensApplication final : public TSceneApplication {
public:
    explicit TScreensApplication(std::vector<int16_t> depths) : fDepths(std::move(depths)) {}
    int16_t GetMaxScreenDepth() override {
        TTestScreens screens(fDepths);
        return GetMaxDeviceDepth(screens);
    }

private:
    std::vector<int16_t> fDepths;
};

TEST(SceneApplication, TheAboutDialogFollowsTheDeepestScreen) {
    HeadlessProgram program;
    struct Case {
        std::vector<int16_t> depths;
        int16_t deepest, dialog;
    };
    const Case kCases[] = {
        {{8}, 8, 3800}, {{16}, 16, 3801}, {{24}, 24, 3801}, {{8, 24}, 24, 3801}, {{24, 8}, 24, 3801}, {{}, -1, 3800},
    };
    for (const Case& c : kCases) {
        TScreensApplication application(c.depths);
        EXPECT_EQ(c.deepest, application.GetMaxScreenDepth()) << c.deepest;
        EXPECT_EQ(c.dialog, application.GetAboutDialogID()) << c.deepest;
    }
}

TEST(SceneApplication, TheDefaultDocumentAreaLeavesRoomRightOfWideAreasAndAboveTheBottom) {
    HeadlessProgram program;
    struct Case {
        Rect16 area, expected;
    };
    const Case kCases[] = {
        {{0, 0, 600, 800}, {0, 0, 596, 736}},
        {{20, 10, 500, 650}, {20, 10, 496, 650}}, // 640 wide: the width counts, not the right edge
        {{0, 0, 480, 640}, {0, 0, 476, 640}},
        {{0, 0, 480, 641}, {0, 0, 476, 577}},
    };
    TSceneApplication application;
    for (const Case& c : kCases) {
        program.platform.SetDocumentArea(c.area);
        application.SetDefaultDocumentArea();
        const Rect16 got = application.GetDefaultDocumentArea();
        EXPECT_EQ(c.expected, got) << c.area.right << ": " << got.top << " " << got.left << " " << got.bottom << " "
                                   << got.right;
    }
}

TEST(SceneApplication, OnlyARenderQueueIsTakenFromTheClipboard) {
    HeadlessProgram program;
    TSceneApplication application;
    EXPECT_EQ(OSType('VTBQ'), application.CheckScrapType('VTBQ'));
    for (OSType type : {OSType('TEXT'), OSType('PICT'), OSType(0)})
        EXPECT_FAILURE(application.CheckScrapType(type), kWrongScrapType);
    EXPECT_EQ(35527, uint16_t(kWrongScrapType));
}

std::vector<std::string> gRegistered;

TEST(SceneApplication, MoviesAreSharedOnlyWithTheAVIHandlerWhileMapsAlwaysAre) {
    HeadlessProgram program;
    TSceneApplication application;
    SetRegistrationRecorder([](const char* name) { gRegistered.emplace_back(name); });
    struct Case {
        bool videoLoaded;
        std::vector<std::string> factories;
    };
    const Case kCases[] = {{false, {"IMAP", "MMAP"}}, {true, {"MOVI", "IMAP", "MMAP"}}};
    for (const Case& c : kCases) {
        UnloadVideoForWindows();
        if (c.videoLoaded) LoadVideoForWindows();
        EXPECT_EQ(c.videoLoaded, TSceneApplication::IsAVIAvailable());
        gRegistered.clear();
        application.RegisterSharedObjectFactories();
        EXPECT_EQ(c.factories, gRegistered) << c.videoLoaded;
    }
    UnloadVideoForWindows();
    SetRegistrationRecorder(nullptr);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    for (OSType type : {OSType('IMAP'), OSType('MMAP'), OSType('MOVI')}) {
        TTokenObject* made = registry.Create(type);
        EXPECT_NE(nullptr, made) << std::hex << type;
        // A stored movie's kind is chosen from its file when its path is read.
        if (type == 'MOVI') EXPECT_NE(nullptr, dynamic_cast<TSharedMovieRef*>(made));
        delete made;
    }
}

using component_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;

int gLiveExporters = 0;
int gExportersMade = 0;

/// An exporter plug-in object that counts the objects alive.
class TCountedExporter final : public component_test::TTestPlugInObject<TCountedExporter, I3DExporter, 8> {
public:
    TCountedExporter() { ++gLiveExporters; }
    TCountedExporter(const TCountedExporter&) : TCountedExporter() {}
    ~TCountedExporter() { --gLiveExporters; }
    uint8_t WantsOptionDialog(IUnknown*, IUnknown*) override { return fWantsDialog; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    void NeedDiskSpace(const char*, IUnknown*, IUnknown*, int32_t*) override {}
    void Export(const char*, IUnknown*, IUnknown*) override {}
    uint8_t WantsPreview() override { return 0; }
    void PreviewSize(int16_t*, int16_t*) override {}
    void SetPreview(IUnknown*) override {}

    uint8_t fWantsDialog = 0;
};

TExternalComponent* MakeImporter(TComponentInfo*) {
    return new T3DImportComponent;
}

TExternalComponent* MakeExporter(TComponentInfo*) {
    ++gExportersMade;
    auto* exporter = new T3DExportComponent;
    exporter->SetPlugInObject(static_cast<I3DExporter*>(new TCountedExporter));
    return exporter;
}

/// A private data block: family, id, flags, code, then `typeCount` file-type entries of `key`
/// (name "Type", one extension code each).
Bytes PrivateData(OSType family, OSType id, uint32_t flags, OSType key, int typeCount = 1, OSType extension = 'TSC ') {
    Bytes bytes;
    for (uint32_t value : {family, id, flags, uint32_t('VT3A')}) Put32(bytes, value);
    Put16(bytes, static_cast<uint32_t>(typeCount));
    for (int i = 0; i < typeCount; ++i) {
        Put32(bytes, key);
        for (char c : std::string("Type")) bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
        Put16(bytes, 0);
        Put16(bytes, 1);
        Put32(bytes, extension);
    }
    return bytes;
}

/// Program resources, a registry with the two families, and an application; the components of
/// each test are added as built-in components with their private data.
class SceneApplicationLists : public testing::Test {
protected:
    SceneApplicationLists() {
        RegisterImportExportFamilies(*CreateComponentRegistry());
        gLiveExporters = 0;
        gExportersMade = 0;
    }
    ~SceneApplicationLists() override {
        fApplication.reset();
        EXPECT_EQ(0, gLiveExporters) << "the kept exporter goes with the application";
        DeleteComponentRegistry();
        FreeFileTypeList();
    }

    void AddImporter(const char* name, OSType id, uint32_t flags, OSType key) {
        const Bytes data = PrivateData('3Din', id, flags, key);
        GetComponentRegistry()->AddBuiltInComponent('3Din', name, id, &MakeImporter, "", data.data(),
                                                     static_cast<uint32_t>(data.size()));
    }
    void AddExporter(const char* name, OSType id, uint32_t flags, OSType key) {
        const Bytes data = PrivateData('3Dou', id, flags, key);
        GetComponentRegistry()->AddBuiltInComponent('3Dou', name, id, &MakeExporter, "", data.data(),
                                                     static_cast<uint32_t>(data.size()));
    }
    /// The component ids of the importer list, in order.
    std::vector<OSType> ImporterIds() const {
        std::vector<OSType> ids;
        for (int32_t i = 1; i <= fApplication->GetImporterCount(); ++i)
            ids.push_back(fApplication->GetImporterEntry(i)->componentID);
        return ids;
    }

    component_test::TProgramResources fProgram{component_test::DefaultProgramResources()};
    HeadlessProgram fPlatform;
    std::unique_ptr<TSceneApplication> fApplication = std::make_unique<TSceneApplication>();
};

TEST_F(SceneApplicationLists, APreferredImporterForTheSameTypeIsFoundFirst) {
    AddImporter("Alpha", 'alph', 0, 'vtl ');
    AddImporter("Beta", 'beta', kPreferredImportExport, 'vtl ');
    AddImporter("Gamma", 'gamm', 0, 'obj ');
    fApplication->BuildImportExportLists();
    EXPECT_EQ((std::vector<OSType>{'beta', 'alph', 'gamm'}), ImporterIds());
    T3DImportComponent* importer = fApplication->FindImporter('vtl ');
    ASSERT_NE(nullptr, importer);
    EXPECT_EQ(OSType('beta'), importer->GetComponentID());
    T3DImportComponent* again = fApplication->FindImporter('vtl ');
    EXPECT_NE(importer, again) << "each import gets an instance of its own";
    importer->Release();
    again->Release();
    EXPECT_TRUE(fApplication->IsPreferredImporter('vtl '));
    EXPECT_FALSE(fApplication->IsPreferredImporter('obj '));
    EXPECT_EQ(nullptr, fApplication->FindImporter('none'));
}

TEST_F(SceneApplicationLists, AnImporterSharingItsNameWithAnEarlierOneReplacesIt) {
    AddImporter("Same", 'old ', 0, 'vtl ');
    AddImporter("Other", 'othr', 0, 'obj ');
    AddImporter("Same", 'new ', 0, 'vtl3');
    fApplication->BuildImportExportLists();
    EXPECT_EQ((std::vector<OSType>{'othr', 'new '}), ImporterIds());
    EXPECT_FALSE(fApplication->HasImporterFor('vtl '));
    EXPECT_TRUE(fApplication->HasImporterFor('vtl3'));
}

TEST_F(SceneApplicationLists, ATypeOnlyAnExporterHandlesHasNoImporter) {
    AddImporter("In", 'in  ', 0, 'vtl ');
    AddExporter("Out", 'out ', kPreferredImportExport, 'vtl4');
    fApplication->BuildImportExportLists();
    EXPECT_TRUE(fApplication->HasImporterFor('vtl '));
    EXPECT_FALSE(fApplication->HasImporterFor('vtl4'));
    EXPECT_TRUE(fApplication->HasPreferredExporterFor('vtl4'));
    EXPECT_FALSE(fApplication->HasPreferredExporterFor('vtl '));
}

TEST_F(SceneApplicationLists, DamagedPrivateDataFailsTheBuild) {
    struct Case {
        Bytes data;
        int16_t failure;
    };
    Bytes shortBlock = PrivateData('3Din', 'shor', 0, 'vtl ');
    shortBlock.resize(12);
    Bytes cutList = PrivateData('3Din', 'cut ', 0, 'vtl ');
    cutList.resize(cutList.size() - 2);
    const Case kCases[] = {{PrivateData('3Din', 'two ', 0, 'vtl ', 2), -1},
                           {PrivateData('3Din', 'none', 0, 'vtl ', 0), -1},
                           {shortBlock, -39},
                           {cutList, -39}};
    for (const Case& c : kCases) {
        TImportExportEntry entry;
        EXPECT_FAILURE(entry.Read(c.data.data(), static_cast<uint32_t>(c.data.size())), c.failure);
    }
    const Bytes two = PrivateData('3Din', 'two ', 0, 'vtl ', 2);
    GetComponentRegistry()->AddBuiltInComponent('3Din', "Two", 'two ', &MakeImporter, "", two.data(),
                                                 static_cast<uint32_t>(two.size()));
    EXPECT_FAILURE(fApplication->BuildImportExportLists(), -1);
}

TEST_F(SceneApplicationLists, EntriesCarryTheirFileTypeInTheGroupAndTheTable) {
    AddImporter("In", 'in  ', 0, 'vtl ');
    AddExporter("Out", 'out ', kExportHasOptions, 'vtl4');
    // Without a private data block a component is not listed.
    GetComponentRegistry()->AddBuiltInComponent('3Din', "Bare", 'bare', &MakeImporter, "", nullptr, 0);
    fApplication->BuildImportExportLists();
    ASSERT_EQ(1, fApplication->GetImporterCount());
    ASSERT_EQ(1, fApplication->GetExporterCount());
    const TImportExportEntry* entry = fApplication->GetExporterEntry(1);
    EXPECT_EQ(OSType('3Dou'), entry->family);
    EXPECT_EQ(kExportHasOptions, entry->flags);
    EXPECT_EQ(OSType('VT3A'), entry->code);
    EXPECT_EQ(k3DFileTypeGroup, entry->fileType.GetGroup());
    EXPECT_TRUE(entry->fileType.HasType('TSC\0'));
    TPointerList* table = GetFileTypeTable();
    ASSERT_NE(nullptr, table);
    ASSERT_NE(nullptr, FindFileTypeByKey(table, 'vtl4'));
    EXPECT_EQ(k3DFileTypeGroup, FindFileTypeByKey(table, 'vtl4')->GetGroup());
    EXPECT_NE(nullptr, FindFileTypeByKey(table, 'vtl '));
    EXPECT_TRUE(fApplication->ExporterHasOptions('vtl4'));
    EXPECT_FALSE(fApplication->ExporterHasOptions('vtl '));
    EXPECT_EQ(OSType('vtl4'), fApplication->GetFirstExporterType());
    // A file is written in the format whose entry lists its extension, in any case.
    struct Case {
        const char* path;
        OSType type;
    };
    const Case kCases[] = {{"/lib/Lamp.TSC", 'vtl4'}, {"/lib/lamp.tsc", 'vtl4'}, {"/lib/Lamp.TBW", 0}, {"/lib/Lamp", 0}};
    for (const Case& c : kCases) {
        std::unique_ptr<KFileSpec> file(NewFileSpec());
        file->SetPath(c.path, false);
        EXPECT_EQ(c.type, fApplication->GetExportTypeOf(*file)) << c.path;
    }
}

TEST_F(SceneApplicationLists, ExportingTwiceToOneTypeKeepsOneExporter) {
    AddExporter("Five", 'vtl ', kPreferredImportExport, 'vtl ');
    AddExporter("Four", 'vtl4', 0, 'vtl4');
    fApplication->BuildImportExportLists();
    T3DExportComponent* first = fApplication->FindExporter('vtl ');
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, fApplication->FindExporter('vtl '));
    EXPECT_EQ(1, gExportersMade);
    T3DExportComponent* other = fApplication->FindExporter('vtl4');
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(OSType('vtl4'), other->GetComponentID());
    EXPECT_EQ(2, gExportersMade);
    EXPECT_EQ(1, gLiveExporters) << "the first exporter was released";
    EXPECT_EQ(nullptr, fApplication->FindExporter('none'));
    EXPECT_EQ(0, gLiveExporters);
    fApplication->FindExporter('vtl4');
    fApplication->ReleaseExporter();
    EXPECT_EQ(0, gLiveExporters);
}

TEST_F(SceneApplicationLists, ExportOptionsAskTheKeptExporter) {
    AddExporter("Plain", 'plai', 0, 'pln ');
    AddExporter("Options", 'opts', kExportHasOptions, 'opt ');
    fApplication->BuildImportExportLists();
    EXPECT_TRUE(fApplication->RunExportOptions('pln ', nullptr, nullptr)) << "no options: nothing to cancel";
    EXPECT_EQ(0, gExportersMade);
    // The exporter wants no dialog: the answer of its question.
    EXPECT_FALSE(fApplication->RunExportOptions('opt ', nullptr, nullptr));
    EXPECT_EQ(1, gExportersMade);
    EXPECT_EQ(fApplication->FindExporter('opt '), fApplication->FindExporter('opt '));
    EXPECT_EQ(1, gExportersMade);
}


/// The keys of a file-type list, which the test then frees.
std::vector<OSType> KeysOf(TPointerList& types) {
    std::vector<OSType> keys;
    for (int32_t i = 1; i <= types.Count(); ++i) {
        auto* type = static_cast<KFileType*>(types.At(i));
        keys.push_back(type->GetKey());
        delete type;
    }
    types.RemoveAll();
    return keys;
}

std::vector<OSType> Joined(std::initializer_list<std::vector<OSType>> parts) {
    std::vector<OSType> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// The program's resource file, a registry with the import and export families, an application
/// whose image module reads one movie kind ('CLP#'), and the importers 'vtl3' ('VT3 ', preferred),
/// 'vtl4' ('VT4 ', preferred) and a foreign one ('DXF '), in that list order; the exporters 'vtl4'
/// and 'obje'.
class SceneApplicationDocuments : public testing::Test {
protected:
    SceneApplicationDocuments() {
        RegisterImportExportFamilies(*CreateComponentRegistry());
        AddComponent('3Din', "Gamma", 'vtl3', kPreferredImportExport, 'VT3 ', 'vt3 ');
        AddComponent('3Din', "Beta", 'vtl4', kPreferredImportExport, 'VT4 ', 'vt4 ');
        AddComponent('3Din', "Alpha", 'frgn', 0, 'DXF ', 'dxf ');
        AddComponent('3Dou', "Four", 'vtl4', 0, 'VT4 ', 'VT4 ');
        AddComponent('3Dou', "Object", 'obje', 0, 'OBJ ', 'OBJ ');
        fApplication->BuildImportExportLists();
        fApplication->AddMovieKind(new movie_test::TClipMovie);
    }
    ~SceneApplicationDocuments() override {
        fApplication.reset();
        DeleteComponentRegistry();
        FreeFileTypeList();
    }
    static void AddComponent(OSType family, const char* name, OSType id, uint32_t flags, OSType key,
                             OSType extension) {
        const Bytes data = PrivateData(family, id, flags, key, 1, extension);
        GetComponentRegistry()->AddBuiltInComponent(family, name, id, family == '3Din' ? &MakeImporter : &MakeExporter,
                                                     "", data.data(), static_cast<uint32_t>(data.size()));
    }
    std::vector<OSType> Types(int32_t kind) {
        TPointerList types;
        fApplication->GetFileTypes(kind, types);
        return KeysOf(types);
    }
    /// What the image module alone lists for `kind`.
    std::vector<OSType> ImageModuleTypes(int32_t kind) {
        TPointerList types;
        fApplication->TTessikApplication::GetFileTypes(kind, types);
        return KeysOf(types);
    }
    static std::vector<OSType> ResourceTypes(int16_t id) {
        TPointerList types;
        ReadFileTypes(id, types);
        return KeysOf(types);
    }

    component_test::TProgramResources fProgram{TESSERA_DTA_PATH};
    HeadlessProgram fPlatform;
    TSavedUIDefaults fSavedDefaults;
    std::unique_ptr<TSceneApplication> fApplication = std::make_unique<TSceneApplication>();
};

TEST_F(SceneApplicationDocuments, FileTypesFollowTheLookFlagsAndTheImporterList) {
    const std::vector<OSType> own = ResourceTypes(kOpenDialogFileTypes);
    ASSERT_FALSE(own.empty());
    const std::vector<OSType> imagesOfTheTable = ImageModuleTypes(2);
    const std::vector<OSType> images = {movie_test::kClipKey};
    const std::vector<OSType> importers = {'VT3 ', 'VT4 ', 'DXF '};
    struct Case {
        int32_t kind;
        uint8_t look;
        std::vector<OSType> expected;
    };
    const Case kCases[] = {
        // The plug-in kinds' table with bit 0; the image module's image and movie types once,
        // after the importers, whatever the look.
        {2, 1, Joined({own, imagesOfTheTable, importers, images})},
        {2, 0, Joined({own, importers, images})},
        // Bit 1 stops the open list at the first importer that is not 'vtl3'; the open command
        // offers the images whatever the look.
        {20, 0, Joined({importers, images})},
        {20, 1, Joined({importers, images})},
        {20, 2, {'VT3 ', movie_test::kClipKey}},
        {20, 3, {'VT3 ', movie_test::kClipKey}},
        // The import dialog lists every importer whatever the flags.
        {38, 2, importers},
        {38, 3, importers},
        {37, 2, {'VT4 ', 'OBJ '}},
        // The preferred importers, then the 'vtl4' importer's type once more.
        {5113, 0, {'VT3 ', 'VT4 ', 'VT4 '}},
        {21, 0, images},
        {25, 0, ResourceTypes(kBrowserFileTypes)},
        {5116, 0, ResourceTypes(kQueueFileTypes)},
        // The outline import's dialog: the built-in readers' types (no import filter is loaded).
        {kOutlineImportKind, 0,
         Joined({ResourceTypes(kIllustratorFileTypes), ResourceTypes(kMetafileFileTypes)})},
        {999, 0, {}},
    };
    for (const Case& c : kCases) {
        GetUIDefaults().nativeLook = c.look;
        EXPECT_EQ(c.expected, Types(c.kind)) << "kind " << c.kind << ", look " << int(c.look);
    }
}

TEST_F(SceneApplicationDocuments, TheQueueWindowsFileDialogsOfferQueueFilesAndNotPresets) {
    for (int32_t kind : {5116, 5117}) {
        const std::vector<OSType> types = Types(kind);
        EXPECT_EQ(std::vector<OSType>{'VTBQ'}, types) << "kind " << kind;
        EXPECT_EQ(types.end(), std::find(types.begin(), types.end(), OSType('RSet'))) << "kind " << kind;
    }
    // The presets' type stays among the program's own.
    const std::vector<OSType> own = ResourceTypes(kOpenDialogFileTypes);
    EXPECT_NE(own.end(), std::find(own.begin(), own.end(), OSType('RSet')));
}

TEST_F(SceneApplicationDocuments, AnOpenedFileWithoutAnImporterIsAnImage) {
    fApplication->InitFileTypes(); // the table knows the importers' extensions
    struct Case {
        const char* path;
        int32_t command;
        uint8_t look;
        int32_t kind;
    };
    const Case kCases[] = {
        {"/scenes/a.vt3", 20, 0, 20},
        {"/images/a.clp", 20, 0, 21},
        {"/images/a.clp", 43, 1, 21},
        {"/scenes/a.dxf", 43, 1, 20},
        {"/scenes/a.vt3", 20, 1, 20},
        {"/images/a.clp", 20, 1, 21}, // bit 0 too: the open command opens images
        {"/images/a.clp", 22, 0, 22},
    };
    for (const Case& c : kCases) {
        GetUIDefaults().nativeLook = c.look;
        std::unique_ptr<KFileSpec> file(NewFileSpec());
        file->SetPath(c.path, false);
        EXPECT_EQ(c.kind, fApplication->GetDocumentKind(c.command, file.get())) << c.path << " " << c.command;
    }
}

TEST_F(SceneApplicationDocuments, SceneKindsMakeSceneDocumentsThatBecomeCurrent) {
    for (int32_t kind : {10, 20, 23, 41}) {
        std::unique_ptr<KDocument> document(fApplication->NewDocumentObject(kind, nullptr, '****'));
        EXPECT_NE(nullptr, dynamic_cast<TSceneDocument*>(document.get())) << kind;
        EXPECT_EQ(document.get(), fApplication->GetMostRecentDocument()) << kind;
    }
    // A family without a document class: none, and no current document either.
    EXPECT_EQ(nullptr, fApplication->NewDocumentObject(24, nullptr, 'lite'));
    EXPECT_EQ(nullptr, fApplication->GetMostRecentDocument());
}

// Every kind the application answers itself, and the movie kinds it takes from the image
// module: what is made, or what is raised, and the current document afterwards.
TEST_F(SceneApplicationDocuments, EachKindMakesItsDocumentOrRaisesAndTheCurrentDocumentFollows) {
    enum class Made { Movie, Map, PlugInImage, Failure };
    struct Case {
        int32_t kind;
        const char* path; ///< null: no file
        OSType extra;
        Made made;
        int16_t failure = 0;
    };
    const Case kCases[] = {
        // Without the window libraries no component document has a maker, nor has the browser's
        // document.
        {12, nullptr, '****', Made::Failure, kDocumentClassMissing},
        {13, nullptr, '****', Made::Failure, kDocumentClassMissing},
        {14, nullptr, '****', Made::Failure, kDocumentClassMissing},
        {25, nullptr, '****', Made::Failure, kDocumentClassMissing},
        {24, nullptr, 'defo', Made::Failure, kDocumentClassMissing},
        {24, nullptr, 'link', Made::Failure, kDocumentClassMissing},
        {24, nullptr, 'post', Made::Failure, kDocumentClassMissing},
        {24, nullptr, 'treb', Made::Failure, kDocumentClassMissing},
        {24, nullptr, 'shdr', Made::Failure, kDocumentClassMissing},
        // The map kinds make map documents (a map panel's new image, or a file opened for a map);
        // a movie, by its file or by a type that names a movie kind, stays a movie document.
        {11, "/images/a.clp", '****', Made::Movie},
        {22, "/images/a.clp", '****', Made::Movie},
        {22, nullptr, movie_test::kClipKey, Made::Movie},
        {11, nullptr, '****', Made::Map},
        {22, nullptr, '****', Made::Map},
        // Other kinds are the image module's.
        {6000, nullptr, '****', Made::PlugInImage},
        {999, nullptr, '****', Made::Failure, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", extra " << std::hex << c.extra);
        // A document made before is current until the next kind is asked for.
        std::unique_ptr<KDocument> before(fApplication->MakeDocument(kNewSceneKind, nullptr, '****'));
        ASSERT_EQ(before.get(), fApplication->GetMostRecentDocument());
        KFileSpec* file = nullptr;
        if (c.path) {
            file = NewFileSpec();
            file->SetPath(c.path, false);
        }
        if (c.made == Made::Failure) {
            EXPECT_FAILURE((void)fApplication->MakeDocument(c.kind, file, c.extra), c.failure);
            delete file;
            EXPECT_EQ(nullptr, fApplication->GetMostRecentDocument());
            continue;
        }
        std::unique_ptr<KDocument> document(
            fApplication->MakeDocument(c.kind, file, c.extra)); // owns the file
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(document.get(), fApplication->GetMostRecentDocument());
        if (c.made == Made::Movie) EXPECT_NE(nullptr, dynamic_cast<TMovieDocument*>(document.get()));
        if (c.made == Made::Map) EXPECT_EQ(kMapDocumentKey, document->GetTypeKey());
        if (c.made == Made::PlugInImage)
            EXPECT_NE(nullptr, dynamic_cast<TPlugInImageDocument*>(document.get()));
    }
}

// The component documents come from the makers the window libraries enter by family: kinds 12
// and 13 ask the 'defo' and 'post' makers for a document without a family, kind 24 the maker of
// its family for that family; the document made is the current one and owns the file.
TEST_F(SceneApplicationDocuments, ComponentKindsAskTheMakerOfTheirFamily) {
    struct Call {
        OSType maker;
        OSType family;
        bool withFile;
    };
    static std::vector<Call> calls;
    calls.clear();
    const auto enter = [](OSType family, KDocument* (*maker)(KFileSpec*, OSType)) {
        RegisterComponentDocumentMaker(family, maker);
    };
    enter('defo', [](KFileSpec* file, OSType family) -> KDocument* {
        calls.push_back({'defo', family, file != nullptr});
        return new TLibraryDocument(file, family);
    });
    enter('post', [](KFileSpec* file, OSType family) -> KDocument* {
        calls.push_back({'post', family, file != nullptr});
        return new TLibraryDocument(file, family);
    });
    enter('treb', [](KFileSpec* file, OSType family) -> KDocument* {
        calls.push_back({'treb', family, file != nullptr});
        return new TLibraryDocument(file, family);
    });
    struct Case {
        int32_t kind;
        OSType extra;
        bool withFile;
        Call expected;
    };
    const Case kCases[] = {
        {12, '****', false, {'defo', 0, false}},
        {13, '****', true, {'post', 0, true}},
        {24, 'treb', false, {'treb', 'treb', false}},
        {24, 'defo', true, {'defo', 'defo', true}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        calls.clear();
        KFileSpec* file = nullptr;
        if (c.withFile) {
            file = NewFileSpec();
            file->SetPath("/library/a.vdl", false);
        }
        std::unique_ptr<KDocument> document(fApplication->NewDocumentObject(c.kind, file, c.extra));
        ASSERT_NE(nullptr, dynamic_cast<TLibraryDocument*>(document.get()));
        EXPECT_EQ(document.get(), fApplication->GetMostRecentDocument());
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.expected.maker, calls[0].maker);
        EXPECT_EQ(c.expected.family, calls[0].family);
        EXPECT_EQ(c.expected.withFile, calls[0].withFile);
    }
    // 'link' has no maker of its own here: it stays missing, and nothing is current.
    EXPECT_FAILURE((void)fApplication->MakeDocument(24, nullptr, 'link'), kDocumentClassMissing);
    EXPECT_EQ(nullptr, fApplication->GetMostRecentDocument());
    for (OSType family : {OSType('defo'), OSType('post'), OSType('treb')})
        RegisterComponentDocumentMaker(family, nullptr);
    EXPECT_EQ(nullptr, FindComponentDocumentMaker('defo'));
}

// Kind 25 is the browser's document, made by the maker the browser enters: with the file, as the
// current document.
TEST_F(SceneApplicationDocuments, TheBrowserKindAsksTheBrowsersMaker) {
    EXPECT_EQ(std::vector<OSType>{'VTSL'}, Types(kBrowserKind)) << "the shader list files";
    static std::vector<bool> calls; // with a file
    calls.clear();
    SetBrowserDocumentMaker([](KFileSpec* file) -> KDocument* {
        calls.push_back(file != nullptr);
        return new TLibraryDocument(file, 'shdr');
    });
    KFileSpec* file = NewFileSpec();
    file->SetPath("/library/a.tsl", false);
    std::unique_ptr<KDocument> document(fApplication->NewDocumentObject(kBrowserKind, file, '****'));
    EXPECT_NE(nullptr, dynamic_cast<TLibraryDocument*>(document.get()));
    EXPECT_EQ(document.get(), fApplication->GetMostRecentDocument());
    EXPECT_EQ(std::vector<bool>{true}, calls);
    SetBrowserDocumentMaker(nullptr);
    EXPECT_FAILURE((void)fApplication->MakeDocument(kBrowserKind, nullptr, '****'), kDocumentClassMissing);
}

// The header block of a library file: its keys in their order, the kind, the has-preview flag
// and the comment (written even when empty).
TEST_F(SceneApplicationDocuments, TheLibraryHeaderCarriesKindPreviewFlagAndComment) {
    class THeaderRecorder : public TTokenObject {
    public:
        bool ReadToken(OSType key, TStream& stream) override {
            keys.push_back(key);
            switch (key) {
            case 'prvw':
                preview = ReadBoolToken(stream);
                return true;
            case 'kind':
                kind = ReadOSTypeToken(stream);
                return true;
            case 'comm':
                comment = ReadStringToken(stream).GetText();
                return true;
            case 'vs  ':
                version = ReadStringToken(stream).GetText();
                return true;
            case 'sf  ':
                writer = ReadStringToken(stream).GetText();
                return true;
            case kLibraryHeaderKey:
                if (!inner) break;
                inner->ReadBlock(stream);
                return true;
            default:
                break;
            }
            return TTokenObject::ReadToken(key, stream);
        }
        THeaderRecorder* inner = nullptr;
        std::vector<OSType> keys;
        bool preview = false;
        OSType kind = 0;
        std::string comment = "-", version, writer;
    };
    struct Case {
        bool preview;
        const char* comment; ///< null: none set
    };
    for (const Case& c : {Case{false, nullptr}, Case{true, "Wobbly bones"}}) {
        TLibraryDocument document(NewFileSpec(), 'treb');
        document.SetHasPreview(c.preview);
        if (c.comment) document.SetComment(TString255(c.comment));
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        document.WriteLibraryHeader(stream);
        stream.Seek(0, SeekMode::FromStart);
        THeaderRecorder top, header;
        top.inner = &header;
        top.ReadFromStream(stream);
        EXPECT_EQ((std::vector<OSType>{kLibraryHeaderKey}), top.keys);
        EXPECT_EQ((std::vector<OSType>{'asci', 'vs  ', 'sf  ', 'prvw', 'kind', 'comm'}), header.keys);
        EXPECT_EQ(c.preview, header.preview);
        EXPECT_EQ(OSType('treb'), header.kind);
        EXPECT_EQ(c.comment ? c.comment : "", header.comment);
        EXPECT_EQ("5.0", header.version);
        EXPECT_EQ(kSceneWriterName, header.writer);
        TString255 comment;
        document.GetComment(comment);
        EXPECT_STREQ(c.comment ? c.comment : "", comment.GetText());
    }
}

// A render job reads its scene through a scene document made without windows for a copy of the
// job's file; the job's own changes (a default camera) are discarded without a question.
TEST_F(SceneApplicationDocuments, RenderJobsGetWindowlessSceneDocumentsForACopyOfTheirFile) {
    TJobSceneDocuments& documents = GetApplicationJobSceneDocuments();
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath("/scenes/harbour.vt3", false);
    KDocument* document = documents.MakeSceneDocument(*file);
    auto* scene = dynamic_cast<TSceneDocument*>(document);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(kSceneReadDocumentKind, document->GetDocumentKind());
    ASSERT_NE(nullptr, scene->GetFileHandler());
    ASSERT_NE(nullptr, scene->GetFileHandler()->GetFileSpec());
    EXPECT_NE(file.get(), scene->GetFileHandler()->GetFileSpec());
    TString1023 path;
    scene->GetFileHandler()->GetFileSpec()->GetPathString(path);
    EXPECT_STREQ("/scenes/harbour.vt3", path.GetText());
    EXPECT_EQ(scene->GetScene(), documents.GetScene(*document));
    document->SetChangeCount(1);
    documents.DiscardDocument(document); // a question here would fail in the headless program
    KDocument other;
    EXPECT_EQ(nullptr, documents.GetScene(other));
}

/// The program's resource file with an overlay in front, a recording menu bar and an application.
class SceneApplicationMenus : public testing::Test {
protected:
    void SetUp() override { SetMenuActive(&fBar, true); }
    void TearDown() override {
        SetMenuActive(&fBar, false);
        fApplication.reset();
        RemoveOverlay();
    }
    /// Puts a resource file of `resources` in front of the program's, in place of the one before.
    void Overlay(const std::vector<resource_test::Resource>& resources) {
        RemoveOverlay();
        fOverlayPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources), "menus.OVR");
        fOverlay = OpenResourceFile(fOverlayPath.c_str());
        fOverlay->SetNextFile(fProgram.File());
        GetAppContext()->SetCurrentChain(fOverlay);
    }
    void RemoveOverlay() {
        if (!fOverlay) return;
        GetAppContext()->SetCurrentChain(fProgram.File());
        fOverlay->SetNextFile(nullptr);
        CloseResourceFile(std::exchange(fOverlay, nullptr));
        std::remove(fOverlayPath.c_str());
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& menu : fBar.Menus()) titles.push_back(menu.title);
        return titles;
    }

    component_test::TProgramResources fProgram{TESSERA_DTA_PATH};
    HeadlessProgram fPlatform;
    std::string fOverlayPath;
    KResourceFile* fOverlay = nullptr;
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fBar{"bar", fLog};
    std::unique_ptr<TSceneApplication> fApplication;
};

TEST_F(SceneApplicationMenus, ASecondMenuBarThatFailsIsLeftOutForGood) {
    using menu_test::CMNU;
    using menu_test::MBAR;
    using TitleList = std::vector<std::string>;
    const auto join = [](TitleList a, const TitleList& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The main bar, then (after the front window's menus) the second bar with Help.
    const TitleList mainBar = {"File", "Edit", "Insert", "Operators", "Render", "Window"};
    const TitleList program = join(mainBar, {"Help"});
    struct Case {
        const char* name;
        std::vector<resource_test::Resource> overlay;
        int16_t askedId;  ///< the second bar asked for
        int16_t extraId;  ///< the second bar afterwards
        TitleList expected;
    };
    const Case kCases[] = {
        {"the program's", {}, 129, 129, program},
        {"missing", {}, 31000, -1, mainBar},
        {"names a missing menu", {{'MBAR', 129, MBAR({77})}}, 129, -1, mainBar},
        {"good",
         {{'MBAR', 129, MBAR({78})}, {'CMNU', 78, CMNU(78, "Extra", {{"Go", 5}})}},
         129,
         129,
         join(mainBar, {"Extra"})},
        // Without a front window the bar of no window follows the main bar, before Help.
        {"no window",
         {{'MBAR', 9000, MBAR({79})}, {'CMNU', 79, CMNU(79, "Scene", {{"Go", 5}})}},
         129,
         129,
         join(mainBar, {"Scene", "Help"})},
    };
    for (const Case& c : kCases) {
        fApplication.reset(); // one image module application at a time
        fApplication = std::make_unique<TSceneApplication>();
        EXPECT_EQ(129, fApplication->GetExtraMenuBarID()) << "the second bar at start";
        fApplication->SetExtraMenuBarID(c.askedId);
        RemoveOverlay();
        if (!c.overlay.empty()) Overlay(c.overlay);
        fApplication->BuildMenus(&fBar);
        EXPECT_EQ(c.extraId, fApplication->GetExtraMenuBarID()) << c.name;
        EXPECT_EQ(c.expected, Titles()) << c.name;
        // A second build tries no bar that failed and builds the same menus.
        fBar.Reset(0, false);
        fApplication->BuildMenus(&fBar);
        EXPECT_EQ(c.expected, Titles()) << c.name;
        EXPECT_EQ(c.extraId, fApplication->GetExtraMenuBarID()) << c.name;
        fBar.Reset(0, false);
    }
}

TEST_F(SceneApplicationMenus, TheNewSceneCommandSaysWhetherItAsks) {
    fApplication = std::make_unique<TSceneApplication>();
    fBar.AddMenu(10000, {10, 701, 5113, 5114});
    TString255 immediate, asking, text;
    GetIndexedString(immediate, kNewSceneTexts, 1);
    GetIndexedString(asking, kNewSceneTexts, 2);
    ASSERT_FALSE(immediate.Equals(asking));
    // With the new-scene window off the command makes an empty scene at once.
    fApplication->SetShowNewSceneDialog(false);
    fApplication->DoSetupMenus();
    ASSERT_TRUE(GetCommandText(10, text));
    EXPECT_STREQ(immediate.GetText(), text.GetText());
    EXPECT_TRUE(fBar.FindItem(701)->enabled);
}

/// The presets' delete dialog as a test installs it: it notes that it ran.
int gDeleteDialogRuns = 0;
bool NoteDeleteDialog(TRenderSettingsLibrary&) {
    ++gDeleteDialogRuns;
    return false;
}

/// The commands a menu setup pass enables, as the menus would hear them.
class TEnabledCommands final : public KMenuCommandEnabler {
public:
    TEnabledCommands() { SetMenuCommandEnabler(this); }
    ~TEnabledCommands() { SetMenuCommandEnabler(nullptr); }
    TEnabledCommands(const TEnabledCommands&) = delete;
    TEnabledCommands& operator=(const TEnabledCommands&) = delete;
    void EnableCommand(int32_t command, bool enable) override {
        if (enable)
            fEnabled.insert(command);
        else
            fEnabled.erase(command);
    }
    bool IsEnabled(int32_t command) const { return fEnabled.count(command) != 0; }
    void Clear() { fEnabled.clear(); }

private:
    std::set<int32_t> fEnabled;
};

TEST_F(SceneApplicationMenus, DeletePresetIsEnabledWhilePresetsAreListedAndRunsTheStoresDialog) {
    fApplication = std::make_unique<TSceneApplication>();
    TEnabledCommands commands;
    const auto enabledAfterSetup = [&] {
        commands.Clear();
        fApplication->DoSetupMenus();
        return commands.IsEnabled(kPresetsCommand);
    };
    InitPointerList();
    EXPECT_FALSE(enabledAfterSetup()) << "no library yet";
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    EXPECT_FALSE(enabledAfterSetup()) << "no presets";
    library->AddEntry(TString255("Wide"), TString255("/nowhere/Presets/Wide000.rst"));
    EXPECT_TRUE(enabledAfterSetup());

    gDeleteDialogRuns = 0;
    TRenderSettingsLibrary::SetDeletePresetDialog(&NoteDeleteDialog);
    EXPECT_TRUE(fApplication->DoMenuCommand(kPresetsCommand));
    EXPECT_EQ(1, gDeleteDialogRuns);
    TRenderSettingsLibrary::SetDeletePresetDialog(nullptr);
    TRenderSettingsLibrary::FreeInstance();
    FreeFileTypeList();
}

TEST_F(SceneApplicationMenus, MenuSetupRunsOnlyWhileTheApplicationCanInteract) {
    fApplication = std::make_unique<TSceneApplication>();
    fBar.AddMenu(10000, {10, 701, 5113, 5114});
    const auto passes = [this] {
        const auto count = std::count(fLog.begin(), fLog.end(), "bar BeginSetup");
        fLog.clear();
        return count;
    };
    fApplication->SetActive(false, false);
    fApplication->SetupMenusAround();
    EXPECT_EQ(0, passes()) << "no setup while the program is in the background";
    fApplication->SetActive(true, false);
    fApplication->SetupMenusAround();
    EXPECT_EQ(1, passes());
}

TEST(IsCreationTool, TheObjectCatalogsToolsAreTheCreationTools) {
    struct Case {
        int16_t tool;
        bool creates;
    };
    const Case kCases[] = {{14999, false}, {15000, true}, {15501, true}, {16000, true},
                           {16001, false}, {9432, false}, {9433, false}, {0, false}};
    for (const Case& c : kCases) EXPECT_EQ(c.creates, IsCreationTool(c.tool)) << c.tool;
}

using app_test::SceneApplicationWindows;
using app_test::TListeningModule;

TEST_F(SceneApplicationWindows, SavedWindowsReopenByTheirKind) {
    const TPointerList none;
    const Rect16 saved{40, 30, 240, 330}; // top, left, bottom, right
    uint8_t floating = 7;
    KWindow* palette = Application().OpenSavedWindow(nullptr, 'PPWi', saved, floating, none);
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(fManager->GetPropertiesPalette(), palette) << "the manager's palette";
    EXPECT_EQ(1, floating);
    EXPECT_EQ(palette, Application().OpenSavedWindow(nullptr, 'PPWi', saved, floating, none)) << "made once";
    floating = 7;
    EXPECT_EQ(nullptr, Application().OpenSavedWindow(nullptr, 'what', saved, floating, none));
    EXPECT_EQ(0, floating);
    // A hierarchy window at the saved place and size.
    KWindow* hierarchy = Keep(Application().OpenSavedWindow(nullptr, 'HieG', saved, floating, none));
    ASSERT_NE(nullptr, hierarchy);
    EXPECT_EQ(0, floating);
    // The recorded kind opens the module family 'hier', whose window records itself as 'HieG'.
    ModuleBase* module = fManager->FindModuleOfWindow(hierarchy);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(kHierarchyModule, module->GetModuleInfo()->GetID());
    EXPECT_EQ(OSType('HieG'), hierarchy->GetWindowID());
    const Rect32 frame = hierarchy->GetFrame();
    EXPECT_EQ(saved.top, frame.top);
    EXPECT_EQ(saved.left, frame.left);
    EXPECT_EQ(saved.bottom - saved.top, frame.bottom - frame.top);
    EXPECT_EQ(saved.right - saved.left, frame.right - frame.left);
}

TEST_F(SceneApplicationWindows, APaletteKeptInAWorkspaceOpensAgainAfterARestart) {
    KWindow* palette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
    ASSERT_NE(nullptr, palette);
    palette->Open();
    palette->SetLocation({64, 900}, false); // its size is its own: it is not resizable
    const Rect32 frame = palette->GetFrame();
    KWorkspace workspace(GetWorkspaceManager());
    workspace.Capture(kPaletteWindows);
    int32_t kept = 0;
    for (int32_t i = 1; i <= workspace.CountWindowStates(); ++i)
        if (workspace.GetWindowState(i)->GetWindowID() == kPropertiesPaletteKind) ++kept;
    EXPECT_EQ(1, kept) << "kept under its kind";

    delete palette; // the program quits; after a restart there is no palette
    ASSERT_EQ(nullptr, fManager->GetPropertiesPalette());
    workspace.Apply(kPaletteWindows, nullptr);
    KWindow* reopened = fManager->GetPropertiesPalette();
    ASSERT_NE(nullptr, reopened) << "opened again from the workspace";
    EXPECT_TRUE(reopened->IsVisible());
    const Rect32 placed = reopened->GetFrame();
    EXPECT_EQ(frame.top, placed.top);
    EXPECT_EQ(frame.left, placed.left);
}

TEST_F(SceneApplicationWindows, ModulesHearTheWindowMenuPositionOnlyAfterItWasInvalid) {
    TModuleRequest request;
    request.family = 'test';
    KWindow* window = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, window);
    auto* module = static_cast<TListeningModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    const auto heard = [&] {
        int count = 0;
        for (const auto& [message, data] : module->fMessages)
            if (message == 'AdWM') {
                EXPECT_EQ(Application().GetWindowMenuPosition(), data);
                ++count;
            }
        module->fMessages.clear();
        return count;
    };
    Application().InvalidateWindowMenu();
    Application().DoSetupMenus();
    EXPECT_EQ(1, heard());
    Application().DoSetupMenus();
    EXPECT_EQ(0, heard()) << "the Window menu is valid again";
    Application().InvalidateWindowMenu();
    Application().DoSetupMenus();
    EXPECT_EQ(1, heard());
}

TEST_F(SceneApplicationWindows, TheNewSceneWindowsHoldTheAnswersAndTheSkipBox) {
    for (int16_t id : {kNewSceneWindow, kDeepNewSceneWindow}) {
        KWindow* window = Keep(GetViewServer().MakeWindow(id, nullptr));
        ASSERT_NE(nullptr, window) << id;
        for (OSType item : {kEmptySceneItem, kOpenSceneItem, kSceneWizardItem, kCancelSceneItem})
            EXPECT_NE(nullptr, dynamic_cast<KButton*>(window->FindSubView(item))) << id << " " << std::hex << item;
        auto* skip = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipNewSceneBox));
        ASSERT_NE(nullptr, skip) << id;
        EXPECT_FALSE(skip->IsChecked()) << "the window is on until the user turns it off";
        // What the user sees, left in the test's temporary folder.
        window->Open();
        winapi::testing::RunUntilIdle();
        HWND native = static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData());
        UpdateWindow(native);
        RECT rect{};
        GetWindowRect(native, &rect);
        const winapi::testing::Image image =
            winapi::testing::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
        std::string error;
        const std::string path =
            (std::filesystem::path(::testing::TempDir()) / ("NewScene" + std::to_string(id) + ".png")).string();
        EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
    }
}

TEST_F(SceneApplicationWindows, WithTheNewSceneWindowOffANewSceneIsMadeAtOnce) {
    Application().SetShowNewSceneDialog(false);
    Application().DoNew(kNewSceneCommand);
    auto* scene = dynamic_cast<TSceneDocument*>(Application().GetMostRecentDocument());
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(1, Application().GetDocuments().Count());
    // The front window, when there is one, is the new scene's own (its organiser): no dialog.
    KWindow* front = Application().GetFrontModalWindow();
    EXPECT_TRUE(!front || front->GetDocument() == scene) << "nothing asked";
    scene->CloseAndFree();
    EXPECT_EQ(0, Application().GetDocuments().Count());
}

// A command other than new scene makes the framework's untitled document of its kind; a kind
// whose document the program cannot make yet opens nothing.
TEST_F(SceneApplicationWindows, OtherNewCommandsMakeTheirKindOrFailWithoutADocument) {
    struct Case {
        int32_t command;
        bool made;
    };
    const Case kCases[] = {{kOtherSceneKind, true}, {kDeformLinkKind, false}, {kFilterBehaviorKind, false}};
    for (const Case& c : kCases) {
        if (c.made) {
            Application().NewDocument(c.command);
            auto* scene = dynamic_cast<TSceneDocument*>(Application().GetMostRecentDocument());
            ASSERT_NE(nullptr, scene) << c.command;
            EXPECT_EQ(c.command, scene->GetDocumentKind());
            EXPECT_EQ(1, Application().GetDocuments().Count()) << c.command;
            scene->CloseAndFree();
        } else {
            EXPECT_FAILURE(Application().NewDocument(c.command), kDocumentClassMissing);
            EXPECT_EQ(0, Application().GetDocuments().Count()) << c.command;
        }
    }
}

std::vector<int16_t> gToolsAsked;
int gSourcesFreed = 0;

class TToolSource final : public KDragSource {
public:
    ~TToolSource() override { ++gSourcesFreed; }
    KView* GetSourceView() override { return nullptr; }
};

/// A module that offers a drag source for every tool it is asked about, and records the tools.
class TDraggingModule final : public ModuleBase {
public:
    TDraggingModule() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    KDragSource* NewDragItem(intptr_t tool) override {
        gToolsAsked.push_back(int16_t(tool));
        return new TToolSource;
    }
};

TExternalComponent* NewDraggingModule(TComponentInfo*) {
    return new TDraggingModule;
}

// The creation tools and the light and camera tools drag new objects: the modules are not asked
// about them (their new-object source is object creation's); any other tool drags the source an
// open module offers, which the tracker owns.
TEST_F(SceneApplicationWindows, ADraggedToolTakesAModulesSourceUnlessItCreatesObjects) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', 'drag', '****', 0, 0, 0);
    record[140] = record[141] = 0; // no tool bar
    fManager->AddModuleFamily(
        AddModuleFromRecord(record, &NewDraggingModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
    TModuleRequest request;
    request.family = 'drag';
    KWindow* window = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, window);
    struct Case {
        int16_t tool;
        bool dragged;
    };
    const Case kCases[] = {{9500, true},   {14999, true}, {15000, false}, {15700, false},
                           {16000, false}, {16001, true}, {9432, false},  {9433, false}};
    for (const Case& c : kCases) {
        gToolsAsked.clear();
        gSourcesFreed = 0;
        std::unique_ptr<KTracker> tracker(
            Application().MakeToolDragTracker(window, {0, 0, 20, 20}, c.tool, {5, 5}));
        EXPECT_EQ(c.dragged, tracker != nullptr) << c.tool;
        EXPECT_EQ(c.dragged ? std::vector<int16_t>{c.tool} : std::vector<int16_t>{}, gToolsAsked) << c.tool;
        tracker.reset();
        EXPECT_EQ(c.dragged ? 1 : 0, gSourcesFreed) << c.tool;
    }
}

// With the 3D window's maker installed, the tools that make objects drag the new-object source it
// makes for the tool (the tracker owns it); the modules are still not asked about them.
TEST_F(SceneApplicationWindows, TheToolsThatMakeObjectsDragTheSourceOfTheInstalledMaker) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', 'drag', '****', 0, 0, 0);
    record[140] = record[141] = 0;
    fManager->AddModuleFamily(
        AddModuleFromRecord(record, &NewDraggingModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
    TModuleRequest request;
    request.family = 'drag';
    KWindow* window = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, window);
    static std::vector<int16_t> made;
    made.clear();
    const TNewObjectDragSourceMaker previous =
        SetNewObjectDragSourceMaker([](int16_t tool, KView*) -> KDragSource* {
            made.push_back(tool);
            return tool == 15999 ? nullptr : new TToolSource;
        });
    for (const int16_t tool : {int16_t(9432), int16_t(9433), int16_t(15000), int16_t(15999)}) {
        gToolsAsked.clear();
        gSourcesFreed = 0;
        std::unique_ptr<KTracker> tracker(
            Application().MakeToolDragTracker(window, {0, 0, 20, 20}, tool, {5, 5}));
        EXPECT_EQ(tool != 15999, tracker != nullptr) << tool;
        EXPECT_EQ(tool, made.back());
        EXPECT_TRUE(gToolsAsked.empty()) << tool;
        tracker.reset();
        EXPECT_EQ(tool != 15999 ? 1 : 0, gSourcesFreed) << tool;
    }
    EXPECT_EQ(4u, made.size());
    SetNewObjectDragSourceMaker(previous);
}

} // namespace

}  // namespace TSceneApplicationTestFile
