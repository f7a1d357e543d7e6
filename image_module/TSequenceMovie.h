// image_module/TSequenceMovie.h - a movie made of numbered image files (shot007.tif, shot008.tif ...),
// one file per frame at 10 frames per second, read through the format plug-in of their format.
//
// The number sits at the end of the base name (the name without its extension). A file whose
// base name ends in no digit is a movie of that one file. Frame n of the run covers the times
// (n - 1) x 100 + start to n x 100 + start (milliseconds); the start is the first file's number
// x 100. Main thread only.
#pragma once

#include "imaging/PlugInCalls.h"
#include "imaging/TMovieRef.h"

#include <cstdint>
#include <functional>

class KFileType;
class TPaletteImage;
class TPlugInRecord;

/// 'STR#' list of the sequence and animated-file type names: 1 and 2 go around the plug-in's
/// name, 3 names the animated file.
constexpr int16_t kSequenceTypeNames = 6009;
/// 'STR#' list whose item 2 is the file name the naming dialog previews ("image.tif").
constexpr int16_t kMovieFileStrings = 6150;
constexpr int16_t kPreviewFileNameItem = 2;
/// Frames of a sequence are 100 ms apart.
constexpr int32_t kSequenceFrameTime = 100;

// Numbered names --------------------------------------------------------------------------------

/// The trailing run of digits of the base name of `path`, read as a decimal number (0 when there
/// is none); `digits` receives the length of the run (0: a single file). Runs longer than 9
/// digits count only their last 9.
int32_t GetFirstFileNumber(const TString& path, int16_t* digits = nullptr);
/// `path` with `number` in place of its base name's trailing digits, padded with leading zeros
/// to their count; appended when there are none. A longer number is not cut.
void MakeNumberedFileName(const TString& path, int32_t number, TString& name);

/// Answers a save dialog's file question `code` (`FileQuery`) over the files numbered `first`
/// to `last`, named by `nameOf`: code 2 whether any of them exists; code 3 each is deleted when
/// it exists and created empty (true); other codes true.
bool QueryNumberedFiles(int16_t code, int32_t first, int32_t last,
                        const std::function<void(int32_t number, TString& name)>& nameOf);

/// The file types of a format plug-in (its extensions, upper-cased, three characters) into
/// `type`: all of them, or only the first.
void AddPlugInFileTypes(const TPlugInRecord& plugIn, KFileType& type, bool firstOnly);
/// The file-type record of a sequence movie or writer on `plugIn`: its types, the name item 1
/// of 'STR#' 6009, the plug-in's format name and item 2, the key its first file type with '#'
/// as the fourth character ('TIF#').
void MakeSequenceFileType(const TPlugInRecord& plugIn, KFileType& type);
/// The channel capacity of a writer through `plugIn`: 16 when it writes RGB with 16 or more
/// channels, else 4 with alpha, else 3 for RGB, else 1.
int16_t PlugInChannelCapacity(const TPlugInRecord& plugIn);
/// Whether a sequence movie and writer are made on the format plug-in: it reads, writes and
/// writes RGB.
bool MakesSequences(const TPlugInRecord& plugIn);

/// The callbacks a movie hands to a format plug-in: with `cooperative` the module's abort test
/// and progress procedure that yield, else the plain ones; the tile memory the application
/// offers.
TPlugInCallbacks MovieCallbacks(bool cooperative);

// The movie -----------------------------------------------------------------------------------------

class TSequenceMovie : public TMovieRef {
public:
    /// A movie read through `plugIn` (not owned; the movie keeps a per-use copy of it).
    explicit TSequenceMovie(TPlugInRecord* plugIn);
    /// Frees the frame cache and the plug-in copy.
    ~TSequenceMovie() override;

    /// Opens the run of files that `path` begins: rate 10, the start at its number x 100, the
    /// end after the last consecutive file that exists, size and depth from the first frame,
    /// which stays in the frame cache.
    void SetPath(const TString& path) override;
    /// A new, unopened movie on the same plug-in record.
    TMovieRef* NewInstance() override;
    /// Copies the movie's files to the destination's name with their numbers (the destination
    /// points at the first copy afterwards); a single file is copied to the destination itself.
    void SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag) override;
    /// End - start.
    int32_t GetSaveSteps() override;
    bool CanSaveAs() override { return true; }
    bool HasOptions() override { return false; }
    /// The plug-in's options phase on a copy of its record with the cached frame; stored
    /// options replace the movie's record; alert 6009 when the record holds none afterwards.
    bool DoOptions() override;
    /// Reads the file of the frame shown at `time` into `image` (sized to it with `allocate`;
    /// without it another size raises -1).
    void GetFrame(TTiledImage& image, int32_t time, bool allocate) override;
    /// (time - start) / 100 + 1.
    int32_t TimeToFrame(int32_t time) override;
    /// frame x 100 + start - 100.
    int32_t FrameToTime(int32_t frame) override;
    /// Fetches the first frame first while the table is unknown.
    int16_t GetColorTable(uint32_t*& table, int16_t& count) override;
    /// Draws the frame at `time` from the frame cache, fetching it when the cache is empty,
    /// later than `time` or 100 ms or more earlier; an image window takes the frame file's name
    /// as its title.
    void DrawFrame(KView& view, int32_t time) override;
    /// Deletes the numbered files of the frame range named after `path` (a single file: `path`).
    void DeleteFiles(const TString& path) override;
    /// Code 2: whether any file of the frame range exists under `path`'s name; code 3: each is
    /// replaced by an empty file; other codes true. A single file is `path` itself.
    bool FileQuery(int16_t code, const TString& path) override;

    // Reads -------------------------------------------------------------------------------------------

    bool IsSingleFile() const { return fSingleFile != 0; }
    /// The file of file number `number` (a single file: its path).
    void GetFrameFile(int32_t number, TString& path) const;
    /// The file number shown at `time`: min(max(time, start), end - 1) / 100.
    int32_t FileNumberAt(int32_t time) const;
    /// The cached frame (null when none) and the time it was fetched for (-1 when none).
    TPaletteImage* GetFrameCache() const { return fFrameCache; }
    int32_t GetFrameCacheTime() const { return fFrameCacheTime; }
    TPlugInRecord* GetPlugIn() const { return fPlugIn; }

private:
    /// The file numbers of the frame range: start / 100 to end / 100 - 1.
    int32_t FirstNumber() const { return GetStartTime() / kSequenceFrameTime; }
    int32_t EndNumber() const { return GetEndTime() / kSequenceFrameTime; }
    /// The name of number `number` at `path` for saving: `path` itself for a single file.
    void GetTargetFile(const TString& path, int32_t number, TString& name) const;
    /// A new frame cache holding the frame at `time`.
    void FetchFrameCache(int32_t time);
    void FreeFrameCache();

    TPlugInRecord* fPlugIn = nullptr;
    TPaletteImage* fFrameCache = nullptr;
    int32_t fFrameCacheTime = -1;
    uint8_t fSingleFile = 0;
};
