// The view services as an extension written in C calls them: through the table the host services
// answer for their identity, on framework views and controls of a window on the headless platform.
#include "extension_api/TServiceObjects.h"

#include "components/ExtensionInterfaces.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "controls/tests/ControlTestSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/PlanesViewStandIn.h"
#include "extension_api/tests/ViewClient.h"
#include "framework/KPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TViewServicesTestFile {

using namespace control_test;

namespace {

/// The extension interfaces started, a shown window holding a pane on the headless platform, and
/// the view services as a C client reaches them.
class ViewServicesTest : public testing::Test {
protected:
    // Installing comes before initialising, and only then are the host services asked for. The
    // assertions stop a test before it goes through a null table.
    void SetUp() override {
        InstallExtensionAPI();
        InitExtensionAPI();
        ASSERT_NE(nullptr, GetHostServices());
        fServices = ViewClientServices(static_cast<IHostServices*>(GetHostServices()));
        ASSERT_NE(nullptr, fServices);
    }
    // The hooks and the port maker are process-wide, so they are cleared for the next test.
    // `fScene` is a member and is destroyed only after this, so its views outlive the extension
    // interfaces.
    void TearDown() override {
        ShutdownExtensionAPI();
        SetExtensionInterfaceHooks({});
        SetPortInterfaceMaker(nullptr);
    }
    // Valid only after `SetUp` has stored the services.
    const ViewServicesTable& Table() const { return *fServices->table; }
    // C has no `this`, so each table call passes the services object as its first argument.
    ViewServices* Self() const { return fServices; }

    TControlScene fScene;
    ViewServices* fServices = nullptr;
};

/// A pop-up and a static text that record which text operation reached them.
class TRecordingPopup final : public KPopupView {
public:
    // Records the text without calling the base class; the prefix tells which class's operation
    // was reached.
    void SetText(const TString& text, bool) override { fTexts.push_back("platform " + std::string(text.GetText())); }
    std::vector<std::string> fTexts;
};

class TRecordingText final : public KStaticText {
public:
    void SetText(const TString& text, bool) override { fTexts.push_back("text " + std::string(text.GetText())); }
    std::vector<std::string> fTexts;
};

TEST_F(ViewServicesTest, TheTablesHaveTheirPublishedLengths) {
    // Extensions reach operations by their position in the table, so a changed length has to be a
    // deliberate decision.
    EXPECT_EQ(35, ViewClientViewServicesOperations());
    EXPECT_EQ(20, ViewClientDrawPortOperations());
}

TEST_F(ViewServicesTest, FindSubViewFindsByIdAndANullViewAnswersNull) {
    auto* child = new KView;
    child->InitView(nullptr, fScene.pane, {10, 20}, {30, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    child->SetId('kid ');
    EXPECT_EQ(child, Table().FindSubView(Self(), fScene.pane, 'kid '));
    EXPECT_EQ(nullptr, Table().FindSubView(Self(), fScene.pane, 'none'));
    EXPECT_EQ(nullptr, Table().FindSubView(Self(), nullptr, 'kid '));
    EXPECT_EQ(fScene.pane, Table().GetSuperView(Self(), child));
    EXPECT_EQ(fScene.window.get(), Table().GetRootView(Self(), child));
    EXPECT_EQ(nullptr, Table().GetRootView(Self(), nullptr));

    int32_t frame[4] = {};
    ASSERT_EQ(S_OK, Table().GetFrameRect(Self(), child, frame));
    // `GetFrameRect` answers location and size, whereas `GetFrame` below answers two corners:
    // location (5, 6) with size (7, 8) gives 5, 6, 12, 14.
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40}), std::vector<int32_t>(frame, frame + 4));
    const int32_t location[2] = {5, 6}, size[2] = {7, 8};
    ASSERT_EQ(S_OK, Table().SetFrame(Self(), child, location, size));
    ASSERT_EQ(S_OK, Table().GetFrame(Self(), child, frame));
    EXPECT_EQ((std::vector<int32_t>{5, 6, 12, 14}), std::vector<int32_t>(frame, frame + 4));
}

TEST_F(ViewServicesTest, GetControlValueOnATextFieldIsRefusedWithItsOutsZero) {
    auto* field = new KEditText;
    field->InitWith(fScene.pane, {10, 10}, {20, 80}, 255, false);
    // Starting at 7 shows that the refusal itself writes the zeros.
    int32_t value = 7, minimum = 7, maximum = 7;
    EXPECT_EQ(E_NOINTERFACE, Table().GetControlValue(Self(), field, &value, &minimum, &maximum));
    EXPECT_EQ(0, value);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(0, maximum);
}

