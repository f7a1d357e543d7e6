// The application's line of the preferences file: every value of the block 'Prfs' written in
// its order and read back, the version check, lists naming families that are gone, the
// preferred render settings made on first read, the word that opens the line, and the values of
// a program without preferences file; in-process over the program's resource file with a small
// file of test maps in front, and through the built program run twice in a folder of its own.
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"

#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ParamTestSupport.h"
#include "controls/BusyCursor.h"
#include "controls/KWorkspace.h"
#include "controls/SmallControls.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "controls/Toolbars.h"
#include "foundation/KCommand.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KUIDefaults.h"
#include "rendering/TRenderSettings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ApplicationPrefsTestFile {

namespace {

namespace fs = std::filesystem;

/// Two module families with preferences and one preference entry, each with its map and its
/// 'prfs' defaults in the test file.
constexpr OSType kFamily = 'pfam', kOtherFamily = 'pfm2', kEntry = 'PEnt';
constexpr int16_t kFamilyMap = 700, kOtherFamilyMap = 701, kEntryMap = 702;

std::vector<resource_test::Resource> TestResources() {
    using param_test::PMapBytes;
    auto text = [](const char* t) { return resource_test::Bytes(t, t + std::strlen(t)); };
    return {{'pMAP', kFamilyMap, PMapBytes({{'valu', 'long'}, {'flag', 'bool'}})},
            {'pMAP', kOtherFamilyMap, PMapBytes({{'size', 'long'}})},
            {'pMAP', kEntryMap, PMapBytes({{'levl', 'long'}})},
            {'prfs', kFamilyMap, text("valu 7\r\nflag 1\r\n")},
            {'prfs', kOtherFamilyMap, text("size 40\r\n")},
            {'prfs', kEntryMap, text("levl 3\r\n")}};
}

/// A family of the listening module whose preferences are the map and 'prfs' `id`.
TModuleInfo* AddFamilyWithPrefs(OSType id, int16_t prefsId) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, 0, prefsId);
    record[140] = record[141] = 0; // no tool bar
    record[144] = record[145] = 0; // no pane
    record[146] = uint8_t(prefsId >> 8);
    record[147] = uint8_t(prefsId);
    return AddModuleFromRecord(record, &app_test::NewListeningModule, nullptr, 300, nullptr, nullptr, nullptr, 0);
}

int32_t GetInt(TParamBlock& block, OSType key) {
    int32_t value = 0;
    block.GetParam(key, &value);
    return value;
}
void SetInt(TParamBlock& block, OSType key, int32_t value) {
    block.SetParam(key, &value);
}

std::string Text(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), size_t(stream.Offset()));
}

/// The keys of the lines of `text` indented by exactly `depth` blanks, in order.
std::vector<std::string> KeysAtDepth(const std::string& text, size_t depth) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start != depth || line[start] == '}' || line[start] == '\r') continue;
        keys.push_back(line.substr(start, line.find_first_of(" \r", start) - start));
    }
    return keys;
}

/// The text of a preferences block read by the manager.
std::unique_ptr<TMemoryStream> Block(const char* text) {
    return TMemoryStream::FromText(text);
}

/// The program's frame with a scene application, the families with preferences, the entry, a
/// workspace manager and the test maps in front of the program's resource file; every process
/// value the block holds is put back at the end.
class ApplicationPrefs : public app_test::SceneApplicationWindows {
protected:
    ApplicationPrefs() : SceneApplicationWindows({}) {
        const std::string path = fFolder.File("prefs.DTA");
        const resource_test::Bytes bytes = resource_test::BuildResourceFile(TestResources());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        KResourceFile* file = OpenResourceFile(path.c_str());
        file->SetNextFile(GetAppContext()->GetCurrentChain());
        GetAppContext()->SetCurrentChain(file);
        fFamily = AddFamilyWithPrefs(kFamily, kFamilyMap);
        fOtherFamily = AddFamilyWithPrefs(kOtherFamily, kOtherFamilyMap);
        fManager->AddModuleFamily(fFamily);
        fManager->AddModuleFamily(fOtherFamily);
        fEntry = fManager->AddPreference(kEntry, kEntryMap, 0, kEntryMap, fEntryValues, "Entry");
        InitWorkspaceManager();
        Application().InstallQueueBehavior();
    }
    ~ApplicationPrefs() override {
        FreeWorkspaceManager();
        SetUndoDepth(fUndoDepth);
        SetDefaultUnit2D(0);
        SetDefaultUnit3D(0);
        SetAnimatedCursor(true);
        SetPreferredColorModel(fColorModel);
        SetPalettesVisibleFlag(false);
        SetNativeTokenText(fNative);
        gSysMPreference = 1;
        gKeyCoordinatesTogether = 1;
    }

