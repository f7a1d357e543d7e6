// The questions about a file's name, posed from the program's own windows on the headless
// platform and answered by events the modal loop runs: which names a file may take, the replace
// question with the name in its message, the new-name and retry dialogs with their default
// texts, confirming a target name over a folder of files, and the refusals that a broken window
// turns into. Every dialog is closed when its function returns.
#include "controls/FileNameDialogs.h"

#include "controls/KButtonDialog.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KDialogBehavior.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace FileNameDialogsTestFile {

using window_test::TWindowWorld;

namespace {

/// What an answered dialog showed.
struct Shown {
    int16_t window = 0;
    std::string message; ///< empty without 'MESS'
    std::string name;    ///< empty without 'NAME'
    OSType defaultItem = 0;
};

std::string TextOf(KWindow& dialog, OSType id) {
    TString255 text;
    if (auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(id)))
        field->GetText(text);
    else if (auto* message = dynamic_cast<KStaticText*>(dialog.FindSubView(id)))
        message->GetText(text);
    return text.GetText();
}

std::string ListItem(int16_t list, int16_t index) {
    TString255 text;
    GetIndexedString(text, list, index);
    return text.GetText();
}

/// The headless world and the program's resources behind `resources` (which may replace some).
class FileNameDialogs : public ::testing::Test {
protected:
    explicit FileNameDialogs(std::vector<resource_test::Resource> resources = {}) : chain(resources) {
        RegisterStandardControls();
        RegisterButtonDialogs();
        chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
    }
    /// Answers the next dialog: types `typed` into its 'NAME' (when given), then `item`
    /// dismisses it; what it showed is recorded.
    void Answer(OSType item, const char* typed = nullptr) {
        window_test::AnswerModalDialog(world.Application(), item, [this, typed](KWindow& dialog) {
            Shown seen;
            seen.window = int16_t(dialog.GetWindowID());
            seen.message = TextOf(dialog, kFileMessageId);
            seen.name = TextOf(dialog, kFileNameFieldId);
            if (KDialogBehavior* behavior = dialog.GetDialogBehavior())
                seen.defaultItem = behavior->GetDefaultItem();
            shown.push_back(seen);
            if (typed) {
                auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(kFileNameFieldId));
                ASSERT_NE(nullptr, field);
                EXPECT_EQ(field, dialog.GetTarget());
                field->SetText(TString255(typed), false);
            }
        });
    }
    static int32_t OpenWindows() { return GetWindowList().Count(); }

    TWindowWorld world;
    TResourceChain chain;
    std::vector<Shown> shown;
};

TEST(IsUsableFileName, RefusesEmptyDotsSeparatorsAndNul) {
    struct Case {
        std::string name;
        bool usable;
    };
    const Case cases[] = {
        {"wood", true},
        {"wood.vtb", true},
        {"...", true},
        {".wood", true},
        {"a b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../c", false},
        {"x/y", false},
        {"/", false},
        {"c/", false},
        {"x\\y", false},
        {"\\", false},
        {"..\\c", false},
        {std::string("a\0b", 3), false},
        {std::string("\0", 1), false},
    };
    for (const Case& c : cases) {
        TString255 name;
        name.SetBytes(c.name.data(), int32_t(c.name.size()));
        EXPECT_EQ(c.usable, IsUsableFileName(name)) << '"' << c.name << '"';
    }
}

TEST_F(FileNameDialogs, TheReplaceQuestionNamesTheFileAndAnswersTheButtonThatClosedIt) {
    for (OSType item : {kReplaceItem, OSType('NO  '), kCloseBoxItem}) {
        SCOPED_TRACE(window_test::IdText(item));
        shown.clear();
        Answer(item);
        EXPECT_EQ(item, AskReplaceFile(TString255("wood.vtb")));
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(kReplaceFileDialog, shown[0].window);
        EXPECT_NE(std::string::npos, shown[0].message.find("\"wood.vtb\"")) << shown[0].message;
        EXPECT_EQ(std::string::npos, shown[0].message.find("^0"));
        // Keeping the file is the default.
        EXPECT_EQ(OSType('NO  '), shown[0].defaultItem);
        EXPECT_EQ(0, OpenWindows());
    }
}

/// A name dialog's case: the name given, the item answered, whether the dialog answers true and
/// the name after it.
struct NameCase {
    const char* given;
    OSType item;
    bool accepted;
    const char* after;
};

TEST_F(FileNameDialogs, TheNewNameDialogOffersTheNameOrTheDefaultAndTakesTheTypedOneOnOK) {
    const NameCase cases[] = {
        {"wood", kOKItem, true, "oak"},
        {"wood", kCancelItem, false, "wood"},
        {"wood", kCloseBoxItem, false, "wood"},
        {"", kOKItem, true, "oak"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " " + window_test::IdText(c.item));
        shown.clear();
        Answer(c.item, "oak");
        TString255 name(c.given);
        EXPECT_EQ(c.accepted, AskNewName(name));
        EXPECT_STREQ(c.after, name.GetText());
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(kNewNameDialog, shown[0].window);
        EXPECT_EQ(*c.given ? c.given : ListItem(kFileNameTexts, kDefaultNewNameItem), shown[0].name);
        EXPECT_EQ(kOKItem, shown[0].defaultItem);
        EXPECT_EQ(0, OpenWindows());
    }
}

