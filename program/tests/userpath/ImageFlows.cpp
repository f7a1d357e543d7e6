// program/tests/userpath/ImageFlows.cpp: the image and movie module as a user meets it: image files
// of every kind the plug-ins read, and a movie, opened from File > Image > Open Image... and from
// File > Open... and shown; a file that cannot be opened answered by an alert; an image converted
// to 16 colours still shown. The flows write their files into the run's HOME, each picture one
// flat colour that the flow then looks for on the screen.
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <png.h>

#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ImageFlowsFile {

using namespace userpath;

// The pictures: 64 x 48 pixels, one colour each, none of them a colour of the program's frames.
constexpr int kWidth = 64, kHeight = 48;
constexpr Rgb kPngColour = 0x20C040, kTiffColour = 0x2040C0, kBmpColour = 0xC04020, kAviColour = 0xC0C020;
// Most of a picture's pixels, as many as it shows at 1:1 (a movie shows enlarged).
constexpr long kPicturePixels = kWidth * kHeight * 9 / 10;

// Where things are: the File menu's items and the Image submenu's first; the image window's
// Convert... item, the first of its Image menu, from that menu's title.
constexpr Point kOpenItem{40, 65};        // File > Open...
constexpr Point kImageItem{40, 200};      // File > Image
constexpr Point kOpenImageItem{260, 201}; // File > Image > Open Image...
constexpr Point kConvertFromTitle{30, 22};
// In the Enhance Image dialog, from its frame's top-left: the depth popup, and its "4 bits" item
// once the list is down.
constexpr Point kDepthPopup{288, 119};
constexpr Point kFourBitsItem{228, 170};

// Little-endian bytes.
void Put16(std::vector<unsigned char>& bytes, uint32_t v) {
    bytes.push_back(v & 0xFF), bytes.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& bytes, uint32_t v) {
    Put16(bytes, v & 0xFFFF), Put16(bytes, v >> 16);
}
void PutCode(std::vector<unsigned char>& bytes, const char* code) {
    bytes.insert(bytes.end(), code, code + 4);
}
void Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WritePng(const std::filesystem::path& path, Rgb colour) {
    std::vector<unsigned char> rgb;
    for (int i = 0; i < kWidth * kHeight; ++i)
        rgb.insert(rgb.end(),
                   {(unsigned char)(colour >> 16), (unsigned char)(colour >> 8), (unsigned char)colour});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path.string() + ": " + image.message);
}

// An uncompressed RGB TIFF in one strip.
void WriteTiff(const std::filesystem::path& path, Rgb colour) {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    constexpr uint32_t kEntries = 9, kIfd = 8, kBitsAt = kIfd + 2 + kEntries * 12 + 4,
                       kPixelsAt = kBitsAt + 6;
    const Entry entries[kEntries] = {
        {256, kShort, 1, kWidth}, {257, kShort, 1, kHeight}, {258, kShort, 3, kBitsAt},
        {259, kShort, 1, 1},      {262, kShort, 1, 2},       {273, kLong, 1, kPixelsAt},
        {277, kShort, 1, 3},      {278, kShort, 1, kHeight}, {279, kLong, 1, kWidth * kHeight * 3},
    };
    std::vector<unsigned char> bytes{'I', 'I', 42, 0};
    Put32(bytes, kIfd);
    Put16(bytes, kEntries);
    for (const Entry& e : entries) {
        Put16(bytes, e.tag), Put16(bytes, e.type), Put32(bytes, e.count);
        if (e.type == kShort && e.count == 1)
            Put16(bytes, e.value), Put16(bytes, 0);
        else
            Put32(bytes, e.value);
    }
    Put32(bytes, 0); // no further directory
    for (int i = 0; i < 3; ++i) Put16(bytes, 8);
    for (int i = 0; i < kWidth * kHeight; ++i)
        bytes.insert(bytes.end(),
                     {(unsigned char)(colour >> 16), (unsigned char)(colour >> 8), (unsigned char)colour});
    Write(path, bytes);
}

