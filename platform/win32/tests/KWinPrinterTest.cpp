// The printer over the stand-in's "PDF File" printer: the probe of the default printer, the
// paper table, the dialogs with the device mode made through the driver, the rasterise panel,
// a document drawn through the page port (a filled rectangle and pixel maps) read back from the
// PDF, and raw PostScript in passthrough blocks.
#include "platform/win32/KWinPrinter.h"

#include "foundation/Rect32.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Printer.h"
#include "platform/winapi/tests/support/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KWinPrinterTestFile {

namespace {

using namespace winapi::testing;

// One point in 16.16 fixed point, the unit of the paper sizes and the printable area: 612 points
// are 612 * 65536 = 40108032.
constexpr int32_t kOne = 65536;

/// The printer settings with the output in a scratch folder, the probe forgotten before and
/// after each test.
class PrinterScene : public wintest::WinScene {
protected:
    PrinterScene() {
        // fFolder is built before this body runs, so Use can already name it. The probe's answer
        // outlives a test, so without the next line a printer could report an earlier test's
        // settings.
        Use(winapi::PrinterSettings{});
        ForgetPrinterProbe();
    }
    ~PrinterScene() override {
        winapi::SetPrinterSettings(winapi::PrinterSettings{});
        ForgetPrinterProbe();
    }
    // Overwrites the folder, so a test sets just the fields it cares about. The probe is left
    // alone: once a printer has been made, a test must also call ForgetPrinterProbe before new
    // settings show.
    void Use(winapi::PrinterSettings settings) {
        settings.outputFolder = fFolder.Path().c_str();
        winapi::SetPrinterSettings(settings);
    }
    /// A printer made through the framework's platform, as the print behaviour makes it.
    static std::unique_ptr<KWinPrinter> MakePrinter() {
        KPrinter* printer = NewPrinter();
        EXPECT_NE(nullptr, dynamic_cast<KWinPrinter*>(printer));
        return std::unique_ptr<KWinPrinter>(static_cast<KWinPrinter*>(printer));
    }
    /// Runs the print dialog, confirmed by the Enter key.
    static bool ConfirmPrintDialog(KWinPrinter& printer) {
        // The keys are queued first because the dialog is modal: its own loop has to find the
        // Enter, or DoPrintDialog would not return.
        KeyDown(VK_RETURN);
        KeyUp(VK_RETURN);
        return printer.DoPrintDialog();
    }

