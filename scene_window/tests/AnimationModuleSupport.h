// The program's "Animation" module for the perspective module's tests and benches: scanned from
// a copy of the built module once the module world exists and before the scene is made (the scene
// gets its time manager, nodes their key-frame engine); scenes have their render session, which
// holds the time settings.
#pragma once

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "foundation/tests/support/TempFolder.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"

#include <filesystem>

namespace animation_test {

/// The plug-in callbacks and render-session hooks while it lives; `Scan` loads the module.
class TAnimationModuleHost {
public:
    TAnimationModuleHost() {
        InstallPlugInCallbacks();
        InstallRenderSessionHooks();
    }
    ~TAnimationModuleHost() {
        RemoveRenderSessionHooks();
        RemovePlugInCallbacks();
        FreeComponentLock();
        ForgetAnimationAvailability();
    }
    TAnimationModuleHost(const TAnimationModuleHost&) = delete;
    TAnimationModuleHost& operator=(const TAnimationModuleHost&) = delete;

    /// The families of the module's components, as the program's start-up registers them, then
    /// the scan of a copy of the built module (TESSERA_PROGRAM_FOLDER). True when the scan went
    /// through and animation is available.
    bool Scan() {
        namespace fs = std::filesystem;
        RegisterAnimationFamilies(*GetComponentRegistry());
        const fs::path to = fs::path(fFolder.Path()) / "Extensions" / "Animation";
        fs::create_directories(to);
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / "Animation", to,
                 fs::copy_options::recursive);
        const bool scanned = ScanExtensionModules(fFolder.Path().c_str(), nullptr);
        ForgetAnimationAvailability();
        return scanned && IsAnimationAvailable();
    }

private:
    TempFolder fFolder{"animationmodule"};
};

} // namespace animation_test
