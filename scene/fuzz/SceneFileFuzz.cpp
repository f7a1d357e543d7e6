// libFuzzer target: the scene stream reader over arbitrary bytes, read as opening a scene file
// does. Each input is read into a new scene straight from memory, and then, when the native
// scene importer prepares it (the input begins with a header block), once more through that
// importer from a file: the token stream the host makes for extensions, the file opened on its
// host stream and the scene's file face. A failure is the expected answer to malformed input, and
// anything else (a crash, a sanitizer report, a hang, a leak) is a fault.
//
// The importer's code is compiled into the target and its module entry points are called
// directly, with the host services the program hands every module.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target scene_file_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/scene_file_fuzz -max_total_time=60 -max_len=8192 -timeout=10
//       build-fuzz/corpus/scene_file_fuzz scene/fuzz/corpus
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extensions/scenefiles/SceneFiles.h"
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "interfaces/ImportExportInterface.h"
#include "platform/com/ComHeld.h"
#include "scene/TScene.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
extern "C" void DllInitVTCom(IUnknown* host);

namespace {

// Runs `body` under a failure frame; a failure is the reader's answer to malformed input.
template <class Body>
void Attempt(Body&& body) {
    TFailureFrame frame;
    try {
        body();
        frame.Remove();
    } catch (const TFailure&) {
    }
}

/// The native importer of the current format, made through the module's class object once the
/// extension interfaces run; null when it cannot be made.
I3DImporter* NativeImporter() {
    static I3DImporter* importer = [] {
        InstallExtensionAPI();
        InstallSceneInterfaces();
        InitExtensionAPI();
        DllInitVTCom(GetHostServices());
        void* factory = nullptr;
        void* made = nullptr;
        if (DllGetClassObject(scene_files::kNativeTypes[0].importer, IID_IClassFactory, &factory) == S_OK) {
            TComHeld<IClassFactory> held(static_cast<IClassFactory*>(factory));
            held->CreateInstance(nullptr, IID_IComponentMain, &made);
        }
        return static_cast<I3DImporter*>(made);
    }();
    return importer;
}

/// The file the importer reads: one per process, rewritten for every input.
const std::string& InputPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/scene_file_fuzz-XXXXXX";
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) close(descriptor);
        std::atexit([] { std::remove(InputPath().c_str()); });
        return pattern;
    }();
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory stream over no bytes would take the length of a NUL-terminated text instead.
    if (size == 0 || size > (1u << 24)) return 0;
    ResetTokenFormat(true);
    // A failed read leaves what was read so far; the scene must still go cleanly.
    {
        TScene scene;
        Attempt([&] {
            TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
            scene.ReadFromStream(stream, "Fuzz");
        });
    }
    I3DImporter* importer = NativeImporter();
    if (!importer || !WriteInput(data, size)) return 0;
    ResetTokenFormat(true);
    TScene scene;
    IUnknown* sceneInterface = scene.GetExtensionInterface();
    if (!importer->Prepare(InputPath().c_str(), sceneInterface, nullptr)) return 0;
    Attempt([&] { importer->Import(InputPath().c_str(), sceneInterface, nullptr); });
    return 0;
}
