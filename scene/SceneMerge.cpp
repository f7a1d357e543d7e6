// scene/SceneMerge.cpp
#include "scene/SceneMerge.h"

#include "components/ModuleBase.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TTreeItem.h"

namespace {

/// Clones of merged nodes copy values and animation keys.
constexpr int32_t kMergeCopyMode = 1;

/// The number of nodes in `root`'s subtree, the root included.
int32_t CountSubtree(TTreeItem* root) {
    int32_t count = 0;
    // The iterator yields the root itself first, so a childless root counts 1.
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next()) ++count;
    return count;
}

/// A copy (copy mode 0) of `component`; null for null.
TPluginDataComponent* CopyOf(TPluginDataComponent* component) {
    return component ? component->CloneWithMode(0) : nullptr;
}

/// A progress task of the controls, ended and freed with its owner.
class TMergeProgress {
public:
    explicit TMergeProgress(const TString& title) {
        const TSceneWizardHooks& hooks = GetSceneWizardHooks();
        // A missing hook leaves the task null, and every later call on this object then does
        // nothing.
        if (hooks.newProgress) fTask = hooks.newProgress(title);
        if (fTask && hooks.beginProgress) hooks.beginProgress(fTask);
    }
    ~TMergeProgress() {
        if (!fTask) return;
        const TSceneWizardHooks& hooks = GetSceneWizardHooks();
        // The task is ended before it is freed, because the end call still needs it.
        if (hooks.endProgress) hooks.endProgress(fTask);
        if (hooks.disposeProgress) hooks.disposeProgress(fTask);
    }
    TMergeProgress(const TMergeProgress&) = delete;
    TMergeProgress& operator=(const TMergeProgress&) = delete;

    void Set(int32_t done, int32_t total) {
        const TSceneWizardHooks& hooks = GetSceneWizardHooks();
        if (fTask && hooks.setProgress) hooks.setProgress(fTask, done, total);
    }

private:
    TProgressTask* fTask = nullptr;
};

/// The extension host's progress task for the time of a read.
class THostProgress {
public:
    THostProgress(const TString& title, int32_t length) {
        // Nothing is stored here: the host keeps its own task, and the destructor ends the
        // innermost one, so these objects must nest strictly.
        if (auto begin = GetSceneWizardHooks().hostBeginProgress) begin(title, length);
    }
    ~THostProgress() {
        if (auto end = GetSceneWizardHooks().hostEndProgress) end();
    }
    THostProgress(const THostProgress&) = delete;
    THostProgress& operator=(const THostProgress&) = delete;
};

} // namespace

void MergeSceneFile(TScene* target, ModuleBase* module, TStream& stream) {
    if (!target) Failure(-1, 0);
    // The stored scene is read into a scene of its own, and the target is first touched after the
    // read has succeeded.
    std::unique_ptr<TScene, TSceneReleaser> read(new TScene);
    {
        TString255 title;
        GetIndexedString(title, kSceneMergeStrings, 1);
        // The enclosing block ends the host's task before the merge's own task is created, so the
        // two are not shown together.
        THostProgress progress(title, stream.GetLength());
        read->ReadFromStream(stream, nullptr);
    }

    TString255 title;
    GetIndexedString(title, kSceneMergeStrings, 2);
    TMergeProgress progress(title);
    TSceneNode* from = read->GetTreeRoot();
    TSceneNode* into = target->GetTreeRoot();
    if (from && into) {
        // The read root is not merged, so it is not counted. A root with two children, the first
        // having three descendants, counts 6, giving a total of 5; progress then goes 0, 4, 5.
        const int32_t total = CountSubtree(from) - 1;
        int32_t done = 0;
        progress.Set(done, total);
        // One map is passed to every clone and insertion, so what it holds from one child is still
        // there for its later siblings.
        TMasterMap masters;
        for (TTreeItem* child = from->FirstChild(); child; child = child->NextSibling()) {
            TSceneNode* clone = CloneSceneSubtree(static_cast<TSceneNode*>(child), kMergeCopyMode, &masters);
            // Only the top node of each clone is marked here. ApplySteps collects nodes with flag
            // 0 before it runs its steps, so a node merged by a step outlives that run but is
            // replaceable in the next.
            clone->SetKeepFlag(0);
            TTreeItem::InsertChild(into, clone, &masters);
            done += CountSubtree(clone);
            progress.Set(done, total);
            if (clone->GetKind() != kObjectNodeKind) continue;
            auto* object = static_cast<TObjectNode*>(clone);
            // Only direct children of the root are tested, so a camera deeper in a subtree does
            // not become the default. With several cameras, the last one wins.
            if (object->GetSubtype() != kCameraSubtype) continue;
            target->SetDefaultCamera(object);
            if (module) module->HandleMessage('CaSw', reinterpret_cast<intptr_t>(object));
        }
    }
    // The target gets copies because the read scene is released on return. A part the read scene
    // lacks leaves the target's own in place.
    if (TPluginDataComponent* ambient = read->GetAmbient()) target->SetAmbient(CopyOf(ambient));
    if (TPluginDataComponent* atmosphere = read->GetAtmosphere()) target->SetAtmosphere(CopyOf(atmosphere));
    if (TPluginDataComponent* background = read->GetBackground()) target->SetBackground(CopyOf(background));
    if (TPluginDataComponent* backdrop = read->GetBackdrop()) target->SetBackdrop(CopyOf(backdrop));
}

// Defined here because the header only forward-declares TScene.
void TSceneReleaser::operator()(TScene* scene) const {
    scene->Release();
}

bool LoadResourceStream(KResourceFile* file, OSType type, int16_t id, ResourceStreamCallback callback,
                        void* data) {
    KResourceRef resource = file ? file->GetResource(type, id) : GetResource(type, id);
    if (!resource) return false;
    // The reference frees the resource when it goes, also when the callback raises.
    TMemoryStream stream(resource->GetData(), resource->GetSize(), kStreamReadable);
    // The stream is a local object, so the callback must finish with it before returning.
    callback(data, stream);
    return true;
}
