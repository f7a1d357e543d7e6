// plugins/common/TPlugInFile.h: the file a format plug-in reads or writes, reached through the
// operating-system handle the host passes in the format record.
//
// Every access names its offset (pread/pwrite), so the handle's own position, which the host's
// file stream also moves, never matters. The plug-in does not own the handle: the host opens and
// closes the file.
#pragma once

#include "plugins/common/TFormatCodec.h"

#include <cstddef>
#include <cstdint>

class TPlugInFile {
public:
    explicit TPlugInFile(int handle) : fHandle(handle) {}

    /// The file's current length in bytes; raises kFileError when it cannot be measured.
    int64_t GetLength() const;
    /// Reads exactly `count` bytes at `offset`; a file that ends first raises kCannotRead (the
    /// file is truncated), an operating-system error raises kFileError.
    void ReadAt(int64_t offset, void* buffer, size_t count) const;
    /// Reads up to `count` bytes at `offset`; answers how many were read (fewer at the end of the
    /// file), -1 on an operating-system error. Raises nothing (callable from C callbacks).
    int64_t ReadSomeAt(int64_t offset, void* buffer, size_t count) const noexcept;
    /// Writes all `count` bytes at `offset`; raises kFileError when they cannot be written.
    void WriteAt(int64_t offset, const void* buffer, size_t count) const;
    /// As `WriteAt`, answering false instead of raising (callable from C callbacks).
    bool TryWriteAt(int64_t offset, const void* buffer, size_t count) const noexcept;

private:
    int fHandle;
};
