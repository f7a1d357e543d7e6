// modeler_windows/OutlineImport.h - 2D outlines taken from drawing files into the modeler's
// plane editors: Illustrator/EPS files, Windows metafiles and whatever an import filter reads.
//
// `ImportOutlineFile` lets the user pick a file in the open dialog of kind 9520, reads it into a
// temporary drawing with the reader its type and creator call for, and normalises the result:
// closed outlines counter-clockwise, a plain stroked style, the bounds' centre at the origin and
// the size scaled by 1/28.8 (the factor the plane editors give new text). Its outlines come back
// as new shapes whose segments are all cubic, so that the extrusion mesh takes them. While it
// reads, the import's progress task is the current progress task the readers report to. Main
// thread.
#pragma once

#include "app/OutlineImportTypes.h"
#include "framework/KFileType.h"

#include <cstdint>
#include <memory>

class KFileSpec;
class TPointerList;
class TShapeDrawing;

/// The string list whose item 1 is the import's progress message.
constexpr int16_t kOutlineImportStrings = 9505;
/// The alert for a file no reader takes, and the question before a drawing of many paths.
constexpr int16_t kNoOutlineReaderAlert = 9520;
constexpr int16_t kManyPathsAlert = 9521;
/// The answer of alert 9521 that goes on with the import.
constexpr int16_t kManyPathsGoOnItem = 2;
/// Drawings of this many paths or more ask first.
constexpr int32_t kManyPathsCount = 11;
/// The import's scale: 1/28.8 as the float the plane editors use for new text.
constexpr float kOutlineImportScale = 0.034722224f;
/// The readers open a file for reading with a buffer of this many bytes, as file documents do.
constexpr int32_t kOutlineReadBuffer = 0x4000;

/// Document types and creators of outline files.
constexpr OSType kIllustratorType = 'AI3 ';
constexpr OSType kEPSType = 'EPSF';
constexpr OSType kTextType = 'TEXT';
constexpr OSType kMetafileType = 'WMF ';

/// Lets the user choose a file in the open dialog of `kind` (9520 in the plane editors) and
/// answers its outlines: a new list (owned by the caller) of new `TShape2D`s (owned by the
/// caller too, each deleted with `delete`), every path as one shape and every compound group as
/// one, with cubic segments only, in the drawing's order. Null when the dialog was cancelled, no
/// reader takes the file (after alert 9520), or the user declined at alert 9521. A reader's
/// failure passes to the caller once the drawing, the chosen files, the filter registry and the
/// progress task are gone; the file is closed and no progress task is current afterwards, on
/// every way out.
std::unique_ptr<TPointerList> ImportOutlineFile(int32_t kind);

/// Makes sure the application's file-type table lists the outline types: when the first type of
/// 'FTYP' 9500 is in none of its records, `AddOutlineImportTypes`(9520, table). Nothing without
/// an application or a table.
void EnsureOutlineImportTypes();

/// Whether the built-in Illustrator/EPS reader takes a file of `type` and `creator`: 'AI3 ' and
/// 'EPSF' with any creator, 'TEXT' from one of the Illustrator creators 'ART3', 'ARTY', 'ARTZ'.
bool IsIllustratorOutlineFile(OSType type, OSType creator);
/// Whether the file's first line begins "%!PS-Adobe" or "%AI" (an EPS or Illustrator file whose
/// extension names no type). False when it cannot be read; the file is closed again.
bool HasIllustratorHeader(KFileSpec& file);
/// Whether `type` is a Windows metafile's.
bool IsWmfFile(OSType type);
/// Whether the global filter registry has an import filter for the file's document type; false
/// without a registry.
bool CanImportWithFilter(KFileSpec& file);

/// The readers: each reads the file into `drawing`. The file readers open it for reading (buffer
/// 0x4000) and close it on every way out (a failure passes on after the close); the filter's
/// drawing is then flipped vertically (matrix 1, 0, 0, -1), as filters send it upside down.
void ReadIllustratorOutline(KFileSpec& file, TShapeDrawing& drawing);
void ReadMetafileOutline(KFileSpec& file, TShapeDrawing& drawing);
void ReadFilterOutline(KFileSpec& file, TShapeDrawing& drawing);
