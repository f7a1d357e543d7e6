// Scene operators: the menu of operators with its submenus and enabling rule, running an
// operator (prepare, post, do, undo, redo) over the selection as it was when the command ran,
// through name-based entry points and through the COM interface, and the failures on the way.
//
// Most name-based operators are functions of this program registered as a module registers them
// ("scop$<id>$XSceneOpPrepare" through the export callback); they record every call. One comes
// from the test module (sceneopmodule/), which the host takes in use when the operator first runs.
#include "app/SceneOps.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "framework/KMenu.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

namespace SceneOpsTestFile {

namespace {

using resource_test::Bytes;

// Recording ---------------------------------------------------------------------------------------

struct Call {
    // The operator's four-character code. All operators record into the same list, so Steps
    // filters on this field. The interface pointers below it are kept for comparison; recording
    // takes no reference on them.
    OSType op;
    std::string what;
    IUnknown* scene;
    IUnknown* node;
    bool hasSelection;
    // As the host passed them: index counts from 1 up to count, and both are 0 when the operator
    // runs with nothing selected.
    int32_t index, count;
};

// Global because the entry points are plain functions with no argument that could lead back to the
// fixture. It outlives each test, so the fixture's constructor clears it together with the two
// answer maps.
std::vector<Call> gCalls;
/// Prepare's answers: the code and the can-undo byte, by index (defaults: 0 and 1).
std::map<int32_t, int32_t> gPrepareCodes;
std::map<int32_t, uint8_t> gCanUndo;

void Record(OSType op, const char* what, IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index,
            int32_t count) {
    gCalls.push_back({op, what, scene, node, selection != nullptr, index, count});
}

// Shared by XPrepare and TComOperator::Prepare. The maps are asked with count() before operator[],
// so a lookup never adds an entry, and an index without an entry gets the default answer.
int32_t PrepareAnswer(int32_t index, uint8_t* canUndo) {
    if (canUndo) {
        // Read before it is overwritten: if a 1 answered for index 1 were still in the byte at
        // index 2, the check would fail here.
        EXPECT_EQ(0, *canUndo) << "the host clears the byte before each call";
        *canUndo = gCanUndo.count(index) ? gCanUndo[index] : 1;
    }
    return gPrepareCodes.count(index) ? gPrepareCodes[index] : 0;
}

// The entry point's signature does not say which operator is meant, so the code is a template
// argument: each operator gets its own function, which records under its own code.
template <OSType Op>
int32_t XPrepare(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count, uint8_t* canUndo) {
    Record(Op, "Prepare", scene, node, selection, index, count);
    return PrepareAnswer(index, canUndo);
}
template <OSType Op>
uint8_t XDoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) {
    Record(Op, "DoIt", scene, node, selection, index, count);
    return 0;
}
template <OSType Op>
uint8_t XUndoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) {
    Record(Op, "UndoIt", scene, node, selection, index, count);
    return 0;
}
// Answers 1 where the do and undo functions answer 0. The undo and redo test still expects "RedoIt
// 2/2" after "RedoIt 1/2", so a non-zero answer here must not end the walk, unlike one from
// Prepare.
template <OSType Op>
uint8_t XRedoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) {
    Record(Op, "RedoIt", scene, node, selection, index, count);
    return 1;
}

/// A COM operator: records the slots it is called through.
class TComOperator final : public ISceneOperator {
public:
    // The three interfaces share one pointer. A successful answer carries a reference that the
    // caller must release; for any other interface the result is set to null.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IComponentMain || iid == IID_ISceneOperator) {
            *object = static_cast<ISceneOperator*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The new count is copied first because fCount is gone once the object has deleted itself.
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    void* GetParameterBuffer() override { return &fParameters; }
    void ParametersChanged() override {}
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; }
    // Recorded like the other slots, so that a call by the host would appear as an extra step and
    // break the list expected in the COM operator's test.
    int32_t OldPrepare(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) override {
        Record('COM ', "OldPrepare", scene, node, selection, index, count);
        return 0;
    }
    uint8_t DoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) override {
        Record('COM ', "DoIt", scene, node, selection, index, count);
        return 0;
    }
    int32_t Prepare(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count,
                    uint8_t* canUndo) override {
        Record('COM ', "Prepare", scene, node, selection, index, count);
        return PrepareAnswer(index, canUndo);
    }
    uint8_t UndoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) override {
        Record('COM ', "UndoIt", scene, node, selection, index, count);
        return 0;
    }
    uint8_t RedoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) override {
        Record('COM ', "RedoIt", scene, node, selection, index, count);
        return 0;
    }

