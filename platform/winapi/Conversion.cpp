// platform/winapi/Conversion.cpp: Windows-1252 to UTF-16 and back.
#include "platform/winapi/WinApi.h"

#include <cstring>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the control codes of the same
// value, as the system's own table does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F go through the table: 0x80 gives 0x20AC, while 0xE9 passes through as
// 0x00E9. One byte becomes exactly one unit, so callers can compute sizes without converting.
char16_t ToWide(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
}

// The byte of `w`, or -1 when Windows-1252 has none.
int ToByte(char16_t w) {
    // Units 0x80 to 0x9F are left to the table search: 0x0081 is found at index 1, but 0x0085 has
    // no entry and gives -1.
    if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return w;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == w) return 0x80 + i;
    return -1;
}

bool IsOurCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_WINDOWS_1252;
}

} // namespace

extern "C" {

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR source, int sourceBytes, WCHAR* destination,
                        int destinationChars) {
    if (!IsOurCodePage(codePage) || !source || sourceBytes < -1 || destinationChars < 0 ||
        (destinationChars > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is counted and converted too, so "abc" gives 4; an explicit length of
    // 3 gives 3 and adds no terminator.
    size_t count = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes);
    if (destinationChars == 0) return static_cast<int>(count);
    // Checked before the loop, so a buffer that is too small is left untouched rather than partly
    // filled.
    if (count > static_cast<size_t>(destinationChars)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < count; ++i) destination[i] = ToWide(static_cast<unsigned char>(source[i]));
    return static_cast<int>(count);
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* source, int sourceChars, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, BOOL* usedDefault) {
    if (!IsOurCodePage(codePage) || !source || sourceChars < -1 || destinationBytes < 0 ||
        (destinationBytes > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = static_cast<size_t>(sourceChars);
    if (sourceChars == -1) {
        count = 0;
        while (source[count]) ++count;
        ++count;
    }
    // Cleared ahead of the size query, which returns without looking at the characters and so
    // reports FALSE even for text that needs the fallback.
    if (usedDefault) *usedDefault = FALSE;
    if (destinationBytes == 0) return static_cast<int>(count);
    if (count > static_cast<size_t>(destinationBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char fallback = defaultChar ? *defaultChar : '?';
    // Each unit is converted alone, so a surrogate pair comes out as two fallback characters.
    for (size_t i = 0; i < count; ++i) {
        int byte = ToByte(source[i]);
        if (byte < 0) {
            byte = static_cast<unsigned char>(fallback);
            if (usedDefault) *usedDefault = TRUE;
        }
        destination[i] = static_cast<char>(byte);
    }
    return static_cast<int>(count);
}

// A null destination asks for the length without the terminator. Otherwise the terminator is
// written only if room is left: "abc" with count 3 stores no terminator, with count 4 it does, and
// both return 3.
size_t crt_mbstowcs(WCHAR* destination, const char* source, size_t count) {
    if (!source) return static_cast<size_t>(-1);
    size_t length = std::strlen(source);
    if (!destination) return length;
    size_t n = length < count ? length : count;
    for (size_t i = 0; i < n; ++i) destination[i] = ToWide(static_cast<unsigned char>(source[i]));
    if (n < count) destination[n] = 0;
    return n;
}

} // extern "C"
