// Component views on the headless platform, showing the resource test module's parameter test
// component: the order in which an event copies the controls into the parameters, reaches the
// component and refills the controls; a dimmed view that reads nothing; the references a view
// holds; an external view bound to a "view" parameter; the class registered with the first
// instance; a platform view without its dialog view.
#include "extension_views/TComponentView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/KPopupView.h"
#include "controls/tests/ControlTestSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/TExternalView.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "foundation/KObject.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KControlPeer.h"
#include "interfaces/ComponentInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace TComponentViewTestFile {

namespace {

using control_test::TControlScene;

/// What the component's event hook saw and does: it reads the level parameter (at offset 0 of
/// the buffer) and writes another.
struct TLevelHook {
    // Starts at -1, which no test uses as a level, so a hook that never ran cannot pass for one
    // that did.
    int32_t seen = -1;
    int32_t written = 0;
    // Reads before it writes, so `seen` keeps what the controls delivered. The write goes straight
    // into the buffer, and the exact call strings expected below hold no second ParametersChanged
    // for it.
    static void Run(void* context, uint32_t, void*, int32_t, uint8_t* buffer) {
        auto* hook = static_cast<TLevelHook*>(context);
        std::memcpy(&hook->seen, buffer, 4);
        std::memcpy(buffer, &hook->written, 4);
    }
};

/// The module's components in family 'tfam', plus 'pvw ' of the same class over the map with a
/// "view" parameter; a component view with a popup for the level in a window.
class ComponentViewTest : public testing::Test {
protected:
    // The ASSERT lines leave this method early. The test body is then skipped but TearDown still
    // runs, so the pointers it uses start as null.
    void SetUp() override {
        InstallExtensionAPI();
        InstallExtensionViews();
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Test", kParamTestFamily, nullptr,
                                  +[]() -> TExternalComponent* { return new TExternalComponent; }, 'void', nullptr);
        fModule = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
        fRegistry->AdoptModule(fModule);
        const TApiLevel levels[] = {{kParamTestFamily, 2}, {'view', 1}};
        TScanContext context;
        context.registry = fRegistry;
        context.levels = levels;
        context.hostVersion = 5;
        LoadModuleComponentsFromFile(fModule, context);
        fRegistry->AddPlugInComponent(kParamTestFamily, "View parameter", 'pvw ', fModule, &IID_IComponentMain,
                                      &CLSID_ParamTestComponent, nullptr, nullptr, 0);
        fRegistry->FindComponent(kParamTestFamily, 'pvw ')->SetResourceID(kParamTestViewMapID);

        // Held for the test, so that the recording outlives the components.
        fLibrary = dlopen(TESSERA_RESOURCE_TEST_MODULE, RTLD_NOW);
        ASSERT_NE(nullptr, fLibrary);
        fCalls = reinterpret_cast<ParamTestCallsFunction>(dlsym(fLibrary, "ParamTestComponentCalls"));
        fReset = reinterpret_cast<ParamTestResetFunction>(dlsym(fLibrary, "ParamTestComponentReset"));
        fLive = reinterpret_cast<ParamTestLiveObjectsFunction>(dlsym(fLibrary, "ParamTestComponentLiveObjects"));
        // Reset, Calls and the leak check in TearDown call through these pointers, and the first
        // two do so without a test for null.
        ASSERT_TRUE(fCalls && fReset && fLive);
        Reset();

