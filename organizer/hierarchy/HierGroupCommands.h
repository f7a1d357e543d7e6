// organizer/hierarchy/HierGroupCommands.h - the hierarchy's undoable commands on the grouping and
// the flags of selected subtrees: group, ungroup, cast shadows on or off, and the show level.
// Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "scene/TTreeItem.h"

#include <cstdint>
#include <memory>

class HierModule;
class TSceneNode;
class TSelection;

/// The command numbers and the change code the group commands report.
constexpr int32_t kGroupCommand = 140, kUngroupCommand = 141;
constexpr int32_t kCastShadowsOnCommand = 144, kCastShadowsOffCommand = 145;
constexpr int32_t kShowLevelCommand1 = 9416, kShowLevelCommand0 = 9417, kShowLevelCommand3 = 9418,
                  kShowLevelCommand4 = 9419, kShowLevelCommandNone = 9444;
constexpr int32_t kTreeChangedCode = 9421;
/// The group-naming dialog, and the alert a selection of nodes of different parents raises.
constexpr int16_t kGroupNameDialog = 9363;
constexpr int16_t kGroupParentsAlert = 9303;

/// Whether the module's selection may be grouped: every selected node has the same parent. Shows
/// alert 9303 and answers false when they differ; false without a selection or nodes.
bool CheckGroupSelection(HierModule& module);

/// The group commands live in a namespace of their own: the 2D shape editor has its own
/// `TGroupCommand` and `TUngroupCommand` (shape_editor/TShapeListCommands.h) in the same program.
namespace hierarchy {

/// 140: the selected nodes (all of one parent) become the children of a new closed group, last
/// under their parent, in selection order and without moving. Owns the group while undone.
class TGroupCommand final : public KCommand {
public:
    /// Copies the module's selection now.
    explicit TGroupCommand(HierModule& module);
    ~TGroupCommand() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

    /// The group made by `DoIt`; null before.
    TSceneNode* GetGroup() const { return fGroup; }

private:
    HierModule& fModule;
    std::unique_ptr<TSelection> fSelection;
    TSceneNode* fGroup = nullptr;
    uint8_t fOwnsGroup = 0;
    TTreePosition fGroupPosition;
    TDynamicArray fPositions;
};

/// 141: the selected groups give their children to their parents (just before the group, at the
/// same global place) and leave the tree.
class TUngroupCommand final : public KCommand {
public:
    /// Lists the selected groups now.
    explicit TUngroupCommand(HierModule& module);
    ~TUngroupCommand() override;
    void DoIt() override;
    /// Empties the arrays and runs `DoIt` again.
    void RedoIt() override;
    void UndoIt() override;

private:
    HierModule& fModule;
    TDynamicArray fChildPositions;
    TDynamicArray fGroupPositions;
    TPointerList fGroups;
};

} // namespace hierarchy

/// 144 (on) and 145 (off): the cast-shadows flag of the selected subtrees.
class TCastShadowsCommand final : public KCommand {
public:
    /// `command` is 144 or 145; copies the module's selection now.
    TCastShadowsCommand(HierModule& module, int32_t command);
    ~TCastShadowsCommand() override;
    void DoIt() override;
    /// Empties the array and runs `DoIt` again.
    void RedoIt() override;
    void UndoIt() override;

private:
    HierModule& fModule;
    std::unique_ptr<TSelection> fSelection;
    TDynamicArray fOldFlags;
    uint8_t fNewFlag;
};

/// 9416 (level 1), 9417 (0), 9418 (3), 9419 (4), 9444 (-1): the show level of the selected
/// subtrees; the command number is reported to the module's handler when done.
class TShowLevelCommand final : public KCommand {
public:
    /// Copies the module's selection now.
    TShowLevelCommand(HierModule& module, int32_t command);
    ~TShowLevelCommand() override;
    void DoIt() override;
    /// Empties the array and runs `DoIt` again.
    void RedoIt() override;
    void UndoIt() override;

    /// The show level a command sets (0 for numbers outside the five).
    static int32_t LevelForCommand(int32_t command);

private:
    HierModule& fModule;
    std::unique_ptr<TSelection> fSelection;
    TDynamicArray fOldLevels;
    int32_t fNewLevel;
    int32_t fCommand;
};
