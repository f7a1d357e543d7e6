// program/tests/userpath/DocumentFlows.cpp: closing and quitting with a changed document. Each
// flow opens a small picture (Ctrl+O with its path), changes it (Image > Filter Image..., Invert)
// and closes its window or quits: the program asks whether to save the changes, and each answer
// does what it says (Save writes the file and closes, Don't Save closes, Cancel keeps the window
// and the program running). Opening a picture that is open already brings its window forward.
//
// The picture has a colour no part of the program's own look uses, so that its window shows on
// the screen where it is; inverted it has another such colour.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace DocumentFlowsFile {

using namespace userpath;

constexpr Rgb kPictureColour = 0x2E8B57;
constexpr Rgb kInvertedColour = 0xFFFFFF ^ kPictureColour;
constexpr int kPictureWidth = 64, kPictureHeight = 48;
constexpr long kPicturePixels = long(kPictureWidth) * kPictureHeight;

// Where things are in these flows, in the classic metrics. The Image menu's Filter Image item is
// its fourth row, below the first separator; the filter dialog opens with Invert, the only
// filter, chosen, so Enter runs it. The save question's buttons, from its frame's bottom-right
// corner: Save, Don't Save, Cancel.
constexpr Point kFilterItemFromMenuCorner{40, 70};
constexpr Point kCloseBoxFromCaptionEnd{-10, 8};
constexpr Point kSaveFromAlertCorner{-222, -27};
constexpr Point kDontSaveFromAlertCorner{-132, -27};
constexpr Point kCancelFromAlertCorner{-47, -27};