    tooltest::ScratchFolder fFolder;
};

// Length and width are tenths of a millimetre, and the expected sizes are cut down to 1/256 point:
// 2100 * 72 / 254 = 595.2756 becomes 152390 / 256 = 595.2734375. A code without a listed size, or
// a length without a width, falls back to 612 by 792 points, 8.5 by 11 inches.
TEST(KWinPrinterPaper, SizesFollowTheCodeTheLengthAndWidthTheOrientationAndTheScale) {
    struct Case {
        DWORD fields;
        short code, orientation, length, width, scale;
        double width_, height;
    };
    // Landscape swaps the sides, so the first row's width is the longer one. The scale is a
    // percentage that divides the size: 612 * 100 / 64 = 956.25. A scale of 0 leaves the size
    // unchanged.
    const Case kCases[] = {
        {DM_PAPERSIZE | DM_ORIENTATION, 9, DMORIENT_LANDSCAPE, 0, 0, 0, 841.88671875, 595.2734375},
        {DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 0, 2970, 2100, 0, 595.2734375, 841.88671875},
        {DM_PAPERSIZE, 9, 0, 0, 0, 0, 595.2734375, 841.88671875},
        {DM_PAPERSIZE, 70, 0, 0, 0, 0, 612, 792}, // unlisted
        {DM_PAPERSIZE, 24, 0, 0, 0, 0, 612, 792}, // a gap in the table
        {DM_PAPERSIZE, 35, 0, 0, 0, 0, 498.89453125, 354.328125},
        {DM_PAPERSIZE, 41, 0, 0, 0, 0, 612, 936},
        {DM_PAPERLENGTH, 0, 0, 2970, 0, 0, 612, 792}, // half a size
        {0, 0, 0, 0, 0, 0, 612, 792},
        {DM_PAPERSIZE | DM_SCALE, 1, 0, 0, 0, 64, 956.25, 1237.5},
        {DM_PAPERSIZE | DM_SCALE, 1, 0, 0, 0, 0, 612, 792}, // no scale to divide by
    };
    for (const Case& c : kCases) {
        DEVMODE mode{};
        mode.dmFields = c.fields;
        mode.dmPaperSize = c.code;
        mode.dmOrientation = c.orientation;
        mode.dmPaperLength = c.length;
        mode.dmPaperWidth = c.width;
        mode.dmScale = c.scale;
        int32_t width = 0, height = 0;
        PaperSizeOf(mode, width, height);
        EXPECT_EQ(c.width_, double(width) / kOne) << c.fields << " code " << c.code;
        EXPECT_EQ(c.height, double(height) / kOne) << c.fields << " code " << c.code;
    }
}

// The steps 72, 200, 300 and 600 are listed while they lie below the printer's resolution, which
// then closes the list: 150 gives 72 and 150. A resolution of 72 is not listed twice, and 0 gives
// an empty list.
TEST(KWinPrinterPaper, RasterChoicesStopAtThePrintersResolutionAndAddIt) {
    struct Case {
        int32_t resolution;
        std::vector<int16_t> choices;
    };
    const Case kCases[] = {{300, {72, 200, 300}},      {150, {72, 150}},       {600, {72, 200, 300, 600}},
                           {1200, {72, 200, 300, 600, 1200}}, {72, {72}}, {0, {}}};
    for (const Case& c : kCases) {
        int16_t list[5] = {};
        const int32_t count = RasterResolutionChoices(c.resolution, list);
        EXPECT_EQ(c.choices, std::vector<int16_t>(list, list + count)) << c.resolution;
    }
}

TEST_F(PrinterScene, TheFirstPrinterProbesTheDefaultPrinterOnce) {
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    EXPECT_TRUE(printer->HasPrinter());
    EXPECT_EQ(200, printer->GetRasterResolution()); // 300 dots per inch, capped
    // Later printers keep the first answer.
    winapi::PrinterSettings absent;
    absent.present = false;
    Use(absent);
    EXPECT_TRUE(MakePrinter()->HasPrinter());

    ForgetPrinterProbe();
    std::unique_ptr<KWinPrinter> none = MakePrinter();
    EXPECT_FALSE(none->HasPrinter());
    EXPECT_EQ(0, none->GetRasterResolution());

    ForgetPrinterProbe();
    // The starting raster resolution is the smaller of the printer's own and 200, so 150 stays
    // 150.
    winapi::PrinterSettings coarse;
    coarse.dotsPerInch = 150;
    Use(coarse);
    EXPECT_EQ(150, MakePrinter()->GetRasterResolution());
}

TEST_F(PrinterScene, AConfirmedDialogKeepsTheDriversDeviceModeTheNamesAndTheContext) {
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    EXPECT_EQ(0, printer->GetResolution()) << "no context before a dialog";
    int32_t width = 0, height = 0;
    // Without a device mode the paper is upright, 612 by 792 points. SetLandscape comes before the
    // dialog, so the wish has to travel into the device mode the driver makes; it shows below as
    // swapped sides.
    printer->GetPaperSize(width, height);
    EXPECT_EQ(612 * kOne, width);
    printer->SetLandscape(true);
    ASSERT_TRUE(ConfirmPrintDialog(*printer));

    const PRINTDLG& record = printer->GetDialogRecord();
    ASSERT_NE(nullptr, record.hDevMode);
    EXPECT_EQ(sizeof(DEVMODE), GlobalSize(record.hDevMode)) << "the size ExtDeviceMode answers";
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(record.hDevMode));
    EXPECT_STREQ("PDF File", mode->dmDeviceName);
    EXPECT_TRUE(mode->dmFields & DM_ORIENTATION);
    EXPECT_EQ(DMORIENT_LANDSCAPE, mode->dmOrientation);
    GlobalUnlock(record.hDevMode);
    // The block starts with a DEVNAMES whose offsets count from the start of the block to three
    // zero-terminated strings. The pointers made from them hold only while the block is locked, so
    // the comparisons come before GlobalUnlock.
    const auto* names = static_cast<const char*>(GlobalLock(record.hDevNames));
    ASSERT_NE(nullptr, names);
    DEVNAMES n;
    std::memcpy(&n, names, sizeof n);
    EXPECT_STREQ("winspool", names + n.wDriverOffset);
    EXPECT_STREQ("PDF File", names + n.wDeviceOffset);
    EXPECT_STREQ("FILE:", names + n.wOutputOffset);
    GlobalUnlock(record.hDevNames);
    ASSERT_NE(nullptr, record.hDC);
    EXPECT_EQ(300, printer->GetResolution());
    EXPECT_TRUE(printer->IsLandscape());
    printer->GetPaperSize(width, height);
    EXPECT_EQ(792 * kOne, width);
    EXPECT_EQ(612 * kOne, height);