    /// The line the application writes.
    std::string WriteLine() {
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        Application().WritePrefs(stream);
        return Text(stream);
    }
    /// Reads a whole preferences text as the framework hands it to the application.
    void ReadLine(const std::string& text) {
        auto stream = TMemoryStream::FromText(text.c_str());
        Application().ReadPrefs(*stream);
    }
    TDocumentManager& Manager() { return *fManager; }

    TempFolder fFolder{"application-prefs"};
    TModuleInfo* fFamily = nullptr;
    TModuleInfo* fOtherFamily = nullptr;
    TPreferenceEntry* fEntry = nullptr;
    alignas(8) uint8_t fEntryValues[16] = {};
    int32_t fUndoDepth = GetUndoDepth();
    int16_t fColorModel = GetPreferredColorModel();
    bool fNative = IsNativeTokenText();
};

/// One value of the block: how the test sets it, how it reads it, the value written and the one
/// set before the line is read again.
struct Value {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
    int written, other;
    int readBack; ///< what reading answers
};

TEST_F(ApplicationPrefs, ALineWrittenReadsBackEveryValueInTheTablesOrder) {
    TDocumentManager& m = Manager();
    TSceneApplication& app = Application();
    m.SetPreferredRenderSettings(new TRenderSettings);
    KWorkspaceManager& workspaces = *GetWorkspaceManager();
    // Workspaces are appended when read: the lists are emptied before the line is read again.
    auto resetList = [&workspaces](TPointerList& list, int count, const char* name) {
        KWorkspaceManager::TCurrentListScope scope(workspaces, list);
        while (workspaces.CountWorkspaces() > 0) workspaces.DeleteWorkspace(workspaces.CountWorkspaces());
        for (int i = 1; i <= count; ++i) workspaces.CaptureWorkspace(TString31(name), kPaletteWindows);
    };
    const std::vector<Value> values = {
        {"newd", [&](int v) { app.SetOpenNewSceneAtStart(v); }, [&] { return int(app.GetOpenNewSceneAtStart()); }, 0, 1, 0},
        {"Scen", [&](int v) { app.SetShowNewSceneDialog(v); }, [&] { return int(app.GetShowNewSceneDialog()); }, 0, 1, 0},
        {"Srml", [&](int v) { app.SetSrmlFlag(v); }, [&] { return int(app.GetSrmlFlag()); }, 1, 0, 1},
        {"ulvl", [](int v) { SetUndoDepth(v); }, [] { return int(GetUndoDepth()); }, 12, 5, 12},
        {"un2D", [](int v) { SetDefaultUnit2D(int16_t(v)); }, [] { return int(GetDefaultUnit2D()); }, 4, 1, 4},
        {"un3D", [](int v) { SetDefaultUnit3D(int16_t(v)); }, [] { return int(GetDefaultUnit3D()); }, 5, 1, 5},
        // The palettes' visibility is written, not the flag kept from the last read.
        {"tol1", [&](int v) { SetPalettesVisibleFlag(v); m.SetPalettesFlag(0); }, [&] { return int(m.GetPalettesFlag()); }, 1, 0, 1},
        {"zome", [&](int v) { m.SetZoomFlag(v); }, [&] { return int(m.GetZoomFlag()); }, 0, 1, 0},
        {"afca", [&](int v) { m.SetAfcaFlag(v); }, [&] { return int(m.GetAfcaFlag()); }, 0, 1, 0},
        {"curs", [](int v) { SetAnimatedCursor(v); }, [] { return int(GetAnimatedCursor()); }, 0, 1, 0},
        {"FClk", [](int v) { GetUIDefaults().clickPreference = uint8_t(v); }, [] { return int(GetUIDefaults().clickPreference); }, 1, 0, 1},
        {"SysM", [](int v) { gSysMPreference = uint8_t(v); }, [] { return int(gSysMPreference); }, 0, 1, 0},
        {"ShLC", [&](int v) { m.SetShLCFlag(v); }, [&] { return int(m.GetShLCFlag()); }, 0, 1, 0},
        {"XYZT", [](int v) { gKeyCoordinatesTogether = uint8_t(v); }, [] { return int(gKeyCoordinatesTogether); }, 0, 1, 0},
        {"PRSt", [&](int v) { m.GetPreferredRenderSettings()->SetResolution(float(v)); },
         [&] { return int(m.GetPreferredRenderSettings()->GetResolution()); }, 150, 72, 150},
        {"wkmg", [&](int v) { resetList(workspaces.GetSavedWorkspaces(), v, "Mine"); },
         [&] { return int(workspaces.GetSavedWorkspaces().Count()); }, 2, 0, 2},
        // Writing adds the current layout as "System Palettes".
        {"ApWS", [&](int v) { resetList(workspaces.GetApplicationWorkspaces(), v, "Layout"); },
         [&] { return int(workspaces.GetApplicationWorkspaces().Count()); }, 1, 0, 2},
        {"modu", [&](int v) { SetInt(fFamily->GetPreferences(), 'valu', v); }, [&] { return GetInt(fFamily->GetPreferences(), 'valu'); }, 31, 0, 31},
        {"modu", [&](int v) { SetInt(fOtherFamily->GetPreferences(), 'size', v); }, [&] { return GetInt(fOtherFamily->GetPreferences(), 'size'); }, 64, 0, 64},
        {"prfp", [&](int v) { SetInt(*fEntry, 'levl', v); }, [&] { return GetInt(*fEntry, 'levl'); }, 9, 0, 9},
    };
    for (const Value& value : values) value.set(value.written);
    const std::string line = WriteLine();

    // The line: "VTLPrefs= ", the block, the queue block and one line feed.
    const size_t start = line.find("VTLPrefs= Prfs {\r\n");
    ASSERT_NE(std::string::npos, start) << line;
    const std::string ours = line.substr(start + std::strlen("VTLPrefs= "));
    EXPECT_EQ((std::vector<std::string>{"Prfs", "batc"}), KeysAtDepth(ours, 0));
    ASSERT_GE(ours.size(), 4u);
    EXPECT_EQ("}\r\n\n", ours.substr(ours.size() - 4)) << "the queue block's end and one line feed";
    const std::string block = ours.substr(0, ours.find("batc {"));
    EXPECT_EQ((std::vector<std::string>{"asci", "vers", "newd", "Scen", "Srml", "ulvl", "un2D", "un3D", "tol1", "zome",
                                        "afca", "curs", "FClk", "SysM", "ShLC", "XYZT", "PRSt", "wkmg", "ApWS", "modu",
                                        "prfp"}),
              KeysAtDepth(block, 1));
    EXPECT_NE(std::string::npos, block.find("\r\n asci 1\r\n vers 848\r\n"));

    for (const Value& value : values) value.set(value.other);
    ReadLine(line);
    for (const Value& value : values) EXPECT_EQ(value.readBack, value.get()) << value.key;
}

