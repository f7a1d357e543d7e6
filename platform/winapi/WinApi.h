// platform/winapi/WinApi.h: the subset of the Windows API that the platform layer calls.
//
// Our own declarations, with the names and values of the published interface. Text is
// Windows-1252 bytes and every call is the ANSI form under its plain name. WPARAM, LPARAM,
// LRESULT and handles are pointer-sized, so records that hold them (and MEMORYSTATUS, whose
// sizes are SIZE_T) are larger than their 32-bit forms; records without pointers keep their
// exact sizes. The calls have C linkage, like the system's, and none of them shares a name with
// the C library: where the program calls the C run time for something the stand-in supplies,
// the call has a name of the stand-in's own (crt_...).
#pragma once

#include "platform/com/ComTypes.h"

#include <cstddef>
#include <cstdint>

// Types
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using CHAR = char;
using WCHAR = char16_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = LONG;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

using HANDLE = void*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
struct HRSRC__;
using HRSRC = HRSRC__*;
struct HICON__;
using HICON = HICON__*;
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
using COLORREF = DWORD;
/// An exported entry point, cast by the caller to its own type. (A function without arguments
/// or result, so that the casts draw no warning.)
using FARPROC = void (*)();


// Some C libraries define these as macros of the same values.
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Errors (GetLastError)
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_NO_NETWORK = 1222;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_NOT_CONNECTED = 2250;

// Version
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);

// Global memory
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

/// Memory figures. The sizes are SIZE_T, so the record is 56 bytes here (32 in 32-bit form);
/// every size is clamped to 0x7FFFFFFF so that none reads negative as a signed 32-bit number.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};

// Error mode and the unhandled-exception filter
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

struct EXCEPTION_POINTERS;
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS*);
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;

// Files and drives
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
constexpr DWORD FS_CASE_SENSITIVE = 0x01;
constexpr DWORD FS_CASE_IS_PRESERVED = 0x02;
constexpr size_t MAX_PATH = 260;

// Code pages and conversion
constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_WINDOWS_1252 = 1252;

// Resources
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
inline const LPCSTR RT_CURSOR = MAKEINTRESOURCE(1);
inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);
inline const LPCSTR RT_MENU = MAKEINTRESOURCE(4);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(5);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(6);
inline const LPCSTR RT_GROUP_CURSOR = MAKEINTRESOURCE(12);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCE(14);
inline const LPCSTR RT_VERSION = MAKEINTRESOURCE(16);

/// The fixed part of a version resource.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// Sounds
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;

// Virtual keys used by the input paths
constexpr BYTE VK_LBUTTON = 0x01;
constexpr BYTE VK_RBUTTON = 0x02;
constexpr BYTE VK_MBUTTON = 0x04;
constexpr BYTE VK_BACK = 0x08;
constexpr BYTE VK_TAB = 0x09;
constexpr BYTE VK_CLEAR = 0x0C;
constexpr BYTE VK_RETURN = 0x0D;
constexpr BYTE VK_SHIFT = 0x10;
constexpr BYTE VK_CONTROL = 0x11;
constexpr BYTE VK_MENU = 0x12;
constexpr BYTE VK_PAUSE = 0x13;
constexpr BYTE VK_CAPITAL = 0x14;
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_SPACE = 0x20;
constexpr BYTE VK_PRIOR = 0x21;
constexpr BYTE VK_NEXT = 0x22;
constexpr BYTE VK_END = 0x23;
constexpr BYTE VK_HOME = 0x24;
constexpr BYTE VK_LEFT = 0x25;
constexpr BYTE VK_UP = 0x26;
constexpr BYTE VK_RIGHT = 0x27;
constexpr BYTE VK_DOWN = 0x28;
constexpr BYTE VK_SNAPSHOT = 0x2C;
constexpr BYTE VK_INSERT = 0x2D;
constexpr BYTE VK_DELETE = 0x2E;
constexpr BYTE VK_HELP = 0x2F;
constexpr BYTE VK_NUMPAD0 = 0x60;
constexpr BYTE VK_MULTIPLY = 0x6A;
constexpr BYTE VK_ADD = 0x6B;
constexpr BYTE VK_SEPARATOR = 0x6C;
constexpr BYTE VK_SUBTRACT = 0x6D;
constexpr BYTE VK_DECIMAL = 0x6E;
constexpr BYTE VK_DIVIDE = 0x6F;
constexpr BYTE VK_F1 = 0x70;
constexpr BYTE VK_F10 = 0x79;
constexpr BYTE VK_F24 = 0x87;
constexpr BYTE VK_NUMLOCK = 0x90;
constexpr BYTE VK_SCROLL = 0x91;
constexpr BYTE VK_LSHIFT = 0xA0;
constexpr BYTE VK_RSHIFT = 0xA1;
constexpr BYTE VK_LCONTROL = 0xA2;
constexpr BYTE VK_RCONTROL = 0xA3;
constexpr BYTE VK_LMENU = 0xA4;
constexpr BYTE VK_RMENU = 0xA5;
constexpr BYTE VK_OEM_1 = 0xBA;
constexpr BYTE VK_OEM_PLUS = 0xBB;
constexpr BYTE VK_OEM_COMMA = 0xBC;
constexpr BYTE VK_OEM_MINUS = 0xBD;
constexpr BYTE VK_OEM_PERIOD = 0xBE;
constexpr BYTE VK_OEM_2 = 0xBF;
constexpr BYTE VK_OEM_3 = 0xC0;
constexpr BYTE VK_OEM_4 = 0xDB;
constexpr BYTE VK_OEM_5 = 0xDC;
constexpr BYTE VK_OEM_6 = 0xDD;
constexpr BYTE VK_OEM_7 = 0xDE;

/// The C run time's find record (as _finddata_t): attributes (0x10 folder), times, size, name.
struct crt_finddata {
    unsigned attrib;
    int64_t time_create;
    int64_t time_access;
    int64_t time_write;
    uint32_t size;
    char name[260];
};
constexpr unsigned CRT_A_NORMAL = 0x00;
constexpr unsigned CRT_A_RDONLY = 0x01;
constexpr unsigned CRT_A_SUBDIR = 0x10;

// GDI: geometry and colours
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};
/// Right and bottom exclusive.
struct RECT {
    LONG left, top, right, bottom;
};