        fView = new TComponentView;
        // The pane is the superview, so it is where the tests look for the events that the
        // component view passes on.
        fView->InitView(nullptr, fScene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        fPopup = new KPopupView;
        fPopup->KPlatformControl::InitWith(fView, {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent,
                                           TString255(""), 1, 1, 1, kPopupPeer);
        // Items count from 1, so the levels 1, 2 and 3 used by the tests each name an item that
        // exists.
        for (const char* item : {"Low", "Middle", "High"}) fPopup->AppendItem(TString255(item), false);
        // The id is the key of the level parameter. It ties the popup to the component, and it is
        // also the name that appears in the recorded HandleEvent call.
        fPopup->SetId('trak');
    }
    // The order matters. The view goes first because it holds a reference to its component, then
    // the registry, which owns the module. The live objects are counted after both, and the
    // library is closed last because fLive points into it.
    void TearDown() override {
        delete fView;
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
        if (fLive) {
            EXPECT_EQ(0, fLive()) << "every plug-in object was released";
        }
        if (fLibrary) dlclose(fLibrary);
    }

    // Starts a new recording, so that Calls() reports what happens from here on. Without a hook
    // both the function and its context are passed as null.
    void Reset(TParamTestAnswers answers = {}, TLevelHook* hook = nullptr) {
        fReset(&answers, hook ? &TLevelHook::Run : nullptr, hook);
    }
    std::string Calls() const { return fCalls(); }
    TExternalComponent* NewComponent(OSType id = kParamTestComponentID) {
        TExternalComponent* component = fRegistry->NewComponent(kParamTestFamily, id);
        EXPECT_NE(nullptr, component);
        return component;
    }
    // The 0 stays if the key is not found. No test expects level 0, so a failed lookup shows up as
    // a mismatch.
    static int32_t LevelOf(TExternalComponent* component) {
        int32_t level = 0;
        component->GetParams().GetParam('trak', &level);
        return level;
    }
    // Relies on the level being the first four bytes of the block, the same place TLevelHook uses.
    // LevelOf reads that value back through the key 'trak'.
    static void SetLevel(TExternalComponent* component, int32_t level) {
        std::memcpy(component->GetParams().GetBlock(), &level, 4); // without telling the component
    }

    // Declared first and therefore destroyed last, after the scene. TearDown has already deleted
    // the view and the registry by then.
    component_test::TProgramResources fProgram;
    TAlertRecorder fAlerts; // the module's deliberately refused records
    TControlScene fScene;
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr; // owned by the registry
    // A handle of the test's own, separate from the module object's. dlopen counts its handles, so
    // the code stays mapped until TearDown closes this one.
    void* fLibrary = nullptr;
    ParamTestCallsFunction fCalls = nullptr;
    ParamTestResetFunction fReset = nullptr;
    ParamTestLiveObjectsFunction fLive = nullptr;
    TComponentView* fView = nullptr; // deleted before the registry
    KPopupView* fPopup = nullptr;    // the view's
};

// Three different numbers show who wrote last: 1 in the parameters, 2 in the popup, 3 from the
// hook. For event 11 the popup's 2 is copied, the hook sees 2 and writes 3, and the popup is
// refilled with 3. For event 5 nothing is copied, so the hook sees 1, and the popup stays at 2.
TEST_F(ComponentViewTest, ChangeEventsCopyTheControlsBeforeTheComponentAndRefillThemAfter) {
    TExternalComponent* component = NewComponent();
    fView->SetComponent(component);
    struct Case {
        int32_t event;
        bool isChange;
    } cases[] = {{11, true}, {4, true}, {12, true}, {1600, true}, {1601, true}, {1500, true}, {27, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Needed in each round, since the hook of the round before left 3 in the parameters.
        SetLevel(component, 1);
        fPopup->SetCurrentItem(2, false); // the user's choice
        TLevelHook hook;
        hook.written = 3; // the component's answer to it
        Reset({}, &hook);
        // Drops events left from earlier steps, so that the comparison below sees this round's
        // event alone.
        fScene.pane->Clear();

        fView->DoEvent(c.event, fPopup, nullptr);

        const std::string event = "HandleEvent('trak' " + std::to_string(c.event) + ");";
        EXPECT_EQ(c.isChange ? "ParametersChanged;" + event : event, Calls());
        EXPECT_EQ(c.isChange ? 2 : 1, hook.seen) << "the controls reach the parameters first";
        EXPECT_EQ(c.isChange ? 3 : 2, fPopup->GetCurrentItem()) << "the component's change shows afterwards";
        EXPECT_EQ(std::vector<int32_t>{c.event}, fScene.pane->Events()) << "the event goes on";
    }
    // Gives up the reference from NewComponent. The view still holds its own until TearDown
    // deletes it.
    component->Release();
}

TEST_F(ComponentViewTest, WithoutAComponentEventsOnlyGoOn) {
    // False means there is no component to fill. A dimmed view with a component answers true
    // instead, although it copies nothing either.
    EXPECT_FALSE(fView->ControlsToParams());
    fView->DoEvent(11, fPopup, nullptr);
    EXPECT_EQ(std::vector<int32_t>{11}, fScene.pane->Events());
    EXPECT_EQ("", Calls());
}

TEST_F(ComponentViewTest, ADimmedViewAnswersTrueAndReadsNoControl) {
    TExternalComponent* component = NewComponent();
    fView->SetComponent(component);
    // Parameters at 1 and popup at 2 must differ, or a copy made by mistake would go unnoticed.
    SetLevel(component, 1);
    fPopup->SetCurrentItem(2, false);
    Reset();
    fView->SetDimmed(true, false, true);
    EXPECT_TRUE(fView->ControlsToParams());
    EXPECT_EQ(1, LevelOf(component));
    EXPECT_EQ("", Calls());

    fView->SetDimmed(false, false, true);
    // The popup still stands at 2 from before the dimming. The same call now copies it, and the
    // component is told.
    EXPECT_TRUE(fView->ControlsToParams());
    EXPECT_EQ(2, LevelOf(component));
    EXPECT_EQ("ParametersChanged;", Calls());
    component->Release();
}

TEST_F(ComponentViewTest, TheSameComponentAgainKeepsItsCountAndAnotherReleasesTheFirst) {
    TExternalComponent* first = NewComponent();
    TExternalComponent* second = NewComponent();
    fView->SetComponent(first);
    // One reference belongs to NewComponent's caller, the other to the view.
    EXPECT_EQ(2, first->GetRefCount());
    fView->SetComponent(first);
    EXPECT_EQ(2, first->GetRefCount());
    fView->SetComponent(second);
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(2, second->GetRefCount());
    EXPECT_EQ(second, fView->GetComponent());

    delete fView;
    // Keeps TearDown from deleting the view a second time.
    fView = nullptr;
    EXPECT_EQ(1, second->GetRefCount()) << "the view lets go of what it shows";
    first->Release();
    second->Release();
}

TEST_F(ComponentViewTest, AnExternalViewOfTheTreeFillsTheViewParameterAndTheComponentHearsOfIt) {
    auto* external = new TExternalView;
    external->InitView(nullptr, fView, {40, 10}, {30, 30}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The id is the key of the parameter to fill. It and the reference value are set before
    // PostCreate, after which the plug-in object exists.
    external->SetId('xvw1');
    external->SetReferenceValue(int32_t('xtst'));
    external->PostCreate(nullptr);
    ASSERT_NE(nullptr, external->GetPlugIn());

    struct Case {
        OSType component;
        bool hasViewParameter;
    } cases[] = {{'pvw ', true}, {kParamTestComponentID, false}};
    for (const Case& c : cases) {
        TExternalComponent* component = NewComponent(c.component);
        // Clears the record before SetComponent, so a recorded call comes from binding the view
        // and not from making the component.
        Reset();
        fView->SetComponent(component);
        EXPECT_EQ(c.hasViewParameter ? "ParametersChanged;" : "", Calls());
        if (c.hasViewParameter) {
            void* bound = nullptr;
            component->GetParams().GetParam('xvw1', &bound);
            // The parameter holds the plug-in's own pointer, not the TExternalView around it.
            EXPECT_EQ(static_cast<void*>(external->GetPlugIn()), bound);
        }
        // Makes the view drop its reference, so the Release below gives up the test's own and the
        // next round starts with an empty view.
        fView->SetComponent(nullptr);
        component->Release();
    }
}

TEST_F(ComponentViewTest, TheClassIsRegisteredOnceAComponentInstanceIsMade) {
    TExternalComponent* component = NewComponent();
    std::unique_ptr<KObject> made = NewObjectByName("TComponentView");
    // The cast gives null both for a name that is not registered and for an object of another
    // class, so one check covers both.
    EXPECT_NE(nullptr, dynamic_cast<TComponentView*>(made.get()));
    component->Release();
}

TEST_F(ComponentViewTest, APlatformViewWithoutItsDialogViewFailsWhenMade) {
    auto* view = new TPlatformComponentView;
    // InitView alone adds no subviews, so PostCreate finds no dialog view and fails with -5. The
    // failed view still belongs to the test, which deletes it.
    view->InitView(nullptr, fScene.pane, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
    EXPECT_FAILURE(view->PostCreate(nullptr), -5);
    delete view;
}

} // namespace

} // namespace TComponentViewTestFile
