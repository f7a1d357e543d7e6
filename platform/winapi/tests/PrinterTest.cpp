// Tests of the printer: the profile entry and the contexts it names, the device capabilities by
// paper and orientation, the driver module's "ExtDeviceMode" and device modes in PrintDlg and
// CreateDC, print jobs checked with pdfinfo and pdftoppm, aborted jobs, numbered names, and the
// PostScript escapes.
#include "platform/winapi/Kernel.h"
#include "platform/winapi/Printer.h"
#include "platform/winapi/tests/support/Tools.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace PrinterTestFile {

namespace {

using namespace tooltest;
using namespace windowtest;
using namespace winapi::testing;

/// Puts the printer back as it is at start-up after each test.
class PrinterTest : public WindowTest {
protected:
    // The output folder goes in here already, so a test that prints without choosing settings of
    // its own still writes into the scratch folder.
    void SetUp() override {
        WindowTest::SetUp();
        Use(winapi::PrinterSettings{});
    }
    void TearDown() override {
        // The settings are set through a free function and outlive the fixture, so the defaults go
        // back here; otherwise a later test in the same run would begin with this test's folder
        // and flags.
        winapi::SetPrinterSettings(winapi::PrinterSettings{});
        WindowTest::TearDown();
    }
    /// Pages at 72 dots per inch, for tests that check no pixels.
    void UseSmallPages() {
        // Starts from default settings, so a flag that a test set before, such as postScript, is
        // lost. A test that needs both fills its own settings and calls Use.
        winapi::PrinterSettings settings;
        settings.dotsPerInch = 72;
        Use(settings);
    }
    /// Settings with the output in the test's scratch folder.
    void Use(winapi::PrinterSettings settings) {
        // The settings come in by value, so the caller's object keeps its own folder and can be
        // changed and passed again, as the passthrough test does. A folder chosen by the caller is
        // replaced.
        settings.outputFolder = fFolder.Path().c_str();
        winapi::SetPrinterSettings(settings);
    }
    // The three names are the parts of the profile entry, here with the driver first. Without a
    // mode the context gets the printer's defaults, Letter upright. Settings have to be in place
    // before the call, and the caller deletes the context.
    static HDC PrinterDC(const DEVMODE* mode = nullptr) { return CreateDC("winspool", "PDF File", "FILE:", mode); }

    // A new fixture object is made for each test, so comparing the complete list of names in the
    // folder also catches files that should not be there.
    ScratchFolder fFolder;
};

// The page size is in points of 1/72 inch, so Letter is 8.5 * 72 = 612 by 11 * 72 = 792. The zeros
// remain when pdfinfo fails or prints no such line, and the comparisons then fail.
struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;
};

