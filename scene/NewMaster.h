// scene/NewMaster.h - the master factory: an empty master from its type code, for the scene
// file reader and for pasting.
#pragma once

#include "foundation/TokenText.h"

class TMaster;

/// A new empty master of the class of `code` ('di  ' outline, 'ex  ' extrusion, 'im  ' mesh,
/// 'pa  ' patch surface, 'pab ' independent patches, 'po  ' poly surface, 'sc  ' scene, 'tx  '
/// 3D text; any other code a plug-in primitive of that type), with one reference; null only when
/// memory runs out. Nothing is read and the master belongs to no scene.
TMaster* NewMaster(OSType code);
