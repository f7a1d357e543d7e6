// program/tests/userpath/PrintFlows.cpp: printing a picture. Each flow opens a small picture
// (Ctrl+O with its path) and prints it with Ctrl+P: OK in the print dialog writes one PDF file
// into the print folder (TESSERA_PRINT_FOLDER), a Letter page that holds the picture at the top
// left at its size (72 dots an inch: a pixel a point); Cancel writes nothing. File > Page
// Setup... shows its dialog, and a landscape page chosen there is the page printed next. A PDF
// that cannot be written is told in an alert.
//
// The PDF is read with poppler's pdfinfo and pdftoppm when they are installed; without them the
// flows check only that the file is a PDF.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace PrintFlowsFile {

using namespace userpath;

// The picture: a colour no part of the program's look uses, 72 x 36 pixels, which print at 300
// x 150 dots on the printer's 300 dots an inch.
constexpr Rgb kPictureColour = 0x2E8B57;
constexpr int kPictureWidth = 72, kPictureHeight = 36;
constexpr long kPicturePixels = long(kPictureWidth) * kPictureHeight;
constexpr int kPrinterDpi = 300;

// Where things are, from the bottom-right corner of their frames, in the classic metrics: the
// print dialog's OK and Cancel, the print-setup dialog's Landscape and OK, and the File menu's
// Page Setup... (the fourth item from its bottom: Page Setup..., Print..., Preferences..., Exit).
constexpr Point kOkFromPrintCorner{-283, -29};
constexpr Point kCancelFromPrintCorner{-182, -29};
constexpr Point kLandscapeFromSetupCorner{-146, -76};
constexpr Point kOkFromSetupCorner{-283, -28};
constexpr Point kPageSetupFromFileMenuCorner{40, -77}; // from the bottom-left corner

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

bool Installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The value of a "Name: value" line of pdfinfo's answer, blanks trimmed; empty when none.
std::string InfoLine(const std::string& info, const std::string& name) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            size_t from = line.find_first_not_of(' ', name.size() + 1);
            return from == std::string::npos ? std::string() : line.substr(from);
        }
    return {};
}

// Where the picture's colour is on the PDF's page drawn at the printer's resolution: the box
// around those pixels. Empty when it cannot be drawn or holds none.
std::optional<Rect> PictureOnPage(const std::filesystem::path& pdf, const std::filesystem::path& scratch) {
    // The top left of the page is enough: the picture is printed there.
    std::filesystem::path stem = scratch / "page";
    if (!Output("pdftoppm -r " + std::to_string(kPrinterDpi) +
                " -f 1 -l 1 -singlefile -x 0 -y 0 -W 800 -H 800 " + Quoted(pdf) + " " + Quoted(stem)))
        return std::nullopt;
    std::ifstream in(stem.string() + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return std::nullopt;
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return std::nullopt;
    auto near = [](int a, int b) { return a - b < 8 && b - a < 8; };
    Rect box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
            if (!near(p[0], (kPictureColour >> 16) & 0xFF) || !near(p[1], (kPictureColour >> 8) & 0xFF) ||
                !near(p[2], kPictureColour & 0xFF))
                continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    if (box.IsEmpty()) return std::nullopt;
    return box;
}

long CountOf(const Picture& p, Rgb colour) {
    Rect all = p.Bounds();
    return long(p.ShareOf(colour, all) * double(all.Width()) * all.Height() + 0.5);
}

// A run with the picture open in its window, in front.
class PrintRun {
public:
    explicit PrintRun(FlowRun& run) : fRun(run) {
        fRun.Start();
        std::filesystem::path path = fRun.Home() / "picture.bmp";
        WriteBmp(path, kPictureWidth, kPictureHeight, kPictureColour);
        fRun.Type({XK_Control_L, XK_o}, "Ctrl+O");
        ActiveWindow open = fRun.WaitForNewWindow({fRun.Front().frame}, "the Open dialog");
        fRun.TypeText(path.string(), "the Open dialog's file name");
        fRun.Type({XK_Return}, "Enter in the Open dialog");
        Picture shown = fRun.WaitFor(
            kBelowMenuBar, "the picture shown in its window, in front", [&](const Picture& p) -> std::string {
                auto windows = p.FindActiveWindows(kBelowMenuBar);
                if (windows.size() != 1 || windows[0].frame == open.frame)
                    return "the Open dialog or no window is active";
                long pixels = CountOf(p, kPictureColour);
                if (pixels == kPicturePixels) return {};
                return std::to_string(pixels) + " pixels show the picture's colour, not " +
                       std::to_string(kPicturePixels);
            });
        fWindow = shown.FindActiveWindows(kBelowMenuBar)[0];
    }

    // Ctrl+P; waits for the print dialog.
    ActiveWindow PrintDialog() {
        fRun.Type({XK_Control_L, XK_p}, "Ctrl+P");
        return fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame}, "the print dialog");
    }
    // File > Page Setup...; waits for its dialog.
    ActiveWindow PageSetupDialog() {
        fRun.Click(kFileMenu.at, "File");
        Rect menu;
        fRun.WaitFor(kMenuArea, "the File menu drawn below its title",
                     [&](const Picture& p) { return MenuShown(p, kFileMenu, &menu); });
        fRun.Click(Point{menu.left, menu.bottom} + kPageSetupFromFileMenuCorner, "File > Page Setup...");
        return fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame}, "the print-setup dialog");
    }
    void Click(const ActiveWindow& dialog, Point fromCorner, const std::string& what) {
        fRun.Click(Point{dialog.frame.right, dialog.frame.bottom} + fromCorner, what);
    }
    void WaitUntilGone(const ActiveWindow& dialog, const std::string& what) {
        fRun.WaitFor(dialog.frame, what + " gone", [&](const Picture& p) {
            return p.ShareOf(kActiveCaption, dialog.caption) == 0 ? std::string() : "it still shows";
        });
    }

    // Waits for one PDF file in the print folder and checks it: its name, one page of `pageSize` (as
    // pdfinfo says it: "612 x 792"), the picture at its size near the page's top left.
    void ExpectPrinted(const std::string& pageSize) {
        std::filesystem::path folder = fRun.PrintFolder();
        std::filesystem::path pdf;
        fRun.WaitFor({0, 0, 1, 1}, "one PDF file in the print folder " + folder.string(),
                     [&](const Picture&) -> std::string {
                         auto files = FilesIn(folder);
                         if (files.size() != 1) return std::to_string(files.size()) + " files are there";
                         std::ifstream in(files[0], std::ios::binary);
                         std::string head(5, '\0');
                         in.read(head.data(), 5);
                         // Written under another name and renamed when complete.
                         if (head != "%PDF-" || files[0].extension() != ".pdf")
                             return files[0].filename().string() + " is not a PDF file";
                         pdf = files[0];
                         return {};
                     });
        // Named after the document printed, picture.bmp.
        if (pdf.filename() != "picture.pdf")
            fRun.Fail("expected the PDF file to be named after the document, picture.pdf, but it is " +
                      pdf.filename().string());
        if (!Installed("pdfinfo") || !Installed("pdftoppm")) return; // poppler-utils is not installed
        std::optional<std::string> info = Output("pdfinfo " + Quoted(pdf));
        if (!info) fRun.Fail("expected pdfinfo to read " + pdf.string() + ", but it could not");
        std::string pages = InfoLine(*info, "Pages"), size = InfoLine(*info, "Page size");
        if (pages != "1" || size.rfind(pageSize + " pts", 0) != 0)
            fRun.Fail("expected " + pdf.string() + " to hold one page of " + pageSize +
                      " points, but pdfinfo says " + pages + " pages of " + size);
        std::optional<Rect> picture = PictureOnPage(pdf, fRun.Home());
        // Its size in dots (a pixel is a point at 72 dots an inch), within a dot.
        const int width = kPictureWidth * kPrinterDpi / 72, height = kPictureHeight * kPrinterDpi / 72;
        auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
        if (!picture || !close(picture->Width(), width) || !close(picture->Height(), height) ||
            picture->left > kPrinterDpi || picture->top > kPrinterDpi)
            fRun.Fail(
                "expected the picture printed at " + std::to_string(width) + " x " + std::to_string(height) +
                " dots near the top left of the page, but " +
                (picture ? "it is at " + ToString(*picture) : std::string("the page does not show it")));
    }
    void ExpectNothingPrinted() {
        std::filesystem::path folder = fRun.PrintFolder();
        fRun.ExpectKept({0, 0, 1, 1}, "the print folder " + folder.string() + " to stay empty",
                        [&](const Picture&) -> std::string {
                            auto files = FilesIn(folder);
                            return files.empty() ? std::string()
                                                 : files[0].filename().string() + " was written";
                        });
    }

