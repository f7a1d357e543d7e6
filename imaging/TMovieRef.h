// imaging/TMovieRef.h - a reference to one movie on disk: its size, depth, frame rate and time
// span, the conversion between times and frame numbers, the decoding of a frame into a tiled
// image, drawing, copying, deleting and saving the movie.
//
// `TMovieRef` is the base of the movie kinds (AVI files, numbered image sequences). Movie
// references are shared objects (movie maps, render settings and movie documents hold them) and
// scene streams store them through the shared-object registry under 'MOVI' as one 'PATH' token;
// reading it calls `SetPath`, which reopens the movie. Times are 32-bit milliseconds (time scale
// 1000); frames are numbered from 1. Main thread only.
#pragma once

#include "foundation/TSharedObjectUsers.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "framework/KFileType.h"

#include <cstdint>

class KFileSpec;
class KView;
class TProgressTask;
class TTiledImage;

/// Copies name and key of `source` and all its types, or only the first, into `target`, whose
/// group becomes 'movi': the file-type record a movie or movie writer hands out.
void CopyMovieFileType(const KFileType& source, KFileType& target, bool firstOnly);

/// The 'View' id of the generic movie controller and of the AVI one.
constexpr int16_t kMovieControllerView = 6011;
constexpr int16_t kAVIMovieControllerView = 6015;

/// The query codes of `FileQuery`: 1 whether the document writes several files, 2 whether any of
/// its files exists under a path's name, 3 replace its files there by empty ones.
constexpr int16_t kQueryWritesManyFiles = 1;
constexpr int16_t kQueryFilesExist = 2;
constexpr int16_t kQueryReplaceFiles = 3;

class TMovieRef : public TTokenObject, public TSharedObjectUsers {
public:
    /// Size, depth, rate and times 0, time scale 1000, copy on save set, colour table unknown
    /// (count -1), path "no full path"; takes the next id of the program-wide counter (first 0).
    TMovieRef();
    /// Frees the colour table and the file-type record.
    ~TMovieRef() override;
    TMovieRef(const TMovieRef&) = delete;
    TMovieRef& operator=(const TMovieRef&) = delete;

    // Shared-object face, in slot order (the destructor first) --------------------------------------

