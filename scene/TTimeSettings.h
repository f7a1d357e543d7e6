// scene/TTimeSettings.h - the time settings of a render: the animation range, frame rate, frame
// mode and movie writer, with the arithmetic between frames and times.
//
// Times are signed 32-bit ticks, 1800 per second; frames are numbered from 1. The movie writers
// and their option blocks belong to the image module, which scene code cannot include: it lends
// them through `TMovieServices`. Main thread only.
#pragma once

#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>

class TMovieWriter;

/// What the time settings use of the image module. A movie format is an entry of the module's
/// movie-format list; entries and writers are only handed back to these operations. Installed by
/// the image module; without it there are no formats, no writers and no option blocks.
class TMovieServices {
public:
    /// The default movie format (the preferred type's entry, else the first); null when none.
    virtual TMovieWriter* GetDefaultMovieFormat() = 0;
    /// The format whose first file type is `fileType`; null when none.
    virtual TMovieWriter* FindMovieFormat(OSType fileType) = 0;
    /// The first file type of a format.
    virtual OSType GetFirstFileType(TMovieWriter* format) = 0;
    /// A new writer made from a format, owned by the caller.
    virtual TMovieWriter* NewMovieWriter(TMovieWriter* format) = 0;
    virtual void DeleteMovieWriter(TMovieWriter* writer) = 0;
    /// The writer takes its options from `options` (null for none); it keeps no pointer to it.
    virtual void SetWriterOptions(TMovieWriter* writer, TTokenObject* options) = 0;
    /// A new copy of a format's option block, owned by the caller; null when it has none.
    virtual TTokenObject* CopyFormatOptions(TMovieWriter* format) = 0;
    /// A new empty option block to read a stored one into.
    virtual TTokenObject* NewOptionBlock() = 0;
    /// A new option block with the same bytes as `block`.
    virtual TTokenObject* CopyOptionBlock(TTokenObject& block) = 0;

protected:
    ~TMovieServices() = default;
};

/// Installs the image module's services (null removes them; not owned).
void SetMovieServices(TMovieServices* services);
TMovieServices* GetMovieServices();

/// Whether `TTimeSettings::FrameOfTime` keeps its answer within the frames of the range.
enum class ClipFrame { No, Yes };

/// The time settings record. Stored entries: 'begT', 'endT' (times, when the range is written),
/// 'FSec', 'FMod', 'MOVW' (integers) and the option block under 'WOPT' when there is one.
///
/// A frame rate below 1 is stored as given; the frame arithmetic counts it as 1, and the frame
/// interval is at least one tick.
class TTimeSettings : public TTokenObject {
public:
    static constexpr int32_t kTicksPerSecond = 1800;

    /// Start 0, end 3600, 6 frames per second, frame mode 0, range written; then the default
    /// movie format's writer and options when the image module has one.
    TTimeSettings();
    /// Frees the options and the cached writer.
    ~TTimeSettings() override;
    TTimeSettings(const TTimeSettings&) = delete;
    TTimeSettings& operator=(const TTimeSettings&) = delete;

    /// Copies start, end, frame rate, frame mode and writer id, drops the cached writer and
    /// replaces the options by a copy of `other`'s (none when it has none).
    void Assign(const TTimeSettings& other);

    int32_t GetStartTime() const { return fStart; }
    int32_t GetEndTime() const { return fEnd; }
    /// Start = the smaller of `time` and the end.
    void SetStartTime(int32_t time);
    /// End = the larger of `time` and the start.
    void SetEndTime(int32_t time);
    int16_t GetFrameRate() const { return fFramesPerSecond; }
    void SetFrameRate(int16_t framesPerSecond) { fFramesPerSecond = framesPerSecond; }
    /// Interpreted by the renderer of animations.
    int16_t GetFrameMode() const { return fFrameMode; }
    void SetFrameMode(int16_t mode) { fFrameMode = mode; }
    /// Whether the range ('begT', 'endT') is written.
    bool WritesRange() const { return fWriteRange != 0; }
    void SetWritesRange(bool on) { fWriteRange = on ? 1 : 0; }

    /// Ticks between frames: 1800 div the frame rate (truncated).
    int32_t FrameInterval() const;
    /// The frames of the range: rate * ((end - start) mod 1800) div 1800 + rate * ((end - start)
    /// div 1800), truncating; kept within the 32-bit range.
    int32_t FrameCount() const;
    /// The time of 1-based frame `frame`: start + interval * (frame - 1), kept within the
    /// 32-bit range.
    int32_t FrameTime(int32_t frame) const;
    /// The frame of `time` moved by `offset` frames. A time between two frames counts as lying
    /// after the earlier one, so that stepping back by one lands on it. Clipped to
    /// 1..`FrameCount` when asked.
    int32_t FrameOfTime(int32_t time, int32_t offset, ClipFrame clip) const;

    /// The file type of the movie format to write (0 when none was set).
    OSType GetMovieWriterID() const { return fMovieWriterID; }
    /// The writer of the writer id, made on first use and handed the options; null when no
    /// movie format has that file type. Owned by the settings.
    TMovieWriter* GetMovieWriter();
    /// Takes the format's first file type as writer id and a copy of its option block as the
    /// options; drops the cached writer. Nothing for null.
    void SetMovieWriter(TMovieWriter* format);
    /// The writer's option block (the image module's data block), or null. Owned.
    TTokenObject* GetWriterOptions() const { return fWriterOptions.get(); }

    void WriteTokens(TStream& stream) override;
    /// 'begT' and 'endT' are stored as read, without the ordering rule of the setters.
    bool ReadToken(OSType key, TStream& stream) override;

private:
    struct WriterDeleter {
        void operator()(TMovieWriter* writer) const;
    };

    void DropMovieWriter() { fMovieWriter.reset(); }
    int32_t EffectiveFrameRate() const { return fFramesPerSecond < 1 ? 1 : fFramesPerSecond; }

    uint8_t fWriteRange = 1;
    int32_t fStart = 0;
    int32_t fEnd = 2 * kTicksPerSecond;
    int16_t fFramesPerSecond = 6;
    int16_t fFrameMode = 0;
    OSType fMovieWriterID = 0;
    std::unique_ptr<TMovieWriter, WriterDeleter> fMovieWriter;
    std::unique_ptr<TTokenObject> fWriterOptions;
};