/// 0x00BBGGRR; the high byte 0x01 makes a palette index (PALETTEINDEX), 0x02 a palette-relative
/// colour (PALETTERGB).
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) {
    return 0x02000000 | RGB(r, g, b);
}
constexpr COLORREF PALETTEINDEX(WORD index) {
    return 0x01000000 | index;
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE(c >> 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// Device capabilities (GetDeviceCaps)
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;
constexpr int RC_STRETCHDIB = 0x2000;

// Object kinds (GetObjectType) and stock objects
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_PALETTE = 15;

// Pens and brushes
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; ///< x is the width
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch; ///< the hatch style; for pattern brushes the bitmap or packed DIB
};

// Drawing state
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MM_TEXT = 1;

// Ternary raster operations: bits 16-23 are the result for pattern 0xF0, source 0xCC and
// destination 0xAA.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Regions
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr UINT FLOODFILLBORDER = 0;
constexpr UINT FLOODFILLSURFACE = 1;

// Bitmaps and device-independent bitmaps
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; ///< bytes per row, a multiple of 2
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
/// A negative height means rows top down.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 4;

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// Palettes
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

using LINEDDAPROC = void (*)(int x, int y, LPARAM data);

extern "C" {

// Errors
DWORD GetLastError();
void SetLastError(DWORD error);

// Version: Windows NT 4.00 (build 1381) unless a test sets another (winapi::SetWindowsVersion).
/// Low byte major, next byte minor; bit 31 clear on NT, the build in the high word.
DWORD GetVersion();
/// Fills the record (its size field must be 148); answers FALSE otherwise.
BOOL GetVersionEx(OSVERSIONINFO* info);

// Clock: both read the stand-in's clock (winapi/Clock.h), system or virtual.
/// Milliseconds, wrapping at 32 bits.
DWORD GetTickCount();
/// Under the virtual clock advances it by `milliseconds` and returns at once.
void Sleep(DWORD milliseconds);

/// The full path of the program (null or the program's instance) or of a loaded shared
/// object; answers the length copied (at most size - 1, always terminated; `size` when cut).
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
/// The program's instance for null; a loaded module by name; null otherwise.
HMODULE GetModuleHandle(LPCSTR name);

// Global memory, over malloc. A fixed block's handle is its address; a moveable block has a
// handle of its own. GMEM_NODISCARD, GMEM_NOCOMPACT, GMEM_SHARE are accepted and change nothing.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
/// Answers whether the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
/// 0 for anything that is no live block.
SIZE_T GlobalSize(HGLOBAL block);
/// Resizes a block (`GMEM_ZEROINIT` clears the bytes added). A block may move only when it is
/// moveable and unlocked, or `GMEM_MOVEABLE` is given; one that must move and may not fails
/// (null). A moveable block keeps its handle, a fixed one that moved answers its new address.
/// `GMEM_MODIFY` (changing the kind of a block) is not offered: null. Null for anything that is
/// no live block.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
/// Null on success; the handle when it is no live block.
HGLOBAL GlobalFree(HGLOBAL block);
/// The handle of the live block whose handle or data address `value` is; null for anything
/// else. Looked up in the table of live blocks, never read.
HGLOBAL GlobalHandle(LPCVOID value);
void GlobalMemoryStatus(MEMORYSTATUS* status);

UINT SetErrorMode(UINT mode);
/// Only stores the filter: processor faults end the program, so no filter is ever called.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

/// number × numerator / denominator from the 64-bit product, rounded to the nearest integer
/// with halves away from zero; -1 for a zero denominator or a result outside 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Files and drives over POSIX. There is one root ("/"), a fixed disk; no drive letters.
DWORD GetFileAttributes(LPCSTR path);
/// The absolute form of `path` against the current folder ("." and ".." resolved, no links
/// followed); answers the length, or the size needed including the terminator.
DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart);
BOOL CreateDirectory(LPCSTR path, void* security);
BOOL RemoveDirectory(LPCSTR path);
BOOL DeleteFile(LPCSTR path);
BOOL MoveFile(LPCSTR existing, LPCSTR newName);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
/// MoveFile; with MOVEFILE_REPLACE_EXISTING an existing file at `newName` is replaced in one
/// rename, so that it stays as it was until the move succeeds. Other flags are ignored.
BOOL MoveFileEx(LPCSTR existing, LPCSTR newName, DWORD flags);
/// $TMPDIR or "/tmp/", ending in '/'.
DWORD GetTempPath(DWORD size, LPSTR buffer);
/// "<folder>/<prefix up to 3><4 hex>.tmp"; with `unique` 0 a free number is chosen and the file
/// created empty. An empty folder is the current one. Answers the number used, 0 on failure.
UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer);
/// DRIVE_FIXED for the root ("/" or null), DRIVE_NO_ROOT_DIR for anything else; never a CD-ROM.
UINT GetDriveType(LPCSTR root);
BOOL GetVolumeInformation(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                          DWORD fileSystemNameSize);
/// Sectors of 512 bytes; the counts are clamped so that no byte total passes 0x7FFFFFFF.
BOOL GetDiskFreeSpace(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                      DWORD* totalClusters);
/// The program's own folder (where system modules would be looked for).
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// The 16-bit-compatible file calls: a handle is the POSIX descriptor.
/// Opens the file `path` for reading (mode 0 only, as OF_READ; any other mode fails); HFILE_ERROR
/// when it does not open or is a folder.
HFILE _lopen(LPCSTR path, int mode);
/// Closes a handle of `_lopen`; answers 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

// The C run time's folder listing and absolute path, under the stand-in's names.
/// A search of `pattern` ("<folder>/*.*" matches every entry, '*' and '?' as usual); -1 when
/// nothing matches.
intptr_t crt_findfirst(const char* pattern, crt_finddata* entry);
/// 0 with the next entry, -1 at the end.
int crt_findnext(intptr_t search, crt_finddata* entry);
int crt_findclose(intptr_t search);
/// GetFullPathName into `buffer` of `size` bytes; null when it does not fit.
char* crt_fullpath(char* buffer, const char* path, size_t size);

/// The system profile: ("windows", "device") is the default printer as "device,driver,port"
/// (empty without one); other entries answer `defaultValue`. Answers the length copied.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);

// Network drives: there are no drive letters, so both always fail.
DWORD WNetGetConnection(LPCSTR localName, LPSTR remoteName, DWORD* length);
DWORD WNetAddConnection(LPCSTR remoteName, LPCSTR password, LPCSTR localName);

/// Windows-1252 (CP_ACP, CP_OEMCP and 1252) to UTF-16. A count of -1 includes the terminator;
/// a zero output size answers the size needed. 0 on failure (short buffer, other code page).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, WCHAR* destination,
                        int destinationChars);
/// UTF-16 to Windows-1252; characters without a byte become `defaultChar` ('?' when null) and
/// set *usedDefault.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceChars, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, BOOL* usedDefault);
/// The C run time's multibyte conversion (mbstowcs with 16-bit wide characters): at most `count`
/// characters, terminated when room is left; answers the characters written without the
/// terminator, or with a null destination the characters needed.
size_t crt_mbstowcs(WCHAR* destination, const char* source, size_t count);

