// imaging/ScratchFile.cpp - scratch files over POSIX descriptors.
#include "imaging/detail/ScratchFile.h"

#include "foundation/Failure.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging_detail {

namespace {

// Whether `path` still names the file open as `fd` (not deleted, not replaced).
bool NamesFile(const char* path, int fd) {
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path, &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// `baseName` followed by one digit or more, and nothing else.
bool IsScratchName(const char* name, const char* baseName) {
    const size_t length = std::strlen(baseName);
    if (length == 0 || std::strncmp(name, baseName, length) != 0 || name[length] == 0) return false;
    for (const char* p = name + length; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

} // namespace

bool ScratchFile::Create(const char* path) {
    Close();
    if (!path || std::strlen(path) >= sizeof fPath) return false;
    // O_EXCL with O_NOFOLLOW: a name already taken (or a planted link) is never opened.
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Another run cleaning up may have found the file before the lock held and deleted it as
    // abandoned: the name is given up then.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !NamesFile(path, fd)) {
        ::close(fd);
        return false;
    }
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
    // The lock still holds, so no other run deleted the file; the check keeps a file that was
    // put in its place some other way.
    if (NamesFile(fPath, fDescriptor)) ::unlink(fPath);
    ::close(fDescriptor);
    fDescriptor = -1;
    fPath[0] = 0;
}

int RemoveAbandonedScratchFiles(const char* folder, const char* baseName) {
    DIR* listing = ::opendir(folder);
    if (!listing) return 0;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsScratchName(entry->d_name, baseName)) continue;
        const std::string path = prefix + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        // Only this user's plain files; a lock taken means a running program still uses it. The
        // name is checked again under the lock: it may have been deleted and made anew meanwhile.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesFile(path.c_str(), fd) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

} // namespace imaging_detail
