// organizer/hierarchy/HierNodeCommands.h - the hierarchy's undoable commands that bring nodes into
// the tree or move them inside it: insertion of new nodes, adding nodes of another scene, and
// moving nodes to a new place. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"

#include <cstdint>
#include <memory>

class HierModule;
class TSceneNode;
class TSelection;

/// The insertion command's number, the adding command's when nodes are replaced, and the change
/// codes they report.
constexpr int32_t kInsertNodesCommand = 9481, kReplaceNodesCommand = 9485;
constexpr int32_t kNodeInsertedCode = 9323, kNodesAddedCode = 9397;
/// The scene message the insertion broadcasts.
constexpr int32_t kNodesInsertedMessage = 73;

/// Where nodes go relative to the reference node.
enum class HierInsertPlace : uint8_t { LastChild, Before };
/// Whether an inserted camera opens in a new window.
enum class HierOpenInWindow : uint8_t { No, Yes };

/// A new scene instance (the caller's) of a new scene named after `node`, whose root, a new group
/// named as new scenes are, holds `node`; its hot point centred.
TSceneNode* WrapInSceneInstance(TSceneNode* node);

/// 9481: new nodes (objects, cameras) go before `reference` or last under it, selected; a camera
/// is bound to the standard view it carries. Destroyed undone (or never done) it disposes them.
class TInsertNodesCommand final : public KCommand {
public:
    /// Copies the list of nodes (not yet in a tree) and the module's selection.
    TInsertNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                        HierInsertPlace place, HierOpenInWindow open = HierOpenInWindow::No);
    ~TInsertNodesCommand() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

private:
    void Insert(TSceneNode* node);

    HierModule& fModule;
    TPointerList fNodes;
    TSceneNode* fReference;
    uint8_t fBefore;
    uint8_t fOpenInWindow;
    std::unique_ptr<TSelection> fSelection;
};

/// 9481, or 9485 when nodes are replaced: dropped nodes of another scene become the last children
/// of the shown scene's root (nodes that are not objects wrapped into scene instances of their
/// own), in place of `toReplace`. Destroyed undone it disposes the inserted nodes, done the
/// replaced ones.
class TAddNodesCommand final : public KCommand {
public:
    /// Copies both lists (the dropped nodes not yet in a tree) and the module's selection.
    TAddNodesCommand(HierModule& module, const TPointerList& dropped, const TPointerList& toReplace);
    ~TAddNodesCommand() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

    /// The nodes actually inserted (a wrapped node's instance in its place); empty before `DoIt`.
    const TPointerList& GetInserted() const { return fInserted; }

private:
    /// Takes the nodes to replace out of the tree, recording where they stood.
    void TakeOutReplaced();

    HierModule& fModule;
    TPointerList fDropped;
    TPointerList fToReplace;
    TPointerList fInserted;
    TDynamicArray fReplacedPositions;
    std::unique_ptr<TSelection> fSelection;
};

/// 0: nodes of the shown scene move before `reference` or last under it, keeping their global
/// transforms; the first node of the list ends as the selection.
class TMoveNodesCommand final : public KCommand {
public:
    /// Copies the list and the module's selection.
    TMoveNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                      HierInsertPlace place);
    ~TMoveNodesCommand() override;
    void DoIt() override;
    /// Empties the array and runs `DoIt` again.
    void RedoIt() override;
    void UndoIt() override;

private:
    HierModule& fModule;
    TPointerList fNodes;
    TDynamicArray fPositions;
    TSceneNode* fReference;
    uint8_t fBefore;
    std::unique_ptr<TSelection> fSelection;
};
