// app/WizardLauncher.cpp - the wizard registry, the scan for wizard files and the scene wizard's
// hooks.
#include "app/WizardLauncher.h"

#include "app/TDocumentManager.h"

#include "controls/TProgressTask.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KFileType.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/KWinDirIterator.h"
#include "scene/SceneWizardHooks.h"
#include "scene/SceneWizardResult.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int16_t kModelerCategoryName = 7;
constexpr int16_t kDocumentCategoryName = 8;
// Offsets in a 'WZRD' resource.
constexpr int32_t kKindOffset = 4;
constexpr int32_t kResourceIdOffset = 8;
constexpr int32_t kNameOffset = 10;

TPointerList* gCategories = nullptr; // owned TWizardCategories; null without a registry

uint32_t ReadBig32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

int16_t ReadBig16(const uint8_t* bytes) {
    return int16_t(uint16_t(bytes[0]) << 8 | uint16_t(bytes[1]));
}

/// Sets the text of a fixed string from `bytes`, cut to its capacity.
void SetCut(TString& text, const void* bytes, int32_t length, int32_t capacity) {
    text.SetBytes(bytes, length < capacity ? length : capacity);
}

void AddCategory(OSType id, int16_t nameIndex) {
    TString255 name;
    GetIndexedString(name, kWizardCategoryNames, nameIndex);
    gCategories->Append(new TWizardCategory(id, name));
}

/// Reads one 'WZRD' resource into a wizard of the file at `path`; a description that is too
/// short, or whose name runs past its end, describes nothing.
void ReadDescription(const KResource& resource, const TString& path) {
    const uint8_t* bytes = resource.GetData();
    const int32_t size = resource.GetSize();
    if (!bytes || size < kWizardDescriptionSize) return;
    const int32_t nameLength = bytes[kNameOffset];
    if (kNameOffset + 1 + nameLength > size) return;
    TWizardCategory* category = FindWizardCategory(ReadBig32(bytes));
    if (!category) return; // a category this program does not offer
    TString255 name;
    name.SetBytes(bytes + kNameOffset + 1, nameLength);
    category->Append(new TWizardInfo(ReadBig32(bytes + kKindOffset), ReadBig16(bytes + kResourceIdOffset), name, path));
}

/// Whether `path` (resolved) lies in the folder `root` (resolved) or below it.
bool LiesInside(const char* path, const std::string& root) {
    const size_t length = root.size();
    if (std::strncmp(path, root.c_str(), length) != 0) return false;
    return path[length] == '\0' || path[length] == '/' || root == "/";
}

/// Walks one folder: its wizard files are read, its folders walked in turn, depth first. `root`
/// is the resolved folder the scan started from; entries that resolve outside it are passed
/// over, and a folder met a second time (through a link) is not walked again.
class TWizardFolderWalk final : public KDirVisitor {
public:
    TWizardFolderWalk(std::string root, std::set<std::string>& walked) : fRoot(std::move(root)), fWalked(walked) {}

    void Walk(const TString& folder) {
        char resolved[PATH_MAX];
        if (!realpath(folder.GetText(), resolved) || !LiesInside(resolved, fRoot)) return;
        if (!fWalked.insert(resolved).second) return;
        std::unique_ptr<KWinDirIterator> entries(NewDirIterator(folder, kWizardFileKey));
        // Every visit answers true, so false means the listing has ended.
        for (bool more = entries->First(*this); more; more = entries->Next(*this)) {
        }
    }

    bool VisitEntry(const TString& path, bool isFolder) override {
        char resolved[PATH_MAX];
        if (!realpath(path.GetText(), resolved) || !LiesInside(resolved, fRoot)) return true;
        if (isFolder)
            Walk(path);
        else if (path.GetByteLength() <= 255) // a longer path could not be kept with its wizards
            LoadWizardFile(path);
        return true;
    }

private:
    std::string fRoot;
    std::set<std::string>& fWalked;
};

// The scene wizard's hooks ---------------------------------------------------------------------

struct TSceneCallbackPack {
    SceneWizardCallback callback;
    void* data;
};

void ForwardToScene(void* userData, TWizardResult& result, KResourceFile* file) {
    auto* pack = static_cast<TSceneCallbackPack*>(userData);
    if (pack->callback) pack->callback(pack->data, &result, file);
}

bool RunForScene(TWizardInfo* wizard, SceneWizardCallback callback, void* data) {
    if (!wizard) return false;
    TSceneCallbackPack pack{callback, data};
    return wizard->Run(&ForwardToScene, &pack);
}