TEST_F(ApplicationPrefs, AnotherVersionFailsAndLeavesTheValuesAfterItUnread) {
    struct Case {
        const char* block;
        int16_t failure; ///< 0: none
        int32_t undoDepth;
    };
    const Case cases[] = {
        {"Prfs {\r\n asci 1\r\n vers 847\r\n ulvl 12\r\n}\r\n", kPrefsVersionFailure, 7},
        {"Prfs {\r\n asci 1\r\n vers 849\r\n ulvl 12\r\n}\r\n", kPrefsVersionFailure, 7},
        {"Prfs {\r\n asci 1\r\n vers 848\r\n ulvl 12\r\n}\r\n", 0, 12},
    };
    for (const Case& c : cases) {
        SetUndoDepth(7);
        auto stream = Block(c.block);
        const auto raised = CatchRaisedFailure([&] { Manager().ReadPrefsBlock(*stream); });
        EXPECT_EQ(c.failure, raised ? raised->Number() : 0) << c.block;
        EXPECT_EQ(c.undoDepth, GetUndoDepth()) << c.block;
    }
}

TEST_F(ApplicationPrefs, ListsNamingWhatIsNotInstalledReadTheRestAndKeepOtherValues) {
    SetInt(fFamily->GetPreferences(), 'valu', 1);
    SetInt(fOtherFamily->GetPreferences(), 'size', 40);
    SetInt(*fEntry, 'levl', 3);
    auto stream = Block("Prfs {\r\n vers 848\r\n"
                        " modu {\r\n  gone {\r\n   valu 99\r\n   nest { size 1 }\r\n  }\r\n  pfam {\r\n   valu 5\r\n  }\r\n }\r\n"
                        " prfp {\r\n  Nope {\r\n   levl 8\r\n  }\r\n  PEnt {\r\n   levl 6\r\n  }\r\n }\r\n"
                        " ulvl 11\r\n}\r\n");
    EXPECT_NO_FAILURE(Manager().ReadPrefsBlock(*stream));
    EXPECT_EQ(5, GetInt(fFamily->GetPreferences(), 'valu'));
    EXPECT_EQ(40, GetInt(fOtherFamily->GetPreferences(), 'size')) << "a family the list does not name";
    EXPECT_EQ(6, GetInt(*fEntry, 'levl'));
    EXPECT_EQ(11, GetUndoDepth()) << "the keys after the lists are read";
}

