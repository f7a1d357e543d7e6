// The common file dialogs with the program's templates: the filter, the typed name's extension,
// the save dialog's name checks, the Options button, the FTP location kept without its
// credentials, the locate-file dialog's skipping, and screen dumps of the open and save dialogs.
// The dialogs run their own modal loops; a message filter hook runs each test's steps in them.
#include "platform/win32/FileDialogs.h"

#include "foundation/Memory.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/URLFile.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace FileDialogsTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;

// Marks the point where the next step may run. It lies in the range Windows leaves to
// applications, so no system message in the dialog loop can be taken for it. RunScript posts it
// after a step returns, and therefore behind whatever that step itself posted.
constexpr UINT kStep = WM_APP + 21;

// Fixture records, groups and expected values go through this one conversion, so the tests compare
// codes without depending on how the characters are laid out in an OSType.
OSType Code(const char* text) {
    OSType code = 0;
    CStringToOSType(code, text);
    return code;
}

/// The steps a test runs inside a dialog's modal loop: the first when the loop first filters a
/// message, each next one when the previous one's posted step message arrives.
struct TScript {
    // Steps usually capture the test's locals by reference, so those locals must still exist while
    // the dialog runs.
    std::vector<std::function<void(HWND dialog)>> steps;
    // Index of the step to run next, which makes it also the number of steps started. Tests
    // compare it with the expected number to prove that the dialog lived long enough for all of
    // them.
    size_t next = 0;
    int filtered = 0; ///< messages the dialog loops filtered
};

// A message filter hook is a bare function without a data argument, so the running script has to
// be reachable from a static. There is one slot, hence one script at a time.
TScript*& CurrentScript() {
    static TScript* script = nullptr;
    return script;
}

// Drives the script from inside the modal loop. The first filtered message, whatever it is, starts
// step 0; after that only kStep advances. With two steps the sequence is: any message runs step 0
// and posts kStep, the loop dispatches what step 0 posted, then kStep runs step 1 and nothing more
// is posted.
LRESULT RunScript(int code, WPARAM, LPARAM lParam) {
    TScript* script = CurrentScript();
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // Other filter codes, such as those of menus and scroll bars, are passed through uncounted.
    // The null script covers the moments when the hook is installed but no script is set.
    if (!script || code != MSGF_DIALOGBOX || !message) return 0;
    ++script->filtered;
    // Taken before the step runs, because the return value below needs to know whether this
    // message was the loop's own or a kStep.
    const bool start = script->next == 0;
    if (!start && message->message != kStep) return 0;
    if (script->next < script->steps.size()) {
        // Asked again for every step instead of being remembered, so a step is handed the window
        // active at that moment.
        HWND dialog = GetActiveWindow();
        // The index moves on before the step's body runs. If the step causes messages to be
        // filtered in turn, they find the start already over and cannot run the same step twice.
        script->steps[script->next++](dialog);
        // Posting after the step keeps the order: a button command posted by the step is ahead in
        // the queue and is handled before the next step looks at the dialog.
        if (script->next < script->steps.size()) PostMessage(dialog, kStep, 0, 0);
    }
    // The starting message belongs to the dialog, so 0 lets the loop process it as usual. A kStep
    // belongs to the script, and 1 tells the loop to drop it.
    return start ? 0 : 1;
}

/// Installs the script for its lifetime.
class TScriptScope {
public:
    // Keeps the address of the script, so the script must outlive the scope; the tests declare it
    // just before. The hook is installed first, which works because RunScript answers 0 while the
    // pointer is null.
    explicit TScriptScope(TScript& script) : fHook(SetWindowsHookEx(WH_MSGFILTER, RunScript, nullptr, 0)) {
        CurrentScript() = &script;
    }
    ~TScriptScope() {
        // Reset to null and not to an earlier script, so scopes must follow one another and not
        // nest. Tests with several scripts close one scope in a block before opening the next.
        CurrentScript() = nullptr;
        UnhookWindowsHookEx(fHook);
    }
    // A copy would remove the same hook a second time and clear the script while the original is
    // still in use.
    TScriptScope(const TScriptScope&) = delete;
    TScriptScope& operator=(const TScriptScope&) = delete;

private:
    HHOOK fHook;
};

/// A control of the dialog or of its panel (the Explorer style's child dialog).
HWND FindControl(HWND dialog, int id) {
    // Searches two levels: the dialog's own children first, then the children of each of them. The
    // second level finds controls that sit in the child dialog of the Explorer style, so tests can
    // use one call for both looks. Null when neither level has the id.
    if (HWND found = GetDlgItem(dialog, id)) return found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND found = GetDlgItem(child, id)) return found;
    return nullptr;
}

