// imaging/detail/ScratchFile.h - the headerless scratch file of a tile store over POSIX files.
#pragma once

#include <cstdint>

namespace imaging_detail {

/// A file made new (never an existing file or link), locked (flock) for as long as it is open
/// and deleted when closed. The lock tells a later run that the file is in use: one that finds a
/// scratch file no process holds may delete it (`RemoveAbandonedScratchFiles`).
class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile() { Close(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// Creates the file at `path` and locks it; false when it exists already, cannot be made, or
    /// was taken for abandoned and deleted by another run before the lock held.
    bool Create(const char* path);
    bool IsOpen() const { return fDescriptor >= 0; }
    const char* Path() const { return fPath; }
    /// Adds `bytes` to the file's length; -36 on failure.
    void ExtendLength(int64_t bytes);
    /// Reads `count` bytes at `offset`; 17003 when the file ends first, -36 on an error.
    void ReadAt(void* buffer, int64_t count, int64_t offset);
    /// Writes `count` bytes at `offset`; -36 on failure.
    void WriteAt(const void* buffer, int64_t count, int64_t offset);
    /// Deletes the file (unless its name now belongs to another file) and closes it.
    void Close();

private:
    int fDescriptor = -1;
    int64_t fLength = 0;
    char fPath[512] = {};
};

/// Deletes the files of `folder` named `baseName` followed by digits only that are regular files
/// of this user and that no process holds locked: the scratch files of runs that crashed or were
/// killed. Files in use, links and other names stay. Answers the number deleted.
int RemoveAbandonedScratchFiles(const char* folder, const char* baseName);

} // namespace imaging_detail
