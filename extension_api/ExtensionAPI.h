// extension_api/ExtensionAPI.h: the start and the end of the extension interfaces, and the
// process-wide objects they keep: the host services object, the five service objects and the
// shading service.
#pragma once

#include "platform/com/ComTypes.h"

class THostServices;

/// Asks COM for its version and initialises it for the calling thread (raises -1 when it
/// refuses), then makes the host services object (count 1) and, in this order, the factory, menu,
/// command, thread and view service objects and the shading service; an object that cannot be
/// allocated stays null; then registers the family "view" of external views with the registry
/// (`RegisterViewFamily`). The registry runs it right after it is made.
void InitExtensionAPI();
/// Deletes the host services object, then the service objects, whatever their counts, then lets
/// COM free unused libraries. The registry runs it first in its shutdown; a second call finds
/// nothing to do.
void ShutdownExtensionAPI();
/// The host services object (null outside `InitExtensionAPI`..`ShutdownExtensionAPI`, and after
/// an extension released it to 0); not counted for the caller.
THostServices* GetHostServices();
/// The process-wide service object that answers `iid` (one of the five service identities or the
/// shading service's), not counted; null for any other identity and outside the start..end.
IUnknown* GetServiceObject(const IID& iid);
/// Called by the host services object as it is deleted: `GetHostServices` then answers null.
void ForgetHostServices(const THostServices* host);

/// Hands the component host `InitExtensionAPI`, `ShutdownExtensionAPI`, the host services object
/// and the lending of token streams, and the scene's natives the linking and deleting of their
/// wrappers, and the framework's ports the maker of their drawing port interface; the program
/// calls it before it makes the registry. The component views complete it
/// (extension_views/ExtensionViews.h: their view class for new component instances, the
/// standard parameter dialog of the host services).
void InstallExtensionAPI();