private:
    // Private, so that code outside the class cannot delete the operator directly; it goes when
    // Release brings the count to 0.
    ~TComOperator() = default;
    // Starts at 1 for the reference of whoever creates the object. NewComOperator hands the new
    // object to the component and does not release it afterwards.
    ULONG fCount = 1;
    int32_t fParameters = 0;
};

TExternalComponent* NewComOperator(TComponentInfo*) {
    auto* instance = new TSceneOpComponent;
    instance->SetPlugInObject(new TComOperator);
    return instance;
}

// Menus and handlers ---------------------------------------------------------------------------------

/// A menu bar that numbers automatic commands as the platform does and keeps submenus apart.
class TTestMenuBar final : public KMenu {
public:
    // A separator and a submenu's title have command 0; submenu is 0 except for a title, where it
    // is the number of the menu that opens.
    struct Item {
        std::string text;
        int32_t command = 0;
        int16_t submenu = 0;
    };

    // One item is there before the operators are added, so the separator becomes item 2 and the
    // first operator item 3. Its command, 4800, serves as one that no operator entry carries.
    TTestMenuBar() { fMenus[kSceneOpMenu] = {{"Existing", 4800, 0}}; }

    void Reset(intptr_t, bool) override {}
    void Finish() override {}
    void BeginSetup() override {}
    void EndSetup() override {}
    void AddMenuFromStream(TStream&, int16_t, bool) override {}
    void DrawItem(void*) override {}
    int32_t TrackPopup(int16_t, KWindow*, Point16, int32_t, int32_t) override { return 0; }
    void EnableCommand(int32_t, bool) override {}
    void EnableCheckCommand(int32_t, bool, bool) override {}
    void SetCommandText(int32_t, const TString&) override {}
    bool GetCommandText(int32_t, TString&) override { return false; }
    // An assignment, not a comparison: it clears found and answers that same false.
    bool IsCommandEnabled(int32_t, bool& found) override { return found = false; }
    bool CommandToMenuItem(int32_t, int16_t&, int16_t&) override { return false; }
    // Items count from 1: in a menu of three, item 3 reads index 2 and item 4 is refused. Values
    // below 1 are turned away before the cast to size_t, and command is left untouched on failure.
    bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) override {
        auto found = fMenus.find(menu);
        if (found == fMenus.end() || item < 1 || size_t(item) > found->second.size()) return false;
        command = found->second[size_t(item - 1)].command;
        return true;
    }
    void SetMenuValue(int16_t, intptr_t) override {}
    intptr_t GetMenuValue(int16_t) override { return 0; }
    // Command -1 asks for an automatic number, made of the menu number with bit 0x80 set in the
    // high byte and the item in the low byte. Item 2 of menu 5 gives (0x85 << 8) | 2 = 0x8502. The
    // item number is taken before the push, hence the + 1. A failed ASSERT leaves just this
    // function, so the build goes on without the item.
    void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t) override {
        auto found = fMenus.find(menu);
        ASSERT_NE(fMenus.end(), found);
        ASSERT_EQ(-1, position) << "operators are appended";
        const int32_t item = int32_t(found->second.size()) + 1;
        found->second.push_back({text.GetText(), command == -1 ? ((menu | 0x80) << 8) | item : command, 0});
    }
    // A separator takes up an item number like any other item, which shifts the automatic commands
    // after it. Command 0 keeps it from getting an automatic number itself.
    void InsertMenuSeparator(int16_t menu, int16_t position) override { InsertMenuItem(menu, TString15("-"), position, 0, 0); }
    // The new menu must get its empty list here, because InsertMenuItem fails for a menu it cannot
    // find. An unknown parent or a number below 1 answers -1 and changes nothing.
    int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t) override {
        if (!fMenus.count(parent) || menuId < 1) return -1;
        fMenus[parent].push_back({title.GetText(), 0, menuId});
        fMenus[menuId] = {};
        return menuId;
    }
    void DeleteMenuItems(int16_t, int16_t) override {}
    int16_t CountMenuItems(int16_t menu) override {
        auto found = fMenus.find(menu);
        return found == fMenus.end() ? 0 : int16_t(found->second.size());
    }

    std::map<int16_t, std::vector<Item>> fMenus;
};

