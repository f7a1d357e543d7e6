// imaging/detail/ScratchFile.h - the headerless scratch file of a tile store over POSIX files.
#pragma once

#include <cstdint>

namespace imaging_detail {

/// A file made new (never an existing file or link) and deleted when closed.
class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile() { Close(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// Creates the file at `path`; false when it exists already or cannot be made.
    bool Create(const char* path);
    bool IsOpen() const { return fDescriptor >= 0; }
    const char* Path() const { return fPath; }
    /// Adds `bytes` to the file's length; -36 on failure.
    void ExtendLength(int64_t bytes);
    /// Reads `count` bytes at `offset`; 17003 when the file ends first, -36 on an error.
    void ReadAt(void* buffer, int64_t count, int64_t offset);
    /// Writes `count` bytes at `offset`; -36 on failure.
    void WriteAt(const void* buffer, int64_t count, int64_t offset);
    /// Closes and deletes the file.
    void Close();

private:
    int fDescriptor = -1;
    int64_t fLength = 0;
    char fPath[512] = {};
};

} // namespace imaging_detail