long CountOf(const Picture& p, Rgb colour) {
    Rect all = p.Bounds();
    return long(p.ShareOf(colour, all) * double(all.Width()) * all.Height() + 0.5);
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the screen shows of the picture: empty when it shows once in `colour` (all of it, in one
// window) and nowhere in the other colour.
std::string ShownOnceIn(const Picture& p, Rgb colour) {
    Rgb other = colour == kPictureColour ? kInvertedColour : kPictureColour;
    long shown = CountOf(p, colour), otherShown = CountOf(p, other);
    if (shown == kPicturePixels && otherShown == 0) return {};
    return std::to_string(shown) + " pixels show its colour and " + std::to_string(otherShown) +
           " the other one (" + std::to_string(kPicturePixels) + " are one picture)";
}

std::string Gone(const Picture& p) {
    long shown = CountOf(p, kPictureColour) + CountOf(p, kInvertedColour);
    return shown == 0 ? std::string() : std::to_string(shown) + " pixels of the picture still show";
}

// A run with the picture open in its window, in front.
class PictureRun {
public:
    explicit PictureRun(FlowRun& run) : fRun(run) {
        fRun.Start();
        fPath = fRun.Home() / "picture.bmp";
        WriteBmp(fPath, kPictureWidth, kPictureHeight, kPictureColour);
        fSaved = Bytes(fPath);
        Open();
    }

    // Ctrl+O, the picture's path and Enter; waits until it shows, once, in the one active window,
    // which is the picture's window from then on.
    void Open() {
        fRun.Type({XK_Control_L, XK_o}, "Ctrl+O");
        ActiveWindow dialog = fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame}, "the Open dialog");
        fRun.TypeText(fPath.string(), "the Open dialog's file name");
        fRun.Type({XK_Return}, "Enter in the Open dialog");
        Picture look =
            fRun.WaitFor(kBelowMenuBar, "the Open dialog gone and the picture shown once, in front",
                         [&](const Picture& p) {
                             auto windows = p.FindActiveWindows(kBelowMenuBar);
                             if (windows.size() != 1 || windows[0].frame == dialog.frame)
                                 return std::string("the Open dialog or no window is active");
                             return ShownOnceIn(p, fInverted ? kInvertedColour : kPictureColour);
                         });
        fWindow = look.FindActiveWindows(kBelowMenuBar)[0];
    }

    // Image > Filter Image..., Enter in the filter dialog; waits for the inverted picture.
    void Invert() {
        Picture bar = fRun.WaitForStill({0, 0, kScreenWidth, kMenuBarBottom});
        Point image{};
        for (Point title : MenuBarTitles(bar))
            if (title.x > kWindowMenu.at.x + 30) {
                image = title;
                break;
            }
        if (image.x == 0) fRun.Fail("expected the picture window's Image menu after Window on the menu bar");
        fRun.Click(image, "Image on the menu bar");
        Rect menu;
        fRun.WaitFor(kMenuArea, "the Image menu drawn below its title", [&](const Picture& p) {
            return MenuShown(p, {"Image", image}, &menu);
        });
        fRun.Click(Point{menu.left, menu.top} + kFilterItemFromMenuCorner, "Image > Filter Image...");
        fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame}, "the filter dialog");
        fRun.Type({XK_Return}, "Enter in the filter dialog (Invert)");
        fInverted = true;
        fRun.WaitFor(kBelowMenuBar, "the picture shown inverted",
                     [&](const Picture& p) { return ShownOnceIn(p, kInvertedColour); });
    }

    // The picture window's close box; waits for the save question.
    ActiveWindow CloseByBox() {
        fRun.Click(Point{fWindow.caption.right, fWindow.caption.top} + kCloseBoxFromCaptionEnd,
                   "the picture window's close box");
        return fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame},
                                     "the question to save the changes");
    }
    ActiveWindow QuitByCtrlQ() {
        fRun.Type({XK_Control_L, XK_q}, "Ctrl+Q");
        return fRun.WaitForNewWindow({fRun.Front().frame, fWindow.frame},
                                     "the question to save the changes");
    }

    void Answer(const ActiveWindow& alert, Point fromCorner, const std::string& button) {
        fRun.Click(Point{alert.frame.right, alert.frame.bottom} + fromCorner, button + " in the question");
    }

    // The question gone and the inverted picture kept in its window.
    void ExpectKept(const ActiveWindow& alert) {
        fRun.WaitFor(alert.frame, "the question gone", [&](const Picture& p) {
            return p.ShareOf(kActiveCaption, alert.caption) == 0 ? std::string() : "it still shows";
        });
        // The window under the question is drawn again after it went, which on a busy machine
        // takes a moment: wait for the picture, then watch it stay.
        auto changedPicture = [](const Picture& p) { return ShownOnceIn(p, kInvertedColour); };
        fRun.WaitFor(kBelowMenuBar, "the changed picture shown again in its window", changedPicture);
        fRun.ExpectKept(kBelowMenuBar, "the changed picture to stay in its window", changedPicture);
    }
    void WaitUntilClosed() {
        fRun.WaitFor(kBelowMenuBar, "the picture window closed", [](const Picture& p) { return Gone(p); });
    }

    // Expects the file as it was (`changed` false) or holding the inverted picture; `what` says
    // which. While the program runs it waits for it; after it ended, the file is looked at once.
    void ExpectFile(const std::string& what, bool changed) {
        auto seen = [&](const Picture&) -> std::string {
            std::string now = Bytes(fPath);
            if ((now != fSaved) != changed)
                return now != fSaved ? "its bytes changed" : "its bytes are as before";
            if (!changed) return {};
            // The first pixel (blue, green, red) is the inverted colour.
            if (now.size() < 57) return "it holds only " + std::to_string(now.size()) + " bytes";
            Rgb first = Rgb(uint8_t(now[56])) << 16 | Rgb(uint8_t(now[55])) << 8 | Rgb(uint8_t(now[54]));
            return first == kInvertedColour ? std::string() : "its first pixel is not the inverted colour";
        };
        if (fEnded) {
            if (std::string problem = seen(Picture()); !problem.empty())
                fRun.Fail("expected " + what + " in " + fPath.string() + ", but " + problem);
            return;
        }
        fRun.WaitFor({0, 0, 1, 1}, what + " in " + fPath.string(), seen);
    }
    void ExpectCleanExit() {
        fRun.ExpectCleanExit();
        fEnded = true;
    }

    const ActiveWindow& Window() const { return fWindow; }

