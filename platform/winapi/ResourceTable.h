// platform/winapi/ResourceTable.h: the resources compiled into the program and its modules.
//
// On Windows these live in the program file; here the resource compiler's second output
// registers them at start-up, keyed by module instance, type and name or numeric id, in the
// system's binary layouts (icon groups and icon images, string-table blocks of 16 counted
// UTF-16 strings, version records). FindResource and the calls above it (LoadString, LoadIcon,
// the version calls) read this table; an instance with nothing registered finds nothing.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstddef>
#include <cstdint>

namespace winapi {

/// Adds a resource of `instance`; the bytes are copied. `type` and `name` are texts (matched
/// without regard to case; "#12" is id 12) or MAKEINTRESOURCE ids. A second registration of
/// the same instance, type and name replaces the first.
void RegisterResource(HINSTANCE instance, LPCSTR type, LPCSTR name, const void* bytes, size_t size);
/// Sets string `id` (Windows-1252) in the instance's string table.
void RegisterString(HINSTANCE instance, UINT id, const char* text);
/// Forgets one resource of `instance`; nothing when it has none of that type and name.
void UnregisterResource(HINSTANCE instance, LPCSTR type, LPCSTR name);
/// Forgets every resource of `instance` (its icons stay valid).
void UnregisterResources(HINSTANCE instance);
/// Registers under `instance` the entries of a module's resource block (the layout of
/// ModuleResourceBlock.h), as LoadLibrary does for a module that exports one. A block whose size
/// disagrees with its contents is refused whole: false, nothing registered, nothing read past
/// `size` bytes.
bool RegisterModuleResources(HINSTANCE instance, const void* block, size_t size);

enum class IconSize { Large, Small };

/// One image of an icon: ARGB pixels (alpha from the image when it has one, else 0xFF where
/// the AND mask is clear) and the AND mask (1 keeps the screen), rows top down.
struct IconImage {
    int width = 0, height = 0;
    const uint32_t* pixels = nullptr;
    const uint8_t* andMask = nullptr;
};

/// The 32 × 32 (Large) or 16 × 16 (Small) image of an icon of LoadIcon; an icon group without
/// that size answers its nearest image. False for anything that is no icon.
bool GetIconImage(HICON icon, IconSize size, IconImage& image);

} // namespace winapi
