// Tests of the application object: the about dialog and the default document area from the
// screen, the clipboard type it takes, the shared-object factories of the second start-up
// phase; and its 3D import and export lists: what each component's private data block lists,
// the order of the lists, and which instance an import or export gets.
#include "app/TSceneApplication.h"

#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KSystem.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TSharedMovieRef.h"
#include "platform/win32/VideoLibraries.h"
#include "scene/TSharedObjectRegistry.h"

#include <gtest/gtest.h>

#include <utility>
#include <string>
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
Bytes PrivateData(OSType family, OSType id, uint32_t flags, OSType key, int typeCount = 1) {
    Bytes bytes;
    for (uint32_t value : {family, id, flags, uint32_t('VT3A')}) Put32(bytes, value);
    Put16(bytes, static_cast<uint32_t>(typeCount));
    for (int i = 0; i < typeCount; ++i) {
        Put32(bytes, key);
        for (char c : std::string("Type")) bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
        Put16(bytes, 0);
        Put16(bytes, 1);
        Put32(bytes, 'TSC ');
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

} // namespace

}  // namespace TSceneApplicationTestFile
