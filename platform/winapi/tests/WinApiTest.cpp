// Tests of the kernel calls: version, clock, global memory, MulDiv, conversion, files, profile.
#include "platform/winapi/WinApi.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/Printer.h"

// Only to hand GlobalHandle a block of the program's allocator; the stand-in itself never
// includes the program's headers.
#include "foundation/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace WinApiTestFile {

namespace {

// Checks the kernel-style calls against fixed answers, one area at a time. Two scope classes undo
// what a test sets up: one switches to the virtual clock and back to the system clock, the other
// makes a temporary folder and deletes it. Other tests change settings that last for the whole
// process, such as the Windows version, the printer, the error mode and the exception filter, and
// put them back before they end so that later tests find the usual state.
class VirtualClockScope {
public:
    explicit VirtualClockScope(uint64_t start) { winapi::UseVirtualClock(start); }
    ~VirtualClockScope() { winapi::UseSystemClock(); }
};

// A fresh folder under the temporary folder, removed with its files afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/winapi-test-XXXXXX";
        fPath = mkdtemp(pattern);
    }
    // The quotes keep the path one word for the shell.
    ~TempFolder() { std::system(("rm -rf '" + fPath + "'").c_str()); }
    std::string Path(const std::string& name) const { return fPath + "/" + name; }
    const std::string& path() const { return fPath; }

private:
    std::string fPath;
};

TEST(WinApiVersion, AnswersWindowsNT4) {
    DWORD version = GetVersion();
    // The major version sits in the low byte and the minor version in the next one, so 4.0 reads
    // as 0x0004.
    EXPECT_EQ(4u, version & 0xFF);
    EXPECT_EQ(0u, (version >> 8) & 0xFF);
    EXPECT_EQ(0u, version & 0x80000000u) << "NT clears the high bit";
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(4u, info.dwMajorVersion);
    EXPECT_EQ(0u, info.dwMinorVersion);
    EXPECT_EQ(VER_PLATFORM_WIN32_NT, info.dwPlatformId);
}

TEST(WinApiVersion, TestsCanSetAnOlderSystem) {
    // 1.30 packs to 0x1E01 in the low word, and a platform other than NT sets the high bit.
    winapi::SetWindowsVersion(1, 30, VER_PLATFORM_WIN32s);
    DWORD version = GetVersion();
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionEx(&info);
    // The answers are already in local variables, so the version can be put back before they are
    // checked. The last line confirms that the default has returned.
    winapi::ResetWindowsVersion();
    EXPECT_EQ(1u, version & 0xFF);
    EXPECT_EQ(30u, (version >> 8) & 0xFF);
    EXPECT_NE(0u, version & 0x80000000u);
    EXPECT_EQ(VER_PLATFORM_WIN32s, info.dwPlatformId);
    EXPECT_EQ(4u, GetVersion() & 0xFF);
}

TEST(WinApiVersion, RejectsARecordOfTheWrongSize) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = 20;
    EXPECT_FALSE(GetVersionEx(&info));
}

TEST(WinApiClock, TickCountWrapsAt32Bits) {
    VirtualClockScope clock(0xFFFFFFF0u);
    EXPECT_EQ(0xFFFFFFF0u, GetTickCount());
    // 0xFFFFFFF0 + 32 is 0x100000010, of which the low 32 bits are 0x10.
    winapi::AdvanceClock(32);
    EXPECT_EQ(0x10u, GetTickCount());
}

TEST(WinApiClock, SleepUnderTheVirtualClockReturnsAtOnceWithTheClockMoved) {
    VirtualClockScope clock(5000);
    // The virtual clock is moved by the whole sleep, 5000 + 100, instead of the thread waiting.
    Sleep(100);
    EXPECT_EQ(5100u, GetTickCount());
}

TEST(WinApiModule, FileNameIsTheProgramsPath) {
    char path[1024];
    DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::strlen(path), n);
    EXPECT_EQ('/', path[0]);
    // This depends on the test program's file name; renaming the program means changing this text.
    EXPECT_NE(nullptr, std::strstr(path, "winapi_tests"));
    char shortPath[5];
    // When the path does not fit, the answer is the buffer size, not the number of characters
    // copied, which is 4 here because the terminator takes the fifth byte.
    EXPECT_EQ(5u, GetModuleFileName(nullptr, shortPath, sizeof shortPath));
    EXPECT_EQ(4u, std::strlen(shortPath)) << "cut and terminated";
}

