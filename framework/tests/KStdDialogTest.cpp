/*
 * Makes standard dialogs from view resources and checks how the dialog adds its button row to the
 * content. The content and the row are separate resources; the style in the UI defaults chooses
 * where the row goes, and the dialog's size grows to hold both. Sizes and locations are written v,
 * h, so 100, 200 is 100 high and 200 wide. The last test covers a dialog whose row cannot be
 * found.
 */
#include "framework/KStdDialog.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace KStdDialogTestFile {

using view_test::ViewDescription;
using view_test::ViewResource;

namespace {

// The reference value is added to the base id in the UI defaults to find the button row, so 0
// picks the base row itself.
ViewDescription Dialog(Point32 size, int32_t reference = 0) {
    ViewDescription description;
    description.className = "KStdDialog";
    description.size = size;
    description.reference = reference;
    description.kindCode = 3;
    return description;
}

// The standard button row: 'StBt' holding 'ok  ' and 'cncl'.
ViewDescription Buttons(Point32 size) {
    ViewDescription ok, cancel, row;
    ok.id = kOKItem;
    ok.size = {20, 40};
    cancel.id = kCancelItem;
    cancel.location = {0, 40};
    cancel.size = {20, 40};
    row.id = kStandardButtonsId;
    row.size = size;
    row.subviews = {ok, cancel};
    return row;
}

} // namespace

TEST(KStdDialog, ButtonPlacementDecidesWhereTheButtonsGoAndHowTheDialogGrows) {
    struct Case {
        int16_t placement;
        Point32 content;
        Point32 size;
        Point32 buttons;
    };
    // The row is 40 high and 80 wide. Placement 1 adds widths, 200 + 80 = 280, and takes the
    // larger height. Placement 2 adds heights, 100 + 40 = 140, and puts the row at 200 - 80 = 120.
    // With content only 50 wide the dialog widens to 80 and the row starts at 0.
    const Case kCases[] = {
        {1, {100, 200}, {100, 280}, {0, 200}},   // right of the content: wider by the buttons' width
        {1, {30, 200}, {40, 280}, {0, 200}},     // the taller height
        {2, {100, 200}, {140, 200}, {100, 120}}, // below, ending at the right edge
        {2, {100, 50}, {140, 80}, {100, 0}},     {0, {100, 200}, {140, 200}, {100, 0}}, // below, at the left
    };
    for (const Case& c : kCases) {
        TSavedUIDefaults saved;
        // Must be set before MakeWindow, because the row is placed while the dialog is being made.
        GetUIDefaults().style = c.placement;
        TResourceChain chain({{kViewResourceType, 2000, ViewResource(Dialog(c.content))},
                              {kViewResourceType, 510, ViewResource(Buttons({40, 80}))}});
        std::unique_ptr<KWindow> dialog(GetViewServer().MakeWindow(2000, nullptr));
        const std::string which = std::to_string(c.placement) + " " + std::to_string(c.content.h);
        EXPECT_EQ(c.size, dialog->GetSize()) << which;
        KView* buttons = dialog->FindSubView(kStandardButtonsId);
        ASSERT_TRUE(buttons) << which;
        EXPECT_EQ(c.buttons, buttons->GetLocation()) << which;
        KDialogBehavior* behavior = dialog->GetDialogBehavior();
        ASSERT_TRUE(behavior) << which;
        EXPECT_EQ(kOKItem, behavior->GetDefaultItem());
        EXPECT_EQ(kCancelItem, behavior->GetCancelItem());
    }
}

// Base 500 plus reference 3 selects row 503, which is 120 wide, so the dialog becomes 200 + 120 =
// 320. Taking row 500 by mistake would give 280.
TEST(KStdDialog, TheButtonRowIsTheBaseIdPlusTheReferenceValue) {
    TSavedUIDefaults saved;
    GetUIDefaults().style = 1;
    GetUIDefaults().metric0 = 500;
    TResourceChain chain({{kViewResourceType, 2000, ViewResource(Dialog({100, 200}, 3))},
                          {kViewResourceType, 500, ViewResource(Buttons({40, 80}))},
                          {kViewResourceType, 503, ViewResource(Buttons({40, 120}))}});
    std::unique_ptr<KWindow> dialog(GetViewServer().MakeWindow(2000, nullptr));
    EXPECT_EQ((Point32{100, 320}), dialog->GetSize());
}

TEST(KStdDialog, ContentSizeChangesMoveTheButtons) {
    struct Case {
        int16_t placement;
        Point32 content;
        Point32 size;
        Point32 buttons;
    };
    // Each case starts from content of 100, 200. With placement 2, content of 150, 300 gives a
    // height of 150 + 40 = 190 and puts the row at 150, 300 - 80 = 220.
    const Case kCases[] = {
        {1, {120, 250}, {120, 330}, {0, 250}},   // horizontally only
        {2, {150, 300}, {190, 300}, {150, 220}}, // on both axes
        {1, {100, 200}, {100, 280}, {0, 200}},   // unchanged
    };
    for (const Case& c : kCases) {
        TSavedUIDefaults saved;
        GetUIDefaults().style = c.placement;
        TResourceChain chain({{kViewResourceType, 2000, ViewResource(Dialog({100, 200}))},
                              {kViewResourceType, 510, ViewResource(Buttons({40, 80}))}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(2000, nullptr));
        auto* dialog = dynamic_cast<KStdDialog*>(window.get());
        ASSERT_TRUE(dialog);
        // Takes the size of the content alone; the dialog adds the row's share again, so passing
        // the full dialog size would count the buttons twice.
        dialog->SetContentSize(c.content, false);
        const std::string which = std::to_string(c.placement) + " " + std::to_string(c.content.h);
        EXPECT_EQ(c.size, dialog->GetSize()) << which;
        EXPECT_EQ(c.buttons, dialog->FindSubView(kStandardButtonsId)->GetLocation()) << which;
    }
}

TEST(KStdDialog, MissingButtonsFail) {
    TResourceChain chain({{kViewResourceType, 2000, ViewResource(Dialog({100, 200}))}});
    // Counted before the attempt, since the failure comes when the window is already partly built
    // and must not leave it in the list.
    const int32_t listed = GetWindowList().Count();
    EXPECT_FAILURE(GetViewServer().MakeWindow(2000, nullptr), -5);
    EXPECT_EQ(listed, GetWindowList().Count()); // the half-made dialog is gone
    KStdDialog bare;                            // made in code: no button row
    EXPECT_FAILURE(bare.SetContentSize({10, 10}, false), -5);
}

}  // namespace KStdDialogTestFile
