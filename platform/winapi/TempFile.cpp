// platform/winapi/TempFile.cpp: temporary files beside their final names.
#include "platform/winapi/detail/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi::detail {

String FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return String(".");
    if (slash == path) return String("/");
    return String(path, slash);
}

FILE* CreateTempBeside(const char* finalPath, String& tempPath) {
    String pattern = FolderOf(finalPath) + "/.partial-XXXXXX";
    Vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    // mkstemp makes the file private; the finished file gets a new file's permissions.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(name.data());
        return nullptr;
    }
    tempPath = name.data();
    return file;
}

bool RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails the same way on an
    // existing name.
    if (link(from, to) != 0) return false;
    unlink(from);
    return true;
}

} // namespace winapi::detail
