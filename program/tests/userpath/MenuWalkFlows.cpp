// program/tests/userpath/MenuWalkFlows.cpp: every enabled menu command, chosen once with a plain
// image document open, leaves the program running. Each flow opens a small picture, finds its
// menu's titles on the bar and walks the menu: it opens it, reads which rows are items and which
// are enabled from the pixels, chooses each enabled item in turn (walking into submenus), closes
// whatever the command opened and checks that the program still runs. Exit, the File menu's last
// item, is left out; after a command that closes the picture (Close) the walk opens it again.
//
// Nothing here knows the menus' texts: the titles are told apart by comparing their drawn words
// with those of the start screen's bar, and items are named by their place ("File > item 11 >
// item 2", counting items from 1 and leaving separators out).
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace MenuWalkFlowsFile {

using namespace userpath;
using namespace std::chrono_literals;

// The menu bar and its titles. Titles are black words on the bar's face, a title's box reaching
// some pixels beyond its word on each side (FlowRun.h: MenuBarWords).
constexpr Rect kBar{0, 18, kScreenWidth, kMenuBarBottom};
constexpr Rect kCaption{0, 0, kScreenWidth, 18};
constexpr Rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};
constexpr Point kCloseBoxFromCaptionEnd{-10, 8}; // the × at a caption's right

// The start screen's bar shows the main window's menus, these first and in this order; the
// picture's window adds menus of its own that the start bar lacks, named from kImageTitles in the
// order they appear. A title is named by comparing its word with the start bar's.
const std::vector<std::string> kStartTitles = {"File",   "Edit",   "Insert", "Operators",
                                               "Render", "Window", "Help"};
const std::vector<std::string> kImageTitles = {"Image", "View"};

// Popup menus. A popup is a raised frame with a 3-pixel border; inside it the rows follow one
// another from the top: an item is kItemHeight rows (the menu font's height and 4 pixels, measured
// on the screen), a separator kSeparatorHeight rows with its dark line 3 rows from its top and
// the light line just below. An enabled item's text (and its check mark and submenu arrow) is
// black; a disabled one's is grey on a white shadow, so it has no black pixel. A submenu's arrow
// lies 7 to 13 pixels inside the row's right end, and the submenu opens beside its row, its first
// row level with it.
constexpr int kMenuBorder = 3;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 8;
constexpr int kSeparatorLine = 3;
constexpr int kArrowFromRight = 13, kArrowWidth = 6, kArrowHalfHeight = 4;
constexpr Rgb kMenuText = 0x000000;
constexpr Rgb kGreyText = 0x808080;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr int kDeepestSubmenu = 2; // File > Image > a plug-in category > its plug-ins
constexpr int kMostItems = 40;     // a menu with more rows than this is taken for a wrong reading

// The picture the flows open: a colour no part of the program's own look uses, so that the
// image window shows where it is.
constexpr Rgb kPictureColour = 0x5B3C9A;
constexpr int kPictureWidth = 64, kPictureHeight = 48;
constexpr int kLeastPictureShown = 400; // pixels of it that must show for a click on it

// The screen has settled when no more than kFlicker pixels changed for kQuietTime (a caret
// blinks, the Threads window draws its history); a screen that keeps changing for kBusyLimit is
// taken as it is.
constexpr long kFlicker = 120;
constexpr auto kQuietTime = 600ms;
constexpr auto kBusyLimit = 4s;
// How long a menu or a window may take to show after the click that opens it, before the walk
// tries to get back to the plain document and opens it again.
constexpr auto kMenuPatience = 8s;
// How many steps (a key, a click) the walk takes to get back to the picture's window in front
// before it gives up.
constexpr int kMostRestoreSteps = 8;

struct BarTitle {
    std::string name;
    int left = 0, right = 0; // the word's columns
    int occurrence = 1;      // the how-many-th title of that name
    Point At() const { return BarWord{left, right}.At(); }
    std::string Describe() const {
        return occurrence == 1 ? name : name + " (title " + std::to_string(occurrence) + " of that name)";
    }
};

