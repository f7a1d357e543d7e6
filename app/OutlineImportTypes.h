// app/OutlineImportTypes.h - the file types the modeler's outline import offers in its open
// dialog: those of the built-in readers (Illustrator/EPS, Windows metafiles) and those of the
// import filters found in the program's folders.
//
// The application's file-type provider ends every kind with `AddOutlineImportTypes`, which adds
// something only for the outline import's kind. Main thread.
#pragma once

#include <cstdint>

class TPointerList;

/// The document kind of the outline import's open dialog.
constexpr int32_t kOutlineImportKind = 9520;
/// The 'FTYP' resources of the built-in readers' types: Illustrator and EPS, Windows metafiles.
constexpr int16_t kIllustratorFileTypes = 9500;
constexpr int16_t kMetafileFileTypes = 9502;

/// For kind 9520: appends the records of 'FTYP' 9500 and 9502, then a copy of every import
/// filter's type (those of the global filter registry, when there is one), all owned by the
/// list's owner. Other kinds add nothing. A missing resource raises -5.
void AddOutlineImportTypes(int32_t kind, TPointerList& list);