/// Presses the button: its command goes to its parent.
void PressButton(HWND dialog, int id) {
    // The command is posted and not sent, so the step returns to the hook before the dialog
    // reacts, which may mean closing. It goes to the button's real parent, the child dialog in the
    // Explorer style. Since no click is simulated, a dimmed or hidden button can be pressed too.
    HWND button = FindControl(dialog, id);
    // The assertion ends this helper only; the calling step goes on after it.
    ASSERT_NE(nullptr, button) << id;
    PostMessage(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Text beyond 511 characters is cut off, which is ample for the names and messages compared here.
std::string ControlText(HWND dialog, int id) {
    char text[512] = {};
    GetWindowText(FindControl(dialog, id), text, int(sizeof text));
    return text;
}

// Returns the entries in the order the combo box shows them, so a comparison checks the order as
// well as the texts.
std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

/// A file-type record.
std::unique_ptr<KFileType> Record(const char* key, const char* name, std::vector<const char*> types, int32_t group) {
    // The group is a category code as registered by the fixture, and the types become the
    // patterns: BMP and DIB in one record give "*.bmp;*.dib". The caller owns the record, while
    // the lists it is appended to hold plain pointers.
    auto record = std::make_unique<KFileType>();
    record->SetKey(Code(key));
    record->SetName(TString31(name));
    for (const char* type : types) record->AddType(Code(type));
    record->SetGroup(group);
    return record;
}

/// The texts of a filter block: name, patterns, name, patterns ...
std::vector<std::string> FilterTexts(const char* block) {
    // The block is a run of zero-terminated texts closed by an empty one. Each round steps over a
    // text and its zero; reading the closing zero as an empty text ends the loop, so a zeroed
    // block yields no texts.
    std::vector<std::string> texts;
    for (const char* p = block; *p; p += std::strlen(p) + 1) texts.emplace_back(p);
    return texts;
}

class FileDialogsTest : public ::testing::Test {
protected:
    // The categories are shared by the whole process, so they are cleared before the two of the
    // fixture are added. The order of appending is the order the filter expectations rely on:
    // Targa, Bitmap, Movie.
    FileDialogsTest() {
        WinState().instance = TProcedureWorld::Instance();
        ClearFileTypeCategories();
        AddFileTypeCategory(Code("IMG"), TString31("Images"));
        AddFileTypeCategory(Code("MOV"), TString31("Movies"));
        fTypes.Append(fTarga.get());
        fTypes.Append(fBitmap.get());
        fTypes.Append(fMovie.get());
    }
    // Resets what a test may leave in process-wide state: categories, the remembered FTP location,
    // stored credentials and the skip-all answer. Without this, a test pressing Skip All would
    // decide the outcome of the locate tests that follow it.
    ~FileDialogsTest() override {
        fTypes.RemoveAll();
        ClearFileTypeCategories();
        ForgetFtpLocation();
        ClearURLCredentials();
        ClearSkipAll();
    }

    /// A new platform file spec (owned by the caller).
    static std::unique_ptr<KFileSpec> NewSpec(const char* path = nullptr) {
        // Without a path the spec is left as created, which suits the open tests, where the dialog
        // has to supply the name.
        std::unique_ptr<KFileSpec> spec(NewFileSpec());
        if (path) spec->SetPath(path, false);
        return spec;
    }

    /// A screen dump of the active dialog beside the test's temporary files.
    static void UpdateAll(HWND window) {
        // Paints the window and then, recursively, its descendants. UpdateWindow delivers a
        // pending paint at once, which is needed because a step runs before the loop has come
        // round to the paint messages waiting for the controls.
        UpdateWindow(window);
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) UpdateAll(child);
    }
    // Copies the dialog's rectangle from the screen, so it shows what is visible there, including
    // anything lying on top. The test checks that the PNG can be written and leaves judging the
    // picture to a person.
    static void DumpDialog(HWND dialog, const char* name) {
        UpdateAll(dialog);
        RECT rect{};
        GetWindowRect(dialog, &rect);
        const harness::Image image =
            harness::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
        std::string error;
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
    }

    // Members are built in this order and destroyed in reverse, so the world is there before the
    // platform and the resources and outlasts both.
    TProcedureWorld world;
    KWinPlatform platform;
    // The first list supplies the name that the filter expectations show as "All Files (*.*)".
    TResourceChain resources{{{'STR#', 400, resource_test::StringList({"All Files"})},
                              {'STR#', 132, resource_test::StringList({"&Use File"})}}};
    // Two records share the image category and one is a movie. The full list therefore spans two
    // categories, while Targa and Bitmap alone stay within one, which is the distinction the
    // filter tests turn on.
    std::unique_ptr<KFileType> fTarga = Record("TGA", "Targa", {"TGA"}, Code("IMG"));
    std::unique_ptr<KFileType> fBitmap = Record("BMP", "Bitmap", {"BMP", "DIB"}, Code("IMG"));
    std::unique_ptr<KFileType> fMovie = Record("AVI", "Movie", {"AVI"}, Code("MOV"));
    TPointerList fTypes;
};

// The filter and the names ----------------------------------------------------------------------

TEST_F(FileDialogsTest, AListOverTwoCategoriesShowsTheCategoriesThenTheRecordsThenAllFiles) {
    // Twelve texts make six entries. Counted from 1 as the file dialogs do, 1 and 2 are the
    // categories, 3 to 5 the records and 6 is All Files. A category joins the patterns of its
    // records in list order: tga from Targa, then bmp and dib from Bitmap.
    TDynamicArray categories(sizeof(OSType));
    char* block = BuildFilterString(fTypes, true, categories);
    const std::vector<std::string> expected = {
        "Images (*.tga;*.bmp;*.dib)", "*.tga;*.bmp;*.dib", "Movies (*.avi)", "*.avi", "Targa (*.tga)", "*.tga",
        "Bitmap (*.bmp;*.dib)",       "*.bmp;*.dib",       "Movie (*.avi)",  "*.avi", "All Files (*.*)", "*.*"};
    EXPECT_EQ(expected, FilterTexts(block));
    // The array is filled with the category codes in the order of their entries, so a chosen
    // filter index of 1 or 2 leads straight to its category.
    ASSERT_EQ(2, categories.Count());
    OSType first = 0, second = 0;
    // The array stores plain bytes of the size given at construction and counts from 1, hence the
    // copies into typed variables and the indices 1 and 2.
    std::memcpy(&first, categories.Get(1), sizeof first);
    std::memcpy(&second, categories.Get(2), sizeof second);
    EXPECT_EQ(Code("IMG"), first);
    EXPECT_EQ(Code("MOV"), second);
    // The block is handed to the caller, who releases it with FreeBlock.
    FreeBlock(block);
}

TEST_F(FileDialogsTest, OneCategoryOrNoRecordsGiveNoCategoryEntries) {
    // Both records are images, so a category entry would merely repeat them and is left out. The
    // false argument also drops the All Files entry, leaving two entries of two texts each.
    TPointerList images;
    images.Append(fTarga.get());
    images.Append(fBitmap.get());
    TDynamicArray categories(sizeof(OSType));
    char* block = BuildFilterString(images, false, categories);
    EXPECT_EQ((std::vector<std::string>{"Targa (*.tga)", "*.tga", "Bitmap (*.bmp;*.dib)", "*.bmp;*.dib"}),
              FilterTexts(block));
    EXPECT_EQ(0, categories.Count());
    FreeBlock(block);
    images.RemoveAll();

    TPointerList none;
    // All Files is asked for here, yet an empty record list gives an empty filter without it.
    block = BuildFilterString(none, true, categories);
    EXPECT_TRUE(std::all_of(block, block + 150, [](char c) { return c == 0; })) << "a zeroed block of 150 bytes";
    FreeBlock(block);
}

TEST(FixTypedName, TheTypesExtensionReplacesAShortOneAndFollowsALongOne) {
    struct Case {
        const char* typed;
        const char* fixed;
    };
    // The limit is three characters. "bmp" is replaced, as is the empty extension of "scene.";
    // "jpeg" has four and counts as part of the name, so ".tga" follows it. A dot in a folder name
    // is not an extension, and an empty name stays empty instead of turning into ".tga".
    const Case kCases[] = {{"scene", "scene.tga"},           {"scene.jpeg", "scene.jpeg.tga"},
                           {"scene.bmp", "scene.tga"},       {"scene.", "scene.tga"},
                           {"old.dir/scene", "old.dir/scene.tga"}, {"", ""}};
    for (const Case& c : kCases) {
        TString255 name(c.typed);
        FixTypedName(name, TString15("tga"));
        EXPECT_STREQ(c.fixed, name.GetText()) << c.typed;
    }
}

TEST(AcceptSaveName, RefusesLongExtensionsAndWildcardsAndRetriesABareExtension) {
    struct Case {
        const char* path;
        bool accepted;
        bool retry;
    };
    // An extension of four characters or a wildcard is refused without a retry. A name that is
    // nothing but an extension is accepted with the retry flag set, so callers must look at both
    // results. In the last case the dot belongs to the folder and the file has no extension, which
    // is fine.
    const Case kCases[] = {{"/home/u/scene.tga", true, false}, {"/home/u/scene.jpeg", false, false},
                           {"/home/u/sc?ne.tga", false, false}, {"/home/u/*.tga", false, false},
                           {"/home/u/.tga", true, true},        {"/home/u.v2/scene", true, false}};
    for (const Case& c : kCases) {
        bool retry = false;
        EXPECT_EQ(c.accepted, AcceptSaveName(c.path, retry)) << c.path;
        EXPECT_EQ(c.retry, retry) << c.path;
    }
}

// The Options button ----------------------------------------------------------------------------

intptr_t gOptionsAnswer = 0;
// Records the order of the callback's calls. Like the answer, it is a global because the hook is a
// plain function that cannot capture the test's locals.
std::vector<intptr_t> gOptionsReasons;

intptr_t OptionsCallback(void*, intptr_t reason, intptr_t, intptr_t, intptr_t) {
    gOptionsReasons.push_back(reason);
    return gOptionsAnswer;
}

TEST_F(FileDialogsTest, TheOptionsCallbacksAnswerShowsDimsOrHidesTheButton) {
    struct Case {
        const char* what;
        KFileDialogHook callback;
        intptr_t answer;
        bool visible, enabled;
    };
    // The answer works like a dimming flag: 1 shows the button dimmed and 0 shows it enabled.
    // Without a callback there is nothing to open, so the button is hidden.
    const Case kCases[] = {{"answer 1", OptionsCallback, 1, true, false},
                           {"answer 0", OptionsCallback, 0, true, true},
                           {"no callback", nullptr, 0, false, false}};
    // 400 selects the newer Explorer style and 351 the older look. The button has to behave alike
    // in both, though it may sit at a different level of the window tree.
    for (int16_t version : {400, 351}) {
        WinState().windowsVersion = version;
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(version));
            gOptionsAnswer = c.answer;
            gOptionsReasons.clear();
            bool visible = false, enabled = false;
            TScript script;
            // By the time the first step runs, the callback has already been asked about the
            // initial type, so the button's state can be read at once. The second step presses
            // Options and the third cancels, which is why the dialog must survive the press.
            script.steps = {[&](HWND dialog) {
                                HWND button = FindControl(dialog, kOptionsButton);
                                ASSERT_NE(nullptr, button);
                                visible = IsWindowVisible(button);
                                enabled = IsWindowEnabled(button);
                            },
                            [&](HWND dialog) { PressButton(dialog, kOptionsButton); },
                            [&](HWND dialog) { PressButton(dialog, IDCANCEL); }};
            TScriptScope running(script);
            auto file = NewSpec();
            OSType type = Code("TGA");
            EXPECT_FALSE(ChooseFile(true, TString255(""), 5, *file, fTypes, type, c.callback, nullptr));
            EXPECT_EQ(3u, script.next) << "every step ran";
            EXPECT_EQ(c.visible, visible);
            EXPECT_EQ(c.enabled, enabled);
            if (c.callback) {
                // Two calls are expected even for the dimmed button, since PressButton posts the
                // command directly to the parent: one call for the initial type and one for the
                // press.
                ASSERT_EQ(2u, gOptionsReasons.size());
                EXPECT_EQ(kOptionsTypeChanged, gOptionsReasons[0]);
                EXPECT_EQ(kOptionsPressed, gOptionsReasons[1]);
            }
        }
    }
}