    // The printable area: 10.5 by 8 inches of the context (267 by 203 millimetres) centred.
    Rect32 area{-1, -1, -1, -1};
    printer->GetPrintableArea(area);
    // The factor is 2.8346 points per millimetre times 65536. 267 millimetres become 49600148
    // units, so left is (51904512 - 49600148) / 2 + 1 = 1152183, about 17.6 points; the same sum
    // for the height gives a top of 1198530.
    const auto printableWidth = int32_t(267 * 185768.3456), printableHeight = int32_t(203 * 185768.3456);
    const int32_t left = (792 * kOne - printableWidth) / 2 + 1, top = (612 * kOne - printableHeight) / 2 + 1;
    EXPECT_EQ((Rect32{top, left, printableHeight - top, printableWidth - left}), area);

    // A cancelled dialog keeps what the confirmed one chose.
    HDC context = record.hDC;
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    EXPECT_FALSE(printer->DoPrintSetupDialog());
    EXPECT_EQ(context, printer->GetDialogRecord().hDC);
}

TEST_F(PrinterScene, APrinterWithoutADialogHasNoAreaAndStartsNoDocument) {
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    // The odd start values show that GetPrintableArea writes nothing without a context, so a
    // caller has to give the rectangle a sensible value beforehand.
    Rect32 area{1, 2, 3, 4};
    printer->GetPrintableArea(area);
    EXPECT_EQ((Rect32{1, 2, 3, 4}), area);
    EXPECT_FALSE(printer->SupportsPostScript());
    EXPECT_FALSE(printer->ReservedQuery());
    EXPECT_FAILURE(printer->BeginDocument(), -1);
    EXPECT_EQ(nullptr, printer->GetPort());
    EXPECT_GT(printer->GetSystemDriveFreeSpace(), 0);
}

TEST_F(PrinterScene, TheKeptDeviceModeDecidesThePaperAndAStrangeOrientationFails) {
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    ASSERT_TRUE(ConfirmPrintDialog(*printer));
    HGLOBAL block = printer->GetDialogRecord().hDevMode;
    // The handle is the printer's own device mode, so what is written here is what its next call
    // reads.
    auto change = [block](DWORD fields, short paper, short orientation) {
        auto* mode = static_cast<DEVMODE*>(GlobalLock(block));
        mode->dmFields = fields;
        mode->dmPaperSize = paper;
        mode->dmOrientation = orientation;
        GlobalUnlock(block);
    };
    change(DM_PAPERSIZE | DM_ORIENTATION, 9, DMORIENT_LANDSCAPE);
    int32_t width = 0, height = 0;
    printer->GetPaperSize(width, height);
    EXPECT_EQ(841.88671875, double(width) / kOne);
    EXPECT_EQ(595.2734375, double(height) / kOne);

    // Orientation 7 is neither DMORIENT_PORTRAIT (1) nor DMORIENT_LANDSCAPE (2). The kept mode
    // goes into the next print dialog call, which refuses it with failure -1.
    change(DM_ORIENTATION, 0, 7);
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    EXPECT_FAILURE(printer->DoPrintDialog(), -1);
}