/// Records the commands enabled and disabled.
class TEnableRecorder final : public KMenuCommandEnabler {
public:
    // Keeps the last state per command, so the size of the map tells how many different commands
    // were reported, disabled ones included.
    void EnableCommand(int32_t command, bool enable) override { enabled[command] = enable; }
    std::map<int32_t, bool> enabled;
};

/// Keeps the commands posted to it instead of queueing them.
class TPostingHandler final : public KCommandHandler {
public:
    // Frees the commands that were posted but not performed. Whoever deletes them earlier must
    // also clear the list, as the fixture's destructor does, or they would be deleted twice.
    ~TPostingHandler() override {
        for (KCommand* command : posted) delete command;
    }
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    /// Performs the one command posted.
    void PerformPosted() {
        ASSERT_EQ(1u, posted.size());
        KCommand* command = posted.front();
        // Taken off the list before it is performed, so that the destructor no longer counts it
        // among the commands it has to delete.
        posted.clear();
        PerformCommand(command);
    }
    std::vector<KCommand*> posted;
};

// The mask comes first and a second long follows it. The mask test expects the first value back
// unchanged, so it would notice if the bytes after the first four had any influence.
Bytes MaskBlock(uint32_t mask) {
    return component_test::Longs({mask, 0x12345678});
}

constexpr OSType kPlain = 'plan';

// The fixture ---------------------------------------------------------------------------------------

class SceneOps : public ::testing::Test {
protected:
    // The registry must exist before the family is registered in it. The recording globals are
    // cleared first because they still hold what the previous test left.
    SceneOps() {
        gCalls.clear();
        gPrepareCodes.clear();
        gCanUndo.clear();
        fRegistry = CreateComponentRegistry();
        RegisterSceneOpFamily();
        (void)GetSceneOpMenu();
        // The enabler is a member of this fixture, so the destructor sets the global pointer back
        // to null before the member is destroyed.
        SetMenuCommandEnabler(&fEnabler);
    }
    ~SceneOps() override {
        // The commands hold components of the registry: they go first.
        for (KCommand* command : fHandler.posted) delete command;
        fHandler.posted.clear();
        // Commands that were performed and can be undone are held by the undo list instead of the
        // posted list, so they have to be freed separately, also before the registry.
        fHandler.FreeUndoList();
        SetMenuCommandEnabler(nullptr);
        // Submenu numbers are reserved outside the fixture and would stay taken for later tests.
        // The entries tell which ones were used, so they are read before the menu is deleted;
        // those lying directly in kSceneOpMenu are skipped. The menu may be null already, since
        // one test deletes it itself.
        if (TSceneOpMenu* menu = GetSceneOpMenu())
            for (int32_t i = 1; i <= menu->CountEntries(); ++i)
                if (menu->GetEntry(i)->menu != kSceneOpMenu) ReleaseMenuID(menu->GetEntry(i)->menu);
        DeleteSceneOpMenu();
        // The module test deletes the registry itself to watch the module being unloaded, so it
        // may be gone by now.
        if (GetComponentRegistry()) DeleteComponentRegistry();
    }

    /// A name-based operator with all four entry points unless `withPrepare` is false.
    template <OSType Op>
    void AddOperator(const char* name, const char* group = "", const Bytes& data = MaskBlock(0xFFFFFFFF),
                     bool withPrepare = true) {
        // Empty data is passed as a null pointer with size 0, the case of an operator that has no
        // data block.
        fRegistry->AddPlugInComponent(kSceneOpFamily, name, Op, nullptr, nullptr, nullptr, group,
                                      data.empty() ? nullptr : data.data(), uint32_t(data.size()));
        // The code is spelled out from its high byte down: 'opA1' gives
        // "scop$opA1$XSceneOpPrepare". The strings are static, one set for each Op, so the
        // pointers handed on stay valid after this function returns.
        static const std::string prefix = "scop$" + std::string{char(Op >> 24), char(Op >> 16), char(Op >> 8), char(Op)} + "$";
        static const std::string names[4] = {prefix + "XSceneOpPrepare", prefix + "XSceneOpDoIt",
                                             prefix + "XSceneOpUndoIt", prefix + "XSceneOpRedoIt"};
        if (withPrepare) ExportFunctionCallback(reinterpret_cast<PlugInFunction>(&XPrepare<Op>), names[0].c_str());
        ExportFunctionCallback(reinterpret_cast<PlugInFunction>(&XDoIt<Op>), names[1].c_str());
        ExportFunctionCallback(reinterpret_cast<PlugInFunction>(&XUndoIt<Op>), names[2].c_str());
        ExportFunctionCallback(reinterpret_cast<PlugInFunction>(&XRedoIt<Op>), names[3].c_str());
    }

