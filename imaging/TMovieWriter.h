// imaging/TMovieWriter.h - the movie writer: an exporter that is opened on a file with a size,
// depth and frame rate, receives frames one by one and is closed.
//
// The image module keeps one prototype of every writer kind and clones it for use; a render
// tells its writer the frame count, opens it (or reopens it to resume), hands it frame 1, 2, 3 ...
// each followed by `FinishFrame`, and closes it. Writer options travel as `TDataBlock`s. Frames
// are numbered from 1. Main thread (the render process included).
#pragma once

#include "foundation/TString.h"
#include "framework/KFileType.h"

#include <cstdint>

class TDataBlock;
class TTiledImage;

/// The depth code a movie document hands to `TMovieWriter::DoOptions` for a movie of `depth`
/// bits (0: no movie): 1 up to 8 bits, 3 from 9 to 23, depth / 8 from 24 up, 3 without a movie.
int16_t MovieDepthCode(int16_t depth);

class TMovieWriter {
public:
    /// Channel capacity 3, frame rate 6, size and depth 0, no path, asks for options on open.
    TMovieWriter();
    virtual ~TMovieWriter();
    TMovieWriter(const TMovieWriter&) = delete;
    TMovieWriter& operator=(const TMovieWriter&) = delete;

    // Virtual operations, in slot order ---------------------------------------------------------------

    /// A new writer with the same options, owned by the caller; the base raises -3.
    virtual TMovieWriter* Clone();
    /// Whether the options are set already (nothing to ask before writing); false in the base.
    virtual bool AreOptionsSet();
    /// Whether the writer has options to ask; false in the base.
    virtual bool HasOptions();
    /// Asks the user for options for frames of `depthCode` (`MovieDepthCode`) and
    /// `bitsPerChannel`; true when accepted. False in the base.
    virtual bool DoOptions(int16_t depthCode, int16_t bitsPerChannel);
    /// Whether the format is one of the program's own; true in the base.
    virtual bool IsOwnFormat();
    /// Told before and after a round of `DoOptions`; nothing in the base.
    virtual void BeginOptions();
    virtual void EndOptions();
    /// Keeps the size, depth, frame rate and path; `reopen` asks a writer to append to the movie
    /// it wrote before instead of starting a new one.
    virtual void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
                      bool reopen);
    /// Adds `image` as frame `frame` (from 1); the base raises -3.
    virtual void WriteFrame(TTiledImage& image, int32_t frame);
    /// Ends writing; nothing in the base.
    virtual void Close(bool flag);
    /// `Close` (false), then `Open` again on the same path, size, depth and rate with the reopen
    /// flag set.
    virtual void Reopen();
    /// The writer's options as a new block (owned by the caller); the base raises -3.
    virtual TDataBlock* GetOptions();
    /// Takes options from `options` (null: none); the base raises -3.
    virtual void SetOptions(TDataBlock* options);
    /// The file of frame `frame`: in the base the path the writer was opened on.
    virtual void GetPath(TString& path, int32_t frame);
    /// The number of frames that will be written; nothing in the base.
    virtual void SetFrameCount(int32_t count);
    /// Told after each frame is written; nothing in the base.
    virtual void FinishFrame();
    /// Answers a save dialog's question `code` (the `kQuery...` codes of `TMovieRef.h`) about
    /// the files at `path`; false in the base.
    virtual bool FileQuery(int16_t code, const TString& path);
    /// Told when the movie is complete (a writer may assemble its file here); nothing in the
    /// base.
    virtual void Finish();

    // Reads ----------------------------------------------------------------------------------------

    /// Copies the writer's file-type record: name, key and all its types, or only the first; the
    /// copy's group becomes 'movi'.
    void GetFileType(KFileType& type, bool firstOnly) const;
    /// The colour channels the format stores: more than 2 writes RGB, more than 3 alpha, more
    /// than 15 many channels (the G-buffer channels).
    int16_t GetChannelCapacity() const { return fChannelCapacity; }
    bool WritesRGB() const { return fChannelCapacity > 2; }
    bool WritesAlpha() const { return fChannelCapacity > 3; }
    bool WritesManyChannels() const { return fChannelCapacity > 15; }
    int16_t GetWidth() const { return fWidth; }
    int16_t GetHeight() const { return fHeight; }
    int16_t GetDepth() const { return fDepth; }
    int16_t GetFrameRate() const { return fFrameRate; }
    void SetFrameRate(int16_t rate) { fFrameRate = rate; }
    /// The path the writer was opened on.
    const TString255& GetOpenedPath() const { return fPath; }
    /// The ask-options-on-open byte: while clear the writer asks nothing and shows no progress
    /// (renders of the queue).
    bool IsInteractive() const { return fInteractive != 0; }
    void SetInteractive(bool interactive) { fInteractive = interactive ? 1 : 0; }

protected:
    /// Takes key, types and name of `type`.
    void SetFileType(const KFileType& type) { fFileType.CopyFrom(type); }
    void SetChannelCapacity(int16_t capacity) { fChannelCapacity = capacity; }

private:
    int16_t fChannelCapacity = 3;
    KFileType fFileType;
    int16_t fWidth = 0;
    int16_t fHeight = 0;
    int16_t fFrameRate = 6;
    int16_t fDepth = 0;
    TString255 fPath;
    uint8_t fInteractive = 1;
};

/// The file-type record of movie format `format` (`TMovieWriter::GetFileType`).
void GetMovieFormatFileType(const TMovieWriter& format, KFileType& type, bool firstOnly);