TEST_F(ApplicationPrefs, PreferredRenderSettingsAreMadeOnceByTheFirstBlockHoldingThem) {
    auto without = Block("Prfs {\r\n vers 848\r\n ulvl 9\r\n}\r\n");
    Manager().ReadPrefsBlock(*without);
    EXPECT_EQ(nullptr, Manager().GetPreferredRenderSettings());
    EXPECT_EQ(nullptr, GetPreferredRenderSettings());

    auto first = Block("Prfs {\r\n vers 848\r\n PRSt {\r\n  widt 300\r\n }\r\n}\r\n");
    Manager().ReadPrefsBlock(*first);
    TRenderSettings* made = Manager().GetPreferredRenderSettings();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, GetPreferredRenderSettings()) << "the render settings reach the same record";
    EXPECT_EQ(300.0f, made->GetWidth());

    auto second = Block("Prfs {\r\n vers 848\r\n PRSt {\r\n  widt 400\r\n }\r\n}\r\n");
    Manager().ReadPrefsBlock(*second);
    EXPECT_EQ(made, Manager().GetPreferredRenderSettings()) << "read into the record made first";
    EXPECT_EQ(400.0f, made->GetWidth());
}

TEST_F(ApplicationPrefs, AnotherWordAfterTheImageModulesLinesFails) {
    SetUndoDepth(12);
    std::string line = WriteLine();
    const size_t word = line.find("VTLPrefs=");
    ASSERT_NE(std::string::npos, word);
    for (const char* other : {"VTLPrefz=", "Prfs"}) {
        std::string changed = line;
        changed.replace(word, std::strlen("VTLPrefs="), other);
        SetUndoDepth(3);
        EXPECT_FAILURE(ReadLine(changed), -1);
        EXPECT_EQ(3, GetUndoDepth()) << other;
    }
    // The line missing.
    EXPECT_FAILURE(ReadLine(line.substr(0, word)), -1);
}

