// scene/FeatureComponents.h - where new objects and lights get their render features.
//
// A new primitive instance takes the preferred reflection ('fleF') and refraction ('fraF')
// feature components, a new light the preferred shadow one ('shdF'). The preferences that choose
// them belong to rendering, which sits above the scene: it installs the source at start-up. While
// none is installed (tests of the scene alone) new objects and lights have no features. Main
// thread.
#pragma once

#include <cstdint>

class TPluginDataComponent;

using OSType = uint32_t;

/// Makes the preferred feature component of `family` with one reference for the caller; raises
/// the chooser's failure when there is none.
using FeatureComponentSource = TPluginDataComponent* (*)(OSType family);

/// Installs `source` (null: none). Answers the source installed before.
FeatureComponentSource SetFeatureComponentSource(FeatureComponentSource source) noexcept;

/// The preferred feature component of `family` with one reference for the caller; null when no
/// source is installed.
TPluginDataComponent* NewPreferredFeature(OSType family);