// Modules: the built-in table (winapi/ModuleTable.h), and dlopen for an absolute path.
HMODULE LoadLibrary(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// Resources of a module instance (winapi/ResourceTable.h).
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
/// The string `id` of the instance's string table in Windows-1252, cut to size - 1; answers its
/// length (0 when missing).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
/// The icon group `name`; the icon holds its 32 × 32 and its 16 × 16 image. Null when missing.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
DWORD GetFileVersionInfoSize(LPCSTR path, DWORD* handle);
BOOL GetFileVersionInfo(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
/// "\" the fixed record; "\StringFileInfo\<language><code page>\<key>" the value as
/// Windows-1252 text (length with the terminator); "\VarFileInfo\Translation" the bytes.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

/// The program's entry, which the program defines: main calls it with the program's instance
/// and the arguments joined by single blanks.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

/// Sounds the bell (the X11 bell when a display is shown); counted for tests.
BOOL MessageBeep(UINT type);

} // extern "C"

// GDI: drawing into the virtual screen and memory bitmaps in software. Coordinates are logical
// (MM_TEXT: device = logical - window origin + viewport origin); clipping is in device pixels.
// Main thread only.
extern "C" {

// Device contexts
/// The screen context for null; otherwise the window's client-area context, clipped to its
/// visible region (a CS_OWNDC window always answers its own one).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
/// "DISPLAY" gives a screen context; "DIB" draws straight into the packed DIB `init` points
/// at (header, colour table, bits; 1, 4 or 8 bits), which must outlive the context; "winspool"
/// with the printer's name, its port or none, and a DEVMODE or none gives a printer context
/// (winapi/Printer.h), which draws into the open page.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
/// A context that answers questions but draws nothing ("DISPLAY" or the printer, as CreateDC).
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
/// A memory context holding a 1 × 1 monochrome bitmap, compatible with `dc` (the screen for
/// null).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
/// Answers the level of the saved state (from 1), 0 on failure.
int SaveDC(HDC dc);
/// A positive level restores that state; a negative one counts back from the last.
BOOL RestoreDC(HDC dc, int level);
/// Memory and information contexts answer for the screen (not for the bitmap they hold).
int GetDeviceCaps(HDC dc, int index);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
/// The context's origin on the screen ((0, 0) for the screen and memory contexts).
BOOL GetDCOrgEx(HDC dc, POINT* origin);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
DWORD GetObjectType(HGDIOBJ object);

// Objects
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
/// An 8 × 8 brush from the top-left of `bitmap` (copied); a monochrome one paints its 0 bits
/// in the text colour and its 1 bits in the background colour of the context it fills.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
/// A brush from a packed DIB (copied); `usage` DIB_RGB_COLORS or DIB_PAL_COLORS.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
/// The same from a global block holding the packed DIB.
HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
HGDIOBJ GetStockObject(int index);
/// Answers the object it replaces; for a region the region's kind (the clip is a copy).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// Refused (FALSE) while the object is selected into a context; stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
/// LOGPEN, LOGBRUSH, BITMAP or the palette's entry count (WORD); answers the bytes written.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);

// Palettes
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
/// Maps the selected palette into the system palette (a foreground palette first frees the
/// entries other palettes took); answers the entries mapped.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
/// The colour that drawing `color` shows.
COLORREF GetNearestColor(HDC dc, COLORREF color);

// Drawing state
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

// Regions and clipping
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
/// Answers the kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL InvertRgn(HDC dc, HRGN region);
/// Selects a copy of `region` (device coordinates) as the clip; null removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
/// The clip's bounds in logical coordinates (the surface without a clip).
int GetClipBox(HDC dc, RECT* box);
/// 1 with the clip copied into `region`, 0 when there is no clip, -1 on failure.
int GetClipRgn(HDC dc, HRGN region);

// Primitives
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
/// Filled with the alternate rule and outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
/// Counter-clockwise from the radial through (xStart, yStart) to that through (xEnd, yEnd).
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
/// Inverts every other pixel of the rectangle's outline; a second call undoes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
/// Answers the colour actually set, CLR_INVALID outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
BOOL FloodFill(HDC dc, int x, int y, COLORREF border);
/// Calls `proc` for each point of the line from (x1, y1) to (x2, y2), the end point excluded.
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);

// Bitmaps and blits
/// Planes × bits must be 1 (monochrome), 4, 8, 24 or 32; rows of `bits` are word-aligned.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
/// With null `bits` fills the header (and colour table) of `info` only.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
/// The source rectangle of a bottom-up DIB counts ySrc from its bottom row.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
/// Moves the pixels of `scroll` (the clip box when null) by (dx, dy) inside `clip`; the area
/// left uncovered goes to `update` and its bounds to `updateRect` (either may be null).
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

// Icons
/// A colour image and an AND mask (1 keeps the destination) of the same size (copied).
HICON CreateIconIndirect(const ICONINFO* info);
/// The AND mask, then the colour image XORed on, at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

} // extern "C"

// ---------------------------------------------------------------------------------------------
// Fonts and text: GDI fonts over FreeType and fontconfig. Text is Windows-1252 bytes, mapped to
// Unicode at the font. Main thread only.

struct HFONT__;
using HFONT = HFONT__*;

constexpr DWORD OBJ_FONT = 6;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int LF_FACESIZE = 32;
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
/// tmPitchAndFamily bits: bit 0 set means variable pitch (the reverse of the name).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct LOGFONT {
    LONG lfHeight; ///< < 0: character height (the em); > 0: cell height; 0: a default size
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60);

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRIC) == 56);

struct PANOSE {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform,
        bMidline, bXHeight;
};

/// The string fields hold byte offsets from the start of the record, as GDI's do.
struct OUTLINETEXTMETRIC {
    UINT otmSize;
    TEXTMETRIC otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    uintptr_t otmpFamilyName;
    uintptr_t otmpFaceName;
    uintptr_t otmpStyleName;
    uintptr_t otmpFullName;
};

/// 16.16 fixed point: `value` the integer part, `fract` the fraction.
struct FIXED {
    WORD fract;
    short value;
};
static_assert(sizeof(FIXED) == 4);
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
struct POINTFX {
    FIXED x, y;
};
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};
struct TTPOLYGONHEADER {
    DWORD cb; ///< bytes of the header and its curve records
    DWORD dwType;
    POINTFX pfxStart;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16);
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;

// ExtTextOut
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

/// One call per family (or per face of a named family); a zero answer stops the enumeration.
using FONTENUMPROC = int (*)(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD fontType, LPARAM data);