// The save dialog --------------------------------------------------------------------------------

TEST_F(FileDialogsTest, TheSaveHookRefusesALongExtensionAndTheDialogStaysOpen) {
    struct Case {
        int16_t version;
        const char* chosen; // the name the dialog closes with after "scene.jpeg" and then "scene.tga"
        bool firstRefused;
    };
    // The old look adjusts the typed name on OK; the new shell only when the type changes.
    const Case kCases[] = {{400, "scene.tga", true}, {351, "scene.jpeg.tga", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        WinState().windowsVersion = c.version;
        bool openAfterFirst = false;
        TScript script;
        script.steps = {[&](HWND dialog) {
                            EXPECT_EQ("scene.tga", ControlText(dialog, edt1)) << "the file's name first";
                            DumpDialog(dialog, c.version >= 400 ? "SaveDialog95.png" : "SaveDialog.png");
                            SetWindowText(FindControl(dialog, edt1), "scene.jpeg");
                            PressButton(dialog, IDOK);
                        },
                        [&](HWND dialog) {
                            // Stays false when the dialog closed after the first name, either
                            // because this step did not run or because the window or its name
                            // field is gone.
                            openAfterFirst = IsWindow(dialog) && FindControl(dialog, edt1) != nullptr;
                            if (!openAfterFirst) return;
                            SetWindowText(FindControl(dialog, edt1), "scene.tga");
                            PressButton(dialog, IDOK);
                        }};
        TScriptScope running(script);
        const std::string folder = ::testing::TempDir();
        auto file = NewSpec((std::filesystem::path(folder) / "scene.tga").string().c_str());
        OSType type = Code("TGA");
        ASSERT_TRUE(ChooseFile(false, TString255("Save As"), 31, *file, fTypes, type, nullptr, nullptr));
        TString255 name;
        file->GetName(name);
        EXPECT_STREQ(c.firstRefused ? "scene.tga" : c.chosen, name.GetText());
        EXPECT_EQ(c.firstRefused, openAfterFirst);
        EXPECT_EQ(Code("TGA"), type) << "the chosen record's key";
    }
}

// The FTP location -------------------------------------------------------------------------------

bool AskAlice(TFtpLocation& location) {
    // Takes the place of the user's prompt: it fills in a complete location and returns true, as
    // if confirmed. Server and path are what should reappear in the file spec; the other two
    // fields should not.
    location.server.SetText("host1");
    location.user.SetText("alice");
    location.password.SetText("s3cret");
    location.path.SetText("/d/f");
    return true;
}

TEST_F(FileDialogsTest, TheFtpLocationHoldsNeitherUserNorPasswordWhichTheStreamLayerKeeps) {
    KFtpLocationAsker previous = SetFtpLocationAsker(AskAlice);
    TScript script;
    // One step is enough, because a confirmed location ends the dialog with success without OK
    // being pressed.
    script.steps = {[&](HWND dialog) {
        DumpDialog(dialog, "OpenDialog95.png");
        PressButton(dialog, kFtpButton);
    }};
    TScriptScope running(script);
    auto file = NewSpec();
    OSType type = Code("TGA");
    EXPECT_TRUE(ChooseFile(true, TString255(""), 5, *file, fTypes, type, nullptr, nullptr));
    // Restored before the checks, so a failing assertion below cannot leave the replacement asker
    // in place for later tests.
    SetFtpLocationAsker(previous);
    TString1023 path;
    file->GetFullPath(path);
    const std::string text = path.GetText();
    // Built from scheme, server and path alone. The spec may be shown or stored, while whoever
    // opens the file fetches the credentials by scheme and host, as the lookup below does.
    EXPECT_EQ("ftp://host1/d/f", text);
    EXPECT_EQ(std::string::npos, text.find("alice"));
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    TString255 user, password;
    ASSERT_TRUE(GetURLCredentials("ftp", "host1", user, password));
    EXPECT_STREQ("alice", user.GetText());
    EXPECT_STREQ("s3cret", password.GetText());
}

TEST_F(FileDialogsTest, WithoutAnAskerTheFtpButtonLeavesTheDialogOpen) {
    KFtpLocationAsker previous = SetFtpLocationAsker(nullptr);
    TScript script;
    // With no asker the press has no effect, so the second step can still cancel. Had the press
    // closed the dialog, the count would have stopped at 1.
    script.steps = {[&](HWND dialog) { PressButton(dialog, kFtpButton); },
                    [&](HWND dialog) { PressButton(dialog, IDCANCEL); }};
    TScriptScope running(script);
    auto file = NewSpec();
    OSType type = Code("TGA");
    EXPECT_FALSE(ChooseFile(true, TString255(""), 5, *file, fTypes, type, nullptr, nullptr));
    EXPECT_EQ(2u, script.next) << "the dialog stayed open for the second step";
    SetFtpLocationAsker(previous);
}

TEST_F(FileDialogsTest, TheOldOpenDialogListsTheCategoriesRecordsAndAllFiles) {
    WinState().windowsVersion = 351;
    std::vector<std::string> items;
    TScript script;
    script.steps = {[&](HWND dialog) {
        // The combo box holds just the names of the filter's pairs, so the twelve texts of the
        // block appear as six entries in the same order.
        items = ComboItems(FindControl(dialog, cmb1));
        DumpDialog(dialog, "OpenDialog.png");
        PressButton(dialog, IDCANCEL);
    }};
    TScriptScope running(script);
    auto file = NewSpec();
    OSType type = Code("BMP");
    EXPECT_FALSE(ChooseFile(true, TString255(""), 5, *file, fTypes, type, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Images (*.tga;*.bmp;*.dib)", "Movies (*.avi)", "Targa (*.tga)",
                                        "Bitmap (*.bmp;*.dib)", "Movie (*.avi)", "All Files (*.*)"}),
              items);
}

