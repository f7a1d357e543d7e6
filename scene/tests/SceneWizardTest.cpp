/*
 * Checks scene merging, the furnishing of a scene from a wizard's result, and the lookup and
 * running of the wizard itself. The hook table is replaced by lambdas that read steps from a
 * TWizardResult filled in by the test and write what they are asked to a HookLog. Source scenes
 * are built in memory, written as scene streams and stored in a temporary resource file, from
 * which ApplySceneWizardResult loads them by type and id. The fixture must be constructed first,
 * because cameras, lights and gels come from the registry it fills and the hooks reach the log
 * through a global pointer.
 */
#include "scene/SceneMerge.h"
#include "scene/SceneWizardHooks.h"
#include "scene/SceneWizardResult.h"

#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/BBox.h"
#include "interfaces/CameraInterface.h"
#include "interfaces/LightInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightComponent.h"
#include "scene/TLightNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TOwnPrimitiveNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The wizard engine's result, as the scene reads it through the hook table: a list of steps.
class TWizardResult {
public:
    // The trailing members have defaults, so a step can be written as {1, 1001}; the hooks count
    // steps and strings from 1.
    struct Step {
        int16_t type;
        int16_t value;
        std::vector<std::string> strings = {};
        /// Runs when the step is read: lets a test change the scene between steps.
        std::function<void()> before = {};
    };
    std::vector<Step> steps;
};

namespace SceneWizardTestFile {

namespace {

using resource_test::Bytes;

// Test doubles ----------------------------------------------------------------------------------

/// A window module that records 'CaSw' and answers 'WKCa' with `claims`.
class TestModule : public ModuleBase {
public:
    TestModule() : ModuleBase(0) {}
    // Both messages carry a node in the data word. 'CaSw' is only noted and answered with 0, while
    // the answer to 'WKCa' decides whether a type 5 step may remove the camera: 0 lets it go, 1
    // keeps it.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message == 'CaSw') switched.push_back(reinterpret_cast<TObjectNode*>(data));
        if (message == 'WKCa') {
            asked.push_back(reinterpret_cast<TObjectNode*>(data));
            return claims;
        }
        return 0;
    }
    std::vector<TObjectNode*> switched;
    std::vector<TObjectNode*> asked;
    intptr_t claims = 0;
};

/// What the hooks were asked, in order.
struct HookLog {
    std::vector<std::string> progress;
    int busyBegun = 0;
    int busyEnded = 0;
    std::vector<ModuleBase*> redrawStopped;
    std::vector<std::pair<TMaster*, std::string>> texts;
    // Unlike the other members this is input: the test fills it and moduleAt reads it.
    std::vector<ModuleBase*> modules;
};

// The hook lambdas capture nothing and find the running test's log here. The fixture points it at
// its own log, so the hooks may only be called while a fixture exists.
HookLog* gLog = nullptr;

const TSceneWizardHooks kHooks = [] {
    TSceneWizardHooks h;
    // Indices start at 1. With two modules, 1 and 2 answer them, while 0 and 3 answer null.
    h.moduleAt = [](int32_t index) -> ModuleBase* {
        return index >= 1 && index <= static_cast<int32_t>(gLog->modules.size()) ? gLog->modules[index - 1]
                                                                                 : nullptr;
    };
    h.countSteps = [](const TWizardResult* r) { return static_cast<int16_t>(r->steps.size()); };
    // `before` runs ahead of reading type and value, so its changes to the scene fall after the
    // previous step and before this one is carried out. n starts at 1 and must not exceed
    // countSteps, as it is not checked here.
    h.getStep = [](const TWizardResult* r, int32_t n, int16_t& type, int16_t& value) {
        if (r->steps[n - 1].before) r->steps[n - 1].before();
        type = r->steps[n - 1].type;
        value = r->steps[n - 1].value;
    };
    // A string index past the end answers an empty text instead of failing. With {"Alpha",
    // "Beta"}, index 3 gives "", which the text step takes as leaving that node's name alone.
    h.getStepString = [](const TWizardResult* r, int32_t n, int32_t index, TString& text) {
        const auto& strings = r->steps[n - 1].strings;
        text.SetText(index >= 1 && index <= static_cast<int32_t>(strings.size()) ? strings[index - 1].c_str() : "");
    };
    h.beginBusyCursor = [] { ++gLog->busyBegun; };
    h.endBusyCursor = [] { ++gLog->busyEnded; };
    // The log's address serves as a task that is not null; the other progress hooks ignore the
    // pointer, and it must not be dereferenced as a TProgressTask.
    h.newProgress = [](const TString& title) {
        gLog->progress.push_back(std::string("new ") + title.GetText());
        return reinterpret_cast<TProgressTask*>(gLog);
    };
    h.beginProgress = [](TProgressTask*) { gLog->progress.push_back("begin"); };
    h.setProgress = [](TProgressTask*, int32_t done, int32_t total) {
        gLog->progress.push_back("set " + std::to_string(done) + "/" + std::to_string(total));
    };
    h.endProgress = [](TProgressTask*) { gLog->progress.push_back("end"); };
    h.disposeProgress = [](TProgressTask*) { gLog->progress.push_back("dispose"); };
    h.hostBeginProgress = [](const TString& title, int32_t length) {
        gLog->progress.push_back(std::string("host ") + title.GetText() + (length > 0 ? " sized" : " empty"));
    };
    h.hostEndProgress = [] { gLog->progress.push_back("host end"); };
    h.stopRedrawThread = [](ModuleBase* module) { gLog->redrawStopped.push_back(module); };
    h.setText = [](TMaster* master, const TString& text) { gLog->texts.emplace_back(master, text.GetText()); };
    return h;
}();

/// A mesh edited by the 3D text editor, counting how often its facets are dropped.
class TextMesh final : public TMeshPrimitive {
public:
    OSType GetEditorKind() override { return kTextEditorKind; }
    // Counts, then passes the call on, so the mesh still loses its facets as a plain one would.
    void DropFacets() override {
        ++dropped;
        TMeshPrimitive::DropFacets();
    }
    int dropped = 0;
};

TExternalComponent* CreateBareCamera(TComponentInfo*) {
    return new TCameraComponent;
}
TExternalComponent* CreateBareLight(TComponentInfo*) {
    return new TLightComponent;
}
TExternalComponent* CreateBareGel(TComponentInfo*) {
    return new TGelComponent;
}
TExternalComponent* CreateNoIcon(TComponentInfo*) {
    return nullptr;
}

// Scenes ------------------------------------------------------------------------------------------

std::string NameOf(TSceneNode* node) {
    TString255 name;
    node->GetName(name);
    return name.GetText();
}

TGroupNode* GiveRoot(TScene& scene) {
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255("Root"));
    root->SetScene(&scene);
    scene.SetTreeRoot(root);
    return root;
}