// A row of a shown popup menu.
struct MenuRow {
    Rect box;
    bool separator = false, enabled = false, submenu = false;
    Point Middle() const { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }
};

// The rows of the popup `menu` (none in an empty one); none when they do not add up to its height.
std::optional<std::vector<MenuRow>> ReadRows(const Picture& p, Rect menu) {
    Rect inside{menu.left + kMenuBorder, menu.top + kMenuBorder, menu.right - kMenuBorder,
                menu.bottom - kMenuBorder};
    auto lineOf = [&](int y, Rgb colour) {
        for (int x = inside.left + 1; x < inside.right - 1; ++x)
            if (p.At({x, y}) != colour) return false;
        return true;
    };
    std::vector<MenuRow> rows;
    int y = inside.top;
    while (y < inside.bottom && int(rows.size()) < kMostItems) {
        MenuRow row;
        bool separator = y + kSeparatorHeight <= inside.bottom && lineOf(y + kSeparatorLine, kGreyText) &&
                         lineOf(y + kSeparatorLine + 1, kWhite);
        row.separator = separator;
        row.box = {inside.left, y, inside.right, y + (separator ? kSeparatorHeight : kItemHeight)};
        if (!separator) {
            // A selected row is drawn on the caption's blue, its text white or grey.
            bool selected = p.ShareOf(kActiveCaption, row.box) >= 0.5;
            row.enabled = p.ShareOf(kMenuText, row.box) > 0 || (selected && p.ShareOf(kWhite, row.box) > 0);
            Rect arrow{row.box.right - kArrowFromRight, row.Middle().y - kArrowHalfHeight,
                       row.box.right - kArrowFromRight + kArrowWidth, row.Middle().y + kArrowHalfHeight + 1};
            row.submenu = p.ShareOf(kMenuText, arrow) > 0 || (selected && p.ShareOf(kWhite, arrow) > 0);
        }
        rows.push_back(row);
        y = row.box.bottom;
    }
    if (y != inside.bottom) return std::nullopt;
    return rows;
}

std::string DescribeRows(Rect menu) {
    return "the rows of the menu " + ToString(menu) + " do not add up to its height in items of " +
           std::to_string(kItemHeight) + " and separators of " + std::to_string(kSeparatorHeight) + " rows";
}

// A popup shown and its rows.
struct Shown {
    Rect menu;
    std::vector<MenuRow> rows;
};

// What the screen shows beside the row `row` of the popup `parent`: empty when the row's submenu
// shows there, to the popup's right or left, and then `menu` is its frame.
std::string SubmenuShown(const Picture& p, Rect parent, const MenuRow& row, Rect* menu) {
    int top = row.box.top - kMenuBorder;
    for (Point at : {Point{parent.right + 2, top}, Point{parent.left - 3, top}}) {
        auto frame = p.RaisedFrameThrough(at);
        // An empty submenu shows as its border alone.
        if (frame && frame->top == top && frame->Height() >= 2 * kMenuBorder &&
            frame->Width() > 2 * kMenuBorder) {
            *menu = *frame;
            return {};
        }
    }
    return "no menu frame shows beside the row " + ToString(row.box) + " with its top at row " +
           std::to_string(top);
}

// What the screen shows below `title`: empty when the title is highlighted and its menu hangs
// below it (a short menu is lower than those FlowRun's MenuShown() looks for); then
// `menu` is the menu's frame.
std::string TitleMenuShown(const Picture& p, const BarTitle& title, Rect* menu) {
    Rect cell{title.left - kBarWordGap, kBarInk.top, title.right + kBarWordGap,
              kBarInk.bottom}; // the word and the box around it
    double highlighted = p.ShareOf(kActiveCaption, cell);
    auto frame = p.RaisedFrameThrough({title.At().x, kMenuBarBottom});
    double face = frame ? p.ShareOf(kFace, *frame) : 0;
    if (highlighted >= 0.5 && frame && frame->Height() >= 2 * kMenuBorder + kItemHeight && face >= 0.5) {
        *menu = *frame;
        return {};
    }
    return "the title " + title.Describe() + " is " + Percent(highlighted) + " highlighted and " +
           (frame ? "a frame " + ToString(*frame) + " hangs below it, " + Percent(face) + " menu face"
                  : "no menu frame hangs below it");
}

