// The alert command: an alert shown when the command is performed, not when it is made.
#include "controls/KAlertCommand.h"

#include "framework/THeadlessSystem.h"
#include "framework/tests/DialogResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KAlertCommandTestFile {

using namespace dialog_test;

namespace {

// Runs the command against a headless platform that logs its calls, with the alert and its item
// list supplied as resources, and compares the log before and after DoIt.
TEST(KAlertCommand, PerformingShowsTheAlertWithTheTextAsFirstParameter) {
    THeadlessPlatform platform("/nowhere/tessera");
    TDialogResourceChain chain({{'ALRT', 300, Alert({80, 100, 200, 500}, 301)},
                                {'DITL', 301, ItemList({TextItem(4, {}, "OK"), TextItem(8, {}, "Value ^0|^1")})}});
    KAlertCommand command(300, TString255("must be below 10"));
    EXPECT_EQ(kAlertCommandNumber, command.GetCommandNumber());
    EXPECT_FALSE(command.CanUndo());
    EXPECT_TRUE(platform.CallsStartingWith("DialogRun").empty()) << "nothing is shown before it is performed";

    command.DoIt();
    // The command's text replaces ^0 and ^1 comes out empty, so "Value ^0|^1" is logged as "Value
    // must be below 10|".
    EXPECT_EQ(std::vector<std::string>{"DialogRun 301 modal: OK|Value must be below 10|"},
              platform.CallsStartingWith("DialogRun"));
}

} // namespace

}  // namespace KAlertCommandTestFile
