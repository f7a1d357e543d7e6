/*
 * Checks that a menu view starts without a menu and owns the one it is given. Recording menus
 * write their deletion to a log, and the test reads there that a replaced menu goes at once and
 * the last one with the view.
 */
#include "framework/KMenuView.h"

#include "framework/KMenu.h"
#include "framework/tests/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KMenuViewTestFile {

using namespace menu_test;

namespace {

class TTestMenuView final : public KMenuView {
public:
    void DrawItem(int16_t, Point16, bool) override {}
};

TEST(KMenuView, StartsEmptyAndOwnsItsMenuObject) {
    // Declared outside the inner scope, because the view's end still writes the second deletion to
    // it.
    std::vector<std::string> log;
    {
        TTestMenuView view;
        EXPECT_TRUE(view.GetFlag());
        EXPECT_EQ(view.GetMenuID(), 0);
        EXPECT_EQ(view.GetItem(), 0);
        EXPECT_EQ(view.GetCommand(), 0);
        EXPECT_EQ(view.GetMenuObject(), nullptr);

        view.SetMenuObject(new TRecordingMenu("first", log));
        view.SetMenuObject(new TRecordingMenu("second", log));
        EXPECT_EQ(log, std::vector<std::string>{"first deleted"});
        ASSERT_NE(view.GetMenuObject(), nullptr);
        static_cast<TRecordingMenu*>(view.GetMenuObject())->AddMenu(1, {5});
        SetMenuActive(view.GetMenuObject(), true);
        EXPECT_EQ(CountMenuItems(1), 1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first deleted", "second deleted"}));
    // Menu 1 was active and counted once, so zero shows that deletion took it out.
    EXPECT_EQ(CountMenuItems(1), 0) << "the deleted menu left the active set";
}

} // namespace

}  // namespace KMenuViewTestFile
