// program/tests/userpath/ModelerFlows.cpp: the modelers as a new user meets them. An object is
// opened in its modeler in the scene's 3D window (Insert > Extrusion, Insert > 3D Text, a
// double-click on a primitive's node in the hierarchy), and the window goes back to the scene with
// the pane's Apply or Restore button, with Escape and with Return; the program then quits cleanly
// (an extrusion with a rectangle drawn into its section once crashed the quit).
#include "program/tests/userpath/FlowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace ModelerFlowsFile {

using namespace userpath;

constexpr MenuTitle kInsertMenu{"Insert", {96, 27}};
// The Insert menu's items, from its frame's top: 3D Text, Extrusion, Sphere.
constexpr int kTextItemFromMenuTop = 10, kExtrusionItemFromMenuTop = 28, kSphereItemFromMenuTop = 45;
constexpr int kInsertItemX = 115;
// The Window menu ends with the document's windows: the hierarchy ("Untitled 1"), the 3D window
// and the scene settings; the hierarchy's item, from the menu frame's bottom.
constexpr int kHierarchyItemFromMenuBottom = -45;
constexpr int kWindowItemX = 298;
// The rectangle tool in the program's tool column while an extrusion is edited.
constexpr Point kRectangleTool{10, 189};
// In the 3D window, from its frame's bottom-left: the pane's Apply and Restore buttons.
constexpr Point kApplyFromBottomLeft{221, -11};
constexpr Point kRestoreFromBottomLeft{273, -11};
// In the hierarchy, from its frame's top-left: the scene's third child (below the camera and the
// light), where an inserted object goes.
constexpr Point kThirdNodeFromTopLeft{144, 180};
// A double click: its first click apart from an earlier one, its second soon after its first.
constexpr auto kApartFromTheClick = std::chrono::milliseconds(600);
constexpr auto kBetweenTheClicks = std::chrono::milliseconds(150);
// The save question's Don't Save button, from its frame's bottom-right corner.
constexpr Point kDontSaveFromAlertCorner{-132, -27};

// The row of the 3D window's own menu bar (below its caption): the scene's menus, or the
// modeler's.
Rect MenuRow(const ActiveWindow& window) {
    return {window.frame.left + 4, window.caption.bottom + 1, window.frame.left + 240, window.caption.bottom + 15};
}

// A user in front of the new scene's 3D window, who opens objects in their modelers and goes back.
class ModelerUser {
public:
    explicit ModelerUser(FlowRun& run) : fRun(run) {
        fRun.Start();
        fWindow = fRun.Front();
        fSceneMenus = fRun.WaitForStill(MenuRow(fWindow));
    }

    // Window > Untitled 1: the hierarchy comes to the front (Insert works from it).
    void ShowHierarchy() {
        fRun.Click(kWindowMenu.at, "the Window menu's title");
        Rect menu;
        fRun.WaitFor(kMenuArea, "the Window menu drawn below its title",
                     [&](const Picture& p) { return MenuShown(p, kWindowMenu, &menu); });
        fRun.Click({kWindowItemX, menu.bottom + kHierarchyItemFromMenuBottom}, "Untitled 1 (the hierarchy) in the Window menu");
        fRun.WaitFor(kMenuArea, "the Window menu closed", [&](const Picture& p) -> std::string {
            return MenuShown(p, kWindowMenu).empty() ? "it still shows" : std::string();
        });
        fRun.WaitForStill(kBelowMenuBar);
        fRun.WaitFor(kBelowMenuBar, "one active window", [&](const Picture& p) -> std::string {
            auto windows = p.FindActiveWindows(kBelowMenuBar);
            if (windows.size() == 1) {
                fHierarchy = windows[0];
                return {};
            }
            return std::to_string(windows.size()) + " windows with an active caption show";
        });
    }

    // Insert > the item `fromTop` below the menu's top.
    void Insert(int fromTop, const std::string& item) {
        fRun.Click(kInsertMenu.at, "the Insert menu's title");
        Rect menu;
        fRun.WaitFor(kMenuArea, "the Insert menu drawn below its title",
                     [&](const Picture& p) { return MenuShown(p, kInsertMenu, &menu); });
        fRun.Click({kInsertItemX, menu.top + fromTop}, item + " in the Insert menu");
    }