extern "C" {

/// Matches the face name first (families as GDI groups them, then fontconfig's aliases; an
/// unknown name gets the sans-serif face), then weight and slant. The character set is kept
/// but never overrides a matching face.
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
/// Adds the fonts of a font file held in memory (copied) for this process; they are matched
/// before the installed fonts. Answers a handle for RemoveFontMemResourceEx, null on bad bytes.
HANDLE AddFontMemResourceEx(const void* data, DWORD size, void* reserved, DWORD* fontCount);
/// Stops matching the fonts added under `handle`; fonts already created keep theirs.
BOOL RemoveFontMemResourceEx(HANDLE handle);

/// Vertical metrics follow GDI: ascent and descent are the font's Windows ascent and descent
/// (OS/2 table) at the selected size.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
/// The family name of the selected font; with a null buffer the size needed (terminator
/// included), else the bytes copied (terminator included, cut to `count`).
int GetTextFace(HDC dc, int count, LPSTR faceName);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
/// The advance of each byte from `first` to `last`.
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
/// Draws with the cell's top-left at (x, y) in the text colour, grey-scale anti-aliased; in
/// OPAQUE mode the cell is first filled with the background colour.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
/// ETO_OPAQUE fills `rect` with the background colour; ETO_CLIPPED clips the text to it.
/// `dx`, when given, holds each character's advance.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
/// Lays out and draws text in `rect`; answers the height of the text (DT_CALCRECT: sets the
/// rectangle's right and bottom and draws nothing). "&" underlines the next character ("&&"
/// is one "&") unless DT_NOPREFIX. A count of -1 means a terminated text.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

/// Every family (null `family`, one call each with its regular face when it has one) or every
/// face of one family (at most four: regular, bold, italic, bold italic). Families follow the
/// fonts' legacy family names. Fonts with cubic outlines are device fonts and are listed only
/// while the Type 1 client module is loaded. Answers the last callback answer.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM data);
/// With a null buffer the size needed; 0 when the font has no outlines.
UINT GetOutlineTextMetrics(HDC dc, UINT size, OUTLINETEXTMETRIC* metrics);
/// GGO_METRICS, GGO_NATIVE (TrueType records in 16.16 for the font's height under `matrix`;
/// a null buffer answers the size needed). GDI_ERROR for fonts without quadratic outlines.
DWORD GetGlyphOutline(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size, LPVOID buffer,
                      const MAT2* matrix);

} // extern "C"

// The Type 1 client: the built-in module "TYPE1CLI.DLL" (winapi/ModuleTable.h) answers for the
// fonts with cubic outlines (Type 1 and CFF). Its entries, under these names:
//   "Type1ClientLoaded"   TYPE1CLIENTLOADEDPROC
//   "Type1FontExists"     TYPE1FONTEXISTSPROC
//   "Type1IsClientFont"   TYPE1ISCLIENTFONTPROC
//   "ATMGetOutline"       ATMGETOUTLINEPROC
/// A point or matrix entry in 16.16 fixed point.
struct ATMFixedPoint {
    int32_t x, y;
};
/// x' = a·x + c·y, y' = b·x + d·y, each entry 16.16.
struct ATMFixedMatrix {
    int32_t a, b, c, d;
};
using TYPE1CLIENTLOADEDPROC = BOOL (*)();
/// Whether `family` has a face of weight 0 (regular) or 700 (bold), upright or italic.
using TYPE1FONTEXISTSPROC = BOOL (*)(LPCSTR family, int weight, BOOL italic);
/// Whether `family` is one of the client's fonts.
using TYPE1ISCLIENTFONTPROC = BOOL (*)(LPCSTR family);
/// A callback answers FALSE to stop the outline.
using ATMMOVETOPROC = BOOL (*)(const ATMFixedPoint* point, void* data);
using ATMLINETOPROC = BOOL (*)(const ATMFixedPoint* point, void* data);
using ATMCURVETOPROC = BOOL (*)(const ATMFixedPoint* control1, const ATMFixedPoint* control2,
                                const ATMFixedPoint* end, void* data);
using ATMCLOSEPATHPROC = BOOL (*)(void* data);
/// The outline of `character` (a Windows-1252 byte) in the font selected into `dc`, in pixels
/// of its size (y up) under `matrix`: each contour is a move, lines and curves, then a close.
/// ATM_NOERR, or ATM_BADFONT when the selected font has no cubic outlines, ATM_BADGLYPH,
/// ATM_CANCELLED when a callback stopped it.
using ATMGETOUTLINEPROC = int (*)(HDC dc, char character, const ATMFixedMatrix* matrix, ATMMOVETOPROC moveTo,
                                  ATMLINETOPROC lineTo, ATMCURVETOPROC curveTo, ATMCLOSEPATHPROC closePath,
                                  void* data);
constexpr int ATM_NOERR = 0;
constexpr int ATM_BADFONT = -1;
constexpr int ATM_BADGLYPH = -2;
constexpr int ATM_CANCELLED = -3;

// ---------------------------------------------------------------------------------------------
// Window manager: classes, windows, window procedures, the message queue, timers, painting,
// focus, capture and input. Every window lives on the virtual screen; main thread only.

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HMENU__;
using HMENU = HMENU__*;
using HCURSOR = HICON;
using ATOM = WORD;

inline WORD LOWORD(uintptr_t v) {
    return WORD(v & 0xFFFF);
}
inline WORD HIWORD(uintptr_t v) {
    return WORD((v >> 16) & 0xFFFF);
}
inline LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16));
}
inline LRESULT MAKELRESULT(int low, int high) {
    return MAKELPARAM(low, high);
}
/// The signed coordinates of a mouse message's lParam.
inline int GET_X_LPARAM(LPARAM l) {
    return int(int16_t(LOWORD(uintptr_t(l))));
}
inline int GET_Y_LPARAM(LPARAM l) {
    return int(int16_t(HIWORD(uintptr_t(l))));
}

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr int CW_USEDEFAULT = int(0x80000000);
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Window data (GetWindowLongPtr) and class data (GetClassLongPtr)
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; ///< a brush, or a system colour index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
struct WNDCLASSEX {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
/// WM_NCCALCSIZE's answer: the whole window is redrawn.
constexpr LRESULT WVR_REDRAW = 0x0300;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Message parameters
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM SC_CLOSE = 0xF060;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// GetWindow
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// ChildWindowFromPointEx
constexpr UINT CWP_ALL = 0;
constexpr UINT CWP_SKIPINVISIBLE = 1;
constexpr UINT CWP_SKIPDISABLED = 2;

// PeekMessage
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
constexpr UINT PM_NOYIELD = 2;

// Hooks
constexpr int WH_MSGFILTER = -1;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;

// MapVirtualKey
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;

// InvalidateRgn / RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;

// System colours (GetSysColor), the classic look
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// System metrics (GetSystemMetrics)
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMINIMIZED = 57;
constexpr int SM_CYMINIMIZED = 58;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;

// SystemParametersInfo
constexpr UINT SPI_GETWORKAREA = 0x0030;

// System cursors (LoadCursor)
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);

extern "C" {

// Classes. Names match without regard to case; an instance finds its own classes first, then
// the global ones (CS_GLOBALCLASS), then the system's.
ATOM RegisterClass(const WNDCLASS* windowClass);
ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
/// The class `className` as `instance` would find it (any instance's class for null: the
/// system's first).
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, WNDCLASSEX* windowClass);
/// The name as registered (the system classes as the system spells them).
int GetClassName(HWND window, LPSTR buffer, int size);
uintptr_t GetClassLongPtr(HWND window, int index);
uintptr_t SetClassLongPtr(HWND window, int index, intptr_t value);