TEST_F(ApplicationPrefs, AnEntryTheFileDoesNotNameKeepsItsDefaults) {
    // A preferences file written before the entry existed: the entry starts on its 'prfs'
    // values, not on zero, and a file that names it still sets it.
    EXPECT_EQ(3, GetInt(*fEntry, 'levl')) << "defaults read when registered";
    Manager().ReadPrefsBlock(*Block("Prfs {\r\n vers 848\r\n ulvl 9\r\n}\r\n"));
    EXPECT_EQ(3, GetInt(*fEntry, 'levl')) << "a file without the entry";
    SetInt(*fEntry, 'levl', 7);
    const std::string named = WriteLine();
    SetInt(*fEntry, 'levl', 3);
    ReadLine(named);
    EXPECT_EQ(7, GetInt(*fEntry, 'levl'));
}

TEST_F(ApplicationPrefs, WithoutPreferencesTheDefaultsHoldAndAsciIsWrittenFirstAsOne) {
    TSceneApplication& app = Application();
    app.SetOpenNewSceneAtStart(false);
    app.SetShowNewSceneDialog(false);
    app.SetSrmlFlag(true);
    Manager().SetAfcaFlag(0);
    Manager().SetZoomFlag(0);
    Manager().SetShLCFlag(0);
    Manager().SetPalettesFlag(0);
    Manager().SetWindowMenuFlag(0);
    GetUIDefaults().clickPreference = 1;
    gSysMPreference = 0;
    gKeyCoordinatesTogether = 0;
    SetAnimatedCursor(false);
    SetUndoDepth(20);
    SetDefaultUnit2D(6);
    SetDefaultUnit3D(6);
    SetPreferredColorModel(2);
    SetInt(fFamily->GetPreferences(), 'valu', 1);
    SetInt(*fEntry, 'levl', 1);
    // Workspaces already there: the presets and one of the user's.
    KWorkspaceManager& workspaces = *GetWorkspaceManager();
    workspaces.LoadPresetWorkspaces();
    workspaces.CaptureWorkspace(TString31("Mine"), kPaletteWindows);

    TString255 programFolder;
    programFolder.SetText("/opt/tessera/");
    app.SetProgramFolder(programFolder);
    app.SetDefaultPrefs();

    TString31 unit2D, unit3D;
    GetIndexedString(unit2D, kDefaultUnitListId, 1);
    GetIndexedString(unit3D, kDefaultUnitListId, 2);
    EXPECT_EQ(5, GetUndoDepth());
    EXPECT_EQ(unit2D.ToInteger(), GetDefaultUnit2D());
    EXPECT_EQ(unit3D.ToInteger(), GetDefaultUnit3D());
    EXPECT_EQ(1, GetPreferredColorModel());
    EXPECT_TRUE(app.GetOpenNewSceneAtStart());
    for (uint8_t flag : {Manager().GetZoomFlag(), Manager().GetShLCFlag(), Manager().GetPalettesFlag(),
                         Manager().GetWindowMenuFlag(), gSysMPreference, gKeyCoordinatesTogether})
        EXPECT_EQ(1, flag);
    EXPECT_TRUE(GetAnimatedCursor());
    EXPECT_EQ(7, GetInt(fFamily->GetPreferences(), 'valu')) << "the family's 'prfs'";
    EXPECT_EQ(1, GetInt(fFamily->GetPreferences(), 'flag'));
    EXPECT_EQ(3, GetInt(*fEntry, 'levl')) << "the entry's 'prfs'";
    // Kept as they were.
    EXPECT_FALSE(app.GetShowNewSceneDialog());
    EXPECT_TRUE(app.GetSrmlFlag());
    EXPECT_EQ(0, Manager().GetAfcaFlag());
    EXPECT_EQ(1, GetUIDefaults().clickPreference);
    // Only the presets of the program's resource file, each once, "System Palettes" among the
    // application's.
    std::vector<std::string> names;
    for (int32_t i = 1; i <= workspaces.GetSavedWorkspaces().Count(); ++i)
        names.push_back(static_cast<KWorkspace*>(workspaces.GetSavedWorkspaces().At(i))->GetName().GetText());
    EXPECT_FALSE(names.empty());
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "Mine"));
    for (const std::string& name : names) EXPECT_EQ(1, std::count(names.begin(), names.end(), name)) << name;
    {
        KWorkspaceManager::TCurrentListScope scope(workspaces, workspaces.GetApplicationWorkspaces());
        EXPECT_NE(0, workspaces.FindWorkspace(TString31("System Palettes")));
    }

    SetNativeTokenText(false);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    Manager().WritePrefsBlock(stream);
    const std::vector<std::string> keys = KeysAtDepth(Text(stream), 1);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ("asci", keys.front());
    EXPECT_EQ(0u, Text(stream).find("Prfs {\r\n asci 1\r\n"));
}

