/*
 * Tests what light, camera and group nodes offer to extensions and how such nodes are made from a
 * class id. The fixture installs the interfaces and a node environment; nodes passed through Keep
 * are disposed of when the test ends, while nodes made by class id are released by the test
 * itself. The interfaces of one light share that node's reference count, so a test that receives a
 * counted answer must give it back. Changing a component by id either succeeds, and the component
 * information follows, or leaves the node as it was.
 */
#include "extension_api/TLightNodeInterface.h"

#include "extension_api/NodeClassFactory.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "interfaces/IComponentInfo.h"
#include "interfaces/IComponentTearOffs.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/ISceneNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"

#include <gtest/gtest.h>

namespace TLightNodeInterfaceTestFile {

namespace {

using scene_api_test::CountOf;
using scene_api_test::TForeignObject;

class NodeInterfaces : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the nodes are disposed of while the
    // installed interfaces and the environment are still there.
    ~NodeInterfaces() override {
        for (TSceneNode* node : fNodes) node->Dispose(nullptr);
    }
    // Gives the node back so that the call can wrap the maker. A node kept here belongs to the
    // fixture, and a test must not drop the node's own reference as well.
    template <class Node>
    Node* Keep(Node* node) {
        fNodes.push_back(node);
        return node;
    }
    /// The component id the interface's component information answers; 0 without one.
    static uint32_t DescribedId(IUnknown* object) {
        void* info = nullptr;
        if (object->QueryInterface(IID_IComponentInfo, &info) != S_OK) return 0;
        const uint32_t id = static_cast<IComponentInfo*>(info)->GetComponentID();
        // The query added a reference to the node. Without this release, the count comparisons in
        // a test using the helper would be off by one.
        static_cast<IComponentInfo*>(info)->Release();
        return id;
    }