// Windows
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
/// Destroys the window, its owned windows and its children: WM_DESTROY parent first, then
/// WM_NCDESTROY children first.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
/// Visible and every ancestor visible.
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsChild(HWND parent, HWND window);
/// Answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
HWND SetParent(HWND window, HWND parent);
/// The parent of a child, the owner of an owned top-level window.
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT command);
HWND GetTopWindow(HWND window);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR className, LPCSTR windowName);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
intptr_t GetWindowLongPtr(HWND window, int index);
intptr_t SetWindowLongPtr(HWND window, int index, intptr_t value);
WORD GetWindowWord(HWND window, int index);
BOOL FlashWindow(HWND window, BOOL invert);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// Window procedures and messages
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// A direct call of the window's procedure.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
/// Waits for a message (the virtual clock runs to the next due event); 0 for WM_QUIT.
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
/// Retrieval order: posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER. Finding nothing moves
/// the virtual clock on 1 ms.
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
/// Posts WM_CHAR or WM_SYSCHAR for a key-down that types a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
LONG GetMessageTime();
DWORD GetMessagePos();
/// Numbers from 0xC000, one per name (case ignored).
UINT RegisterWindowMessage(LPCSTR name);
BOOL IsDialogMessage(HWND dialog, MSG* message);
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilter(MSG* message, int code);

// Timers on the stand-in's clock
uintptr_t SetTimer(HWND window, uintptr_t id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND window, uintptr_t id);

// Painting
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
/// The client area's context (the screen's for null), clipped to the visible region.
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
HDC GetWindowDC(HWND window);

// Focus, activation, capture and keys
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
/// As of the message last retrieved: bit 15 down, bit 0 toggled.
short GetKeyState(int virtualKey);
/// Bit 15 down now; bit 0 set when the key went down since the last call for it.
short GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* state);
UINT MapVirtualKey(UINT code, UINT mapType);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// The system's look and settings
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID value, UINT winIni);
/// 8 × 16.
LONG GetDialogBaseUnits();
/// 500 ms.
UINT GetDoubleClickTime();

// Cursors (at most 32 × 32) and the caret
/// The system cursors (IDC_...) for a null instance; null otherwise.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
/// AND and XOR planes of 1 bit per pixel, rows of whole 16-bit words; AND 1 with XOR 1 inverts.
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor);
/// Answers the previous cursor; null hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
/// Answers the display count; the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
/// A caret of `width` × `height` pixels in `window` (a width of 0 takes the border width),
/// hidden until ShowCaret; it blinks by inverting its pixels.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
/// 530 ms.
UINT GetCaretBlinkTime();

} // extern "C"

// Non-client areas, the default procedures and MDI --------------------------------------------

// Hit-test codes (WM_NCHITTEST)
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// System commands (WM_SYSCOMMAND; the low four bits are the system's own)
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;

// Messages
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

/// RedrawWindow: the non-client area too.
constexpr UINT RDW_FRAME = 0x0400;

// WM_GETICON / WM_SETICON
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

/// The modal dialog frame of a top-level window's style (a dialog style bit).
constexpr DWORD DS_MODALFRAME = 0x0080;

// MDI
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

/// The creation record of an "MDICLIENT" (CREATESTRUCT::lpCreateParams).
struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu;
    UINT idFirstChild;
};
/// WM_MDICREATE's record; it reaches the child's WM_NCCREATE and WM_CREATE as lpCreateParams.
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};

extern "C" {

/// The frame window's default: sizes the MDI client to the client area, passes the maximised
/// child's system commands and menu-bar items on, then DefWindowProc.
LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
/// An MDI child's default: activation through its MDI client, maximising with the frame's menu
/// bar and title, closing, Ctrl+F6 and its maximised geometry; then DefWindowProc.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);

} // extern "C"

// ---------------------------------------------------------------------------------------------
// Menus: menu bars, popup menus, the system menu and the menu loop, drawn by the window manager.
// A menu handle stays valid until DestroyMenu (a menu set on a window is not destroyed with it).

// Item types, states and the way an item is named (AppendMenu, InsertMenu, ModifyMenu...)
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_END = 0x0080; ///< last item of a level in a menu resource
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// The window manager's own bitmaps for bitmap items (the maximised MDI child's items)
inline const HBITMAP HBMMENU_SYSTEM = reinterpret_cast<HBITMAP>(1);
inline const HBITMAP HBMMENU_MBAR_RESTORE = reinterpret_cast<HBITMAP>(2);
inline const HBITMAP HBMMENU_MBAR_MINIMIZE = reinterpret_cast<HBITMAP>(3);
inline const HBITMAP HBMMENU_MBAR_CLOSE = reinterpret_cast<HBITMAP>(5);

// TrackPopupMenu
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Menu messages
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;

// Owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM)
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    uintptr_t itemData;
};
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem; ///< for menus: the menu handle
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};

extern "C" {

HMENU CreateMenu();
HMENU CreatePopupMenu();
/// Destroys the menu and the popups its items open.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
/// `newItem` is the text (MF_STRING), the bitmap (MF_BITMAP) or the item data (MF_OWNERDRAW);
/// `id` is the popup's handle with MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, LPCSTR newItem);
/// Inserts before the item `position` names (MF_BYPOSITION: 0-based, -1 or past the end
/// appends; MF_BYCOMMAND: the item with that command, searched in the popups too).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, LPCSTR newItem);
/// Replaces the item; a popup it opened that it no longer opens is destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, LPCSTR newItem);
/// Takes the item out, destroying the popup it opens.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
/// Takes the item out; the popup it opens stays.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
/// The previous MF_GRAYED | MF_DISABLED bits; -1 when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
/// The previous MF_CHECKED bit; -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
/// -1 for an invalid menu.
int GetMenuItemCount(HMENU menu);
/// The command of the item at `position`; -1 for a popup item or none, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
/// The item's text (up to `size` - 1 bytes) and its length; the length alone for a null buffer.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
/// The item's type and state flags; a popup item's item count in bits 8-15. -1 for none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
/// A menu from the module's RT_MENU resource (the standard template, UTF-16 texts).
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
/// The item's rectangle on the screen: an item of the window's menu bar, or of a popup that
/// is open in the menu loop.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, RECT* rect);

/// Sets the top-level window's menu bar (null takes it off) and lays the frame out again.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
/// Lays the menu bar out again and repaints it after its items changed.
BOOL DrawMenuBar(HWND window);
/// The window's own copy of the system menu (made on first use); `revert` drops the copy and
/// answers null, so that the next call answers the standard items again.
HMENU GetSystemMenu(HWND window, BOOL revert);
/// Runs the menu loop on a popup at the screen point. With TPM_RETURNCMD the chosen command
/// is answered (0 when none); otherwise it is posted to `owner` (WM_COMMAND, or WM_SYSCOMMAND
/// from a system menu) and the answer is nonzero.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

} // extern "C"