    void Build() { BuildSceneOpMenu(fMenuBar); }
    // Needs Build first, since the entries come from the build. A code without an entry fails the
    // test and answers 0.
    int32_t CommandOf(OSType op) const {
        const TSceneOpMenu* menu = GetSceneOpMenu();
        for (int32_t i = 1; i <= menu->CountEntries(); ++i)
            if (menu->GetEntry(i)->componentId == op) return menu->GetEntry(i)->command;
        ADD_FAILURE() << "no entry";
        return 0;
    }
    // Replaces the selection instead of adding to it. The order given here is the order in which
    // the tests expect the operator to visit the nodes.
    void Select(std::initializer_list<TSceneNode*> nodes) {
        fSelection.DeselectAll(false, false, false);
        for (TSceneNode* node : nodes) fSelection.Select(node, false, true, false);
    }
    /// Runs the operator's menu command; answers the failure number (0 none).
    int16_t Run(OSType op) {
        const int32_t command = CommandOf(op);
        // Stays 0 when nothing is thrown. That does not mean a command was posted: a Prepare that
        // answers non-zero also ends with 0, so tests look at fHandler.posted as well.
        int16_t number = 0;
        TFailureFrame frame;
        try {
            EXPECT_TRUE(DoSceneOpCommand(&fScene, &fSelection, &fHandler, command));
            frame.Remove();
        } catch (const TFailure& failure) {
            number = failure.Number();
        }
        return number;
    }
    // Gives one string per recorded call in call order, such as "Prepare 1/2" for the first of two
    // objects, leaving out calls made to other operators.
    std::vector<std::string> Steps(OSType op) const {
        std::vector<std::string> steps;
        for (const Call& call : gCalls)
            if (call.op == op) steps.push_back(call.what + " " + std::to_string(call.index) + "/" + std::to_string(call.count));
        return steps;
    }
    static IUnknown* Of(TSceneNode* node) { return node->GetExtensionInterface(); }

    // Declared first, so the resources are in place before the constructor's body registers the
    // family and are destroyed after all other members. The added string list supplies the
    // family's name.
    component_test::TProgramResources fResources{component_test::ProgramResourcesWith(
        {{'STR#', kSceneOpFamilyNameList, resource_test::StringList({"Scene Operators"})}})};
    scene_api_test::TInterfacesInstalled fInstalled;
    TComponentRegistry* fRegistry = nullptr;
    TEnableRecorder fEnabler;
    TTestMenuBar fMenuBar;
    // Declared before the selection, so the nodes are destroyed after the selection that may still
    // refer to them.
    selection_test::SelectionTree fTree;
    TSelection fSelection;
    TScene fScene;
    TPostingHandler fHandler;
};