// Whether the main window is active: no dialog or alert is in front.
bool MainActive(const Picture& p) {
    return p.ShareOf(kActiveCaption, kCaption) >= 0.5;
}

// A point on the picture, when enough of it shows and its middle is on it.
std::optional<Point> PictureShown(const Picture& p) {
    long count = 0;
    Rect box{kScreenWidth, kScreenHeight, 0, 0};
    for (int y = kMenuBarBottom; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (p.At({x, y}) == kPictureColour) {
                ++count;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
    Point middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    if (count < kLeastPictureShown || p.At(middle) != kPictureColour) return std::nullopt;
    return middle;
}

// One walk: the program with the picture open, the bar as the picture's window shows it.
class MenuWalk {
public:
    explicit MenuWalk(FlowRun& run) : fRun(run) {}

    // Starts the program, opens the picture and names the titles of the bar.
    void Begin() {
        Picture start = fRun.Start();
        fThreads = fRun.Front().frame;
        std::vector<BarWord> startWords = MenuBarWords(start);
        if (startWords.size() < kStartTitles.size())
            fRun.Fail("expected the start screen's bar to show at least " +
                      std::to_string(kStartTitles.size()) + " titles, but it shows " +
                      std::to_string(startWords.size()));
        std::vector<std::string> startNames = kStartTitles;
        while (startNames.size() < startWords.size())
            startNames.push_back("title " + std::to_string(startNames.size() + 1) + " of the start bar");
        fPicture = fRun.Home() / "walk.bmp";
        WriteBmp(fPicture, kPictureWidth, kPictureHeight, kPictureColour);
        fFileTitle = {kStartTitles[0], startWords[0].left, startWords[0].right};
        OpenPicture();

        // The titles the start bar showed by their words, the others in order.
        size_t added = 0;
        std::string addedAt;
        for (BarWord w : MenuBarWords(fBase)) {
            std::string name;
            for (size_t i = 0; i < startWords.size() && name.empty(); ++i)
                if (SameBarWord(fBase, w, start, startWords[i])) name = startNames[i];
            if (name.empty()) {
                if (added < kImageTitles.size()) name = kImageTitles[added];
                ++added;
                addedAt += " " + std::to_string(w.left);
            }
            int occurrence = 1;
            for (const BarTitle& t : fTitles) occurrence += t.name == name;
            fTitles.push_back({name, w.left, w.right, occurrence});
        }
        if (added != kImageTitles.size())
            fRun.Fail("expected the picture's window to add " + std::to_string(kImageTitles.size()) +
                      " titles to the bar, but " + std::to_string(added) + " are new, at x =" + addedAt);
    }

    std::vector<BarTitle> TitlesNamed(const std::string& name) const {
        std::vector<BarTitle> found;
        for (const BarTitle& t : fTitles)
            if (t.name == name) found.push_back(t);
        return found;
    }

    // Chooses every enabled item of the menu of `title` numbered `first` to `last` (from 1,
    // separators left out), and of their submenus, one at a time.
    void WalkTitle(const BarTitle& title, int first, int last) {
        fFirst = first;
        fLast = last;
        WalkMenu(title, {});
    }

private:
    // Walks the menu reached from `title` through the submenu rows `path` (indices in the rows).
    // The menu is read afresh each time it opens: a command may change it.
    void WalkMenu(const BarTitle& title, const std::vector<int>& path) {
        for (int next = 0;;) {
            std::vector<MenuRow> rows = OpenPath(title, path);
            int index = next;
            while (index < int(rows.size()) && !Walkable(title, path, rows, index)) ++index;
            if (index >= int(rows.size()) || (path.empty() && ItemNumber(rows, index) > fLast)) {
                Restore("the last item of " + Name(title, path));
                return;
            }
            std::vector<int> itemPath = path;
            itemPath.push_back(index);
            std::string item = Name(title, itemPath);
            if (rows[size_t(index)].submenu) {
                if (int(path.size()) >= kDeepestSubmenu)
                    fRun.Fail("expected no submenus more than " + std::to_string(kDeepestSubmenu) +
                              " levels deep, but " + item + " opens one");
                Restore("opening the submenu " + item);
                WalkMenu(title, itemPath);
            } else {
                fRun.Click(rows[size_t(index)].Middle(), item);
                fLastChosen = item;
                Restore(item);
                fRun.ExpectRunning("after choosing " + item + " and closing what it opened");
            }
            next = index + 1;
        }
    }

    // Whether the walk chooses the row: an enabled item of the part walked, but not the File
    // menu's last (Exit).
    bool Walkable(const BarTitle& title, const std::vector<int>& path, const std::vector<MenuRow>& rows,
                  int index) const {
        const MenuRow& row = rows[size_t(index)];
        if (row.separator || !row.enabled) return false;
        if (!path.empty()) return true;
        return ItemNumber(rows, index) >= fFirst && !(title.name == "File" && index == int(rows.size()) - 1);
    }

    // The number of the item in row `index`, counted from 1 with separators left out.
    static int ItemNumber(const std::vector<MenuRow>& rows, int index) {
        int count = 0;
        for (int i = 0; i <= index && i < int(rows.size()); ++i) count += !rows[size_t(i)].separator;
        return count;
    }

    // "File > item 11 > item 2" for the rows `path` of the menus open now: items counted from 1,
    // separators left out.
    std::string Name(const BarTitle& title, const std::vector<int>& path) const {
        std::string name = title.Describe();
        for (size_t level = 0; level < path.size() && level < fOpenRows.size(); ++level)
            name += " > item " + std::to_string(ItemNumber(fOpenRows[level], path[level]));
        return name;
    }

    // Opens the menu of `title` and the submenus of the rows `path`; answers the rows of the last.
    // A menu that does not show in time is tried once more from the plain document.
    std::vector<MenuRow> OpenPath(const BarTitle& title, const std::vector<int>& path) {
        // A program that hangs after a command shows as a menu that does not open: the message
        // names the command.
        const std::string after = fLastChosen.empty() ? "" : " after choosing " + fLastChosen;
        for (bool lastTry = false;; lastTry = true) {
            if (lastTry) Restore("a menu that did not open" + after);
            fRun.Click(title.At(), "the title " + title.Describe());
            std::optional<Shown> shown =
                WaitForMenu("the menu " + title.Describe() + " drawn below its title" + after, lastTry,
                            [&](const Picture& p, Rect* menu) { return TitleMenuShown(p, title, menu); });
            if (shown) fOpenRows.assign(1, shown->rows);
            for (size_t level = 0; level < path.size() && shown; ++level) {
                std::vector<int> sub(path.begin(), path.begin() + long(level) + 1);
                std::string name = Name(title, sub);
                if (path[level] >= int(shown->rows.size()))
                    fRun.Fail("expected " + name + " to open a submenu, but the menu " +
                              ToString(shown->menu) + " has only " + std::to_string(shown->rows.size()) +
                              " rows now");
                MenuRow row = shown->rows[size_t(path[level])];
                Rect parent = shown->menu;
                fRun.Click(row.Middle(), name + " (a submenu)");
                shown = WaitForMenu(
                    "the submenu of " + name + " drawn beside it" + after, lastTry,
                    [&](const Picture& p, Rect* menu) { return SubmenuShown(p, parent, row, menu); });
                if (shown) fOpenRows.push_back(shown->rows);
            }
            if (shown) return shown->rows;
        }
    }

    // Waits for a popup that `check` finds and reads its rows. On a first try answers none when
    // it did not show within kMenuPatience (a window that the last command opened late may have
    // taken the click); on the last try fails then.
    template <class Check>
    std::optional<Shown> WaitForMenu(const std::string& what, bool lastTry, Check check) {
        Shown shown;
        bool found = false;
        auto deadline = std::chrono::steady_clock::now() + kMenuPatience;
        fRun.WaitFor(kWholeScreen, what, [&](const Picture& p) -> std::string {
            Rect menu;
            std::string seen = check(p, &menu);
            if (seen.empty()) {
                if (auto rows = ReadRows(p, menu)) {
                    shown = {menu, *rows};
                    found = true;
                    return {};
                }
                seen = DescribeRows(menu);
            }
            return !lastTry && std::chrono::steady_clock::now() >= deadline ? std::string() : seen;
        });
        if (found) return shown;
        return std::nullopt;
    }

    // Waits for the screen to settle, or for kBusyLimit when it keeps changing (a window that
    // animates, as the About box's scrolling credits); answers the last look.
    Picture Settle(const std::string& when) {
        Picture last;
        auto start = std::chrono::steady_clock::now(), quietSince = start;
        return fRun.WaitFor(
            kWholeScreen, "the screen to settle " + when, [&](const Picture& p) -> std::string {
                auto now = std::chrono::steady_clock::now();
                if (last.Bounds().IsEmpty() || p.CountDifferences(last, kWholeScreen) > kFlicker)
                    quietSince = now;
                last = p;
                return now - quietSince >= kQuietTime || now - start >= kBusyLimit ? std::string()
                                                                                   : "it kept changing";
            });
    }

    bool AtBase(const Picture& p) const { return MainActive(p) && p.CountDifferences(fBase, kBar) == 0; }

    // Gets back to the picture's window in front with no menu open after `item`: closes what it
    // left open (a menu: Escape; a dialog or an alert: Escape, then the active window's close box,
    // then Enter), brings the picture's window to the front by a click on the picture, or opens
    // the picture again when it does not show.
    void Restore(const std::string& item) {
        int dialogSteps = 0;
        bool clickedPicture = false, reopened = false;
        const std::string what = " to close what " + item + " left open";
        for (int step = 0;; ++step) {
            Picture p = Settle("after " + item);
            if (AtBase(p)) return;
            if (step == kMostRestoreSteps) {
                fRun.Fail("expected to get back to the picture's window in front after " + item + ", but " +
                          (MainActive(p)
                               ? "the menu bar stays " + std::to_string(p.CountDifferences(fBase, kBar)) +
                                     " pixels different from the picture window's"
                               : "a window that neither Escape, its close box nor Enter closes "
                                 "stays in front"));
            }
            if (!MainActive(p)) {
                // A dialog or an alert in front.
                int kind = dialogSteps++;
                auto windows = p.FindActiveWindows(kBelowMenuBar);
                if (kind == 2 && !windows.empty()) {
                    Rect caption = windows[0].caption;
                    fRun.Click(Point{caption.right, caption.top} + kCloseBoxFromCaptionEnd,
                               "the close box of the window at " + ToString(windows[0].frame) + what);
                } else {
                    fRun.Type({kind < 2 ? KeySym(XK_Escape) : KeySym(XK_Return)},
                              (kind < 2 ? "Escape" : "Enter") + what);
                }
            } else if (p.ShareOf(kActiveCaption, kBar) > 0) {
                fRun.Type({XK_Escape}, "Escape" + what + " (a menu title is highlighted)");
            } else if (auto at = PictureShown(p); at && !clickedPicture) {
                clickedPicture = true;
                fRun.Click(*at, "the picture to bring its window to the front after " + item);
            } else if (!reopened) {
                reopened = true;
                OpenPicture();
            }
        }
    }

    // File > Image > its first item (Open Image), the picture's path typed into the dialog and
    // Enter. The first time waits for the picture's window in front and keeps the screen as the
    // walk's plain state; later waits for that state again or for an alert.
    void OpenPicture() {
        const std::string what = "opening the picture " + fPicture.string();
        fRun.Click(fFileTitle.At(), "File to open the picture");
        Shown menu =
            *WaitForMenu("the File menu drawn below its title", true,
                         [&](const Picture& p, Rect* m) { return TitleMenuShown(p, fFileTitle, m); });
        auto image =
            std::find_if(menu.rows.begin(), menu.rows.end(), [](const MenuRow& r) { return r.submenu; });
        if (image == menu.rows.end())
            fRun.Fail("expected an item with a submenu (Image) in the File menu at " + ToString(menu.menu));
        MenuRow imageRow = *image;
        fRun.Click(imageRow.Middle(), "File > Image");
        Shown sub =
            *WaitForMenu("the submenu File > Image drawn beside it", true,
                         [&](const Picture& p, Rect* m) { return SubmenuShown(p, menu.menu, imageRow, m); });
        if (sub.rows.empty()) fRun.Fail("expected Open Image in the submenu File > Image, but it is empty");
        fRun.Click(sub.rows[0].Middle(), "File > Image > Open Image");
        ActiveWindow dialog = fRun.WaitForNewWindow({fThreads}, "the Open Image dialog");
        fRun.TypeText(fPicture.string(), "the Open Image dialog's file name");
        fRun.Type({XK_Return}, "Enter in the Open Image dialog");
        bool first = fBase.Bounds().IsEmpty();
        fRun.WaitFor(
            kWholeScreen,
            first ? "the picture's window in front" : "the picture's window in front again, or an alert",
            [&](const Picture& p) -> std::string {
                if (first)
                    return MainActive(p) && PictureShown(p) ? "" : "the picture does not show in front";
                if (AtBase(p)) return {};
                auto windows = p.FindActiveWindows(kBelowMenuBar);
                bool dialogShows = std::any_of(windows.begin(), windows.end(), [&](const ActiveWindow& w) {
                    return w.frame == dialog.frame;
                });
                if (!MainActive(p) && !windows.empty() && !dialogShows) return {};
                return "the menu bar differs from the picture window's";
            });
        if (!first) return;
        fBase = Settle("after " + what);
        if (!MainActive(fBase) || !PictureShown(fBase))
            fRun.Fail("expected the picture's window to stay in front after " + what);
    }

    FlowRun& fRun;
    Rect fThreads;
    std::filesystem::path fPicture;
    BarTitle fFileTitle;
    Picture fBase;                               // the picture's window in front, no menu open
    std::vector<BarTitle> fTitles;               // the bar with the picture's window in front
    std::vector<std::vector<MenuRow>> fOpenRows; // the rows of the menus opened last, from the bar's
    int fFirst = 1, fLast = kMostItems;          // the items of the bar's menu walked
    std::string fLastChosen;                     // the item chosen last
};
// A part of a menu that one flow walks: the items `first` to `last` (from 1, separators left
// out) of every title named `title`, and their submenus.
struct MenuPart {
    const char* title;
    int first = 1, last = kMostItems;
};

template <const MenuPart& part>
void WalkPart(FlowRun& run) {
    MenuWalk walk(run);
    walk.Begin();
    auto titles = walk.TitlesNamed(part.title);
    if (titles.empty())
        run.Fail(std::string("expected a title ") + part.title + " on the menu bar with the picture open");
    for (const BarTitle& title : titles) walk.WalkTitle(title, part.first, part.last);
}

// The File menu takes longest (its Close makes the walk open the picture again): its commands
// before the Image submenu and from there on are two flows.
constexpr MenuPart kFileCommands{"File", 1, 8}, kFileImageOn{"File", 9}, kEdit{"Edit"}, kImage{"Image"},
    kView{"View"}, kWindow{"Window"}, kHelp{"Help"};

// One flow per menu, so that each keeps well within a flow's time.
const Flow kFlows[] = {
    {"WalkFileCommands", WalkPart<kFileCommands>},
    {"WalkFileImageOn", WalkPart<kFileImageOn>},
    {"WalkEdit", WalkPart<kEdit>},
    {"WalkImage", WalkPart<kImage>},
    {"WalkView", WalkPart<kView>},
    {"WalkWindow", WalkPart<kWindow>},
    {"WalkHelp", WalkPart<kHelp>},
};

// Whether a command ends the program does not depend on how its item is clicked: each walk runs
// at one speed, quick clicks, the harder case for the controls.
USERPATH_FLOWS_AT(MenuWalk, kFlows, Speed::Instant);

} // namespace MenuWalkFlowsFile
