// imaging/TTessikApplication.cpp
#include "imaging/TTessikApplication.h"

#include "foundation/Failure.h"
#include "imaging/TMovieRef.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TTileMemoryManager.h"
#include "platform/winapi/WinApi.h"

namespace {

// Set at the end of the constructor and cleared by the destructor; the free functions below read
// it.
TTessikApplication* gApplication = nullptr;

void SystemScratchFolder(TString& path) {
    char folder[300];
    GetTempPath(sizeof folder, folder);
    path.SetText(folder);
}

} // namespace

TTessikApplication::TTessikApplication(const char* tileFileBaseName) {
    // Checked before anything is made, so a second application fails and the first stays
    // registered.
    if (gApplication) Failure(-1);
    fTileManager = std::make_unique<TTileMemoryManager>(tileFileBaseName);
    SystemScratchFolder(fScratchPath);
    // Registered last, so whoever finds the application also finds its tile manager and scratch
    // path.
    gApplication = this;
}

TTessikApplication::~TTessikApplication() {
    // The prototypes go first, while the application and its tile manager still exist. The manager
    // is a member and is freed after this body.
    for (int32_t i = 1; i <= fMovieKinds.Count(); ++i) delete static_cast<TMovieRef*>(fMovieKinds.At(i));
    for (int32_t i = 1; i <= fMovieWriters.Count(); ++i) delete static_cast<TMovieWriter*>(fMovieWriters.At(i));
    if (gApplication == this) gApplication = nullptr;
}

void TTessikApplication::AddMovieKind(TMovieRef* prototype) {
    fMovieKinds.Append(prototype);
}

void TTessikApplication::AddMovieWriter(TMovieWriter* prototype) {
    fMovieWriters.Append(prototype);
}

// Each prototype is asked for its file type on every search, and the earliest added wins when two
// share a key.
TMovieRef* TTessikApplication::FindMovieKind(OSType type) const {
    for (int32_t i = 1; i <= fMovieKinds.Count(); ++i) {
        auto* kind = static_cast<TMovieRef*>(fMovieKinds.At(i));
        KFileType record;
        kind->GetFileType(record, false);
        if (record.GetKey() == type) return kind;
    }
    return nullptr;
}

TMovieWriter* TTessikApplication::FindMovieWriter(OSType type) const {
    for (int32_t i = 1; i <= fMovieWriters.Count(); ++i) {
        auto* writer = static_cast<TMovieWriter*>(fMovieWriters.At(i));
        KFileType record;
        writer->GetFileType(record, false);
        if (record.GetKey() == type) return writer;
    }
    return nullptr;
}

TMovieWriter* TTessikApplication::GetDefaultMovieWriter() {
    if (TMovieWriter* preferred = FindMovieWriter(kPreferredMovieType)) return preferred;
    // The list counts from 1, so this is the writer added first.
    if (fMovieWriters.Count() > 0) return static_cast<TMovieWriter*>(fMovieWriters.At(1));
    fNoMovieWriter = 1;
    return nullptr;
}

void TTessikApplication::SetScratchFolder(const TString& folder) {
    fScratchPath.Assign(folder);
    const int32_t length = fScratchPath.GetByteLength();
    // The length test comes first so that an empty path is not indexed at -1. "/tmp/a" becomes
    // "/tmp/a/", while a path already ending in '/' stays unchanged.
    if (length == 0 || fScratchPath.GetText()[length - 1] != '/') fScratchPath.AppendChar('/');
    fTileManager->SetScratchFolder(fScratchPath);
}

TTessikApplication* GetTessikApplication() {
    return gApplication;
}

// Callers must be ready for null, since the manager lives only as long as the application.
TTileMemoryManager* GetTileMemoryManager() {
    return gApplication ? gApplication->GetTileMemoryManager() : nullptr;
}

void GetImageScratchFolder(TString& path) {
    if (gApplication)
        path.Assign(gApplication->GetScratchPath());
    else
        SystemScratchFolder(path);
}
