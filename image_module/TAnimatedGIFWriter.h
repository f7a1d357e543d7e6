// image_module/TAnimatedGIFWriter.h - writes a movie as one animated file: the frames go as numbered
// TIFF files into the image scratch folder, and `Finish` hands them, in two passes (estimate,
// then write), to a format plug-in with the animation flag, which assembles the final file.
//
// Between the passes the plug-in's entry is told the frame rate (selector -1) and whether the
// animation loops (selector -3). A plug-in that writes no RGB gets every deeper frame reduced to
// 8 bits with a colour table of its own. The TIFF files stay in the scratch folder. Main thread
// only.
#pragma once

#include "foundation/TString.h"
#include "image_module/TSequenceMovieWriter.h"

#include <cstdint>

/// The dialog of the loop option and its check box.
constexpr int16_t kAnimatedFileOptionsView = 6107;
constexpr OSType kLoopCheckBoxId = 'LOOP';
/// The private selectors of the animation plug-in's entry: the frame rate, the loop flag.
constexpr int16_t kAnimationRateSelector = -1;
constexpr int16_t kAnimationLoopSelector = -3;
/// The key of the animated file type.
constexpr OSType kAnimatedFileKey = 'AGIF';

class TAnimatedGIFWriter : public TSequenceMovieWriter {
public:
    /// A writer that writes through `tiffPlugIn` and assembles through `animationPlugIn` (neither
    /// owned; the writer keeps per-use copies). Its file types are the animation plug-in's, its
    /// name item 3 of 'STR#' 6009, its key 'AGIF'. Frame rate 10, looping.
    TAnimatedGIFWriter(TPlugInRecord* tiffPlugIn, TPlugInRecord* animationPlugIn);
    /// Frees the animation plug-in's copy.
    ~TAnimatedGIFWriter() override;

    /// A new writer on the same two records.
    TMovieWriter* Clone() override;
    bool AreOptionsSet() override { return true; }
    bool HasOptions() override { return true; }
    bool IsOwnFormat() override { return true; }
    /// The loop dialog: 'LOOP' shows the loop flag, which takes its value on 'ok  '. True when
    /// it ended with 'ok  '.
    bool DoOptions(int16_t depthCode, int16_t bitsPerChannel) override;
    /// Keeps `path` as the final file and the rate, and opens the numbered-file writer on a
    /// path in the image scratch folder named after the final file's base name.
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
              bool reopen) override;
    /// The numbered-file writer's, noting the lowest and highest file number written.
    void WriteFrame(TTiledImage& image, int32_t frame) override;
    /// One byte: the loop flag.
    TDataBlock* GetOptions() override;
    /// Takes the loop flag from the first byte (nothing for an empty block or null).
    void SetOptions(TDataBlock* options) override;
    /// The animated file is one file: code 2 whether `path` exists, code 3 it is replaced by an
    /// empty file; other codes true.
    bool FileQuery(int16_t code, const TString& path) override;
    /// Assembles the final file from the TIFF files written.
    void Finish() override;

    bool Loops() const { return fLoop != 0; }
    void SetLoop(bool loop) { fLoop = loop ? 1 : 0; }
    int16_t GetAnimationRate() const { return fRate; }
    const TString255& GetFinalPath() const { return fFinalPath; }
    int32_t GetLowestNumber() const { return fLowest; }
    int32_t GetHighestNumber() const { return fHighest; }
    TPlugInRecord* GetAnimationPlugIn() const { return fAnimationPlugIn; }

private:
    static constexpr int32_t kNoFrameWritten = 0x7FFFFFF;

    TPlugInRecord* fAnimationPlugIn = nullptr;
    int32_t fLowest = kNoFrameWritten;
    int32_t fHighest = 0;
    TString255 fFinalPath;
    int16_t fRate = 10;
    uint8_t fLoop = 1;
};
