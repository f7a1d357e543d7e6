// image_module/TAVIMovie.h - AVI files as movies: every stream of a file opened through the video
// libraries, frames fetched for a time into tiled images or drawn into views with DrawDib, the
// sound track played, and the movie saved by copying the file or by recompressing its streams.
//
// The AVI classes reach the video libraries only through the services the program lends them
// once the platform layer has loaded the libraries (`SetVideoServices`); without them the
// factories answer null and the image module lists no AVI kind. Video for Windows' own codes
// ('vids', 'auds', 'DIB ') are in file order, first character in the lowest byte. Every failing
// library call raises 1100; so does every size, count or index read from the file that does not
// fit what the file holds. Times are milliseconds; frames count from 1. Main thread only.
#pragma once

#include "imaging/TMovieRef.h"
#include "imaging/TMovieSoundTrack.h"
#include "platform/win32/base/VideoEntryPoints.h"

#include <cstdint>

/// What the AVI classes call in the platform layer: the video libraries' entry points, the sound
/// player and the program's windows and palette. Lent, never owned; it must outlive every AVI
/// movie and writer.
struct TVideoServices {
    /// The entry points resolved when the libraries were loaded (none null).
    const TVideoEntryPoints* entries = nullptr;
    /// Frees a DrawDib handle ("DrawDibClose"); null: the handles go with the library.
    DRAWDIBCLOSEPROC drawDibClose = nullptr;
    /// Plays samples [start, end) of an audio stream (a negative start or end: the stream's own),
    /// the device's messages going to `window`; true when playing or nothing is left to play.
    bool (*playSound)(HWND window, PAVISTREAM stream, LONG start, LONG end) = nullptr;
    void (*stopSound)() = nullptr;
    /// The frame window: the owner of the compression dialog and the sound player's window.
    HWND (*frameWindow)() = nullptr;
    /// The program's palette that DrawDib realises on palette displays; null for none.
    HPALETTE (*palette)() = nullptr;
};

/// Lends the services (null: the libraries are gone; AVI movies and writers are no longer made).
void SetVideoServices(const TVideoServices* services);
/// The services lent; null when none are.
const TVideoServices* GetVideoServices();
/// Whether services are lent and the libraries behind them are loaded (their entry points
/// resolved).
bool AreVideoServicesUsable();

/// The failure of every Video for Windows call and of malformed AVI data, and that of a new
/// stream's format being refused.
constexpr int16_t kAVIFailure = 1100;
constexpr int16_t kAVIFormatFailure = 1066;
/// Raises `failure` unless `result` is AVIERR_OK.
void FailUnlessAVIOK(HRESULT result, int16_t failure = kAVIFailure);
/// The most streams a movie opens.
constexpr int32_t kMaxAVIStreams = 25;
/// The AVI file type ('AVI' and a zero byte), named by item 1 of 'STR#' 6150.
constexpr OSType kAVIFileType = 0x41564900;
constexpr int16_t kAVITypeNameList = 6150;
constexpr int16_t kAVITypeNameItem = 1;

/// The AVI file-type record: name item 1 of 'STR#' 6150, one type 'AVI\0', key the same.
void MakeAVIFileType(KFileType& type);

class TAVIMovie;
/// A new, unopened AVI movie (owned by the caller); null while no video services are lent.
TAVIMovie* NewAVIMovie();

class TAVIMovie : public TMovieRef, public TMovieSoundTrack {
public:
    /// An unopened movie; calls the file layer's initialisation. Raises -5 without usable video
    /// services.
    TAVIMovie();
    /// Closes the movie and ends the file layer.
    ~TAVIMovie() override;

