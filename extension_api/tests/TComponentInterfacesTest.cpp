/*
 * Exercises the interface objects that scene components give to extensions. The tests create a
 * component, borrow its interface through GetExtensionInterface, call through it and compare the
 * outcome with the component's own state. They cover which object answers a query, how references
 * taken through one interface show on the component, which arguments are refused, and how values
 * pass through unchanged. The borrowed pointer gets no Release of its own; releasing the component
 * ends each test.
 */
#include "extension_api/TComponentInterfaces.h"

#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "interfaces/ISceneNode.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLinkComponent.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace TComponentInterfacesTestFile {

namespace {

using scene_api_test::CountOf;
using scene_api_test::TForeignObject;

/// {5E1A0002-0001-0001-0102-030405060708}: an identity only the extension's object answers.
constexpr IID IID_IPlugInOnly = {0x5E1A0002, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

/// The extension's own object behind a component.
class TPlugIn final : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        // Refusing here leaves the out pointer null, because it was cleared first; a caller can
        // therefore test the pointer alone.
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IPlugInOnly)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG count = --fCount;
        if (count == 0) delete this;
        return count;
    }

private:
    // Private, so that an instance can go away only through its own Release; a local variable of
    // this type would not compile.
    ~TPlugIn() = default;
    // Starts at one for whoever called new, so a single Release without further AddRef deletes the
    // object.
    ULONG fCount = 1;
};

class ComponentInterfaces : public ::testing::Test {
protected:
    scene_api_test::TInterfacesInstalled fInstalled;
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
};

TEST_F(ComponentInterfaces, ATearOffPassesWhatItDoesNotKnowToTheExtensionsObject) {
    for (bool withPlugIn : {false, true}) {
        SCOPED_TRACE(withPlugIn);
        auto* link = new TLinkComponent;
        auto* plugIn = withPlugIn ? new TPlugIn : nullptr;
        // The count of one from new is left with the link; the test does not release plugIn
        // itself.
        if (plugIn) link->SetPlugInObject(plugIn);
        IUnknown* tearOff = link->GetExtensionInterface();
        ASSERT_NE(nullptr, tearOff);
        void* answer = nullptr;
        EXPECT_EQ(withPlugIn ? S_OK : E_NOINTERFACE, tearOff->QueryInterface(IID_IPlugInOnly, &answer));
        // One comparison serves both rounds: without a plug-in both sides are null, with one both
        // are its address.
        EXPECT_EQ(static_cast<void*>(plugIn), answer);
        if (answer) static_cast<IUnknown*>(answer)->Release();
        void* own = nullptr;
        EXPECT_EQ(S_OK, tearOff->QueryInterface(IID_ILink, &own));
        EXPECT_EQ(tearOff, own);
        static_cast<IUnknown*>(own)->Release();
        link->Release();
    }
}

TEST_F(ComponentInterfaces, ComponentInformationCountsThroughTheInterfaceThatMadeIt) {
    auto* link = new TLinkComponent;
    IUnknown* tearOff = link->GetExtensionInterface();
    const ULONG before = CountOf(link);
    void* info = nullptr;
    ASSERT_EQ(S_OK, tearOff->QueryInterface(IID_IComponentInfo, &info));
    ASSERT_NE(nullptr, info);
    // The new information object shows up as one more reference on the link itself, not on a
    // separate count.
    EXPECT_EQ(before + 1, CountOf(link));
    void* back = nullptr;
    ASSERT_EQ(S_OK, static_cast<IComponentInfo*>(info)->QueryInterface(IID_ILink, &back));
    EXPECT_EQ(tearOff, back);
    // Given back before the final count is compared, since this query took a reference too.
    static_cast<IUnknown*>(back)->Release();
    // Filled beforehand, so that the empty string proves GetName wrote to the buffer.
    char name[256] = "unchanged";
    EXPECT_EQ(S_OK, static_cast<IComponentInfo*>(info)->GetName(name));
    EXPECT_STREQ("", name) << "a component without descriptor has no name";
    static_cast<IUnknown*>(info)->Release();
    EXPECT_EQ(before, CountOf(link));
    link->Release();
}

TEST_F(ComponentInterfaces, ABehaviourIsAppliedOnlyToANode) {
    auto* behavior = new TBehaviorComponent;
    auto* object = static_cast<IBehavior*>(behavior->GetExtensionInterface());
    ASSERT_NE(nullptr, object);
    TGroupNode* group = NewGroupNode();
    TForeignObject foreign;
    EXPECT_EQ(E_INVALIDARG, object->Apply(nullptr));
    EXPECT_EQ(E_INVALIDARG, object->Apply(foreign.As<ISceneNode>())) << "it answers no node";
    // The qualified name selects TSceneNode's version of the call, whose result is then passed on
    // as a node interface.
    EXPECT_EQ(S_OK, object->Apply(static_cast<ISceneNode*>(group->TSceneNode::GetExtensionInterface())));
    EXPECT_EQ(0, object->GetFlags());
    group->Dispose(nullptr);
    behavior->Release();
}

TEST_F(ComponentInterfaces, ADeformerMapsPointsThroughItsComponent) {
    Matrix3 doubling;
    doubling.SetColumns({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
    TAffineDeformer* deformer = NewAffineDeformer(doubling, {1, 0, 0});
    auto* object = static_cast<IDeformer*>(deformer->GetExtensionInterface());
    ASSERT_NE(nullptr, object);
    const Vector3 point{1, 2, 3};
    Vector3 deformed;
    EXPECT_EQ(S_OK, object->DeformPoint(&point, &deformed));
    // Doubling turns (1, 2, 3) into (2, 4, 6), and the offset (1, 0, 0) is added afterwards,
    // giving (3, 4, 6). Adding the offset first would give (4, 4, 6).
    EXPECT_EQ((Vector3{3, 4, 6}), deformed);
    // The six numbers are the minimum corner followed by the maximum corner.
    EXPECT_EQ(S_OK, object->SetBox(-1, -2, -3, 1, 2, 3));
    EXPECT_EQ((BBox3{{-1, -2, -3}, {1, 2, 3}}), deformer->GetDeformerBox());
    deformer->Release();
}

} // namespace

}  // namespace TComponentInterfacesTestFile