// With no master given, a new mesh of the same name is made and added to the scene. A master
// passed in must already have been added by the caller, as AddText does, since it is only attached
// to the instance here.
TPrimitiveInstance* AddMesh(TScene& scene, TSceneNode* parent, const char* name, TMaster* master = nullptr) {
    if (!master) {
        master = new TMeshPrimitive;
        master->SetName(TString31(name));
        scene.AddMaster(master);
    }
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetName(TString255(name));
    instance->SetMaster(master);
    TTreeItem::InsertChild(parent, instance);
    return instance;
}

TLightNode* AddLight(TSceneNode* parent, const char* name, OSType type = kDefaultLightType) {
    TLightNode* light = NewLightNode(type);
    light->SetName(TString255(name));
    TTreeItem::InsertChild(parent, light);
    return light;
}

TCameraNode* AddCamera(TSceneNode* parent, const char* name) {
    TCameraNode* camera = NewCameraNode(kDefaultCameraType);
    camera->SetName(TString255(name));
    TTreeItem::InsertChild(parent, camera);
    return camera;
}

/// The scene built by `build`, written as a scene stream.
Bytes SceneBytes(const std::function<void(TScene&, TGroupNode*)>& build) {
    // The scene exists only for this call. Everything is written into a growing memory stream,
    // whose offset after writing is the number of bytes produced, and those bytes are copied out
    // before the stream is destroyed.
    TScene scene;
    build(scene, GiveRoot(scene));
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, nullptr, 5, 0, 1.0f);
    const auto* start = reinterpret_cast<const uint8_t*>(stream.GetStart());
    return Bytes(start, start + stream.Offset());
}