TEST(WinApiGlobalMemory, ZeroInitialisedBlockLocksToZeroBytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 16416);
    ASSERT_NE(nullptr, block);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(16416u, GlobalSize(block));
    size_t nonZero = 0;
    for (size_t i = 0; i < 16416; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(0u, nonZero);
    // FALSE means that the lock count has reached zero, and a null answer from GlobalFree means
    // success.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(WinApiGlobalMemory, ReAllocGrowsWithZerosKeepingTheContentAndTheMoveableHandle) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    // The fourth byte is the terminator, so the text fills the block exactly.
    std::memcpy(GlobalLock(block), "abc", 4);
    // Locked, it may grow only when the call lets it move.
    EXPECT_EQ(nullptr, GlobalReAlloc(block, 4000, GMEM_ZEROINIT));
    // The handle survives the move but the data address may not, so a pointer locked earlier must
    // not be used again. The test locks the block anew before reading.
    ASSERT_EQ(block, GlobalReAlloc(block, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT));
    GlobalUnlock(block);
    EXPECT_EQ(4000u, GlobalSize(block));
    auto* bytes = static_cast<const char*>(GlobalLock(block));
    EXPECT_STREQ("abc", bytes);
    // 4000 bytes less the 4 original ones leaves 3996.
    EXPECT_EQ(3996, std::count(bytes + 4, bytes + 4000, 0)) << "the added bytes are zero";
    EXPECT_EQ(block, GlobalHandle(bytes));
    GlobalUnlock(block);
    EXPECT_EQ(block, GlobalReAlloc(block, 8, 0)) << "shrinking stays in place";
    EXPECT_EQ(8u, GlobalSize(block));
    EXPECT_EQ(nullptr, GlobalReAlloc(block, 8, GMEM_MODIFY));
    EXPECT_EQ(nullptr, GlobalFree(block));
    // The freed handle serves only as a value to look up.
    EXPECT_EQ(nullptr, GlobalReAlloc(block, 8, GMEM_MOVEABLE)) << "a freed block is none";

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_EQ(nullptr, GlobalReAlloc(fixed, 4000, 0)) << "a fixed block moves only when allowed";
    // A fixed block is known by its address, so growing it can change the handle. The caller has
    // to go on with the returned value, and only that one is freed below.
    HGLOBAL moved = GlobalReAlloc(fixed, 4000, GMEM_MOVEABLE);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(moved, GlobalHandle(moved)) << "a fixed block's handle is its new address";
    EXPECT_EQ(nullptr, GlobalFree(moved));
}

TEST(WinApiGlobalMemory, HandleAnswersForTheHandleAndTheLockedAddress) {
    // GHND is moveable and zeroed, so the handle and the locked address differ, and the lookup has
    // to accept both. GPTR below is fixed, so there they are the same.
    HGLOBAL moveable = GlobalAlloc(GHND, 64);
    void* data = GlobalLock(moveable);
    EXPECT_NE(moveable, data);
    EXPECT_EQ(moveable, GlobalHandle(moveable));
    EXPECT_EQ(moveable, GlobalHandle(data));
    GlobalUnlock(moveable);

    HGLOBAL fixed = GlobalAlloc(GPTR, 64);
    EXPECT_EQ(fixed, GlobalLock(fixed)) << "a fixed block's handle is its address";
    EXPECT_EQ(fixed, GlobalHandle(fixed));

    // Neither this block nor the one from new came from GlobalAlloc, so the lookup must answer
    // null, and the size 0, for foreign addresses.
    void* programBlock = AllocBlock(64);
    EXPECT_EQ(nullptr, GlobalHandle(programBlock));
    EXPECT_EQ(0u, GlobalSize(programBlock));
    FreeBlock(programBlock);
    auto newBlock = std::make_unique<char[]>(64);
    EXPECT_EQ(nullptr, GlobalHandle(newBlock.get()));
    EXPECT_EQ(nullptr, GlobalHandle(static_cast<char*>(data) + 1)) << "inside a block is no block";

    GlobalFree(moveable);
    GlobalFree(fixed);
    EXPECT_EQ(nullptr, GlobalHandle(moveable)) << "freed blocks are forgotten";
    EXPECT_EQ(0u, GlobalSize(moveable));
}