// An uncompressed 24-bit AVI of two frames at 5 frames per second, with its index.
void WriteAvi(const std::filesystem::path& path, Rgb colour) {
    constexpr uint32_t kFrames = 2, kFrameBytes = kWidth * 3 * kHeight; // rows of 192 bytes need no padding
    std::vector<unsigned char> avih, strl, movi, index;
    // The main header.
    for (uint32_t v : {200000u, kFrameBytes * 5, 0u, 0x10u /* has an index */, kFrames, 0u, 1u, kFrameBytes,
                       uint32_t(kWidth), uint32_t(kHeight), 0u, 0u, 0u, 0u})
        Put32(avih, v);
    // The video stream: its header and its format.
    PutCode(strl, "strh"), Put32(strl, 56), PutCode(strl, "vids"), PutCode(strl, "DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 5u, 0u, kFrames, kFrameBytes, 0xFFFFFFFFu, 0u}) Put32(strl, v);
    Put16(strl, 0), Put16(strl, 0), Put16(strl, kWidth), Put16(strl, kHeight);
    PutCode(strl, "strf"), Put32(strl, 40);
    for (uint32_t v : {40u, uint32_t(kWidth), uint32_t(kHeight)}) Put32(strl, v);
    Put16(strl, 1), Put16(strl, 24);
    for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u}) Put32(strl, v);
    // The frames, blue, green and red bytes, and their index entries (offsets from "movi").
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        PutCode(index, "00db"), Put32(index, 0x10 /* key frame */), Put32(index, 4 + uint32_t(movi.size()));
        Put32(index, kFrameBytes);
        PutCode(movi, "00db"), Put32(movi, kFrameBytes);
        for (uint32_t i = 0; i < uint32_t(kWidth * kHeight); ++i)
            movi.insert(movi.end(),
                        {(unsigned char)colour, (unsigned char)(colour >> 8), (unsigned char)(colour >> 16)});
    }
    std::vector<unsigned char> hdrl;
    PutCode(hdrl, "hdrl"), PutCode(hdrl, "avih"), Put32(hdrl, uint32_t(avih.size()));
    hdrl.insert(hdrl.end(), avih.begin(), avih.end());
    PutCode(hdrl, "LIST"), Put32(hdrl, 4 + uint32_t(strl.size())), PutCode(hdrl, "strl");
    hdrl.insert(hdrl.end(), strl.begin(), strl.end());
    std::vector<unsigned char> body;
    PutCode(body, "AVI ");
    PutCode(body, "LIST"), Put32(body, uint32_t(hdrl.size()));
    body.insert(body.end(), hdrl.begin(), hdrl.end());
    PutCode(body, "LIST"), Put32(body, 4 + uint32_t(movi.size())), PutCode(body, "movi");
    body.insert(body.end(), movi.begin(), movi.end());
    PutCode(body, "idx1"), Put32(body, uint32_t(index.size()));
    body.insert(body.end(), index.begin(), index.end());
    std::vector<unsigned char> bytes;
    PutCode(bytes, "RIFF"), Put32(bytes, uint32_t(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    Write(path, bytes);
}

// What the screen shows of a picture of `colour`: empty when most of its pixels show.
std::string PictureShown(const Picture& p, Rgb colour) {
    const Rect area = p.Bounds();
    const long shown = long(p.ShareOf(colour, area) * double(area.Width()) * area.Height() + 0.5);
    if (shown >= kPicturePixels) return {};
    return std::to_string(shown) + " pixels of its colour show, not " + std::to_string(kPicturePixels);
}

// The two commands that open files.
enum class Command { OpenImage, Open };

// Clicks a menu item and waits until the menu hanging from `menuTop` is gone, so that its
// highlighted item is not taken for the window the item opens.
void ChooseItem(FlowRun& run, Point item, const std::string& what, Point menuTop) {
    run.Click(item, what);
    run.WaitFor(kMenuArea, "the menu closed after choosing " + what, [&](const Picture& p) -> std::string {
        return p.RaisedFrameThrough(menuTop) ? "the menu still hangs there" : std::string();
    });
}

// Chooses `command` in the menus; answers the open dialog once it is up. `active` is the window
// active before.
ActiveWindow ChooseOpen(FlowRun& run, Command command, const ActiveWindow& active) {
    run.Click(kFileMenu.at, "File");
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kFileMenu); });
    const Point fileMenuTop{kFileMenu.at.x, kMenuBarBottom};
    if (command == Command::Open) {
        ChooseItem(run, kOpenItem, "Open... in the File menu", fileMenuTop);
    } else {
        run.Click(kImageItem, "Image in the File menu");
        run.WaitFor(kMenuArea, "the Image submenu beside the File menu", [](const Picture& p) -> std::string {
            return p.RaisedFrameThrough({kOpenImageItem.x, kImageItem.y - 10})
                       ? std::string()
                       : "no submenu hangs beside Image";
        });
        ChooseItem(run, kOpenImageItem, "Open Image... in the Image submenu", fileMenuTop);
    }
    return run.WaitForNewWindow({active.frame},
                                command == Command::Open ? "the Open dialog" : "the Open Image dialog");
}

