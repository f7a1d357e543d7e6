// scene/NewMaster.h - the master factory: an empty master from its type code, for the scene
// file reader and for pasting.
//
// The extrusion and 3D text masters belong to the modelers, which sit above the scene; they
// install a creator for their codes at start-up (`SetMasterCreator`).
#pragma once

#include "foundation/TokenText.h"

class TMaster;

/// Makes a new master of a modeler's class for 'ex  ' or 'tx  ' with one reference; null for a
/// code it does not make, or when memory runs out.
using TMasterCreator = TMaster* (*)(OSType code);

/// Installs `creator` (null removes it); answers the previous one. Main thread, at start-up.
TMasterCreator SetMasterCreator(TMasterCreator creator) noexcept;

/// A new empty master of the class of `code` ('di  ' outline, 'im  ' mesh, 'pa  ' patch surface,
/// 'pab ' independent patches, 'po  ' poly surface, 'sc  ' scene; 'ex  ' extrusion and 'tx  ' 3D
/// text from the installed creator; any other code a plug-in primitive of that type), with one
/// reference; null only when memory runs out. Without a creator, 'ex  ' and 'tx  ' are plug-in
/// primitives of their types. Nothing is read and the master belongs to no scene.
TMaster* NewMaster(OSType code);
