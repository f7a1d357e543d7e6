// What the shell's window tests share: the Win32 platform over the virtual screen and clock,
// an active application, the standard and native control classes and the program's resource
// file as the current chain.
#pragma once

#include "controls/StandardControls.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/TestHarness.h"

namespace app_test {

/// Everything the windows of the program need, set up for the life of the object; the
/// application is active and the events waiting have run.
class TProgramScreen {
public:
    TProgramScreen() {
        RegisterStandardControls();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        world.Application().GetSystem()->GetUIMetrics(GetUIDefaults());
        RegisterControlClasses();
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        world.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
    }
    ~TProgramScreen() {
        world.Application().SetTarget(nullptr);
        FreeAppContext();
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }
    TProgramScreen(const TProgramScreen&) = delete;
    TProgramScreen& operator=(const TProgramScreen&) = delete;

    KApplication& Application() { return world.Application(); }

private:
    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld world{[] {
        KWinPlatform system;
        return new KApplication;
    }};
    KWinPlatform fPlatform;
};

} // namespace app_test
