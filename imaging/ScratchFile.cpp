// imaging/ScratchFile.cpp - scratch files over POSIX descriptors.
#include "imaging/detail/ScratchFile.h"

#include "foundation/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace imaging_detail {

bool ScratchFile::Create(const char* path) {
    Close();
    if (!path || std::strlen(path) >= sizeof fPath) return false;
    // O_EXCL with O_NOFOLLOW: a name already taken (or a planted link) is never opened.
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    fDescriptor = fd;
    fLength = 0;
    std::strcpy(fPath, path);
    return true;
}

void ScratchFile::ExtendLength(int64_t bytes) {
    if (::ftruncate(fDescriptor, fLength + bytes) != 0)
        Failure(-36);
    else
        fLength += bytes;
}

void ScratchFile::ReadAt(void* buffer, int64_t count, int64_t offset) {
    auto* p = static_cast<char*>(buffer);
    while (count > 0) {
        ssize_t n = ::pread(fDescriptor, p, static_cast<size_t>(count), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure(-36);
        if (n == 0) return Failure(17003);
        p += n;
        count -= n;
        offset += n;
    }
}

void ScratchFile::WriteAt(const void* buffer, int64_t count, int64_t offset) {
    auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::pwrite(fDescriptor, p, static_cast<size_t>(count), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Failure(-36);
        p += n;
        count -= n;
        offset += n;
    }
    if (offset > fLength) fLength = offset;
}

void ScratchFile::Close() {
    if (fDescriptor < 0) return;
    ::close(fDescriptor);
    ::unlink(fPath);
    fDescriptor = -1;
    fPath[0] = 0;
}

} // namespace imaging_detail
