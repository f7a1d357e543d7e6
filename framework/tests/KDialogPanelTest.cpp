// The abstract dialog panel, and the platforms that cannot make one.
#include "framework/KDialogPanel.h"

#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

namespace KDialogPanelTestFile {

namespace {

// A panel kind must supply the operations that raise -3, while hiding the caret and the move
// notice may be left out because the base versions raise nothing.
TEST(KDialogPanel, OperationsAreAbstractButCaretHidingAndMoves) {
    KDialogPanel panel;
    KEvent event(nullptr);
    int32_t value = 7;
    int16_t height = 0, width = 0;
    EXPECT_FAILURE(panel.DoMouseDown({1, 2}, event), -3);
    EXPECT_FAILURE(panel.DoKeyEvent(event), -3);
    EXPECT_FAILURE(panel.Draw(Rect16{0, 0, 10, 10}), -3);
    EXPECT_FAILURE(panel.Focus(nullptr), -3);
    EXPECT_FAILURE(panel.SetActive(true), -3);
    EXPECT_FAILURE(panel.DoIdle(), -3);
    EXPECT_FAILURE(panel.DoEditCommand(104), -3);
    EXPECT_FAILURE(panel.SetEnabled(false), -3);
    EXPECT_FAILURE(panel.GetValue('abcd', 'long', &value), -3);
    EXPECT_FAILURE(panel.SetValue('abcd', 'long', &value), -3);
    EXPECT_FAILURE(panel.SetRange('abcd', 'long', 0, 1), -3);
    EXPECT_FAILURE(panel.SetFont(KFontSpec()), -3);
    EXPECT_FAILURE(panel.GetSize(height, width), -3);
    EXPECT_NO_FAILURE(panel.HideCaret());
    EXPECT_NO_FAILURE(panel.NotifyMoved());
    // The failed GetValue and SetValue must not have touched the caller's variable, so it still
    // holds 7.
    EXPECT_EQ(7, value);
}

TEST(KDialogPanel, WithoutNativeDialogsNoPanelIsMade) {
    KView view;
    {
        // The inner block ends this platform's life before the next case replaces the current
        // platform with none.
        THeadlessPlatform platform("/nowhere/tessera");
        EXPECT_FAILURE(NewDialogPanel(view, 128, true), -5);
    }
    KPlatform* previous = SetPlatform(nullptr);
    // A missing platform raises the same -5 as a headless one, unlike NewControlPeer, which
    // answers null without a platform.
    EXPECT_FAILURE(NewDialogPanel(view, 128, false), -5);
    SetPlatform(previous);
}

} // namespace

}  // namespace KDialogPanelTestFile