private:
    FlowRun& fRun;
    ActiveWindow fWindow;
};

// The flows.

void PrintByCtrlPAndOk(FlowRun& run) {
    PrintRun print(run);
    ActiveWindow dialog = print.PrintDialog();
    print.Click(dialog, kOkFromPrintCorner, "OK in the print dialog");
    print.WaitUntilGone(dialog, "the print dialog");
    print.ExpectPrinted("612 x 792");
}

void PrintCancelled(FlowRun& run) {
    PrintRun print(run);
    ActiveWindow dialog = print.PrintDialog();
    print.Click(dialog, kCancelFromPrintCorner, "Cancel in the print dialog");
    print.WaitUntilGone(dialog, "the print dialog");
    print.ExpectNothingPrinted();
}

void PageSetupLandscapeThenPrint(FlowRun& run) {
    PrintRun print(run);
    ActiveWindow setup = print.PageSetupDialog();
    print.Click(setup, kLandscapeFromSetupCorner, "Landscape in the print-setup dialog");
    print.Click(setup, kOkFromSetupCorner, "OK in the print-setup dialog");
    print.WaitUntilGone(setup, "the print-setup dialog");
    print.ExpectNothingPrinted();
    ActiveWindow dialog = print.PrintDialog();
    print.Click(dialog, kOkFromPrintCorner, "OK in the print dialog");
    print.WaitUntilGone(dialog, "the print dialog");
    print.ExpectPrinted("792 x 612");
}

void PrintFailureAlerts(FlowRun& run) {
    PrintRun print(run);
    std::filesystem::remove_all(run.PrintFolder()); // nowhere to write the file
    ActiveWindow dialog = print.PrintDialog();
    print.Click(dialog, kOkFromPrintCorner, "OK in the print dialog");
    ActiveWindow alert =
        run.WaitForNewWindow({run.Front().frame, dialog.frame}, "an alert that printing failed");
    run.Type({XK_Return}, "Enter in the alert");
    print.WaitUntilGone(alert, "the alert");
}

const Flow kFlows[] = {
    {"PrintByCtrlPAndOk", PrintByCtrlPAndOk},                     // one PDF: a Letter page with the picture
    {"PrintCancelled", PrintCancelled},                           // Cancel writes nothing
    {"PageSetupLandscapeThenPrint", PageSetupLandscapeThenPrint}, // the page chosen is the page printed
    {"PrintFailureAlerts", PrintFailureAlerts},                   // a file that cannot be written: an alert
};

USERPATH_FLOWS(Print, kFlows);

} // namespace PrintFlowsFile