PdfInfo ReadPdfInfo(const std::string& path) {
    PdfInfo info;
    std::istringstream lines(Capture("pdfinfo " + Quoted(path) + " 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 looks only at the start of the line. The offset 6 steps over
        // "Pages:", and atoi skips the blanks that follow.
        if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
        // The offset is the length of "Page size:". sscanf stops after the second number, so the
        // unit and paper name behind it do no harm.
        if (line.rfind("Page size:", 0) == 0) std::sscanf(line.c_str() + 10, "%lf x %lf", &info.width, &info.height);
    }
    return info;
}

/// A grey-scale rendering of part of a page.
struct Gray {
    // A width of 0 means that no picture could be made, so callers check the width before they
    // read pixels.
    int width = 0, height = 0;
    std::string pixels;
    // Rows lie top down without padding. The cast matters where char is signed: white, 255, would
    // read as -1 and pass a check for dark pixels. Nothing checks the range, so x and y must lie
    // inside the picture.
    int At(int x, int y) const { return static_cast<unsigned char>(pixels[size_t(y) * width + x]); }
};

/// Page `page` rendered by pdftoppm at `dpi`, cropped to (x, y, w, h) in page pixels.
Gray RenderCrop(const std::string& pdf, int page, int dpi, int x, int y, int w, int h, const std::string& out) {
    // Every failure comes back as an empty picture. With -singlefile the tool adds no page number,
    // so the result is exactly `out` plus ".pgm"; -f and -l both name the page, so just that one
    // is rendered.
    std::ostringstream command;
    command << "pdftoppm -gray -singlefile -r " << dpi << " -f " << page << " -l " << page << " -x " << x
            << " -y " << y << " -W " << w << " -H " << h << " " << Quoted(pdf) << " " << Quoted(out);
    Gray g;
    if (std::system(command.str().c_str()) != 0) return g;
    std::string bytes = ReadFile(out + ".pgm");
    std::istringstream header(bytes);
    std::string magic;
    int max = 0;
    header >> magic >> g.width >> g.height >> max;
    // After the last number the stream stands right behind its digits, and one white-space byte
    // separates the header from the pixels. For "P5", "330 330" and "255" on three lines that is
    // position 14, so the pixels start at 15.
    size_t start = size_t(header.tellg()) + 1;
    // A file shorter than its header promises gives the empty picture, not one with pixels missing
    // at the end.
    if (magic != "P5" || bytes.size() < start + size_t(g.width) * g.height) return Gray{};
    g.pixels = bytes.substr(start, size_t(g.width) * g.height);
    return g;
}

/// Prints a document of `pages` pages; page 1 holds a black rectangle from device pixel
/// (300, 300) to (600, 600). Answers EndDoc's answer (or AbortDoc's when `abort`).
int PrintJob(HDC dc, const char* name, int pages, bool abort = false) {
    // The context stays with the caller, who can print several jobs on it. The rectangle is in
    // device pixels and does not scale: 300 pixels are one inch at 300 dots per inch but more than
    // four at 72.
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    // StartDoc answers a positive job number on success, so zero and negative answers both count
    // as failure.
    if (StartDoc(dc, &info) <= 0) return SP_ERROR;
    for (int page = 1; page <= pages; ++page) {
        // Leaving here keeps the document open on the context; deleting the context then drops it.
        if (StartPage(dc) <= 0) return SP_ERROR;
        if (page == 1) {
            RECT r{300, 300, 600, 600};
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (EndPage(dc) <= 0) return SP_ERROR;
    }
    // With `abort` all pages have been completed before the job is dropped, so the abort has to
    // discard finished pages too.
    return abort ? AbortDoc(dc) : EndDoc(dc);
}

TEST_F(PrinterTest, TheProfileNamesThePrinterAndItsPartsMakeAPrinterContext) {
    char entry[128];
    // The entry lists device, driver and port in that order, while CreateDC takes the driver
    // before the device.
    GetProfileString("windows", "device", "", entry, sizeof entry);
    EXPECT_STREQ("PDF File,winspool,FILE:", entry);
    // `info` picks CreateIC instead of CreateDC; both must accept the same names and report the
    // same values.
    struct Case {
        int dpi;
        bool info;
        const char* driver;
        const char* device;
        const char* port;
        bool made;
    };
    // The accepted rows show that case does not matter and that a null or empty port will do. The
    // last three each change just one part, the device, the port or the driver, so each part is
    // shown to be checked by itself.
    const Case kCases[] = {
        {300, false, "winspool", "PDF File", "FILE:", true},
        {300, false, "winspool", "PDF File", nullptr, true},
        {300, true, "WINSPOOL", "pdf file", "", true},
        {150, false, "winspool", "PDF File", "FILE:", true},
        {150, true, "winspool", "PDF File", nullptr, true},
        {300, false, "winspool", "Laser", "FILE:", false},
        {300, false, "winspool", "PDF File", "LPT1:", false},
        {300, false, "PDF", "PDF File", "FILE:", false},
    };
    for (const Case& c : kCases) {
        winapi::PrinterSettings settings;
        settings.dotsPerInch = c.dpi;
        Use(settings);
        HDC dc = c.info ? CreateIC(c.driver, c.device, c.port, nullptr) : CreateDC(c.driver, c.device, c.port, nullptr);
        EXPECT_EQ(c.made, dc != nullptr) << c.driver << " " << c.device;
        // Refused names give a null context, which has no capabilities to ask for.
        if (!dc) continue;
        EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc, TECHNOLOGY));
        // The resolution comes from the settings given to Use just before, so the rows with 150
        // show that it is not a constant.
        EXPECT_EQ(c.dpi, GetDeviceCaps(dc, LOGPIXELSX));
        EXPECT_EQ(c.dpi, GetDeviceCaps(dc, LOGPIXELSY));
        EXPECT_EQ(OBJ_DC, GetObjectType(dc));
        DeleteDC(dc);
    }
}

