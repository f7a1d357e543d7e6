// The drawing port interface on the Win32 platform's virtual screen, called through its C table:
// fills and icons land where the view's coordinates say (dumped as DrawPortScreen.png), icons
// outside the port's coordinate window are left out, and the object's count.
#include "extension_api/TPortInterface.h"

#include "components/ExtensionInterfaces.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/ViewClient.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace TPortInterfaceTestFile {

namespace harness = winapi::testing;

namespace {

// A colour icon of the program's tool bars.
constexpr int32_t kToolIcon = 9400;

/// A window with a pane on the virtual screen (program resources for the icons), the extension
/// interfaces started, and the pane's port as a C client receives it from the view services.
class DrawPortTest : public testing::Test {
protected:
    // The extension API must be installed and started before the view services can make a port. A
    // failed ASSERT here skips the test body but not TearDown, so fPort can still be null there.
    void SetUp() override {
        InstallExtensionAPI();
        InitExtensionAPI();
        fServices = ViewClientServices(static_cast<IHostServices*>(GetHostServices()));
        ASSERT_NE(nullptr, fServices);
        fPort = fServices->table->NewDrawPort(fServices, &fScreen.Pane());
        ASSERT_NE(nullptr, fPort);
        fScreen.Pane().Focus(true, nullptr);
    }
    void TearDown() override {
        // The fixture holds the one reference that NewDrawPort returned, so this Release must
        // reach 0. A test that takes a reference and forgets to drop it fails here.
        if (fPort) EXPECT_EQ(0u, fPort->table->Release(fPort));
        FreeIconCache();
        ShutdownExtensionAPI();
        // Hooks and port maker are global, so they are emptied to keep this fixture's setup out of
        // the tests that follow.
        SetExtensionInterfaceHooks({});
        SetPortInterfaceMaker(nullptr);
    }
    const DrawPortTable& Table() const { return *fPort->table; }
    /// The screen pixel under a point of the pane, without its alpha byte.
    uint32_t PaneAt(const harness::Image& image, int32_t v, int32_t h) {
        // Points of a view are given vertical first, as {v, h}, while the POINT that comes back is
        // in screen x and y.
        const POINT at = fScreen.OnScreen(fScreen.Pane(), {v, h});
        return image.At(at.x, at.y) & 0xFFFFFF;
    }

    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    ViewServices* fServices = nullptr;
    DrawPort* fPort = nullptr;
};

TEST_F(DrawPortTest, FillRectRGBPaintsThePaneRectangle) {
    const int32_t rect[4] = {0, 0, 10, 10};
    // Colour channels are 16 bits wide: 65535 is full red and reads back as 0xFF in the 8-bit
    // screen pixel.
    EXPECT_EQ(S_OK, Table().FillRectRGB(fPort, rect, 65535, 0, 0));
    const harness::Image image = harness::CaptureScreen();
    // The rectangle 0 to 10 covers pixels 0 to 9, so its four corner pixels are red and the pixel
    // at (10, 10) is not.
    for (int32_t v : {0, 9})
        for (int32_t h : {0, 9}) EXPECT_EQ(0xFF0000u, PaneAt(image, v, h)) << v << ", " << h;
    EXPECT_NE(0xFF0000u, PaneAt(image, 10, 10)) << "bottom and right are outside";
}

TEST_F(DrawPortTest, IconsAreDrawnOnlyInsideThePortCoordinateWindow) {
    const harness::Image before = harness::CaptureScreen();
    struct Case {
        int32_t h, v;
    };
    // A coordinate of 0 or of 4096 on either axis leaves the icon out, even when the other is a
    // valid 10. DrawIcon returns S_OK all the same, so only comparing the screen shows that
    // nothing was drawn.
    for (const Case c : {Case{0, 10}, Case{10, 0}, Case{4096, 10}, Case{10, 4096}}) {
        EXPECT_EQ(S_OK, Table().DrawIcon(fPort, c.h, c.v, 32, 32, kToolIcon));
        EXPECT_TRUE(harness::ImagesEqual(harness::CaptureScreen(), before)) << "at (" << c.h << ", " << c.v << ")";
    }
    EXPECT_EQ(S_OK, Table().DrawIcon(fPort, 10, 10, 32, 32, kToolIcon));
    const harness::Image after = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("DrawPortScreen.png", after));
    // Counts the differing pixels in the 32 by 32 square from 10 to 41 on both axes. One is
    // enough, because the icon's exact picture is not checked here.
    int changed = 0;
    for (int32_t v = 10; v < 42; ++v)
        for (int32_t h = 10; h < 42; ++h) changed += PaneAt(before, v, h) != PaneAt(after, v, h);
    EXPECT_GT(changed, 0) << "the icon shows at (10, 10)";
    for (int32_t v = 0; v < 10; ++v) EXPECT_EQ(PaneAt(before, v, 5), PaneAt(after, v, 5)) << "nothing above or left";
}