// The locate-file dialog -------------------------------------------------------------------------

TEST_F(FileDialogsTest, SkipAllAnswersEveryLaterRequestWithoutADialogUntilCleared) {
    auto missing = NewSpec("/nowhere/wood.tga");
    TScript script;
    script.steps = {[&](HWND dialog) {
        EXPECT_EQ("Where is wood.tga?", ControlText(dialog, kLocateMessageText));
        PressButton(dialog, kSkipAllButton);
    }};
    {
        TScriptScope running(script);
        std::unique_ptr<KWinLocateFileDialog> first(NewLocateFileDialog(TString255("Where is wood.tga?"), &fTypes));
        EXPECT_FALSE(first->Run(*missing));
        EXPECT_TRUE(first->WasSkipped());
        EXPECT_EQ(1u, script.next);
    }
    const int filtered = script.filtered;
    // No script is installed during this run, so nothing would press a button if a dialog opened.
    // The request must be answered from the remembered Skip All alone, and the new dialog object
    // still reports itself as skipped.
    std::unique_ptr<KWinLocateFileDialog> second(NewLocateFileDialog(TString255("Where is sky.tga?"), &fTypes));
    EXPECT_FALSE(second->Run(*missing));
    EXPECT_TRUE(second->WasSkipped());
    EXPECT_EQ(filtered, script.filtered) << "no dialog ran";

    ClearSkipAll();
    TScript again;
    // Cancelling and skipping both make Run return false. WasSkipped tells them apart, and it must
    // be false here.
    again.steps = {[&](HWND dialog) { PressButton(dialog, IDCANCEL); }};
    TScriptScope running(again);
    std::unique_ptr<KWinLocateFileDialog> third(NewLocateFileDialog(TString255("Where is sky.tga?"), &fTypes));
    EXPECT_FALSE(third->Run(*missing));
    EXPECT_FALSE(third->WasSkipped());
    EXPECT_EQ(1u, again.next) << "the dialog is shown again";
}