TEST_F(SceneOps, TheFamilyIsRegisteredWithItsName) {
    TComponentFamily* family = fRegistry->FindFamily(kSceneOpFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Scene Operators", family->name);
    EXPECT_EQ(kNoDefaultComponent, family->defaultID);
    EXPECT_EQ(1u, family->reserved);
}

// Bend opens the submenu Deform and Paint opens Color; Twist then joins Deform although Color was
// made in between. The main menu therefore ends with five items for four operators.
TEST_F(SceneOps, OperatorsSharingASecondNameShareOneSubmenu) {
    AddOperator<'opA1'>("Plain");
    AddOperator<'opB1'>("Bend", "Deform");
    AddOperator<'opC1'>("Paint", "Color");
    AddOperator<'opD1'>("Twist", "Deform");
    Build();

    const auto& bar = fMenuBar.fMenus;
    const std::vector<TTestMenuBar::Item>& ops = bar.at(kSceneOpMenu);
    ASSERT_EQ(5u, ops.size());
    EXPECT_EQ("Existing", ops[0].text);
    EXPECT_EQ("-", ops[1].text) << "a separator comes first";
    EXPECT_EQ("Plain", ops[2].text);
    EXPECT_EQ("Deform", ops[3].text);
    EXPECT_EQ("Color", ops[4].text);
    // The submenu numbers are picked during the build, so the test reads them from the bar and
    // only requires them to be positive and different.
    const int16_t deform = ops[3].submenu, color = ops[4].submenu;
    ASSERT_GT(deform, 0);
    ASSERT_GT(color, 0);
    EXPECT_NE(deform, color);
    ASSERT_EQ(2u, bar.at(deform).size());
    EXPECT_EQ("Bend", bar.at(deform)[0].text);
    EXPECT_EQ("Twist", bar.at(deform)[1].text);
    ASSERT_EQ(1u, bar.at(color).size());

    struct Expected {
        OSType op;
        int16_t menu, item;
    };
    // Plain is item 3 because "Existing" and the separator come before it. Twist is registered
    // last but is item 2 of its submenu, right after Bend.
    const Expected expected[] = {{'opA1', kSceneOpMenu, 3}, {'opB1', deform, 1}, {'opC1', color, 1}, {'opD1', deform, 2}};
    const TSceneOpMenu* menu = GetSceneOpMenu();
    ASSERT_EQ(4, menu->CountEntries());
    for (int32_t i = 1; i <= 4; ++i) {
        const TSceneOpMenuEntry& entry = *menu->GetEntry(i);
        const Expected& e = expected[i - 1];
        EXPECT_EQ(e.op, entry.componentId) << i;
        EXPECT_EQ(e.menu, entry.menu) << i;
        EXPECT_EQ(e.item, entry.item) << i;
        EXPECT_EQ(((e.menu | 0x80) << 8) | e.item, entry.command) << i;
        EXPECT_EQ(menu->GetEntry(i), menu->FindEntry(entry.command));
    }
}

// Plain needs no submenu and is added. Bend needs a number for Deform, finds none and ends the
// build, so Later is not reached. That leaves one entry and three items: "Existing", the separator
// and "Plain".
TEST_F(SceneOps, ABuildWithoutFreeMenuNumbersStopsSilentlyKeepingTheItemsAdded) {
    AddOperator<'opA2'>("Plain");
    AddOperator<'opB2'>("Bend", "Deform");
    AddOperator<'opC2'>("Later");
    std::vector<int16_t> taken;
    // The loop below ends by a failure and in no other way, so there is no normal exit on which
    // the frame would have to be removed.
    TFailureFrame frame;
    try {
        for (;;) {
            const int16_t id = GetFreeMenuID();
            ReserveMenuID(id);
            taken.push_back(id);
        }
    } catch (const TFailure&) { // every number is taken now
    }
    Build();
    // Given back right after the build, before any check, because the reservations are not tied to
    // this fixture and would starve later tests of submenus.
    for (int16_t id : taken) ReleaseMenuID(id);
    EXPECT_EQ(1, GetSceneOpMenu()->CountEntries());
    EXPECT_EQ(3u, fMenuBar.fMenus.at(kSceneOpMenu).size());
    // A menu not built from the whole family enables nothing.
    SetupSceneOpMenu(&fScene, &fSelection);
    EXPECT_TRUE(fEnabler.enabled.empty());
}

TEST_F(SceneOps, SelectionMasksComeFromTheDataBlock) {
    struct Case {
        Bytes data;
        uint32_t mask;
    };
    // No data and a block of three bytes both give all bits. Four bytes are read with the highest
    // first, so 0, 0, 0, 2 is mask 2. From the eight bytes of MaskBlock the first four count.
    const Case cases[] = {{{}, 0xFFFFFFFF},
                          {{0, 0, 2}, 0xFFFFFFFF},
                          {{0, 0, 0, 2}, 2},
                          {MaskBlock(0x80000001), 0x80000001}};
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, SceneOpSelectionMask(c.data.empty() ? nullptr : c.data.data(), uint32_t(c.data.size())))
            << c.data.size();
}

