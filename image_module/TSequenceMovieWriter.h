// image_module/TSequenceMovieWriter.h - writes a movie as numbered image files through a format
// plug-in: frame f goes to the file numbered f + first number - 1, the number padded to the
// writer's digit count and appended to the (possibly shortened) base name of the path the writer
// was opened on.
//
// Naming styles: 0 ('UPRN', 3 digits), 1 ('URAN': the base name cut to 4 characters, 4 digits),
// 2 ('NATF': the digits the user chose). The options travel as a 12-byte block: first number,
// digits (32-bit big-endian each), style (16-bit big-endian) and the marker bytes FE BA. Main
// thread only.
#pragma once

#include "imaging/TMovieWriter.h"

#include <cstdint>

class TDataBlock;
class TPlugInRecord;

/// The numbering may not pass this file number.
constexpr int32_t kMostSequenceNumber = 99999999;
/// The longest file name the writer makes.
constexpr int32_t kMaxSequenceNameLength = 250;
/// The options block's size and its marker (stored little-endian: bytes FE BA).
constexpr int32_t kSequenceOptionsSize = 12;
constexpr uint16_t kSequenceOptionsMarker = 0xBAFE;

/// The writer's file name for `number` from `path`: the number padded with leading zeros to
/// `digits`, appended to the base name cut to 4 characters in style 1, else to what leaves room
/// for the number and the extension within `kMaxSequenceNameLength`; the extension stays.
void MakeWriterFileName(const TString& path, int32_t number, int32_t digits, int16_t style, TString& name);

/// The numbering settings read from a stored options block of `size` bytes (never read past
/// it). A block with the marker is read big-endian; an older block in the machine's byte order
/// (little-endian) has each value byte-swapped when it is out of range. Then a negative first
/// number becomes 1, digits outside 0 to 256 become 4, and a style outside 0 to 2 resets style
/// 0, first number 1 and digits 4. Missing values count as out of range.
void ReadSequenceOptions(const uint8_t* bytes, int32_t size, int32_t& firstNumber, int32_t& digits,
                         int16_t& style);

class TSequenceMovieWriter : public TMovieWriter {
public:
    /// A writer through `plugIn` (not owned; the writer keeps a per-use copy): frame count 9999,
    /// first number 1, 2 digits, style 0; its file types, name and key ('TIF#') from the plug-in.
    explicit TSequenceMovieWriter(TPlugInRecord* plugIn);
    /// Frees the plug-in copy.
    ~TSequenceMovieWriter() override;

    /// A new writer on the same plug-in record (its options with it; the numbering at its
    /// defaults).
    TMovieWriter* Clone() override;
    /// The plug-in record holds stored options.
    bool AreOptionsSet() override;
    bool HasOptions() override { return true; }
    /// The naming dialog ('View' 6100); true when it ended with 'ok  ' and the plug-in has
    /// options.
    bool DoOptions(int16_t depthCode, int16_t bitsPerChannel) override;
    /// The plug-in is one of the host's own.
    bool IsOwnFormat() override;
    /// The base's, then the plug-in's options phase (when asking is on and the plug-in holds no
    /// options) on a 128 x 128 test image; writing begins.
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
              bool reopen) override;
    /// Writes `image` (a palette image) to the file of frame `frame` through the plug-in; the
    /// file is replaced only once the whole image was written.
    void WriteFrame(TTiledImage& image, int32_t frame) override;
    /// Writing ends.
    void Close(bool flag) override;
    /// The 12-byte block of the numbering settings.
    TDataBlock* GetOptions() override;
    /// Takes the numbering settings of `options` (`ReadSequenceOptions`); nothing for null.
    void SetOptions(TDataBlock* options) override;
    /// The file of frame `frame` (number frame + first number - 1) beside the opened path.
    void GetPath(TString& path, int32_t frame) override;
    /// -1 while writing, or when count + first number passes 99999999.
    void SetFrameCount(int32_t count) override;
    /// Code 2: whether any file of the numbers to be written exists under `path`'s name; code
    /// 3: each is replaced by an empty file; other codes true. The numbers are first to first +
    /// count - 1 for fewer than 100 frames, else the first one alone.
    bool FileQuery(int16_t code, const TString& path) override;

    // Settings ------------------------------------------------------------------------------------------

    int32_t GetFrameCount() const { return fFrameCount; }
    int32_t GetFirstNumber() const { return fFirstNumber; }
    int32_t GetDigits() const { return fDigits; }
    int16_t GetNamingStyle() const { return fNamingStyle; }
    bool IsWriting() const { return fWriting != 0; }
    /// While the naming dialog is up.
    bool IsDialogActive() const { return fDialogActive != 0; }
    /// The file type the written files get (the plug-in's first).
    OSType GetWrittenFileType() const { return fWrittenType; }
    /// Sets the numbering (the naming dialog's result).
    void SetNumbering(int32_t firstNumber, int32_t digits, int16_t style);
    TPlugInRecord* GetPlugIn() const { return fPlugIn; }
    /// `copy` (a per-use copy of the plug-in record that took options) replaces the writer's.
    void TakePlugIn(TPlugInRecord* copy);
    /// The writer's file name for `number` from `path`, in its digits and style.
    void MakeFileName(const TString& path, int32_t number, TString& name) const;

private:
    TPlugInRecord* fPlugIn = nullptr;
    int32_t fFrameCount = 9999;
    int32_t fFirstNumber = 1;
    int32_t fDigits = 2;
    uint8_t fWriting = 0;
    int16_t fNamingStyle = 0;
    uint8_t fDialogActive = 0;
    OSType fWrittenType = 0;
};