    // Insert > Extrusion, the new object's name taken as offered: the extrusion modeler shows.
    void InsertExtrusion() {
        ShowHierarchy();
        Insert(kExtrusionItemFromMenuTop, "Extrusion");
        const ActiveWindow naming = fRun.WaitForNewWindow({fWindow.frame, fHierarchy.frame}, "the new object's name dialog");
        fRun.Type({XK_Return}, "Return in the name dialog (OK)");
        fRun.WaitFor(naming.frame, "the name dialog gone", [&](const Picture& p) {
            return p.ShareOf(kActiveCaption, naming.caption) == 0 ? std::string() : "it still shows";
        });
        ExpectModeler("the extrusion modeler");
    }

    // Insert > 3D Text: the 3D text editor shows, its text field taking the keys.
    void InsertText() {
        ShowHierarchy();
        Insert(kTextItemFromMenuTop, "3D Text");
        ExpectModeler("the 3D text editor");
    }

    // Insert > Sphere, then a double-click on its node in the hierarchy: the sphere's modeler.
    void OpenSphereFromItsNode() {
        ShowHierarchy();
        Insert(kSphereItemFromMenuTop, "Sphere");
        fRun.WaitForStill(kBelowMenuBar);
        const Point node = Point{fHierarchy.frame.left, fHierarchy.frame.top} + kThirdNodeFromTopLeft;
        fRun.Click(node, "the sphere's node in the hierarchy");
        fRun.WaitForStill(kBelowMenuBar);
        // Past the double-click time, so that the selecting click and the double click stay apart.
        std::this_thread::sleep_for(kApartFromTheClick);
        fRun.Click(node, "the sphere's node (a double click's first click)");
        std::this_thread::sleep_for(kBetweenTheClicks);
        fRun.Click(node, "the sphere's node (a double click's second click)");
        ExpectModeler("the sphere's modeler");
    }

    // Draws a rectangle into the extrusion's section with the rectangle tool.
    void DrawRectangle() {
        fRun.Click(kRectangleTool, "the rectangle tool");
        const Point centre{(fWindow.frame.left + fWindow.frame.right) / 2, (fWindow.frame.top + fWindow.frame.bottom) / 2};
        const Picture before = fRun.WaitForStill(fWindow.frame);
        fRun.Drag(centre + Point{-50, -65}, centre + Point{50, 15}, "a rectangle in the extrusion's section");
        fRun.WaitFor(fWindow.frame, "the extruded rectangle drawn", [&](const Picture& p) -> std::string {
            return p.CountDifferences(before, fWindow.frame) > 2000 ? std::string() : "the view did not change";
        });
        fRun.WaitForStill(fWindow.frame);
    }

    void ClickApply() {
        fRun.Click(Point{fWindow.frame.left, fWindow.frame.bottom} + kApplyFromBottomLeft, "Apply in the 3D window");
    }
    void ClickRestore() {
        fRun.Click(Point{fWindow.frame.left, fWindow.frame.bottom} + kRestoreFromBottomLeft, "Restore in the 3D window");
    }

    // The window shows the scene again: its own menus are the scene's.
    void ExpectScene() {
        fRun.WaitFor(MenuRow(fWindow), "the 3D window showing the scene again, with its menus",
                     [&](const Picture& p) -> std::string {
                         return p.CountDifferences(fSceneMenus, MenuRow(fWindow)) == 0
                                    ? std::string()
                                    : "the window's menus are not the scene's";
                     });
        fRun.WaitForStill(kBelowMenuBar);
    }

    // Ctrl+Q, Don't Save: the program quits and ends cleanly.
    void QuitWithoutSaving() {
        fRun.Type({XK_Control_L, XK_q}, "Ctrl+Q");
        const ActiveWindow question = fRun.WaitForNewWindow({fWindow.frame, fHierarchy.frame}, "the question to save the changes");
        fRun.Click(Point{question.frame.right, question.frame.bottom} + kDontSaveFromAlertCorner, "Don't Save in the question");
        fRun.ExpectCleanExit();
    }

private:
    // The modeler shows in the 3D window, and that window is the active one (a user's keys go
    // to it).
    void ExpectModeler(const std::string& what) {
        fRun.WaitFor(kBelowMenuBar, what + " in the active 3D window (its menus are not the scene's)",
                     [&](const Picture& p) -> std::string {
                         if (p.CountDifferences(fSceneMenus, MenuRow(fWindow)) == 0) return "the scene's menus show";
                         ActiveWindow front;
                         return FindFront(p, front) && front.frame == fWindow.frame
                                    ? std::string()
                                    : "the 3D window is not the active window";
                     });
        fRun.WaitForStill(kBelowMenuBar);
    }

