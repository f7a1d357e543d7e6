/*
 * Drives a scene through its extension-facing interface and checks each answer against the native
 * scene behind it. The fixture builds a scene with a small tree and hands out the scene's
 * interface without a reference of its own. The tests then compare pointers, reference counts,
 * list contents and recorded messages on both sides. Edits made through the interface are read
 * back from the native lists, and native state is read back through the interface. The document
 * path test also swaps process-wide hooks, which it has to put back before it ends.
 */
#include "extension_api/TSceneInterface.h"

#include "extension_api/HostDocumentHooks.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "foundation/TString.h"
#include "interfaces/IComponentTearOffs.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/ISceneNode.h"
#include "scene/ChangeQueue.h"
#include "scene/TGroupNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/tests/EffectsTestSupport.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TSceneInterfaceTestFile {

namespace {

using scene_api_test::CountOf;
using scene_api_test::TForeignObject;

/// A scene whose tree is root "R" with the group "a.b" and two objects.
class SceneInterface : public ::testing::Test {
protected:
    // The members are initialized in declaration order, so the interfaces and the effects
    // environment are up before the scene and the nodes are created. The body names the root and
    // ties it to the scene first, then hangs the group and the two boxes under it.
    SceneInterface() {
        fRoot->SetName(TString31("R"));
        fRoot->SetSceneInSubtree(fScene);
        fScene->SetTreeRoot(fRoot);
        fDotted->SetName(TString31("a.b"));
        TTreeItem::InsertChild(fRoot, fDotted);
        for (int i = 0; i < 2; ++i) TTreeItem::InsertChild(fRoot, new node_test::BoxObject);
    }
    // This runs before the members are destroyed, so the scene is given back while the environment
    // and the installed interfaces still exist.
    ~SceneInterface() override { fScene->Release(); }

    // The pointer is borrowed: callers use it directly and do not release it, unlike the answers
    // of QueryInterface, GetObject or GetTreeRoot.
    IScene* Scene() const { return static_cast<IScene*>(fScene->GetExtensionInterface()); }
    // Reads the native list, not the interface, so that edits are judged independently. The scene
    // may have no list, which counts as empty, and positions run from 1 to Count().
    std::vector<OSType> PostFilterTypes() const {
        std::vector<OSType> types;
        if (TPostFilterList* list = fScene->GetEffects()->GetPostFilters())
            for (int32_t i = 1; i <= list->Count(); ++i) types.push_back(list->ItemAt(i)->GetType());
        return types;
    }

