// platform/winapi/detail/FontType1Client.h: the exports of the built-in Type 1 client module.
#pragma once

#include "platform/winapi/ModuleTable.h"

#include <cstddef>

namespace winapi::detail {

constexpr size_t kType1ClientExportCount = 4;
extern const ModuleExport kType1ClientExports[kType1ClientExportCount];

} // namespace winapi::detail
