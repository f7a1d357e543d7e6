// app/SceneWindowLayout.cpp - scene window layouts as workspaces.
#include "app/SceneWindowLayout.h"

#include "controls/KWorkspace.h"
#include "foundation/TokenText.h"
#include "scene/TScene.h"

namespace {

// A layout pointer is the workspace pointer under another type, so nothing is converted or
// allocated. GetLayoutWorkspace has to stay the exact inverse of this cast, because
// DeleteWindowInfo deletes through it.
TWindowLayout* AsLayout(KWorkspace* workspace) {
    return reinterpret_cast<TWindowLayout*>(workspace);
}

TWindowLayout* CaptureDocumentWindows(TStream& stream) {
    KWorkspaceManager* manager = GetWorkspaceManager();
    return manager ? AsLayout(manager->WriteDocumentWorkspace(stream)) : nullptr;
}

TWindowLayout* ReadWindowInfo(TStream& stream) {
    KWorkspaceManager* manager = GetWorkspaceManager();
    if (!manager) {
        // The saved value is consumed even though nobody can keep it, so that the stream stands
        // behind it for whatever the scene reads next.
        SkipTokenValue(stream);
        return nullptr;
    }
    return AsLayout(manager->ReadDocumentWorkspace(stream));
}

void DeleteWindowInfo(TWindowLayout* layout) {
    delete GetLayoutWorkspace(layout);
}

} // namespace

void InstallSceneWindowLayoutHooks() {
    SetWindowLayoutHooks({&CaptureDocumentWindows, &ReadWindowInfo, &DeleteWindowInfo});
}

KWorkspace* GetLayoutWorkspace(TWindowLayout* layout) {
    return reinterpret_cast<KWorkspace*>(layout);
}
