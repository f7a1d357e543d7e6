// rendering/RenderFeaturePrefs.h - the renderer and the feature components the user prefers: the
// renderer a render settings record makes when it has none, and the shadow, reflection and
// refraction components made for new lights and objects.
//
// The four choices are program-wide component ids. The user edits them in the application's
// preference page 'RFPn' (app/TRFeaturePrefsView.h); the preferred renderer id is that page's
// parameter block (`GetPreferredRendererBlock`), so the preferences keep it. The feature choices
// start at 0 (no choice) and last for the run.
#pragma once

#include <cstdint>

class TExternalComponent;

using OSType = uint32_t;

/// The preferred renderer's component id (family 'rend'): the ray tracer until the preferences
/// say otherwise. Main thread.
OSType GetPreferredRendererID();
void SetPreferredRendererID(OSType id);
/// The preference block that holds the preferred renderer id: one 32-bit field, 'Rend' of the
/// page's parameter map. Lives for the program's run.
void* GetPreferredRendererBlock();

/// The chosen component id of feature family `family` ('shdF', 'fleF' or 'fraF'; 0, the start,
/// means no choice); 0 for any other family. Main thread.
OSType GetFeatureComponentID(OSType family);
/// Sets the choice of `family`; other families are ignored.
void SetFeatureComponentID(OSType family, OSType id);

/// A new component of feature family `family` ('shdF', 'fleF' or 'fraF') with one reference for
/// the caller: the chosen one, else the family's 'RayT'. Raises −5 for any other family or when
/// neither exists. Main thread.
TExternalComponent* GetFeatureComponent(OSType family);

/// Makes new primitive instances and lights take their features from `GetFeatureComponent`.
/// Called at start-up.
void InstallFeatureComponents();
/// Undoes `InstallFeatureComponents` (new instances and lights have no features again).
void RemoveFeatureComponents();