int16_t CountSteps(const TWizardResult* result) {
    return result ? result->Count() : 0;
}

void GetStep(const TWizardResult* result, int32_t n, int16_t& type, int16_t& value) {
    type = value = 0;
    if (const TWizardStep* step = result ? result->GetStep(n) : nullptr) {
        type = step->fType;
        value = step->fSubtype;
    }
}

void GetStepString(const TWizardResult* result, int32_t n, int32_t index, TString& text) {
    text.SetText("");
    if (const TWizardStep* step = result ? result->GetStep(n) : nullptr) step->GetString(index, text);
}

// The controls' busy cursor and progress tasks, and the extension host's progress, for the scene
// wizard's steps and scene merges.
void BeginBusy() {
    BeginBusyCursor();
}
void EndBusy() {
    EndBusyCursor();
}
TProgressTask* NewProgress(const TString& title) {
    return new TProgressTask(1, title, false);
}
void BeginProgress(TProgressTask* task) {
    task->Begin();
}
void SetProgress(TProgressTask* task, int32_t done, int32_t total) {
    task->SetProgress(done, total);
}
void EndProgress(TProgressTask* task) {
    task->End();
}
void DisposeProgress(TProgressTask* task) {
    delete task;
}
void HostBeginProgress(const TString& title, int32_t length) {
    if (THostServices* host = GetHostServices()) host->BeginProgress(title.GetText(), length);
}
void HostEndProgress() {
    if (THostServices* host = GetHostServices()) host->EndProgress();
}

// The open window modules, for the scene wizard's question whether another one claims a camera.
ModuleBase* ModuleAt(int32_t index) {
    if (index < 1) return nullptr;
    TModuleIterator it;
    it.Init(0);
    ModuleBase* module = it.First();
    for (int32_t i = 1; i < index && module; ++i) module = it.Next();
    return module;
}

void InstallSceneWizardHooks() {
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    hooks.beginBusyCursor = &BeginBusy;
    hooks.endBusyCursor = &EndBusy;
    hooks.newProgress = &NewProgress;
    hooks.beginProgress = &BeginProgress;
    hooks.setProgress = &SetProgress;
    hooks.endProgress = &EndProgress;
    hooks.disposeProgress = &DisposeProgress;
    hooks.hostBeginProgress = &HostBeginProgress;
    hooks.hostEndProgress = &HostEndProgress;
    hooks.findWizard = &FindWizard;
    hooks.runWizard = &RunForScene;
    hooks.moduleAt = &ModuleAt;
    // The steps are the wizard engine's; others may have installed them already.
    if (!hooks.countSteps) hooks.countSteps = &CountSteps;
    if (!hooks.getStep) hooks.getStep = &GetStep;
    if (!hooks.getStepString) hooks.getStepString = &GetStepString;
    SetSceneWizardHooks(hooks);
    ForgetSceneWizard(); // the wizard list is new
}

void RemoveSceneWizardHooks() {
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    if (hooks.beginBusyCursor == &BeginBusy) hooks.beginBusyCursor = nullptr;
    if (hooks.endBusyCursor == &EndBusy) hooks.endBusyCursor = nullptr;
    if (hooks.newProgress == &NewProgress) hooks.newProgress = nullptr;
    if (hooks.beginProgress == &BeginProgress) hooks.beginProgress = nullptr;
    if (hooks.setProgress == &SetProgress) hooks.setProgress = nullptr;
    if (hooks.endProgress == &EndProgress) hooks.endProgress = nullptr;
    if (hooks.disposeProgress == &DisposeProgress) hooks.disposeProgress = nullptr;
    if (hooks.hostBeginProgress == &HostBeginProgress) hooks.hostBeginProgress = nullptr;
    if (hooks.hostEndProgress == &HostEndProgress) hooks.hostEndProgress = nullptr;
    if (hooks.findWizard == &FindWizard) hooks.findWizard = nullptr;
    if (hooks.runWizard == &RunForScene) hooks.runWizard = nullptr;
    if (hooks.moduleAt == &ModuleAt) hooks.moduleAt = nullptr;
    if (hooks.countSteps == &CountSteps) hooks.countSteps = nullptr;
    if (hooks.getStep == &GetStep) hooks.getStep = nullptr;
    if (hooks.getStepString == &GetStepString) hooks.getStepString = nullptr;
    SetSceneWizardHooks(hooks);
    ForgetSceneWizard(); // the wizard list is gone
}

} // namespace

// TWizardInfo ------------------------------------------------------------------------------------