// Bit n of the mask allows n selected objects: mask 2 has bit 1 set and fits one object, mask 1
// has bit 0 set and fits none. Counts above 31 share bit 31, so 40 objects give the same result as
// 31.
TEST_F(SceneOps, ItemsAreEnabledByTheBitOfTheSelectedCount) {
    std::vector<TSceneNode*> many;
    for (int i = 0; i < 40; ++i) {
        auto* node = new node_test::BoxObject;
        TTreeItem::InsertChild(fTree.root, node);
        many.push_back(node);
    }
    AddOperator<'one '>("One only", "", MaskBlock(2));
    AddOperator<'none'>("None only", "", MaskBlock(1));
    AddOperator<'b31 '>("Bit 31", "", MaskBlock(0x80000000));
    AddOperator<'b30 '>("Bit 30", "", MaskBlock(0x40000000));
    AddOperator<'shrt'>("Short block", "", Bytes{0, 0, 2});
    Build();
    struct Case {
        int count;
        bool one, none, b31, b30;
    };
    const Case cases[] = {{0, false, true, false, false},
                          {1, true, false, false, false},
                          {2, false, false, false, false},
                          {30, false, false, false, true},
                          {31, false, false, true, false},
                          {40, false, false, true, false}};
    for (const Case& c : cases) {
        fSelection.DeselectAll(false, false, false);
        for (int i = 0; i < c.count; ++i) fSelection.Select(many[size_t(i)], false, true, false);
        ASSERT_EQ(c.count, fSelection.Count());
        // Cleared for each case, so that the size of 5 proves this call reported all the
        // operators, those it disables included.
        fEnabler.enabled.clear();
        SetupSceneOpMenu(&fScene, &fSelection);
        ASSERT_EQ(5u, fEnabler.enabled.size());
        EXPECT_EQ(c.one, fEnabler.enabled.at(CommandOf('one '))) << c.count;
        EXPECT_EQ(c.none, fEnabler.enabled.at(CommandOf('none'))) << c.count;
        EXPECT_EQ(c.b31, fEnabler.enabled.at(CommandOf('b31 '))) << c.count;
        EXPECT_EQ(c.b30, fEnabler.enabled.at(CommandOf('b30 '))) << c.count;
        EXPECT_TRUE(fEnabler.enabled.at(CommandOf('shrt'))) << "a block under 4 bytes allows any count";
    }
    fSelection.DeselectAll(false, false, false);
}

// An empty selection still means one call of each step, with index and count 0 and no node. The
// scene and a selection are passed even then.
TEST_F(SceneOps, WithNothingSelectedTheOperatorRunsOnceWithoutObject) {
    AddOperator<kPlain>("Plain", "", MaskBlock(1));
    Build();
    ASSERT_EQ(0, Run(kPlain));
    EXPECT_EQ((std::vector<std::string>{"Prepare 0/0"}), Steps(kPlain));
    fHandler.PerformPosted();
    EXPECT_EQ((std::vector<std::string>{"Prepare 0/0", "DoIt 0/0"}), Steps(kPlain));
    for (const Call& call : gCalls) {
        EXPECT_EQ(nullptr, call.node);
        EXPECT_TRUE(call.hasSelection);
        EXPECT_EQ(fScene.GetExtensionInterface(), call.scene);
        EXPECT_NE(nullptr, call.scene);
    }
}

// Prepare's default answer makes the command undoable, so doing it empties the live selection.
// Selecting c afterwards separates the live selection from the one the command kept: undo and redo
// must still reach a and b, and undo goes forward from the first to the last.
TEST_F(SceneOps, UndoAndRedoWalkTheObjectsSelectedWhenTheCommandRan) {
    AddOperator<kPlain>("Plain");
    Build();
    Select({fTree.a, fTree.b});
    ASSERT_EQ(0, Run(kPlain));
    fHandler.PerformPosted();
    EXPECT_EQ(0, fSelection.Count()) << "an undoable operator empties the live selection first";
    ASSERT_NE(nullptr, fHandler.GetUndoCommand());

    Select({fTree.c});
    gCalls.clear();
    ASSERT_NE(nullptr, fHandler.UndoRedo(kUndoCommand));
    ASSERT_NE(nullptr, fHandler.UndoRedo(kRedoCommand));
    EXPECT_EQ((std::vector<std::string>{"UndoIt 1/2", "UndoIt 2/2", "RedoIt 1/2", "RedoIt 2/2"}), Steps(kPlain));
    const std::vector<IUnknown*> nodes = {Of(fTree.a), Of(fTree.b), Of(fTree.a), Of(fTree.b)};
    for (size_t i = 0; i < gCalls.size(); ++i) EXPECT_EQ(nodes[i], gCalls[i].node) << i;
    EXPECT_EQ((std::vector<TSceneNode*>{fTree.c}), selection_test::Listed(fSelection))
        << "undo and redo leave the live selection alone";
}

