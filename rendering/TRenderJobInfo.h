// rendering/TRenderJobInfo.h - the figures a render-queue job shows and reports: its scene, its
// renderer, the image size, the animation range, the output file and format, the free disk
// space, and the running times of the render.
//
// Stored with its job as a token block, written in a fixed order and read in any order (unknown
// keys skipped). Times are seconds unless stated; 'asti' and 'aeti' are ticks of 1800 a second.
// The record is filled by its job (`TRenderJob`): the frame and time figures change under the
// job's lock while a render reports from worker threads. Token reading and writing run on the
// main thread.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

/// The render queue's strings: 2 the name of a job read without a scene file, 3 the status while
/// a job's whole scene is read for its settings, 5 the result of a job that never ran.
constexpr int16_t kRenderQueueStrings = 5407;
constexpr int16_t kUnnamedJobItem = 2;
constexpr int16_t kReadingSceneItem = 3;
constexpr int16_t kNewResultItem = 5;

/// The frames of the range `start` .. `end` (ticks) at `rate` frames a second: (end - start) /
/// (1800 / rate), both integer divisions; 0 for a rate outside 1..1800, where a frame would last
/// no tick or no rate is known.
int32_t CountRangeFrames(int32_t start, int32_t end, int32_t rate);

/// The information record of a render-queue job. A plain record: its job sets the fields.
class TRenderJobInfo : public TTokenObject {
public:
    /// Every text empty but `result` (string 5 of list 5407), every number 0.
    TRenderJobInfo();

    /// Copies every field of `other`.
    void Assign(const TRenderJobInfo& other);

    /// At the start of a frame, at second `now`: with b the frame number and c the frames
    /// remaining, when b is not 0 the last frame lasted now - frame begin, the average becomes
    /// (last + average x (b - 1)) / b and the remaining time c x average; when b is 0 the last
    /// frame and the average become 0 (the remaining time stays). Then the frame number is b + 1,
    /// the frame began now and c - 1 frames remain.
    void BeginFrame(uint32_t now);
    /// At a progress report, at second `now`, of a job started at second `started`: the elapsed
    /// time becomes now - started; a remaining time other than 0 counts down by as much as the
    /// elapsed time grew, never below 0.
    void UpdateElapsed(uint32_t now, uint32_t started);

    /// 'OSst'.
    OSType GetTokenKey() override;
    /// The strings, then the numbers, in the stored order ('refr' right after 'avft').
    void WriteTokens(TStream& stream) override;
    /// Any key of the record into its field ('frra' as 16 bits); other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;

    TString255 sceneFile;        ///< 'scfi' full path of the job's scene file
    TString255 result;           ///< 'rest' the job's status text
    TString255 startTime;        ///< 'stti' when the job started, as local time text
    int32_t elapsed = 0;         ///< 'elti' seconds since the job started
    int32_t remaining = 0;       ///< 'tire' seconds until the job is estimated to end
    int32_t frameNumber = 0;     ///< 'frnu' frame in work, from 1; 0 before the first and after the end
    int32_t frameBegin = 0;      ///< 'frbg' second (since system start) the frame in work began
    int32_t lastFrame = 0;       ///< 'laft' seconds the frame before it lasted
    int32_t averageFrame = 0;    ///< 'avft' running average of the frames' seconds
    int32_t pixelFigure = 0;     ///< 'nbpi' width x height x resolution
    int32_t renderedPixels = 0;  ///< 'nbrp' written as 0
    int32_t averagePixelRate = 0; ///< 'arpr' written as 0
    int32_t maximumPixelRate = 0; ///< 'mrpr' written as 0
    TString255 renderer;         ///< 'rend' name of the renderer component
    int32_t width = 0;           ///< 'widt' points
    int32_t height = 0;          ///< 'heig' points
    int32_t resolution = 0;      ///< 'dpi_' pixels per inch
    int32_t animationStart = 0;  ///< 'asti' ticks; animations only
    int32_t animationEnd = 0;    ///< 'aeti' ticks; animations only, above 0 marks an animation
    int32_t framesRemaining = 0; ///< 'refr' frames not begun yet
    int32_t frameCount = 0;      ///< 'nufr' frames of the range
    int16_t frameRate = 0;       ///< 'frra' frames a second; animations only
    TString255 camera;           ///< 'cana' the settings' camera name
    TString255 outputFile;       ///< 'fina' name of the output file
    TString255 fileFormat;       ///< 'fifo' name of the output file type
    int32_t freeSpace = 0;       ///< 'disp' free bytes on the output's volume, at most 2147483647
};
