// components/ComponentHost.h: the component host's part of the program's start-up and exit.
//
// Start-up runs in a fixed order: the host callbacks, the registry (and with it the extension
// interfaces), the subsystems' families and built-in components, the required list, the scan
// of the extension folder, the renderer aliases, the check of the required components. Exit
// frees the component lock and shuts the registry down, which frees the modules.
#pragma once

#include <cstdint>

class TComponentRegistry;

struct TComponentHostStartup {
    /// The program's folder (absolute); the extension folder lies below it.
    const char* programFolder = nullptr;
    /// Registers the subsystems' families and built-in components in their fixed order (and
    /// whatever start-up does before the scan); may be null.
    void (*registerFamilies)(TComponentRegistry& registry, void* data) = nullptr;
    void* data = nullptr;
    /// Ctrl held at start-up: only the components of the required list are registered.
    bool safeStart = false;
};

/// The required list the start-up reads and checks.
constexpr int16_t kRequiredComponentsID = 1000;
/// Shown when a required component is missing; start-up then ends with the silent failure.
constexpr int16_t kAlertRequiredComponentMissing = 1002;

/// Runs the component host's start-up (see above). The current resource chain must hold the
/// program's resources; a missing one raises -5.
void StartComponentHost(const TComponentHostStartup& startup);

/// In family 'rend': 'kbmR' and 'rayt' for 'abRT', 'kbmZ' for 'zbuf', in this order (stored
/// scenes and settings name renderers by these old ids). An alias whose target is not
/// installed is left out.
void AddRendererAliases(TComponentRegistry& registry);

/// Frees the component lock, shuts the registry down and deletes it (descriptors unload and
/// modules without users are freed), then removes the host callbacks.
void ShutDownComponentHost();
