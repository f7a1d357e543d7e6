// Tests of the modeler operations and external modelers with the test extension module
// (tests/module): the descriptors' data, what the start-up installs, the operations' menus and
// commands, and what reaches the operation and the modeler when a command runs.
#include "modeler_windows/ExternalModelerModule.h"
#include "modeler_windows/ModelerOperations.h"
#include "modeler_windows/TModelerOperationCommand.h"
#include "modeler_windows/tests/ModelerOpsTestModule.h"

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "framework/THeadlessMenu.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modelers/ObjectCatalog.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ModelerOperationTestFile {

namespace {

using modeler_ops_test::TModuleControls;

// The tests follow a modeler operation from the bytes of its descriptor to a menu item and a
// command that runs. The plain tests hand byte vectors to the two record readers; the fixture's
// tests work on a registry filled by scanning the test module's folder. There Modeler() makes the
// modeler once and builds its templates from the operations registered by then, and Run() makes a
// command from a template's record. The module's answers and log are reached through fControls,
// which must be open before a test uses them. Descriptors that a test adds itself belong before
// its first call of Modeler().
std::vector<uint8_t> Big32(std::vector<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(w >> shift));
    return bytes;
}

/// The program's resources, the families as start-up registers them and the test module
/// scanned from its folder; the modeler catalogue.
class ModelerOperations : public ::testing::Test {
protected:
    ModelerOperations() : fProgram(TESSERA_DTA_PATH) {
        // The order matters: the registry has to exist before the families are registered, and the
        // families before the scan, which puts the module's components into them.
        InstallPlugInCallbacks();
        fRegistry = CreateComponentRegistry();
        RegisterModelerFamilies();
        // The result is kept for a test to assert, because gtest's fatal assertions return from
        // the function and cannot be used in a constructor.
        fScanned = ScanExtensionModules(TESSERA_MODELEROPS_FOLDER, nullptr);
        fCatalog = std::make_unique<ObjectCatalog>(nullptr, std::span<const TCatalogWizard>(), nullptr);
        fPreviousCatalog = SetObjectCatalog(fCatalog.get());
    }
    ~ModelerOperations() override {
        // Released here and not left to the member's own destructor, which would run after this
        // body, when the registry that made the modeler is already deleted.
        fModule.reset();
        // The former catalogue goes back before this one is deleted, so the global pointer does
        // not dangle in between.
        SetObjectCatalog(fPreviousCatalog);
        fCatalog.reset();
        DeleteComponentRegistry();
        RemovePlugInCallbacks();
        FreeComponentLock();
    }

    /// The test module's modeler, made as the registry makes it, with its templates.
    ExternalModelerModule& Modeler() {
        // Made on first use, so that a test can still add descriptors to the registry.
        // BuildOperations runs this one time; an operation registered later gets no template from
        // here.
        if (!fModule) {
            TExternalComponent* made = fRegistry->NewComponent(kExternalModelerFamily, 'tXmd');
            EXPECT_NE(nullptr, made);
            auto* modeler = dynamic_cast<ExternalModelerModule*>(made);
            EXPECT_NE(nullptr, modeler);
            modeler->AddRef(); // a module starts without references: the test keeps it
            fModule.reset(modeler);
            modeler->BuildOperations();
        }
        return *fModule;
    }

    /// A new run of the operation `id` in the modeler (no dialog), the caller's.
    std::unique_ptr<TModelerOperationCommand> Run(OSType id) {
        // The run gets the same record as the template that the menus use, so a test exercises the
        // module's own data and not a copy written by hand.
        TModelerOperationCommand* model = Modeler().FindTemplate(id);
        EXPECT_NE(nullptr, model);
        return std::make_unique<TModelerOperationCommand>(Modeler(), 0, id, nullptr, nullptr,
                                                          model->GetRecord(), false, true);
    }

    // Gives back the reference that Modeler() took, in place of the delete that unique_ptr would
    // do: the module counts its references.
    struct Releaser {
        void operator()(ExternalModelerModule* module) const { module->Release(); }
    };

    TAlertRecorder fAlerts;
    component_test::TProgramResources fProgram;
    TComponentRegistry* fRegistry = nullptr;
    bool fScanned = false;
    std::unique_ptr<ObjectCatalog> fCatalog;
    ObjectCatalog* fPreviousCatalog = nullptr;
    // As a member it is built before the constructor's body and destroyed after the destructor's.
    // Its handle therefore keeps the module's library loaded from before the scan until the
    // modeler and the registry are gone.
    TModuleControls fControls;
    std::unique_ptr<ExternalModelerModule, Releaser> fModule;
};

} // namespace

// The descriptors' data ------------------------------------------------------------------------------

