// imaging/PlugInCalls.h - how the host drives each kind of image plug-in: the acquire, export,
// filter and file format call sequences, with the pixel hand-over between the plug-in's blocks
// and tiled images.
//
// Every sequence makes its own suites, loads the library for its duration and raises a failed
// call's result as a failure after cleaning up. Whatever a plug-in hands back (rectangles,
// plane ranges, image sizes, image resources) is checked before the host uses it.
#pragma once

#include "interfaces/PlugInInterface.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class TFileStream;
class TPaletteImage;
class TPlugInRecord;
class TString;
class TTiledImage;
class TTileStore;

/// Message of a failed plug-in sequence.
constexpr int32_t kPlugInSequenceMessage = -59235;
/// Message of an image too large for the host (more than kMaxPlugInImageSide on a side).
constexpr int32_t kImageTooLargeMessage = -59230;
constexpr int32_t kMaxPlugInImageSide = 16384;
/// 'STR#' list whose strings 1 to 3 name the red, green and blue channels.
constexpr int16_t kChannelNamesListId = 6103;

/// What the caller hands a sequence: the abort test and progress procedure passed to the plug-in
/// (null: never abort, no progress) and the memory it may use (`maxData` / `maxSpace`).
struct TPlugInCallbacks {
    PlugInAbortProc abortProc = nullptr;
    PlugInProgressProc progressProc = nullptr;
    int32_t maxData = 0;
};

/// Called once the image of an acquire or read exists, before its pixels arrive.
using PlugInImageMadeProc = void (*)(TPaletteImage* image, void* argument);

/// Acquire ('8BAM'): the plug-in brings a new image into `target` (laid out on `store`).
/// `fileName` and `dirty` receive the plug-in's `filename` and `dirty` at the end.
void AcquireImageWithPlugIn(TPlugInRecord& record, TPaletteImage& target, TTileStore* store,
                            TString& fileName, bool& dirty, const TPlugInCallbacks& callbacks,
                            PlugInImageMadeProc imageMade = nullptr, void* argument = nullptr);

/// Export ('8BEM'): hands `image` to the plug-in. `dirty` is passed in and read back.
void ExportImageWithPlugIn(TPlugInRecord& record, TPaletteImage& image, const TString& fileName, bool& dirty,
                           const TPlugInCallbacks& callbacks);

/// Filter ('8BFM'): runs the plug-in over `filterRect` of `source`. The result goes to
/// `destination` (a new image when null, owned by the caller), laid out on `store`.
/// `parameters` is the caller's parameters handle, replaced by the plug-in's. With
/// `askParameters` the plug-in is asked for its parameters; with `run` it filters.
void FilterImageWithPlugIn(TPlugInRecord& record, TPaletteImage& source, TPaletteImage*& destination,
                           TPaletteImage* mask, PlugInRect filterRect, TTileStore* store,
                           PlugInHandle& parameters, const TPlugInCallbacks& callbacks, bool askParameters,
                           bool run);

/// File format phases.
enum class FormatPhase : int16_t { Options = 0, Estimate = 1, Write = 2 };

/// One phase of writing `image` through a file format plug-in, with a library the caller
/// loaded. Estimate and write hand the plug-in `stream` (its file descriptor) and `path`; the
/// options phase hands neither (both may be null). The plug-in's `revertInfo` becomes the
/// record's options.
void RunFormatPlugInPhase(TPlugInRecord& record, TPaletteImage& image, FormatPhase phase, TFileStream* stream,
                          const char* path, const TPlugInCallbacks& callbacks, HMODULE library,
                          PlugInEntryProc entry);
/// `RunFormatPlugInPhase` with the library loaded and unloaded around it (also after a failure).
void RunFormatPlugIn(TPlugInRecord& record, TPaletteImage& image, FormatPhase phase, TFileStream* stream,
                     const char* path, const TPlugInCallbacks& callbacks);
/// Runs the options phase with no file; answers whether the record now holds options.
bool AskFormatOptions(TPlugInRecord& record, TPaletteImage& image);

/// Writes `image` to the file at `path` (absolute) through a file format plug-in. The image is
/// written to a new file in the same folder that replaces the old file only when the whole
/// write succeeded; a failed write leaves the old file as it was. -5 for a null record.
void WriteImageWithFormatPlugIn(TPlugInRecord* record, TPaletteImage& image, const char* path,
                                const TPlugInCallbacks& callbacks);

/// Reads an image from the open `stream` (of the file at `path`) through a file format plug-in
/// into `image`, laid out on `store`. An image of more than 16384 pixels on a side fails with -1
/// and message -59230 before anything is allocated; resolutions below 1 dpi or above about
/// 10000 dpi become 72 dpi. CMYK images arrive converted to RGB.
void ReadImageWithFormatPlugIn(TPlugInRecord& record, TPaletteImage& image, TTileStore* store,
                               TFileStream& stream, const char* path, const TPlugInCallbacks& callbacks,
                               PlugInImageMadeProc imageMade = nullptr, void* argument = nullptr);
/// Opens the file at `path`, reads it with the record itself and closes it. -5 for a null
/// record.
void ReadImageFileWithPlugIn(TPlugInRecord* record, TPaletteImage& image, TTileStore* store, const char* path,
                             const TPlugInCallbacks& callbacks, PlugInImageMadeProc imageMade = nullptr,
                             void* argument = nullptr);

/// Shows the plug-in's about box (selector 0); the result is not examined.
void AboutPlugIn(TPlugInRecord& record);

// Pieces of the sequences, exposed for their tests --------------------------------------------

/// Colour entry i of 2^depth (depths 1 to 8) becomes the grey i × 65535 / (2^depth − 1).
void BuildGreyRamp(TPaletteImage& image, int16_t depth);
/// Whether the image has 256 colour entries and entry i is the grey (i, i, i).
bool HasGreyRampTable(const TPaletteImage& image);
/// Converts a CMYK pixel (cyan in bits 16-23, magenta 8-15, yellow 0-7, black 24-31) to RGB:
/// each component 255 − (colour + black), 0 when the sum reaches 256; the top byte 0.
uint32_t CMYKToRGB(uint32_t pixel);
/// The image resources handed to a writing plug-in: record 1005 (resolution) and, for 4 or more
/// channels, 1006 (names of channels 4 to `planes`). A new handle; `size` its byte count.
PlugInHandle BuildImageResources(const TTiledImage& image, PlugInFixed hRes, PlugInFixed vRes, int16_t planes,
                                 int32_t& size);
/// Applies the image resources a reading plug-in handed back: `declared` bytes of `data`, of
/// which only `available` exist. 1005 sets the resolutions, 1006 names channels 4 onwards (1
/// to 3 from 'STR#' 6103). The walk stops at a record that does not fit or is not '8BIM'.
void ApplyImageResources(const uint8_t* data, int32_t declared, int32_t available, PlugInFixed& hRes,
                         PlugInFixed& vRes, TTiledImage& image);