// The terminating zero is left out, so the resource is exactly the text: "back { colo { } }" gives
// 17 bytes.
Bytes TextBytes(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

/// The names of the root's children, in order.
std::vector<std::string> TopLevelNames(TScene& scene) {
    std::vector<std::string> names;
    for (TTreeItem* child = scene.GetTreeRoot()->FirstChild(); child; child = child->NextSibling())
        names.push_back(NameOf(static_cast<TSceneNode*>(child)));
    return names;
}

std::vector<std::string> LightNames(TScene& scene) {
    // GetLight counts from 1. A light below another node is found as well, such as one hung on the
    // camera, which TopLevelNames would miss.
    std::vector<std::string> names;
    for (int32_t i = 1; i <= scene.GetLightCount(); ++i) names.push_back(NameOf(scene.GetLight(i)));
    return names;
}

// Environment --------------------------------------------------------------------------------------

/// The registry with cameras, lights, gels, icons and the background and backdrop families, the
/// merge's progress titles, the hook table and the wizard's resource file.
class SceneWizardTest : public ::testing::Test {
protected:
    // String 1 of the list is the title shown while reading and string 2 the one for merging; both
    // turn up in the expected progress lines.
    SceneWizardTest()
        : fEnv(anim_test::AnimationEnvironment::Engine::None,
               {{'STR#', kSceneMergeStrings, resource_test::StringList({"Reading scene", "Merging scene"})}}) {
        TComponentRegistry& registry = fEnv.Registry();
        RegisterCameraFamily(registry);
        registry.AddBuiltInComponent(kCameraFamily, "Camera", kDefaultCameraType, &CreateBareCamera, nullptr,
                                     nullptr, 0);
        RegisterLightFamilies(registry);
        RegisterFeatureFamilies(registry);
        for (OSType id : {kDefaultLightType, kDistantLightType})
            registry.AddBuiltInComponent(kLightFamily, "Light", id, &CreateBareLight, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kGelFamily, "Gel", 'tint', &CreateBareGel, nullptr, nullptr, 0);
        RegisterPrimitiveFamilies(registry);
        for (OSType id : {kBulbIconPrimitive, OSType('lamp')})
            registry.AddBuiltInComponent(kIconPrimitiveFamily, "Icon", id, &CreateNoIcon, nullptr, nullptr, 0);
        for (OSType family : {OSType('back'), OSType('drop')})
            registry.RegisterFamily("Effect", family, nullptr, nullptr, kNoComponent, nullptr);
        registry.AddBuiltInComponent('back', "Colour", 'colo', &plugin_test::CreateComponent<TPluginDataComponent>,
                                     nullptr, nullptr, 0);
        registry.AddBuiltInComponent('drop', "Picture", 'pict', &plugin_test::CreateComponent<TPluginDataComponent>,
                                     nullptr, nullptr, 0);
        // The log must be in place before the hooks are, because they write through gLog.
        gLog = &fLog;
        fPrevious = SetSceneWizardHooks(kHooks);
    }
    ~SceneWizardTest() override {
        // Undone in reverse: the previous hooks return before the log pointer is cleared, so no
        // hook of this table is installed while gLog is null.
        SetSceneWizardHooks(fPrevious);
        gLog = nullptr;
        if (fFile) CloseResourceFile(fFile);
    }

    /// The wizard's resource file with the test's scenes.
    KResourceFile* WizardFile() {
        // The file is built on first use and reused for the rest of the test; the destructor
        // closes it. Building it needs the filled registry, since the scenes in it contain real
        // lights, cameras and gels.
        if (fFile) return fFile;
        // A step's value is the resource id and its type selects the kind: 1 reads 'SCEN', 2 reads
        // 'BACK', 3 reads 'STUD' and 'STUO' on top of 'SCEN' 1000. No resource has the id 4321,
        // which the tests use for a missing one.
        std::vector<resource_test::Resource> resources;
        // The light-set base scene: three lights.
        resources.push_back({'SCEN', 1000, SceneBytes([](TScene&, TGroupNode* root) {
                                 for (const char* name : {"Key", "Fill", "Rim"}) AddLight(root, name);
                             })});
        // A floor and a camera.
        resources.push_back({'SCEN', 1001, SceneBytes([](TScene& scene, TGroupNode* root) {
                                 AddMesh(scene, root, "Floor");
                                 AddCamera(root, "Floor camera");
                             })});
        // Light settings: two distant lights with a gel, and four (more than the base scene).
        auto settings = [](int count) {
            return SceneBytes([count](TScene&, TGroupNode* root) {
                for (int i = 0; i < count; ++i) {
                    // This name does not reach the target: a light set takes over type and gel
                    // from each setting, while the target's lights keep names such as Key and
                    // Fill.
                    TLightNode* light = AddLight(root, "Setting", kDistantLightType);
                    TExternalComponent* gel = GetComponentRegistry()->NewComponent(kGelFamily, 'tint');
                    light->SetGel(static_cast<TPluginDataComponent*>(gel));
                    // Gives up the reference received from NewComponent now that the light has the
                    // gel.
                    gel->Release();
                }
            });
        };
        resources.push_back({'STUD', 1001, settings(2)});
        resources.push_back({'STUD', 1002, settings(4)});
        resources.push_back({'STUO', 1001, SceneBytes([](TScene&, TGroupNode* root) { AddLight(root, "Head"); })});
        resources.push_back({'STUO', 1002, SceneBytes([](TScene& scene, TGroupNode* root) {
                                 AddMesh(scene, root, "No light");
                             })});
        resources.push_back({'BACK', 1001, TextBytes("back { colo { } }")});
        resources.push_back({'BACK', 1002, TextBytes("drop { pict { } }")});
        resources.push_back({'BACK', 1003, TextBytes("atmo { fog { } }")});
        fFile = OpenResourceFile(resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                                              "wizard.DTA")
                                     .c_str());
        return fFile;
    }

    /// A scene with its default content: root, default camera and light.
    static void Furnish(TScene& scene) { scene.SetDefaults(); }

    anim_test::AnimationEnvironment fEnv;
    HookLog fLog;
    TSceneWizardHooks fPrevious;
    KResourceFile* fFile = nullptr;
};

