// imaging/TTessikApplication.cpp
#include "imaging/TTessikApplication.h"

#include "foundation/Failure.h"
#include "imaging/TTileMemoryManager.h"
#include "platform/winapi/WinApi.h"

namespace {

TTessikApplication* gApplication = nullptr;

void SystemScratchFolder(TString& path) {
    char folder[300];
    GetTempPath(sizeof folder, folder);
    path.SetText(folder);
}

} // namespace

TTessikApplication::TTessikApplication(const char* tileFileBaseName) {
    if (gApplication) Failure(-1);
    fTileManager = std::make_unique<TTileMemoryManager>(tileFileBaseName);
    SystemScratchFolder(fScratchPath);
    gApplication = this;
}

TTessikApplication::~TTessikApplication() {
    if (gApplication == this) gApplication = nullptr;
}

void TTessikApplication::SetScratchFolder(const TString& folder) {
    fScratchPath.Assign(folder);
    const int32_t length = fScratchPath.GetByteLength();
    if (length == 0 || fScratchPath.GetText()[length - 1] != '/') fScratchPath.AppendChar('/');
    fTileManager->SetScratchFolder(fScratchPath);
}

TTessikApplication* GetTessikApplication() {
    return gApplication;
}

TTileMemoryManager* GetTileMemoryManager() {
    return gApplication ? gApplication->GetTileMemoryManager() : nullptr;
}

void GetImageScratchFolder(TString& path) {
    if (gApplication)
        path.Assign(gApplication->GetScratchPath());
    else
        SystemScratchFolder(path);
}
