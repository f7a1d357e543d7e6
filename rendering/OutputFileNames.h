// rendering/OutputFileNames.h - the names of a render's output files: the output path named with
// the extension of the file type it is written as, and the check that keeps a render-queue job
// from writing over its own scene or over a file an open document holds.
#pragma once

#include "foundation/TString.h"

#include <cstdint>

using OSType = uint32_t;

/// The failure of a render whose output file would be its own scene file or the file of an open
/// document ("opWrErr": the file is open already).
constexpr int16_t kOutputIsOpenFileFailure = -49;

/// The file type an extension stands for: its first three characters upper-cased, high byte
/// first ("png" gives 'PNG' and a zero byte); 0 without an extension.
OSType TypeOfExtension(const char* extension);

/// The extension of the name at the end of `path` (after the last '.' of the name); empty when
/// the name has none.
const char* ExtensionOfPath(const TString& path);

/// Names the output file at `path` as a file of `type` with `extension` (without its dot; at
/// most its first three characters are used): the extension of the file's name is replaced, or
/// added when the name has none. A name whose extension stands for `type` already (".PNG" for
/// 'PNG') stays as it is, so that a name typed in either case is kept.
void NameOutputFile(TString& path, OSType type, const char* extension);

/// Whether the files at the two paths are one file: the same file on disk when both exist, else
/// the same path once "." and ".." are resolved. An empty path is no file.
bool IsSameFilePath(const TString& a, const TString& b);
