// The FTP location dialog of 'View' 853 on the Win32 platform over the virtual screen and clock:
// typed values confirmed with OK come back, Cancel and Escape keep the given ones, and the open
// dialog's FTP button through this dialog leaves the user name and password out of the file's
// path. A screen dump of the dialog (FtpLocationDialog.png) is left beside the test's temporary
// files.
#include "app/FtpLocationDialog.h"

#include "controls/KEditText.h"
#include "controls/StandardControls.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/URLFile.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace FtpLocationDialogTestFile {

namespace {

namespace harness = winapi::testing;

std::string TextOf(KEditText& field) {
    TString255 text;
    field.GetText(text);
    return text.GetText();
}

/// Polls the window system while a modal dialog is up, as the program's poll command does (the
/// modal loop only processes what is queued).
class TModalPoll final : public KPostedEvent {
public:
    explicit TModalPoll(KApplication& application) : KPostedEvent(1001, nullptr, nullptr), fApplication(application) {}
    void Process() override {
        fApplication.PollSystemEvent();
        if (fApplication.GetFrontModalWindow()) fApplication.PostEvent(new TModalPoll(fApplication));
    }

private:
    KApplication& fApplication;
};

/// The program's frame on the virtual screen and clock, an application whose system object is
/// the Win32 one (so that a modal loop takes the scripted input from the message queue), the
/// Win32 platform, and the program's resource file as the current chain.
class FtpLocationDialog : public ::testing::Test {
protected:
    FtpLocationDialog() {
        RegisterStandardControls();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        world.Application().GetSystem()->GetUIMetrics(GetUIDefaults()); // as start-up does
        RegisterControlClasses();
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        world.Application().SetActive(true, false);
        harness::RunUntilIdle();
    }
    ~FtpLocationDialog() override {
        world.Application().SetTarget(nullptr);
        ForgetFtpLocation();
        ClearURLCredentials();
        FreeAppContext();
        UnregisterControlClasses();
        ResetNativeControlHosting(); // the classes of the clippers go with the window manager
    }

    /// Runs `body` with the dialog once its modal loop takes its first event; the loop then polls
    /// the window system until the dialog is dismissed.
    void WhenTheDialogIsUp(std::function<void(KWindow& dialog)> body) {
        world.Application().PostEvent(new window_test::TTestEvent([this, body] {
            KWindow* dialog = world.Application().GetFrontModalWindow();
            ASSERT_NE(nullptr, dialog);
            body(*dialog);
        }));
        world.Application().PostEvent(new TModalPoll(world.Application()));
    }

    static KEditText& Field(KWindow& dialog, OSType id) {
        auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(id));
        EXPECT_NE(nullptr, field) << std::hex << id;
        return *field;
    }

    /// The middle of the view on the screen.
    static POINT Middle(KWindow& dialog, OSType id) {
        KView* view = dialog.FindSubView(id);
        EXPECT_NE(nullptr, view) << std::hex << id;
        const Rect32 extent = view->CalcExtent();
        view->Focus(true, nullptr);
        Point16 point = view->ViewToPortPoint({(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2});
        dialog.GetWindowPeer()->LocalToGlobal(point);
        return {point.h, point.v};
    }

    /// Scripts the typing of new texts over the shown ones: the server field, the first target,
    /// starts all selected; into each other field the user clicks (after its text) and erases it.
    static void ScriptTyping(KWindow& dialog, const TFtpLocation& shown, const TFtpLocation& typed) {
        struct Entry {
            OSType id;
            const TString255& shown;
            const TString255& typed;
        };
        const Entry entries[] = {{kFtpServerField, shown.server, typed.server},
                                 {kFtpUserField, shown.user, typed.user},
                                 {kFtpPasswordField, shown.password, typed.password},
                                 {kFtpPathField, shown.path, typed.path}};
        for (const Entry& entry : entries) {
            if (entry.id != kFtpServerField) {
                const POINT at = Middle(dialog, entry.id);
                harness::Click(at.x, at.y);
                for (int32_t i = 0; i < entry.shown.GetByteLength(); ++i) harness::TypeText("\b");
            }
            harness::TypeText(entry.typed.GetText());
        }
    }

    static TFtpLocation Location(const char* server, const char* user, const char* password, const char* path) {
        TFtpLocation location;
        location.server.SetText(server);
        location.user.SetText(user);
        location.password.SetText(password);
        location.path.SetText(path);
        return location;
    }

    static void ExpectLocation(const TFtpLocation& expected, const TFtpLocation& actual, const char* which) {
        EXPECT_STREQ(expected.server.GetText(), actual.server.GetText()) << which;
        EXPECT_STREQ(expected.user.GetText(), actual.user.GetText()) << which;
        EXPECT_STREQ(expected.password.GetText(), actual.password.GetText()) << which;
        EXPECT_STREQ(expected.path.GetText(), actual.path.GetText()) << which;
    }

    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld world{[] {
        KWinPlatform system; // the application's system object is made by the current platform
        return new KApplication;
    }};
    KWinPlatform platform;
};

TEST_F(FtpLocationDialog, TypedValuesConfirmedComeBackAndCancellingKeepsTheGivenOnes) {
    enum class Ending { ClickOK, Return, ClickCancel, Escape };
    struct Case {
        const char* name;
        Ending ending;
        bool confirmed;
    };
    const Case kCases[] = {{"OK clicked", Ending::ClickOK, true},
                           {"Return", Ending::Return, true},
                           {"Cancel clicked", Ending::ClickCancel, false},
                           {"Escape", Ending::Escape, false}};
    const TFtpLocation given = Location("old.example", "bob", "pw0", "/old/file");
    const TFtpLocation typed = Location("host1", "alice", "s3cret", "/d/f");
    for (const Case& c : kCases) {
        std::vector<std::string> shown;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            for (OSType id : {kFtpServerField, kFtpUserField, kFtpPasswordField, kFtpPathField})
                shown.push_back(TextOf(Field(dialog, id)));
            ScriptTyping(dialog, given, typed);
            switch (c.ending) {
            case Ending::ClickOK:
            case Ending::ClickCancel: {
                const POINT at = Middle(dialog, c.ending == Ending::ClickOK ? kFtpConfirmItem : kCancelItem);
                harness::Click(at.x, at.y);
                break;
            }
            case Ending::Return: harness::TypeText("\r"); break;
            case Ending::Escape: harness::TypeText("\x1b"); break;
            }
        });
        TFtpLocation location = given;
        EXPECT_EQ(c.confirmed, AskFtpLocation(location)) << c.name;
        EXPECT_EQ((std::vector<std::string>{"old.example", "bob", "pw0", "/old/file"}), shown)
            << c.name << ": the fields start with the given values";
        ExpectLocation(c.confirmed ? typed : given, location, c.name);
        EXPECT_EQ(nullptr, world.Application().GetFrontModalWindow()) << c.name << ": the dialog is closed";
    }
}

