// scene/CopyMasters.h - the masters of node copies that a window keeps to edit: a copy's master
// belongs to no scene and is kept alive by whoever made it; when the maker goes before the copy,
// the master is adopted here and released with the copy's last keeper. Main thread.
#pragma once

class TMaster;
class TSceneNode;

/// `copy` (a node copy a module keeps) takes over the reference on `master` that its maker
/// held: `ReleaseAdoptedMaster` releases it.
void AdoptMasterOfCopy(TSceneNode* copy, TMaster* master);

/// Takes out the master that `copy` adopted (null when none); the caller releases it after the
/// copy is let go.
TMaster* TakeAdoptedMaster(TSceneNode* copy);