    // Declared ahead of the environment, so it is built first and destroyed last.
    scene_api_test::TInterfacesInstalled fInstalled;
    scene_api_test::TNodeEnvironment fEnvironment;
    std::vector<TSceneNode*> fNodes;
};

TEST_F(NodeInterfaces, EveryInterfaceOfALightAnswersTheOthersOfTheSameNode) {
    TLightNode* light = Keep(NewLightNode('spot'));
    // Taken as a baseline, so the checks hold whatever count a new node starts with.
    const ULONG before = CountOf(light);
    IUnknown* lightNode = light->GetExtensionInterface();
    // Naming the base class picks that level's own getter instead of the light's, which is how one
    // node gives three different interface pointers.
    IUnknown* objectNode = light->TObjectNode::GetExtensionInterface();
    IUnknown* sceneNode = light->TSceneNode::GetExtensionInterface();
    struct Case {
        IUnknown* asked;
        const IID* iid;
        IUnknown* answer;
    };
    // Each pair of interfaces is asked in both directions. IUnknown asked of the scene node
    // interface leads to the light's, the most specific of the three, which serves as the node's
    // identity.
    const Case cases[] = {
        {lightNode, &IID_ISceneNode, sceneNode},   {sceneNode, &IID_ILightNode, lightNode},
        {lightNode, &IID_IObjectNode, objectNode}, {objectNode, &IID_ILightNode, lightNode},
        {sceneNode, &IID_IObjectNode, objectNode}, {objectNode, &IID_ISceneNode, sceneNode},
        {sceneNode, &IID_IUnknown, lightNode},
    };
    for (const Case& c : cases) {
        void* answer = nullptr;
        ASSERT_EQ(S_OK, c.asked->QueryInterface(*c.iid, &answer));
        EXPECT_EQ(c.answer, answer);
        static_cast<IUnknown*>(answer)->Release();
    }
    EXPECT_EQ(before, CountOf(light));
    // Counting on any of them counts on the node.
    EXPECT_EQ(before + 1, sceneNode->AddRef());
    // The second reference is added through another interface and still continues the same count,
    // so before + 1 becomes before + 2.
    EXPECT_EQ(before + 2, lightNode->AddRef());
    sceneNode->Release();
    lightNode->Release();
}

TEST_F(NodeInterfaces, ALightsExtraDataIsWhatItsInterfaceAnswersForTheLightNodeId) {
    TLightNode* light = Keep(NewLightNode('spot'));
    IUnknown* lightNode = light->GetExtensionInterface();
    ASSERT_NE(nullptr, lightNode);
    const ULONG before = CountOf(light);
    // Stays null if the interface refuses the id, so the comparison below holds whether or not the
    // light has such data.
    void* expected = nullptr;
    if (lightNode->QueryInterface(IID_LightNode, &expected) == S_OK) static_cast<IUnknown*>(expected)->Release();
    void* answer = light->GetExtraData();
    EXPECT_EQ(expected, answer);
    // GetExtraData hands out a reference together with the pointer, and it must be given back for
    // the count to match again.
    if (answer) static_cast<IUnknown*>(answer)->Release();
    EXPECT_EQ(before, CountOf(light));
    EXPECT_EQ(nullptr, Keep(NewGroupNode())->GetExtraData());
}

TEST_F(NodeInterfaces, ACamerasSceneNodeInterfaceAnswersTheCameraInterface) {
    TCameraNode* camera = Keep(NewCameraNode('orth'));
    void* answer = nullptr;
    // Starts from the scene node's own getter, which shows that an extension holding only the
    // general interface can reach the camera's.
    ASSERT_EQ(S_OK, camera->TSceneNode::GetExtensionInterface()->QueryInterface(IID_ICameraNode, &answer));
    EXPECT_EQ(camera->GetExtensionInterface(), answer);
    static_cast<IUnknown*>(answer)->Release();
    EXPECT_EQ(uint32_t{'orth'}, DescribedId(camera->GetExtensionInterface()));
}

TEST_F(NodeInterfaces, ALightComponentThatCannotBeMadeLeavesTheLightAsItWas) {
    TLightNode* light = Keep(NewLightNode('spot'));
    auto* lightNode = static_cast<ILightNode*>(light->GetExtensionInterface());
    TLightComponent* component = light->GetLightComponent();
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(E_FAIL, lightNode->SetLightComponentById('none'));
    // The same pointer must still be in place. If the old component were dropped before the new
    // one was known to exist, a failed request would leave the light without a usable one.
    EXPECT_EQ(component, light->GetLightComponent());
    EXPECT_EQ(uint32_t{'spot'}, component->GetType());
    EXPECT_EQ(uint32_t{'spot'}, DescribedId(lightNode));
    // A light that can be made replaces it, and the component information follows.
    EXPECT_EQ(S_OK, lightNode->SetLightComponentById('dist'));
    EXPECT_EQ(uint32_t{'dist'}, light->GetLightComponent()->GetType());
    // The same interface pointer now describes the new component, so the information is not fixed
    // at the time the interface was made.
    EXPECT_EQ(uint32_t{'dist'}, DescribedId(lightNode));
}

TEST_F(NodeInterfaces, ACameraComponentThatCannotBeMadeLeavesTheCameraAsItWas) {
    TCameraNode* camera = Keep(NewCameraNode('orth'));
    auto* cameraNode = static_cast<ICameraNode*>(camera->GetExtensionInterface());
    TCameraComponent* component = camera->GetCameraComponent();
    // The failed request must not disturb the current component; the pointer is compared before
    // the replacement with 'icon' is tried.
    EXPECT_EQ(E_FAIL, cameraNode->SetCameraComponentById('none'));
    EXPECT_EQ(component, camera->GetCameraComponent());
    EXPECT_EQ(S_OK, cameraNode->SetCameraComponentById('icon'));
    EXPECT_EQ(uint32_t{'icon'}, camera->GetCameraComponent()->GetType());
    EXPECT_EQ(uint32_t{'icon'}, DescribedId(cameraNode));
}

TEST_F(NodeInterfaces, AGelIsTakenOnlyFromAHostMadeGelInterface) {
    TLightNode* light = Keep(NewLightNode('spot'));
    auto* lightNode = static_cast<ILightNode*>(light->GetExtensionInterface());
    EXPECT_EQ(E_FAIL, lightNode->SetGelById('none'));
    EXPECT_EQ(nullptr, light->GetGel());
    TForeignObject foreign;
    // A gel object the host did not make is accepted with S_OK but has no effect. The zero call
    // count shows that it is recognised without calling any of its methods.
    EXPECT_EQ(S_OK, lightNode->SetGel(foreign.As<IGel>()));
    EXPECT_EQ(nullptr, light->GetGel());
    EXPECT_EQ(0u, foreign.calls);
    // The gel of another light, through its host-made interface.
    TLightNode* other = Keep(NewLightNode('spot'));
    auto* otherNode = static_cast<ILightNode*>(other->GetExtensionInterface());
    ASSERT_EQ(S_OK, otherNode->SetGelById('tint'));
    // The pointer returned here carries a reference, which is given back below once the first
    // light has taken the gel.
    IGel* gel = otherNode->GetGel();
    ASSERT_NE(nullptr, gel);
    EXPECT_EQ(S_OK, lightNode->SetGel(gel));
    ASSERT_NE(nullptr, light->GetGel());
    EXPECT_EQ(uint32_t{'tint'}, light->GetGel()->GetType());
    gel->Release();
    // Null is a valid argument and removes the gel.
    EXPECT_EQ(S_OK, lightNode->SetGel(nullptr));
    EXPECT_EQ(nullptr, light->GetGel());
}

TEST_F(NodeInterfaces, TheNodeClassFactoryMakesItsSevenClassesInProcessWithoutAggregation) {
    // Counts the calls it receives, which lets the last check show that an outer is accepted or
    // refused without being touched.
    TForeignObject outer;
    const CLSID unknownClass = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    struct Case {
        const char* what;
        const CLSID* classId;
        IUnknown* outer;
        uint32_t context;
        const IID* iid;
        HRESULT result;
        int32_t subtype; ///< of the node made; 0 for a group
        OSType type;     ///< its light or camera type
    };
    // An outer is accepted only together with IUnknown, as COM requires for aggregation, and
    // context 2 is refused where 1 works. Unsupported interfaces, contexts and class ids all give
    // the same E_NOINTERFACE.
    const Case cases[] = {
        {"an outer with ILightNode", &CLSID_SpotLight, &outer, 1, &IID_ILightNode, E_NOINTERFACE, 0, 0},
        {"spot light", &CLSID_SpotLight, nullptr, 1, &IID_ILightNode, S_OK, kLightSubtype, 'spot'},
        {"bulb light", &CLSID_BulbLight, nullptr, 1, &IID_IObjectNode, S_OK, kLightSubtype, 'bulb'},
        {"distant light", &CLSID_DistantLight, nullptr, 1, &IID_ISceneNode, S_OK, kLightSubtype, 'dist'},
        {"not in process", &CLSID_SpotLight, nullptr, 2, &IID_ILightNode, E_NOINTERFACE, 0, 0},
        {"an outer with IUnknown", &CLSID_ConicCamera, &outer, 1, &IID_IUnknown, S_OK, kCameraSubtype,
         'coni'},
        {"isometric camera", &CLSID_IsometricCamera, nullptr, 1, &IID_ICameraNode, S_OK, kCameraSubtype,
         'iso '},
        {"group", &CLSID_GroupNode, nullptr, 1, &IID_IGroupNode, S_OK, 0, 0},
        {"primitive instance", &CLSID_PrimitiveInstance, nullptr, 1, &IID_IObjectNode, S_OK,
         kPrimitiveInstanceSubtype, 0},
        {"a group asked for a light", &CLSID_GroupNode, nullptr, 1, &IID_ILightNode, E_NOINTERFACE, 0, 0},
        {"another class", &unknownClass, nullptr, 1, &IID_IUnknown, E_NOINTERFACE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A non-null start value, so the null check after a refusal proves that the factory
        // cleared it.
        void* object = &outer;
        ASSERT_EQ(c.result, NewHostNodeByClassId(*c.classId, c.outer, c.context, *c.iid, &object));
        if (c.result != S_OK) {
            EXPECT_EQ(nullptr, object);
            continue;
        }
        ASSERT_NE(nullptr, object);
        void* native = nullptr;
        static_cast<IUnknown*>(object)->QueryInterface(IID_NativeObject, &native);
        auto* node = static_cast<TSceneNode*>(native);
        // A group is not an object node, so the cast gives null and the subtype counts as 0,
        // matching its row in the table.
        auto* objectNode = dynamic_cast<TObjectNode*>(node);
        EXPECT_EQ(c.subtype, objectNode ? objectNode->GetSubtype() : 0);
        if (auto* light = dynamic_cast<TLightNode*>(node)) {
            EXPECT_EQ(c.type, light->GetLightType());
            EXPECT_NE(nullptr, light->GetLightComponent());
        }
        if (auto* camera = dynamic_cast<TCameraNode*>(node)) {
            EXPECT_EQ(c.type, camera->GetCameraType());
        }
        EXPECT_EQ(2u, CountOf(node)) << "the node's own reference and the answer's";
        // The answer's reference goes first and the node's own second. The order matters because
        // node is a bare pointer, kept valid between the two calls only by that remaining
        // reference.
        static_cast<IUnknown*>(object)->Release();
        node->Release();
    }
    EXPECT_EQ(0u, outer.calls) << "the outer is never called";
}

TEST_F(NodeInterfaces, TheHostServicesMakeTheNodeClasses) {
    THostServices* host = GetHostServices();
    ASSERT_NE(nullptr, host);
    void* object = nullptr;
    ASSERT_EQ(S_OK, host->CreateInstance(CLSID_SpotLight, nullptr, 1, IID_ILightNode, &object));
    void* native = nullptr;
    static_cast<IUnknown*>(object)->QueryInterface(IID_NativeObject, &native);
    // A void pointer cannot be cast dynamically, so it first goes back to TSceneNode, the type the
    // native is handed out as, and is then checked for being a light.
    auto* light = dynamic_cast<TLightNode*>(static_cast<TSceneNode*>(native));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(OSType{'spot'}, light->GetLightType());
    static_cast<IUnknown*>(object)->Release();
    // Drops the node's own reference, since this light was not passed to Keep and the fixture will
    // not dispose of it.
    light->Release();
}

} // namespace

}  // namespace TLightNodeInterfaceTestFile
