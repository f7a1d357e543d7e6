// Which commands a new scene's menus offer with its 3D window in front and with its hierarchy in
// front, as the whole program run in this test process sets them up: the commands the 3D window
// passes on to the hierarchy beside it (the Insert menu's objects) are enabled from either
// window, each window's own commands only from it.
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "program/tests/ProgramRun.h"

#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "foundation/KBehavior.h"
#include "framework/KDocument.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace SceneMenusTestFile {

namespace {

constexpr int16_t kInsertMenu = 34;
constexpr OSType kHierarchyFamily = 'hier', kPerspectiveFamily = 'pers';

/// A command of the table: a menu item (menu, item) or a plain number, and whether it is
/// enabled with the 3D window in front and with the hierarchy in front.
struct TCommandCase {
    const char* name;
    int16_t menu, item;
    int32_t number;
    bool with3D, withHierarchy;
};
const TCommandCase kCases[] = {
    {"Insert > 3D Text", kInsertMenu, 1, 0, true, true},
    {"Insert > Sphere", kInsertMenu, 3, 0, true, true},
    {"Insert > the last object", kInsertMenu, -1, 0, true, true},
    {"Window > Shader Editor", 0, 0, 9716, true, true},
    {"Render (the document's)", 0, 0, 5112, true, true},
    {"Frame the selection (the 3D window's own)", 0, 0, 9473, true, false},
    {"Tree Downwards (the hierarchy's own)", 0, 0, 9324, false, true},
};

struct TRun {
    int step = 0;
    int waits = 0;
    KWindow* view = nullptr;
    KWindow* hierarchy = nullptr;
    std::string problems;
};
TRun gRun;

OSType FamilyOf(KWindow* window) {
    TDocumentManager* manager = GetDocumentManager();
    ModuleBase* module = manager && window ? manager->FindModuleOfWindow(window) : nullptr;
    return module && module->GetModuleInfo() ? module->GetModuleInfo()->GetID() : 0;
}

int32_t CommandOf(const TCommandCase& c) {
    if (c.number != 0) return c.number;
    const int16_t item = c.item > 0 ? c.item : CountMenuItems(c.menu);
    return MenuItemToCommand(c.menu, item);
}

/// Sets the menus up with the front window's chain and notes every case that differs.
void CheckMenus(bool viewInFront) {
    GetApplication()->SetupMenus();
    for (const TCommandCase& c : kCases) {
        const bool expected = viewInFront ? c.with3D : c.withHierarchy;
        if (IsCommandEnabled(CommandOf(c)) != expected)
            gRun.problems += std::string(c.name) + (expected ? " is disabled" : " is enabled") + " with the " +
                             (viewInFront ? "3D window" : "hierarchy") + " in front\n";
    }
}

/// At idle after start-up: the menus with the new scene's 3D window in front, then with its
/// hierarchy selected, then Exit.
class TMenuCheckBehavior : public KBehavior {
public:
    TMenuCheckBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1) return false;
        const HWND frame = WinState().frameWindow;
        KApplication* application = GetApplication();
        KWindow* front = application->GetFrontWindow();
        switch (gRun.step) {
        case 0: {
            if (FamilyOf(front) != kPerspectiveFamily) {
                if (++gRun.waits > 200) Stop(frame, "the new scene's 3D window never came to the front\n");
                return false;
            }
            gRun.view = front;
            KDocument* document = dynamic_cast<KDocument*>(front->GetDocument());
            for (int32_t i = 1; document && i <= document->GetWindows().Count(); ++i)
                if (auto* window = static_cast<KWindow*>(document->GetWindows().At(i));
                    FamilyOf(window) == kHierarchyFamily)
                    gRun.hierarchy = window;
            if (!gRun.hierarchy) return Stop(frame, "the new scene has no hierarchy window\n");
            CheckMenus(true);
            gRun.hierarchy->Select();
            gRun.step = 1;
            gRun.waits = 0;
            return false;
        }
        case 1:
            if (front != gRun.hierarchy) {
                if (++gRun.waits > 200) Stop(frame, "the hierarchy never came to the front\n");
                return false;
            }
            CheckMenus(false);
            return Stop(frame, "");
        default:
            return false;
        }
    }

private:
    static bool Stop(HWND frame, const std::string& problem) {
        gRun.problems += problem;
        gRun.step = 2;
        PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
        return false;
    }
};

void AttachAtTheEndOfStartUp(const char* name) {
    if (std::string(name) == "LoadInteractiveRenderOptions") GetApplication()->AddBehavior(new TMenuCheckBehavior);
}

/// In a fresh copy of this test program: runs the program with the check and exits with 0 when
/// every case held.
void RunCheckThenExit() {
    SetRegistrationRecorder(&AttachAtTheEndOfStartUp);
    wintest::ResetPlatform();
    program_test::RunProgramWithoutPreferences();
    if (gRun.step != 2) gRun.problems += "the program ended before the check\n";
    std::fputs(gRun.problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(gRun.problems.empty() ? 0 : 1);
}

TEST(SceneMenus, TheInsertMenuIsEnabledFromThe3DWindowAndFromTheHierarchyAndEachWindowsOwnCommandsOnlyFromIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCheckThenExit(), testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace SceneMenusTestFile