TEST(WinApiGlobalMemory, TrialFlagsChangeNothing) {
    HGLOBAL block = GlobalAlloc(GMEM_NODISCARD | GMEM_NOCOMPACT, 1000);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1000u, GlobalSize(block));
    // Neither flag asks for a moveable block, so this one is fixed and locks to its own handle.
    EXPECT_EQ(block, GlobalLock(block));
    EXPECT_EQ(nullptr, GlobalFree(block));
}

TEST(WinApiGlobalMemory, FreeingAnUnknownValueAnswersIt) {
    int local = 0;
    // GlobalFree hands the value back on failure and answers null on success.
    EXPECT_EQ(&local, GlobalFree(&local));
}

TEST(WinApiGlobalMemory, LockCountsNest) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalLock(block);
    GlobalLock(block);
    // Two locks were taken: the first unlock leaves a count of 1 and answers TRUE, the second
    // reaches 0 and answers FALSE.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    GlobalFree(block);
}

TEST(WinApiMemoryStatus, NoFieldReadsNegativeAs32Bits) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(sizeof status, status.dwLength);
    // A caller that keeps these amounts in a signed 32-bit variable would see anything above
    // 0x7FFFFFFF as negative, so larger amounts have to be capped.
    for (SIZE_T value : {status.dwTotalPhys, status.dwAvailPhys, status.dwTotalPageFile,
                         status.dwAvailPageFile, status.dwTotalVirtual, status.dwAvailVirtual})
        EXPECT_LE(value, 0x7FFFFFFFu);
    EXPECT_GT(status.dwAvailVirtual, 100000u) << "start-up needs 100000 bytes";
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

TEST(WinApiDisk, FreeSpaceIsClampedBelow2GB) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace("/", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
    EXPECT_EQ(512u, bytesPerSector);
    EXPECT_GE(sectorsPerCluster, 1u);
    // The product is formed in 64 bits, because a 32-bit one could wrap round to a small number
    // and pass the check wrongly.
    EXPECT_LE(uint64_t(freeClusters) * sectorsPerCluster * bytesPerSector, 0x7FFFFFFFu);
    EXPECT_LE(uint64_t(totalClusters) * sectorsPerCluster * bytesPerSector, 0x7FFFFFFFu);
    EXPECT_LE(freeClusters, totalClusters);
}

TEST(WinApiFilter, SetAnswersThePreviousFilter) {
    auto first = [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_CONTINUE_SEARCH; };
    auto second = [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; };
    LPTOP_LEVEL_EXCEPTION_FILTER original = SetUnhandledExceptionFilter(first);
    // Lambdas without captures convert to plain function pointers; the cast gives EXPECT_EQ two
    // values of the same type. The last call both checks the second filter and puts the original
    // back.
    EXPECT_EQ(static_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(first), SetUnhandledExceptionFilter(second));
    EXPECT_EQ(static_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(second), SetUnhandledExceptionFilter(original));
}

TEST(WinApiErrorMode, SetAnswersThePreviousMode) {
    UINT original = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
    // Putting the original mode back is also what reveals the mode set before.
    EXPECT_EQ(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS, SetErrorMode(original));
}

TEST(WinApiMulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // 5 × 4 / 8 is 2.5 and becomes 3, and with one negative sign -3; 7 / 3 goes down to 2 and 8 /
    // 3 up to 3. A zero denominator and a result that does not fit, such as 0x40000000 × 4, both
    // answer -1. In the 0x7FFFFFFF row the product exceeds 32 bits although the result fits, so
    // the product needs a wider type.
    const Case kCases[] = {
        {5, 4, 8, 3},
        {-5, 4, 8, -3},
        {5, -4, 8, -3},
        {-5, -4, 8, 3},
        {5, 4, -8, -3},
        {1, 2, 0, -1},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-7, 1, 3, -2},
        {0x40000000, 4, 1, -1},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {100, 6, 4, 150},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, MulDiv(c.number, c.numerator, c.denominator))
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(WinApiConversion, Windows1252ToUtf16) {
    // The A is written as \x41 because a plain A after \xE9 would be read as a further hex digit.
    // Bytes 0x80 and 0x9F are places where Windows-1252 differs from Latin-1, so copying byte
    // values unchanged would fail here.
    const char text[] = "\x80\xE9\x41\x9F";
    WCHAR wide[5] = {};
    // A length of -1 includes the terminator, so four characters answer 5.
    EXPECT_EQ(5, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 5));
    EXPECT_EQ(u'\u20AC', wide[0]);
    EXPECT_EQ(u'\u00E9', wide[1]);
    EXPECT_EQ(u'A', wide[2]);
    EXPECT_EQ(u'\u0178', wide[3]);
    EXPECT_EQ(0, wide[4]);
    EXPECT_EQ(5, MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)) << "size asked";
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 2)) << "short buffer";
    EXPECT_EQ(0, MultiByteToWideChar(65001, 0, text, -1, wide, 5)) << "other code page";
}