    // Keep these two ahead of the scene and nodes: members are built in this order and destroyed
    // in reverse.
    scene_api_test::TInterfacesInstalled fInstalled;
    effects_test::EffectsEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    TScene* fScene = new TScene;
    TGroupNode* fRoot = NewGroupNode();
    TGroupNode* fDotted = NewGroupNode();
};

TEST_F(SceneInterface, TheSceneAndItsMasterAndFileFacesAnswerEachOther) {
    IScene* scene = Scene();
    // The baseline is taken before the first query, so the test depends on differences and not on
    // how many references the scene already has.
    const ULONG before = CountOf(fScene);
    void* master = nullptr;
    ASSERT_EQ(S_OK, scene->QueryInterface(IID_IMaster, &master));
    ASSERT_NE(nullptr, master);
    // The master face is a separate pointer although it belongs to the same scene; asking it for
    // IID_IScene must lead back to the very pointer the test started from.
    EXPECT_NE(static_cast<void*>(scene), master);
    void* back = nullptr;
    ASSERT_EQ(S_OK, static_cast<IMaster*>(master)->QueryInterface(IID_IScene, &back));
    EXPECT_EQ(static_cast<void*>(scene), back);
    void* file = nullptr;
    ASSERT_EQ(S_OK, scene->QueryInterface(IID_ISceneFile, &file));
    void* fromFile = nullptr;
    ASSERT_EQ(S_OK, static_cast<ISceneFile*>(file)->QueryInterface(IID_IMaster, &fromFile));
    EXPECT_EQ(master, fromFile);
    // Four successful queries were made, for master, back, file and fromFile, so exactly four
    // references are outstanding even though master and fromFile are the same pointer.
    EXPECT_EQ(before + 4, CountOf(fScene)) << "each answer counts on the scene";
    // Each query is paid back once, so the master pointer is released twice, once as `master` and
    // once as `fromFile`.
    for (void* answer : {master, back, file, fromFile}) static_cast<IUnknown*>(answer)->Release();
    EXPECT_EQ(before, CountOf(fScene));
}

TEST_F(SceneInterface, FindNodeByPathReadsWhatGetPathNameWrites) {
    char path[256] = {};
    // The qualified call selects the TSceneNode interface. Called directly on a group pointer,
    // GetExtensionInterface answers the group interface instead.
    ASSERT_EQ(S_OK,
              static_cast<ISceneNode*>(fDotted->TSceneNode::GetExtensionInterface())->GetPathName(path));
    // The dot inside the name "a.b" is written with a backslash in front, so it cannot be taken
    // for the separator between "R" and its child.
    EXPECT_STREQ("R.a\\.b", path);
    struct Case {
        const char* path;
        TSceneNode* found;
    };
    // The first case feeds back the path just written. "R.a.b" fails because its unescaped dot
    // separates two names, "r.a\\.b" fails because case matters, and a wrong root, an unknown
    // child and an empty path find nothing.
    const Case cases[] = {
        {path, fDotted},   {"R", fRoot},         {"X.a\\.b", nullptr}, {"R.a.b", nullptr},
        {"R.zz", nullptr}, {"r.a\\.b", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ULONG before = c.found ? CountOf(c.found) : 0;
        // Unlike the list getters, this answer carries no reference, so there is no Release here;
        // adding one would take away a reference that the tree relies on.
        ISceneNode* node = Scene()->FindNodeByPath(c.path);
        EXPECT_EQ(c.found ? c.found->TSceneNode::GetExtensionInterface() : nullptr, node);
        if (c.found) {
            EXPECT_EQ(before, CountOf(c.found)) << "no reference added";
        }
    }
}

TEST_F(SceneInterface, ListsAnswerTheirNodesWithAReference) {
    EXPECT_EQ(2, Scene()->GetObjectCount());
    // Positions start at 1. The fixture inserted two objects, so 1 is valid and 3 is the first
    // position past the end, which answers null.
    IObjectNode* object = Scene()->GetObject(1);
    ASSERT_NE(nullptr, object);
    void* native = nullptr;
    object->QueryInterface(IID_NativeObject, &native);
    // The native pointer behind the answer must be the object that the scene itself lists at the
    // same position.
    EXPECT_EQ(static_cast<void*>(fScene->GetObject(1)), native);
    object->Release();
    EXPECT_EQ(nullptr, Scene()->GetObject(3));
    IGroupNode* root = Scene()->GetTreeRoot();
    EXPECT_EQ(fRoot->GetExtensionInterface(), root);
    root->Release();
}

TEST_F(SceneInterface, PostFilterEditsInsertAppendAndRemoveByPosition) {
    IScene* scene = Scene();
    struct Step {
        const char* what;
        std::function<HRESULT()> edit;
        HRESULT result;
        std::vector<OSType> after;
    };
    // The steps share one list, so each expected result starts from the one before. Inserting at 5
    // when one filter exists appends, and inserting at 1 moves the others back. Position 0 and
    // position 4 of three are invalid arguments, an unknown id is a failure, and all these
    // refusals leave the list as it was.
    const Step steps[] = {
        {"first", [&] { return scene->InsertPostFilterById('glow', 1); }, S_OK, {'glow'}},
        {"beyond the count", [&] { return scene->InsertPostFilterById('blur', 5); }, S_OK, {'glow', 'blur'}},
        {"in front", [&] { return scene->InsertPostFilterById('blur', 1); }, S_OK, {'blur', 'glow', 'blur'}},
        {"position 0",
         [&] { return scene->InsertPostFilterById('glow', 0); },
         E_INVALIDARG,
         {'blur', 'glow', 'blur'}},
        {"no such filter",
         [&] { return scene->InsertPostFilterById('nope', 1); },
         E_FAIL,
         {'blur', 'glow', 'blur'}},
        {"remove 0", [&] { return scene->RemovePostFilter(0); }, E_INVALIDARG, {'blur', 'glow', 'blur'}},
        {"remove beyond", [&] { return scene->RemovePostFilter(4); }, E_INVALIDARG, {'blur', 'glow', 'blur'}},
        {"remove the first", [&] { return scene->RemovePostFilter(1); }, S_OK, {'glow', 'blur'}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.result, step.edit());
        EXPECT_EQ(step.after, PostFilterTypes());
        // The interface's count has to agree with the native list after refused edits as well as
        // after successful ones.
        EXPECT_EQ(static_cast<int32_t>(step.after.size()), scene->GetPostFilterCount());
    }
}

TEST_F(SceneInterface, SetTimeBroadcastsTheQueuedChangesOnlyWhenAsked) {
    time_test::InstallKeptTime(*fScene->GetTimeManager());
    TChangeNotificationQueue& queue = GetChangeNotificationQueue();
    struct Case {
        int32_t ticks;
        uint8_t broadcast;
        int queuedBroadcasts;
        int timeBroadcasts;
    };
    // 900 ticks are set quietly, so neither message may arrive; 1800 ticks are set with
    // broadcasting, so both the earlier queued name change and the time change arrive once.
    const Case cases[] = {{900, 0, 0, 0}, {1800, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        // A new recorder per case keeps the messages of one case out of the counts of the next.
        node_test::MessageRecorder recorder;
        // A change queued before the call: a quiet change of time drops it with its own.
        queue.Hold();
        queue.Post(fScene, ChangeMessage::kNodeNameChanged, fDotted);
        ASSERT_EQ(S_OK, Scene()->SetTime(c.ticks, c.broadcast));
        // Ends the test's own hold before counting, so that a message still waiting in the queue
        // would be delivered and seen by the recorder.
        queue.Release();
        EXPECT_EQ(c.queuedBroadcasts, recorder.Count(ChangeMessage::kNodeNameChanged));
        EXPECT_EQ(c.timeBroadcasts, recorder.Count(ChangeMessage::kSceneTimeChanged));
        float seconds = 0;
        EXPECT_EQ(c.ticks, Scene()->GetTime(&seconds));
        // The interface also reports the time in seconds at 1800 ticks per second: 900 ticks give
        // 0.5 and 1800 ticks give 1.0.
        EXPECT_FLOAT_EQ(c.ticks / 1800.0f, seconds);
        // The seconds output is optional; with null the tick count is still returned.
        EXPECT_EQ(c.ticks, Scene()->GetTime(nullptr));
        // A hold left open by SetTime would show up here as a nesting above zero and keep later
        // messages back.
        EXPECT_EQ(0, queue.GetNesting());
    }
}

TEST_F(SceneInterface, AnEffectIsTakenOnlyFromAHostMadeInterfaceOfItsKind) {
    ASSERT_EQ(S_OK, Scene()->SetBackgroundById('colo'));
    IBackground* background = Scene()->GetBackground();
    ASSERT_NE(nullptr, background);
    // Remember the native background, since the refused calls below return S_OK and only this
    // pointer shows that nothing was replaced.
    TPluginDataComponent* set = fScene->GetBackground();
    TForeignObject foreign;
    EXPECT_EQ(S_OK, Scene()->SetBackground(foreign.As<IBackground>()));
    EXPECT_EQ(set, fScene->GetBackground());
    // No method of the foreign object may have been called, not even to ask what it is.
    EXPECT_EQ(0u, foreign.calls);
    // A host-made interface of another kind is no background either.
    IAmbient* ambient = Scene()->GetAmbient();
    ASSERT_NE(nullptr, ambient);
    // The cast passes an ambient interface under the background type, as a careless caller could.
    // The kind is checked behind the pointer, so the static type does not decide.
    EXPECT_EQ(S_OK, Scene()->SetBackground(reinterpret_cast<IBackground*>(ambient)));
    EXPECT_EQ(set, fScene->GetBackground());
    ambient->Release();
    EXPECT_EQ(E_FAIL, Scene()->SetBackgroundById('nope'));
    // Null is a real request, not a refused one: it clears the background.
    EXPECT_EQ(S_OK, Scene()->SetBackground(nullptr));
    EXPECT_EQ(nullptr, fScene->GetBackground());
    background->Release();
}

/// The document hook of the path test: the scene it knows and its file.
struct TDocumentFile {
    TScene* scene = nullptr;
    std::string path;
};
// The hook below captures nothing and reaches the current case through this pointer, so it must
// point to a live TDocumentFile whenever the hook can run.
TDocumentFile* gDocumentFile = nullptr;

TEST_F(SceneInterface, TheDocumentPathIsTheFileOfTheDocumentShowingTheSceneWithinItsBuffer) {
    TDocumentFile file{fScene, "/scenes/Garden.tsc"};
    gDocumentFile = &file;
    THostDocumentHooks hooks;
    hooks.documentPath = [](TScene* scene, TString& path) {
        // Answers false, leaving `path` untouched, when another scene is asked for or the document
        // has no file yet.
        if (scene != gDocumentFile->scene || gDocumentFile->path.empty()) return false;
        path.SetText(gDocumentFile->path.c_str());
        return true;
    };
    struct Case {
        const char* what;
        TScene* shownScene;
        std::string path;
        std::string expected;
    };
    // The slash and 1022 letters make 1023 characters, so the NUL lands at index 1023, the last
    // byte of the buffer.
    const std::string longest = "/" + std::string(1022, 'd'); // with its NUL, the 1024-byte buffer
    const Case kCases[] = {
        {"its document's file", fScene, "/scenes/Garden.tsc", "/scenes/Garden.tsc"},
        {"a document without a file", fScene, "", ""},
        {"no document shows this scene", nullptr, "/scenes/Other.tsc", ""},
        {"the longest path", fScene, longest, longest},
    };
    // The first pass runs with empty hooks and expects an empty path in each case, even where
    // `file` holds one; the second pass lets the hook answer.
    for (const bool installed : {false, true}) {
        SetHostDocumentHooks(installed ? hooks : THostDocumentHooks{});
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (installed ? "" : ", no document manager"));
            // gDocumentFile points to this same variable, so assigning it changes what the hook
            // sees without installing it again.
            file = {c.shownScene, c.path};
            // The buffer is longer than 1024 bytes and filled with 'x', which makes a write past
            // the limit visible at index 1024 and keeps it inside owned memory.
            std::string buffer(1100, 'x');
            EXPECT_EQ(S_OK, Scene()->GetDocumentPath(buffer.data()));
            EXPECT_EQ(installed ? c.expected : "", std::string(buffer.c_str()));
            EXPECT_EQ('x', buffer[1024]) << "nothing beyond the buffer";
        }
    }
    // A null buffer is accepted with the hooks still installed from the last pass.
    EXPECT_EQ(S_OK, Scene()->GetDocumentPath(nullptr));
    // The hooks and the pointer outlive this test, while `file` is a local, so both are reset
    // before it goes out of scope.
    SetHostDocumentHooks({});
    gDocumentFile = nullptr;
}

} // namespace

}  // namespace TSceneInterfaceTestFile
