// The presets' dialogs: saving under new names, over an existing name and under a name without
// letters or digits; the store-range box dimmed without the key-frame engine; the load dialog
// with its texts, list and comment; the delete dialog through the store's hook.
#include "render_windows/RenderPresetDialogs.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "rendering/TRenderSession.h"

#include <functional>
#include <string>
#include <vector>

namespace RenderPresetDialogsTestFile {

namespace {

using namespace render_windows_test;
using window_test::TTestEvent;

// The dialogs run modally, so every test works in the same order: first it queues an event with
// WhenUp, then it calls the function that opens the dialog. The event runs while that call is
// still waiting, plays the user's part and dismisses the window, and only then does the call
// return its answer.
class RenderPresetDialogsTest : public RenderWindowsTest {
protected:
    /// Runs `body` with the dialog once it is up (the front window), then dismisses it with `item`.
    void WhenUp(OSType item, std::function<void(KWindow&)> body = {}) {
        // The event keeps its own copies of `item` and `body`, because WhenUp returns before the
        // event runs. Whatever `body` captures by reference must live until the dialog's call has
        // returned.
        fApplication->PostEvent(new TTestEvent([this, item, body] {
            KWindow* window = fPlatform.GetFrontWindow();
            // A failed ASSERT leaves only this lambda: without a front window neither `body` nor
            // the dismissal runs.
            ASSERT_NE(nullptr, window);
            if (body) body(*window);
            // Dismissed after `body`, so that the dialog's caller finds what `body` typed or
            // selected. A fatal failure inside `body` returns only from `body`, so the dialog is
            // still closed.
            window->DismissDialog(item, false);
        }));
    }
    /// Saves `settings` under `name` through the dialog.
    bool SaveAs(TRenderSettings& settings, const char* name, const char* comment = "") {
        // Queued before the save call below, which does not return until the dialog is dismissed.
        WhenUp(kOKItem, [name, comment](KWindow& window) {
            dynamic_cast<KEditText*>(window.FindSubView('NAME'))->SetText(TString255(name), false);
            dynamic_cast<KEditText*>(window.FindSubView('comt'))->SetText(TString255(comment), false);
        });
        return SaveRenderSettingsPreset(settings);
    }
    // Also reads edit fields: the save dialog's 'NAME' is a KEditText in SaveAs and is read here
    // as a KStaticText.
    static std::string Text(KWindow& window, OSType id) {
        TString255 text;
        dynamic_cast<KStaticText*>(window.FindSubView(id))->GetText(text);
        return text.GetText();
    }
    static std::string Title(KWindow& window) {
        TString255 title;
        window.GetTitle(title);
        return title.GetText();
    }
};

} // namespace

TEST_F(RenderPresetDialogsTest, SavingNamesTheFilesAfterThePresetsAndOverwritesAnExistingName) {
    TRenderSettings settings;
    EXPECT_TRUE(SaveAs(settings, "My Best 4:3 Render", "for prints"));
    EXPECT_TRUE(SaveAs(settings, "My Best 16:9"));
    // The file name is the first five letters or digits of the preset's name and a three-digit
    // number. Both names give "MyBes" once the space is dropped, so the second preset takes 001.
    EXPECT_TRUE(fs::exists(PresetFolder() / "MyBes000.rst"));
    EXPECT_TRUE(fs::exists(PresetFolder() / "MyBes001.rst"));
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(2, library->GetCount());
    // The name typed in the dialog is written back into the caller's settings.
    EXPECT_STREQ("My Best 16:9", settings.GetName().GetText());

    // The same name again: its file is written anew, no entry is added.
    settings.SetSize(640, 480);
    // The match is made on the full preset name, not on the file's stem, which "My Best 16:9"
    // shares.
    EXPECT_TRUE(SaveAs(settings, "My Best 4:3 Render", "bigger"));
    EXPECT_EQ(2, library->GetCount());
    EXPECT_FALSE(fs::exists(PresetFolder() / "MyBes002.rst"));
    TRenderSettings loaded;
    // Presets count from 1, and the overwritten one keeps its place as the first. The new comment
    // shows that its file was really rewritten.
    ASSERT_TRUE(TRenderSettingsLibrary::LoadPreset(1, loaded));
    EXPECT_STREQ("bigger", loaded.GetComment().GetText());
    EXPECT_TRUE(Messages().empty());

    // Cancelled: nothing is written.
    WhenUp(kCancelItem);
    EXPECT_FALSE(SaveRenderSettingsPreset(settings));
    EXPECT_EQ(2, library->GetCount());
}

TEST_F(RenderPresetDialogsTest, ANameWithoutLettersOrDigitsShowsMessageSixAndSavesNothing) {
    TRenderSettings settings;
    // The dialog is closed with OK here, so the false answer comes from the name: spaces and
    // punctuation leave nothing to build a file name from.
    EXPECT_FALSE(SaveAs(settings, " :-) ! "));
    const std::vector<std::string> messages = Messages();
    // Fatal, because messages[0] is read next.
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find(Item(kRenderSettingsTextsList, kPresetNotSavedItem)))
        << messages[0];
    EXPECT_EQ(0, TRenderSettingsLibrary::GetInstance()->GetCount());
    // Counts the directory's entries, since an empty library alone would not rule out a stray
    // file.
    EXPECT_EQ(0, std::distance(fs::directory_iterator(PresetFolder()), fs::directory_iterator()));
}