// The built program -------------------------------------------------------------------------------

const fs::path kBuiltProgramFolder = TESSERA_PROGRAM_FOLDER;

/// Runs the built program headless in `folder` with a screen dump (which ends the run at its
/// first idle) and its settings folder in `folder`/config; answers its exit status (-1 when it
/// did not exit normally).
int RunProgram(const fs::path& folder) {
    const std::string dump = "TESSERA_SCREEN_DUMP=" + (folder / "screen.png").string();
    const std::string config = "XDG_CONFIG_HOME=" + (folder / "config").string();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        putenv(const_cast<char*>("TESSERA_HEADLESS=1"));
        putenv(const_cast<char*>(dump.c_str()));
        putenv(const_cast<char*>(config.c_str()));
        const std::string program = (folder / "tessera").string();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The value of the block's key `key` in a preferences file ("" when missing).
std::string ValueOf(const std::string& prefs, const char* key) {
    const size_t at = prefs.find(std::string("\r\n ") + key + " ");
    if (at == std::string::npos) return {};
    const size_t start = at + 4 + std::strlen(key);
    return prefs.substr(start, prefs.find('\r', start) - start);
}

TEST(BuiltProgramPrefs, TheNextRunReadsTheLineAndAnotherWordStartsOnTheDefaults) {
    TempFolder folder{"program-prefs"};
    const fs::path root = folder.Path();
    fs::create_hard_link(kBuiltProgramFolder / "tessera", root / "tessera");
    fs::create_hard_link(kBuiltProgramFolder / "tessera.DTA", root / "tessera.DTA");
    // The required renderer and the image plug-ins, linked file by file.
    for (const fs::path sub : {fs::path("Extensions") / "ZBuffer", fs::path("Plug-Ins")}) {
        fs::create_directories(root / sub);
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(kBuiltProgramFolder / sub)) {
            const fs::path to = root / sub / fs::relative(file.path(), kBuiltProgramFolder / sub);
            if (file.is_directory())
                fs::create_directories(to);
            else
                fs::create_hard_link(file.path(), to);
        }
    }
    const fs::path prefs = root / "config" / "tessera" / "tessera.ini";

    ASSERT_EQ(0, RunProgram(root)) << "the first run, without preferences";
    const std::string first = ReadFile(prefs);
    ASSERT_NE(std::string::npos, first.find("VTLPrefs= Prfs {\r\n asci 1\r\n vers 848\r\n")) << first;
    EXPECT_EQ("5", ValueOf(first, "ulvl"));
    EXPECT_EQ('\n', first.back());

    struct Case {
        const char* word;
        const char* undoDepthRead; ///< what the next run writes
    };
    for (const Case c : {Case{"VTLPrefs=", "12"}, Case{"NotPrefs=", "5"}}) {
        std::string changed = first;
        const size_t depth = changed.find("\r\n ulvl 5\r\n");
        ASSERT_NE(std::string::npos, depth);
        changed.replace(depth, std::strlen("\r\n ulvl 5\r\n"), "\r\n ulvl 12\r\n");
        changed.replace(changed.find("VTLPrefs="), std::strlen("VTLPrefs="), c.word);
        std::ofstream(prefs, std::ios::binary) << changed;
        ASSERT_EQ(0, RunProgram(root)) << c.word;
        const std::string next = ReadFile(prefs);
        EXPECT_EQ(c.undoDepthRead, ValueOf(next, "ulvl")) << c.word;
        EXPECT_NE(std::string::npos, next.find("VTLPrefs= Prfs {")) << "written anew: " << c.word;
    }
}

} // namespace

} // namespace ApplicationPrefsTestFile