TEST_F(PrinterTest, WithThePrinterRemovedTheEntryIsEmptyAndNoContextIsMade) {
    winapi::PrinterSettings absent;
    absent.present = false;
    Use(absent);
    // The buffer starts as "x", so the empty string below proves that the call wrote the
    // terminator even though it answers 0.
    char entry[128] = "x";
    EXPECT_EQ(0u, GetProfileString("windows", "device", "", entry, sizeof entry));
    EXPECT_STREQ("", entry);
    EXPECT_EQ(nullptr, PrinterDC());
    EXPECT_EQ(nullptr, CreateIC("winspool", "PDF File", nullptr, nullptr));
    PRINTDLG r{};
    r.lStructSize = sizeof r;
    // No key press is queued here, so the call has to fail by itself without waiting for a user.
    EXPECT_FALSE(PrintDlg(&r));
    // The extended error tells this failure from a cancelled dialog, which also makes PrintDlg
    // answer false but leaves the code 0.
    EXPECT_EQ(PDERR_NODEFAULTPRN, CommDlgExtendedError());
}

TEST_F(PrinterTest, CapabilitiesFollowThePaperAndTheOrientation) {
    // Paper length and width are in tenths of a millimetre, as in DEVMODE. `fields` says which of
    // the other values count; a value without its bit is ignored.
    struct Case {
        DWORD fields;
        short orientation, paper, length, width;
        int physicalWidth, physicalHeight; // at 300 dots per inch
    };
    // Metric sizes are rounded to whole pixels: A4 is 210 / 25.4 * 300 = 2480.3, so 2480, by 297 /
    // 25.4 * 300 = 3507.9, so 3508. Landscape swaps the two. A length without a width, or a paper
    // code the printer does not know, falls back to Letter.
    const Case kCases[] = {
        {0, 0, 0, 0, 0, 2550, 3300},                                                      // Letter
        {DM_PAPERSIZE, 0, DMPAPER_LETTER, 0, 0, 2550, 3300},                              //
        {DM_PAPERSIZE | DM_ORIENTATION, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 0, 0, 3300, 2550}, //
        {DM_PAPERSIZE, 0, DMPAPER_LEGAL, 0, 0, 2550, 4200},                                //
        {DM_PAPERSIZE, 0, DMPAPER_A3, 0, 0, 3508, 4961},                                   //
        {DM_PAPERSIZE, 0, DMPAPER_A4, 0, 0, 2480, 3508},                                   //
        {DM_PAPERSIZE | DM_ORIENTATION, DMORIENT_LANDSCAPE, DMPAPER_A4, 0, 0, 3508, 2480},  //
        {DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 0, 2970, 2100, 2480, 3508},                    // A4 by size
        {DM_PAPERLENGTH, 0, 0, 2970, 0, 2550, 3300},                                       // half a size
        {DM_PAPERSIZE, 0, 70, 0, 0, 2550, 3300},                                           // unknown code
    };
    for (const Case& c : kCases) {
        DEVMODE mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = c.fields;
        mode.dmOrientation = c.orientation;
        mode.dmPaperSize = c.paper;
        mode.dmPaperLength = c.length;
        mode.dmPaperWidth = c.width;
        HDC dc = PrinterDC(&mode);
        // Stops the test, since the capabilities of a null context would only add misleading
        // failures.
        ASSERT_NE(nullptr, dc);
        EXPECT_EQ(c.physicalWidth, GetDeviceCaps(dc, PHYSICALWIDTH)) << c.fields << " " << c.paper;
        EXPECT_EQ(c.physicalHeight, GetDeviceCaps(dc, PHYSICALHEIGHT)) << c.fields << " " << c.paper;
        // The margin is a quarter inch, 75 pixels at 300 dots per inch, on every side and in both
        // orientations. The printable area therefore loses 150 each way: 2550 becomes 2400.
        EXPECT_EQ(75, GetDeviceCaps(dc, PHYSICALOFFSETX));
        EXPECT_EQ(75, GetDeviceCaps(dc, PHYSICALOFFSETY));
        EXPECT_EQ(c.physicalWidth - 150, GetDeviceCaps(dc, HORZRES));
        EXPECT_EQ(c.physicalHeight - 150, GetDeviceCaps(dc, VERTRES));
        // The size in millimetres covers the printable area, not the sheet, and is rounded to the
        // nearest: 2400 * 25.4 / 300 = 203.2 gives 203.
        EXPECT_EQ(std::lround((c.physicalWidth - 150) * 25.4 / 300), GetDeviceCaps(dc, HORZSIZE));
        EXPECT_EQ(std::lround((c.physicalHeight - 150) * 25.4 / 300), GetDeviceCaps(dc, VERTSIZE));
        DeleteDC(dc);
    }
    // Without a device mode the answers must be those of the Letter row, here compared with fixed
    // numbers and not with the formula used above.
    HDC dc = PrinterDC();
    EXPECT_EQ(203, GetDeviceCaps(dc, HORZSIZE)); // 8 inches
    EXPECT_EQ(267, GetDeviceCaps(dc, VERTSIZE)); // 10.5 inches
    EXPECT_EQ(24, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_EQ(1, GetDeviceCaps(dc, PLANES));
    // The value is a bit mask, so each ability is tested on its own and further bits are allowed.
    int caps = GetDeviceCaps(dc, RASTERCAPS);
    for (int cap : {RC_BITBLT, RC_STRETCHBLT, RC_STRETCHDIB, RC_DI_BITMAP}) EXPECT_TRUE(caps & cap) << cap;
    EXPECT_FALSE(caps & RC_PALETTE);
    DeleteDC(dc);
}

TEST_F(PrinterTest, ADeviceModeIsReadOnlyAsFarAsItsSizeSays) {
    // The landscape wish stays in the structure for every case; only dmSize changes. A width of
    // 3300 therefore means that the wish was read, and 2550 that it was not.
    DEVMODE mode{};
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    struct Case {
        WORD size;
        int physicalWidth;
    };
    // In DEVMODE the fields mask takes bytes 40 to 43 and the orientation bytes 44 and 45. A size
    // of 44 thus ends right before the orientation, whose bit is set but whose value must not be
    // read; 48 includes it and the paper size.
    const Case kCases[] = {{WORD(sizeof(DEVMODE)), 3300},
                           {48, 3300},  // the orientation is inside
                           {44, 2550},  // the fields mask only
                           {0, 2550}};  // no size: the header alone
    for (const Case& c : kCases) {
        mode.dmSize = c.size;
        HDC dc = PrinterDC(&mode);
        ASSERT_NE(nullptr, dc);
        EXPECT_EQ(c.physicalWidth, GetDeviceCaps(dc, PHYSICALWIDTH)) << c.size;
        DeleteDC(dc);
    }
}

using ExtDeviceModeEntry = LONG (*)(HWND, HMODULE, DEVMODE*, LPSTR, LPSTR, DEVMODE*, LPSTR, UINT);

TEST_F(PrinterTest, TheDriverModuleInTheSystemFolderAnswersExtDeviceMode) {
    char folder[4096];
    ASSERT_GT(GetSystemDirectory(folder, sizeof folder), 0u);
    std::string path = std::string(folder) + "/winspool.DRV";
    HMODULE driver = LoadLibrary(path.c_str());
    ASSERT_NE(nullptr, driver);
    // GetProcAddress answers a pointer of a general type. The alias above has to match the
    // driver's real signature, because the cast switches off the compiler's check.
    auto entry = reinterpret_cast<ExtDeviceModeEntry>(GetProcAddress(driver, "ExtDeviceMode"));
    ASSERT_NE(nullptr, entry);
    // Arrays and not literals, because the entry takes pointers to writable text.
    char device[] = "PDF File", port[] = "FILE:";
    // With no flags and no output buffer the call changes nothing and answers how many bytes a
    // device mode needs.
    LONG size = entry(nullptr, driver, nullptr, device, port, nullptr, nullptr, 0);
    EXPECT_EQ(LONG(sizeof(DEVMODE)), size);

    // A device mode made from the size answer: the name, version 48, the size, no fields.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
    auto* mode = static_cast<DEVMODE*>(GlobalLock(block));
    std::strcpy(mode->dmDeviceName, "PDF File");
    mode->dmSpecVersion = 48;
    mode->dmSize = WORD(size);
    // With no field bits set the mode must act like no mode at all: Letter upright, 2550 wide.
    HDC direct = PrinterDC(mode);
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(2550, GetDeviceCaps(direct, PHYSICALWIDTH));
    DeleteDC(direct);
    // The landscape wish, as the print code sets it.
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    // From here on the block is used through its handle, so the `mode` pointer is not touched
    // again.
    GlobalUnlock(block);

    PRINTDLG r{};
    r.lStructSize = sizeof r;
    r.hwndOwner = Popup(0, 0, 100, 100);
    r.hDevMode = block;
    r.Flags = PD_RETURNDC;
    // One page and one copy, with equal limits, leave the dialog a valid page range to accept.
    r.nFromPage = r.nToPage = r.nMinPage = r.nMaxPage = r.nCopies = 1;
    // The key goes in before the call because PrintDlg returns only when its dialog has closed;
    // Return then chooses the default button.
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    ASSERT_TRUE(PrintDlg(&r));
    ASSERT_NE(nullptr, r.hDC);
    EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(r.hDC, TECHNOLOGY));
    // A width of 3300 shows that the landscape wish travelled through the dialog into the context
    // it returned.
    EXPECT_EQ(3300, GetDeviceCaps(r.hDC, PHYSICALWIDTH));
    DeleteDC(r.hDC);
    auto* names = static_cast<const char*>(GlobalLock(r.hDevNames));
    // The structure holds offsets counted from the start of the block, and the three names lie
    // behind it in the same block. They can be read only while the block is locked.
    DEVNAMES n;
    std::memcpy(&n, names, sizeof n);
    EXPECT_STREQ("winspool", names + n.wDriverOffset);
    EXPECT_STREQ("PDF File", names + n.wDeviceOffset);
    EXPECT_STREQ("FILE:", names + n.wOutputOffset);
    GlobalUnlock(r.hDevNames);
    GlobalFree(r.hDevNames);
    // Frees the handle found in the structure and not `block`, since PrintDlg may put another
    // handle there. Both blocks and the returned context belong to the caller.
    GlobalFree(r.hDevMode);
    RunUntilIdle();
    EXPECT_TRUE(FreeLibrary(driver));
}

