// platform/winapi/detail/Utf8.h: UTF-8 text for what leaves the stand-in as bytes (X11's
// selections, the unattended dialogs written to standard error).
#pragma once

#include "platform/winapi/detail/MallocAllocator.h"

namespace winapi {

/// Appends the UTF-8 bytes of a character of the Basic Multilingual Plane.
inline void AppendUtf8(String& out, char32_t unicode) {
    if (unicode < 0x80) {
        out += char(unicode);
    } else if (unicode < 0x800) {
        out += char(0xC0 | (unicode >> 6));
        out += char(0x80 | (unicode & 0x3F));
    } else {
        out += char(0xE0 | (unicode >> 12));
        out += char(0x80 | ((unicode >> 6) & 0x3F));
        out += char(0x80 | (unicode & 0x3F));
    }
}

} // namespace winapi
