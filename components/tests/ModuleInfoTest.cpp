/*
 * Checks the path from the bytes of a module record to a registered descriptor, and what a module
 * then does with that descriptor and its host. The fixture tests pass bytes through `Add` into a
 * registry made afresh for each test. One of them goes on to attach a module to the descriptor,
 * while the last two tests need no registry and follow the object a module keeps. Calls to the
 * host are observed through hooks installed for part of a test; there is one current set of hooks,
 * so two recorders must not overlap.
 */
#include "components/ModuleInfo.h"

#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "components/TPlugInModule.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/WindowModuleInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ModuleInfoTestFile {

namespace {

using component_test::MakeModuleRecord;
using component_test::TRecordingHost;

// Yields null because the tests that need a module build a `TPlainModule` themselves instead of
// going through the descriptor's maker.
TExternalComponent* NewPlainModule(TComponentInfo*) {
    return nullptr;
}

// `fProgram` is a member, so the application context exists before `SetUp` makes the registry and
// is freed only after `TearDown` has deleted it.
class ModuleInfoTest : public testing::Test {
protected:
    void SetUp() override {
        fRegistry = CreateComponentRegistry();
        // Records are accepted only for a registered family, so this has to come before any `Add`.
        fRegistry->RegisterFamily("Windows", 'tstw', nullptr, nullptr, kNoDefaultComponent, nullptr);
    }
    void TearDown() override { DeleteComponentRegistry(); }

    // The 300 is the resource id that `GetResourceID` gives back. The result is null for an
    // unknown family, while a malformed record raises a failure instead.
    TModuleInfo* Add(const std::vector<uint8_t>& bytes) {
        return AddModuleFromRecord(bytes, &NewPlainModule, nullptr, 300, nullptr, nullptr, nullptr, 0);
    }

