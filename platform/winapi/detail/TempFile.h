// platform/winapi/detail/TempFile.h: files written whole under a temporary name, then renamed.
//
// The printer's PDF and PostScript files and the AVI writer's files come into existence only
// when they are complete: they are written to a hidden temporary file in the folder of the
// final name and renamed when done, so a failure leaves the old file (or none) as it was.
#pragma once

#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdio>

namespace winapi::detail {

/// A new, empty temporary file in the folder of `finalPath` (which needs not exist), opened
/// for writing ("wb"), with the permissions a new file gets (0666 less the umask). Null on
/// failure. The path goes to `tempPath`.
FILE* CreateTempBeside(const char* finalPath, String& tempPath);

/// Renames `from` to `to` only when `to` does not exist; false (errno EEXIST) when it does.
bool RenameNoReplace(const char* from, const char* to);

/// The folder part of `path` ("." when it has none).
String FolderOf(const char* path);

} // namespace winapi::detail