TEST(ModelerOperationRecord, EachFieldIsReadBigEndianAtItsOffset) {
    // 28 bytes: five 32-bit fields at 0, 4, 8, 12 and 16, two 16-bit ones at 20 and 22, and the
    // command at 24. The bytes within a field differ where they can, so a swapped order or a wrong
    // offset shows.
    const std::vector<uint8_t> bytes = {'t',  'X',  'm',  'd',  0,    0,    0,    2,   0xFF, 0xFF,
                                        0xFF, 0xFE, 0,    0,    0,    1,    0,    0,   0x01, 0x02,
                                        0x3F, 0x1E, 0x80, 0x07, 0x00, 0x00, 0x25, 0x12};
    const std::optional<TOperationRecord> read = ReadOperationRecord(bytes);
    ASSERT_TRUE(read);
    // Both sides are widened to 64 bits so that signed and unsigned fields fit one table: FF FF FF
    // FE has to come out as -2, not 4294967294, and 80 07 as -32761.
    struct Case {
        const char* field;
        int64_t expected, got;
    };
    const Case cases[] = {{"modeler", int64_t('tXmd'), int64_t(read->modeler)},
                          {"kind", 2, read->kind},
                          {"position", -2, read->position},
                          {"separator", 1, read->separator},
                          {"menu id", 0x102, read->menuId},
                          {"button id", 0x3F1E, read->buttonId},
                          {"button value", int16_t(0x8007), read->buttonValue},
                          {"command", 0x2512, read->command}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << c.field;
}

TEST(ModelerOperationRecord, NoDataIsAMenuItemAtTheEndOfNoModelerAndShortDataNone) {
    // Empty data is a valid record of defaults, unlike data that is present but too short.
    const std::optional<TOperationRecord> empty = ReadOperationRecord({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, empty->modeler);
    EXPECT_EQ(1, empty->kind);
    EXPECT_EQ(-1, empty->position);
    // One byte less than the 28 of a whole record.
    const std::vector<uint8_t> shortData(27, 0);
    EXPECT_FALSE(ReadOperationRecord(shortData));
}

// The head is three 32-bit words, two flags and the count, and each entry is two more, a tag and a
// value. Two entries thus need 12 + 16 = 28 bytes.
TEST(ModelerRecord, TheCountMustFitTheData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        size_t tags;
    };
    // In the short case two entries are announced but 24 bytes are there. 0xFFFFFFFF is -1 as a
    // signed count. For 0x7FFFFFFF entries of 8 bytes, a product kept in 32 bits would wrap to -8
    // and seem to fit, so the reader must not trust such a sum. The last case is one byte short of
    // a head.
    const Case cases[] = {
        {"two entries", Big32({1, 0, 2, 'tmA ', 0, 'tmB ', 5}), true, 2},
        {"no entries", Big32({0, 1, 0}), true, 0},
        {"an entry short", Big32({0, 0, 2, 'tmA ', 0, 'tmB '}), false, 0},
        {"a negative count", Big32({0, 0, 0xFFFFFFFF}), false, 0},
        {"a huge count", Big32({0, 0, 0x7FFFFFFF, 'tmA ', 0}), false, 0},
        {"no head", std::vector<uint8_t>(11, 0), false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TModelerRecord> record = ReadModelerRecord(c.bytes);
        EXPECT_EQ(c.read, record.has_value()) << c.what;
        if (record) EXPECT_EQ(c.tags, record->tags.size()) << c.what;
    }
}

// Start-up ------------------------------------------------------------------------------------------

TEST_F(ModelerOperations, TheModulesModelerIsRegisteredForItsTagsNativeForValue0) {
    ASSERT_TRUE(fScanned);
    InstallExternalModelers();
    // The two tags are looked up under different kinds, 2 and 1, so an entry filed under the wrong
    // kind gives a count of 0 here.
    EXPECT_EQ(1, fCatalog->CountModelersOfKind('tmA ', 2));
    EXPECT_EQ(1, fCatalog->CountModelersOfKind('tmB ', 1));
    EXPECT_EQ(OSType('tXmd'), fCatalog->GetModelerFor('tmA '));
    EXPECT_EQ(0, fCatalog->CountModelersOfKind(kAnyPrimitiveTag, 3)) << "no flags";
    EXPECT_TRUE(fAlerts.shown.empty());
}

TEST_F(ModelerOperations, FlagAAddsEveryPrimitiveAndFlagBEveryObject) {
    // The count is 0 in both, so what gets installed can come from the flag alone: the first word
    // stands for flag A, the second for flag B.
    const std::vector<uint8_t> flagA = Big32({1, 0, 0}), flagB = Big32({0, 1, 0});
    fRegistry->AddPlugInComponent(kExternalModelerFamily, "Primitives", 'flgA', nullptr, nullptr, nullptr, "",
                                  flagA.data(), uint32_t(flagA.size()));
    fRegistry->AddPlugInComponent(kExternalModelerFamily, "Objects", 'flgB', nullptr, nullptr, nullptr, "",
                                  flagB.data(), uint32_t(flagB.size()));
    InstallExternalModelers();
    // A count of exactly 1 also shows that the test module's own modeler, which sets neither flag,
    // is not added to the catch-all tag.
    EXPECT_EQ(1, fCatalog->CountModelersOfKind(kAnyPrimitiveTag, 3));
    EXPECT_EQ(OSType('flgA'), fCatalog->GetModelerFor(kAnyPrimitiveTag));
    EXPECT_EQ(1, fCatalog->CountModelersOfKind(kAnyObjectTag, 4));
    EXPECT_EQ(OSType('flgB'), fCatalog->GetModelerFor(kAnyObjectTag));
}

TEST_F(ModelerOperations, ADescriptorWithShortDataIsSkippedWithAnAlertAndTheOthersInstall) {
    // Three entries are announced and one follows: 20 bytes where 36 are needed.
    const std::vector<uint8_t> shortModeler = Big32({0, 0, 3, 'tmC ', 0});
    fRegistry->AddPlugInComponent(kExternalModelerFamily, "Broken Modeler", 'brkM', nullptr, nullptr, nullptr,
                                  "", shortModeler.data(), uint32_t(shortModeler.size()));
    const std::vector<uint8_t> shortOperation(20, 0);
    fRegistry->AddPlugInComponent(kModelerOperationFamily, "Broken Operation", 'brkO', nullptr, nullptr,
                                  nullptr, "", shortOperation.data(), uint32_t(shortOperation.size()));
    InstallExternalModelers();
    // The whole list is compared, so a further alert, a missing one or another order fails too.
    // Both kinds of descriptor use the same alert, told apart by the component's name.
    const std::vector<std::pair<int16_t, std::string>> expected = {
        {kDamagedModelerDataAlert, "Broken Modeler"}, {kDamagedModelerDataAlert, "Broken Operation"}};
    EXPECT_EQ(expected, fAlerts.IdsAndFirstTexts());
    // The one complete entry of the damaged data is not installed either: a descriptor is taken
    // whole or not at all.
    EXPECT_EQ(0, fCatalog->CountModelersOfKind('tmC ', 2));
    EXPECT_EQ(OSType('tXmd'), fCatalog->GetModelerFor('tmA ')) << "the sound modeler is installed";
    // The damaged operation makes no template; the three of the module do.
    EXPECT_EQ(3u, Modeler().GetTemplates().size());
}

// Menus ---------------------------------------------------------------------------------------------

TEST_F(ModelerOperations, MenuOperationsShareTheirTitlesMenuAndAButtonKeepsItsCommand) {
    // A fourth operation without menu title goes into the menu of its record's id.
    const std::vector<uint8_t> untitled = Big32({'tXmd', 1, 0xFFFFFFFF, 0, 62, 0, 0});
    // Its object is that of 'opA1'.
    TComponentInfo* flatten = fRegistry->FindComponent(kModelerOperationFamily, 'opA1');
    ASSERT_NE(nullptr, flatten);
    // Borrowing the module and both ids of 'opA1' lets the registry make a real object for this
    // descriptor. In its data the sixth word, 0, covers the button id and the button value
    // together.
    fRegistry->AddPlugInComponent(kModelerOperationFamily, "Untitled", 'opU ', flatten->GetModule(),
                                  &flatten->GetInterfaceID(), &flatten->GetClassID(), "", untitled.data(),
                                  uint32_t(untitled.size()));
    THeadlessMenu bar(true);
    {
        // 'CMNU' 62 "Tools" holding the item "Keep" (command 1).
        std::vector<uint8_t> tools = {0,   62,  0, 0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 5, 'T', 'o', 'o',
                                      'l', 's', 4, 'K', 'e', 'e', 'p', 0, 0, 0, 0, 0, 0, 0, 0, 1,   0};
        TMemoryStream stream(tools.data(), int32_t(tools.size()), kStreamReadable);
        bar.AddMenuFromStream(stream, 62, false);
    }
    // First use in this test, after 'opU ' was registered: hence four templates, the module's
    // three and this one.
    ExternalModelerModule& modeler = Modeler();
    ASSERT_EQ(4u, modeler.GetTemplates().size());
    modeler.BuildMenus(&bar);

    const THeadlessMenu::Menu* shape = bar.FindMenu(60);
    ASSERT_NE(nullptr, shape) << "one new menu from the first operation's menu id";
    EXPECT_EQ("Shape", shape->title);
    EXPECT_EQ(nullptr, bar.FindMenu(61)) << "the second operation with that title shares it";
    // Two operations give three items, since the separator asked for by the second is an item of
    // its own, placed just before "Twist".
    ASSERT_EQ(3u, shape->items.size());
    EXPECT_EQ("Flatten", shape->items[0].text);
    EXPECT_TRUE(shape->items[1].separator) << "the separator comes first";
    EXPECT_EQ("Twist", shape->items[2].text) << "position -1: at the end";
    const THeadlessMenu::Menu* tools = bar.FindMenu(62);
    ASSERT_NE(nullptr, tools);
    // The menu with id 62 was already in the bar and is extended, not replaced: "Keep" stays first
    // and position -1 appends "Untitled".
    ASSERT_EQ(2u, tools->items.size());
    EXPECT_EQ("Untitled", tools->items[1].text);

    // Each menu item's command is its template's; the button keeps the record's.
    EXPECT_EQ(shape->items[0].command, modeler.FindTemplate('opA1')->GetMenuCommand());
    EXPECT_EQ(shape->items[2].command, modeler.FindTemplate('opA2')->GetMenuCommand());
    EXPECT_EQ(tools->items[1].command, modeler.FindTemplate('opU ')->GetMenuCommand());
    // 9490 is 0x2512. Building the menus gives this operation no item, so its command is not
    // replaced by one of the bar's.
    EXPECT_EQ(9490, modeler.FindTemplate('opB ')->GetMenuCommand());
}

// Commands ------------------------------------------------------------------------------------------

TEST_F(ModelerOperations, AnAbortedPrepareRefusesAndAnUndoableAnswerIsTheCommands) {
    // SetAnswers, Reset and Log call through pointers looked up in the module; they are null if it
    // did not open, so the test has to stop here.
    ASSERT_TRUE(fControls.IsOpen());
    struct Case {
        const char* what;
        HRESULT prepare;
        int32_t undoable;
        bool accepted, canUndo;
    };
    // The aborted case still answers "undoable", which shows that the refusal comes from the
    // status alone.
    const Case cases[] = {{"aborted", E_ABORT, 1, false, false},
                          {"cannot be undone", S_OK, 0, true, false},
                          {"undoable", S_OK, 1, true, true}};
    for (const Case& c : cases) {
        fControls.SetAnswers(1, 1, c.prepare, c.undoable, 1, 0);
        std::unique_ptr<TModelerOperationCommand> run = Run('opA1');
        EXPECT_EQ(c.accepted, run->Prepare()) << c.what;
        if (c.accepted) EXPECT_EQ(c.canUndo, run->CanUndo()) << c.what;
    }
}

TEST_F(ModelerOperations, DoUndoAndRedoReachTheOperationThenTheModelerAndTheRunIsReleased) {
    ASSERT_TRUE(fControls.IsOpen());
    // Made before the reset, so that anything logged while the templates are built is not in the
    // log compared below. The answers come after Reset, which would put them back to their
    // defaults.
    Modeler();
    fControls.Reset();
    fControls.SetAnswers(3, 1, S_OK, 1, 1, 0);
    {
        // The inner scope destroys the run before the log is read; otherwise the "released" line
        // would be missing.
        std::unique_ptr<TModelerOperationCommand> run = Run('opB ');
        ASSERT_TRUE(run->Prepare());
        run->DoIt();
        run->UndoIt();
        run->RedoIt();
    }
    // At each step the operation acts first and the modeler is told afterwards, with 1 for
    // "changed".
    EXPECT_EQ("opB .prepare\n"
              "opB .do\nmodeler.done opB  1\n"
              "opB .undo\nmodeler.undone opB  1\n"
              "opB .redo\nmodeler.redone opB  1\n"
              "modeler.released opB \n",
              fControls.Log());
}

TEST_F(ModelerOperations, AnOperationThatChangesNothingTellsTheModelerSo) {
    ASSERT_TRUE(fControls.IsOpen());
    Modeler();
    fControls.Reset();
    fControls.SetAnswers(2, 1, S_OK, 1, 0, 0);
    std::unique_ptr<TModelerOperationCommand> run = Run('opA2');
    // Run without Prepare: the expected log has no "prepare" line, so DoIt does not call it by
    // itself. The run is still alive at the comparison, hence no "released" line either.
    run->DoIt();
    EXPECT_EQ("opA2.do\nmodeler.done opA2 0\n", fControls.Log());
}

TEST_F(ModelerOperations, OnlyAnOperationThatCanRunIsEnabled) {
    ASSERT_TRUE(fControls.IsOpen());
    fControls.SetAnswers(1, 0, S_OK, 1, 1, 0);
    // Each check takes a fresh run, made after the answer was set and destroyed at the end of the
    // statement.
    EXPECT_FALSE(Run('opA1')->CanRun());
    fControls.SetAnswers(1, 1, S_OK, 1, 1, 0);
    EXPECT_TRUE(Run('opA1')->CanRun());
}

} // namespace ModelerOperationTestFile