    component_test::TProgramResources fProgram;
    TComponentRegistry* fRegistry = nullptr;
};

TEST_F(ModuleInfoTest, RecordFillsTheDescriptorFieldByField) {
    TModuleInfo* info = Add(MakeModuleRecord('tstw', 'win1', 'KEY1', 4001, 4100, 0));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(info, fRegistry->FindComponent('tstw', 'win1'));
    EXPECT_EQ('tstw', info->GetFamily());
    EXPECT_STREQ("Test window", info->GetName().GetText());
    EXPECT_STREQ("Second", info->GetSecondName().GetText());
    EXPECT_EQ(4001, info->GetWindowTemplateId());
    EXPECT_EQ(4100, info->GetMenuBarId());
    EXPECT_EQ(5123, info->GetToolbarId());
    EXPECT_EQ(7001, info->GetRecord().prefViewId);
    EXPECT_EQ(7002, info->GetRecord().prefsId);
    EXPECT_EQ('KEY1', info->GetKey());
    EXPECT_EQ(0x00A5F00Du, info->GetFlags());
    EXPECT_STREQ("2.5", info->GetVersion().GetText());
    EXPECT_STREQ("A window of the tests", info->GetInformation().GetText());
    EXPECT_EQ(0x0203, info->GetWindowOption());
    EXPECT_EQ(0x00BEEF01u, info->GetContextMenuId());
    EXPECT_EQ(0x07, info->GetFlag()); // the low byte only
    EXPECT_EQ(300, info->GetResourceID());
    // The record was built with 0 as its preference map id.
    EXPECT_FALSE(info->HasPreferences());
    info->SetMenuBarId(4200);
    EXPECT_EQ(4200, info->GetMenuBarId());
}

TEST_F(ModuleInfoTest, WildcardKeyAndZeroTemplateStandForTheComponentAndWindow10002) {
    // Here the key is '****' and the template id 0, and both are replaced on reading; the test
    // above shows 'KEY1' and 4001 coming through unchanged.
    TModuleInfo* info = Add(MakeModuleRecord('tstw', 'win2', '****', 0, 0, 0));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ('win2', info->GetKey());
    EXPECT_EQ(10002, info->GetWindowTemplateId());
}

TEST_F(ModuleInfoTest, UnregisteredFamilyAddsNothing) {
    EXPECT_EQ(nullptr, Add(MakeModuleRecord('none', 'win3', '****', 0, 0, 0)));
}

TEST_F(ModuleInfoTest, DamagedRecordIsRefusedWithoutReadingPastIt) {
    std::vector<uint8_t> good = MakeModuleRecord('tstw', 'win4', '****', 0, 0, 0);
    // Cut short by one byte: its own allocation, so that a read past it is caught.
    std::vector<uint8_t> shortRecord(good.begin(), good.end() - 1);
    EXPECT_FAILURE(Add(shortRecord), -1);
    std::vector<uint8_t> overrun = good;
    // The field covers bytes 156 to 187, one length byte and up to 31 characters. A length of 32
    // would end at byte 188, where the information text begins.
    overrun[156] = 32; // the version's length byte runs past its 32-byte field
    EXPECT_FAILURE(Add(overrun), -1);
    std::vector<uint8_t> nameOverrun = good;
    // The name has 64 bytes from offset 8, so 63 is the longest length that fits and 64 is the
    // first one refused.
    nameOverrun[8] = 64;
    EXPECT_FAILURE(Add(nameOverrun), -1);
    // A refused record must leave no half-made entry behind in the registry.
    EXPECT_EQ(nullptr, fRegistry->FindComponent('tstw', 'win4'));
}

TEST_F(ModuleInfoTest, ModuleWithoutPreferencesSkipsTheirValueAndWritesNothing) {
    TModuleInfo* info = Add(MakeModuleRecord('tstw', 'win5', '****', 0, 0, 0));
    ASSERT_NE(nullptr, info);
    ResetTokenFormat(true);
    // The nested braces matter: a reader that stopped at the first closing brace would leave the
    // outer one as the next token instead of "next".
    char text[] = "{ a 1 b { 2 } } next ";
    TMemoryStream in(text, 0, kStreamReadable);
    info->ReadPrefs(in);
    char token[256];
    ASSERT_EQ(0, ReadNextToken(in, token, TokenKeep::No));
    EXPECT_STREQ("next", token); // the whole value went by
    TMemoryStream out(TMemoryStream::Growing::Yes, 16);
    info->WritePrefs(out);
    EXPECT_EQ(0, out.GetPosition());
    // The preferences object can still be asked for; only reaching for its map raises.
    EXPECT_FAILURE(info->GetPreferences().GetParamMap(), kNoPreferenceMap);
}

TEST_F(ModuleInfoTest, ToolListAnswersItsToolsAndDefault) {
    TModuleInfo* info = Add(MakeModuleRecord('tstw', 'win6', '****', 0, 0, 0));
    // 9400 is the answer as long as no tool list has been set.
    EXPECT_EQ(9400, info->GetDefaultTool());
    const int16_t tools[] = {9401, 9402};
    info->SetToolList(tools, 9402);
    EXPECT_TRUE(info->HasTool(9401));
    EXPECT_FALSE(info->HasTool(9403));
    EXPECT_EQ(9402, info->GetDefaultTool());
}

// ModuleBase ------------------------------------------------------------------------------------

class TPlainModule final : public ModuleBase {};

TEST_F(ModuleInfoTest, ModuleBaseDefaultsFollowTheDescriptor) {
    TRecordingHost host;
    TModuleInfo* info = Add(MakeModuleRecord('tstw', 'win7', '****', 0, 0, 0));
    TPlainModule module;
    module.SetComponentInfo(info);
    EXPECT_EQ(0, module.GetRefCount());
    // Without a tool list nothing is handled, not even 9400, which the descriptor names as its
    // default tool.
    for (int16_t tool : {int16_t(0), int16_t(9400), int16_t(9401)}) EXPECT_FALSE(module.HandlesTool(tool));
    module.SetupMenus();
    EXPECT_TRUE(host.fRecord.enabled.empty());
    EXPECT_FALSE(module.BuildMenus(nullptr)); // no 'MBAR' id: nothing built

    EXPECT_FALSE(module.Activate(false));
    EXPECT_TRUE(host.fRecord.toolbars.empty());
    EXPECT_EQ(0, host.fRecord.notices);
    EXPECT_TRUE(module.Activate(true));
    // The base module asks for tool bar 5000 here, not for the 5123 held in the descriptor's
    // record.
    EXPECT_EQ(std::vector<int16_t>{5000}, host.fRecord.toolbars);

    const int16_t tools[] = {9401, 9402};
    // The list is set after the module was given its descriptor, so `HandlesTool` and `SetupMenus`
    // must consult the descriptor at each call and not a copy taken earlier.
    info->SetToolList(tools, 9401);
    EXPECT_TRUE(module.HandlesTool(9402));
    module.SetupMenus();
    EXPECT_EQ(std::vector<int16_t>({9401, 9402}), host.fRecord.enabled);

    // Starts as false so that the true below can only come from the call, which returns false and
    // still allows the drop.
    bool allowed = false;
    EXPECT_FALSE(module.CheckNodeDrop(nullptr, nullptr, allowed));
    EXPECT_TRUE(allowed);
    EXPECT_EQ(nullptr, module.GetObject());
    module.ReleaseObject();
    EXPECT_FAILURE(module.AttachObject(nullptr), -3);
}

/// What the module host's object hooks were asked, in order: "use N" and "release N S" with the
/// node's and scene's indices in `kNodes` and `kScenes` (0 for a null scene).
struct TObjectRecord {
    std::vector<std::string> calls;
    TScene* answer = nullptr; ///< the scene `useObject` answers
};
// The hook lambdas capture nothing, so they find the current record through this pointer.
TObjectRecord* gObjects = nullptr;

// Stand-ins never dereferenced: only their addresses are compared.
int gNodeCells[2], gSceneCells[2];
TSceneNode* const kNodes[] = {reinterpret_cast<TSceneNode*>(&gNodeCells[0]),
                              reinterpret_cast<TSceneNode*>(&gNodeCells[1])};
TScene* const kScenes[] = {reinterpret_cast<TScene*>(&gSceneCells[0]),
                           reinterpret_cast<TScene*>(&gSceneCells[1])};

// An unexpected pointer becomes "?", which shows up as a mismatch in the call list.
std::string NodeName(TSceneNode* node) {
    return node == kNodes[0] ? "1" : node == kNodes[1] ? "2" : "?";
}
std::string SceneName(TScene* scene) {
    return !scene ? "0" : scene == kScenes[0] ? "1" : scene == kScenes[1] ? "2" : "?";
}

class TObjectHooks {
public:
    TObjectHooks() {
        gObjects = &fRecord;
        TModuleHostHooks hooks;
        hooks.useObject = [](TSceneNode* node) {
            gObjects->calls.push_back("use " + NodeName(node));
            return gObjects->answer;
        };
        hooks.releaseObject = [](TSceneNode* node, TScene* scene) {
            gObjects->calls.push_back("release " + NodeName(node) + " " + SceneName(scene));
        };
        SetModuleHostHooks(hooks);
    }
    // The hooks go first, so that none can run once `gObjects` is null.
    ~TObjectHooks() {
        SetModuleHostHooks({});
        gObjects = nullptr;
    }
    // A copy's destructor would remove the hooks while the first object still relied on them.
    TObjectHooks(const TObjectHooks&) = delete;
    TObjectHooks& operator=(const TObjectHooks&) = delete;