// Merge ------------------------------------------------------------------------------------------

TEST_F(SceneWizardTest, MergeAppendsClonesOfTheRootsChildrenAndSwitchesToTheMergedCamera) {
    // Below the root this scene has five nodes: a group with two meshes, a camera and a light.
    // Only the group, camera and light are direct children; the meshes must arrive with their
    // group.
    const Bytes bytes = SceneBytes([](TScene& scene, TGroupNode* root) {
        TGroupNode* group = NewGroupNode();
        group->SetName(TString255("Pair"));
        TTreeItem::InsertChild(root, group);
        AddMesh(scene, group, "Cup");
        AddMesh(scene, group, "Saucer");
        AddCamera(root, "Merged camera");
        AddLight(root, "Merged light");
        TExternalComponent* background = GetComponentRegistry()->NewComponent('back', 'colo');
        scene.SetBackground(static_cast<TPluginDataComponent*>(background));
    });
    TScene target;
    Furnish(target);
    TObjectNode* oldCamera = target.GetDefaultCamera();
    ASSERT_NE(nullptr, oldCamera);
    const std::vector<std::string> before = TopLevelNames(target);
    TestModule& module = *new TestModule;
    module.AddRef();

    TMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), kStreamReadable);
    MergeSceneFile(&target, &module, stream);

    std::vector<std::string> after = before;
    for (const char* name : {"Pair", "Merged camera", "Merged light"}) after.push_back(name);
    EXPECT_EQ(after, TopLevelNames(target));
    TTreeItem* child = target.GetTreeRoot()->FirstChild();
    for (size_t i = 0; i < before.size(); ++i) child = child->NextSibling();
    for (; child; child = child->NextSibling())
        EXPECT_EQ(0, static_cast<TSceneNode*>(child)->GetKeepFlag()) << NameOf(static_cast<TSceneNode*>(child));
    // The keep flag tells the two kinds of node apart: 0 marks merged ones, which is how a later
    // wizard run knows what to remove, and 1 the target's own.
    EXPECT_EQ(1, static_cast<TSceneNode*>(target.GetTreeRoot()->FirstChild())->GetKeepFlag())
        << "the target's own nodes keep theirs";
    EXPECT_EQ(2, target.GetCameraCount());
    EXPECT_EQ(2, target.GetLightCount());
    // The object count is 6: two cameras, two lights and the two meshes. The group is not an
    // object and adds nothing.
    EXPECT_EQ(4, target.GetObjectCount() - 2) << "two meshes besides the cameras and lights";
    ASSERT_NE(oldCamera, target.GetDefaultCamera());
    EXPECT_EQ("Merged camera", NameOf(target.GetDefaultCamera()));
    EXPECT_EQ(std::vector<TObjectNode*>{target.GetDefaultCamera()}, module.switched);
    ASSERT_NE(nullptr, target.GetBackground());
    EXPECT_EQ(OSType('colo'), target.GetBackground()->GetType());
    // The count goes up per top-level child by the size of its subtree: the group with its two
    // meshes takes it from 0 to 3, the camera to 4 and the light to 5.
    const std::vector<std::string> progress{"host Reading scene sized", "host end", "new Merging scene", "begin",
                                            "set 0/5", "set 3/5", "set 4/5", "set 5/5", "end", "dispose"};
    EXPECT_EQ(progress, fLog.progress) << "one step per merged node, after the read";
    module.Release();
}

TEST_F(SceneWizardTest, TruncatedStreamLeavesTheTargetAloneAndNeverBeginsCounting) {
    const Bytes whole = SceneBytes([](TScene& scene, TGroupNode* root) {
        AddMesh(scene, root, "Cup");
        AddCamera(root, "Merged camera");
    });
    // Half of the stream is enough to start reading but not to finish. The source is read
    // completely before the target changes, so a failure at this point leaves names, camera and
    // module as they were, and only the reading progress is begun and ended.
    const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    TScene target;
    Furnish(target);
    TObjectNode* camera = target.GetDefaultCamera();
    const std::vector<std::string> before = TopLevelNames(target);
    TestModule& module = *new TestModule;
    module.AddRef();

    TMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), kStreamReadable);
    EXPECT_THROW(MergeSceneFile(&target, &module, stream), TFailure);

    EXPECT_EQ(before, TopLevelNames(target));
    EXPECT_EQ(camera, target.GetDefaultCamera());
    EXPECT_TRUE(module.switched.empty());
    EXPECT_EQ((std::vector<std::string>{"host Reading scene sized", "host end"}), fLog.progress);
    module.Release();
}

