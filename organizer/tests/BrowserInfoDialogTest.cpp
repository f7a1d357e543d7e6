// organizer/tests/BrowserInfoDialogTest.cpp - the information dialog of a library file, posed on
// the program's screen and answered by scripted events: what it shows, the rename, and the
// comment written into the file's header block alone (a scene file keeps every other byte, also
// a block no reader knows); a write that fails leaves the file as it was.
#include "organizer/browser/BrowserInfoDialog.h"

#include "app/TLibraryDocument.h"
#include "app/tests/LibraryHeaderSupport.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPlatform.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/browser/BrowserPageClasses.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryItem.h"
#include "platform/win32/tests/WindowCapture.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BrowserInfoDialogTestFile {

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A light's scene file commented "pine", followed by a block of a component no reader knows.
std::string SceneFileWithUnknownBlock() {
    TScene scene;
    scene.SetComment(TString255("pine"));
    scene.SetDocumentKind(3);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, false, "Test", 5, 0, 1.0f);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), size_t(stream.Offset())) +
           "xcmp {\r\n data $00000003 \x05}{$\r\n}\r\n";
}

using app_test::SplitLibraryHeader;

std::optional<std::string> CommentInFile(const std::string& path) {
    std::string bytes = ReadBytes(path);
    TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
    TLibraryFileInfo info;
    (void)CatchRaisedFailure([&] { info.ReadFromStream(stream); });
    if (!info.GetComment()) return std::nullopt;
    return std::string(info.GetComment()->GetText());
}

/// What the dialog showed.
struct Shown {
    std::string name, type, path, comment;
};

std::string TextOf(KWindow& dialog, OSType id) {
    TString255 text;
    if (auto* view = dynamic_cast<KStaticText*>(dialog.FindSubView(id))) view->GetText(text);
    return text.GetText();
}

/// The program's screen and resources, a light's scene file "Lamp.vsc" in a folder, its item on
/// a page of its own.
class InfoDialog : public app_test::SceneApplicationWindows {
protected:
    InfoDialog() {
        std::ofstream(fPath, std::ios::binary) << fOld;
        std::unique_ptr<KFileSpec> file(NewFileSpec());
        file->SetPath(fPath.c_str(), false);
        fItem.SetFile(*file);
    }

    /// Answers the dialog with `item` after typing `name` and `comment` (when given) and
    /// recording what it showed; then poses it for the item.
    void PoseAndAnswer(OSType item, const char* name, const char* comment, bool dump = false) {
        window_test::AnswerModalDialog(Application(), item, [=, this](KWindow& dialog) {
            fShown = {TextOf(dialog, kInfoNameField), TextOf(dialog, kInfoTypeText),
                      TextOf(dialog, kInfoPathText), TextOf(dialog, kInfoCommentField)};
            fCaption = TextOf(dialog, kInfoPathCaption);
            if (dump) Dump(dialog);
            if (name)
                dynamic_cast<KEditText&>(*dialog.FindSubView(kInfoNameField))
                    .SetText(TString255(name), false);
            if (comment)
                dynamic_cast<KEditText&>(*dialog.FindSubView(kInfoCommentField))
                    .SetText(TString255(comment), false);
        });
        ShowLibraryItemInfo(fPage, fItem);
    }
    static void Dump(KWindow& dialog) {
        dialog.InvalidateAll();
        winapi::testing::RunUntilIdle();
        win32_test::DumpWindow(dialog, std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/library-item-info.png");
    }
    std::string ItemComment() {
        TString255 comment;
        fItem.GetComment(comment);
        return comment.GetText();
    }

    TempFolder fFolder{"tessera-library-info"};
    const std::string fPath = fFolder.File("Lamp.vsc");
    const std::string fOld = SceneFileWithUnknownBlock();
    TLightBrowserPage fPage;
    TSceneLibraryItem fItem{LibraryItemType::kLight, &fPage};
    Shown fShown;
    std::string fCaption;
};

} // namespace

TEST_F(InfoDialog, ShowsNameTypeFolderAndComment) {
    PoseAndAnswer(kCancelItem, nullptr, nullptr, true);
    EXPECT_EQ("Lamp", fShown.name);
    TString255 type;
    GetIndexedString(type, 18051, 3);
    EXPECT_EQ(type.GetText(), fShown.type);
    EXPECT_EQ(fFolder.Path() + "/", fShown.path);
    EXPECT_EQ("pine", fShown.comment);
    EXPECT_FALSE(fCaption.empty()) << "the caption keeps its resource text";
    EXPECT_EQ(fOld, ReadBytes(fPath)) << "Cancel changes nothing";
}

TEST_F(InfoDialog, AChangedCommentRewritesOnlyTheHeaderBlock) {
    TString255 defaultComment;
    GetIndexedString(defaultComment, 18050, 2);
    struct Case {
        const char* typed;
        std::string inFile;
        std::string inItem;
    };
    const Case kCases[] = {
        {"spruce", "spruce", "spruce"},
        {"", "", defaultComment.GetText()}, // cleared: the default text in the item, empty in the file
    };
    const auto [oldHeader, oldRest] = SplitLibraryHeader(fOld);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        std::ofstream(fPath, std::ios::binary) << fOld;
        fItem.SetComment(TString255("pine"));
        PoseAndAnswer(kOKItem, nullptr, c.typed);
        const std::string now = ReadBytes(fPath);
        const auto [newHeader, newRest] = SplitLibraryHeader(now);
        EXPECT_EQ(oldRest, newRest) << "every byte after the header block";
        std::vector<std::string> expected = oldHeader;
        std::replace(expected.begin(), expected.end(), std::string("comm \"pine\""),
                     "comm \"" + c.inFile + "\"");
        EXPECT_EQ(expected, newHeader) << "every other key and value, in order";
        EXPECT_EQ(std::optional<std::string>(c.inFile), CommentInFile(fPath));
        EXPECT_EQ(c.inItem, ItemComment());
        EXPECT_TRUE(std::filesystem::exists(fPath)) << "an unchanged name keeps the file";
    }
}

TEST_F(InfoDialog, ANewNameRenamesTheFile) {
    PoseAndAnswer(kOKItem, "Desk lamp", nullptr);
    EXPECT_FALSE(std::filesystem::exists(fPath));
    EXPECT_EQ(fOld, ReadBytes(fFolder.File("Desk lamp.vsc")));
    TString255 name;
    fItem.GetDisplayName(name);
    EXPECT_STREQ("Desk lamp", name.GetText());
}

TEST_F(InfoDialog, AFailedWriteLeavesTheFileByteIdenticalAndTheCommentAsItWas) {
    std::filesystem::create_directories(fFolder.File("Lamp.tmp/in")); // the new file cannot be made
    fItem.SetComment(TString255("pine"));
    const auto raised = CatchRaisedFailure([&] { PoseAndAnswer(kOKItem, nullptr, "spruce"); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_NE(0, raised->Number());
    EXPECT_EQ(fOld, ReadBytes(fPath));
    EXPECT_EQ("pine", ItemComment());
    EXPECT_EQ(nullptr, Application().GetFrontModalWindow()) << "the dialog closed";
}

} // namespace BrowserInfoDialogTestFile