TEST_F(FileNameDialogs, TheRetryDialogShowsTheNameInFieldAndMessageAndTakesTheTypedOneOnRetry) {
    const NameCase cases[] = {
        {"wood", kRetryItem, true, "oak"},
        {"wood", kCancelItem, false, "wood"},
        {"wood", kOKItem, false, "wood"}, // only Retry accepts
        {"", kRetryItem, true, "oak"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " " + window_test::IdText(c.item));
        shown.clear();
        Answer(c.item, "oak");
        TString255 name(c.given);
        EXPECT_EQ(c.accepted, AskRetry(name));
        EXPECT_STREQ(c.after, name.GetText());
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(kRetryDialog, shown[0].window);
        const std::string offered = *c.given ? c.given : ListItem(kFileNameTexts, kDefaultRetryNameItem);
        EXPECT_FALSE(offered.empty());
        EXPECT_EQ(offered, shown[0].name);
        EXPECT_NE(std::string::npos, shown[0].message.find("\"" + offered + "\"")) << shown[0].message;
        EXPECT_EQ(kRetryItem, shown[0].defaultItem);
        EXPECT_EQ(0, OpenWindows());
    }
}

/// A folder holding the empty files "a" and "b", and a file spec on "a" in it.
struct TFolderOfTwo {
    TFolderOfTwo() {
        for (const char* name : {"a", "b"}) std::ofstream(folder.File(name)).put('x');
        file.SetPath(folder.File("a").c_str(), false);
    }
    std::string Name() {
        TString255 name;
        file.GetName(name);
        return name.GetText();
    }
    TempFolder folder{"filenames"};
    THeadlessFileSpec file;
};

TEST_F(FileNameDialogs, ConfirmingATargetAsksToReplaceAgainForEachNameThatExists) {
    TFolderOfTwo folder;
    Answer('NO  ');
    Answer(kOKItem, "b");
    Answer('NO  ');
    Answer(kOKItem, "c");
    TString255 name("a");
    EXPECT_TRUE(ConfirmTargetName(folder.file, name));
    EXPECT_STREQ("c", name.GetText());
    EXPECT_EQ("c", folder.Name());
    ASSERT_EQ(4u, shown.size());
    const int16_t windows[] = {kReplaceFileDialog, kNewNameDialog, kReplaceFileDialog, kNewNameDialog};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(windows[i], shown[i].window) << i;
    EXPECT_NE(std::string::npos, shown[0].message.find("\"a\""));
    EXPECT_EQ("a", shown[1].name);
    EXPECT_NE(std::string::npos, shown[2].message.find("\"b\""));
    EXPECT_EQ("b", shown[3].name);
    EXPECT_EQ(0, OpenWindows());
}

TEST_F(FileNameDialogs, ConfirmingATargetEndsAtOnceWhenTheFileIsNewOrMayBeReplaced) {
    TFolderOfTwo folder;
    TString255 name("c");
    folder.file.SetBaseName(name);
    EXPECT_TRUE(ConfirmTargetName(folder.file, name));
    EXPECT_TRUE(shown.empty());
    folder.file.SetBaseName(TString255("b"));
    name.SetText("b");
    Answer(kReplaceItem);
    EXPECT_TRUE(ConfirmTargetName(folder.file, name));
    EXPECT_EQ(1u, shown.size());
    EXPECT_EQ("b", folder.Name());
}

TEST_F(FileNameDialogs, ConfirmingATargetAnswersFalseWhenTheNewNameIsRefused) {
    TFolderOfTwo folder;
    Answer('NO  ');
    Answer(kCancelItem, "c");
    TString255 name("a");
    EXPECT_FALSE(ConfirmTargetName(folder.file, name));
    EXPECT_STREQ("a", name.GetText());
    EXPECT_EQ("a", folder.Name());
    EXPECT_EQ(0, OpenWindows());
}

TEST_F(FileNameDialogs, ANameThatCouldLeaveTheFolderIsRefusedAndAskedForAgainAsAnEmptyOne) {
    for (const char* typed : {"../c", "x/y", "..\\c", "..", ".", ""}) {
        SCOPED_TRACE(typed);
        shown.clear();
        TFolderOfTwo folder;
        Answer('NO  ');
        Answer(kOKItem, typed);
        Answer(kOKItem, "c");
        TString255 name("a");
        EXPECT_TRUE(ConfirmTargetName(folder.file, name));
        EXPECT_STREQ("c", name.GetText());
        EXPECT_EQ("c", folder.Name());
        ASSERT_EQ(3u, shown.size());
        EXPECT_EQ(kNewNameDialog, shown[2].window);
        // The refused name is not offered again: the field shows the default name.
        EXPECT_EQ(ListItem(kFileNameTexts, kDefaultNewNameItem), shown[2].name);
        EXPECT_FALSE(shown[2].name.empty());
    }
}

/// The program's resources behind a truncated 'BUTS' list of each dialog.
class BrokenFileNameDialogs : public FileNameDialogs {
protected:
    BrokenFileNameDialogs()
        : FileNameDialogs({{kButtonListType, kReplaceFileDialog, {0x00, 0x02, 0x46, 0x95}},
                           {kButtonListType, kNewNameDialog, {0x00}},
                           {kButtonListType, kRetryDialog, {0x00, 0x01, 0x46}}}) {}
};

TEST_F(BrokenFileNameDialogs, ADialogThatCannotBeMadeAnswersAsRefused) {
    // Nothing is shown; an answer that is never taken would stay queued, so none is posted.
    EXPECT_EQ(kReplaceCancelled, AskReplaceFile(TString255("a")));
    TString255 name("wood");
    EXPECT_FALSE(AskNewName(name));
    EXPECT_FALSE(AskRetry(name));
    EXPECT_STREQ("wood", name.GetText());
    EXPECT_EQ(0, OpenWindows());
    // Confirming over an existing file gives up.
    TFolderOfTwo folder;
    EXPECT_FALSE(ConfirmTargetName(folder.file, name));
    EXPECT_TRUE(shown.empty());
}

} // namespace

} // namespace FileNameDialogsTestFile
