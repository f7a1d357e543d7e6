// The tweener chooser on the Win32 platform over the virtual screen, with the program's
// resources behind the parameter dialogs' test file, and a family 'twee' of two built-in tweeners: "Linear" 'line', whose plug-in blends
// by the share of the time between the keys, and "Hold" 'hold', which stays at the key's value.
#include "extension_views/TweenerChooser.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KPopupView.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/ParameterDialogScreen.h"
#include "extension_views/ExtensionViews.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "scene/TAnimValue.h"
#include "scene/TTweener.h"

#include <gtest/gtest.h>

#include <vector>

namespace TweenerChooserTestFile {

namespace {

using parameter_dialog_test::TParameterDialogScreen;

constexpr OSType kOkItem = 'ok  ', kCancelItem = 'cncl';

/// The arguments the chooser handed to the plug-ins of the components picked.
std::vector<void*> gHanded;

/// A tweener plug-in that answers the share of the way between the keys ('line') or none of it
/// ('hold'), and takes the chooser's argument through its second interface.
class TTestTweenerPlugIn final
    : public component_test::TTestPlugInObject<TTestTweenerPlugIn, ITweenerPlugIn, 16, ITweenerSecond> {
public:
    explicit TTestTweenerPlugIn(bool linear) : TTestPlugInObject(nullptr), fLinear(linear) {}

    void* FindOtherInterface(const IID& iid) {
        return IsEqualGUID(iid, IID_TweenerChooserArgument) ? static_cast<ITweenerSecond*>(this) : nullptr;
    }
    HRESULT GetTweenFactor(float* factor, int32_t time, int32_t keyTime, int32_t nextKeyTime) override {
        *factor = fLinear ? float(time - keyTime) / float(nextKeyTime - keyTime) : 0.0f;
        return S_OK;
    }
    HRESULT DoTween(TAnimValue*, int32_t, TAnimKeyRecord*) override { return E_NOTIMPL; }
    HRESULT Draw(IUnknown*, TAnimValue*, TAnimValue*) override { return S_OK; }
    HRESULT SecondaryCall(void* argument) override {
        gHanded.push_back(argument);
        return S_OK;
    }

private:
    ~TTestTweenerPlugIn() = default;
    bool fLinear;
};

template <bool kLinear>
TExternalComponent* CreateTweener(TComponentInfo*) {
    auto* component = new TTweenerComponent;
    component->SetPlugInObject(static_cast<ITweenerPlugIn*>(new TTestTweenerPlugIn(kLinear)));
    return component;
}

class TweenerChooserTest : public testing::Test {
protected:
    void SetUp() override {
        gHanded.clear();
        InstallExtensionAPI();
        InstallExtensionViews();
        RegisterTweenerViewClasses();
        fRegistry = CreateComponentRegistry();
        RegisterAnimationFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(kTweenerFamily, "Linear", 'line', &CreateTweener<true>, nullptr, nullptr, 0);
        fRegistry->AddBuiltInComponent(kTweenerFamily, "Hold", 'hold', &CreateTweener<false>, nullptr, nullptr, 0);
    }
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }
    TTweenerComponent* NewTweener(OSType id) {
        return static_cast<TTweenerComponent*>(fRegistry->NewComponent(kTweenerFamily, id));
    }

    TParameterDialogScreen fScreen;
    TComponentRegistry* fRegistry = nullptr;
};

} // namespace

// The dialog shows the tweener handed to it; OK answers the tweener shown then (the one handed,
// or the one picked in the popup), Cancel none. Each tweener shown is handed the argument.
TEST_F(TweenerChooserTest, OkAnswersTheTweenerShownAndCancelNone) {
    struct Case {
        OSType item;
        OSType picked; ///< 0: the popup left alone
        OSType answered; ///< 0: none
        size_t handed;
    };
    const Case kCases[] = {
        {kOkItem, 0, 'line', 1},
        {kOkItem, 'hold', 'hold', 2},
        {kCancelItem, 'hold', 0, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "picked " << c.picked << ", item " << c.item);
        gHanded.clear();
        std::vector<OSType> listed;
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            struct Dismiss {
                KWindow& dialog;
                OSType item;
                ~Dismiss() { dialog.DismissDialog(item, false); }
            } dismiss{dialog, c.item};
            auto* chooser = dynamic_cast<TweenerChooserView*>(dialog.FindSubView(kTweenerChooserId));
            ASSERT_NE(nullptr, chooser);
            ASSERT_NE(nullptr, dynamic_cast<TweenerPreview*>(chooser->GetPreview()));
            for (int32_t item = 1; item <= chooser->GetPopup()->CountItems(); ++item)
                listed.push_back(chooser->GetItemID(item));
            if (c.picked == 0) return;
            if (c.item == kOkItem) (void)TParameterDialogScreen::DumpScreen(dialog, "TweenerChooser.png");
            chooser->GetPopup()->SetCurrentItem(chooser->GetIDItem(c.picked), false);
            chooser->DoEvent(kChooserPopupEvent, chooser->GetPopup(), nullptr);
        });
        int argument = 0;
        TTweenerComponent* answer = ChooseTweenerComponent(NewTweener('line'), &argument);
        EXPECT_EQ((std::vector<OSType>{'hold', 'line'}), listed) << "by name";
        EXPECT_EQ(c.handed, gHanded.size());
        for (void* handed : gHanded) EXPECT_EQ(&argument, handed);
        if (c.answered == 0) {
            EXPECT_EQ(nullptr, answer);
            continue;
        }
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(c.answered, answer->GetComponentID());
        answer->Release();
    }
}

// The preview's curve is what the tweener makes of the keys 80 at time 20 and 20 at time 220.
TEST_F(TweenerChooserTest, ThePreviewCurveFollowsTheTweener) {
    struct Case {
        OSType id;
        int16_t at20, at120, at220;
    };
    const Case kCases[] = {{'line', 80, 50, 20}, {'hold', 80, 80, 80}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.id);
        TTweenerComponent* tweener = NewTweener(c.id);
        const std::vector<int16_t> curve = TweenerPreviewCurve(*tweener);
        tweener->Release();
        ASSERT_EQ(201u, curve.size()) << "one value per time from 20 to 220";
        EXPECT_EQ(c.at20, curve.front());
        EXPECT_NEAR(c.at120, curve[100], 1);
        EXPECT_NEAR(c.at220, curve.back(), 1);
    }
}

}  // namespace TweenerChooserTestFile