// Scroll bars: "SCROLLBAR" controls and the window scroll bars of WS_VSCROLL / WS_HSCROLL ---------

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

// Which bar: the window's own bars, or the "SCROLLBAR" control itself.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// WM_VSCROLL / WM_HSCROLL codes (low word of wParam).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

// SCROLLINFO::fMask
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// EnableScrollBar
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// "SCROLLBAR" styles
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

extern "C" {

/// Sets the bar's range; `redraw` repaints it. The position is kept inside the new range.
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
/// Sets the position, clamped to the range; answers the previous position.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
/// Sets what `info->fMask` names; answers the new position.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
/// Disables the arrows `flags` names (ESB_*); a disabled bar sends nothing when clicked.
BOOL EnableScrollBar(HWND window, UINT bar, UINT flags);
/// Shows or hides the window's own bars (SB_HORZ, SB_VERT, SB_BOTH), relaying out its frame.
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

} // extern "C"

// What every standard control answers ----------------------------------------------------------

constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_GETDLGCODE = 0x0087;

// WM_GETDLGCODE answers
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// List boxes ("LISTBOX") and combo boxes ("COMBOBOX") ---------------------------------------------

constexpr BYTE VK_F4 = 0x73;

constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// "LISTBOX" styles
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

// List-box messages
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;

// List-box notifications (WM_COMMAND, high word of wParam; LBS_NOTIFY)
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// "COMBOBOX" styles
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

// Combo-box messages
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_SETEXTENDEDUI = 0x0155;
constexpr UINT CB_GETEXTENDEDUI = 0x0156;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

// Combo-box notifications (WM_COMMAND, high word of wParam)
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// Edit controls and the clipboard ---------------------------------------------------------------

constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_RENDERFORMAT = 0x0305;
constexpr UINT WM_RENDERALLFORMATS = 0x0306;
constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;

// "EDIT" styles
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;

// "EDIT" messages
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;

// "EDIT" notifications (high word of WM_COMMAND's wParam)
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;

// Clipboard formats; registered formats are numbered from 0xC000.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_METAFILEPICT = 3;

struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

/// CF_METAFILEPICT's record, in a global block.
struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};
static_assert(sizeof(METAFILEPICT) == 24);

extern "C" {

/// Fails while another window holds the clipboard open.
BOOL OpenClipboard(HWND window);
/// Closes it; fails unless it was opened (and while its owner renders a format).
BOOL CloseClipboard();
/// Frees every format; the previous owner gets WM_DESTROYCLIPBOARD and the opener owns it.
BOOL EmptyClipboard();
/// Stores a global block (owned by the clipboard from then on) or, for null data, announces
/// the format for delayed rendering by the owner. Answers the data, null on failure.
HANDLE SetClipboardData(UINT format, HANDLE data);
/// The format's data, rendered by its owner first when it was delayed; the clipboard must be open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
/// One number per name (case ignored), from 0xC000; 0 for no name.
UINT RegisterClipboardFormat(LPCSTR name);
HWND GetClipboardOwner();

/// A metafile holding a copy of the bits; nothing plays them.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bits);
/// Copies the bits (the byte count when `bits` is null); 0 when the buffer is too small.
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID bits);
BOOL DeleteMetaFile(HMETAFILE metafile);

} // extern "C"

// Buttons and statics ("BUTTON", "STATIC"), the messages all controls take, system icons ------

/// The wParam of a notification: the low word and the high word.
inline WPARAM MAKEWPARAM(int low, int high) {
    return WPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16));
}


// WM_GETDLGCODE answers of the buttons and statics
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// "BUTTON" styles (the low four bits are the kind)
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;

constexpr LRESULT BST_UNCHECKED = 0x0000;
constexpr LRESULT BST_CHECKED = 0x0001;
constexpr LRESULT BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

/// Sent to the parent in WM_COMMAND when a button is clicked.
constexpr WORD BN_CLICKED = 0;

// "STATIC" styles
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_TYPEMASK = 0x001F;

/// Sets the icon of an SS_ICON static (wParam); answers the previous one.
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;

// The system icons of LoadIcon with a null instance (32 × 32)
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

// Common controls: track bars ("msctls_trackbar32") and up-down controls ("msctls_updown32") -----

constexpr const char* TRACKBAR_CLASS = "msctls_trackbar32";
constexpr const char* UPDOWN_CLASS = "msctls_updown32";

// Track bar styles
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;

// Track bar messages (wParam of the SET messages: redraw)
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6; ///< lParam: minimum in the low word, maximum in the high
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;

// Track bar codes of WM_HSCROLL / WM_VSCROLL (low word of wParam)
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Up-down styles
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;

// Up-down messages
constexpr UINT UDM_SETRANGE = WM_USER + 101; ///< lParam: maximum in the low word, minimum in the high
constexpr UINT UDM_GETRANGE = WM_USER + 102; ///< answers the maximum in the low word, minimum in the high
constexpr UINT UDM_SETPOS = WM_USER + 103;   ///< lParam's low word; answers the previous position
constexpr UINT UDM_GETPOS = WM_USER + 104;   ///< the position in the low word, an error flag in the high

// Dialogs: the dialog manager and message boxes (Dialog.cpp) -----------------------------------