TWizardInfo::TWizardInfo(OSType kind, int16_t resourceId, const TString& name, const TString& path)
    : fKind(kind), fResourceId(resourceId) {
    SetCut(fName, name.GetText(), name.GetByteLength(), 31);
    SetCut(fPath, path.GetText(), path.GetByteLength(), 255);
}

bool TWizardInfo::Run(WizardCallback callback, void* userData) {
    return RunWizard(userData, fResourceId, fPath.GetText(), callback);
}

// TWizardCategory -------------------------------------------------------------------------------

TWizardCategory::TWizardCategory(OSType id, const TString& name) : fId(id) {
    SetCut(fName, name.GetText(), name.GetByteLength(), 63);
}

TWizardCategory::~TWizardCategory() {
    for (int32_t i = 1; i <= fWizards.Count(); ++i) delete At(i);
}

void TWizardCategory::Append(TWizardInfo* wizard) {
    std::unique_ptr<TWizardInfo> owner(wizard);
    fWizards.Append(wizard);
    owner.release(); // the list has it
}

TWizardInfo* TWizardCategory::FindKind(OSType kind) const {
    for (int32_t i = 1; i <= fWizards.Count(); ++i)
        if (At(i)->GetKind() == kind) return At(i);
    return nullptr;
}

TWizardInfo* TWizardIterator::First() {
    fIndex = 1;
    return fCategory.At(fIndex);
}

TWizardInfo* TWizardIterator::Next() {
    if (fIndex <= fCategory.Count()) ++fIndex;
    return fCategory.At(fIndex);
}

// The registry -----------------------------------------------------------------------------------

void InitWizards() {
    if (gCategories) return;
    gCategories = new TPointerList;
    AddCategory(kModelerWizardCategory, kModelerCategoryName);
    AddCategory(kDocumentWizardCategory, kDocumentCategoryName);
    InstallSceneWizardHooks();
    KApplication* application = GetApplication();
    if (!application) return;
    TString255 folder;
    application->GetProgramFolder(folder, true);
    ScanWizardFolder(folder);
}

void DisposeWizards() {
    RemoveSceneWizardHooks();
    if (!gCategories) return;
    for (int32_t i = 1; i <= gCategories->Count(); ++i) delete static_cast<TWizardCategory*>(gCategories->At(i));
    delete gCategories;
    gCategories = nullptr;
}

void ScanWizardFolder(const TString& folder) {
    if (!gCategories || !FindFileTypeByKey(GetFileTypeTable(), kWizardFileKey)) return;
    char root[PATH_MAX];
    if (!realpath(folder.GetText(), root)) return;
    std::set<std::string> walked;
    TWizardFolderWalk walk(root, walked);
    walk.Walk(folder);
}

void LoadWizardFile(const TString& path) {
    if (!gCategories) return;
    KAppContext* context = GetAppContext();
    if (!context) return;
    KResourceFile* file = OpenResourceFile(path.GetText());
    if (!file) return; // not a resource file: skipped
    // The file is the whole chain while it is read; the previous chain comes back, and the file
    // is closed, on every path.
    KResourceFile* saved = context->GetCurrentChain();
    struct Restore {
        KAppContext* context;
        KResourceFile* saved;
        KResourceFile* file;
        ~Restore() {
            context->SetCurrentChain(saved);
            CloseResourceFile(file);
        }
    } restore{context, saved, file};
    context->SetCurrentChain(file);
    TFailureFrame frame;
    try {
        const int32_t count = file->CountResources(kWizardDescriptionType);
        for (int32_t i = 1; i <= count && i <= INT16_MAX; ++i)
            if (KResourceRef resource = file->GetIndexedResource(kWizardDescriptionType, int16_t(i)))
                ReadDescription(*resource, path);
        frame.Remove();
    } catch (const TFailure&) {
        // A damaged file ends its own reading only: the wizards read so far stay and the scan
        // goes on with the next file.
    }
}

TWizardCategory* FindWizardCategory(OSType category) {
    if (!gCategories) return nullptr;
    for (int32_t i = 1; i <= gCategories->Count(); ++i) {
        auto* entry = static_cast<TWizardCategory*>(gCategories->At(i));
        if (entry->GetId() == category) return entry;
    }
    return nullptr;
}

TWizardInfo* FindWizard(OSType category, OSType kind) {
    TWizardCategory* entry = FindWizardCategory(category);
    return entry ? entry->FindKind(kind) : nullptr;
}

bool RunSceneWizard(TScene* scene, ModuleBase* module) {
    TSceneWizardTarget target{scene, module};
    return RunSceneWizard(&target);
}
