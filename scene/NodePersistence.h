// scene/NodePersistence.h - what the scene file reader and writer call around a node tree: the
// child codes under which nodes are stored, the old-form placement records of every node (made
// before a read or write, converted after a read, filled before an old-form write, freed
// afterwards), and whether cameras and lights go into the file.
//
// Files up to version 3 store a placement as 'ma  ' (a similarity, plus an axis scale that
// multiplies into every node below) relative to the old placement of the parent; groups did
// not scale their children's positions. The conversion keeps where each hot point lies, the
// orientation, the uniform scale and the axis scale a node's geometry ends up with. The node
// keys themselves are `TSceneNode::WriteTokens` and `TSceneNode::ReadToken`.
#pragma once

#include "foundation/TokenText.h"

#include <cstdint>

class TSceneNode;

/// Child codes (the keys inside 'so  ') and the node each makes.
constexpr OSType kGroupChildCode = 'gr  ';
constexpr OSType kPrimitiveInstanceChildCode = 'inpr';
/// The code of primitive and scene instances in files up to version 3.
constexpr OSType kOldInstanceChildCode = 'in  ';
constexpr OSType kSceneInstanceChildCode = 'insc';
constexpr OSType kCameraChildCode = 'ca  ';
constexpr OSType kLightChildCode = 'li  ';

/// The alert shown when an old-form position lies beyond 16383.5; answered -1 (no one can
/// answer it), the read fails with -30015.
constexpr int16_t kAlertPositionOutOfRange = 9804;
constexpr float kOldFormPositionLimit = 16383.5f;

/// Whether the scene stream being read or written holds its cameras and lights (on at
/// start-up). While off, the child codes 'ca  ' and 'li  ' are skipped and camera and light
/// nodes are not written. Main thread.
// FIXME: the scene file reader and writer set it from the scene's write options (their own issue).
void SetCamerasAndLightsStored(bool stored);
bool AreCamerasAndLightsStored();

/// Gives every node of the subtree an old-form record (a node keeps the one it has).
void MakeLegacyPlacements(TSceneNode* root);
/// Before a write in version 3 or below: gives every node of the subtree a record (kept when
/// it has one) filled from its current placement, taking `root` as the top of the tree; the
/// legacy flag is set. Master name and scene of a kept record stay.
void FillLegacyPlacements(TSceneNode* root);
/// After the tree root of a scene has been read: converts every node whose legacy flag is
/// still set, parents before children. A node without the flag is left alone with its whole
/// subtree. A node rotated below a group with an axis scale moves up under that group's
/// parent (a group left empty is removed and destroyed); the tree root never moves.
void ConvertLegacyPlacements(TSceneNode* root);
/// Frees the record of every node of the subtree.
void FreeLegacyPlacements(TSceneNode* root);