TEST_F(SceneWizardTest, ResourceStreamAnswersFalseForAMissingResourceAndPassesFailuresOn) {
    // Serves twice: as a call counter for the missing resource, which must leave it 0, then as the
    // place where the callback stores the stream's length.
    int calls = 0;
    EXPECT_FALSE(LoadResourceStream(WizardFile(), 'SCEN', 4321, [](void* data, TStream&) { ++*static_cast<int*>(data); },
                                    &calls));
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(LoadResourceStream(WizardFile(), 'BACK', 1001,
                                   [](void* data, TStream& stream) {
                                       *static_cast<int*>(data) = stream.GetLength();
                                   },
                                   &calls));
    EXPECT_EQ(static_cast<int>(std::strlen("back { colo { } }")), calls);
    // A failure raised inside the callback must reach the caller with its code; it is not turned
    // into the false that means a missing resource.
    EXPECT_FAILURE(LoadResourceStream(WizardFile(), 'BACK', 1001, [](void*, TStream&) { Failure(-39, 0); }, nullptr),
                   -39);
}

// Wizard result -------------------------------------------------------------------------------

TSceneNode* FindNamed(TScene& scene, const char* name) {
    return scene.FindNodeByName(TString255(name));
}

struct TextNode {
    TextMesh* master;
    TObjectNode* node;
};

/// Adds a 3D text node named `name` below the root.
TextNode AddText(TScene& scene, const char* name) {
    auto* text = new TextMesh;
    text->SetName(TString31(name));
    scene.AddMaster(text);
    return {text, AddMesh(scene, scene.GetTreeRoot(), name, text)};
}

OSType LightTypeOf(TObjectNode* node) {
    // Anything that is not a light with a component, a null node included, gives 0, so a wrong
    // node fails a comparison instead of crashing the test.
    auto* light = dynamic_cast<TLightNode*>(node);
    return light && light->GetLightComponent() ? light->GetLightComponent()->GetType() : 0;
}

bool HasGel(TObjectNode* node) {
    auto* light = dynamic_cast<TLightNode*>(node);
    return light && light->GetGel();
}

struct WizardCase {
    const char* name;
    std::vector<TWizardResult::Step> steps;
    intptr_t claims = 0;
    // 0 means that the run must succeed; any other value is the expected failure code. `check`
    // runs in both cases, so a row can also look at what was done before a failure.
    int16_t failure = 0;
    /// Changes the furnished scene before the run; answers nothing.
    std::function<void(TScene&)> setup = {};
    std::function<void(TScene&, const HookLog&)> check = {};
};