TEST_F(FileDialogsTest, ChoosingAFileKeepsItsPathAndSkipClearsItWithoutSkippingTheNext) {
    const std::string found = (std::filesystem::path(::testing::TempDir()) / "found.tga").string();
    // The file is created so that the typed path names something that exists; its content plays no
    // part.
    std::ofstream(found) << "x";
    auto missing = NewSpec("/nowhere/found.tga");
    std::unique_ptr<KWinLocateFileDialog> locate(NewLocateFileDialog(TString255("Where is found.tga?"), &fTypes));
    {
        TScript script;
        script.steps = {[&](HWND dialog) {
            SetWindowText(FindControl(dialog, edt1), found.c_str());
            PressButton(dialog, IDOK);
        }};
        TScriptScope running(script);
        EXPECT_TRUE(locate->Run(*missing));
        EXPECT_EQ(found, locate->GetResultPath().GetText());
        EXPECT_TRUE(locate->WasChosen());
    }
    {
        TScript script;
        // The same dialog object runs again after a success. Its earlier path must be gone, or a
        // caller would take the old file for the answer to a skipped request.
        script.steps = {[&](HWND dialog) { PressButton(dialog, kSkipButton); }};
        TScriptScope running(script);
        EXPECT_FALSE(locate->Run(*missing));
        EXPECT_STREQ("", locate->GetResultPath().GetText());
        EXPECT_TRUE(locate->WasSkipped());
    }
    // A fresh request shows whether the skip was remembered beyond its own dialog. Its one step
    // runs, so a dialog did open.
    std::unique_ptr<KWinLocateFileDialog> next(NewLocateFileDialog(TString255("Where is sky.tga?"), &fTypes));
    TScript script;
    script.steps = {[&](HWND dialog) { PressButton(dialog, IDCANCEL); }};
    TScriptScope running(script);
    EXPECT_FALSE(next->Run(*missing));
    EXPECT_EQ(1u, script.next) << "a plain skip leaves the next request its dialog";
    std::filesystem::remove(found);
}

