// render_windows/tests/RenderWindowsTestSupport.h - what the render windows' tests share: the
// headless platform over a program folder of its own, an application, the program's resource
// file, the window and control classes and the render windows' registrations, ini-file
// preferences on this platform, and a file-type table that knows the presets' type.
#pragma once

#include "components/tests/ProgramResourcesFixture.h"
#include "controls/StandardControls.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KFileType.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/SavedUIDefaults.h"
#include "image_module/TQueueBehavior.h"
#include "render_windows/RenderWindowsRegistrations.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRenderSettingsLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace render_windows_test {

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Item `index` of 'STR#' `list` of the program's resources.
inline std::string Item(int16_t list, int16_t index) {
    TString255 text;
    GetIndexedString(text, list, index);
    return text.GetText();
}

class RenderWindowsTest : public ::testing::Test {
protected:
    RenderWindowsTest() : RenderWindowsTest([] { return new KApplication; }) {}
    /// With the application `makeApplication` makes (a test's own answers to the framework).
    explicit RenderWindowsTest(KApplication* (*makeApplication)()) {
        fPlatform.SetPortMaker([] { return new THeadlessPort; });
        fApplication = makeApplication();
        InitWindowClasses();
        RegisterStandardControls();
        RegisterBatchQueueClasses();
        RegisterComponentChooserClasses(); // the renderer pane's chooser and component views
        RegisterComponentViewClass();
        RegisterSingleChooserClasses(); // the scene settings pages' choosers
        RegisterMultipleChooserClasses();
        RegisterRenderWindows();
        GetUIDefaults().flag2 = 1;
        GetUIDefaults().platformCode = kRenderSettingsPlatform;
        auto* type = new KFileType;
        type->SetKey(kPresetFileType);
        type->AddType(FileTypeFromExtensionCode('RST '));
        InitPointerList().Append(type);
    }
    ~RenderWindowsTest() override {
        TRenderSettingsLibrary::FreeInstance();
        FreeFileTypeList();
        delete fApplication;
        std::error_code ignored;
        fs::remove_all(fRoot, ignored);
    }

    fs::path PresetFolder() const { return fRoot / "Presets"; }

    /// The messages shown (alert 187).
    std::vector<std::string> Messages() const { return fPlatform.CallsStartingWith("DialogRun 187"); }

    static fs::path MakeRoot() {
        static int serial = 0;
        fs::path root = fs::temp_directory_path() /
                        ("renderwindows-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root);
        return root;
    }

    fs::path fRoot = MakeRoot();
    std::string fProgramPath = (fRoot / "tessera").string();
    THeadlessPlatform fPlatform{fProgramPath.c_str()};
    component_test::TProgramResources fResources{TESSERA_DTA_PATH};
    TSavedUIDefaults fSavedDefaults;
    KApplication* fApplication = nullptr;
};

} // namespace render_windows_test
