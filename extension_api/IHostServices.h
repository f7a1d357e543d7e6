// extension_api/IHostServices.h: the host service interface, the first interface an extension
// module receives (the argument of its "DllInitVTCom" entry).
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {987FDA40-3A0D-101C-885F-04021C007002}
constexpr IID IID_IHostServices = {
    0x987FDA40, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// FIXME: only the host API version so far; the interface's other operations take their places
/// around it in the table when the extension interfaces are built, and modules are rebuilt then.
class IHostServices : public IUnknown {
public:
    /// The host API version ('APIV' 1000) read by the start-up scan of the extension folder.
    virtual int32_t GetAPIVersion() = 0;

protected:
    ~IHostServices() = default;
};
