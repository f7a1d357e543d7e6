// imaging/TMovieRef.h - a reference to one movie on disk: its size, depth, frame rate and time
// span, the conversion between times and frame numbers, and the decoding of a frame into a tiled
// image.
//
// Movie references are shared objects (movie maps and movie documents hold them) and scene
// streams store them through the shared-object registry under 'MOVI'. Times are milliseconds
// (time scale 1000); frames are numbered from 1.
//
// FIXME: least form until the movie kinds are built: the base class keeps its path and file-type
// record and answers the base behaviour (an unopened movie of size 0); the kinds that open AVI
// files and numbered image sequences, saving, drawing and the information views come with them.
#pragma once

#include "foundation/TSharedObjectUsers.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "framework/KFileType.h"

#include <cstdint>

class TTiledImage;

/// Copies name and key of `source` and all its types, or only the first, into `target`, whose
/// group becomes 'movi': the file-type record a movie or movie writer hands out.
void CopyMovieFileType(const KFileType& source, KFileType& target, bool firstOnly);

class TMovieRef : public TTokenObject, public TSharedObjectUsers {
public:
    /// Size, depth, rate and times 0, time scale 1000, copy on save set, colour table unknown
    /// (count -1); takes the next id.
    TMovieRef();
    /// Frees the colour table.
    ~TMovieRef() override;

    // Shared-object face --------------------------------------------------------------------------

    /// A new movie of the same kind (`NewInstance`) opened on this one's path.
    void* CloneForUser() override;
    void* TakeOver() override { return this; }
    /// The movie's token face.
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }

    // Virtual operations --------------------------------------------------------------------------

    /// Copies the path; the kinds then open the movie and fill size, depth, rate and times.
    virtual void SetPath(const TString& path);
    /// A new, unopened movie of this kind; the base raises -3.
    virtual TMovieRef* NewInstance();
    /// Writes the frame shown at `time` into `image` (sized to the movie first when `allocate`);
    /// nothing in the base.
    virtual void GetFrame(TTiledImage& image, int32_t time, bool allocate);
    /// The frame shown at `time`; 1 in the base.
    virtual int32_t TimeToFrame(int32_t time);
    /// The time of frame `frame`; the start time in the base.
    virtual int32_t FrameToTime(int32_t frame);
    /// A new block (owned by the caller, null when the count is 0) of the colour entries
    /// (0x00RRGGBB) and their count. -1 while the table is unknown.
    int16_t GetColorTable(uint32_t*& table, int16_t& count) const;

    // Reads ---------------------------------------------------------------------------------------

    /// 1 when `time` is at or before the start time, else `TimeToFrame`.
    int32_t FrameAt(int32_t time);
    /// The start time for frame 1, else `FrameToTime`.
    int32_t TimeOfFrame(int32_t frame);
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
    /// Copies the movie's file-type record: name, key and all its types, or only the first; the
    /// copy's group becomes 'movi'.
    void GetFileType(KFileType& type, bool firstOnly) const { CopyMovieFileType(fFileType, type, firstOnly); }

    /// 'PATH' with the path.
    void WriteTokens(TStream& stream) override;
    /// 'PATH' calls `SetPath`; other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;
    OSType GetTokenKey() override { return 'MOVI'; }

protected:
    /// What an opened kind learns about its movie.
    void SetFormat(uint16_t width, uint16_t height, int16_t depth, int16_t rate, int32_t startTime,
                   int32_t endTime);
    /// Takes key, types and name of `type`.
    void SetFileType(const KFileType& type) { fFileType.CopyFrom(type); }
    /// Replaces the colour table (`count` entries; 0 for none).
    void SetColorTable(const uint32_t* entries, int16_t count);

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
