// Test helper: the image module's application on the Win32 platform over the virtual screen,
// with the program's resources and format plug-ins, and screen captures written as PNG files.
#pragma once

#include "controls/StandardControls.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/tests/SavedUIDefaults.h"
#include "image_module/TTessikApplication.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace imaging_test {

class ImageScreenTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        fWorld = std::make_unique<procedure_test::TProcedureWorld>([] { return new TTessikApplication("Screen"); });
        fPlatform = std::make_unique<KWinPlatform>();
        RegisterStandardControls();
        RegisterControlClasses();
        // The system's face colour, which the platform's start-up would put in the UI defaults.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        GetUIDefaults().buttonFace = {uint16_t(GetRValue(face) * 257), uint16_t(GetGValue(face) * 257),
                                      uint16_t(GetBValue(face) * 257)};
        fApplication = static_cast<TTessikApplication*>(&fWorld->Application());
        fApplication->SetScratchFolder(fFolder);
        const std::string plugIns = TESSERA_PLUGIN_FOLDER;
        TString255 folder;
        folder.SetText(plugIns.substr(0, plugIns.rfind('/') + 1).c_str());
        fApplication->SetProgramFolder(folder);
        fApplication->ScanPlugIns(folder);
    }
    /// Ends the platform and the application; the test's own documents go first.
    void TearDownScreen() {
        fPlatform.reset();
        fWorld.reset();
        ResetNativeControlHosting();
    }

    /// A capture of the whole screen after `window` redrew, written as `name` beside the test's
    /// temporary files.
    winapi::testing::Image DumpScreen(KWindow& window, const char* name) {
        window.InvalidateAll();
        winapi::testing::RunUntilIdle();
        window.UpdateNow();
        winapi::testing::RunUntilIdle();
        winapi::testing::Image image = winapi::testing::CaptureScreen();
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        std::string error;
        EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
        return image;
    }

    TSavedUIDefaults fSavedDefaults;
    std::unique_ptr<procedure_test::TProcedureWorld> fWorld;
    std::unique_ptr<KWinPlatform> fPlatform;
    TTessikApplication* fApplication = nullptr;
};

} // namespace imaging_test