TEST_F(SceneWizardTest, ResultStepsFurnishTheScene) {
    const WizardCase cases[] = {
        {"type 1 merges the scene resource", {{1, 1001}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             // The merged scene brings its own camera, which becomes the default while the
             // furnished one stays, hence a count of 2.
             TSceneNode* floor = FindNamed(scene, "Floor");
             ASSERT_NE(nullptr, floor);
             EXPECT_EQ(0, floor->GetKeepFlag());
             ASSERT_NE(nullptr, scene.GetDefaultCamera());
             EXPECT_EQ("Floor camera", NameOf(scene.GetDefaultCamera()));
             EXPECT_EQ(2, scene.GetCameraCount());
         }},
        {"type 1 with value 0 does nothing", {{1, 0}}, 0, 0, {},
         [](TScene& scene, const HookLog&) { EXPECT_EQ(nullptr, FindNamed(scene, "Floor")); }},
        {"a missing resource does nothing", {{1, 4321}, {2, 4321}, {3, 4321}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             EXPECT_EQ(nullptr, scene.GetBackground());
             // Merging 'SCEN' 1000 does not depend on the 'STUD' and 'STUO' resources being
             // present, so its three lights arrive even with the id 4321.
             EXPECT_EQ((std::vector<std::string>{"Key", "Fill", "Rim"}), LightNames(scene))
                 << "the base scene of the light set is merged all the same";
         }},
        {"type 2 'back' sets the background", {{2, 1001}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             ASSERT_NE(nullptr, scene.GetBackground());
             EXPECT_EQ(OSType('colo'), scene.GetBackground()->GetType());
         }},
        {"type 2 'drop' sets the backdrop", {{2, 1002}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             ASSERT_NE(nullptr, scene.GetBackdrop());
             EXPECT_EQ(OSType('pict'), scene.GetBackdrop()->GetType());
         }},
        {"type 2 with another key fails", {{2, 1003}}, 0, -5},
        {"type 3 sets up the light set", {{3, 1001}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             // Three resources combine here: 'SCEN' 1000 gives Key, Fill and Rim, the two settings
             // of 'STUD' 1001 go to lights 1 and 2 in order, and the light of 'STUO' 1001 is hung
             // on the default camera. Light 3 has no setting and keeps its default type without a
             // gel.
             EXPECT_EQ((std::vector<std::string>{"Key", "Fill", "Rim", "Head"}), LightNames(scene));
             for (int32_t i = 1; i <= 2; ++i) {
                 EXPECT_EQ(kDistantLightType, LightTypeOf(scene.GetLight(i))) << i;
                 EXPECT_TRUE(HasGel(scene.GetLight(i))) << i;
             }
             EXPECT_EQ(kDefaultLightType, LightTypeOf(scene.GetLight(3)));
             EXPECT_FALSE(HasGel(scene.GetLight(3)));
             TSceneNode* head = FindNamed(scene, "Head");
             ASSERT_NE(nullptr, head);
             EXPECT_EQ(scene.GetDefaultCamera(), head->Parent());
             EXPECT_EQ(0, head->GetKeepFlag());
         }},
        {"type 3 with more settings than lights, and no camera light", {{3, 1002}}, 0, -1, {},
         [](TScene& scene, const HookLog&) {
             // Four settings meet three lights and the fourth is dropped. The failure -1 comes
             // afterwards, from a 'STUO' scene without a light, and the lights already changed are
             // not put back.
             ASSERT_EQ(3, scene.GetLightCount());
             for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(kDistantLightType, LightTypeOf(scene.GetLight(i))) << i;
         }},
        {"type 3 without a default camera hangs no light", {{3, 1001}}, 0, 0,
         [](TScene& scene) { scene.SetDefaultCamera(nullptr); },
         [](TScene& scene, const HookLog&) {
             // Without a camera to hang it on, the extra light is left out and the run still
             // succeeds with the three base lights.
             EXPECT_EQ(nullptr, FindNamed(scene, "Head"));
             EXPECT_EQ(3, scene.GetLightCount());
         }},
        {"type 5 removes the first camera", {{5, 0}}, 0, 0, {},
         [](TScene& scene, const HookLog&) {
             EXPECT_EQ(0, scene.GetCameraCount());
             EXPECT_EQ(nullptr, scene.GetDefaultCamera());
         }},
        {"type 5 keeps a camera another module claims", {{5, 0}}, 1, 0, {},
         [](TScene& scene, const HookLog&) {
             EXPECT_EQ(1, scene.GetCameraCount());
             EXPECT_NE(nullptr, scene.GetDefaultCamera());
         }},
        {"default content goes, nested removals once, merged nodes stay", {{1, 1001}}, 0, 0,
         [](TScene& scene) {
             TGroupNode* old = NewGroupNode();
             old->SetName(TString255("Old merge"));
             TTreeItem::InsertChild(scene.GetTreeRoot(), old);
             TPrimitiveInstance* child = AddMesh(scene, old, "Old child");
             TPrimitiveInstance* grandchild = AddMesh(scene, child, "Old grandchild");
             // Flag 0 on the group takes its whole subtree along, including Old child, whose own
             // flag was not cleared. Removal therefore must not visit Old grandchild a second
             // time, although its flag is 0 too.
             old->SetKeepFlag(0);
             grandchild->SetKeepFlag(0); // below a removed node: freed with it, once
             AddMesh(scene, scene.GetTreeRoot(), "Kept");
         },
         [](TScene& scene, const HookLog&) {
             for (const char* gone : {"Old merge", "Old child", "Old grandchild"})
                 EXPECT_EQ(nullptr, FindNamed(scene, gone)) << gone;
             EXPECT_NE(nullptr, FindNamed(scene, "Kept"));
             // Old content is removed before the steps run; otherwise Floor, which also has flag
             // 0, would go in the same run.
             TSceneNode* floor = FindNamed(scene, "Floor");
             ASSERT_NE(nullptr, floor) << "merged by this run: stays for the next";
             EXPECT_EQ(0, floor->GetKeepFlag());
         }},
    };
    for (const WizardCase& c : cases) {
        SCOPED_TRACE(c.name);
        fLog = HookLog{};
        TScene scene;
        Furnish(scene);
        ASSERT_EQ(1, scene.GetLightCount());
        scene.GetLight(1)->SetName(TString255("Default light"));
        if (c.setup) c.setup(scene);
        auto* own = new TestModule;
        auto* other = new TestModule;
        own->AddRef();
        other->AddRef();
        other->claims = c.claims;
        fLog.modules = {own, other};
        TSceneWizardTarget target{&scene, own};
        TWizardResult result;
        result.steps = c.steps;

        if (c.failure)
            EXPECT_FAILURE(ApplySceneWizardResult(&target, &result, WizardFile()), c.failure);
        else
            EXPECT_NO_FAILURE(ApplySceneWizardResult(&target, &result, WizardFile()));

        EXPECT_EQ(1, fLog.busyBegun);
        EXPECT_EQ(1, fLog.busyEnded) << "ended on every path";
        // This holds for each row, not just those with a type 3 step: the run clears the existing
        // lights whatever its steps are.
        EXPECT_EQ(nullptr, FindNamed(scene, "Default light")) << "the earlier lights are gone";
        EXPECT_TRUE(own->asked.empty()) << "the wizard's own module is not asked";
        if (!c.failure) EXPECT_EQ(std::vector<ModuleBase*>{own}, fLog.redrawStopped);
        if (c.check) c.check(scene, fLog);
        own->Release();
        other->Release();
    }
}

