// imaging/ImageFormatPlugIns.h - the format plug-ins image files are opened with: the list
// start-up hands over (the application's), finding the plug-in that reads a file by its type or
// extension, and reading an image file quietly for other parts of the program (maps, stored
// images), which take the image instead of a document.
#pragma once

#include "foundation/TString.h"
#include "foundation/TokenText.h"

#include <cstdint>

class TPaletteImage;
class TPlugInRecord;
class TPointerList;

/// The open-documents command that opens files for a map (document kind 22).
constexpr int16_t kOpenForMapCommand = 22;

/// Reads the image file at `path` through the first format plug-in of the list that reads its
/// extension into a new image (owned by the caller). A file that cannot be read answers null;
/// no failure leaves it.
TPaletteImage* OpenImageFile(const TString& path);

/// The format plug-ins (`TPlugInRecord`s, not owned) that open image files; null for none.
void SetImageFormatPlugIns(TPointerList* list);
TPointerList* GetImageFormatPlugIns();
/// The first format plug-in of the list that can read and has an extension whose first three
/// characters equal the file's extension (the text after its last '.') ignoring case; null
/// when none does.
TPlugInRecord* FindFormatPlugIn(const char* path);
/// The first format plug-in of `list` (null: none) that can read and either has a (type,
/// creator) pair whose type is `fileType` (not 0) and whose creator is '    ' or `creator`, or
/// an extension matching the file's as above; null when none does.
TPlugInRecord* FindFormatPlugInIn(const TPointerList* list, const char* path, OSType fileType, OSType creator);
