// The image window drawn by the Win32 platform onto the virtual screen: the BMP fixture opened
// through the image module shows at 1:1 (ImageWindow1to1.png), then after two zoom-in clicks at
// 4:1 in blocks of 4 x 4 pixels (ImageWindow4to1.png), both beside the test's temporary files.
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInImageDocument.h"
#include "imaging/TTessikApplication.h"
#include "imaging/TTessikView.h"
#include "imaging/TTessikWindow.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ImageWindowScreenTestFile {

namespace {

namespace harness = winapi::testing;
using imaging_test::kBmpFixture;
using imaging_test::PlugInTest;

constexpr OSType kBmpType = 0x424D5000; // 'BMP\0'

/// The fixture's pixels, rows top down: red, green, blue; white, black, 0x123456.
constexpr uint32_t kFixture[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x123456}};

/// The program's frame on the virtual screen with an image application and the program's
/// resources and plug-ins.
class ImageWindowScreen : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        fWorld = std::make_unique<procedure_test::TProcedureWorld>([] { return new TTessikApplication("Screen"); });
        fPlatform = std::make_unique<KWinPlatform>();
        RegisterStandardControls();
        RegisterControlClasses();
        // The system's face colour, which the platform's start-up would put in the UI defaults.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        GetUIDefaults().buttonFace = {uint16_t(GetRValue(face) * 257), uint16_t(GetGValue(face) * 257),
                                      uint16_t(GetBValue(face) * 257)};
        fApplication = static_cast<TTessikApplication*>(&fWorld->Application());
        fApplication->SetScratchFolder(fFolder);
        const std::string plugIns = TESSERA_PLUGIN_FOLDER;
        TString255 folder;
        folder.SetText(plugIns.substr(0, plugIns.rfind('/') + 1).c_str());
        fApplication->SetProgramFolder(folder);
        fApplication->ScanPlugIns(folder);
    }
    void TearDown() override {
        if (fDocument) {
            if (KWindow* window = fDocument->GetImageView() ? fDocument->GetImageView()->GetWindow() : nullptr)
                delete window;
            fDocument.reset();
        }
        fPlatform.reset();
        fWorld.reset();
        ResetNativeControlHosting();
        PlugInTest::TearDown();
    }

    TPlugInRecord* BmpFormat() {
        TPointerList& list = fApplication->GetFormatPlugIns();
        for (int32_t i = 1; i <= list.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list.At(i));
            if (record->GetFirstFileType() == kBmpType) return record;
        }
        return nullptr;
    }

    /// A capture of the whole screen, written as `name` beside the test's temporary files.
    harness::Image Dump(KView& view, const char* name) {
        view.GetWindow()->InvalidateAll();
        harness::RunUntilIdle();
        view.GetWindow()->UpdateNow();
        harness::RunUntilIdle();
        harness::Image image = harness::CaptureScreen();
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        std::string error;
        EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
        return image;
    }
    /// The screen point of a point of the view.
    POINT OnScreen(KView& view, Point32 point) {
        view.InvalidateFocus(); // the view may have moved since it was focused
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return {global.h, global.v};
    }

    TSavedUIDefaults fSavedDefaults;
    std::unique_ptr<procedure_test::TProcedureWorld> fWorld;
    std::unique_ptr<KWinPlatform> fPlatform;
    TTessikApplication* fApplication = nullptr;
    std::unique_ptr<TPlugInImageDocument> fDocument;
};

TEST_F(ImageWindowScreen, TheBmpFixtureShowsAtOneToOneAndAfterTwoZoomClicksInBlocksOfFour) {
    TPlugInRecord* format = BmpFormat();
    ASSERT_NE(format, nullptr);
    const std::string path = fFolderPath + "fixture.bmp";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kBmpFixture.data()), std::streamsize(kBmpFixture.size()));
    }
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath(path.c_str(), false);
    fDocument = std::make_unique<TPlugInImageDocument>(nullptr, format, false);
    fDocument->SetSynchronousReading(true);
    fDocument->ReadFile(*file, kBmpType);
    harness::RunUntilIdle();
    TTessikView* view = fDocument->GetImageView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(fDocument->IsImageReady());
    KWindow* window = view->GetWindow();
    ASSERT_NE(dynamic_cast<TTessikWindow*>(window), nullptr);
    view->SetSynchronous(true); // drawn within the update, not on a cooperative thread
    // What the read process has the program thread do once the image exists.
    fDocument->ShowWithName(TString255());
    harness::RunUntilIdle();
    EXPECT_EQ(view->GetZoom(), 0);
    EXPECT_EQ(view->GetSize(), (Point32{2, 3}));

    const harness::Image oneToOne = Dump(*view, "ImageWindow1to1.png");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const POINT at = OnScreen(*view, {y, x});
            EXPECT_EQ(oneToOne.At(at.x, at.y) & 0xFFFFFF, kFixture[y][x]) << x << "," << y;
        }

    // Two zoom-in clicks (the window's tool after creation) on the image's top-left pixel, in
    // the active window.
    window->Select();
    harness::RunUntilIdle();
    harness::SetInputStep(1000); // two clicks, not a double click
    for (int click = 0; click < 2; ++click) {
        const POINT at = OnScreen(*view, {0, 0});
        harness::Click(at.x, at.y);
        harness::RunUntilIdle();
        // The press left the frame capturing the mouse, as a tracking loop would have it.
        ReleaseCapture();
        WinEventState().leftButtonDown = false;
        winapi::AdvanceClock(2000);
    }
    EXPECT_EQ(view->GetZoom(), 2);
    EXPECT_EQ(view->GetSize(), (Point32{8, 12})) << "4 times the image's size";
    auto* magnification = dynamic_cast<KStaticText*>(window->FindSubView('MAGN'));
    ASSERT_NE(magnification, nullptr);
    TString255 text;
    magnification->GetText(text);
    EXPECT_STREQ(text.GetText(), "4:1");

    const harness::Image fourToOne = Dump(*view, "ImageWindow4to1.png");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (const Point32 corner : {Point32{0, 0}, Point32{0, 3}, Point32{3, 0}, Point32{3, 3}}) {
                const POINT at = OnScreen(*view, {4 * y + corner.v, 4 * x + corner.h});
                EXPECT_EQ(fourToOne.At(at.x, at.y) & 0xFFFFFF, kFixture[y][x])
                    << "pixel " << x << "," << y << " corner " << corner.h << "," << corner.v;
            }
}

} // namespace

}  // namespace ImageWindowScreenTestFile
