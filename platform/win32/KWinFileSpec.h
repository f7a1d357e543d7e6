// platform/win32/KWinFileSpec.h - the Win32 file spec: a full path with single '/'
// separators, a folder flag, an access mode, a creator code and an open file stream; file types
// made from the name's extension; the drive functions and the copying of file data.
//
// Paths: '\' is taken as '/'; there are no drive letters, so a stored path from another machine
// that begins with a letter and ':' ("C:\tex\wood.tga") loses both and is taken from the root
// ("/tex/wood.tga"); a path that begins with two separators is a local path. "http:" and "ftp:"
// locations are kept as they are (the file stream reads them). A relative path is made absolute
// against the current folder. Paths hold at most 255 bytes (failure -30013 otherwise).
// Failures: -36 a file that cannot be created, opened, deleted, moved or measured; -45 access
// denied; -5 drive facts that cannot be read. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "framework/KFileSpec.h"

#include <cstdint>
#include <memory>
#include <string_view>

class TFileStream;

/// The failure of a network path that cannot be mapped to a drive.
constexpr int16_t kNetworkPathFailure = 35523;

/// The platform's file spec. Made empty, with access mode 1 and creator 0.
class KWinFileSpec final : public KFileSpec {
public:
    KWinFileSpec();
    /// Closes the open stream.
    ~KWinFileSpec() override;

    /// Stores the folder flag, then the path by the rules of the file comment: separators made
    /// '/' and single, absolute, and a folder path ending in '/'. -30013 when the result does not
    /// fit in 255 bytes or cannot be made absolute (the old path stays).
    void SetPath(const char* path, bool isFolder) override;
    /// Takes the other's full path (as a file path), then its creator and its folder flag.
    void CopyFrom(KFileSpec& other) override;
    /// 8 under Win32s, else 250.
    int16_t GetMaxNameLength() override;
    void Close() override;
    /// With a stream open nothing. Else a folder path is made a folder, a file path an empty
    /// file (an existing file keeps its data); -36 when that fails.
    void Create() override;
    /// When the path has a status (or the status fails other than for a missing file): closes
    /// and deletes the file; -36 when deleting fails. A missing file is no failure.
    void Delete() override;
    /// With a stream open nothing. Else opens a file stream on the path with `bufferSize`: read
    /// for access mode 1 and modes above 4, write for mode 2 (which empties the file), read and
    /// write for modes 0, 3 and 4. -36 when the file cannot be opened.
    void Open(int32_t bufferSize) override;
    /// False for an empty path; a folder is asked without its final '/'.
    bool Exists() override;
    /// Seconds of the last status change; 0 without a path or a status.
    uint32_t GetCreationTime() override;
    /// The size (at most 0x7FFFFFFF); 0 and -36 without a path or a status.
    int32_t GetSizeOrFail() override;
    /// The open stream's position; `size` stays as it is without a stream.
    void GetOpenSize(int32_t& size) override;
    /// Seconds of the last modification; 0 without a path or a status.
    uint32_t GetModificationTime() override;
    /// A new empty file in the system's temporary folder, made by the system with an unused
    /// number, and its path in `name`. With a path that has an extension the temporary name
    /// takes that extension instead of "tmp"; the file is made under that name.
    void MakeTempName(TString& name) override;
    void GetPathString(TString& path) override;
    /// The last component; for a folder the component before the final '/'.
    void GetName(TString& name) override;
    /// The path up to and including the last '/'.
    void GetFolder(TString& folder) override;
    /// The name without its last '.' and what follows.
    void GetBaseName(TString& name) override;
    /// Replaces the name between the last '/' and its last '.' (or the end).
    void SetBaseName(const TString& name) override;
    void GetFullPath(TString& path) override;
    /// Folder + base name + "." + `extension`.
    void SetExtension(const char* extension) override;
    /// The size (at most 0x7FFFFFFF); 0 for a missing file; 0 and -36 without a path.
    int32_t GetSize() override;
    /// Does nothing.
    void ReservedSlot() override;
    /// Of the file's drive: the file system that holds its folder (there are no drive letters);
    /// -5 when it cannot be asked.
    int32_t GetBytesPerSector() override;
    /// Free clusters x sectors per cluster, at most 0x7FFFFFFF; -5 when it cannot be asked.
    int32_t GetFreeSectors() override;
    /// The stored full paths are equal (case-sensitive).
    bool IsSameFile(KFileSpec& other) override;
    /// Closes the file, renames it to the other's path (-36 when that fails, for instance
    /// because a file of that name exists) and takes that path.
    void MoveTo(KFileSpec& other) override;
    /// `SetFileType`.
    void ForwardFileType(OSType type) override;
    /// `GetFileTypeOfName` of the name.
    void GetFileType(OSType& type) override;
    /// `SetExtension` with the type's characters up to the third (or a zero byte): 'PICT' on
    /// "x.tmp" gives "x.PIC".
    void SetFileType(OSType type) override;
    OSType GetCreator() override;
    void SetCreator(OSType creator) override;
    /// When the file exists, modes 1, 2, 3 and 4 ask for read, write, read and write access
    /// (-45 when denied, the mode unchanged). The mode is stored.
    void SetAccessMode(int32_t mode) override;
    /// The open stream; null when none.
    TStream* GetStream() override;
    TStream* GetStream2() override;
    int32_t GetAccessMode() override;
    bool IsFolder() override;
    /// A new file spec (owned by the caller) of this path with the extension "DTA".
    KFileSpec* NewResourceFileSpec() override;

private:
    // The C run time's status of the path.
    struct Status {
        int64_t size = 0;
        int64_t accessTime = 0;
        int64_t modificationTime = 0;
        int64_t changeTime = 0;
    };
    /// Reads the status of the path into `fStatus`; false when there is none (errno tells why).
    bool ReadStatus();
    /// Stores `path` when it fits (-30013 otherwise).
    void StorePath(std::string_view path);