/// What the message filter hook finds in the rasterise panel while the print dialog runs, and
/// what it does there once: checks the box and types a resolution.
struct PanelVisit {
    // Also the switch that limits the visit to one: VisitPanel returns at once when it is set.
    bool seen = false;
    std::vector<std::string> items;
    bool boxChecked = false;
    bool comboEnabled = false;
    std::string shown;
    std::string typed;             ///< typed when not empty
    std::string afterLeaving;      ///< the combo's text after it lost the focus
    // A hook procedure gets no argument of its caller's own, so it reaches the visit through this
    // pointer, which is null outside RunWithPanel.
    static PanelVisit* current;
};
PanelVisit* PanelVisit::current = nullptr;

// Recognises the panel by its controls: the first direct child of the dialog that holds both 1041
// and 1050. On null the hook tries again at the next message.
HWND FindPanel(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, 1041) && GetDlgItem(child, 1050)) return child;
    return nullptr;
}

// Called from the dialog's message loop before the message at hand is handled, so the visit can
// take place before the queued Enter closes the dialog. The answer is 0 on all paths, which lets
// the loop go on with the message.
LRESULT VisitPanel(int code, WPARAM, LPARAM) {
    PanelVisit* visit = PanelVisit::current;
    if (code != MSGF_DIALOGBOX || !visit || visit->seen) return 0;
    HWND panel = FindPanel(GetActiveWindow());
    if (!panel) return 0;
    visit->seen = true;
    HWND combo = GetDlgItem(panel, 1041);
    for (LRESULT i = 0, count = SendMessage(combo, CB_GETCOUNT, 0, 0); i < count; ++i) {
        char text[16] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        visit->items.emplace_back(text);
    }
    visit->boxChecked = IsDlgButtonChecked(panel, 1040) == BST_CHECKED;
    visit->comboEnabled = IsWindowEnabled(combo);
    char text[16] = {};
    GetDlgItemText(panel, 1041, text, sizeof text);
    visit->shown = text;
    if (!visit->typed.empty()) {
        // CheckDlgButton and SetDlgItemText don't send the notifications that a click or a loss of
        // focus would, so both WM_COMMAND messages are sent by hand. The second makes the panel
        // correct the typed number, which is why the text is read again afterwards: 900 comes back
        // as 300.
        CheckDlgButton(panel, 1040, BST_CHECKED);
        SendMessage(panel, WM_COMMAND, MAKEWPARAM(1040, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(panel, 1040)));
        SetDlgItemText(panel, 1041, visit->typed.c_str());
        SendMessage(panel, WM_COMMAND, MAKEWPARAM(1041, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(combo));
        GetDlgItemText(panel, 1041, text, sizeof text);
        visit->afterLeaving = text;
    }
    return 0;
}

// The pointer, the hook and the Enter have to be in place before the modal dialog starts. The hook
// is removed and the pointer cleared before the return, because the visit they lead to is a local
// variable.
PanelVisit RunWithPanel(KWinPrinter& printer, const std::string& typed = {}) {
    PanelVisit visit;
    visit.typed = typed;
    PanelVisit::current = &visit;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, VisitPanel, nullptr, 0);
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    EXPECT_TRUE(printer.DoPrintDialog());
    UnhookWindowsHookEx(hook);
    PanelVisit::current = nullptr;
    return visit;
}