// The second of three objects answers 7, so the third is not prepared. This is a quiet refusal:
// Run answers 0, nothing is posted and the selection keeps its three objects.
TEST_F(SceneOps, APrepareAnsweringNonZeroStopsTheRunAndPostsNothing) {
    AddOperator<kPlain>("Plain");
    Build();
    Select({fTree.a, fTree.b, fTree.c});
    gPrepareCodes[2] = 7;
    ASSERT_EQ(0, Run(kPlain));
    EXPECT_EQ((std::vector<std::string>{"Prepare 1/3", "Prepare 2/3"}), Steps(kPlain));
    EXPECT_TRUE(fHandler.posted.empty());
    EXPECT_EQ(3, fSelection.Count());
}

// The first object allows undo and the second does not; the second answer counts. Such a command
// is still done for both objects, but it is not kept for undo and does not empty the selection.
TEST_F(SceneOps, TheLastPrepareDecidesWhetherTheCommandCanBeUndone) {
    AddOperator<kPlain>("Plain");
    Build();
    Select({fTree.a, fTree.b});
    gCanUndo[1] = 1;
    gCanUndo[2] = 0;
    ASSERT_EQ(0, Run(kPlain));
    fHandler.PerformPosted();
    EXPECT_EQ((std::vector<std::string>{"Prepare 1/2", "Prepare 2/2", "DoIt 1/2", "DoIt 2/2"}), Steps(kPlain));
    EXPECT_EQ(nullptr, fHandler.GetUndoCommand()) << "not offered for undo";
    EXPECT_EQ(2, fSelection.Count()) << "the live selection stays";
}

// The missing function already shows while the menu command runs, as a failure that Run catches,
// and not later when a posted command is performed.
TEST_F(SceneOps, AModuleWithoutPrepareFailsAtTheMenuCommandAndPostsNothing) {
    AddOperator<kPlain>("Plain", "", MaskBlock(0xFFFFFFFF), false);
    Build();
    Select({fTree.a});
    EXPECT_EQ(kMissingPlugInFunctionFailure, Run(kPlain));
    EXPECT_TRUE(fHandler.posted.empty());
    EXPECT_TRUE(Steps(kPlain).empty());
}

// Covers three states in which no entry matches: before the build, with a built menu asked for the
// command of "Existing", and after the menu has been deleted.
TEST_F(SceneOps, CommandsNoEntryCarriesAreLeftToTheCaller) {
    AddOperator<kPlain>("Plain");
    EXPECT_FALSE(DoSceneOpCommand(&fScene, &fSelection, &fHandler, 5000)) << "not built yet";
    Build();
    EXPECT_FALSE(DoSceneOpCommand(&fScene, &fSelection, &fHandler, 4800));
    DeleteSceneOpMenu();
    EXPECT_FALSE(DoSceneOpCommand(&fScene, &fSelection, &fHandler, 4800));
}

// The operator is registered without a data block and through a factory, so no exported names are
// involved. The exact list of steps also shows that OldPrepare was not called.
TEST_F(SceneOps, AComOperatorIsCalledThroughItsSlotsNeverTheOlderPreparation) {
    fRegistry->AddBuiltInComponent(kSceneOpFamily, "Com", 'COM ', &NewComOperator, "", nullptr, 0);
    Build();
    Select({fTree.a, fTree.b});
    ASSERT_EQ(0, Run('COM '));
    fHandler.PerformPosted();
    ASSERT_NE(nullptr, fHandler.UndoRedo(kUndoCommand));
    ASSERT_NE(nullptr, fHandler.UndoRedo(kRedoCommand));
    EXPECT_EQ((std::vector<std::string>{"Prepare 1/2", "Prepare 2/2", "DoIt 1/2", "DoIt 2/2", "UndoIt 1/2",
                                        "UndoIt 2/2", "RedoIt 1/2", "RedoIt 2/2"}),
              Steps('COM '));
}

