// platform/win32/KWinFileSpec.cpp - the Win32 file spec and the drive functions.
#include "platform/win32/KWinFileSpec.h"

#include "foundation/Failure.h"
#include "foundation/TFileStream.h"
#include "foundation/URLFile.h"
#include "framework/KFileType.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int16_t kFileFailure = -36;
constexpr int16_t kAccessDenied = -45;
constexpr int16_t kBadPath = -30013;
// The longest stored path in bytes, without the ending zero; a buffer for one needs a byte more.
constexpr int32_t kPathCapacity = 255;
constexpr char kScratchFolderName[] = "VTLTEMP";

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void ReduceDoubleSeparators(std::string& path) {
    // The search resumes at the same place after each removal, so longer runs shrink too: "a///b"
    // becomes "a//b" and then "a/b". A URL would lose part of its "://", which is why SetPath
    // branches off before this.
    for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at)) path.erase(at, 1);
}

// The stored form of a local path: '/' single, drive letters gone, absolute. Empty when it cannot
// be made absolute.
std::string MakeLocalPath(const char* path) {
    THeapString normalized(path);
    KFileSpec::NormalizeSeparators(normalized);
    std::string local(normalized.GetText());
    // A drive letter of another machine: the rest is taken from the one root.
    if (local.size() >= 2 && IsDriveLetter(local[0]) && local[1] == ':') {
        // "C:/docs/a.txt" becomes "/docs/a.txt", "C:a.txt" becomes "/a.txt" and "C:" alone becomes
        // "/".
        local.erase(0, 2);
        if (local.empty() || local[0] != '/') local.insert(0, 1, '/');
    }
    // A relative path without a drive letter is resolved against the current folder. If that fails
    // or does not fit, the empty result makes SetPath fail.
    if (!local.empty() && local[0] != '/') {
        char absolute[kPathCapacity + 1];
        if (!crt_fullpath(absolute, local.c_str(), sizeof absolute)) return {};
        local = absolute;
    }
    ReduceDoubleSeparators(local);
    return local;
}

// Negative values become 0 and large ones stop at the limit: 3,000,000,000 bytes give 2147483647
// instead of wrapping to a negative size.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// Times before 1970 become 0, the same value the time getters give for a file that cannot be read.
uint32_t SecondsOf(int64_t time) {
    return static_cast<uint32_t>(std::clamp<int64_t>(time, 0, UINT32_MAX));
}

void SetText(TString& text, std::string_view value) {
    text.SetBytes(value.data(), static_cast<int32_t>(value.size()));
}