TEST_F(PrinterScene, ThePanelListsTheResolutionsOfThePrinter) {
    struct Case {
        int dpi;
        std::vector<std::string> items;
        const char* shown;
    };
    const Case kCases[] = {{300, {"72", "200", "300"}, "200"}, {150, {"72", "150"}, "150"}};
    for (const Case& c : kCases) {
        // Without this the second case's printer would still answer with the first one's 300 dots
        // per inch.
        ForgetPrinterProbe();
        winapi::PrinterSettings settings;
        settings.dotsPerInch = c.dpi;
        Use(settings);
        std::unique_ptr<KWinPrinter> printer = MakePrinter();
        printer->SetShowRasterize(true);
        PanelVisit visit = RunWithPanel(*printer);
        ASSERT_TRUE(visit.seen) << c.dpi;
        // Nothing is typed in this visit, so these are the values the panel opens with. The combo
        // is disabled while the box is not checked, and OK then leaves rasterising off.
        EXPECT_EQ(c.items, visit.items) << c.dpi;
        EXPECT_FALSE(visit.boxChecked);
        EXPECT_FALSE(visit.comboEnabled);
        EXPECT_EQ(c.shown, visit.shown);
        EXPECT_FALSE(printer->GetRasterize());
    }
}

TEST_F(PrinterScene, OkKeepsTheRasteriseChoiceAndATooHighResolutionIsCapped) {
    struct Case {
        const char* typed;
        const char* kept;
        int16_t resolution;
    };
    // The printer has 300 dots per inch: 72 fits and stays, 900 is cut to 300, and 0 also becomes
    // 300. OK stores the corrected number in place of the starting 200.
    const Case kCases[] = {{"72", "72", 72}, {"900", "300", 300}, {"0", "300", 300}};
    for (const Case& c : kCases) {
        std::unique_ptr<KWinPrinter> printer = MakePrinter();
        printer->SetShowRasterize(true);
        PanelVisit visit = RunWithPanel(*printer, c.typed);
        ASSERT_TRUE(visit.seen);
        EXPECT_EQ(c.kept, visit.afterLeaving) << c.typed;
        EXPECT_TRUE(printer->GetRasterize());
        EXPECT_EQ(c.resolution, printer->GetRasterResolution()) << c.typed;
    }
    // Without the panel asked for, the dialog shows none.
    std::unique_ptr<KWinPrinter> plain = MakePrinter();
    EXPECT_FALSE(RunWithPanel(*plain).seen);
}

/// A colour page rendered by pdftoppm at 300 dots per inch (one page pixel per printer dot,
/// the printable area a quarter inch in), cut to the given page pixels.
struct Rendering {
    int width = 0, height = 0;
    std::string rgb;
    // Rows run from the top without padding, three bytes a pixel: pixel (10, 2) of a cut 700 wide
    // starts at (2 * 700 + 10) * 3 = 4230. The position counts from the corner of the cut and
    // isn't checked.
    COLORREF At(int x, int y) const {
        const size_t at = (size_t(y) * width + x) * 3;
        return RGB(uint8_t(rgb[at]), uint8_t(rgb[at + 1]), uint8_t(rgb[at + 2]));
    }
};

// Failure gives a Rendering without pixels, whether the tool fails, the format is not P6 or the
// file is shorter than its header promises, so a caller must check the width before it calls At.
// With -singlefile the tool adds .ppm to the name but no page number.
Rendering RenderPage(const std::string& pdf, int x, int y, int w, int h, const std::string& out) {
    std::ostringstream command;
    command << "pdftoppm -singlefile -r 300 -x " << x << " -y " << y << " -W " << w << " -H " << h << " "
            << tooltest::Quoted(pdf) << " " << tooltest::Quoted(out);
    Rendering r;
    if (std::system(command.str().c_str()) != 0) return r;
    const std::string bytes = tooltest::ReadFile(out + ".ppm");
    std::istringstream header(bytes);
    std::string magic;
    int max = 0;
    header >> magic >> r.width >> r.height >> max;
    // One whitespace byte parts the header from the pixels. With P6, 700 600 and 255 on three
    // lines the reading stops at byte 14, so the pixels start at 15.
    const size_t start = size_t(header.tellg()) + 1;
    if (magic != "P6" || bytes.size() < start + size_t(r.width) * r.height * 3) return Rendering{};
    r.rgb = bytes.substr(start);
    return r;
}