// Opens `path` with `command`: the dialog, the file's whole path typed, Enter.
ActiveWindow OpenFile(FlowRun& run, Command command, const std::filesystem::path& path,
                      const ActiveWindow& active) {
    ActiveWindow dialog = ChooseOpen(run, command, active);
    run.TypeText(path.string(), "the dialog's file name");
    run.Type({XK_Return}, "Enter");
    return dialog;
}

// Every kind of file opened in turn with `command`, each shown in a window of its own.
void OpensEveryKind(FlowRun& run, Command command) {
    struct File {
        const char* name;
        void (*write)(const std::filesystem::path&, Rgb);
        Rgb colour;
    };
    const File files[] = {{"green.png", WritePng, kPngColour},
                          {"blue.tif", WriteTiff, kTiffColour},
                          {"red.bmp",
                           [](const std::filesystem::path& p, Rgb c) { WriteBmp(p, kWidth, kHeight, c); },
                           kBmpColour},
                          {"yellow.avi", WriteAvi, kAviColour}};
    for (const File& file : files) file.write(run.Home() / file.name, file.colour);
    run.Start();
    ActiveWindow active = run.Front();
    for (const File& file : files) {
        const ActiveWindow dialog = OpenFile(run, command, run.Home() / file.name, active);
        active =
            run.WaitForNewWindow({dialog.frame, active.frame}, std::string("the window of ") + file.name);
        run.WaitFor(kBelowMenuBar, std::string("the picture of ") + file.name + " shown",
                    [&](const Picture& p) { return PictureShown(p, file.colour); });
    }
}

void OpenImageOpensEveryKind(FlowRun& run) {
    OpensEveryKind(run, Command::OpenImage);
}

void OpenOpensEveryKind(FlowRun& run) {
    OpensEveryKind(run, Command::Open);
}

