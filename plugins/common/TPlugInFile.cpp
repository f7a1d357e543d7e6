// plugins/common/TPlugInFile.cpp: positioned reads and writes on the host's file handle.
#include "plugins/common/TPlugInFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Each pair of calls shares one loop: ReadAt and WriteAt turn the answers of ReadSomeAt and
// TryWriteAt into FailPlugIn codes, while the noexcept pair just reports. Both loops carry on
// after a partial transfer or an interrupted system call, and refuse a negative offset before
// touching the file.
int64_t TPlugInFile::GetLength() const {
    struct stat info;
    if (fstat(fHandle, &info) != 0) FailPlugIn(kFileError);
    return info.st_size;
}

int64_t TPlugInFile::ReadSomeAt(int64_t offset, void* buffer, size_t count) const noexcept {
    if (offset < 0) return -1;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(fHandle, static_cast<char*>(buffer) + done, count - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // End of file is an answer here, not an error; ReadAt is what rejects the short count.
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

void TPlugInFile::ReadAt(int64_t offset, void* buffer, size_t count) const {
    const int64_t n = ReadSomeAt(offset, buffer, count);
    if (n < 0) FailPlugIn(kFileError);
    if (size_t(n) != count) FailPlugIn(kCannotRead);
}

bool TPlugInFile::TryWriteAt(int64_t offset, const void* buffer, size_t count) const noexcept {
    if (offset < 0) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t n =
            pwrite(fHandle, static_cast<const char*>(buffer) + done, count - done, offset + done);
        if (n < 0 && errno == EINTR) continue;
        // A write that makes no progress counts as a failure, so the loop cannot spin.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void TPlugInFile::WriteAt(int64_t offset, const void* buffer, size_t count) const {
    if (!TryWriteAt(offset, buffer, count)) FailPlugIn(kFileError);
}