    /// Opens the file: its record, every stream (at most 25), each stream's options and frame
    /// decompressor, the times they cover and the depth of their first frames. Raises 1100 when
    /// the file cannot be opened or anything read from it does not hold together.
    void SetPath(const TString& path) override;
    /// A new, unopened `TAVIMovie`.
    TMovieRef* NewInstance() override;
    /// Copies the file while the copy-on-save byte is set; else saves every stream with its
    /// options through the AVI file handler named in the registry, the progress (may be null)
    /// going up to 100 of 100. Raises -1 when the handler is not found, 1100 when saving fails.
    void SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag) override;
    /// 100.
    int32_t GetSaveSteps() override { return 100; }
    bool CanSaveAs() override { return true; }
    bool HasOptions() override { return true; }
    /// The compression dialog for every stream (key frames, data rate, preview); confirming
    /// clears the copy-on-save byte. The options are the dialog's afterwards in any case.
    bool DoOptions() override;
    /// The frame of the first video stream shown at `time`. With `allocate` the image is sized
    /// to the frame first (16 and 24 bits become 32); a palette frame brings its colour table.
    /// Without a video stream the image is left as it is.
    void GetFrame(TTiledImage& image, int32_t time, bool allocate) override;
    /// (time - start) x (rate / 1000) / scale + 1 with the file's rate and scale; 1 when the
    /// file's rate or scale leaves no divisor.
    int32_t TimeToFrame(int32_t time) override;
    /// start + (frame - 1) x scale / (rate / 1000); the start when there is no divisor.
    int32_t FrameToTime(int32_t frame) override;
    /// Learns the table from the first frames of the video streams of the movie's depth (none
    /// above 8 bits) when it is not known yet.
    int16_t GetColorTable(uint32_t*& table, int16_t& count) override;
    /// The AVI controller.
    int16_t GetControllerViewID() override { return kAVIMovieControllerView; }
    /// Draws the frame at `time` of every video stream that has one into the view's window,
    /// stretched over the view.
    void DrawFrame(KView& view, int32_t time) override;
    /// Closes the movie first when `path` names its own file (case ignored), then deletes it.
    void DeleteFiles(const TString& path) override;
    /// Releases the options (the dialog's through its own call), the DrawDib handles, every
    /// stream and the file.
    void Close() override;

    // Sound --------------------------------------------------------------------------------------

    /// Plays the first audio stream from the sample shown at `time` to its end; true when
    /// playing, or when there is nothing to play (no audio stream).
    bool PlaySound(int32_t time) override;
    /// Stops the sound.
    void StopSound() override;

    // Reads --------------------------------------------------------------------------------------

    int16_t GetStreamCount() const { return fStreamCount; }
    /// The stream at `index` (0-based); null past the count.
    PAVISTREAM GetStream(int32_t index) const;
    /// The first 'vids' stream with a decompressor and the first 'auds' stream; null for none.
    PAVISTREAM GetFirstVideoStream() const { return fFirstVideo; }
    PAVISTREAM GetFirstAudioStream() const { return fFirstAudio; }
    /// The options record of stream `index` (0-based, below the count).
    const AVICOMPRESSOPTIONS& GetStreamOptions(int32_t index) const { return fOptions[index]; }
    /// Whether the option records are the movie's own (not filled by the compression dialog).
    bool OwnsOptions() const { return fOwnOptions != 0; }
    /// The file's rate and scale (frames per second = rate / scale).
    uint32_t GetFileRate() const { return fFileRate; }
    uint32_t GetFileScale() const { return fFileScale; }
    bool IsOpen() const { return fFile != nullptr; }

private:
    const TVideoEntryPoints& Entries() const { return *fServices->entries; }
    /// Reads stream `index`'s record and sets up its options, times, decompressor and DrawDib.
    void SetUpStream(int32_t index, int32_t& startTime, int32_t& endTime);
    /// The checked frame of stream `index` at `time`; null when the stream has no frames.
    const BITMAPINFOHEADER* FetchFrame(int32_t index, int32_t time);
    /// The checked first frame of stream `index` (at its start sample); null when none.
    const BITMAPINFOHEADER* FirstFrame(int32_t index);
    /// The time of `sample` of stream `index` (rounded down); 1100 for a stream without a rate.
    int32_t SampleTime(int32_t index, LONG sample) const;

    const TVideoServices* fServices;
    PAVIFILE fFile = nullptr;
    PAVISTREAM fStreams[kMaxAVIStreams] = {};
    PAVISTREAM fFirstVideo = nullptr;
    PAVISTREAM fFirstAudio = nullptr;
    int16_t fStreamCount = 0;
    AVICOMPRESSOPTIONS fOptions[kMaxAVIStreams] = {};
    AVICOMPRESSOPTIONS* fOptionPointers[kMaxAVIStreams] = {};
    PGETFRAME fDecompressors[kMaxAVIStreams] = {};
    HDRAWDIB fDrawDibs[kMaxAVIStreams] = {};
    /// The sound formats the movie read for its own option records.
    void* fSoundFormats[kMaxAVIStreams] = {};
    /// Each stream's rate and scale (samples per second = rate / scale).
    uint32_t fStreamRates[kMaxAVIStreams] = {};
    uint32_t fStreamScales[kMaxAVIStreams] = {};
    uint8_t fOwnOptions = 1;
    uint32_t fFileRate = 0, fFileScale = 0;
};