TEST_F(FtpLocationDialog, TheDialogShowsItsLabelsFieldsAndButtons) {
    WhenTheDialogIsUp([&](KWindow& dialog) {
        HWND native = static_cast<HWND>(dialog.GetWindowPeer()->GetNativeWindowData());
        char title[64] = {};
        GetWindowText(native, title, int(sizeof title));
        EXPECT_STREQ("FTP Location", title);
        EXPECT_EQ(&Field(dialog, kFtpServerField), dialog.GetTarget()) << "the server is typed first";
        UpdateWindow(native);
        RECT rect{};
        GetWindowRect(native, &rect);
        const harness::Image image =
            harness::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
        std::string error;
        const std::string path = (std::filesystem::path(::testing::TempDir()) / "FtpLocationDialog.png").string();
        EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
        harness::TypeText("\x1b");
    });
    TFtpLocation location = Location("ftp.example.com", "alice", "s3cret", "/scenes/room.vts");
    EXPECT_FALSE(AskFtpLocation(location));
}

/// Whether the open dialog's "&FTP..." button was pressed.
bool gFtpPressed = false;

/// Presses the open dialog's "&FTP..." button once, when the dialog's loop first filters a
/// message.
LRESULT PressFtpButton(int code, WPARAM, LPARAM) {
    if (code != MSGF_DIALOGBOX || gFtpPressed) return 0;
    gFtpPressed = true;
    HWND dialog = GetActiveWindow();
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND button = GetDlgItem(child, kFtpButton))
            PostMessage(child, WM_COMMAND, MAKEWPARAM(kFtpButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return 0;
}

TEST_F(FtpLocationDialog, TheOpenDialogsFtpLocationKeepsUserAndPasswordOutOfTheFilesPath) {
    // Through the program's maker the file dialogs ask with this dialog.
    const KFtpLocationAsker previous = SetFtpLocationAsker(nullptr);
    InstallFtpLocationDialog();
    WhenTheDialogIsUp([&](KWindow& dialog) {
        ScriptTyping(dialog, TFtpLocation{}, Location("host1", "alice", "s3cret", "/d/f"));
        const POINT ok = Middle(dialog, kFtpConfirmItem);
        harness::Click(ok.x, ok.y);
    });
    gFtpPressed = false;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, PressFtpButton, nullptr, 0);
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    TPointerList types;
    OSType type = '****';
    const bool chosen = ChooseFile(true, TString255(""), 5, *file, types, type, nullptr, nullptr);
    UnhookWindowsHookEx(hook);
    SetFtpLocationAsker(previous);
    EXPECT_TRUE(chosen);
    TString1023 path;
    file->GetFullPath(path);
    const std::string text = path.GetText();
    EXPECT_EQ("ftp://host1/d/f", text);
    EXPECT_EQ(std::string::npos, text.find("alice"));
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    TString255 user, password;
    ASSERT_TRUE(GetURLCredentials("ftp", "host1", user, password));
    EXPECT_STREQ("alice", user.GetText());
    EXPECT_STREQ("s3cret", password.GetText());
}

} // namespace

}  // namespace FtpLocationDialogTestFile