using INT_PTR = intptr_t;
/// A dialog procedure: answers TRUE when it handled the message (a result goes in
/// DWLP_MSGRESULT), FALSE to let the dialog class handle it.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
/// High word of DM_GETDEFID's answer when a default item is set.
constexpr WORD DC_HASDEFID = 0x534B;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Dialog styles (the template's style; DS_MODALFRAME is above with the frame styles)
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SETFONT = 0x0040;

// Window-extra offsets of the dialog class
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + int(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + int(sizeof(DLGPROC));

// In-memory templates: the header and every item start on 4-byte boundaries; each is followed
// by its variable part (menu, class, title, font for the header; class, title, creation data
// for an item) as 0x0000 (none), 0xFFFF and an ordinal, or a UTF-16 string.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x, y, cx, cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x, y, cx, cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

/// Runs a modal dialog from an in-memory template; answers EndDialog's value, -1 on failure.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
/// Makes a modeless dialog from an in-memory template; null on failure.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
/// The same from the RT_DIALOG resource `name` of `instance`.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
/// Turns dialog units into pixels by the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

/// A modal message box owned by `owner`; MB_OK boxes answer IDOK.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Common dialogs: what every common dialog shares (CommonDialog.cpp) ---------------------------

/// The extended error of the last common-dialog call on this process; 0 after a success or a
/// cancel.
DWORD CommDlgExtendedError();
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;

// Common dialogs: open and save (FileDialog.cpp) ------------------------------------------------

// WM_NOTIFY: a control's (or a dialog's) notification record, sent to its parent.
constexpr UINT WM_NOTIFY = 0x004E;
struct NMHDR {
    HWND hwndFrom;
    uintptr_t idFrom;
    UINT code;
};

/// The hook of a file dialog. Old style: it sees every message of the dialog first and a
/// non-zero answer means it handled it. Explorer style: it is the procedure of the program's
/// child dialog and answers as a dialog procedure does (results in DWLP_MSGRESULT).
using LPOFNHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

/// The open and save request. Handles and pointers are pointer-sized (136 bytes; the 32-bit
/// record is 76): a record whose lStructSize says otherwise is refused with CDERR_STRUCTSIZE.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;     ///< holds lpTemplateName (OFN_ENABLETEMPLATE)
    LPCSTR lpstrFilter;      ///< pairs of name and patterns ("*.tga;*.bmp"), each ended by a zero; a
                             ///< second zero ends the list
    LPSTR lpstrCustomFilter; ///< not used
    DWORD nMaxCustFilter;    ///< not used
    DWORD nFilterIndex;      ///< 1-based; in: the pair shown first, out: the pair in use
    LPSTR lpstrFile;         ///< in: the name shown first; out: the chosen full path
    DWORD nMaxFile;          ///< bytes of lpstrFile, terminator included
    LPSTR lpstrFileTitle;    ///< out (optional): the chosen name without its folder
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir; ///< the folder shown first (else the current folder)
    LPCSTR lpstrTitle;      ///< the caption (else the template's or the dialog's own)
    DWORD Flags;            ///< OFN_*
    WORD nFileOffset;       ///< out: offset of the name in lpstrFile
    WORD nFileExtension;    ///< out: offset of the extension (after the '.'), see GetOpenFileName
    LPCSTR lpstrDefExt;     ///< appended (with a '.') to a name typed without extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook; ///< OFN_ENABLEHOOK
    LPCSTR lpTemplateName;  ///< OFN_ENABLETEMPLATE: RT_DIALOG resource of hInstance
};
static_assert(sizeof(OPENFILENAME) == 136, "OPENFILENAME holds pointer-sized fields");

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
/// Out: the chosen name's extension differs from lpstrDefExt (only set when lpstrDefExt is).
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

/// Explorer style: the record of a WM_NOTIFY that the dialog sends to the hook's child dialog
/// (hdr.hwndFrom is the file dialog, hdr.idFrom 0).
struct OFNOTIFY {
    NMHDR hdr;
    OPENFILENAME* lpOFN;
    LPSTR pszFile; ///< not used (null)
};

constexpr UINT CDN_FIRST = 0u - 601u;
/// The dialog and the child dialog are made and laid out.
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
/// The selection of the file list changed.
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
/// The folder shown changed.
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
/// The Help button (1038) was pressed.
constexpr UINT CDN_HELP = CDN_FIRST - 4;
/// A name passed the dialog's checks; lpOFN->lpstrFile holds the path. A non-zero
/// DWLP_MSGRESULT keeps the dialog open.
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
/// The type combo changed; lpOFN->nFilterIndex holds the new 1-based index.
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

// Requests that the hook's child dialog sends to its parent, the file dialog. The answer comes
// as the message's result (DWLP_MSGRESULT of the dialog).
constexpr UINT CDM_FIRST = WM_USER + 100;
/// The typed name into lParam's buffer of wParam bytes; answers the bytes needed (terminator
/// included) and copies only when they fit; negative on failure.
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;
/// The full path of the typed name (the folder shown joined with it), as CDM_GETSPEC.
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
/// Sets the text of the dialog's control wParam to lParam's text.
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
/// Sets the default extension (lParam, without the '.'; null or empty for none).
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

/// Registered messages (RegisterWindowMessage) sent to the hook. Selection change: wParam the
/// control (1136 type combo, 1120 file list), lParam MAKELPARAM(0-based index, CD_LBSELCHANGE).
inline constexpr char LBSELCHSTRING[] = "commdlg_LBSelChangedNotify";
/// Before the dialog closes with a name (lParam the request record): non-zero keeps it open.
inline constexpr char FILEOKSTRING[] = "commdlg_FileNameOK";
constexpr WORD CD_LBSELCHANGE = 0;

// The controls of the file dialogs (the program's templates use the same ids).
constexpr int chx1 = 1040;    ///< read-only check box (hidden with OFN_HIDEREADONLY)
constexpr int pshHelp = 1038; ///< Help button (shown with OFN_SHOWHELP)
constexpr int stc1 = 1088;    ///< the folder shown (static text)
constexpr int stc2 = 1089;    ///< the type combo's label
constexpr int stc3 = 1090;    ///< the name field's label
constexpr int stc32 = 1119;   ///< Explorer child template: where the dialog's own controls go
constexpr int lst1 = 1120;    ///< file list
constexpr int lst2 = 1121;    ///< folder list: ".." (below the root) and the subfolders
constexpr int cmb1 = 1136;    ///< type combo: the filter names
constexpr int cmb2 = 1137;    ///< drive combo: the one root
constexpr int edt1 = 1152;    ///< name field

// Extended errors of the file dialogs (CommDlgExtendedError)
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
/// The chosen path does not fit nMaxFile: the first two bytes of lpstrFile hold the size
/// needed (terminator included) as a little-endian WORD when nMaxFile is at least 2.
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

extern "C" {
/// Runs the open dialog (modal, owned by hwndOwner). TRUE with the chosen path in lpstrFile;
/// FALSE on Cancel (CommDlgExtendedError 0, lpstrFile as the hook left it) or on failure
/// (CommDlgExtendedError says which). nFileExtension is the offset after the last '.' of the
/// name, of the terminator when the name has none, 0 when it ends in '.'.
BOOL GetOpenFileName(OPENFILENAME* request);
/// The same for the save dialog.
BOOL GetSaveFileName(OPENFILENAME* request);
} // extern "C"



// Common dialogs: colour and print (ColorDialog.cpp, PrintDialog.cpp) ---------------------------

/// The hook of the colour and print dialogs: gets WM_INITDIALOG with the request record, then
/// every message before the dialog; a non-zero answer means it handled the message.
using LPCCHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);
using LPPRINTHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

/// ChooseColor's request. lpCustColors points at 16 colours, read and written back.
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
static_assert(sizeof(CHOOSECOLOR) == 72);

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

// Controls of the colour dialog: the red, green and blue fields and "Add to Custom Colors"
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_ADD = 712;

/// The colour dialog: TRUE with rgbResult and the custom colours when confirmed; FALSE when
/// cancelled (CommDlgExtendedError 0) or refused (its error).
BOOL ChooseColor(CHOOSECOLOR* request);