TEST(WinApiConversion, CrtMbstowcsConvertsTheSameWay) {
    // The array starts with ones so that the zero found at index 2 must have been written by the
    // call. The answer, 2, leaves the terminator out.
    WCHAR wide[4] = {1, 1, 1, 1};
    EXPECT_EQ(2u, crt_mbstowcs(wide, "\x80\xE9", 4));
    EXPECT_EQ(u'\u20AC', wide[0]);
    EXPECT_EQ(u'\u00E9', wide[1]);
    EXPECT_EQ(0, wide[2]);
    EXPECT_EQ(2u, crt_mbstowcs(nullptr, "\x80\xE9", 0));
    WCHAR cut[1] = {1};
    EXPECT_EQ(1u, crt_mbstowcs(cut, "ab", 1)) << "no room for the terminator";
}

TEST(WinApiConversion, Utf16ToWindows1252UsesTheDefaultCharacter) {
    // 0x4E2D has no Windows-1252 character, so it becomes the question mark and sets the flag. The
    // answer of 4 is three characters and the terminator.
    const WCHAR wide[] = {0x20AC, 0x00E9, 0x4E2D, 0};
    char text[4] = {};
    BOOL usedDefault = FALSE;
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, wide, -1, text, 4, nullptr, &usedDefault));
    EXPECT_EQ('\x80', text[0]);
    EXPECT_EQ('\xE9', text[1]);
    EXPECT_EQ('?', text[2]);
    EXPECT_TRUE(usedDefault);
}

TEST(WinApiFiles, FullPathResolvesDotsAgainstTheCurrentFolder) {
    char cwd[1024];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    char full[1024];
    LPSTR name = nullptr;
    // The single dot drops out and b/.. cancels, leaving a/c.txt behind the current folder. The
    // name pointer points into the result, at its last part.
    DWORD n = GetFullPathName("a/./b/../c.txt", sizeof full, full, &name);
    EXPECT_EQ(std::string(cwd) + "/a/c.txt", full);
    EXPECT_EQ(std::strlen(full), n);
    EXPECT_STREQ("c.txt", name);
    // The doubled slash shrinks to one while the last slash stays. Nothing follows that slash, so
    // there is no file name to point to.
    GetFullPathName("/x//y/", sizeof full, full, &name);
    EXPECT_STREQ("/x/y/", full);
    EXPECT_EQ(nullptr, name);
    char tiny[4];
    // A fitting path answers its length without the terminator, but a short buffer answers the
    // room needed with it: 5 + 1 = 6 here. crt_fullpath answers null instead.
    EXPECT_EQ(std::strlen("/x/y/") + 1, GetFullPathName("/x/y/", sizeof tiny, tiny, nullptr))
        << "size needed";
    EXPECT_EQ(nullptr, crt_fullpath(tiny, "/x/y/", sizeof tiny));
}