// The colour dialog, the folder chooser and the chooser of several files -------------------------

TEST_F(FileDialogsTest, TheColourDialogStartsAtTheHighBytesCentredAndAnswersBytesTimes256) {
    struct Case {
        int button;
        bool confirmed;
        uint16_t red, green, blue; // afterwards
    };
    // The dialog works with bytes, so OK keeps the high byte of a component and zeroes the low
    // one: 0x12FF starts as 0x12 and returns as 0x1200. Cancel must leave the full 16 bits alone,
    // hence low bytes that are not zero in the starting values.
    const Case kCases[] = {{IDOK, true, 0x1200, 0x3400, 0xAB00}, {IDCANCEL, false, 0x12FF, 0x3456, 0xABCD}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        RECT placed{};
        TScript script;
        script.steps = {[&](HWND dialog) {
            // Measured inside the loop, because the window no longer exists once ChooseColorDialog
            // returns.
            GetWindowRect(dialog, &placed);
            PressButton(dialog, c.button);
        }};
        TScriptScope running(script);
        uint16_t red = 0x12FF, green = 0x3456, blue = 0xABCD;
        EXPECT_EQ(c.confirmed, ChooseColorDialog(red, green, blue));
        EXPECT_EQ(c.red, red);
        EXPECT_EQ(c.green, green);
        EXPECT_EQ(c.blue, blue);
        // Uses whole-number division: a dialog 301 pixels wide on a 640-pixel screen would start
        // at 339 / 2 = 169.
        EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) / 2, placed.left);
        EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) / 2, placed.top);
    }
}

TEST_F(FileDialogsTest, TheFolderChooserAnswersTheFolderShownWhenSelected) {
    char folder[4096] = {};
    // The chooser starts in the current directory and the steps do not navigate, so this is the
    // folder OK should answer.
    ASSERT_NE(nullptr, getcwd(folder, sizeof folder));
    std::unique_ptr<KWinFolderChooser> chooser(NewFolderChooser());
    // The order matters: the cancelled run reuses the chooser that has just succeeded, so it also
    // proves that the earlier folder and the chosen flag are cleared.
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        TScript script;
        script.steps = {[&](HWND dialog) {
            char title[64] = {};
            GetWindowText(dialog, title, sizeof title);
            EXPECT_STREQ("Directory Selection", title);
            EXPECT_FALSE(IsWindowVisible(FindControl(dialog, edt1))) << "the name field is hidden";
            PressButton(dialog, button);
        }};
        TScriptScope running(script);
        EXPECT_EQ(button == IDOK, chooser->Choose());
        EXPECT_EQ(button == IDOK, chooser->WasChosen());
        EXPECT_STREQ(button == IDOK ? folder : "", chooser->GetFolder().GetText());
    }
}

