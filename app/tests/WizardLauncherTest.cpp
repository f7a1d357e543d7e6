// The wizard launcher: wizard files found below a folder (and only they), descriptions read into
// their categories, malformed descriptions passed over, the resource chain restored, and the
// scene wizard's hooks.
#include "app/WizardLauncher.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "controls/TProgressTask.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KFileType.h"
#include "scene/SceneWizardHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace WizardLauncherTestFile {

namespace {

namespace fs = std::filesystem;
using resource_test::Bytes;
using resource_test::Resource;

/// A 'WZRD' resource of the full size (or cut to `size` bytes) with a name length byte that
/// may claim more than the name holds.
Bytes Description(OSType category, OSType kind, int16_t id, const std::string& name, int32_t size = 265,
                  int nameLength = -1) {
    // The layout the tests build on: category at 0, kind at 4, id at 8, name length at 10, text
    // from 11. A name may have at most 254 characters, since 11 + 254 = 265 fills the buffer and a
    // longer one would be copied past its end.
    Bytes bytes(265, 0);
    resource_test::Set32(bytes, 0, category);
    resource_test::Set32(bytes, 4, kind);
    // The id goes in high byte first: 1000 is 0x03E8, stored as 03 then E8.
    bytes[8] = uint8_t(uint16_t(id) >> 8);
    bytes[9] = uint8_t(id);
    // A negative `nameLength` means the true length. Passing 255 makes the name claim to end at 11
    // + 255 = 266, one byte past the full resource.
    bytes[10] = uint8_t(nameLength < 0 ? name.size() : size_t(nameLength));
    std::copy(name.begin(), name.end(), bytes.begin() + 11);
    // The cut comes last, so the writes above have the whole buffer to work in. A size of 10 drops
    // the length byte at offset 10 along with the text.
    bytes.resize(size_t(size));
    return bytes;
}

// Makes the missing parent folders first, as opening a stream creates none. The stream is a
// temporary, closed at the end of its statement, so the file is complete when this returns.
void WriteFile(const fs::path& path, const std::vector<Resource>& resources) {
    fs::create_directories(path.parent_path());
    const Bytes bytes = resource_test::BuildResourceFile(resources);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// The program's resources with the category names, a file-type table that knows wizard files
/// (".vtw"), and a fresh folder; the registry is made without a scan.
class WizardLauncherTest : public ::testing::Test {
protected:
    // The list is counted from one and the two category names stand at 7 and 8, so six fillers
    // hold the places before them.
    WizardLauncherTest()
        : fResources(component_test::ProgramResourcesWith(
              {{'STR#', kWizardCategoryNames,
                resource_test::StringList({"1", "2", "3", "4", "5", "6", "Modeler Wizards", "Document Wizards"})}})) {
        // The process id keeps test programs running side by side apart, the serial the tests
        // within one process. A folder left under the same name is removed first.
        fRoot = fs::path(::testing::TempDir()) / ("wizards" + std::to_string(getpid()) + "_" + std::to_string(++fSerial));
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "Program");
        auto* wizardFiles = new KFileType;
        wizardFiles->SetKey(kWizardFileKey);
        OSType type = 0;
        // The type is given in capitals and without the dot; the scan test expects it to match
        // both "top.vtw" and "deep.VTW".
        CStringToOSType(type, "VTW");
        wizardFiles->AddType(type);
        InitPointerList().Append(wizardFiles);
        InitWizards(); // no application: no folder is scanned
    }
    // The body runs before the members are destroyed, so the wizards and file types go while
    // `fResources` still exists.
    ~WizardLauncherTest() override {
        DisposeWizards();
        FreeFileTypeList();
        fs::remove_all(fRoot);
    }

    fs::path Program() const { return fRoot / "Program"; }
    static void Scan(const fs::path& folder) { ScanWizardFolder(TString1023(folder.c_str())); }
    static void Load(const fs::path& file) { LoadWizardFile(TString1023(file.c_str())); }
    // Gives a missing wizard a text of its own, so that a comparison fails with a readable message
    // instead of reading through null.
    static std::string NameOf(const TWizardInfo* wizard) { return wizard ? wizard->GetName().GetText() : "(none)"; }

    component_test::TProgramResources fResources;
    fs::path fRoot;
    // Static because googletest makes a new fixture object for each test; a plain member would
    // start again at 0 every time.
    static inline int fSerial = 0;
};

// No wizard file is loaded here: the categories exist as soon as InitWizards has run.
TEST_F(WizardLauncherTest, CategoriesTakeTheirNamesFromTheStringList) {
    ASSERT_NE(nullptr, FindWizardCategory('mdlr'));
    ASSERT_NE(nullptr, FindWizardCategory('docn'));
    EXPECT_STREQ("Modeler Wizards", FindWizardCategory('mdlr')->GetName().GetText());
    EXPECT_STREQ("Document Wizards", FindWizardCategory('docn')->GetName().GetText());
    EXPECT_EQ(nullptr, FindWizardCategory('xxxx'));
}

TEST_F(WizardLauncherTest, ScanFindsWizardFilesInNestedFoldersOnly) {
    WriteFile(Program() / "top.vtw", {{'WZRD', 128, Description('docn', 'scen', 1000, "Top")}});
    // Three folders down and with a capital extension, so one file checks both the descent and the
    // matching of case.
    WriteFile(Program() / "Wizards" / "Deep" / "er" / "deep.VTW",
              {{'WZRD', 128, Description('mdlr', 'xtru', 2000, "Deep")}});
    // A resource file of another type holds a description that must never be read.
    WriteFile(Program() / "Wizards" / "notes.dta", {{'WZRD', 128, Description('docn', 'note', 3000, "Other")}});
    // Files outside the folder, reached through links, are not read either.
    WriteFile(fRoot / "Outside" / "out.vtw", {{'WZRD', 128, Description('docn', 'outs', 4000, "Out")}});
    // One link to a folder and one to a file, since a scan could pass over the one kind and still
    // follow the other.
    fs::create_directory_symlink(fRoot / "Outside", Program() / "Linked");
    fs::create_symlink(fRoot / "Outside" / "out.vtw", Program() / "alias.vtw");

    Scan(Program());

    const TWizardInfo* top = FindWizard('docn', 'scen');
    ASSERT_NE(nullptr, top);
    EXPECT_STREQ("Top", top->GetName().GetText());
    EXPECT_EQ(1000, top->GetResourceId());
    EXPECT_EQ((Program() / "top.vtw").string(), top->GetPath().GetText());
    const TWizardInfo* deep = FindWizard('mdlr', 'xtru');
    ASSERT_NE(nullptr, deep);
    EXPECT_STREQ("Deep", deep->GetName().GetText());
    EXPECT_EQ(2000, deep->GetResourceId());
    EXPECT_EQ(nullptr, FindWizard('docn', 'note')) << "a file of another type was opened";
    EXPECT_EQ(nullptr, FindWizard('docn', 'outs')) << "a link out of the folder was followed";
    // The count also catches an extra wizard under a kind that is not looked up above.
    EXPECT_EQ(1, FindWizardCategory('docn')->Count());
}

TEST_F(WizardLauncherTest, ScanOpensNothingWhileTheFileTypeTableLacksWizardFiles) {
    // Puts an empty table in place of the fixture's. The file is the same "top.vtw" that the
    // nested scan finds, so the table alone makes the difference.
    FreeFileTypeList();
    InitPointerList();
    WriteFile(Program() / "top.vtw", {{'WZRD', 128, Description('docn', 'scen', 1000, "Top")}});
    Scan(Program());
    EXPECT_EQ(nullptr, FindWizard('docn', 'scen'));
}

TEST_F(WizardLauncherTest, FindWizardAnswersTheWizardReadFirst) {
    const fs::path a = Program() / "a.vtw", b = Program() / "b.vtw";
    WriteFile(a, {{'WZRD', 128, Description('docn', 'scen', 1, "From A")}});
    WriteFile(b, {{'WZRD', 128, Description('docn', 'scen', 2, "From B")},
                  {'WZRD', 129, Description('docn', 'tabl', 3, "Table")}});
    struct Case {
        fs::path first, second;
        const char* found;
    };
    // Both reading orders are tried, so an answer that came from the file name or the resource id
    // would fail in one of them.
    for (const Case& c : {Case{a, b, "From A"}, Case{b, a, "From B"}}) {
        // Empties the registry between the passes; otherwise the wizards of the first pass would
        // still be there and answer first in the second.
        DisposeWizards();
        InitWizards();
        Load(c.first);
        Load(c.second);
        EXPECT_EQ(c.found, NameOf(FindWizard('docn', 'scen'))) << c.first;
        EXPECT_EQ("Table", NameOf(FindWizard('docn', 'tabl')));
        EXPECT_EQ(nullptr, FindWizard('docn', 'none'));
        EXPECT_EQ(nullptr, FindWizard('none', 'scen'));
        // The wizard with the repeated kind is kept, not dropped: reading a then b leaves From A,
        // From B and Table, three entries, although FindWizard answers just the first of the pair.
        TWizardIterator wizards(*FindWizardCategory('docn'));
        std::vector<std::string> names;
        for (TWizardInfo* w = wizards.First(); w; w = wizards.Next()) names.push_back(NameOf(w));
        EXPECT_EQ(3u, names.size());
        EXPECT_EQ(c.found, names.front()) << "reading order";
    }
}

TEST_F(WizardLauncherTest, MalformedDescriptionsArePassedOverAndTheNextIsRead) {
    const std::string forty(40, 'w');
    const fs::path file = Program() / "mixed.vtw";
    // The bad descriptions come first, so the good ones are reached only if reading goes on after
    // each of them.
    WriteFile(file, {{'WZRD', 128, Description('docn', 'shrt', 1, "Short", 10)},
                     {'WZRD', 129, Description('docn', 'over', 2, "Over", 265, 255)},
                     {'WZRD', 130, Description('what', 'unkn', 3, "Unknown category")},
                     {'WZRD', 131, Description('docn', 'long', 4, forty)},
                     {'WZRD', 132, Description('docn', 'edge', 5, std::string(254, 'e'))},
                     {'WZRD', 133, Description('docn', 'last', 6, "Last")}});
    Load(file);
    EXPECT_EQ(nullptr, FindWizard('docn', 'shrt')) << "a 10-byte description";
    EXPECT_EQ(nullptr, FindWizard('docn', 'over')) << "a name running past its resource";
    EXPECT_EQ(nullptr, FindWizard('what', 'unkn'));
    EXPECT_EQ(forty.substr(0, 31), NameOf(FindWizard('docn', 'long'))) << "names are cut to 31 characters";
    // This name fills its resource to the last byte (11 + 254 = 265), so it is accepted and cut,
    // while a claimed length of 255 is refused.
    EXPECT_EQ(std::string(31, 'e'), NameOf(FindWizard('docn', 'edge')));
    EXPECT_EQ("Last", NameOf(FindWizard('docn', 'last')));
    // The three are 'long', 'edge' and 'last'.
    EXPECT_EQ(3, FindWizardCategory('docn')->Count());
}

TEST_F(WizardLauncherTest, LoadingRestoresTheResourceChain) {
    KResourceFile* chain = GetAppContext()->GetCurrentChain();
    const fs::path good = Program() / "good.vtw", damaged = Program() / "damaged.vtw", text = Program() / "text.vtw";
    WriteFile(good, {{'WZRD', 128, Description('docn', 'scen', 1, "Good")}});
    // A map that claims more resources than the file holds.
    resource_test::Layout layout;
    Bytes bytes = resource_test::BuildResourceFile({{'WZRD', 128, Description('docn', 'dmgd', 1, "Damaged")}}, &layout);
    // Steps over the two-byte type count and the four-byte type code to the high byte of the first
    // entry's resource count. Counts are stored less one, so 0x0000 for one resource becomes
    // 0x7F00, a claim of 32,513.
    bytes[layout.typeList + 2 + 4] = 0x7F;
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(text) << "not a resource file";
    // The good file is loaded first, so its wizard must also outlast the three failed loads that
    // follow.
    for (const fs::path& file : {good, damaged, text, Program() / "missing.vtw"}) {
        Load(file);
        EXPECT_EQ(chain, GetAppContext()->GetCurrentChain()) << file;
    }
    EXPECT_EQ("Good", NameOf(FindWizard('docn', 'scen')));
    // The program's own resources are still found through the chain.
    TString255 name;
    GetIndexedString(name, kWizardCategoryNames, 8);
    EXPECT_STREQ("Document Wizards", name.GetText());
}

TEST_F(WizardLauncherTest, TheSceneWizardHooksFindAndRunTheDocumentSceneWizard) {
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();
    ASSERT_NE(nullptr, hooks.findWizard);
    ASSERT_NE(nullptr, hooks.runWizard);
    EXPECT_EQ(nullptr, hooks.findWizard('docn', 'scen'));
    // The wizard's file is gone by the time it runs: the engine cannot open it.
    const fs::path file = Program() / "gone.vtw";
    WriteFile(file, {{'WZRD', 128, Description('docn', 'scen', 1000, "Scene")}});
    Load(file);
    TWizardInfo* wizard = hooks.findWizard('docn', 'scen');
    ASSERT_EQ(FindWizard('docn', 'scen'), wizard);
    // Removed only after loading: the description is already in the registry, and it is the run
    // that needs the file.
    fs::remove(file);
    int16_t number = 0;
    TFailureFrame frame;
    try {
        hooks.runWizard(wizard, nullptr, nullptr);
        // Reached only when the run returns without failing; `number` then stays 0 and the check
        // below reports it.
        frame.Remove();
    } catch (const TFailure& failure) {
        number = failure.Number();
    }
    EXPECT_EQ(-5, number);
    // The fixture's destructor calls this again, so disposing twice in a row has to work.
    DisposeWizards();
    EXPECT_EQ(nullptr, GetSceneWizardHooks().findWizard) << "disposing takes the hooks out";
}

TEST_F(WizardLauncherTest, TheSceneWizardHooksRunAProgressTaskOfTheControlsFromBeginToEnd) {
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();
    ASSERT_NE(nullptr, hooks.newProgress);
    TProgressTask* task = hooks.newProgress(TString255("Merging"));
    ASSERT_NE(nullptr, task);
    EXPECT_FALSE(task->IsActive());
    hooks.beginProgress(task);
    EXPECT_TRUE(task->IsActive());
    // Progress is passed as done, then total: 3 of 10.
    hooks.setProgress(task, 3, 10);
    EXPECT_EQ(3, task->GetDone());
    EXPECT_EQ(10, task->GetTotal());
    hooks.endProgress(task);
    EXPECT_FALSE(task->IsActive());
    // The task must be disposed of before DisposeWizards, which takes out the hook needed for it.
    hooks.disposeProgress(task);
    DisposeWizards();
    EXPECT_EQ(nullptr, GetSceneWizardHooks().newProgress) << "disposing takes the hooks out";
}

} // namespace

} // namespace WizardLauncherTestFile
