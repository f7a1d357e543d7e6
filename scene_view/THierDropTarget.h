// scene_view/THierDropTarget.h - the drop target of one scene node: links, behaviours, deformers,
// render features, gels, lights and cameras dropped onto an object (or onto every matching member
// of a group) are applied as one undoable properties command. The hierarchy's node target and the
// 3D window's object target derive from it. Also the replace-or-append question for behaviours.
// Main thread only.
#pragma once

#include "controls/KDragTracker.h"

#include <cstdint>

class TPointerList;
class TSceneNode;

/// The confirmations of a drop onto an object: apply to every matching member of a group (alert),
/// replace or append behaviours (dialog), replace an existing deformer or link (alert).
constexpr int16_t kApplyToGroupAlert = 9321;
constexpr int16_t kReplaceOrAppendDialog = 9319;
constexpr int16_t kReplaceComponentAlert = 9318;

/// The items of dialog 9319 besides 'MESS' and 'SKIP'.
constexpr OSType kReplaceButtonId = 'REPL';
constexpr OSType kReplaceDuplicatesButtonId = 'REPD';
constexpr OSType kAppendButtonId = 'APND';
constexpr OSType kCancelButtonId = 'CANC';

/// The answers of `AskReplaceOrAppend`.
constexpr int16_t kReplaceBehaviors = 0, kReplaceDuplicateBehaviors = 1, kAppendBehaviors = 2;

/// The component flavours a node target takes (the component families).
constexpr OSType kLinkFlavor = 'link', kBehaviorFlavor = 'treb', kDeformerFlavor = 'defo',
                 kReflectionFlavor = 'fleF', kRefractionFlavor = 'fraF', kShadowFlavor = 'shdF',
                 kGelFlavor = 'gel ', kLightFlavor = 'lite', kCameraFlavor = 'came';

/// Whether duplicate behaviours can be resolved one by one: no serial number occurs twice among
/// `dropped` and none of theirs occurs more than once in `existing` (null counts as empty). Both
/// lists hold `TPluginDataComponent*`.
bool CanReplaceDuplicateBehaviors(const TPointerList& dropped, const TPointerList* existing);

/// Asks whether dropped behaviours replace a node's list (answer 0), replace the duplicates
/// (1) or are appended (2), in dialog 9319. With the 'Drag' preference's skip flag set: true
/// at once with answer 0. Without `duplicatesResolvable` 'REPD' is dimmed and 'REPL' and 'CANC'
/// are the default and cancel buttons. 'MESS' has "^0" replaced by the behaviour family's name
/// in lower case. The 'SKIP' box becomes the skip flag. False when cancelled. A failure while
/// the dialog is up closes it and passes on; -5 when the dialog cannot be made.
bool AskReplaceOrAppend(bool duplicatesResolvable, int16_t& answer);

class THierDropTarget : public KDropTarget {
public:
    /// The target `node` (not owned; may not be null) shown in `view` (weak; may be null).
    THierDropTarget(KView* view, TSceneNode* node);
    ~THierDropTarget() override;

    // Overridden, in slot order ------------------------------------------------------------------

    /// The first offered flavour the node takes, tried in the order 'link', 'treb', then 'defo',
    /// 'fleF', 'fraF' for a visible object or a group, 'shdF', 'gel ', 'lite' for a visible light
    /// or a group, 'came' for a visible camera or a group.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// Same view and same node.
    bool IsEqual(KDropTarget* other) override;
    /// Applies `data` in `flavor` to the node (a group's visible members after alert 9321) and
    /// posts one `TSelectionPropertiesCommand` over the current selection to the application.
    /// Takes over `data`: a component (its reference), or for 'treb' a `TPointerList*` of
    /// behaviour components (the list and their references). A refused confirmation releases
    /// the data, leaves the node untouched and posts nothing.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TSceneNode* GetNode() const { return fNode; }

protected:
    TSceneNode* fNode;
};