    bool fIsFolder = false;
    TString255 fPath;
    int32_t fAccessMode = 1;
    Status fStatus;
    std::unique_ptr<TFileStream> fStream;
    OSType fCreator = 0;
};

// Free functions ------------------------------------------------------------------------------------

/// Copies the contents of `source` into `destination` through a new file beside the destination
/// that replaces it only once the copy is complete: a failed copy leaves the destination as it
/// was (and raises the failure).
void CopyFileData(KFileSpec& source, KFileSpec& destination);

/// Whether the path begins with two separators ('\' or '/').
bool IsNetworkPath(const char* path);
/// Maps a network path ("\\server\share\rest") to a drive letter: a drive connected to the share
/// is used, else a free letter is connected to it. Answers whether `out` was set to the letter,
/// ":/" and the rest. There are no drive letters here, so no drive matches and no letter can be
/// connected: it answers false. A caller raises `kNetworkPathFailure` then.
bool MapNetworkPath(const char* networkPath, TString& out);
/// Reduces every doubled '/' to one.
void RemoveDoubleSeparators(TString& path);
/// The root of the path's drive: "/", the one root.
void GetDriveRoot(const char* path, TString& root);
/// The scratch folder: "VTLTEMP/" in the system's temporary folder (TMPDIR when set, else
/// "/tmp"), made when missing; when it cannot be made, the temporary folder itself (ending in a
/// single '/'). There is one root, so `path` (a path on the wanted drive) changes nothing.
void MakeScratchFolderPath(const char* path, TString& folder);
/// Drive `drive` (1..26 for a..z): 1 outside 1..26; else `name` is "x:" and the answer is 0 when
/// the drive is not a fixed disk, 2 when it is (the volume label appended, the name lower-cased,
/// its last '.' removed). There are no drive letters here: 0 for every drive.
int16_t FindFixedDriveName(int16_t drive, TString& name);
/// Whether a CD-ROM drive has the path's drive root.
bool IsOnCDROM(const char* path);