TEST_F(SceneWizardTest, TextStepNamesTheTextNodesMadeAfterTheCount) {
    struct Case {
        const char* name;
        std::vector<std::string> strings;
        std::vector<std::string> names; // of the three new nodes afterwards
    };
    const Case cases[] = {
        {"two strings for three nodes", {"Alpha", "Beta"}, {"Alpha", "Beta", "New 3"}},
        {"an empty string skips its node", {"", "Beta"}, {"New 1", "Beta", "New 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fLog = HookLog{};
        TScene scene;
        Furnish(scene);
        // Present when the run starts, so it belongs to the count of text nodes taken then and
        // must stay untouched.
        const TextNode counted = AddText(scene, "Counted");
        std::vector<TextNode> made;
        TWizardResult result;
        // The nodes are added when the step is read, after that count, so the step sees them as
        // new. They take the strings by position: {"", "Beta"} leaves New 1 alone and renames New
        // 2, so an empty string still uses up its node.
        result.steps = {{4, 0, c.strings, [&] {
                             for (const char* name : {"New 1", "New 2", "New 3"}) made.push_back(AddText(scene, name));
                         }}};
        TSceneWizardTarget target{&scene, nullptr};
        ApplySceneWizardResult(&target, &result, WizardFile());

        const std::vector<std::string>& expected = c.names;
        std::vector<std::string> names;
        for (const TextNode& text : made) names.push_back(NameOf(text.node));
        EXPECT_EQ(expected, names);
        EXPECT_EQ("Counted", NameOf(counted.node)) << "the node counted before is skipped";
        EXPECT_EQ(0, counted.master->dropped);
        std::vector<std::pair<TMaster*, std::string>> texts;
        for (size_t i = 0; i < made.size(); ++i) {
            // An expected name that begins with New marks a node the step passed over: its facets
            // stay and no text is set. A renamed node drops its facets once and gets one setText
            // call, in node order.
            if (expected[i].rfind("New", 0) == 0) {
                EXPECT_EQ(0, made[i].master->dropped) << i;
                continue;
            }
            EXPECT_EQ(1, made[i].master->dropped) << i;
            texts.emplace_back(made[i].master, expected[i]);
        }
        EXPECT_EQ(texts, fLog.texts);
    }
}

/// The installed wizard the lookup finds, the lookups counted.
struct InstalledWizard {
    TWizardInfo* wizard = nullptr;
    std::vector<std::pair<OSType, OSType>> lookups;
    TWizardResult result;
};
InstalledWizard* gWizard = nullptr;

TEST_F(SceneWizardTest, WizardIsLookedUpOnceAndRunsWithTheResultCallback) {
    InstalledWizard installed;
    installed.wizard = reinterpret_cast<TWizardInfo*>(&installed);
    installed.result.steps = {{5, 0}};
    gWizard = &installed;
    TSceneWizardHooks hooks = kHooks;
    hooks.findWizard = [](OSType category, OSType kind) {
        gWizard->lookups.emplace_back(category, kind);
        return gWizard->wizard;
    };
    // Calls back at once, within the run, with the prepared result. `data` is handed through
    // untouched, as the callback needs it to find its target.
    hooks.runWizard = [](TWizardInfo* wizard, SceneWizardCallback callback, void* data) {
        EXPECT_EQ(gWizard->wizard, wizard);
        callback(data, &gWizard->result, nullptr);
        return true;
    };
    SetSceneWizardHooks(hooks);

    TSceneWizardTarget none{nullptr, nullptr};
    EXPECT_FALSE(RunSceneWizard(&none));
    EXPECT_FALSE(RunSceneWizard(nullptr));
    EXPECT_TRUE(installed.lookups.empty()) << "nothing is looked up without a scene";

    EXPECT_TRUE(HasSceneWizard());
    // The lookup hook would now answer null, so the true below can only come from the remembered
    // first answer.
    installed.wizard = nullptr;
    EXPECT_TRUE(HasSceneWizard()) << "the first answer is kept";
    EXPECT_EQ((std::vector<std::pair<OSType, OSType>>{{'docn', 'scen'}}), installed.lookups);

    TScene scene;
    Furnish(scene);
    TSceneWizardTarget target{&scene, nullptr};
    // Running looks the wizard up anew and does not rely on the remembered answer, which is still
    // true at this point.
    EXPECT_FALSE(RunSceneWizard(&target)) << "no wizard installed any more";
    installed.wizard = reinterpret_cast<TWizardInfo*>(&installed);
    EXPECT_TRUE(RunSceneWizard(&target));
    EXPECT_EQ(0, scene.GetCameraCount()) << "the result's step removed the camera";
    // The only step is type 5, so the light went with the clearing that each run does by itself.
    EXPECT_EQ(0, scene.GetLightCount());

    // Once forgotten, the answer follows the wizard list again.
    installed.wizard = nullptr;
    ForgetSceneWizard();
    EXPECT_FALSE(HasSceneWizard());
    installed.wizard = reinterpret_cast<TWizardInfo*>(&installed);
    EXPECT_FALSE(HasSceneWizard()) << "the new answer is kept in turn";
    ForgetSceneWizard();
    EXPECT_TRUE(HasSceneWizard());
    // The remembered answer outlives the fixture, so it is dropped here for the tests that follow.
    ForgetSceneWizard();
    gWizard = nullptr;
}

/// The program's resource file beside the test program (tests/ and bin/ share the build folder).
std::string ProgramResourcePath() {
    // readlink does not write a terminating zero, so the path is built from the returned length.
    // The first erase cuts the program's name and the second the folder's, keeping the slash:
    // /b/tests/t becomes /b/tests, then /b/.
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // An empty path makes the access check in the caller fail, so the test is skipped.
    if (length <= 0) return {};
    std::string path(self, static_cast<size_t>(length));
    path.erase(path.rfind('/'));
    path.erase(path.rfind('/') + 1);
    return path + "bin/tessera.DTA";
}

TEST_F(SceneWizardTest, ProgramsLightSetAndFloorFurnishAScene) {
    const std::string path = ProgramResourcePath();
    if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "the program's resource file is not built: " << path;
    std::unique_ptr<KResourceFile, resource_test::FileCloser> program(OpenResourceFile(path.c_str()));
    ASSERT_NE(nullptr, program);
    TString255 title;
    EXPECT_TRUE(program->GetIndexedString(title, kSceneMergeStrings, 1));
    EXPECT_TRUE(program->GetIndexedString(title, kSceneMergeStrings, 2));

    TScene scene;
    Furnish(scene);
    auto* own = new TestModule;
    own->AddRef();
    TSceneWizardTarget target{&scene, own};
    TWizardResult result;
    // The same id, 1001, names a different resource in each step: a scene, a background text and a
    // light set.
    result.steps = {{1, 1001}, {2, 1001}, {3, 1001}};
    ApplySceneWizardResult(&target, &result, program.get());

    TSceneNode* floor = FindNamed(scene, "Floor");
    ASSERT_NE(nullptr, floor);
    auto* mesh = dynamic_cast<TMeshPrimitive*>(static_cast<TObjectNode*>(floor)->GetMaster());
    ASSERT_NE(nullptr, mesh);
    BBox3 box;
    mesh->GetBoundingBox(box);
    EXPECT_FLOAT_EQ(-200, box.minimum.x);
    EXPECT_FLOAT_EQ(200, box.maximum.y);
    ASSERT_NE(nullptr, scene.GetDefaultCamera());
    EXPECT_EQ("Camera", NameOf(scene.GetDefaultCamera()));
    // Exactly one switch is expected for all three steps, so the light set must not change the
    // camera again.
    EXPECT_EQ(std::vector<TObjectNode*>{scene.GetDefaultCamera()}, own->switched);
    ASSERT_NE(nullptr, scene.GetBackground());
    EXPECT_EQ(OSType('colo'), scene.GetBackground()->GetType());
    EXPECT_EQ((std::vector<std::string>{"Key light", "Fill light", "Back light", "Camera light"}), LightNames(scene));
    EXPECT_TRUE(HasGel(scene.GetLight(1))) << "the settings' tinted key light";
    EXPECT_EQ(kDefaultLightType, LightTypeOf(scene.GetLight(3))) << "the settings' back light is a spot";
    EXPECT_EQ(scene.GetDefaultCamera(), FindNamed(scene, "Camera light")->Parent());
    own->Release();
}

} // namespace

} // namespace SceneWizardTestFile
