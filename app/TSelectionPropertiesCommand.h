// app/TSelectionPropertiesCommand.h - the undoable record of a change already applied to one or
// more scene nodes (the properties palette, a component dropped onto an object, the browser's
// apply buttons): the callers hand copies of the nodes as they were before, the command keeps
// copies as they are after, reports the change and keeps the working box on a moved node when it
// follows the selection. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <memory>

class ModuleBase;
class TPointerList;
class TSceneNode;
class TSelection;

/// The command number of `TSelectionPropertiesCommand`.
constexpr int32_t kSelectionPropertiesCommand = 9482;

/// Clones of scene nodes, disposed with the list.
class TNodeCopyList {
public:
    /// Takes over `list` (may be null) and the nodes in it.
    explicit TNodeCopyList(TPointerList* list);
    ~TNodeCopyList();
    TNodeCopyList(const TNodeCopyList&) = delete;
    TNodeCopyList& operator=(const TNodeCopyList&) = delete;

    TPointerList* Get() const { return fList.get(); }
    int32_t Count() const;
    /// Node `i`, 1-based.
    TSceneNode* At(int32_t i) const;
    /// Appends `clone`, taken over.
    void Append(TSceneNode* clone);

private:
    std::unique_ptr<TPointerList> fList;
};

class TSelectionPropertiesCommand : public KCommand {
public:
    /// Command 9482 for `selection`'s module (its 3D-view module, else its modeler module),
    /// posted to that module's command handler, which is also the changed object; can undo,
    /// causes change. Takes over `beforeCopies` (one clone per target, in the targets' order)
    /// and `targets` (the changed nodes, not owned themselves) whether it succeeds or not.
    /// Fails with -5 when the selection has no such module, then when either list is missing.
    TSelectionPropertiesCommand(TSelection* selection, TPointerList* beforeCopies, TPointerList* targets);
    /// Disposes the clones of both lists.
    ~TSelectionPropertiesCommand() override;

    /// Copies of the targets as they are now; the change notices; the working box takes the
    /// first selected node's placement when it follows the selection and the one target moved.
    void DoIt() override;
    /// The targets take the copies from before, are reported changed and selected again.
    void UndoIt() override;
    /// The targets take the copies from after, are reported changed and selected again.
    void RedoIt() override;

    ModuleBase* GetModule() const { return fModule; }
    int32_t CountAfterCopies() const { return fAfter.Count(); }

private:
    /// Each target takes the data of its copy in `copies`; the selection follows.
    void Restore(const TNodeCopyList& copies, bool undo);

    TNodeCopyList fAfter{nullptr};
    TNodeCopyList fBefore;
    std::unique_ptr<TPointerList> fTargets;
    TSelection* fSelection;
    ModuleBase* fModule;
    TTransform fCreationPlacement;
};

/// The change notice of a changed node: message 55, bit 0 of its change flags, the scene's
/// behaviours (pass 0), message 0x80000010.
void NoticeNodePropertiesChanged(TSceneNode* node);