// Gives the entry the bare file name, although the tests expect full paths in the list box. Those
// have to come from the file spec the entry carries.
KFileEntry* MakeEntry(KFileSpec* file, bool) {
    TString255 name;
    file->GetName(name);
    return new KFileEntry(name, file);
}

TEST_F(FileDialogsTest, TheChooserOfSeveralFilesAddsExistingTypedFilesOnlyOnce) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "multiget";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.tga") << "a";
    char saved[4096] = {};
    // The dialog can move the process to another folder, so the current one is noted here and
    // restored after the run. Later tests and the removal of the folder then do not depend on
    // where the dialog ended.
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    std::unique_ptr<KWinMultiFileChooser> chooser(
        NewMultiFileChooser(TString255(folder.string().c_str()), nullptr, nullptr, MakeEntry, false));
    std::vector<std::string> listed;
    TScript script;
    // Four steps: add a file, press Add again to see that it is not doubled, try a name that does
    // not exist, then read the list and confirm. The expected list holds one path, so both middle
    // steps must leave it unchanged.
    script.steps = {[&](HWND dialog) {
                        SetWindowText(FindControl(dialog, edt1), "a.tga");
                        PressButton(dialog, kAddButton);
                    },
                    [&](HWND dialog) { PressButton(dialog, kAddButton); }, // a second time: no double
                    [&](HWND dialog) {
                        SetWindowText(FindControl(dialog, edt1), "missing.tga");
                        PressButton(dialog, kAddButton);
                    },
                    [&](HWND dialog) {
                        HWND list = FindControl(dialog, kSelectedFilesList);
                        for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                            char text[512] = {};
                            SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                            listed.emplace_back(text);
                        }
                        PressButton(dialog, IDOK);
                    }};
    {
        TScriptScope running(script);
        EXPECT_TRUE(chooser->Run());
    }
    EXPECT_EQ(0, chdir(saved));
    EXPECT_EQ((std::vector<std::string>{(folder / "a.tga").string()}), listed);
    // Entries outlive the dialog and stay with the chooser until DeleteEntries, which the test
    // calls once it is done with them.
    ASSERT_EQ(1, chooser->GetEntries()->Count());
    chooser->DeleteEntries();
    std::filesystem::remove_all(folder);
}

