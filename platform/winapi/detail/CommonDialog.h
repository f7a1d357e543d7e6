// platform/winapi/detail/CommonDialog.h: state shared by the common dialogs.
#pragma once

#include "platform/winapi/WinApi.h"

namespace winapi::cd {

/// Sets the answer of CommDlgExtendedError (0 on success or cancel).
void SetExtendedError(DWORD error);

} // namespace winapi::cd