/// A printer's device mode: the fields up to the display frequency.
struct DEVMODE {
    char dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; ///< tenths of a millimetre
    short dmPaperWidth;  ///< tenths of a millimetre
    short dmScale;       ///< percent
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    char dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
static_assert(sizeof(DEVMODE) == 124);

// DEVMODE::dmFields: which fields are set
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;

/// A printer's driver, device and port names: offsets (in characters from the record's start)
/// of three texts that follow it.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

/// PrintDlg's request. hDevMode and hDevNames are global blocks that the dialog may replace
/// (freeing the old ones); the caller frees them in the end.
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
static_assert(sizeof(PRINTDLG) == 120);

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

// Controls of the print and print-setup dialogs
constexpr int PD_ID_PRINTERS = 1139;  ///< the printer list (combo box; CBN_SELENDOK on a choice)
constexpr int PD_ID_ALL = 1056;       ///< print: all pages; setup: portrait
constexpr int PD_ID_SELECTION = 1057; ///< print: the selection; setup: landscape
constexpr int PD_ID_PAGES = 1058;     ///< print: the page range
constexpr int PD_ID_FROM = 1152;
constexpr int PD_ID_TO = 1153;
constexpr int PD_ID_COPIES = 1154;
constexpr int PD_ID_COLLATE = 1041;
constexpr int PD_ID_PAPER = 1137; ///< setup: the paper size (combo box)
constexpr int PD_ID_HELP = 1038;

/// The print dialog, or with PD_PRINTSETUP the print-setup dialog. Refuses a record whose size
/// field is not sizeof(PRINTDLG) (CDERR_STRUCTSIZE) and answers FALSE with PDERR_NODEFAULTPRN
/// when there is no printer.
BOOL PrintDlg(PRINTDLG* request);



// Printing (Printer.cpp): the one printer, "PDF File" on the driver "winspool" and the port
// "FILE:", whose documents become PDF files (winapi/Printer.h) -----------------------------------

/// StartDoc's request. The output, when given, is the file's path; the name otherwise makes it.
struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};

/// The failure answer of the document calls and of the escapes.
constexpr int SP_ERROR = -1;

// Escapes
constexpr int QUERYESCSUPPORT = 8;
constexpr int PASSTHROUGH = 19;
constexpr int EPSPRINTING = 33;

// ExtDeviceMode's modes: 0 asks for the size of the driver's device mode.
constexpr UINT DM_UPDATE = 1;
constexpr UINT DM_COPY = 2;
constexpr UINT DM_PROMPT = 4;
constexpr UINT DM_MODIFY = 8;
constexpr UINT DM_OUT_BUFFER = DM_COPY;
constexpr UINT DM_IN_PROMPT = DM_PROMPT;
constexpr UINT DM_IN_BUFFER = DM_MODIFY;

/// A printer driver's "ExtDeviceMode" entry: window, driver module, device mode out, device
/// name, port, device mode in, profile, mode. Mode 0 answers the device mode's size; otherwise
/// IDOK, or a negative value on failure.
using LPFNDEVMODE = LONG (*)(HWND, HMODULE, DEVMODE*, LPSTR, LPSTR, DEVMODE*, LPSTR, UINT);

extern "C" {
/// Starts a document on a printer context; answers a positive job number, or SP_ERROR (also
/// while a document is open).
int StartDoc(HDC dc, const DOCINFO* info);
/// Starts a page: a white page the size of the printable area. SP_ERROR outside a document
/// or inside a page.
int StartPage(HDC dc);
/// Ends the page and adds it to the document; SP_ERROR when no page is open or it cannot be
/// written (the document is then aborted).
int EndPage(HDC dc);
/// Ends the document: the file appears under its name only now. SP_ERROR without a document
/// or when the file cannot be finished (nothing is left then).
int EndDoc(HDC dc);
/// Drops the open document and its files.
int AbortDoc(HDC dc);
/// QUERYESCSUPPORT (the escape number as a 16- or 32-bit value in `in`), EPSPRINTING and
/// PASSTHROUGH (a 16-bit count, then that many bytes). 0 for an escape the device does not
/// take.
int Escape(HDC dc, int escape, int inCount, LPCSTR in, LPVOID out);
} // extern "C"



// Registry (Registry.cpp): one key, HKEY_CLASSES_ROOT\avifile\Extensions\AVI, whose default
// value is the class id of the AVI file handler; every other key is missing -------------------------

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
/// The predefined roots (32-bit values sign-extended, as on 64-bit Windows).
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(intptr_t(int32_t(0x80000000u)));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(intptr_t(int32_t(0x80000001u)));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(intptr_t(int32_t(0x80000002u)));
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_SZ = 1;
constexpr LONG ERROR_MORE_DATA = 234;

extern "C" {
/// Opens `subKey` ('\\'-separated, any case; null or empty: the key itself) under `key`.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
/// The default value of `subKey` under `key` as text: *size in, the bytes copied out (with the
/// terminator); a null `data` answers the size; ERROR_MORE_DATA when it does not fit.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* size);
/// The value `name` (null or empty: the default value) of `key`, as RegQueryValue.
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);
} // extern "C"



// Shell: dropped files, ShellExecute, WinHelp (Shell.cpp) ---------------------------------------

/// A drop of files: a global block that the receiver of WM_DROPFILES frees with DragFinish.
struct HDROP__;
using HDROP = HDROP__*;

/// Posted (wParam the HDROP) to the window under the drop point that accepts files, or to its
/// nearest ancestor that does.
constexpr UINT WM_DROPFILES = 0x0233;

// WinHelp commands
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_PARTIALKEY = 0x0105;

// ShellExecute's answers of 32 or less
constexpr uintptr_t SE_ERR_FNF = 2;
constexpr uintptr_t SE_ERR_PNF = 3;
constexpr uintptr_t SE_ERR_ACCESSDENIED = 5;
constexpr uintptr_t SE_ERR_NOASSOC = 31;

extern "C" {

/// Sets or clears the window's WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
/// The number of files for index 0xFFFFFFFF; otherwise the path of file `index` (0-based) cut
/// to size - 1 bytes and terminated, answering the bytes copied, or with a null buffer the
/// path's length. 0 for a bad index or handle.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
/// Frees the drop.
void DragFinish(HDROP drop);

/// "open" (or null) of a document, a folder or an address (http, https, ftp, mailto, file):
/// the desktop's opener gets it as its one argument (a relative path made absolute against
/// `directory` or the current folder); `parameters` are not passed on. Executable files are
/// never opened (SE_ERR_ACCESSDENIED). Answers a value above 32 when the opener started, else
/// SE_ERR_FNF, SE_ERR_PNF, SE_ERR_ACCESSDENIED or SE_ERR_NOASSOC (another verb, another kind
/// of address, no opener).
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       int showCommand);
/// HELP_FINDER, HELP_PARTIALKEY and HELP_CONTEXT open an existing help file with the desktop's
/// opener (FALSE when it is missing or cannot be opened); HELP_QUIT answers TRUE;
/// HELP_HELPONHELP shows a message box saying that there is no help viewer and answers TRUE.
/// Other commands answer FALSE.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t data);

} // extern "C"




// End of the declarations.
