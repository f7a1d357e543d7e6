// libFuzzer target: the preferences file (tessera.ini) over arbitrary bytes, read as the program
// reads it at start-up: the scene application's `ReadPrefs` (the framework's lines, the image
// module's lines, then the shell's block and the render queue). The application runs on the
// framework's headless platform over the program's resource file, with a document manager, a
// workspace manager and the render queue; what a read adds (recent files, workspaces, queued jobs)
// is dropped after each input. A failure is the expected answer to a malformed file; anything else
// (a crash, a sanitizer report, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target prefs_file_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/prefs_file_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/prefs_file_fuzz app/fuzz/corpus
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"

#include "controls/KWorkspace.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/FuzzInput.h"
#include "framework/KFileSpec.h"
#include "framework/THeadlessSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct TWorld {
    THeadlessPlatform platform{"/nowhere/tessera"};
    TSceneApplication* application = nullptr;
    std::unique_ptr<TDocumentManager> manager;

    TWorld() {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        application = new TSceneApplication;
        manager = std::make_unique<TDocumentManager>();
        InitWorkspaceManager();
        application->InstallQueueBehavior();
    }

    /// Drops what a read added.
    void Reset() {
        while (application->CountRecentFiles() > 0)
            application->RemoveRecentFile(*application->GetRecentFile(1)->file);
        application->InstallQueueBehavior();
        FreeWorkspaceManager();
        InitWorkspaceManager();
    }
};

TWorld& World() {
    static TWorld world; // made once, kept for the whole run
    return world;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    World();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    TWorld& world = World();
    ReadFuzzInput(data, size, 1u << 20, [&](TStream& stream) { world.application->ReadPrefs(stream); });
    world.Reset();
    return 0;
}
