// platform/winapi/Files.cpp: the file, folder and drive calls over POSIX.
//
// There are no drive letters: "/" is the one root, a fixed disk. Paths pass through as bytes.
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Clamp32.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/detail/Internal.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using winapi::kMaxReported;
// Answers Win32-style file, folder and drive calls, and the C runtime's file search, with POSIX
// calls such as stat, open, rename and readdir. SetErrorFromErrno turns a failed call's errno into
// a last-error code, and CopyOut gives the path calls their shared rule for returned lengths. A
// search begun by crt_findfirst lives on the heap as a Search whose address is the handle;
// crt_findnext moves it forward, and crt_findclose has to be called once to release it.
constexpr DWORD kBytesPerSector = 512;

// Call this straight after the failing call, before another one can change errno. Codes not listed
// here come out as ERROR_INVALID_PARAMETER.
void SetErrorFromErrno() {
    switch (errno) {
    case ENOENT:
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
    case ENOTDIR:
        SetLastError(ERROR_PATH_NOT_FOUND);
        break;
    case EACCES:
    case EPERM:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
    case EEXIST:
        SetLastError(ERROR_ALREADY_EXISTS);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        break;
    }
}

// The absolute form of `path`: against the current folder, "." and ".." resolved, separators
// single; a final '/' kept.
bool AbsolutePath(const char* path, winapi::String& out) {
    winapi::String joined;
    if (path[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        joined = cwd;
        joined += '/';
    }
    joined += path;
    // Noted before the split, which loses the final slash. "/a/../b/" gives "/b/".
    bool trailing = joined.size() > 1 && joined.back() == '/';
    winapi::Vector<winapi::String> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t end = joined.find('/', at);
        if (end == winapi::String::npos) end = joined.size();
        winapi::String part = joined.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    out.clear();
    for (const auto& part : parts) {
        out += '/';
        out += part;
    }
    // One test covers both cases, so a path that collapses to the root, such as "/a/../", gets a
    // single '/' and not two.
    if (out.empty() || trailing) out += '/';
    return true;
}

// On success returns the length without the terminator; otherwise leaves the buffer alone and
// returns the size needed with it. "/tmp/" gives 5 when copied and 6 when the buffer is null or
// too small, so a result below `size` means the text was written.
DWORD CopyOut(const winapi::String& text, LPSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool IsRoot(LPCSTR root) {
    return !root || std::strcmp(root, "/") == 0;
}

struct Search {
    DIR* dir = nullptr;
    // Either empty, for the current folder, or ending in '/', so that adding a name gives a usable
    // path.
    winapi::String folder;
    winapi::String pattern; // empty: every entry
};

bool Matches(const Search& search, const char* name) {
    // Without FNM_PERIOD a leading '*' also matches names that begin with a dot, so "." and ".."
    // can be returned too.
    return search.pattern.empty() || fnmatch(search.pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

void FillEntry(const Search& search, const char* name, crt_finddata* entry) {
    std::memset(entry, 0, sizeof *entry);
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    winapi::String path = search.folder + name;
    struct stat status {};
    // An entry that stat cannot reach, such as a dangling link, is still reported, with its name
    // and zeros for the rest.
    if (stat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) entry->attrib |= CRT_A_SUBDIR;
    // Looks at the owner's write bit, whereas GetFileAttributes asks whether this process may
    // write; the two can differ for the same file.
    if (!(status.st_mode & S_IWUSR)) entry->attrib |= CRT_A_RDONLY;
    entry->time_create = status.st_ctime;
    entry->time_access = status.st_atime;
    entry->time_write = status.st_mtime;
    // The size field has 32 bits, so larger files are reported as UINT32_MAX instead of wrapping
    // to a small number.
    entry->size = static_cast<uint32_t>(std::min<uint64_t>(status.st_size, UINT32_MAX));
}

// The next matching entry; false at the end.
bool NextEntry(Search& search, crt_finddata* entry) {
    // readdir carries on from where the last call stopped, so each call gives the next match. The
    // entry is written only when there is one.
    while (dirent* d = readdir(search.dir)) {
        if (!Matches(search, d->d_name)) continue;
        FillEntry(search, d->d_name, entry);
        return true;
    }
    return false;
}

} // namespace

extern "C" {

DWORD GetFileAttributes(LPCSTR path) {
    struct stat status {};
    if (!path || stat(path, &status) != 0) {
        SetErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (access(path, W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so it is not combined with the rest.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

HFILE _lopen(LPCSTR path, int mode) {
    // Mode 0, plain reading, is the one mode accepted.
    if (!path || mode != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        SetErrorFromErrno();
        return HFILE_ERROR;
    }
    struct stat status {};
    // open with O_RDONLY succeeds on a folder, so the type has to be checked afterwards on the
    // descriptor.
    if (fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) { // a folder is no file to read
        close(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return HFILE_ERROR;
    }
    // The handle is the POSIX descriptor itself, which _lclose hands to close.
    return file;
}

HFILE _lclose(HFILE file) {
    if (file < 0 || close(file) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    return 0;
}

DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
    winapi::String full;
    if (!path || !*path || !AbsolutePath(path, full)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD n = CopyOut(full, buffer, size);
    // Equality means that CopyOut filled the buffer; when it is too small n is one more, and the
    // buffer must not be searched. A path ending in '/' has no file part and gives null.
    if (filePart && n == full.size()) {
        char* slash = std::strrchr(buffer, '/');
        *filePart = (slash && slash[1]) ? slash + 1 : nullptr;
    }
    return n;
}

BOOL CreateDirectory(LPCSTR path, void*) {
    // The process's umask takes bits away from 0777.
    if (path && mkdir(path, 0777) == 0) return TRUE;
    SetErrorFromErrno();
    return FALSE;
}

BOOL RemoveDirectory(LPCSTR path) {
    if (path && rmdir(path) == 0) return TRUE;
    SetErrorFromErrno();
    return FALSE;
}

BOOL DeleteFile(LPCSTR path) {
    if (path && unlink(path) == 0) return TRUE;
    SetErrorFromErrno();
    return FALSE;
}

BOOL MoveFile(LPCSTR existing, LPCSTR newName) {
    return MoveFileEx(existing, newName, 0);
}

BOOL MoveFileEx(LPCSTR existing, LPCSTR newName, DWORD flags) {
    // The system's move fails when the target exists unless asked to replace it; rename would
    // always replace it.
    struct stat status {};
    if (!existing || !newName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // lstat does not follow links, so a dangling link at the new name still counts as an existing
    // target.
    if (lstat(newName, &status) == 0) {
        // A folder is not replaced even when the flag asks for it.
        bool replaceable = (flags & MOVEFILE_REPLACE_EXISTING) && !S_ISDIR(status.st_mode);
        if (!replaceable) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    // rename cannot cross file systems. That failure is returned as ERROR_INVALID_PARAMETER, and
    // no copy is attempted.
    if (rename(existing, newName) == 0) return TRUE;
    SetErrorFromErrno();
    return FALSE;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
    const char* dir = std::getenv("TMPDIR");
    winapi::String path = (dir && *dir) ? dir : "/tmp";
    // The result ends in '/', so callers can append a name directly.
    if (path.back() != '/') path += '/';
    return CopyOut(path, buffer, size);
}

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer) {
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    winapi::String base = (folder && *folder) ? folder : ".";
    if (base.back() != '/') base += '/';
    // Room for three characters and a terminator: prefix "abcd" with number 0x1A2B gives
    // "abc1A2B.tmp".
    char pre[4] = {};
    if (prefix) std::snprintf(pre, sizeof pre, "%s", prefix);
    auto make = [&](UINT number) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%X.tmp", pre, number & 0xFFFF);
        return base + name;
    };
    auto copy = [&](const winapi::String& path) {
        // No size is passed in, so the caller's buffer is taken to hold MAX_PATH bytes, terminator
        // included.
        if (path.size() >= MAX_PATH) return false;
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return true;
    };
    // With a number from the caller the name is only built; no file is created and none is looked
    // for.
    if (unique != 0) return copy(make(unique)) ? (unique & 0xFFFF) : 0;
    // Setting the low bit keeps the start at 1 or more, so the subtraction in the loop cannot go
    // below zero.
    UINT start = (static_cast<UINT>(winapi::Now()) & 0xFFFF) | 1;
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Wraps past the top without giving 0, which means failure to the caller: from 0xFFFF the
        // next number is 1.
        UINT number = ((start + i - 1) % 0xFFFF) + 1; // 1..0xFFFF
        winapi::String path = make(number);
        // O_EXCL makes the test and the creation one step, so two callers cannot be given the same
        // name. The empty file is left in place to hold it.
        int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
        if (fd >= 0) {
            close(fd);
            if (copy(path)) return number;
            // The path is too long to hand back, so the file just made is removed.
            unlink(path.c_str());
            break;
        }
        // Another number helps only when the name is taken; an error such as a missing folder
        // would come back for the next one too.
        if (errno != EEXIST) break;
    }
    SetErrorFromErrno();
    return 0;
}

UINT GetDriveType(LPCSTR root) {
    return IsRoot(root) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformation(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                          DWORD fileSystemNameSize) {
    struct statvfs info {};
    if (statvfs(root ? root : "/", &info) != 0) {
        SetErrorFromErrno();
        return FALSE;
    }
    if (volumeName && volumeNameSize) volumeName[0] = 0; // no volume label
    if (serialNumber) *serialNumber = static_cast<DWORD>(info.f_fsid);
    if (maxComponentLength) *maxComponentLength = static_cast<DWORD>(info.f_namemax);
    if (fileSystemFlags) *fileSystemFlags = FS_CASE_SENSITIVE | FS_CASE_IS_PRESERVED;
    // A fixed answer, whatever file system is really mounted.
    if (fileSystemName && fileSystemNameSize) std::snprintf(fileSystemName, fileSystemNameSize, "NTFS");
    return TRUE;
}

BOOL GetDiskFreeSpace(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                      DWORD* totalClusters) {
    struct statvfs info {};
    if (statvfs(root && *root ? root : ".", &info) != 0) {
        SetErrorFromErrno();
        return FALSE;
    }
    // f_blocks and f_bavail are counted in f_frsize units; f_bsize stands in when that is zero.
    uint64_t blockBytes = info.f_frsize ? info.f_frsize : info.f_bsize;
    // A 4096-byte block gives 8 sectors. Blocks below 512 bytes still give 1, which keeps the
    // divisions below from dividing by zero.
    DWORD sectors = static_cast<DWORD>(std::max<uint64_t>(1, blockBytes / kBytesPerSector));
    uint64_t clusterBytes = uint64_t(sectors) * kBytesPerSector;
    // Caps the cluster counts so that clusters times cluster size does not exceed kMaxReported.
    uint64_t maxClusters = kMaxReported / clusterBytes;
    if (sectorsPerCluster) *sectorsPerCluster = sectors;
    if (bytesPerSector) *bytesPerSector = kBytesPerSector;
    // Blocks are turned into bytes before dividing, since a cluster may be smaller than a block:
    // 10 blocks of 1000 bytes make 19 clusters of 512. f_bavail leaves out space reserved for
    // privileged users.
    if (freeClusters)
        *freeClusters =
            static_cast<DWORD>(std::min(uint64_t(info.f_bavail) * blockBytes / clusterBytes, maxClusters));
    if (totalClusters)
        *totalClusters =
            static_cast<DWORD>(std::min(uint64_t(info.f_blocks) * blockBytes / clusterBytes, maxClusters));
    return TRUE;
}

// Gives the folder that holds the running program. For a program directly under the root, "/app"
// is cut after its slash to leave "/".
UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    char path[4096];
    if (!winapi::detail::ProgramPath(path, sizeof path)) return 0;
    char* slash = std::strrchr(path, '/');
    if (slash && slash != path)
        *slash = 0;
    else
        path[1] = 0;
    return CopyOut(winapi::String(path), buffer, size);
}

intptr_t crt_findfirst(const char* pattern, crt_finddata* entry) {
    if (!pattern || !entry) return -1;
    const char* slash = std::strrchr(pattern, '/');
    Search* search = winapi::MallocNew<Search>();
    search->folder = slash ? winapi::String(pattern, slash + 1) : winapi::String();
    search->pattern = slash ? slash + 1 : pattern;
    // An empty pattern accepts all names, so "*.*" also finds those without a dot.
    if (search->pattern == "*.*" || search->pattern == "*") search->pattern.clear();
    search->dir = opendir(search->folder.empty() ? "." : search->folder.c_str());
    // The first match is fetched here. A folder with no match fails like one that cannot be
    // opened, and everything is released before returning, so there is no handle to close.
    if (!search->dir || !NextEntry(*search, entry)) {
        if (search->dir) closedir(search->dir);
        winapi::MallocDelete(search);
        errno = ENOENT;
        return -1;
    }
    return reinterpret_cast<intptr_t>(search);
}

int crt_findnext(intptr_t handle, crt_finddata* entry) {
    // -1 is what a failed crt_findfirst returns. Any other nonzero value is used as a Search
    // address, so it must come from a search that is still open.
    if (handle == -1 || !handle || !entry) return -1;
    return NextEntry(*reinterpret_cast<Search*>(handle), entry) ? 0 : -1;
}

int crt_findclose(intptr_t handle) {
    if (handle == -1 || !handle) return -1;
    auto* search = reinterpret_cast<Search*>(handle);
    // The directory is closed first because its pointer is stored in the Search that is freed
    // next.
    closedir(search->dir);
    winapi::MallocDelete(search);
    return 0;
}

char* crt_fullpath(char* buffer, const char* path, size_t size) {
    if (!buffer || size == 0) return nullptr;
    DWORD n = GetFullPathName(path, static_cast<DWORD>(std::min<size_t>(size, UINT32_MAX)), buffer, nullptr);
    // A result of `size` or more is the length needed, not a copied path, so it counts as failure.
    return (n == 0 || n >= size) ? nullptr : buffer;
}

} // extern "C"