TEST_F(ViewServicesTest, SetControlValueGoesToEachKindAndReadsBack) {
    auto* slider = new TSlider;
    slider->InitWith(fScene.pane, {10, 10}, {20, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    auto* number = new KEditNumber;
    // Starts with a range of 0 to 1000, so reading back -10 to 10 below shows that
    // `SetControlValue` replaces the range as well as the value.
    number->InitWith(fScene.pane, {40, 10}, {20, 80}, 0, 0, 1000, false);
    auto* bar = new KScrollBar;
    bar->InitWith(fScene.pane, {70, 10}, {16, 200}, kSizeKeepCurrent, kSizeKeepCurrent, 0, 0, 0, 10);
    auto* planes = new param_test::TPlanesViewStandIn;
    planes->InitView(nullptr, fScene.pane, {100, 10}, {31, 29}, kSizeKeepCurrent, kSizeKeepCurrent);

    struct Case {
        const char* kind;
        KView* control;
        int32_t value, second, third;
        int32_t readValue, readMinimum, readMaximum;
    };
    // For the slider, number field and scroll bar the second and third arguments are the minimum
    // and maximum. The clamping case sends 50 into -10 to 10 and reads back 10. The planes view
    // has only a value, and its range reads as zeros.
    const Case cases[] = {
        {"slider", slider, 50, 0, 100, 50, 0, 100},
        {"number field", number, 5, -10, 10, 5, -10, 10},
        {"number field clamps", number, 50, -10, 10, 10, -10, 10},
        {"scroll bar", bar, 3, 1, 8, 3, 1, 8},
        {"planes view", planes, 0x72, 0, 0, 0x72, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(S_OK, Table().SetControlValue(Self(), c.control, c.value, c.second, c.third, 0));
        // None of the cases expects -1, so an output that was left unwritten is caught.
        int32_t value = -1, minimum = -1, maximum = -1;
        EXPECT_EQ(S_OK, Table().GetControlValue(Self(), c.control, &value, &minimum, &maximum));
        EXPECT_EQ(c.readValue, value);
        EXPECT_EQ(c.readMinimum, minimum);
        EXPECT_EQ(c.readMaximum, maximum);
    }
    int32_t minimum = 0, maximum = 0;
    // Asks the slider directly, since a matching mistake in the table's setter and getter would
    // cancel out in the loop above.
    slider->GetRange(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(100, maximum);
    EXPECT_EQ(50, slider->GetValue());
    EXPECT_EQ(E_NOINTERFACE, Table().SetControlValue(Self(), fScene.pane, 1, 0, 0, 0)) << "a plain view";
}

TEST_F(ViewServicesTest, SetControlTextUsesThePlatformTextOnAPopupAndTheTextOneOnAStaticText) {
    auto* popup = new TRecordingPopup;
    // Naming `KView` bypasses the pop-up's own virtual version, so only the basic view set-up
    // runs.
    popup->KView::InitView(nullptr, fScene.pane, {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* text = new TRecordingText;
    text->InitWith(fScene.pane, {40, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    EXPECT_EQ(S_OK, Table().SetControlText(Self(), popup, "Large", 0));
    EXPECT_EQ(S_OK, Table().SetControlText(Self(), text, "Radius", 0));
    EXPECT_EQ(std::vector<std::string>{"platform Large"}, popup->fTexts);
    EXPECT_EQ(std::vector<std::string>{"text Radius"}, text->fTexts);
    EXPECT_EQ(E_NOINTERFACE, Table().SetControlText(Self(), fScene.pane, "x", 0));

    // A plain static text keeps the text, which reads back whole up to 1023 characters.
    auto* plain = new KStaticText;
    plain->InitWith(fScene.pane, {70, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    // More than the 1023 characters that can be read back, so the result has to be cut.
    const std::string longText(1100, 'x');
    EXPECT_EQ(S_OK, Table().SetControlText(Self(), plain, longText.c_str(), 0));
    // `GetControlText` takes no size, so the caller must supply 1024 bytes: 1023 characters and
    // the NUL.
    char read[1024];
    // The filler shows whether the terminator was really written.
    std::fill(std::begin(read), std::end(read), '#');
    EXPECT_EQ(S_OK, Table().GetControlText(Self(), plain, read));
    EXPECT_EQ(std::string(1023, 'x'), std::string(read));
}

TEST_F(ViewServicesTest, NullViewsAndFreedViewsAreNeverTouched) {
    // A null view counts as nothing to do and answers 0, while a pointer to something that is not
    // a live view is refused with an error below.
    EXPECT_EQ(0, Table().SetDimmed(Self(), nullptr, 1, 1));
    const int32_t rect[4] = {0, 0, 10, 10};
    EXPECT_EQ(0, Table().InvalidateRect(Self(), nullptr, rect));

    auto* freed = new KStaticText;
    freed->InitWith(fScene.pane, {10, 10}, {20, 80}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    // Only the address is used from here on. The services have to recognise a dead view without
    // reading through the pointer.
    delete freed;
    // Readable memory that was never a view, so being able to read an address is not enough to
    // pass.
    int32_t notAView[64] = {};
    for (void* view : {static_cast<void*>(freed), static_cast<void*>(notAView)}) {
        SCOPED_TRACE(view == freed ? "freed view" : "not a view");
        int32_t out[4] = {};
        int16_t item = 0;
        char text[1024] = {};
        void* object = nullptr;
        const int32_t point[2] = {1, 1};
        // Wrapping the calls gives them one signature, so a single loop can expect the same
        // refusal from operations with different arguments.
        const std::vector<std::function<HRESULT()>> refused = {
            [&] { return Table().SetFrame(Self(), view, point, point); },
            [&] { return Table().GetFrame(Self(), view, out); },
            [&] { return Table().SetEnabled(Self(), view, 1, 1); },
            [&] { return Table().SetShown(Self(), view, 1, 1); },
            [&] { return Table().SetDimmed(Self(), view, 1, 1); },
            [&] { return Table().InvalidateAll(Self(), view); },
            [&] { return Table().DrawNow(Self(), view); },
            [&] { return Table().InvalidateRect(Self(), view, rect); },
            [&] { return Table().ValidateRect(Self(), view, rect); },
            [&] { return Table().RevealRect(Self(), view, rect, point, 1); },
            [&] { return Table().GetFrameRect(Self(), view, out); },
            [&] { return Table().Flash(Self(), view); },
            [&] { return Table().SetHilite(Self(), view, 1, 1); },
            [&] { return Table().SetControlValue(Self(), view, 1, 2, 3, 1); },
            [&] { return Table().GetControlValue(Self(), view, &out[0], &out[1], &out[2]); },
            [&] { return Table().SetControlText(Self(), view, "x", 1); },
            [&] { return Table().GetControlText(Self(), view, text); },
            [&] { return Table().GetPopupValue(Self(), view, &item); },
            [&] { return Table().SetPopupItem(Self(), view, 1, 1); },
            [&] { return Table().RemoveAllPopupItems(Self(), view); },
            [&] { return Table().AppendPopupItem(Self(), view, "x"); },
            [&] { return Table().UpdatePopup(Self(), view); },
            [&] { return Table().GetExternalViewObject(Self(), view, &object); },
        };
        for (size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(E_INVALIDARG, refused[i]()) << "operation " << i;
        // Operations that return a pointer or a flag cannot report an error, so they answer null
        // or 0 for the same bad views.
        EXPECT_EQ(nullptr, Table().FindSubView(Self(), view, 'any '));
        EXPECT_EQ(nullptr, Table().GetSuperView(Self(), view));
        EXPECT_EQ(nullptr, Table().GetRootView(Self(), view));
        EXPECT_EQ(nullptr, Table().NewDrawPort(Self(), view));
        EXPECT_EQ(0, Table().IsEnabled(Self(), view));
        EXPECT_EQ(0, Table().IsVisible(Self(), view));
        EXPECT_EQ(0, Table().IsDimmed(Self(), view));
        EXPECT_EQ(0, Table().GetHilite(Self(), view));
        // Starts non-null to show that `GetNativeWindow` clears it. That call is the exception
        // among those with a status: it answers success with a null window.
        object = &item;
        EXPECT_EQ(S_OK, Table().GetNativeWindow(Self(), view, &object));
        EXPECT_EQ(nullptr, object);
    }
}

TEST_F(ViewServicesTest, ViewsAreLiveFromTheirMakingToTheirDeletion) {
    auto* view = new KView;
    EXPECT_TRUE(IsLiveView(view));
    EXPECT_TRUE(IsLiveView(fScene.window.get()));
    delete view;
    // Looks the address up without reading it. No view may be made between the deletion and this
    // check, because a new one could take the same address and count as live.
    EXPECT_FALSE(IsLiveView(view));
    EXPECT_FALSE(IsLiveView(nullptr));
}

} // namespace

} // namespace TViewServicesTestFile