    TObjectRecord fRecord;
};

TEST(ModuleBase, AKeptObjectHoldsItsNodeAndTheSceneItWasTakenWithUntilItIsReplacedOrTheModuleGoes) {
    TObjectHooks hooks;
    // On the heap with one reference, because the final `Release` destroys the module; the pointer
    // must not be used after that.
    auto* module = new TPlainModule;
    module->AddRef();
    hooks.fRecord.answer = kScenes[0];
    module->SetObject(kNodes[0]);
    EXPECT_EQ(kNodes[0], module->GetObject());
    // The node moves to another scene: what goes back is what was taken.
    hooks.fRecord.answer = kScenes[1];
    // The old object is given back before the new one is taken. The log reads "release 1 1"
    // although the hook would by now answer scene 2, so the module must remember the scene it was
    // given.
    module->SetObject(kNodes[1]);
    module->SetObject(nullptr);
    EXPECT_EQ(nullptr, module->GetObject());
    module->ReleaseObject();        // nothing kept: nothing given back
    hooks.fRecord.answer = nullptr; // a node in no scene
    // The hook answers a null scene, yet the log ends in "release 1 0": a null scene must not be
    // mistaken for having nothing to give back.
    module->SetObject(kNodes[0]);
    module->Release(); // the module goes with its object
    EXPECT_EQ(
        std::vector<std::string>({"use 1", "release 1 1", "use 2", "release 2 2", "use 1", "release 1 0"}),
        hooks.fRecord.calls);
}

TEST(ModuleBase, AnObjectKeptWithoutTheHooksIsNotGivenBackWhenTheyCameLater) {
    TPlainModule module;
    // No hooks are installed yet, so this node is kept without a "use" call.
    module.SetObject(kNodes[0]);
    TObjectHooks hooks;
    // Replacing node 1 logs no "release 1", since its use was never taken; node 2 is taken through
    // the hook and so is given back. The scene is 0 because `answer` was left null.
    module.SetObject(kNodes[1]);
    module.ReleaseObject();
    EXPECT_EQ(std::vector<std::string>({"use 2", "release 2 0"}), hooks.fRecord.calls);
}

} // namespace

}  // namespace ModuleInfoTestFile