    FlowRun& fRun;
    ActiveWindow fWindow, fHierarchy;
    Picture fSceneMenus;
};

void AnExtrusionWithARectangleAppliesReturnsAndQuits(FlowRun& run) {
    ModelerUser user(run);
    user.InsertExtrusion();
    user.DrawRectangle();
    user.ClickApply();
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void AnExtrusionWithARectangleLeftWithEscapeQuits(FlowRun& run) {
    ModelerUser user(run);
    user.InsertExtrusion();
    user.DrawRectangle();
    run.Type({XK_Escape}, "Escape in the extrusion modeler");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void AnExtrusionAppliedReturns(FlowRun& run) {
    ModelerUser user(run);
    user.InsertExtrusion();
    user.ClickApply();
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void AnExtrusionLeftWithEscape(FlowRun& run) {
    ModelerUser user(run);
    user.InsertExtrusion();
    run.Type({XK_Escape}, "Escape in the extrusion modeler");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void AnExtrusionLeftWithReturn(FlowRun& run) {
    ModelerUser user(run);
    user.InsertExtrusion();
    run.Type({XK_Return}, "Return in the extrusion modeler");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void A3DTextAppliedWithReturn(FlowRun& run) {
    ModelerUser user(run);
    user.InsertText();
    run.TypeText("Hi", "the 3D text's text field");
    run.Type({XK_Return}, "Return in the 3D text editor (\"Press Enter to apply the changes.\")");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void A3DTextLeftWithEscape(FlowRun& run) {
    ModelerUser user(run);
    user.InsertText();
    run.Type({XK_Escape}, "Escape in the 3D text editor");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void ASphereOpenedFromItsNodeApplies(FlowRun& run) {
    ModelerUser user(run);
    user.OpenSphereFromItsNode();
    user.ClickApply();
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void ASphereOpenedFromItsNodeRestores(FlowRun& run) {
    ModelerUser user(run);
    user.OpenSphereFromItsNode();
    user.ClickRestore();
    user.ExpectScene();
    user.QuitWithoutSaving();
}

void ASphereOpenedFromItsNodeLeftWithEscapeAndWithReturn(FlowRun& run) {
    ModelerUser user(run);
    user.OpenSphereFromItsNode();
    run.Type({XK_Escape}, "Escape in the sphere's modeler");
    user.ExpectScene();
    user.OpenSphereFromItsNode();
    run.Type({XK_Return}, "Return in the sphere's modeler");
    user.ExpectScene();
    user.QuitWithoutSaving();
}

const Flow kFlows[] = {
    {"AnExtrusionAppliedReturns", AnExtrusionAppliedReturns, true},
    {"AnExtrusionLeftWithEscape", AnExtrusionLeftWithEscape, true},
    {"AnExtrusionLeftWithReturn", AnExtrusionLeftWithReturn, true},
    {"A3DTextAppliedWithReturn", A3DTextAppliedWithReturn, true},
    {"A3DTextLeftWithEscape", A3DTextLeftWithEscape, true},
    {"ASphereOpenedFromItsNodeApplies", ASphereOpenedFromItsNodeApplies, true},
    {"ASphereOpenedFromItsNodeRestores", ASphereOpenedFromItsNodeRestores, true},
    {"ASphereOpenedFromItsNodeLeftWithEscapeAndWithReturn", ASphereOpenedFromItsNodeLeftWithEscapeAndWithReturn, true},
    {"AnExtrusionWithARectangleAppliesReturnsAndQuits", AnExtrusionWithARectangleAppliesReturnsAndQuits, true},
    {"AnExtrusionWithARectangleLeftWithEscapeQuits", AnExtrusionWithARectangleLeftWithEscapeQuits, true},
};

USERPATH_FLOWS(Modelers, kFlows);

} // namespace ModelerFlowsFile
