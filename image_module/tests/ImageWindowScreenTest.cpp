// The image window drawn by the Win32 platform onto the virtual screen: the BMP fixture opened
// through the image module shows at 1:1 (ImageWindow1to1.png), then after two zoom-in clicks at
// 4:1 in blocks of 4 x 4 pixels (ImageWindow4to1.png), both beside the test's temporary files;
// the window resized again and again, its bars and bottom row at its new edges
// (ImageWindowResized.png); and an image printed to the stand-in's PDF printer, read back from
// the page.
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "image_module/EnhanceEngine.h"
#include "image_module/TImageChangeCommand.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "image_module/TTessikWindow.h"
#include "image_module/tests/ImageScreenSupport.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinPrinter.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/Printer.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "platform/winapi/tests/support/Tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
class ImageWindowScreen : public imaging_test::ImageScreenTest {
protected:
    void TearDown() override {
        if (fDocument) {
            if (KWindow* window = fDocument->GetImageView() ? fDocument->GetImageView()->GetWindow() : nullptr)
                delete window;
            fDocument.reset();
        }
        TearDownScreen();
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

    /// A capture of the whole screen after the view's window redrew.
    harness::Image Dump(KView& view, const char* name) { return DumpScreen(*view.GetWindow(), name); }
    /// The screen point of a point of the view.
    POINT OnScreen(KView& view, Point32 point) {
        view.InvalidateFocus(); // the view may have moved since it was focused
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return {global.h, global.v};
    }

    /// Reads the BMP fixture through the format plug-in and shows its window, as opening the
    /// file does; the image view drawn within updates. Null (with the failure reported) when
    /// that fails.
    TTessikView* OpenFixture() {
        TPlugInRecord* format = BmpFormat();
        EXPECT_NE(format, nullptr);
        if (!format) return nullptr;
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
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(fDocument->IsImageReady());
        if (!view || !fDocument->IsImageReady()) return nullptr;
        EXPECT_NE(dynamic_cast<TTessikWindow*>(view->GetWindow()), nullptr);
        view->SetSynchronous(true); // drawn within the update, not on a cooperative thread
        // What the read process has the program thread do once the image exists.
        fDocument->ShowWithName(TString255());
        harness::RunUntilIdle();
        return view;
    }

    std::unique_ptr<TPlugInImageDocument> fDocument;
};

TEST_F(ImageWindowScreen, TheBmpFixtureShowsAtOneToOneAndAfterTwoZoomClicksInBlocksOfFour) {
    TTessikView* view = OpenFixture();
    ASSERT_NE(view, nullptr);
    KWindow* window = view->GetWindow();
    ASSERT_NE(dynamic_cast<TTessikWindow*>(window), nullptr);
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

TEST_F(ImageWindowScreen, AnImageConvertedToAnyDepthShowsItsColours) {
    TTessikView* view = OpenFixture();
    ASSERT_NE(view, nullptr);
    for (const int16_t depth : {1, 2, 4, 8, 16}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        // The fixture's colours reduced to the depth become the document's image, as a
        // conversion's change makes them.
        auto* reduced = ReduceImageColors(fDocument->GetImage(), depth, false, false);
        ASSERT_NE(reduced, nullptr);
        ASSERT_EQ(reduced->GetDepth(), depth);
        // Its colours: indexed pixels read as 32 bits give their table's colours; 5-5-5 words
        // widen each field to 8 bits.
        std::vector<uint32_t> colors(6);
        std::vector<uint16_t> words(6);
        TPixelBufferDesc desc;
        desc.data = depth == 16 ? reinterpret_cast<uint8_t*>(words.data())
                                : reinterpret_cast<uint8_t*>(colors.data());
        desc.bitsPerComponent = depth == 16 ? 16 : 32;
        desc.rowBytes = 3 * desc.bitsPerComponent / 8;
        reduced->ReadRect({0, 0, 2, 3}, desc, {0, 0, 1});
        const auto widen = [](uint32_t field) { return (field << 3 | field >> 2) & 0xFF; };
        if (depth == 16)
            for (size_t i = 0; i < 6; ++i)
                colors[i] =
                    widen(words[i] >> 10 & 31) << 16 | widen(words[i] >> 5 & 31) << 8 | widen(words[i] & 31);
        (new TImageChangeCommand(kConvertImageCommand, fDocument.get(), reduced, TString255(), 0, true))
            ->Process();
        ASSERT_EQ(fDocument->GetImage(), reduced);
        const harness::Image shown = Dump(*view, "ImageWindowConverted.png");
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const POINT at = OnScreen(*view, {y, x});
                EXPECT_EQ(shown.At(at.x, at.y) & 0xFFFFFF, colors[size_t(3 * y + x)] & 0xFFFFFF)
                    << x << "," << y;
            }
    }
}

TEST_F(ImageWindowScreen, AResizedWindowKeepsItsBarsOnTheRightAndBottomEdgesAndItsStatusRowAtTheBottom) {
    TTessikView* view = OpenFixture();
    ASSERT_NE(view, nullptr);
    KWindow* window = view->GetWindow();
    auto native = static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData());
    ASSERT_NE(native, nullptr);
    KView* scroller = window->FindSubView('SCRL');
    KView* vertical = window->FindSubView('VBAR');
    KView* horizontal = window->FindSubView('HBAR');
    KView* bottomRow = window->FindSubView('BROW');
    KView* status = window->FindSubView('STAT');
    ASSERT_TRUE(scroller && vertical && horizontal && bottomRow && status);
    const int32_t bar = GetUIDefaults().lineMetric;
    const int32_t rowHeight = bottomRow->GetSize().v;
    const int32_t rowWidth = bottomRow->GetSize().h;
    const int32_t barLeft = horizontal->GetLocation().h;

