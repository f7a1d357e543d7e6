// extensions/scenefiles/SceneFiles.cpp: the importers and exporters of the program's own scene
// files.
//
// Both read and write through the scene's file face (`ISceneFile`) on a token stream the host
// makes; the file is opened on the host stream inside it. An importer answers `Prepare` from the
// file's first bytes, which must be the header block; everything after them only the scene
// reader reads, which checks what it reads. An exporter writes a new file beside the target and
// puts it in the target's place only when the whole scene was written, so that a failed save
// leaves the previous file as it was.
#include "extensions/scenefiles/SceneFiles.h"

#include "extensions/common/ModuleClassFactory.h"
#include "extensions/common/ModulePlugInObject.h"
#include "interfaces/IHostServices.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/ITokenStream.h"
#include "interfaces/ImportExportInterface.h"
#include "platform/com/ComHeld.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace scene_files {
namespace {

// Valid from "DllInitVTCom" while the module is loaded.
IHostServices* gHost = nullptr;

// Host stream mode flags.
constexpr uint32_t kReadMode = 0x01;
constexpr uint32_t kWriteMode = 0x02;
constexpr uint32_t kDontCreate = 0x20;

// Failures: a null result, an input/output error, a file that cannot be opened.
constexpr int16_t kNullFailure = -5;
constexpr int16_t kFileFailure = -36;
constexpr int16_t kNoFileFailure = -43;

/// Raises `number` to the failure frame around the host's call into the module. Returns only
/// when there is none (or no host): the caller then gives up.
void Fail(int16_t number) {
    if (gHost) gHost->RaiseFailure(number, 0);
}

/// No parameters: the components have no parameter map.
struct TNoParams {
    int32_t unused = 0;
};

/// Whether the file at `path` begins with a header block: blanks, the key "3DC" (or the older
/// "3DX"), blanks and "{".
bool BeginsWithHeader(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char bytes[64];
    const size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t at = 0;
    while (at < count && isBlank(bytes[at])) ++at;
    if (count - at < 3 || (std::memcmp(bytes + at, "3DC", 3) != 0 && std::memcmp(bytes + at, "3DX", 3) != 0))
        return false;
    at += 3;
    const size_t keyEnd = at;
    while (at < count && isBlank(bytes[at])) ++at;
    return at > keyEnd && at < count && bytes[at] == '{';
}

/// The scene's file face with one reference; raises -5 when `scene` has none.
ISceneFile* SceneFileOf(IUnknown* scene) {
    ISceneFile* file = QueryComInterface<ISceneFile>(scene, IID_ISceneFile);
    if (!file) Fail(kNullFailure);
    return file;
}

/// A new token stream over a file stream without a file, and the host stream inside it, each
/// with one reference; raises -5 when the host makes none.
struct TFileTokens {
    TComHeld<IUnknown> tokens;
    TComHeld<IHostStream> host;

