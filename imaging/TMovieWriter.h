// imaging/TMovieWriter.h - the movie writer: an exporter that is opened on a file with a size,
// depth and frame rate, receives frames one by one and is closed.
//
// The image module keeps one prototype of every writer kind and clones it for use; a render
// tells its writer the frame count, opens it (or reopens it to resume), hands it frame 1, 2, 3 ...
// each followed by `FinishFrame`, and closes it. Frames are numbered from 1. Main thread (the
// render process included).
//
// FIXME: least form until the movie writer kinds are built: the base keeps what it is opened
// with and its file-type record; writing a frame, cloning and the options are the kinds' (the
// base raises -3), and the options dialog, the path queries and the file queries come with them.
#pragma once

#include "foundation/TString.h"
#include "framework/KFileType.h"

#include <cstdint>

class TTiledImage;

class TMovieWriter {
public:
    /// Channel capacity 3, frame rate 6, size and depth 0, no path, interactive.
    TMovieWriter();
    virtual ~TMovieWriter();
    TMovieWriter(const TMovieWriter&) = delete;
    TMovieWriter& operator=(const TMovieWriter&) = delete;

    // Virtual operations ---------------------------------------------------------------------------

    /// A new writer with the same options, owned by the caller; the base raises -3.
    virtual TMovieWriter* Clone();
    /// Keeps the size, depth, frame rate and path; `reopen` asks a writer to append to the movie
    /// it wrote before instead of starting a new one.
    virtual void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
                      bool reopen);
    /// Adds `image` as frame `frame` (from 1); the base raises -3.
    virtual void WriteFrame(TTiledImage& image, int32_t frame);
    /// Told after each frame is written; nothing in the base.
    virtual void FinishFrame();
    /// Ends writing; nothing in the base.
    virtual void Close(bool flag);
    /// The number of frames that will be written; nothing in the base.
    virtual void SetFrameCount(int32_t count);
    /// Told when the finished movie is complete (a writer may assemble its file here); nothing
    /// in the base.
    virtual void Finish();

    // Reads ----------------------------------------------------------------------------------------

    /// Copies the writer's file-type record: name, key and all its types, or only the first; the
    /// copy's group becomes 'movi'.
    void GetFileType(KFileType& type, bool firstOnly) const;
    /// The colour channels the format stores: more than 2 writes RGB, more than 3 alpha, more
    /// than 15 many channels.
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
    const TString255& GetPath() const { return fPath; }
    /// While clear the writer asks nothing and shows no progress (renders of the queue).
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
