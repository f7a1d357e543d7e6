// platform/winapi/Kernel.cpp: version, clock, error mode, exception filter, MulDiv, memory
// figures, the profile, network drives and the bell.
#include "platform/winapi/Kernel.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/detail/Clamp32.h"
#include "platform/winapi/detail/Printer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <sys/sysinfo.h>
#include <thread>
#include <unistd.h>

namespace {

using winapi::kMaxReported;
// The user address space of a Windows NT 4.0 process.
constexpr uint64_t kUserAddressSpace = 0x7FFE0000;

// One value per thread, so a failing call on one thread does not disturb the error another is
// about to read.
thread_local DWORD tLastError = ERROR_SUCCESS;

// The defaults are the answer of Windows NT 4.0, and ResetWindowsVersion relies on them: assigning
// {} brings them back.
struct VersionAnswer {
    DWORD major = 4, minor = 0, platformId = VER_PLATFORM_WIN32_NT, build = 1381;
};
VersionAnswer gVersion;
// Guards the four fields as a group, so a reader never sees half of a changed version.
std::mutex gVersionLock;

std::atomic<UINT> gErrorMode{0};
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gExceptionFilter{nullptr};

std::mutex gProfileLock;
char gDefaultPrinter[256] = {}; // the printer stand-in's entry until someone changes it
// Kept apart from the text because an empty entry is a setting of its own: it means no default
// printer, not that nothing was set.
bool gDefaultPrinterSet = false;

std::atomic<unsigned> gBeeps{0};
std::atomic<void (*)()> gBeepHandler{nullptr};

// The program's instance: an address of the stand-in's own, never dereferenced.
char gProgramInstanceTag;

SIZE_T Clamp(uint64_t value) {
    return static_cast<SIZE_T>(std::min(value, kMaxReported));
}

// Copies at most size - 1 characters, always terminates them and returns their number without the
// terminator. "windows" into a buffer of 4 gives "win" and returns 3. A null buffer or a size of 0
// writes nothing and returns 0.
DWORD CopyText(const char* text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// Bytes of the process's resident set, from /proc/self/statm.
uint64_t ResidentBytes() {
    // The second number in the file is the resident set in pages, hence the page size below. A
    // failure to open or parse it gives 0, which GlobalMemoryStatus takes as nothing used.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

namespace winapi {

void SetWindowsVersion(DWORD major, DWORD minor, DWORD platformId, DWORD build) {
    std::lock_guard lock(gVersionLock);
    gVersion = {major, minor, platformId, build};
}

void ResetWindowsVersion() {
    std::lock_guard lock(gVersionLock);
    gVersion = {};
}

void SetDefaultPrinterProfile(const char* deviceDriverPort) {
    std::lock_guard lock(gProfileLock);
    // Null is stored as an empty entry. Text longer than 255 characters is cut to fit.
    CopyText(deviceDriverPort ? deviceDriverPort : "", gDefaultPrinter, sizeof gDefaultPrinter);
    gDefaultPrinterSet = true;
}

unsigned BeepCount() {
    return gBeeps.load();
}

void SetBeepHandler(void (*handler)()) {
    gBeepHandler.store(handler);
}

HINSTANCE ProgramInstance() {
    return reinterpret_cast<HINSTANCE>(&gProgramInstanceTag);
}

// Starts at argument 1, leaving out the program's name, and puts one space between arguments. Each
// write checks used + 1 < size, which keeps a byte for the terminator; what does not fit is
// dropped.
void JoinCommandLine(int argc, const char* const* argv, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    size_t used = 0;
    for (int i = 1; i < argc; ++i) {
        if (i > 1 && used + 1 < size) buffer[used++] = ' ';
        for (const char* c = argv[i]; *c && used + 1 < size; ++c) buffer[used++] = *c;
    }
    buffer[used] = 0;
}

} // namespace winapi

extern "C" {

DWORD GetLastError() {
    return tLastError;
}

void SetLastError(DWORD error) {
    tLastError = error;
}

DWORD GetVersion() {
    std::lock_guard lock(gVersionLock);
    // Major version in the low byte, minor in the next, and on NT the build in the upper half.
    // Version 4.0 build 1381 (0x565) gives 0x05650004. The build is masked to 15 bits so that the
    // high bit stays clear on NT.
    DWORD value = (gVersion.major & 0xFF) | (gVersion.minor & 0xFF) << 8;
    if (gVersion.platformId == VER_PLATFORM_WIN32_NT)
        value |= (gVersion.build & 0x7FFF) << 16;
    else
        value |= 0x80000000u; // Win32s and Windows 95 set the high bit
    return value;
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
    // The caller must fill in the structure's size beforehand; any other value fails and leaves
    // the rest untouched.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::lock_guard lock(gVersionLock);
    info->dwMajorVersion = gVersion.major;
    info->dwMinorVersion = gVersion.minor;
    info->dwBuildNumber = gVersion.build;
    info->dwPlatformId = gVersion.platformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

DWORD GetTickCount() {
    // Keeps the low 32 bits, so the count wraps round; intervals should be taken by unsigned
    // subtraction.
    return static_cast<DWORD>(winapi::Now());
}

void Sleep(DWORD milliseconds) {
    // Under the virtual clock no real time passes: the clock is moved on and the call goes on at
    // once.
    if (winapi::IsVirtualClock())
        winapi::AdvanceClock(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

UINT SetErrorMode(UINT mode) {
    // Stores the new mode and returns the old one in a single atomic step.
    return gErrorMode.exchange(mode);
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    return gExceptionFilter.exchange(filter);
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product of two 32-bit numbers fits in 64 bits, so nothing is lost before the division.
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t quotient = product / denominator;
    int64_t remainder = product % denominator;
    // Halves round away from zero: the remainder carries the product's sign.
    uint64_t twiceRemainder = 2 * static_cast<uint64_t>(remainder < 0 ? -remainder : remainder);
    uint64_t divisor =
        static_cast<uint64_t>(denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    // Division cuts towards zero, so a remainder of at least half the divisor moves the result one
    // step away from it. For -7 * 1 / 2 the quotient is -3 and the remainder -1; twice 1 reaches
    // 2, so the result is -4.
    if (twiceRemainder >= divisor) quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    // -1 also stands for overflow and a zero divisor, so callers cannot tell it from a true result
    // of -1.
    if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
    return static_cast<int>(quotient);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    struct sysinfo info {};
    // The structure starts zeroed, so if the call fails the figures come out as 0, and the tests
    // on the unit and the total below still hold.
    sysinfo(&info);
    uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    uint64_t totalPhys = info.totalram * unit;
    uint64_t availPhys = (info.freeram + info.bufferram) * unit;
    uint64_t totalPage = totalPhys + info.totalswap * unit;
    uint64_t availPage = availPhys + info.freeswap * unit;
    // A 32-bit NT process has 2 GB of address space; what it uses is taken as its resident set
    // (the virtual size of a sanitizer build counts its shadow memory and means nothing here).
    uint64_t used = std::min(ResidentBytes(), kUserAddressSpace);
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwMemoryLoad = totalPhys ? static_cast<DWORD>(100 - availPhys * 100 / totalPhys) : 0;
    status->dwTotalPhys = Clamp(totalPhys);
    status->dwAvailPhys = Clamp(availPhys);
    status->dwTotalPageFile = Clamp(totalPage);
    status->dwAvailPageFile = Clamp(availPage);
    status->dwTotalVirtual = Clamp(kUserAddressSpace);
    // `used` was capped at the address space, so the subtraction cannot wrap. The page file can be
    // the tighter limit.
    status->dwAvailVirtual = Clamp(std::min(kUserAddressSpace - used, availPage));
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    if (section && key && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0) {
        std::lock_guard lock(gProfileLock);
        // Until an entry is set, the built-in one answers. An entry set to empty passes both tests
        // and falls through to the caller's default.
        if (!gDefaultPrinterSet) return CopyText(winapi::print::kProfileEntry, buffer, size);
        if (gDefaultPrinter[0]) return CopyText(gDefaultPrinter, buffer, size);
    }
    return CopyText(defaultValue ? defaultValue : "", buffer, size);
}

DWORD WNetGetConnection(LPCSTR, LPSTR, DWORD*) {
    return ERROR_NOT_CONNECTED;
}

DWORD WNetAddConnection(LPCSTR, LPCSTR, LPCSTR) {
    return ERROR_NO_NETWORK;
}

BOOL MessageBeep(UINT) {
    gBeeps.fetch_add(1);
    // Reads the handler once, so a change on another thread cannot turn it null between the test
    // and the call.
    if (auto handler = gBeepHandler.load()) handler();
    return TRUE;
}

} // extern "C"