    /// A new movie of the same kind (`NewInstance`) opened on this one's path (`SetPath`).
    void* CloneForUser() override;
    void* TakeOver() override { return this; }
    /// The movie's token face.
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }

    // Virtual operations, in slot order ---------------------------------------------------------------

    /// Copies the path; the kinds then open the movie and fill size, depth, rate and times.
    virtual void SetPath(const TString& path);
    /// A new, unopened movie of this kind (owned by the caller); the base raises -3.
    virtual TMovieRef* NewInstance();
    /// Saves the movie to `destination`: the base copies the movie file byte for byte. `progress`
    /// may be null. A kind that writes several files points `destination` at the first of them.
    virtual void SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag);
    /// The total handed to the progress task while saving; the base raises -3.
    virtual int32_t GetSaveSteps();
    /// Whether the kind can save itself under a new name; false in the base.
    virtual bool CanSaveAs();
    /// Whether the kind has options; false in the base.
    virtual bool HasOptions();
    /// Asks the user for options (true when chosen); the base clears the copy-on-save byte and
    /// answers false.
    virtual bool DoOptions();
    /// Writes the frame shown at `time` into `image`, first sizing the image to the movie when
    /// `allocate` is set; the base raises -3.
    virtual void GetFrame(TTiledImage& image, int32_t time, bool allocate);
    /// The frame shown at `time`; 1 in the base.
    virtual int32_t TimeToFrame(int32_t time);
    /// The time of frame `frame`; the start time in the base.
    virtual int32_t FrameToTime(int32_t frame);
    /// A new block (owned by the caller, freed with `FreeBlock`; null when the count is 0) of the
    /// colour entries (0x00RRGGBB), and their count, which is also answered. -1 while the table
    /// is unknown.
    virtual int16_t GetColorTable(uint32_t*& table, int16_t& count);
    /// The 'View' id of the movie's controller (`kMovieControllerView` in the base).
    virtual int16_t GetControllerViewID();
    /// Draws the frame shown at `time` into `view`; the base raises -3.
    virtual void DrawFrame(KView& view, int32_t time);
    /// Deletes the movie's files at `path`: the base deletes the file there.
    virtual void DeleteFiles(const TString& path);
    /// Closes the movie; nothing in the base.
    virtual void Close();
    /// Answers a save dialog's question `code` (the `kQuery...` codes) about the files at `path`;
    /// false in the base.
    virtual bool FileQuery(int16_t code, const TString& path);

    // Reads and the frame rules ----------------------------------------------------------------------

    /// 1 when `time` is at or before the start time; at or past the end time (which closes the
    /// last frame) the last frame; else `TimeToFrame`.
    int32_t FrameAt(int32_t time);
    /// The start time for frame 1, else `FrameToTime`.
    int32_t TimeOfFrame(int32_t frame);
    /// The time one frame on (`forward`) or back from the frame shown at `time`, 1 ms inside
    /// that frame; limited to the end time going forward and the start time going back.
    int32_t StepTime(int32_t time, bool forward);
    /// The frame of the start and of the end time.
    int32_t GetFirstFrame() { return FrameAt(fStartTime); }
    int32_t GetLastFrame() { return FrameAt(fEndTime); }

    const TString255& GetPath() const { return fPath; }
    int32_t GetId() const { return fId; }
    uint16_t GetWidth() const { return fWidth; }
    uint16_t GetHeight() const { return fHeight; }
    int16_t GetDepth() const { return fDepth; }
    /// Whole frames per second.
    int16_t GetRate() const { return fRate; }
    int32_t GetStartTime() const { return fStartTime; }
    int32_t GetEndTime() const { return fEndTime; }
    /// Time units per second (1000).
    int32_t GetTimeScale() const { return fTimeScale; }
    bool CopiesOnSave() const { return fCopyOnSave != 0; }
    /// The colour count: -1 while unknown, 0 for none.
    int16_t GetColorCount() const { return fColorCount; }
    /// Copies the movie's file-type record: name, key and all its types, or only the first; the
    /// copy's group becomes 'movi'.
    void GetFileType(KFileType& type, bool firstOnly) const { CopyMovieFileType(fFileType, type, firstOnly); }

    // Tokens -------------------------------------------------------------------------------------------

    /// 'PATH' with the path.
    void WriteTokens(TStream& stream) override;
    /// 'PATH' calls `SetPath` with the string read; other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;
    OSType GetTokenKey() override { return 'MOVI'; }

protected:
    /// What an opened kind learns about its movie.
    void SetFormat(uint16_t width, uint16_t height, int16_t depth, int16_t rate, int32_t startTime,
                   int32_t endTime);
    void SetTimes(int32_t startTime, int32_t endTime) {
        fStartTime = startTime;
        fEndTime = endTime;
    }
    /// Takes key, types and name of `type`.
    void SetFileType(const KFileType& type) { fFileType.CopyFrom(type); }
    /// Replaces the colour table (`count` entries; 0 for none, -1 unknown again).
    void SetColorTable(const uint32_t* entries, int16_t count);
    /// The table itself (null while unknown or empty).
    const uint32_t* PeekColorTable() const { return fColorTable; }
    void SetCopyOnSave(bool copy) { fCopyOnSave = copy ? 1 : 0; }
    /// Copies size, depth, rate, times, time scale, copy-on-save byte, file-type record and colour
    /// table of `other`.
    void CopyFormatFrom(const TMovieRef& other);

private:
    int32_t fId;
    TString255 fPath;
    uint16_t fWidth = 0, fHeight = 0;
    int16_t fDepth = 0;
    int16_t fRate = 0;
    int32_t fStartTime = 0, fEndTime = 0;
    int32_t fTimeScale = 1000;
    uint8_t fCopyOnSave = 1;
    KFileType fFileType;
    uint32_t* fColorTable = nullptr;
    int16_t fColorCount = -1;
};

/// Fills the movie information subviews of `view` from `movie` (each found by its id, skipped
/// when absent): 'SIZE' "width x height", 'NAME' the path abbreviated to 30 characters, 'DPTH'
/// the depth's name ('STR#' 6102), 'DURA' the seconds with two decimals, 'RATE' the frame rate,
/// 'ENDT' the last frame, 'STRT' "1", 'CURT' the current-frame label.
void FillMovieInfo(TMovieRef& movie, KView& view);
