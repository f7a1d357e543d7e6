// extension_api/IHostServices.h: the host service interface, the first interface an extension
// module receives (the argument of its "DllInitVTCom" entry).
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "extension_api/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// FIXME: only the host API version so far; the interface's other operations take their places
/// around it in the table when the extension interfaces are built, and modules are rebuilt then.
class IHostServices : public IUnknown {
public:
    /// The host API version ('APIV' 1000) read by the start-up scan of the extension folder.
    virtual int32_t GetAPIVersion() = 0;

protected:
    ~IHostServices() = default;
};
