// extension_api/ExtensionAPI.h: the start and the end of the extension interfaces.
#pragma once

class THostServices;

/// Initialises COM for the calling thread (raises -1 when it refuses) and makes the host service
/// object. The registry runs it right after it is made.
void InitExtensionAPI();
/// Deletes the host service object whatever its count, then lets COM free unused libraries. The
/// registry runs it first in its shutdown; a second call finds nothing to do.
void ShutdownExtensionAPI();
/// The host service object (null outside `InitExtensionAPI`..`ShutdownExtensionAPI`); not
/// counted for the caller.
THostServices* GetHostServices();

/// Hands the component host `InitExtensionAPI`, `ShutdownExtensionAPI` and the host service
/// object; the program calls it before it makes the registry.
void InstallExtensionAPI();