TEST_F(PrinterScene, ADocumentDrawnThroughThePagePortBecomesOnePdfPage) {
    if (!tooltest::HasTool("pdfinfo") || !tooltest::HasTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    ASSERT_TRUE(ConfirmPrintDialog(*printer));
    KPort* port = printer->BeginDocument();
    ASSERT_NE(nullptr, port);
    EXPECT_EQ(port, printer->GetPort());

    // A filled rectangle.
    port->FillRectRGB(Rect16{300, 300, 600, 600}, 0, 0, 0xFFFF);
    // A 2 x 2 true-colour pixel map stretched to 200 x 200 dots: red, green over blue, black.
    const uint8_t pixels[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
    // A pixel's bytes run blue, green, red, unused, so 0, 0, 255, 0 is red. Rect16 runs top, left,
    // bottom, right: the target covers x 700 to 900 and y 300 to 500, which gives a source pixel
    // 100 by 100 dots.
    KWinPixMap deep;
    deep.PrepareForPort(KImageDescription{2, 2, 32, nullptr, 0}, *port);
    EXPECT_FALSE(deep.IsStripMode());
    deep.SetSourcePixels(MakeSourcePixels32(pixels, 2, 2));
    deep.CopyToPort(*port, Rect16{0, 0, 2, 2}, Rect16{300, 700, 500, 900}, 0);
    // An 8-bit pixel map with its own two colours: yellow, magenta.
    const uint8_t indices[] = {0, 1, 0, 0};
    const uint8_t colors[] = {0, 255, 255, 0, 255, 0, 255, 0};
    // Its row is padded to 4 bytes, so two unused bytes follow the two indices and rowBytes is 4.
    // The colours are blue first as well: 0, 255, 255 is yellow.
    KWinPixMap indexed;
    indexed.PrepareForPort(KImageDescription{2, 1, 8, colors, 2}, *port);
    KSourcePixels source;
    source.pixels = indices;
    source.width = 2;
    source.height = 1;
    source.depth = 8;
    source.rowBytes = 4;
    source.colors = colors;
    indexed.SetSourcePixels(source);
    indexed.CopyToPort(*port, Rect16{0, 0, 1, 2}, Rect16{700, 300, 800, 500}, 0);
    printer->EndDocument();
    EXPECT_EQ(nullptr, printer->GetPort());

    ASSERT_EQ(std::vector<std::string>{"Print File.pdf"}, fFolder.Names());
    const std::string pdf = fFolder / "Print File.pdf";
    std::istringstream info(tooltest::Capture("pdfinfo " + tooltest::Quoted(pdf)));
    int pages = 0;
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0) pages = std::atoi(line.c_str() + 6);
    EXPECT_EQ(1, pages);
    // Device dot (x, y) is page pixel (x + 75, y + 75).
    const Rendering page = RenderPage(pdf, 300, 300, 700, 600, fFolder / "page");
    ASSERT_EQ(700, page.width);
    // 75 is the quarter inch margin at 300 dots per inch and 300 the start of the cut, so dot
    // (310, 310) is pixel (85, 85) of it. The farthest samples, x 910 and y 805, land on 685 and
    // 580, inside the 700 by 600 cut; new samples must stay inside too.
    auto at = [&page](int x, int y) { return page.At(x + 75 - 300, y + 75 - 300); };
    struct Case {
        int x, y;
        COLORREF color;
    };
    const Case kCases[] = {
        {310, 310, RGB(0, 0, 255)},   {590, 590, RGB(0, 0, 255)},   {295, 450, RGB(255, 255, 255)},
        {450, 605, RGB(255, 255, 255)},                              // around the rectangle
        {720, 320, RGB(255, 0, 0)},   {880, 320, RGB(0, 255, 0)},   // the true-colour map, top row
        {720, 480, RGB(0, 0, 255)},   {880, 480, RGB(0, 0, 0)},     // and bottom row
        {910, 400, RGB(255, 255, 255)},                              // beside it
        {320, 750, RGB(255, 255, 0)}, {480, 750, RGB(255, 0, 255)}, // the 8-bit map
        {400, 805, RGB(255, 255, 255)},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.color, at(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(PrinterScene, EndingTheDocumentActivatesTheWindowActiveAtItsStart) {
    winapi::PrinterSettings settings;
    settings.dotsPerInch = 72;
    Use(settings);
    std::unique_ptr<KWinPrinter> printer = MakePrinter();
    ASSERT_TRUE(ConfirmPrintDialog(*printer));
    // This window is active when BeginDocument runs, and the other one takes over afterwards. If
    // the other were not active before EndDocument, the last check would pass even if EndDocument
    // activated nothing.
    HWND printed = MakeFocusWindow();
    ASSERT_NE(nullptr, printer->BeginDocument());
    HWND other = MakeFocusWindow();
    ASSERT_EQ(other, GetActiveWindow());
    printer->EndDocument();
    EXPECT_EQ(printed, GetActiveWindow());
    EXPECT_EQ(std::vector<std::string>{"Print File.pdf"}, fFolder.Names());
}

/// The counts of the passthrough blocks of the last document.
std::vector<uint16_t> LastBlocks() {
    uint16_t blocks[8] = {};
    const size_t count = winapi::LastPassthroughBlocks(blocks, 8);
    return std::vector<uint16_t>(blocks, blocks + std::min<size_t>(count, 8));
}

TEST_F(PrinterScene, PassthroughGoesInFullBlocksOnlyToAPostScriptPrinter) {
    struct Case {
        bool postScript;
        int32_t writeSize; ///< 70000 bytes are written in pieces of this size
        std::vector<uint16_t> blocks;
    };
    // 70000 = 32512 + 32512 + 4976. In pieces of 1000 the 33rd write crosses the first border: 512
    // of its bytes fill the block and 488 open the next. The blocks thus don't depend on how the
    // caller splits its writes.
    const Case kCases[] = {{false, 70000, {}},
                           {true, 70000, {32512, 32512, 4976}}, // more than the buffer in one write
                           {true, 1000, {32512, 32512, 4976}}};
    std::string bytes(70000, '\0');
    // Steps through the alphabet by 7: A, H, O, V, C. The pattern repeats after 26 bytes and 32512
    // is no multiple of 26, so blocks in the wrong order would show in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('A' + (i * 7) % 26);
    for (const Case& c : kCases) {
        // Both PostScript cases write Print File.ps, so a case gets its own folder. The settings
        // are therefore set directly, as Use would put fFolder back in.
        tooltest::ScratchFolder folder;
        winapi::PrinterSettings settings;
        settings.dotsPerInch = 72;
        settings.postScript = c.postScript;
        settings.outputFolder = folder.Path().c_str();
        winapi::SetPrinterSettings(settings);
        std::unique_ptr<KWinPrinter> printer = MakePrinter();
        ASSERT_TRUE(ConfirmPrintDialog(*printer));
        EXPECT_EQ(c.postScript, printer->SupportsPostScript());
        ASSERT_NE(nullptr, printer->BeginDocument());
        // The stream is asked for while the document is open and is not deleted here. EndDocument
        // sends the last, unfilled block and takes the stream away from the printer, so nothing
        // may be written to it afterwards.
        TStream* stream = printer->NewPassthroughStream();
        ASSERT_NE(nullptr, stream);
        for (int32_t at = 0; at < int32_t(bytes.size()); at += c.writeSize)
            stream->Write(bytes.data() + at, std::min(c.writeSize, int32_t(bytes.size()) - at));
        printer->EndDocument();
        EXPECT_EQ(nullptr, printer->GetPassthroughStream());
        EXPECT_EQ(c.blocks, LastBlocks()) << c.postScript << " " << c.writeSize;
        if (!c.postScript) {
            EXPECT_EQ(std::vector<std::string>{"Print File.pdf"}, folder.Names());
            continue;
        }
        EXPECT_EQ(bytes, tooltest::ReadFile(folder / "Print File.ps"));
    }
}

} // namespace

}  // namespace KWinPrinterTestFile
