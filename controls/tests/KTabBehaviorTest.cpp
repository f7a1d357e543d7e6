// Tab navigation: Tab and Shift+Tab move the target through the candidates of a dialog depth
// first, wrapping at the ends, past views that cannot take it and past groups that keep their
// subviews to themselves; the application's behaviour is attached at start-up and searches the
// target's window or, without a target, the front window.
#include "controls/KTabBehavior.h"

#include "controls/StandardControls.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace KTabBehaviorTestFile {

using view_test::NewView;
using window_test::NewListedWindow;
using window_test::TWindowWorld;

namespace {

/// A view that keeps its subviews from Tab.
class TClosedGroup final : public KView {
public:
    bool TabsIntoSubViews() override { return false; }
};

KView* NewField(KView* superview, int32_t top) {
    KView* field = NewView(superview, {top, 10, top + 20, 110});
    field->SetCanBeTarget(true);
    return field;
}

/// A dialog window: f1, a closed group holding g1, a disabled field, an open group (no target
/// itself) holding n1, a hidden field, f2, f3; every field can be the target.
struct TDialog {
    std::unique_ptr<KWindow> window = NewListedWindow({50, 50, 400, 300});
    std::map<std::string, KView*> views;

    TDialog() {
        window->Open();
        window->SetShown(true, true);
        views["f1"] = NewField(window.get(), 10);
        auto* closed = new TClosedGroup;
        closed->InitView(nullptr, window.get(), {40, 10}, {60, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        views["g1"] = NewField(closed, 10);
        views["disabled"] = NewField(window.get(), 110);
        views["disabled"]->SetEnabled(false, false);
        KView* open = NewView(window.get(), {140, 10, 200, 210});
        views["n1"] = NewField(open, 10);
        views["hidden"] = NewField(window.get(), 210);
        views["hidden"]->SetShown(false, false);
        views["f2"] = NewField(window.get(), 240);
        views["f3"] = NewField(window.get(), 270);
    }
    std::string NameOf(KEventHandler* handler) const {
        for (const auto& [name, view] : views)
            if (view == handler) return name;
        return "other";
    }
};

void PressTab(KApplication& application, bool shift) {
    std::unique_ptr<KEvent> tab = window_test::NewKeyEvent(kTabKey);
    tab->fShift = shift;
    application.HandleKeyDown(*tab);
}

} // namespace

TEST(KApplicationTabBehavior, TabAndShiftTabMoveTheTargetThroughTheDialogAndWrapAround) {
    TWindowWorld world;
    KApplication& application = world.Application();
    application.AddBehavior(new KApplicationTabBehavior);
    TDialog dialog;
    struct Case {
        const char* from;
        bool shift;
        const char* to;
    };
    const Case kCases[] = {
        {"f3", false, "f1"},         // the last field wraps to the first
        {"f1", true, "f3"},          // and back
        {"f1", false, "n1"},         // the closed group, the disabled field are passed
        {"n1", false, "f2"},         // out of the open group, past the hidden field
        {"f2", true, "n1"},          // backward into the open group
        {"n1", true, "f1"},          //
        {"g1", false, "f1"},         // a target inside the closed group is in no searched tree
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(dialog.views[c.from]->BecomeTarget()) << c.from;
        PressTab(application, c.shift);
        EXPECT_EQ(c.to, dialog.NameOf(application.GetTarget())) << c.from << (c.shift ? " Shift+Tab" : " Tab");
    }
}

TEST(KApplicationTabBehavior, WithoutATargetInAWindowTheFrontWindowsFirstCandidateIsTaken) {
    TWindowWorld world;
    KApplication& application = world.Application();
    application.AddBehavior(new KApplicationTabBehavior);
    TDialog dialog;
    application.SetTarget(nullptr);
    PressTab(application, false);
    EXPECT_EQ("f1", dialog.NameOf(application.GetTarget()));
    application.SetTarget(nullptr);
    PressTab(application, true);
    EXPECT_EQ("f3", dialog.NameOf(application.GetTarget()));
}

TEST(KApplicationTabBehavior, WithoutATargetInAWindowTheWindowsAreSearchedFromFrontToBack) {
    TWindowWorld world;
    KApplication& application = world.Application();
    application.AddBehavior(new KApplicationTabBehavior);
    // Made first, second, front; opened in that order, so the screen shows them front, second,
    // first: the order of making is not the order on the screen. The front window has no field.
    std::map<std::string, KView*> views;
    auto first = NewListedWindow({10, 10, 200, 200}, "First");
    auto second = NewListedWindow({20, 20, 210, 210}, "Second");
    auto front = NewListedWindow({30, 30, 220, 220}, "Front");
    views["f1"] = NewField(first.get(), 10);
    views["f2"] = NewField(first.get(), 40);
    views["s1"] = NewField(second.get(), 10);
    views["s2"] = NewField(second.get(), 40);
    for (KWindow* window : {first.get(), second.get(), front.get()}) window->Open();
    ASSERT_EQ(front.get(), application.GetFrontWindow());
    const auto nameOf = [&views](KEventHandler* handler) {
        for (const auto& [name, view] : views)
            if (view == handler) return name;
        return std::string("other");
    };
    struct Case {
        bool shift;
        const char* to;
    };
    const Case kCases[] = {{false, "s1"}, {true, "s2"}};
    for (const Case& c : kCases) {
        application.SetTarget(nullptr);
        PressTab(application, c.shift);
        EXPECT_EQ(c.to, nameOf(application.GetTarget())) << (c.shift ? "Shift+Tab" : "Tab");
    }
}

TEST(KViewTabBehavior, SearchesOnlyItsOwnerAndLeavesOtherKeysAlone) {
    TWindowWorld world;
    KApplication& application = world.Application();
    TDialog dialog;
    std::unique_ptr<KEvent> tab = window_test::NewKeyEvent(kTabKey);

    // On the open group: the target lies outside, so the group's first candidate is next.
    KView* open = dialog.views["n1"]->GetSuperView();
    auto* groupBehavior = new KViewTabBehavior;
    open->AddBehavior(groupBehavior);
    ASSERT_TRUE(dialog.views["f2"]->BecomeTarget());
    EXPECT_TRUE(open->HandleKeyEvent(*tab));
    EXPECT_EQ("n1", dialog.NameOf(application.GetTarget()));
    EXPECT_EQ(nullptr, groupBehavior->GetFoundView());

    // On the window without recursion: only its direct subviews count, so n1 is passed over.
    auto* windowBehavior = new KViewTabBehavior;
    windowBehavior->SetRecurse(false);
    dialog.window->AddBehavior(windowBehavior);
    ASSERT_TRUE(dialog.views["f1"]->BecomeTarget());
    dialog.window->HandleKeyEvent(*tab);
    EXPECT_EQ("f2", dialog.NameOf(application.GetTarget()));

    // Other keys go on to the owner.
    std::unique_ptr<KEvent> letter = window_test::NewKeyEvent('a');
    dialog.window->HandleKeyEvent(*letter);
    EXPECT_EQ("f2", dialog.NameOf(application.GetTarget()));
}

TEST(KApplicationTabBehavior, TheStandardControlsInstallItForStartUp) {
    RegisterStandardControls();
    KTabBehaviorMaker maker = SetTabBehaviorMaker(nullptr);
    ASSERT_NE(nullptr, maker);
    std::unique_ptr<KBehavior> behavior(maker());
    EXPECT_NE(nullptr, dynamic_cast<KApplicationTabBehavior*>(behavior.get()));
    SetTabBehaviorMaker(maker);
}

} // namespace KTabBehaviorTestFile
