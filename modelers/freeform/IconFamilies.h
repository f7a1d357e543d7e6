// modelers/freeform/IconFamilies.h - the icon families the modelers' objects load when they are
// made (the extrusion's 5005, 3D text's 5016). The object model may not include the framework,
// whose icon cache holds them: the program lends the loading at start-up.
#pragma once

#include <cstdint>

/// The variants the objects load: the plain and the pressed look.
constexpr int16_t kObjectIconVariants = 3;

/// Loads the `variants` (the icon cache's variant mask) of icon family `family` into the
/// program's icon cache. Never raises: an object whose icon cannot be loaded is still made.
using TIconFamilyLoader = void (*)(int16_t family, int16_t variants);

/// Installs the loader (null removes it) and answers the previous one. At start-up.
TIconFamilyLoader SetIconFamilyLoader(TIconFamilyLoader loader) noexcept;

/// Hands the family to the installed loader; nothing without one (tests, tools).
void LoadIconFamily(int16_t family, int16_t variants);