bool IsModuleLoaded(const char* path) {
    // RTLD_NOLOAD answers a handle only if the module is loaded already. That handle counts as a
    // use of its own, so it has to be closed again or the question itself would keep the module
    // loaded.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

TEST_F(SceneOps, AModuleIsTakenInUseWhenItsOperatorFirstRunsAndGivenBackWithTheRegistry) {
    const char* path = TESSERA_SCENEOP_TEST_MODULE;
    // The checks for loading and unloading at the end mean something only if nothing else holds
    // the module at the start.
    ASSERT_FALSE(IsModuleLoaded(path));
    auto* module = new TPlugInModule(path);
    fRegistry->AdoptModule(module);
    const Bytes mask = MaskBlock(0xFFFFFFFF);
    fRegistry->AddPlugInComponent(kSceneOpFamily, "From a module", 'modu', module, nullptr, nullptr, "", mask.data(),
                                  uint32_t(mask.size()));
    // What the module's start registers through the export callback.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle) << dlerror();
    // Must stay in the order of SceneOpEntryPoints::kEntryNames, because the loop pairs the two
    // lists by index.
    static const char* const kExported[4] = {"scop$modu$XSceneOpPrepare", "scop$modu$XSceneOpDoIt",
                                             "scop$modu$XSceneOpUndoIt", "scop$modu$XSceneOpRedoIt"};
    for (int i = 0; i < 4; ++i) {
        void* function = dlsym(handle, SceneOpEntryPoints::kEntryNames[i]);
        ASSERT_NE(nullptr, function) << SceneOpEntryPoints::kEntryNames[i];
        ExportFunctionCallback(reinterpret_cast<PlugInFunction>(function), kExported[i]);
    }
    // Reads the module's own record of its calls. The pointer is valid only while the module is
    // loaded, so it is used before the test closes its handle.
    auto calls = reinterpret_cast<void (*)(char*, int32_t)>(dlsym(handle, "SceneOpTestCalls"));
    ASSERT_NE(nullptr, calls);

    Build();
    Select({fTree.a, fTree.b});
    ASSERT_EQ(0, Run('modu'));
    fHandler.PerformPosted();
    ASSERT_NE(nullptr, fHandler.UndoRedo(kUndoCommand));
    char text[256];
    calls(text, int32_t(sizeof text));
    // Prepare, do and undo for each of the two objects. There is no R because this test does not
    // redo.
    EXPECT_STREQ("P1/2 P2/2 D1/2 D2/2 U1/2 U2/2 ", text);

    // With the test's own handle gone, the module stays loaded only through the use taken when the
    // operator ran.
    dlclose(handle);
    EXPECT_TRUE(IsModuleLoaded(path)) << "the operator's entries keep their module in use";
    // The undo list goes first because its command still holds a component of the registry. The
    // fixture's destructor copes with the registry being deleted here.
    fHandler.FreeUndoList();
    DeleteComponentRegistry();
    EXPECT_FALSE(IsModuleLoaded(path)) << "the registry gives the use back";
}

TEST(SceneOpEntryPoints, TheOperatorTableResolvesTheCodeComponentEntriesWithItsOwn) {
    SceneOpEntryPoints table(nullptr);
    auto doIt = reinterpret_cast<PlugInFunction>(+[] {});
    // Given a body different from doIt's: if both functions had the same address, the checks below
    // could not tell the two entries apart.
    auto handleEvent = reinterpret_cast<PlugInFunction>(+[] { (void)0; });
    table.AddFunction(doIt, "XSceneOpDoIt");
    table.AddFunction(handleEvent, "XCodeHandleEvent");
    table.Resolve();
    EXPECT_EQ(doIt, table.GetEntry(SceneOpEntryPoints::kDoIt));
    EXPECT_EQ(handleEvent, table.GetHandleEvent());
    // An entry for which no function was added answers the stub after Resolve, not null. Dispose
    // brings an entry that had been resolved back to the same stub.
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(SceneOpEntryPoints::kPrepare));
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, table.GetHandleEvent());
}

} // namespace

} // namespace SceneOpsTestFile