TEST_F(DrawPortTest, NativeObjectAnswersThePortAndLeavesTheCountAlone) {
    KPort* port = fScreen.Pane().GetPort();
    void* native = nullptr;
    const IID nativeObject = IID_NativeObject;
    // IID_NativeObject hands back the KPort itself, not an interface, and adds no reference. The
    // AddRef that follows therefore gives 2 and not 3, and the caller must not release anything
    // for this query.
    EXPECT_EQ(S_OK, Table().QueryInterface(fPort, &nativeObject, &native));
    EXPECT_EQ(static_cast<void*>(port), native);
    EXPECT_EQ(2u, Table().AddRef(fPort));
    EXPECT_EQ(1u, Table().Release(fPort)) << "the count stayed 1";

    void* same = nullptr;
    const IID drawPort = IID_IDrawPort;
    // An ordinary interface query does add a reference: the count goes from 1 to 2, and the
    // Release below brings it back to 1.
    EXPECT_EQ(S_OK, Table().QueryInterface(fPort, &drawPort, &same));
    EXPECT_EQ(static_cast<void*>(fPort), same);
    EXPECT_EQ(1u, Table().Release(fPort));
}

TEST_F(DrawPortTest, APortMakesItsOwnInterfaceOnce) {
    KPort* port = fScreen.Pane().GetPort();
    IUnknown* own = port->GetHelper();
    ASSERT_NE(nullptr, own);
    // The second call returns the object made by the first, so a port keeps one interface of its
    // own. NewDrawPort gives a separate object for the same port.
    EXPECT_EQ(own, port->GetHelper());
    void* native = nullptr;
    EXPECT_EQ(S_OK, own->QueryInterface(IID_NativeObject, &native));
    EXPECT_EQ(static_cast<void*>(port), native);
    EXPECT_NE(static_cast<void*>(own), static_cast<void*>(fPort)) << "the view services make new ones";
}

TEST_F(DrawPortTest, NativeHandlesAreTheWindowAndItsDeviceContext) {
    void* window = nullptr;
    EXPECT_EQ(S_OK, fServices->table->GetNativeWindow(fServices, &fScreen.Pane(), &window));
    EXPECT_EQ(static_cast<void*>(fScreen.Native()), window);
    void* context = nullptr;
    EXPECT_EQ(S_OK, Table().GetDeviceContext(fPort, &context));
    ASSERT_NE(nullptr, context);
    void* portContext = nullptr;
    fScreen.Pane().GetPort()->GetNativeContext(portContext);
    EXPECT_EQ(portContext, context) << "the window port's device context";

    auto* outside = new KView;
    // Starts as a non-null pointer, so the null read afterwards proves that the call wrote its
    // result. Having no window is not an error: the call still returns S_OK.
    window = &context;
    EXPECT_EQ(S_OK, fServices->table->GetNativeWindow(fServices, outside, &window));
    EXPECT_EQ(nullptr, window) << "a view outside a window";
    delete outside;
}

TEST_F(DrawPortTest, ViewCoordinatesLoseThePortOffsetAndKeepTheirLow16Bits) {
    KPort& port = *fScreen.Pane().GetPort();
    const Point32 saved = port.GetOffset();
    // An offset too large for 16 bits shows that the subtraction happens in 32 bits and the cut to
    // 16 bits comes after it.
    port.SetOffset({70000, -70000});
    TPortInterface local(port);
    const int32_t rect[4] = {70000 + 5, -70000 + 6, 70000 + 7, -70000 + 8};
    EXPECT_EQ((Rect16{5, 6, 7, 8}), local.ToPort(rect));
    // 110000 - 70000 = 40000 does not fit a signed 16-bit value and wraps to -25536; the last
    // entry, -70001 + 70000, gives -1.
    const int32_t wrapped[4] = {70000 + 40000, -70000, 70000, -70000 - 1};
    EXPECT_EQ((Rect16{int16_t(40000 - 65536), 0, 0, -1}), local.ToPort(wrapped));
    // The port belongs to the pane and not to this test, so its offset is put back before the
    // fixture is torn down.
    port.SetOffset(saved);
    EXPECT_EQ(1u, local.GetCount());
}

} // namespace

} // namespace TPortInterfaceTestFile