    bool Make() {
        void* made = nullptr;
        if (!gHost || FAILED(gHost->CreateInstance(CLSID_TokenStream, nullptr, 0, IID_ITokenStream, &made)) ||
            !made) {
            Fail(kNullFailure);
            return false;
        }
        tokens.Reset(static_cast<IUnknown*>(made));
        host.Reset(QueryComInterface<IHostStream>(tokens.Get(), IID_HostStream));
        if (!host) Fail(kNullFailure);
        return static_cast<bool>(host);
    }
};

/// A file the export writes before it takes the target's place; removed unless kept.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const char* target)
        : fPath(std::string(target) + "." + std::to_string(static_cast<long>(getpid())) + ".saving") {}
    ~TTemporaryFile() {
        if (!fKept) std::remove(fPath.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const char* GetPath() const { return fPath.c_str(); }
    /// The size on disk; -1 when it cannot be told.
    long long GetSize() const {
        struct stat info;
        return stat(fPath.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    }
    void Keep() { fKept = true; }

private:
    std::string fPath;
    bool fKept = false;
};

// The importer ------------------------------------------------------------------------------------

class TImporter final : public module_support::TPlugInObject<I3DImporter, TNoParams, TImporter> {
public:
    uint8_t Prepare(const char* path, IUnknown*, IUnknown*) override { return path && BeginsWithHeader(path); }
    uint8_t WantsOptionDialog() override { return 0; }
    /// A native file is read into a scene of its own: the node is not used.
    void Import(const char* path, IUnknown* scene, IUnknown*) override {
        if (!path) {
            Fail(kNoFileFailure);
            return;
        }
        TComHeld<ISceneFile> file(SceneFileOf(scene));
        TFileTokens stream;
        if (!file || !stream.Make()) return;
        OpenHostStream(stream.host.Get(), path, kReadMode | kDontCreate, kFileBufferSize, nullptr);
        if (FAILED(file->ReadFile(stream.tokens.Get(), kReadPassName))) Fail(kNullFailure);
    }
    uint8_t WantsTopScene() override { return 0; }
};

// The exporter ------------------------------------------------------------------------------------

class TExporter final : public module_support::TPlugInObject<I3DExporter, TNoParams, TExporter> {
public:
    explicit TExporter(int16_t version) : fVersion(version) {}
    TExporter(const TExporter& other) : TPlugInObject(other), fVersion(other.fVersion), fPreview(other.fPreview) {
        if (fPreview) fPreview->AddRef();
    }
    ~TExporter() override {
        if (fPreview) fPreview->Release();
    }

    uint8_t WantsOptionDialog(IUnknown*, IUnknown*) override { return 0; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    void NeedDiskSpace(const char*, IUnknown* scene, IUnknown*, int32_t* size) override {
        TComHeld<ISceneFile> file(SceneFileOf(scene));
        if (!file || !size) return;
        int32_t bytes = 0;
        if (FAILED(file->ComputeFileSize(&bytes))) {
            Fail(kNullFailure);
            return;
        }
        *size = bytes;
    }
    void Export(const char* path, IUnknown* scene, IUnknown* node) override;
    uint8_t WantsPreview() override { return 1; }
    void PreviewSize(int16_t* width, int16_t* height) override {
        if (width) *width = kPreviewSide;
        if (height) *height = kPreviewSide;
    }
    void SetPreview(IUnknown* image) override {
        if (image) image->AddRef();
        if (fPreview) fPreview->Release();
        fPreview = image;
    }

private:
    int16_t fVersion;
    IUnknown* fPreview = nullptr; ///< one reference
};

void TExporter::Export(const char* path, IUnknown* scene, IUnknown* node) {
    TComHeld<ISceneFile> file(SceneFileOf(scene));
    if (!file) return;
    if (!path || !*path) {
        Fail(kNoFileFailure);
        return;
    }
    // The write root: the node given, else the tree root of the whole scene.
    TComHeld<IUnknown> root;
    if (node) {
        node->AddRef();
        root.Reset(node);
    } else if (TComHeld<IScene> whole{QueryComInterface<IScene>(scene, IID_IScene)}) {
        root.Reset(whole->GetTreeRoot());
    }
    TTemporaryFile temporary(path);
    int32_t written = 0;
    {
        TFileTokens stream;
        if (!stream.Make()) return;
        OpenHostStream(stream.host.Get(), temporary.GetPath(), kWriteMode, kFileBufferSize, nullptr);
        if (FAILED(file->WriteFile(root.Get(), stream.tokens.Get(), fPreview, 1, kWritePassName, fVersion, 0, 0.0f,
                                   0))) {
            Fail(kNullFailure);
            return;
        }
        written = GetHostStreamPosition(stream.host.Get());
    } // the last release writes the stream's buffer back and closes the file
    // The host drops a failure of that last write: the file's size tells whether it went out.
    if (temporary.GetSize() != written || std::rename(temporary.GetPath(), path) != 0) {
        Fail(kFileFailure);
        return;
    }
    temporary.Keep();
}

HRESULT CreateExporter(intptr_t version, const IID& iid, void** object) {
    auto* made = new TExporter(static_cast<int16_t>(version));
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

} // namespace
} // namespace scene_files

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace scene_files;
    if (!object) return E_POINTER;
    *object = nullptr;
    for (const TNativeType& type : kNativeTypes) {
        if (clsid == type.importer) return module_support::HandOutClassFactory<TImporter>(iid, object);
        if (type.version != 0 && clsid == type.exporter)
            return module_support::HandOutClassFactory(&CreateExporter, type.version, iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    scene_files::gHost = nullptr;
    if (!host) return;
    void* services = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_IHostServices, &services)) && services) {
        scene_files::gHost = static_cast<IHostServices*>(services);
        scene_files::gHost->Release(); // the host keeps its services while the module is loaded
    }
}

MODULE_EXPORT void DllInitVTComWin(void*, void*) {}