// A file no plug-in can read, from both commands: an alert each time, which Enter dismisses.
void AFileThatCannotBeOpenedShowsAnAlert(FlowRun& run) {
    Write(run.Home() / "damaged.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    Write(run.Home() / "notes.xyz", {'h', 'e', 'l', 'l', 'o'});
    Picture before = run.Start();
    const struct {
        Command command;
        const char* name;
    } opened[] = {{Command::OpenImage, "damaged.png"}, {Command::Open, "notes.xyz"}};
    for (const auto& o : opened) {
        const ActiveWindow dialog = OpenFile(run, o.command, run.Home() / o.name, run.Front());
        const ActiveWindow alert = run.WaitForNewWindow({dialog.frame, run.Front().frame},
                                                        std::string("an alert about ") + o.name);
        run.WaitFor(alert.frame, "an alert: a small window of the dialog face",
                    [&](const Picture& p) -> std::string {
                        const double face = p.ShareOf(kFace, alert.frame);
                        if (alert.frame.Width() < 600 && alert.frame.Height() < 300 && face >= 0.5) return {};
                        return "a window " + ToString(alert.frame) + " of " + Percent(face) + " face";
                    });
        run.Type({XK_Return}, "Enter in the alert");
        run.WaitFor(alert.frame, "the alert gone and what it covered as at the start",
                    [&](const Picture& p) { return Restored(p, before, alert.frame); });
    }
}

// Image > Convert... to 4 bits: the picture is still shown, in its colour, which 16 colours hold.
void ConvertedTo4BitsTheImageStaysVisible(FlowRun& run) {
    WriteBmp(run.Home() / "red.bmp", kWidth, kHeight, kBmpColour);
    run.Start();
    const ActiveWindow dialog = OpenFile(run, Command::OpenImage, run.Home() / "red.bmp", run.Front());
    const ActiveWindow window =
        run.WaitForNewWindow({dialog.frame, run.Front().frame}, "the window of red.bmp");
    const Picture shown = run.WaitFor(kBelowMenuBar, "the picture of red.bmp shown",
                                      [&](const Picture& p) { return PictureShown(p, kBmpColour); });
    // The information line at the window's top tells the depth: it changes with the conversion.
    const Rect info{window.frame.left + 4, window.caption.bottom, window.frame.right - 4,
                    window.caption.bottom + 18};
    // The image window's own menus follow the Window menu's title: Image first.
    Point imageMenu;
    run.WaitFor(Rect{0, 0, kScreenWidth, kMenuBarBottom}, "the image window's menus in the menu bar",
                [&](const Picture& p) -> std::string {
                    const std::vector<Point> titles = MenuBarTitles(p);
                    for (size_t i = 0; i + 1 < titles.size(); ++i)
                        if (std::abs(titles[i].x - kWindowMenu.at.x) < 12) {
                            imageMenu = titles[i + 1];
                            return {};
                        }
                    return "no title follows Window's among " + std::to_string(titles.size());
                });
    run.Click(imageMenu, "Image, the title after Window's");
    run.WaitFor(kMenuArea, "the Image menu drawn below its title", [&](const Picture& p) -> std::string {
        return p.RaisedFrameThrough({imageMenu.x, kMenuBarBottom}) ? std::string()
                                                                   : "no menu hangs below Image";
    });
    ChooseItem(run, imageMenu + kConvertFromTitle, "Convert... in the Image menu",
               {imageMenu.x, kMenuBarBottom});
    const ActiveWindow enhance = run.WaitForNewWindow({window.frame}, "the Enhance Image dialog");
    const Point topLeft{enhance.frame.left, enhance.frame.top};
    run.Click(topLeft + kDepthPopup, "the Processed depth popup");
    run.WaitForStill(enhance.frame);
    run.Click(topLeft + kFourBitsItem, "4 bits in the depth list");
    run.WaitForStill(enhance.frame);
    // NOTE: Enter confirms, as OK would: the first click on OK after a choice in the popup is
    // lost (a fault of the popup, not of the conversion).
    run.Type({XK_Return}, "Enter for OK");
    run.WaitFor(info, "the information line rewritten for the converted image",
                [&](const Picture& p) -> std::string {
                    return p.CountDifferences(shown, info) > 0 ? std::string() : "it is as before";
                });
    run.WaitFor(kBelowMenuBar, "the converted picture shown in its colour",
                [&](const Picture& p) { return PictureShown(p, kBmpColour); });
    run.ExpectKept(kBelowMenuBar, "the converted picture to stay shown",
                   [&](const Picture& p) { return PictureShown(p, kBmpColour); });
}

const Flow kFlows[] = {
    {"OpenImageOpensEveryKind", OpenImageOpensEveryKind}, // PNG, TIFF, BMP and AVI from Open Image...
    {"OpenOpensEveryKind", OpenOpensEveryKind},           // the same from Open...
    {"AFileThatCannotBeOpenedShowsAnAlert", AFileThatCannotBeOpenedShowsAnAlert},
    {"ConvertedTo4BitsTheImageStaysVisible", ConvertedTo4BitsTheImageStaysVisible},
};

USERPATH_FLOWS(Images, kFlows);

} // namespace ImageFlowsFile