/// The texts of a list box.
std::vector<std::string> ListItems(HWND list) {
    // Keeps the list's own order, which the tests use to tell sorting in the folder list from
    // order of adding in the chosen list.
    std::vector<std::string> items;
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[512] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

/// The full paths of the chooser's entries.
std::vector<std::string> EntryPaths(KMultiFileChooser& chooser) {
    std::vector<std::string> paths;
    TPointerList* entries = chooser.GetEntries();
    // The list counts from 1 to Count inclusive. A chooser without a list gives no paths. The cast
    // relies on the entries having been made as KFileEntry, which MakeEntry does.
    for (int32_t i = 1; entries && i <= entries->Count(); ++i) {
        TString1023 path;
        static_cast<KFileEntry*>(entries->At(i))->GetFileSpec()->GetFullPath(path);
        paths.emplace_back(path.GetText());
    }
    return paths;
}

// A folder with capitals in its path: the chooser adds, lists, shows again and removes the
// files under their own names, and its types' extensions match whatever their case.
TEST_F(FileDialogsTest, TheChooserOfSeveralFilesKeepsTheCaseOfThePathsItHandles) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "Render Jobs" / "Shots";
    std::filesystem::create_directories(folder);
    // Two files match the Targa type in different case and the third matches in none, so the
    // listing shows both that case is ignored and that the filter still applies.
    for (const char* name : {"Shot.TGA", "b.tga", "Notes.txt"}) std::ofstream(folder / name) << "x";
    const std::string shot = (folder / "Shot.TGA").string(), other = (folder / "b.tga").string();
    char saved[4096] = {};
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    // Starts one level above the files, so that the first step can enter "Shots" by typing its
    // name.
    std::unique_ptr<KWinMultiFileChooser> chooser(NewMultiFileChooser(
        TString255(folder.parent_path().string().c_str()), nullptr, nullptr, MakeEntry, false));
    {
        TPointerList types;
        // The list is emptied and gone before the dialog opens, so the chooser cannot depend on it
        // afterwards. The record itself belongs to the fixture and stays alive.
        types.Append(fTarga.get());
        chooser->SetFileTypes(types);
        types.RemoveAll();
    }
    std::vector<std::string> files, chosenInFolder, afterAdding, shownAgain, afterRemoving;
    TScript first;
    // The steps open the folder, add one file by name, add the rest with Add All, then read the
    // result. Adding Shot.TGA first means Add All meets a file that is already chosen and must not
    // list it twice.
    first.steps = {[&](HWND dialog) {
                       // A folder's name opens the folder; it is never chosen as a file.
                       SetWindowText(FindControl(dialog, edt1), "Shots");
                       PressButton(dialog, kAddButton);
                   },
                   [&](HWND dialog) {
                       files = ListItems(FindControl(dialog, lst1));
                       chosenInFolder = ListItems(FindControl(dialog, kSelectedFilesList));
                       SetWindowText(FindControl(dialog, edt1), "Shot.TGA");
                       PressButton(dialog, kAddButton);
                   },
                   [&](HWND dialog) { PressButton(dialog, kAddAllButton); },
                   [&](HWND dialog) {
                       afterAdding = ListItems(FindControl(dialog, kSelectedFilesList));
                       PressButton(dialog, IDOK);
                   }};
    {
        TScriptScope running(first);
        EXPECT_TRUE(chooser->Run());
    }
    // Sorted without regard to case: by character code the capital S would come before the small
    // b.
    EXPECT_EQ((std::vector<std::string>{"b.tga", "Shot.TGA"}), files) << "*.tga takes .TGA too";
    EXPECT_TRUE(chosenInFolder.empty()) << chosenInFolder.front();
    // Here the order is that of adding, Shot.TGA by name and then b.tga through Add All, and not
    // the sorted order of the folder list.
    EXPECT_EQ((std::vector<std::string>{shot, other}), afterAdding);
    EXPECT_EQ((std::vector<std::string>{shot, other}), EntryPaths(*chooser));

    TScript second;
    // The second run reuses the chooser, so its entries from the first run must reappear.
    // Selecting index 0 picks Shot.TGA, and Remove should leave b.tga alone in both the list and
    // the entries.
    second.steps = {[&](HWND dialog) {
                        HWND chosen = FindControl(dialog, kSelectedFilesList);
                        shownAgain = ListItems(chosen);
                        SendMessage(chosen, LB_SETSEL, TRUE, 0);
                        PressButton(dialog, kRemoveButton);
                    },
                    [&](HWND dialog) {
                        afterRemoving = ListItems(FindControl(dialog, kSelectedFilesList));
                        PressButton(dialog, IDOK);
                    }};
    {
        TScriptScope running(second);
        EXPECT_TRUE(chooser->Run());
    }
    // Once is enough after both runs, and it comes before the folder is removed, so the process is
    // not left inside a deleted directory.
    EXPECT_EQ(0, chdir(saved));
    EXPECT_EQ((std::vector<std::string>{shot, other}), shownAgain);
    EXPECT_EQ((std::vector<std::string>{other}), afterRemoving);
    EXPECT_EQ((std::vector<std::string>{other}), EntryPaths(*chooser))
        << "the removed file leaves the chooser";
    chooser->DeleteEntries();
    std::filesystem::remove_all(folder.parent_path());
}

TEST_F(FileDialogsTest, TheChooserOfSeveralFilesOffersItsTypesFirstAndAllFilesLast) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "multiget-types";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.tga") << "a";
    // A file that the Targa type must hide. If the dialog opened on All Files instead, this one
    // would be listed too.
    std::ofstream(folder / "tessera.ini") << "AppFrame= 0 0 0 0";
    char saved[4096] = {};
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    std::unique_ptr<KWinMultiFileChooser> chooser(
        NewMultiFileChooser(TString255(folder.string().c_str()), nullptr, nullptr, MakeEntry, false));
    {
        // The list of types may go before the dialog runs.
        TPointerList types;
        types.Append(fTarga.get());
        chooser->SetFileTypes(types);
        types.RemoveAll();
    }
    std::vector<std::string> offered, listed;
    TScript script;
    script.steps = {[&](HWND dialog) {
        // Offered types and listed files are read in the same step, before anything is chosen, so
        // the listing reflects the type selected at the start. A single record gives no category
        // entry, so its own entry comes first.
        offered = ComboItems(FindControl(dialog, cmb1));
        HWND files = FindControl(dialog, lst1);
        for (LRESULT i = 0; i < SendMessage(files, LB_GETCOUNT, 0, 0); ++i) {
            char text[512] = {};
            SendMessage(files, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        PressButton(dialog, IDCANCEL);
    }};
    {
        TScriptScope running(script);
        // Cancelled with nothing added, so unlike the other chooser tests this one has no entries
        // to delete.
        EXPECT_FALSE(chooser->Run());
    }
    EXPECT_EQ(0, chdir(saved));
    EXPECT_EQ((std::vector<std::string>{"Targa (*.tga)", "All Files (*.*)"}), offered);
    EXPECT_EQ((std::vector<std::string>{"a.tga"}), listed) << "the first type is chosen at the start";
    std::filesystem::remove_all(folder);
}

} // namespace

}  // namespace FileDialogsTestFile