TEST_F(PrinterTest, ExtDeviceModeFillsThePrintersModeWithTheGivenOneMergedAndNoScale) {
    HMODULE driver = LoadLibrary("WINSPOOL.DRV");
    ASSERT_NE(nullptr, driver);
    auto entry = reinterpret_cast<ExtDeviceModeEntry>(GetProcAddress(driver, "ExtDeviceMode"));
    char device[] = "PDF File";
    // The first four values go into the mode that is passed in, and the expected ones are looked
    // for in the mode that comes out.
    struct Case {
        DWORD fields;
        short orientation, paper, scale;
        DWORD expectedFields;
        short expectedOrientation, expectedPaper;
    };
    // No wishes give the defaults. Valid wishes replace them one by one. The scale bit and value
    // are dropped, and orientation 7, which is neither upright nor landscape, falls back to
    // upright.
    const Case kCases[] = {
        {0, 0, 0, 0, DM_ORIENTATION | DM_PAPERSIZE, DMORIENT_PORTRAIT, DMPAPER_LETTER},
        {DM_ORIENTATION | DM_PAPERSIZE, DMORIENT_LANDSCAPE, DMPAPER_A4, 0, DM_ORIENTATION | DM_PAPERSIZE,
         DMORIENT_LANDSCAPE, DMPAPER_A4},
        {DM_SCALE | DM_ORIENTATION, DMORIENT_LANDSCAPE, 0, 50, DM_ORIENTATION | DM_PAPERSIZE, DMORIENT_LANDSCAPE,
         DMPAPER_LETTER},
        {DM_ORIENTATION, 7, 0, 0, DM_ORIENTATION | DM_PAPERSIZE, DMORIENT_PORTRAIT, DMPAPER_LETTER},
    };
    for (const Case& c : kCases) {
        DEVMODE in{};
        in.dmSpecVersion = 48;
        in.dmSize = sizeof in;
        in.dmFields = c.fields;
        in.dmOrientation = c.orientation;
        in.dmPaperSize = c.paper;
        in.dmScale = c.scale;
        DEVMODE out{};
        // Both flags are needed: one makes the call read `in`, the other makes it fill `out`.
        // Without the prompt flag no dialog appears. The answer is IDOK and not a size.
        EXPECT_EQ(IDOK, entry(nullptr, driver, &out, device, nullptr, &in, nullptr, DM_IN_BUFFER | DM_OUT_BUFFER));
        EXPECT_STREQ("PDF File", out.dmDeviceName);
        EXPECT_EQ(sizeof(DEVMODE), out.dmSize);
        // The mask always names orientation and paper, whatever was asked for, so both values
        // below are valid in each case.
        EXPECT_EQ(c.expectedFields, out.dmFields) << c.fields;
        EXPECT_EQ(c.expectedOrientation, out.dmOrientation) << c.fields;
        EXPECT_EQ(c.expectedPaper, out.dmPaperSize) << c.fields;
    }
    char other[] = "Laser";
    DEVMODE out{};
    // A device name other than the printer's gives a negative answer, even with a buffer to fill.
    EXPECT_LT(entry(nullptr, driver, &out, other, nullptr, nullptr, nullptr, DM_OUT_BUFFER), 0);
    FreeLibrary(driver);
}