// Asks the stand-in about the file system that holds `folder`; -5 when it cannot tell.
void AskDrive(const TString& folder, DWORD& sectorsPerCluster, DWORD& bytesPerSector, DWORD& freeClusters) {
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpace(folder.GetText(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        Failure(-5, 0);
}

// The system's temporary folder, ending in '/'.
std::string TempFolder() {
    char folder[MAX_PATH] = {};
    const DWORD length = GetTempPath(sizeof folder, folder);
    // GetTempPath answers 0 on failure and the size it needs when the buffer is too small; in both
    // cases the buffer holds no usable path.
    if (length == 0 || length >= sizeof folder) return "/tmp/";
    return folder;
}

} // namespace

// KWinFileSpec Definition

KWinFileSpec::KWinFileSpec() = default;

KWinFileSpec::~KWinFileSpec() = default;

void KWinFileSpec::SetPath(const char* path, bool isFolder) {
    fIsFolder = isFolder;
    const char* text = path ? path : "";
    // A URL is stored as given, without any change to its separators.
    if (IsURLName(text)) {
        StorePath(text);
        return;
    }
    std::string local = *text ? MakeLocalPath(text) : std::string();
    // An empty path is allowed and clears the spec. A path that was given but could not be made
    // absolute fails, and the old path stays.
    if (*text && local.empty()) {
        Failure(kBadPath, 0);
        return;
    }
    // Folder paths end in '/', which Exists and GetName take off again. The root already ends in
    // one and gets no second.
    if (isFolder && !local.empty() && local.back() != '/') local += '/';
    StorePath(local);
}

// The length is checked before anything is stored: 255 bytes fit, while 256 fail and leave the old
// path.
void KWinFileSpec::StorePath(std::string_view path) {
    if (path.size() > static_cast<size_t>(kPathCapacity)) {
        Failure(kBadPath, 0);
        return;
    }
    SetText(fPath, path);
}

void KWinFileSpec::CopyFrom(KFileSpec& other) {
    TString255 path;
    other.GetFullPath(path);
    // Passed as a file so that no '/' is added; the real folder flag is set below, after SetPath
    // has overwritten it. The access mode and an open stream are not copied.
    SetPath(path.GetText(), false);
    fCreator = other.GetCreator();
    fIsFolder = other.IsFolder();
}

int16_t KWinFileSpec::GetMaxNameLength() {
    return IsWin32s() ? 8 : 250;
}

// Does nothing when no stream is open, so callers need no test.
void KWinFileSpec::Close() {
    fStream.reset();
}

void KWinFileSpec::Create() {
    if (fStream) return;
    // The two calls report success in opposite ways: CreateDirectory with a non-zero value,
    // CreateEmptyFile with 0.
    const bool made = fIsFolder ? CreateDirectory(fPath.GetText(), nullptr) != FALSE
                                : CreateEmptyFile(fPath.GetText()) == 0;
    if (!made) Failure(kFileFailure, 0);
}

void KWinFileSpec::Delete() {
    // ReadStatus sets errno to ENOENT before it looks, so an empty path or a URL also counts as
    // missing and returns quietly. Other errors go on to the delete, which then reports the
    // failure.
    if (!ReadStatus() && (errno == ENOENT || errno == ENOTDIR)) return; // a missing file is gone already
    Close();
    if (!DeleteFile(fPath.GetText())) Failure(kFileFailure, 0);
}

void KWinFileSpec::Open(int32_t bufferSize) {
    if (fStream) return;
    // Mode 2 asks for access 2, modes 0, 3 and 4 for access 3, and the remaining ones, mode 1
    // among them, for access 1.
    uint32_t access = 1;
    if (fAccessMode == 2)
        access = 2;
    else if (fAccessMode == 0 || fAccessMode == 3 || fAccessMode == 4)
        access = 3;
    RemoveDoubleSeparators(fPath);
    TFailureFrame frame;
    try {
        // The stream is stored only once its constructor has succeeded, so after a failure the
        // spec still counts as closed.
        fStream = std::make_unique<TFileStream>(fPath.GetText(), access, bufferSize);
        frame.Remove();
    } catch (const TFailure& failure) { // a file that cannot be opened fails as a file failure
        // Running out of memory keeps its own number and message, so that it is not mistaken for a
        // problem with the file.
        if (IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
        Failure(kFileFailure, 0);
    }
}

bool KWinFileSpec::ReadStatus() {
    struct stat status {};
    // Set in advance because an empty path and a URL leave before stat is called, and Delete reads
    // errno afterwards.
    errno = ENOENT;
    if (fPath.GetByteLength() == 0 || IsURLName(fPath.GetText()) || stat(fPath.GetText(), &status) != 0)
        return false;
    // fStatus changes on success only; after a false answer it still holds the values of an
    // earlier call.
    fStatus.size = status.st_size;
    fStatus.accessTime = status.st_atime;
    fStatus.modificationTime = status.st_mtime;
    fStatus.changeTime = status.st_ctime;
    return true;
}

bool KWinFileSpec::Exists() {
    if (fPath.GetByteLength() == 0) return false;
    std::string path(fPath.GetText());
    // With a '/' at the end, stat would accept a folder only; without it, a plain file of that
    // name is found too. The size test keeps the root from becoming empty.
    if (fIsFolder && path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

uint32_t KWinFileSpec::GetCreationTime() {
    // Uses the status change time. Under POSIX that also moves when the file is renamed or its
    // permissions change.
    return ReadStatus() ? SecondsOf(fStatus.changeTime) : 0;
}

// Fails for a file that cannot be read, where GetSize answers 0 as long as the path is not empty.
int32_t KWinFileSpec::GetSizeOrFail() {
    if (!ReadStatus()) {
        Failure(kFileFailure, 0);
        return 0;
    }
    return ClampToInt32(fStatus.size);
}

void KWinFileSpec::GetOpenSize(int32_t& size) {
    // This is the stream's current position. With no open stream the argument is left as it was,
    // so callers must set it beforehand.
    if (fStream) size = fStream->GetPosition();
}

uint32_t KWinFileSpec::GetModificationTime() {
    return ReadStatus() ? SecondsOf(fStatus.modificationTime) : 0;
}

void KWinFileSpec::MakeTempName(TString& name) {
    const std::string folder = TempFolder();
    const std::string_view path(fPath.GetText());
    const size_t dot = FindExtensionDot(path);
    // The system reserves "<number>.tmp"; with an extension of this file the name with that
    // extension is reserved in its place, and another number is tried while it is taken. The
    // ".tmp" names stay reserved until the end, so that each try gets a new number.
    std::vector<std::string> reserved;
    // Declared after the vector, so it is destroyed first and can still read the names. It runs on
    // success and on failure alike.
    struct ReleaseReserved {
        std::vector<std::string>& names;
        ~ReleaseReserved() {
            for (const std::string& reservedName : names) DeleteFile(reservedName.c_str());
        }
    } release{reserved};
    for (int attempt = 0; attempt < 64; ++attempt) {
        char temp[MAX_PATH] = {};
        // With the number 0 the call picks a free name and creates the file itself; the answer 0
        // means failure.
        if (GetTempFileName(folder.c_str(), "", 0, temp) == 0) break;
        // Without an extension to keep, the system's own name will do. It is not added to the
        // reserved list, so its file stays in place for the caller.
        if (dot == std::string_view::npos) {
            SetText(name, temp);
            return;
        }
        reserved.emplace_back(temp);
        std::string renamed(temp);
        // For a path ending in ".txt", a reserved "12AB.tmp" turns into "12AB.txt".
        renamed.replace(renamed.rfind('.') + 1, std::string::npos, path.substr(dot + 1));
        // O_EXCL makes the check and the creation one step, so another process cannot take the
        // name in between.
        const int file = open(renamed.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
        // Saved at once, because later calls may change errno.
        const int openError = errno;
        if (file >= 0) {
            close(file);
            SetText(name, renamed);
            return;
        }
        // Only a taken name is worth another try. Other errors, such as a missing permission,
        // would come back with each number.
        if (openError != EEXIST) break;
    }
    Failure(kFileFailure, 0);
}

void KWinFileSpec::GetPathString(TString& path) {
    path.Assign(fPath);
}

void KWinFileSpec::GetName(TString& name) {
    std::string_view path(fPath.GetText());
    // The '/' at the end of a folder's path is removed so that the name is looked for before it.
    if (fIsFolder && path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    SetText(name, path.substr(FindNameOffset(path)));
}

void KWinFileSpec::GetFolder(TString& folder) {
    const std::string_view path(fPath.GetText());
    SetText(folder, path.substr(0, FindNameOffset(path)));
}

void KWinFileSpec::GetBaseName(TString& name) {
    TString255 full;
    GetName(full);
    const std::string_view text(full.GetText());
    // Without a dot, rfind gives the largest size_t and min picks the whole name. Only the last
    // extension goes: "a.tar.gz" gives "a.tar".
    SetText(name, text.substr(0, std::min(text.size(), text.rfind('.'))));
}

void KWinFileSpec::SetBaseName(const TString& name) {
    std::string path(fPath.GetText());
    const size_t start = FindNameOffset(path);
    const size_t dot = FindExtensionDot(path);
    // Replaces the text between the folder and the extension's dot, so "/d/old.txt" with "new"
    // becomes "/d/new.txt". Without an extension it replaces up to the end.
    path.replace(start, (dot == std::string::npos ? path.size() : dot) - start, name.GetText());
    StorePath(path);
}

void KWinFileSpec::GetFullPath(TString& path) {
    path.Assign(fPath);
}

void KWinFileSpec::SetExtension(const char* extension) {
    TString255 folder, base;
    GetFolder(folder);
    GetBaseName(base);
    // The folder part keeps its '/', so none is added here. A null or empty extension still leaves
    // the dot: "a.txt" becomes "a.". This changes the stored path, not the file on disk.
    StorePath(std::string(folder.GetText()) + base.GetText() + "." + (extension ? extension : ""));
}

int32_t KWinFileSpec::GetSize() {
    // A spec without a path is a failure here, while a missing file simply has size 0.
    if (fPath.GetByteLength() == 0) {
        Failure(kFileFailure, 0);
        return 0;
    }
    return ReadStatus() ? ClampToInt32(fStatus.size) : 0;
}

void KWinFileSpec::ReservedSlot() {}

int32_t KWinFileSpec::GetBytesPerSector() {
    TString255 folder;
    GetFolder(folder);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0;
    AskDrive(folder, sectorsPerCluster, bytesPerSector, freeClusters);
    return ClampToInt32(bytesPerSector);
}

int32_t KWinFileSpec::GetFreeSectors() {
    TString255 folder;
    GetFolder(folder);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0;
    AskDrive(folder, sectorsPerCluster, bytesPerSector, freeClusters);
    // Multiplied in 64 bits, because the product can exceed 32: 100,000,000 clusters of 64 sectors
    // are 6,400,000,000, which the clamp brings down to 2147483647.
    return ClampToInt32(int64_t{freeClusters} * sectorsPerCluster);
}

bool KWinFileSpec::IsSameFile(KFileSpec& other) {
    TString255 path;
    other.GetFullPath(path);
    // Compares the stored paths as text and does not look at the disk, so two links to one file
    // count as different.
    return fPath.Equals(path);
}

void KWinFileSpec::MoveTo(KFileSpec& other) {
    // Closes this spec's own stream; one that the other spec holds stays open.
    Close();
    TString255 path;
    other.GetFullPath(path);
    // The callers move a completed temporary file over the one it replaces: one rename, so that
    // the old file stays as it was until the new one has taken its place.
    if (!MoveFileEx(fPath.GetText(), path.GetText(), MOVEFILE_REPLACE_EXISTING)) {
        Failure(kFileFailure, 0);
        return;
    }
    // The spec follows its file: after the move it names the new place. When the move fails, its
    // path is unchanged.
    fPath.Assign(path);
}

void KWinFileSpec::ForwardFileType(OSType type) {
    SetFileType(type);
}

void KWinFileSpec::GetFileType(OSType& type) {
    TString255 name;
    GetName(name);
    type = GetFileTypeOfName(name.GetText());
}

void KWinFileSpec::SetFileType(OSType type) {
    char extension[4] = {};
    for (int i = 0; i < 3; ++i) {
        // Takes the three upper bytes, highest first, and ignores the lowest: 'TEXT' gives "TEX".
        // A zero byte ends the extension early, and the fourth element stays 0 as the terminator.
        extension[i] = static_cast<char>(type >> (24 - 8 * i));
        if (extension[i] == 0) break;
    }
    SetExtension(extension);
}

OSType KWinFileSpec::GetCreator() {
    return fCreator;
}

void KWinFileSpec::SetCreator(OSType creator) {
    fCreator = creator;
}

void KWinFileSpec::SetAccessMode(int32_t mode) {
    // Permissions are checked for an existing file only, so a mode can be chosen before the file
    // is created. Mode 0 is not checked, and a refused mode leaves the old one in force.
    if (Exists()) {
        int wanted = 0;
        if (mode == 1) wanted = R_OK;
        if (mode == 2) wanted = W_OK;
        if (mode == 3 || mode == 4) wanted = R_OK | W_OK;
        if (wanted && access(fPath.GetText(), wanted) != 0) {
            Failure(kAccessDenied, 0);
            return;
        }
    }
    // Takes effect at the next Open; a stream that is already open keeps its access.
    fAccessMode = mode;
}

// Null while nothing is open. The spec keeps ownership, so the pointer is dead after Close, MoveTo
// or a Delete that gets as far as closing.
TStream* KWinFileSpec::GetStream() {
    return fStream.get();
}

TStream* KWinFileSpec::GetStream2() {
    return fStream.get();
}

int32_t KWinFileSpec::GetAccessMode() {
    return fAccessMode;
}

bool KWinFileSpec::IsFolder() {
    return fIsFolder;
}

KFileSpec* KWinFileSpec::NewResourceFileSpec() {
    // Held by a unique_ptr so that a failure in the steps below frees it; afterwards the caller
    // owns it.
    auto spec = std::make_unique<KWinFileSpec>();
    spec->CopyFrom(*this);
    spec->SetExtension("DTA");
    return spec.release();
}

// Free functions

void CopyFileData(KFileSpec& source, KFileSpec& destination) {
    TString255 target, folder;
    destination.GetFullPath(target);
    destination.GetFolder(folder);
    destination.Close();
    // The copy goes to a new file beside the destination, which it replaces once complete.
    char temp[MAX_PATH] = {};
    // The temporary file is made in the destination's own folder because a rename cannot cross
    // from one file system to another.
    if (GetTempFileName(folder.GetText(), "vtl", 0, temp) == 0) {
        Failure(kFileFailure, 0);
        return;
    }
    // Declared outside the try block so that the handler can still close it.
    KWinFileSpec copy;
    TFailureFrame frame;
    try {
        copy.SetPath(temp, false);
        CopyFileContents(source, copy);
        if (std::rename(temp, target.GetText()) != 0) Failure(kFileFailure, 0);
        frame.Remove();
    } catch (const TFailure& failure) { // the destination stays as it was
        // Closed before its file is deleted. Both steps come before the failure is passed on,
        // since nothing after that call would run.
        copy.Close();
        DeleteFile(temp);
        Failure(failure.Number(), failure.Message());
    }
}

bool IsNetworkPath(const char* path) {
    auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    // The tests stop at the first mismatch, so for an empty string the byte after its ending zero
    // is never read.
    return path && isSeparator(path[0]) && isSeparator(path[1]);
}

bool MapNetworkPath(const char* networkPath, TString& out) {
    if (!IsNetworkPath(networkPath)) return false;
    // The share: two separators, the server, a separator and the share's name.
    std::string path(networkPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    // The search starts behind the two leading separators. "//srv/share/dir/a" splits at position
    // 11 into the share "//srv/share" and the rest "dir/a"; without a third part the whole path is
    // the share.
    size_t end = path.find('/', 2);
    if (end != std::string::npos) end = path.find('/', end + 1);
    const std::string share = path.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : path.substr(end + 1);
    char connected = 0, freeLetter = 0;
    // All the letters are looked at and later finds replace earlier ones, so the highest free
    // letter is the one used.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const char device[] = {letter, ':', 0};
        const char root[] = {letter, ':', '/', 0};
        char remote[MAX_PATH] = {};
        DWORD length = sizeof remote;
        const UINT type = GetDriveType(root);
        if (type == DRIVE_REMOTE && WNetGetConnection(device, remote, &length) == 0 &&
            THeapString(remote).EqualsIgnoreCase(THeapString(share.c_str())))
            connected = letter;
        else if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
            freeLetter = letter;
    }
    char letter = connected;
    // A new connection is made only when no letter has the share yet, and it stays in place
    // afterwards. If it fails, the answer is false and `out` is untouched.
    if (!letter && freeLetter) {
        const char device[] = {freeLetter, ':', 0};
        if (WNetAddConnection(share.c_str(), nullptr, device) == 0) letter = freeLetter;
    }
    if (!letter) return false;
    SetText(out, std::string{letter} + ":/" + rest);
    return true;
}

void RemoveDoubleSeparators(TString& path) {
    std::string text(path.GetText());
    ReduceDoubleSeparators(text);
    SetText(path, text);
}

// The path is ignored because all local paths share one root. IsOnCDROM therefore gives the same
// answer for any path.
void GetDriveRoot(const char*, TString& root) {
    root.SetText("/");
}

void MakeScratchFolderPath(const char*, TString& folder) {
    const std::string temp = TempFolder();
    const std::string scratch = temp + kScratchFolderName;
    struct stat status {};
    // A plain file with the folder's name does not count. Creating the folder then fails and the
    // temporary folder itself is used; the result ends in '/' either way.
    const bool present = stat(scratch.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (present || CreateDirectory(scratch.c_str(), nullptr))
        SetText(folder, scratch + "/");
    else
        SetText(folder, temp);
}

int16_t FindFixedDriveName(int16_t drive, TString& name) {
    // Answers 1 for a number outside 1 to 26 with the name untouched, 0 for a drive that is not
    // fixed with just the device such as "c:", and 2 for a fixed drive with its label added.
    if (drive < 1 || drive > 26) return 1;
    const char letter = static_cast<char>('a' + drive - 1);
    const char device[] = {letter, ':', 0};
    const char root[] = {letter, ':', '/', 0};
    name.SetText(device);
    if (GetDriveType(root) != DRIVE_FIXED) return 0;
    char label[MAX_PATH] = {};
    std::string text(device);
    if (GetVolumeInformation(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) text += label;
    // The last dot is taken out of the label, so "c:" with the label "DATA.X" ends up as
    // "c:datax".
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) text.erase(dot, 1);
    SetText(name, text);
    name.ToLower();
    return 2;
}

bool IsOnCDROM(const char* path) {
    TString255 root;
    GetDriveRoot(path, root);
    return GetDriveType(root.GetText()) == DRIVE_CDROM;
}
