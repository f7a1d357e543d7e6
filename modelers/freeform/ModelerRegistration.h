// modelers/freeform/ModelerRegistration.h - what the modelers install into the scene model at
// start-up.
#pragma once

/// Installs the drawing token hooks (the outline token reader and writer), so that the scene
/// reads and writes the drawings of its files as drawings, and the master creator, so that
/// `NewMaster` makes extrusion objects for 'ex  ' and 3D text for 'tx  '. Main thread.
void RegisterModelers();
/// Removes what `RegisterModelers` installed (tests, shut-down).
void UnregisterModelers();