TEST_F(PrinterTest, TwoPagesBecomeAPdfWhoseFirstPageHoldsTheRectangleAtTheMargin) {
    if (!HasTool("pdfinfo") || !HasTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
    HDC dc = PrinterDC();
    // Comparing with 1 also catches SP_ERROR from any step of the job.
    ASSERT_EQ(1, PrintJob(dc, "Print File", 2));
    DeleteDC(dc);
    ASSERT_EQ(std::vector<std::string>{"Print File.pdf"}, fFolder.Names());
    std::string pdf = fFolder / "Print File.pdf";
    PdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(2, info.pages);
    EXPECT_DOUBLE_EQ(612, info.width);
    EXPECT_DOUBLE_EQ(792, info.height);
    // Device pixel (300, 300) is page pixel (375, 375) behind the quarter-inch margin.
    constexpr int kCrop = 360;
    // The crop covers page pixels 360 to 689. The rectangle fills 375 to 674, so a white border
    // remains on all sides. At takes crop coordinates, hence the subtraction of kCrop below.
    Gray g = RenderCrop(pdf, 1, 300, kCrop, kCrop, 330, 330, fFolder / "page");
    // An empty picture has to stop the test here, before At reads pixels that do not exist.
    ASSERT_EQ(330, g.width);
    // 376 + 33 * 9 = 673, so the samples run along each side from corner to corner. Black is
    // looked for one pixel inside the edge and white two or three pixels outside, so blended edge
    // pixels do not matter. The limits 64 and 192 leave room for small differences in rendering.
    for (int at = 376; at <= 673; at += 9) {
        EXPECT_LT(g.At(at - kCrop, 376 - kCrop), 64) << at;
        EXPECT_LT(g.At(376 - kCrop, at - kCrop), 64) << at;
        EXPECT_LT(g.At(at - kCrop, 673 - kCrop), 64) << at;
        EXPECT_LT(g.At(673 - kCrop, at - kCrop), 64) << at;
        EXPECT_GT(g.At(at - kCrop, 373 - kCrop), 192) << at;
        EXPECT_GT(g.At(373 - kCrop, at - kCrop), 192) << at;
        EXPECT_GT(g.At(at - kCrop, 677 - kCrop), 192) << at;
        EXPECT_GT(g.At(677 - kCrop, at - kCrop), 192) << at;
    }
}

TEST_F(PrinterTest, LandscapeTurnsThePagesAndAnExistingFileGetsANumber) {
    if (!HasTool("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
    winapi::PrinterSettings settings;
    settings.dotsPerInch = 72; // small pages: only their size is checked
    Use(settings);
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = PrinterDC(&mode);
    ASSERT_EQ(1, PrintJob(dc, "Print File", 1));
    // The same name on the same context: the finished file stays and the new job gets a number.
    ASSERT_EQ(1, PrintJob(dc, "Print File", 2));
    DeleteDC(dc);
    // The numbered name comes first because a blank sorts before a dot.
    EXPECT_EQ((std::vector<std::string>{"Print File (2).pdf", "Print File.pdf"}), fFolder.Names());
    PdfInfo first = ReadPdfInfo(fFolder / "Print File.pdf");
    PdfInfo second = ReadPdfInfo(fFolder / "Print File (2).pdf");
    // The jobs differ in length, so the page counts tell which of them wrote which file.
    EXPECT_EQ(1, first.pages);
    EXPECT_EQ(2, second.pages);
    EXPECT_DOUBLE_EQ(792, second.width);
    EXPECT_DOUBLE_EQ(612, second.height);
}

TEST_F(PrinterTest, AnAbortedOrUnfinishedDocumentLeavesNoFile) {
    winapi::PrinterSettings settings;
    settings.dotsPerInch = 72;
    // PostScript output is on so that the second part can show that its file disappears as well.
    settings.postScript = true;
    Use(settings);
    HDC dc = PrinterDC();
    EXPECT_EQ(1, PrintJob(dc, "Print File", 2, true));
    // The list must be empty, so neither finished pages nor partial files may remain.
    EXPECT_TRUE(fFolder.Names().empty());
    // Deleting the context in the middle of a document drops it too, PostScript included.
    DOCINFO info{sizeof(DOCINFO), "Print File", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // A passthrough block starts with a 16-bit byte count, low byte first: 3, 0 announces the
    // three letters that follow.
    char block[] = {3, 0, 'a', 'b', 'c'};
    // The answer counts the data bytes, 3, without the two bytes of the count.
    EXPECT_EQ(3, Escape(dc, PASSTHROUGH, sizeof block, block, nullptr));
    DeleteDC(dc);
    EXPECT_TRUE(fFolder.Names().empty());
}

TEST_F(PrinterTest, DocumentCallsOutOfOrderAreRefused) {
    UseSmallPages();
    HDC dc = PrinterDC();
    DOCINFO info{sizeof(DOCINFO), "Order", nullptr, nullptr, 0};
    // Without an open document the page calls and both ways of ending a document are refused.
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(SP_ERROR, EndPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    EXPECT_EQ(SP_ERROR, AbortDoc(dc));
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_EQ(SP_ERROR, StartDoc(dc, &info));
    // The refused second StartDoc must leave the first document open, but without a page there is
    // nothing for EndPage to end.
    EXPECT_EQ(SP_ERROR, EndPage(dc));
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(SP_ERROR, StartPage(dc));
    EXPECT_EQ(1, EndDoc(dc)); // ends the open page too
    DeleteDC(dc);
    HDC ic = CreateIC("winspool", "PDF File", nullptr, nullptr);
    // An information context answers questions about the printer but takes no print job.
    EXPECT_EQ(SP_ERROR, StartDoc(ic, &info));
    DeleteDC(ic);
    // A single file with its plain name shows that the refused StartDoc calls started no further
    // output.
    EXPECT_EQ((std::vector<std::string>{"Order.pdf"}), fFolder.Names());
}

TEST_F(PrinterTest, APageStartsWhiteAndTakesStretchedDibsAsTheScreenDoes) {
    UseSmallPages();
    HDC dc = PrinterDC();
    DOCINFO info{sizeof(DOCINFO), "Dib", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    // The drawing surface exists only between StartPage and EndPage, so there is no colour to read
    // yet.
    EXPECT_EQ(CLR_INVALID, GetPixel(dc, 0, 0)) << "no page yet";
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 0));
    // The last printable pixel. With the first one it shows that the white reaches the opposite
    // corners of the page.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, GetDeviceCaps(dc, HORZRES) - 1, GetDeviceCaps(dc, VERTRES) - 1));
    // A bottom-up 2 × 2 DIB: red, green on the bottom row; blue, white on the top row.
    struct {
        BITMAPINFOHEADER header;
        uint8_t bits[16];
    } dib{};
    // Rows are padded to four bytes: 2 pixels * 3 bytes = 6, padded to 8, and two rows make the 16
    // bytes of `bits`. The positive height means that the bottom row comes first.
    dib.header = {40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
    // The bytes of a pixel run blue, green, red, so 0, 0, 255 is red. Two zero bytes pad each row.
    const uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    std::memcpy(dib.bits, rows, sizeof rows);
    // The answer is the number of source rows taken, 2, and not the height of 4 drawn on the page.
    EXPECT_EQ(2, StretchDIBits(dc, 10, 20, 4, 4, 0, 0, 2, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib),
                               DIB_RGB_COLORS, SRCCOPY));
    struct Case {
        int x, y;
        COLORREF color;
    };
    // Each source pixel becomes a 2 × 2 block, so the picture covers x 10 to 13 and y 20 to 23.
    // One point is taken from each block. The last two points lie just right of it and just below
    // it and must still be white.
    const Case kCases[] = {{10, 20, RGB(0, 0, 255)},   {13, 21, RGB(255, 255, 255)}, {11, 22, RGB(255, 0, 0)},
                           {12, 23, RGB(0, 255, 0)},   {14, 20, RGB(255, 255, 255)}, {10, 24, RGB(255, 255, 255)}};
    for (const Case& c : kCases) EXPECT_EQ(c.color, GetPixel(dc, c.x, c.y)) << c.x << "," << c.y;
    EXPECT_GT(EndPage(dc), 0);
    // The page is finished but the job is dropped, as only its pixels matter here.
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);
}

TEST_F(PrinterTest, TheOutputNameOfTheDocumentInfoIsUsedAsGiven) {
    winapi::PrinterSettings settings;
    settings.dotsPerInch = 72;
    Use(settings);
    std::string output = fFolder / "chosen.pdf";
    { // an older file of that name is replaced
        FILE* f = std::fopen(output.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
    }
    HDC dc = PrinterDC();
    // With an output name set, the document name plays no part. The name gets neither a number nor
    // an extension.
    DOCINFO info{sizeof(DOCINFO), "Ignored Name", output.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(std::vector<std::string>{"chosen.pdf"}, fFolder.Names());
    // A PDF begins with these four characters, so the older text must be gone and not merely kept
    // in front.
    EXPECT_EQ("%PDF", ReadFile(output).substr(0, 4));
}

TEST_F(PrinterTest, PostScriptEscapesAreOfferedOnlyWhenThePrinterTakesPostScript) {
    // `inCount` is the number of input bytes the call is told about, and `escape` the function
    // asked after.
    struct Case {
        bool postScript;
        int inCount;
        int escape;
        int answer;
    };
    // Two bytes are enough because the low word of the number comes first in memory; one byte is
    // too short to name an escape. The query does not report itself as supported, nor an unknown
    // number such as 4097.
    const Case kCases[] = {
        {false, 4, EPSPRINTING, 0}, {false, 4, PASSTHROUGH, 0},    {false, 2, EPSPRINTING, 0},
        {true, 4, EPSPRINTING, 1},  {true, 4, PASSTHROUGH, 1},     {true, 2, PASSTHROUGH, 1},
        {true, 4, QUERYESCSUPPORT, 0}, {true, 4, 4097, 0},         {true, 1, PASSTHROUGH, 0},
    };
    for (const Case& c : kCases) {
        winapi::PrinterSettings settings;
        settings.postScript = c.postScript;
        Use(settings);
        HDC dc = CreateIC("winspool", "PDF File", nullptr, nullptr);
        int32_t asked = c.escape;
        // An information context is enough for this question, so no document is started.
        EXPECT_EQ(c.answer, Escape(dc, QUERYESCSUPPORT, c.inCount, reinterpret_cast<LPCSTR>(&asked), nullptr))
            << c.postScript << " " << c.escape << " " << c.inCount;
        DeleteDC(dc);
    }
}

TEST_F(PrinterTest, PassthroughBlocksLandInOrderInThePostScriptFileAndNotInThePdf) {
    if (!HasTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
    winapi::PrinterSettings settings;
    settings.dotsPerInch = 72;
    Use(settings);
    HDC plain = PrinterDC();
    // This block is not sent to the plain context; it serves further down, where its count is made
    // larger than its data.
    char block[] = {2, 0, 'n', 'o'};
    // The reference: the same drawing as below, printed with PostScript off.
    ASSERT_EQ(1, PrintJob(plain, "Plain", 1));
    DeleteDC(plain);

    settings.postScript = true;
    Use(settings);
    HDC dc = PrinterDC();
    std::string stream;
    // The letters repeat after 26 steps. A chunk of 32512 bytes shifts that cycle by 12, so the
    // first two chunks differ and a lost or swapped one would show.
    for (size_t i = 0; i < 70000; ++i) stream += char('A' + (i * 7) % 26);
    DOCINFO info{sizeof(DOCINFO), "With PostScript", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    RECT r{300, 300, 600, 600};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    size_t sent = 0;
    // The counts add up to 70000. Each must fit the 16-bit count in front of the data, so the
    // stream cannot go in one block.
    for (size_t count : {32512u, 32512u, 4976u}) {
        std::vector<char> chunk(2 + count);
        uint16_t word = uint16_t(count);
        // The count is copied as bytes, since a char buffer gives no promise of alignment for a
        // 16-bit write.
        std::memcpy(chunk.data(), &word, 2);
        std::memcpy(chunk.data() + 2, stream.data() + sent, count);
        EXPECT_EQ(int(count), Escape(dc, PASSTHROUGH, int(chunk.size()), chunk.data(), nullptr));
        sent += count;
    }
    // A block that claims more bytes than it holds is refused.
    EXPECT_EQ(SP_ERROR, Escape(dc, PASSTHROUGH, 3, block, nullptr));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    // The first job has no .ps file beside it, because one is written only when the setting is on.
    EXPECT_EQ((std::vector<std::string>{"Plain.pdf", "With PostScript.pdf", "With PostScript.ps"}), fFolder.Names());
    EXPECT_EQ(stream, ReadFile(fFolder / "With PostScript.ps"));
    uint16_t blocks[4] = {};
    // Three and not four: the refused block is not recorded.
    ASSERT_EQ(3u, winapi::LastPassthroughBlocks(blocks, 4));
    EXPECT_EQ(32512, blocks[0]);
    EXPECT_EQ(32512, blocks[1]);
    EXPECT_EQ(4976, blocks[2]);
    // At 72 dots per inch a point is a pixel, so 612 by 792 is the whole Letter page and nothing
    // can hide outside the crop.
    Gray a = RenderCrop(fFolder / "Plain.pdf", 1, 72, 0, 0, 612, 792, fFolder / "a");
    Gray b = RenderCrop(fFolder / "With PostScript.pdf", 1, 72, 0, 0, 612, 792, fFolder / "b");
    ASSERT_EQ(612, a.width);
    // Equal pixels mean that the passed bytes left no trace in the PDF. If the second rendering
    // failed, its empty text would differ here as well.
    EXPECT_EQ(a.pixels, b.pixels);
}

} // namespace

}  // namespace PrinterTestFile