    // Changes of the window's size, one after the other, as dragging its corner makes them.
    struct Case {
        int dv, dh;
    };
    const Case kCases[] = {{120, 200}, {-40, -60}, {0, 90}, {70, 0}};
    for (const Case& c : kCases) {
        RECT outer{};
        GetWindowRect(native, &outer);
        SetWindowPos(native, nullptr, 0, 0, outer.right - outer.left + c.dh, outer.bottom - outer.top + c.dv,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        harness::RunUntilIdle();
        RECT client{};
        GetClientRect(native, &client);
        const int32_t width = client.right, height = client.bottom;
        ASSERT_EQ(window->GetSize(), (Point32{height, width})) << c.dv << "," << c.dh;

        // The scroller fills what the bars and the bottom row leave; its bars run along its
        // right and bottom edges up to the window's; the row keeps to the bottom left.
        const Rect32 scrolled = scroller->GetFrame();
        EXPECT_EQ(scrolled.bottom, height - rowHeight) << c.dv << "," << c.dh;
        EXPECT_EQ(scrolled.right, width - bar) << c.dv << "," << c.dh;
        EXPECT_EQ(vertical->GetFrame(), (Rect32{scrolled.top - 1, width - bar, scrolled.bottom + 1, width}))
            << c.dv << "," << c.dh;
        EXPECT_EQ(horizontal->GetFrame(), (Rect32{height - bar, barLeft, height, scrolled.right + 1}))
            << c.dv << "," << c.dh;
        EXPECT_EQ(bottomRow->GetFrame(), (Rect32{height - rowHeight, 0, height, rowWidth}))
            << c.dv << "," << c.dh;
    }

    // On the screen the native bars went along: the dark outer edge of the arrow button at each
    // bar's far end is its last row or column (the bars are disabled: the fixture needs no
    // scrolling, so no thumb shows); the status line shows its text at the bottom.
    const harness::Image screen = Dump(*view, "ImageWindowResized.png");
    const auto blackIn = [&](KView& part, const Rect32& box) {
        int count = 0;
        for (int32_t v = box.top; v < box.bottom; ++v)
            for (int32_t h = box.left; h < box.right; ++h) {
                const POINT at = OnScreen(part, {v, h});
                if ((screen.At(at.x, at.y) & 0xFFFFFF) == 0) ++count;
            }
        return count;
    };
    const Point32 vSize = vertical->GetSize(), hSize = horizontal->GetSize();
    EXPECT_GE(blackIn(*vertical, {vSize.v - 1, 1, vSize.v, bar}), bar - 3) << "the down arrow";
    EXPECT_GE(blackIn(*horizontal, {1, hSize.h - 1, bar, hSize.h}), bar - 3) << "the right arrow";
    EXPECT_GT(blackIn(*status, {2, 2, status->GetSize().v - 2, status->GetSize().h - 2}), 0)
        << "the status text";
}

/// Page pixels of a PDF page rendered at 300 dots per inch, rows top down (0xRRGGBB).
struct Page {
    int width = 0, height = 0;
    std::string rgb;
    uint32_t At(int x, int y) const {
        const size_t at = (size_t(y) * width + x) * 3;
        return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
    }
};

Page RenderPage(const std::string& pdf, const std::string& out) {
    const std::string command = "pdftoppm -singlefile -r 300 " + tooltest::Quoted(pdf) + " " + tooltest::Quoted(out);
    Page page;
    if (std::system(command.c_str()) != 0) return page;
    const std::string bytes = tooltest::ReadFile(out + ".ppm");
    std::istringstream header(bytes);
    std::string magic;
    int max = 0;
    header >> magic >> page.width >> page.height >> max;
    const size_t start = size_t(header.tellg()) + 1;
    if (magic != "P6" || bytes.size() < start + size_t(page.width) * page.height * 3) return Page{};
    page.rgb = bytes.substr(start);
    return page;
}

TEST_F(ImageWindowScreen, PrintingDrawsTheImageAtItsPhysicalSizeAtThePagesTopLeft) {
    if (!tooltest::HasTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
    tooltest::ScratchFolder output;
    winapi::PrinterSettings settings; // the "PDF File" printer at 300 dots per inch
    settings.outputFolder = output.Path().c_str();
    winapi::SetPrinterSettings(settings);
    ForgetPrinterProbe();
    // A black 144 x 72 image at 72 dpi: 2 x 1 inches.
    fDocument = std::make_unique<TPlugInImageDocument>(nullptr, nullptr, false);
    fDocument->MakeImage(144, 72, 4, 8);
    TPaletteImage& image = *fDocument->GetImage();
    image.SetDPI(72, 72);
    TTileIterator tiles(image);
    for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) {
        tile->PrepareForWriting();
        std::memset(tile->GetData(), 0, size_t(image.GetRowBytes()) * size_t(image.GetTileHeight()));
    }
    TTessikView view;
    view.InitView(fDocument.get(), nullptr, {0, 0}, {0, 0}, kSizeKeepCurrent, kSizeKeepCurrent);

    std::unique_ptr<KPrinter> printer(NewPrinter());
    ASSERT_NE(dynamic_cast<KWinPrinter*>(printer.get()), nullptr);
    harness::KeyDown(VK_RETURN); // confirms the print dialog
    harness::KeyUp(VK_RETURN);
    ASSERT_TRUE(printer->DoPrintDialog());
    ASSERT_EQ(printer->GetResolution(), 300);
    Rect32 area;
    printer->GetPrintableArea(area);
    const Rect16 expected{int16_t((area.top * 300LL / 72 >> 16) + 4), int16_t((area.left * 300LL / 72 >> 16) + 4),
                          0, 0};
    const Rect16 at = view.GetPrintRect(*printer);
    EXPECT_EQ(at.top, expected.top) << "the printable area's top inset by one point";
    EXPECT_EQ(at.left, expected.left);
    EXPECT_EQ(at.right - at.left, 600);
    EXPECT_EQ(at.bottom - at.top, 300);
    ASSERT_NE(printer->BeginDocument(), nullptr);
    view.PrintImage(*printer);
    printer->EndDocument();
    winapi::SetPrinterSettings(winapi::PrinterSettings{});
    ForgetPrinterProbe();

    ASSERT_EQ(output.Names(), std::vector<std::string>{"Print File.pdf"});
    const Page page = RenderPage(output / "Print File.pdf", output / "page");
    ASSERT_GT(page.width, 0);
    // Device dot (x, y) is page pixel (x + 75, y + 75): the printable area starts a quarter inch in.
    const auto dot = [&page](int x, int y) { return page.At(x + 75, y + 75); };
    struct Case {
        int x, y;
        uint32_t color;
    };
    const Case kCases[] = {
        {at.left + 2, at.top + 2, 0x000000},         {at.right - 3, at.bottom - 3, 0x000000},
        {at.left + 580, at.top + 150, 0x000000},     // beyond 576: scaled exactly, not by 4
        {at.right + 3, at.top + 150, 0xFFFFFF},      {at.left + 300, at.bottom + 3, 0xFFFFFF},
        {at.left - 3, at.top + 150, 0xFFFFFF},
    };
    for (const Case& c : kCases) EXPECT_EQ(dot(c.x, c.y), c.color) << c.x << "," << c.y;
}

} // namespace

}  // namespace ImageWindowScreenTestFile