TEST(WinApiFiles, CreateListRenameAndRemove) {
    TempFolder folder;
    std::string sub = folder.Path("Sub");
    ASSERT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    std::string file = folder.Path("one.tif");
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("12345", f);
    std::fclose(f);
    EXPECT_EQ(0u, GetFileAttributes(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    std::vector<std::string> names;
    crt_finddata entry{};
    // As on Windows, *.* also matches names without a dot, so Sub and the two dot entries are
    // listed.
    intptr_t search = crt_findfirst((folder.path() + "/*.*").c_str(), &entry);
    ASSERT_NE(-1, search);
    do {
        names.push_back(entry.name);
        if (names.back() == "Sub") {
            EXPECT_EQ(CRT_A_SUBDIR, entry.attrib & CRT_A_SUBDIR);
        }
        if (names.back() == "one.tif") {
            EXPECT_EQ(5u, entry.size);
        }
    } while (crt_findnext(search, &entry) == 0);
    crt_findclose(search);
    // The folder gives its entries in no promised order, so they are sorted by character code,
    // where capital S comes before small o.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{".", "..", "Sub", "one.tif"}), names);
    // With no match there is no search handle, and so nothing to close.
    EXPECT_EQ(-1, crt_findfirst((folder.path() + "/*.bmp").c_str(), &entry));

    std::string moved = folder.Path("two.tif");
    EXPECT_TRUE(MoveFile(file.c_str(), moved.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(file.c_str()));
    EXPECT_TRUE(DeleteFile(moved.c_str()));
    EXPECT_FALSE(DeleteFile(moved.c_str()));
    EXPECT_TRUE(RemoveDirectory(sub.c_str()));
}

TEST(WinApiFiles, MoveReplacesAnExistingFileOnlyWhenAskedTo) {
    struct Case {
        DWORD flags;
        bool moved;
    };
    // Each case gets a folder of its own, since the files left by one would disturb the next.
    for (const Case& c : {Case{0, false}, Case{MOVEFILE_REPLACE_EXISTING, true}}) {
        TempFolder folder;
        std::string a = folder.Path("a"), b = folder.Path("b");
        FILE* f = std::fopen(a.c_str(), "w");
        std::fputs("new", f);
        std::fclose(f);
        // The target starts empty, so reading "new" from it later proves that it was replaced.
        std::fclose(std::fopen(b.c_str(), "w"));
        EXPECT_EQ(c.moved, MoveFileEx(a.c_str(), b.c_str(), c.flags) != FALSE) << c.flags;
        EXPECT_EQ(c.moved, GetFileAttributes(a.c_str()) == INVALID_FILE_ATTRIBUTES) << c.flags;
        FILE* g = std::fopen(b.c_str(), "r");
        char text[8] = {};
        // At the end of an empty file fgets stores nothing, and the zeroed array reads as the
        // empty string.
        std::fgets(text, sizeof text, g);
        std::fclose(g);
        EXPECT_EQ(c.moved ? "new" : "", std::string(text)) << c.flags;
        // In the refused case both files are still there, so the plain MoveFile meets the same
        // obstacle.
        if (!c.moved) EXPECT_FALSE(MoveFile(a.c_str(), b.c_str())) << "MoveFile never replaces";
    }
}

TEST(WinApiFiles, TheSixteenBitOpenReadsAndAFailedOpenOrCloseAnswersTheError) {
    TempFolder folder;
    std::string path = folder.Path("data.bin");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("abc", f);
    std::fclose(f);

    HFILE file = _lopen(path.c_str(), 0);
    ASSERT_NE(HFILE_ERROR, file);
    char bytes[4] = {};
    // The handle is passed straight to read and write, so it has to be a real file descriptor.
    EXPECT_EQ(3, read(file, bytes, sizeof bytes));
    EXPECT_STREQ("abc", bytes);
    EXPECT_EQ(-1, write(file, "x", 1)) << "read-only";
    EXPECT_EQ(0, _lclose(file));
    // No file may be opened between the two closes, or the descriptor number could be in use again
    // and the second close would succeed.
    EXPECT_EQ(HFILE_ERROR, _lclose(file)) << "closed already";

    struct Case {
        std::string path;
        int mode;
    };
    // The POSIX open accepts a folder for reading, so _lopen has to refuse it by itself. The last
    // case is the file that opened with mode 0 above.
    const Case kCases[] = {{folder.Path("missing.bin"), 0}, {folder.path(), 0}, {path, 2}};
    for (const Case& c : kCases)
        EXPECT_EQ(HFILE_ERROR, _lopen(c.path.c_str(), c.mode)) << c.path << " " << c.mode;
}

TEST(WinApiFiles, TempFileNameReservesAFreshFile) {
    TempFolder folder;
    char first[MAX_PATH], second[MAX_PATH];
    UINT n1 = GetTempFileName(folder.path().c_str(), "vtlx", 0, first);
    UINT n2 = GetTempFileName(folder.path().c_str(), "vtlx", 0, second);
    ASSERT_NE(0u, n1);
    ASSERT_NE(0u, n2);
    EXPECT_STRNE(first, second);
    // Only three letters of the prefix are used, so vtlx becomes vtl; the compared length is the
    // folder plus a slash and those three letters.
    EXPECT_EQ(0, std::strncmp(first, (folder.path() + "/vtl").c_str(), folder.path().size() + 4));
    EXPECT_EQ(std::string(".tmp"), std::string(first).substr(std::strlen(first) - 4));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributes(first)) << "created empty";
}

TEST(WinApiDrives, TheRootIsTheOnlyFixedDisk) {
    EXPECT_EQ(DRIVE_FIXED, GetDriveType("/"));
    EXPECT_EQ(DRIVE_FIXED, GetDriveType(nullptr));
    EXPECT_EQ(DRIVE_NO_ROOT_DIR, GetDriveType("c:\\"));
    EXPECT_EQ(DRIVE_NO_ROOT_DIR, GetDriveType("d:\\"));
    // The label starts as "x", so the empty string checked below must come from the call.
    char label[32] = "x", fs[32] = "";
    DWORD serial = 0, maxComponent = 0, flags = 0;
    ASSERT_TRUE(
        GetVolumeInformation("/", label, sizeof label, &serial, &maxComponent, &flags, fs, sizeof fs));
    EXPECT_STREQ("", label);
    EXPECT_GE(maxComponent, 250u);
}

TEST(WinApiDrives, NetworkConnectionsAlwaysFail) {
    char remote[64];
    DWORD length = sizeof remote;
    EXPECT_NE(ERROR_SUCCESS, WNetGetConnection("z:", remote, &length));
    EXPECT_NE(ERROR_SUCCESS, WNetAddConnection("\\\\server\\share", nullptr, "z:"));
}

TEST(WinApiProfile, DeviceIsTheDefaultPrinterWhenThereIsOne) {
    char buffer[128];
    winapi::PrinterSettings absent;
    absent.present = false;
    winapi::SetPrinterSettings(absent);
    // Without a printer the entry is missing, so the caller's default, an empty string, is
    // answered with length 0.
    EXPECT_EQ(0u, GetProfileString("windows", "device", "", buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    winapi::SetPrinterSettings(winapi::PrinterSettings{});
    GetProfileString("windows", "device", "", buffer, sizeof buffer);
    EXPECT_STREQ("PDF File,winspool,FILE:", buffer);
    winapi::SetDefaultPrinterProfile("PDF Printer,PDF,FILE:");
    // The capital W shows that section names are matched without regard to case.
    DWORD n = GetProfileString("Windows", "device", "", buffer, sizeof buffer);
    // The settings go back before the checks; buffer already holds the answer.
    winapi::SetPrinterSettings(winapi::PrinterSettings{});
    EXPECT_STREQ("PDF Printer,PDF,FILE:", buffer);
    EXPECT_EQ(std::strlen(buffer), n);
    GetProfileString("windows", "other", "fallback", buffer, sizeof buffer);
    EXPECT_STREQ("fallback", buffer);
}

TEST(WinApiEntry, ArgumentsJoinWithSingleBlanks) {
    struct Case {
        std::vector<const char*> argv;
        const char* expected;
    };
    // The program name is left out. A path with a blank gives the same line whether it arrives as
    // one argument or split into two.
    const Case kCases[] = {
        {{"tessera"}, ""},
        {{"tessera", "/home/a b/scene.vtl"}, "/home/a b/scene.vtl"},
        {{"tessera", "/home/a", "b/scene.vtl"}, "/home/a b/scene.vtl"},
    };
    for (const Case& c : kCases) {
        char line[64];
        winapi::JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), line, sizeof line);
        EXPECT_STREQ(c.expected, line);
    }
    const char* longArgs[] = {"tessera", "abcdefgh"};
    char shortLine[4];
    winapi::JoinCommandLine(2, longArgs, shortLine, sizeof shortLine);
    // Four bytes hold three characters and the terminator.
    EXPECT_STREQ("abc", shortLine);
}

TEST(WinApiBeep, MessageBeepIsCounted) {
    // The count runs for the whole process, so the difference is checked rather than a fixed
    // number.
    unsigned before = winapi::BeepCount();
    EXPECT_TRUE(MessageBeep(MB_OK));
    EXPECT_EQ(before + 1, winapi::BeepCount());
}

} // namespace

}  // namespace WinApiTestFile