TEST_F(RenderPresetDialogsTest, TheSaveDialogShowsTheSettingsAndDimsTheRangeBoxWithoutTheKeyFrameEngine) {
    TRenderSettings settings;
    settings.SetName(TString255("Night"));
    settings.SetComment(TString255("dark"));
    // Starts as false so that the box checked in the dialog must be read back for GetSaveCamera to
    // answer true below.
    settings.SetSaveCamera(false);
    bool seen = false;
    WhenUp(kOKItem, [&](KWindow& window) {
        seen = true;
        EXPECT_EQ("Night", Text(window, 'NAME'));
        EXPECT_EQ("dark", Text(window, 'comt'));
        EXPECT_TRUE(dynamic_cast<KCheckBox*>(window.FindSubView('pipo'))->IsDimmed());
        dynamic_cast<KCheckBox*>(window.FindSubView('came'))->SetChecked(true, false);
    });
    EXPECT_TRUE(SaveRenderSettingsPreset(settings));
    // The expectations inside the lambda count only if it ran, which this flag proves.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(settings.GetSaveCamera());
    // The name was never typed: the one the dialog took from the settings is used, and its five
    // letters form the whole stem.
    EXPECT_TRUE(fs::exists(PresetFolder() / "Night000.rst"));
}

TEST_F(RenderPresetDialogsTest, TheLoadDialogListsThePresetsAndShowsTheSelectedComment) {
    TRenderSettings settings;
    SaveAs(settings, "Portrait", "tall");
    SaveAs(settings, "Square", "even");
    SaveAs(settings, "Landscape", "wide");
    // Filled while the dialog is up and compared after it has closed, when its views can no longer
    // be asked.
    std::vector<std::string> rows;
    std::string comment, title, text;
    WhenUp(kOKItem, [&](KWindow& window) {
        title = Title(window);
        text = Text(window, 'toto');
        auto* list = dynamic_cast<KRSettingsListView*>(window.FindSubView('LIST'));
        ASSERT_NE(nullptr, list);
        // List rows count from 1, so the last row is GetRowCount() itself.
        for (int16_t row = 1; row <= list->GetRowCount(); ++row) {
            TString255 name;
            list->GetRowText(row, name);
            rows.emplace_back(name.GetText());
        }
        // Selecting "Square" updates the comment text at once, so it can be read on the next line.
        list->SelectRow(2, false, false, true);
        comment = Text(window, 'comt');
    });
    TRenderSettings loaded;
    EXPECT_TRUE(LoadRenderSettingsPreset(loaded));
    EXPECT_EQ(Item(kRenderSettingsTextsList, kLoadPresetTitleItem), title);
    EXPECT_EQ(Item(kRenderSettingsTextsList, kLoadPresetTextItem), text);
    // The rows keep the order of saving; sorted by name, "Landscape" would come first.
    EXPECT_EQ((std::vector<std::string>{"Portrait", "Square", "Landscape"}), rows);
    EXPECT_EQ("even", comment);
    EXPECT_STREQ("Square", loaded.GetName().GetText());

    // Nothing selected: nothing is loaded.
    WhenUp(kOKItem);
    // The new dialog opens without a selection although the previous one ended on row 2, so OK has
    // no preset to load.
    EXPECT_FALSE(LoadRenderSettingsPreset(loaded));
}

TEST_F(RenderPresetDialogsTest, TheDeleteDialogDeletesTheSelectedPresetThroughTheStoresHook) {
    TRenderSettings settings;
    SaveAs(settings, "Portrait");
    SaveAs(settings, "Square");
    SaveAs(settings, "Landscape");
    std::string title;
    WhenUp(kOKItem, [&](KWindow& window) {
        title = Title(window);
        dynamic_cast<KRSettingsListView*>(window.FindSubView('LIST'))->SelectRow(2, false, false, true);
    });
    // The library has no dialog of its own: it calls the function set as its hook and passes on
    // the answer.
    EXPECT_TRUE(TRenderSettingsLibrary::DeletePresetDialog());
    EXPECT_EQ(Item(kRenderSettingsTextsList, kDeletePresetTitleItem), title);
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_EQ(2, library->GetCount());
    TString255 name;
    library->GetName(2, name);
    // The entries after the deleted one move up, so "Landscape" goes from position 3 to 2.
    EXPECT_STREQ("Landscape", name.GetText());
    // The preset's file goes together with its entry.
    EXPECT_FALSE(fs::exists(PresetFolder() / "Squar000.rst"));

    // Without the hook nothing opens.
    TRenderSettingsLibrary::SetDeletePresetDialog(nullptr);
    EXPECT_FALSE(TRenderSettingsLibrary::DeletePresetDialog());
    EXPECT_EQ(2, library->GetCount());
    // The hook is static and outlives this test, so it is put back for the tests that follow.
    TRenderSettingsLibrary::SetDeletePresetDialog(&RunDeletePresetDialog);
}

} // namespace RenderPresetDialogsTestFile
