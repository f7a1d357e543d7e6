// platform/winapi/detail/Printer.h: what the GDI, the profile, the print dialog and the module
// table need of the printer (Printer.cpp).
#pragma once

#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Gdi.h"

#include <cstddef>

namespace winapi::print {

inline constexpr char kName[] = "PDF File";
inline constexpr char kDriver[] = "winspool";
inline constexpr char kPort[] = "FILE:";
/// The profile's ("windows", "device") entry: device, driver and port.
inline constexpr char kProfileEntry[] = "PDF File,winspool,FILE:";
/// The layout version of the device modes the stand-in makes.
inline constexpr WORD kDevModeSpecVersion = 0x0400;

/// A printer context's device: its page geometry and the open document (opaque to the GDI).
struct Device;

/// The device of a context that CreateDC (`info` false) or CreateIC makes for these names and
/// device mode (null for none); null when they do not name the printer or it is absent.
Device* NewDevice(LPCSTR driver, LPCSTR name, LPCSTR port, const void* devMode);
/// Frees the device, dropping an open document and its files.
void DeleteDevice(Device* device);
/// The open page's raster; null outside a page.
gdi::Surface* PageSurface(Device& device);
/// GetDeviceCaps of a printer context.
int DeviceCaps(const Device& device, int index);

/// Reads a device mode from `bytes` (of which `available` may be read; SIZE_MAX when unknown)
/// by its size field: fields past the size, or past the block, read as zero. A size field
/// below the fields mask is ignored for a block of known size and limits the reading to the
/// header otherwise. False when not even the header (through dmDriverExtra) can be read.
bool ReadDevMode(const void* bytes, size_t available, DEVMODE& out);

/// The exports of the built-in driver module "WINSPOOL.DRV".
constexpr size_t kSpoolerExportCount = 1;
extern const ModuleExport kSpoolerExports[kSpoolerExportCount];

} // namespace winapi::print
