// The program's command namer: the commands no menu item carries are named in the Undo and Redo
// items by the 'STR ' of their number; others keep the menu text of their number.
#include "app/ProgramCommandNames.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"

#include <gtest/gtest.h>

#include <string>

namespace ProgramCommandNamesTestFile {

TEST(ProgramCommandNames, AnAddedNumberIsNamedByItsStringAndOthersAreNot) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    AddProgramCommandName(9107);
    AddProgramCommandName(9107); // once is enough
    KCommand replace(9107, nullptr, true, true, nullptr);
    const TString* name = NameOfProgramCommand(&replace);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(std::string("Replace Master"), name->GetText());
    KCommand other(9105, nullptr, true, true, nullptr);
    EXPECT_EQ(nullptr, NameOfProgramCommand(&other)) << "named by its menu text";
    EXPECT_EQ(nullptr, NameOfProgramCommand(nullptr));
}

TEST(ProgramCommandNames, TheNamerStaysInstalledWhenExtensionCommandsComeLater) {
    const KCommandNamer saved = SetCommandNamer(nullptr);
    InstallProgramCommandNamer();
    EXPECT_EQ(&NameOfProgramCommand, SetCommandNamer(saved));
}

} // namespace ProgramCommandNamesTestFile
