// Test helper for the standard parameter dialogs on the Win32 platform over the virtual screen
// and clock: an application whose modal loop takes scripted input from the message queue, the
// test dialogs' resources (ParameterDialogs.r) in front of the program's resource file, steps run
// once a posed dialog is up, clicks on its views and a screen dump.
#pragma once

#include "controls/StandardControls.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace parameter_dialog_test {

/// The dialogs of ParameterDialogs.r.
constexpr int16_t kStepsDialog = 7700;    ///< 'cont' "long" number field, 'smth' "bool" check box
constexpr int16_t kMisfitDialog = 7701;   ///< a check box mapped to a "long"
constexpr int16_t kStepsView = 7702;      ///< the view form with 'cont'
constexpr int16_t kPlainDialog = 7703;    ///< a standard dialog of another class
constexpr OSType kStepsKey = 'cont';
constexpr OSType kSmoothKey = 'smth';

/// The block of the steps dialog, laid out as its map lays it out.
struct TStepsBlock {
    int32_t steps;
    uint8_t smooth;
};

/// Polls the window system while a modal dialog is up, as the program's poll event does (the
/// modal loop only processes what is queued).
class TModalPoll final : public KPostedEvent {
public:
    explicit TModalPoll(KApplication& application) : KPostedEvent(1001, nullptr, nullptr), fApplication(application) {}
    void Process() override {
        if (!fApplication.GetFrontModalWindow()) return; // left over from a dialog already gone
        fApplication.PollSystemEvent();
        fApplication.PostEvent(new TModalPoll(fApplication));
    }

private:
    KApplication& fApplication;
};

class TParameterDialogScreen {
public:
    TParameterDialogScreen() {
        RegisterStandardControls();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        world.Application().GetSystem()->GetUIMetrics(GetUIDefaults()); // as start-up does
        RegisterControlClasses();
        // The files join the end of a chain a fixture already made, or start a chain of their own.
        fOwnContext = GetAppContext() == nullptr;
        if (fOwnContext) InitAppContext(new KAppContext);
        KResourceFile* dialogs = OpenResourceFile(TESSERA_PARAMETER_DIALOGS_PATH);
        dialogs->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        KResourceFile* last = GetAppContext()->GetCurrentChain();
        while (last && last->GetNextFile()) last = last->GetNextFile();
        if (last)
            last->SetNextFile(dialogs);
        else
            GetAppContext()->SetCurrentChain(dialogs);
        world.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
    }
    ~TParameterDialogScreen() {
        world.Application().SetTarget(nullptr);
        if (fOwnContext) FreeAppContext(); // else the fixture's context frees the chain with its files
        UnregisterControlClasses();
        ResetNativeControlHosting(); // the classes of the clippers go with the window manager
    }
    TParameterDialogScreen(const TParameterDialogScreen&) = delete;
    TParameterDialogScreen& operator=(const TParameterDialogScreen&) = delete;

    KApplication& Application() { return world.Application(); }

    /// Runs `body` with the dialog once its modal loop takes its first event; the loop then polls
    /// the window system (the scripted input) until the dialog is dismissed.
    void WhenTheDialogIsUp(std::function<void(KWindow& dialog)> body) {
        world.Application().PostEvent(new window_test::TTestEvent([this, body] {
            KWindow* dialog = world.Application().GetFrontModalWindow();
            ASSERT_NE(nullptr, dialog);
            body(*dialog);
        }));
        world.Application().PostEvent(new TModalPoll(world.Application()));
    }

    /// The middle of a view of a shown window on the screen.
    static POINT Middle(KView& view) {
        const Rect32 extent = view.CalcExtent();
        view.Focus(true, nullptr);
        Point16 point = view.ViewToPortPoint({(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2});
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(point);
        return {point.h, point.v};
    }
    /// Scripts a click in the middle of the view with that id.
    static void ClickOn(KWindow& dialog, OSType id) {
        KView* view = dialog.FindSubView(id);
        ASSERT_NE(nullptr, view) << std::string(reinterpret_cast<const char*>(&id), 4);
        const POINT at = Middle(*view);
        winapi::testing::Click(at.x, at.y);
    }
    /// Scripts a click into a text field and replaces its `shownLength` characters by `typed`.
    static void TypeInto(KWindow& dialog, OSType id, int32_t shownLength, const char* typed) {
        ClickOn(dialog, id);
        for (int32_t i = 0; i < shownLength; ++i) winapi::testing::TypeText("\b");
        winapi::testing::TypeText(typed);
    }

    /// Draws the dialog now and writes the whole screen as `pngName` into the test's temporary
    /// folder; answers the path.
    static std::string DumpScreen(KWindow& dialog, const char* pngName) {
        dialog.InvalidateAll();
        winapi::testing::RunUntilIdle();
        dialog.DrawNow();
        winapi::testing::RunUntilIdle();
        const std::string path = (std::filesystem::path(::testing::TempDir()) / pngName).string();
        std::string error;
        EXPECT_TRUE(winapi::testing::WritePng(path, winapi::testing::CaptureScreen(), &error)) << error;
        return path;
    }

private:
    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld world{[] {
        KWinPlatform system; // the application's system object is made by the current platform
        return new KApplication;
    }};
    KWinPlatform fPlatform;
    bool fOwnContext = false;
};

} // namespace parameter_dialog_test