private:
    FlowRun& fRun;
    std::filesystem::path fPath;
    std::string fSaved;
    ActiveWindow fWindow;
    bool fInverted = false;
    bool fEnded = false;
};

// The flows.

void CloseChangedCancelThenDontSave(FlowRun& run) {
    PictureRun picture(run);
    picture.Invert();
    ActiveWindow alert = picture.CloseByBox();
    picture.Answer(alert, kCancelFromAlertCorner, "Cancel");
    picture.ExpectKept(alert);
    alert = picture.CloseByBox();
    picture.Answer(alert, kDontSaveFromAlertCorner, "Don't Save");
    picture.WaitUntilClosed();
    picture.ExpectFile("the picture's file as it was", false);
}

void CloseChangedSave(FlowRun& run) {
    PictureRun picture(run);
    picture.Invert();
    ActiveWindow alert = picture.CloseByBox();
    picture.Answer(alert, kSaveFromAlertCorner, "Save");
    picture.WaitUntilClosed();
    picture.ExpectFile("the inverted picture written to its file", true);
}

void QuitChangedCancelThenDontSave(FlowRun& run) {
    PictureRun picture(run);
    picture.Invert();
    ActiveWindow alert = picture.QuitByCtrlQ();
    picture.Answer(alert, kCancelFromAlertCorner, "Cancel");
    picture.ExpectKept(alert);
    alert = picture.QuitByCtrlQ();
    picture.Answer(alert, kDontSaveFromAlertCorner, "Don't Save");
    picture.ExpectCleanExit();
    picture.ExpectFile("the picture's file as it was", false);
}

void QuitChangedSave(FlowRun& run) {
    PictureRun picture(run);
    picture.Invert();
    ActiveWindow alert = picture.QuitByCtrlQ();
    picture.Answer(alert, kSaveFromAlertCorner, "Save");
    picture.ExpectCleanExit();
    picture.ExpectFile("the inverted picture written to its file", true);
}

void ReopenBringsTheOpenWindowForward(FlowRun& run) {
    PictureRun picture(run);
    Rect threads = run.Front().frame;
    // The Threads window in front, by a click on a part of it the picture's window leaves free.
    Point free{threads.right - 20, threads.bottom - 20};
    if (picture.Window().frame.Contains(free))
        run.Fail("the picture's window covers the Threads window's corner");
    run.Click(free, "the Threads window");
    run.WaitFor(kBelowMenuBar, "the Threads window active", [&](const Picture& p) -> std::string {
        auto w = p.FindActiveWindows(kBelowMenuBar);
        return w.size() == 1 && w[0].frame == threads ? std::string() : "it is not the one active window";
    });
    Rect opened = picture.Window().frame;
    picture.Open(); // waits for the picture, once, in the one active window
    if (picture.Window().frame != opened)
        run.Fail("expected the picture's window at " + ToString(opened) +
                 " in front again, but the active window is at " + ToString(picture.Window().frame));
}

const Flow kFlows[] = {
    {"CloseChangedCancelThenDontSave", CloseChangedCancelThenDontSave},     // Cancel keeps; Don't Save closes
    {"CloseChangedSave", CloseChangedSave},                                 // Save writes the file and closes
    {"QuitChangedCancelThenDontSave", QuitChangedCancelThenDontSave, true}, // Cancel stops the quit
    {"QuitChangedSave", QuitChangedSave, true},                             // Save writes, then quits
    {"ReopenBringsTheOpenWindowForward", ReopenBringsTheOpenWindowForward}, // no second window
};

USERPATH_FLOWS(Documents, kFlows);

} // namespace DocumentFlowsFile
