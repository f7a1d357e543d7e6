// image_module/TSequenceMovieWriter.cpp
#include "image_module/TSequenceMovieWriter.h"

#include "foundation/Failure.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "image_module/TSeqMovieOptionsDialog.h"
#include "image_module/TSequenceMovie.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TDataBlock.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

/// The test image the plug-in's options phase sees when the writer opens.
constexpr int32_t kOptionsImageSide = 128;

uint32_t Big32(const uint8_t* p) {
    // Each byte is widened to unsigned 32 bits before the shift; as a signed int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t Little32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

uint32_t Swap32(uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

void PutBig32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

/// Cuts `text` to at most `length` bytes without splitting a UTF-8 character.
void CutText(std::string& text, size_t length) {
    // Past this test `text[length]` is a valid index. The loop then steps back while the first
    // byte to be cut off is a UTF-8 continuation byte: five bytes "abc" plus a two-byte character,
    // cut to 4, end as the 3 bytes "abc".
    if (text.size() <= length) return;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.resize(length);
}

} // namespace

// Adds the number after the whole base name, where `MakeNumberedFileName` replaces its trailing
// digits: "shot007.tif" with number 12 and 4 digits gives "shot0070012.tif". Style 1 keeps at most
// 4 bytes of the base, so "holiday.tif" gives "holi0012.tif".
void MakeWriterFileName(const TString& path, int32_t number, int32_t digits, int16_t style, TString& name) {
    const std::string text(path.GetText(), size_t(path.GetByteLength()));
    const size_t nameStart = KFileSpec::FindNameOffset(text);
    size_t dot = KFileSpec::FindExtensionDot(text);
    if (dot == std::string::npos) dot = text.size();
    std::string base = text.substr(nameStart, dot - nameStart);
    const std::string extension = text.substr(dot);
    std::string numberText = std::to_string(number);
    // Padding only lengthens: 0 digits means none, and a number longer than `digits` is kept
    // whole.
    if (digits > 0 && numberText.size() < size_t(digits)) numberText.insert(0, size_t(digits) - numberText.size(), '0');
    const size_t room = numberText.size() + extension.size();
    // Outside style 1 the base gives way so that number and extension survive within the name
    // limit; when those two alone fill it, the base is dropped entirely.
    CutText(base, style == 1 ? 4 : (room < size_t(kMaxSequenceNameLength) ? kMaxSequenceNameLength - room : 0));
    const std::string result = text.substr(0, nameStart) + base + numberText + extension;
    name.SetBytes(result.data(), int32_t(result.size()));
}

void ReadSequenceOptions(const uint8_t* bytes, int32_t size, int32_t& firstNumber, int32_t& digits,
                         int16_t& style) {
    // A null block is read as an empty one and ends with the defaults: first number 1, 4 digits,
    // style 0.
    if (!bytes) size = 0;
    if (size >= kSequenceOptionsSize && bytes[10] == (kSequenceOptionsMarker & 0xFF) &&
        bytes[11] == kSequenceOptionsMarker >> 8) {
        firstNumber = int32_t(Big32(bytes));
        digits = int32_t(Big32(bytes + 4));
        style = int16_t(bytes[8] << 8 | bytes[9]);
    } else {
        // An older block, written in the machine's byte order; values that are out of range
        // were written the other way round. A value the block does not hold is out of range.
        firstNumber = -1;
        digits = -1;
        style = -1;
        if (size >= 4) {
            uint32_t value = Little32(bytes);
            // A 1 stored high byte first reads as 0x01000000 here, exceeds the limit and is
            // swapped back to 1. The tests on digits and style below work the same way with their
            // own limits.
            if (value > 0xFFFFFF) value = Swap32(value);
            firstNumber = int32_t(value);
        }
        if (size >= 8) {
            uint32_t value = Little32(bytes + 4);
            if (value > 256) value = Swap32(value);
            digits = int32_t(value);
        }
        if (size >= 10) {
            uint16_t value = uint16_t(bytes[9] << 8 | bytes[8]);
            if (value > 2) value = uint16_t(value >> 8 | value << 8);
            style = int16_t(value);
        }
    }
    // These checks cover both block layouts, so a marked block with bad values is corrected too.
    if (firstNumber < 0) firstNumber = 1;
    if (digits < 0 || digits > 256) digits = 4;
    // A bad style discards the other two values as well. An unmarked block shorter than 10 bytes
    // holds no style, so it yields the defaults even if its first number was readable.
    if (style < 0 || style > 2) {
        style = 0;
        firstNumber = 1;
        digits = 4;
    }
}

TSequenceMovieWriter::TSequenceMovieWriter(TPlugInRecord* plugIn) : fPlugIn(FailIfNull(plugIn)->Clone()) {
    KFileType type;
    MakeSequenceFileType(*fPlugIn, type);
    SetFileType(type);
    // The first type of the list stands for the written files; 0 when the plug-in supplies no
    // types.
    fWrittenType = type.CountTypes() > 0 ? type.GetType(1) : 0;
    SetChannelCapacity(PlugInChannelCapacity(*fPlugIn));
}

TSequenceMovieWriter::~TSequenceMovieWriter() {
    ReleasePlugInCopy(fPlugIn);
}

TMovieWriter* TSequenceMovieWriter::Clone() {
    // Passes on only the plug-in record; the numbering can be carried over with `GetOptions` and
    // `SetOptions`.
    return new TSequenceMovieWriter(fPlugIn);
}

bool TSequenceMovieWriter::AreOptionsSet() {
    return fPlugIn->HasOptions();
}

// `fDialogActive` is set for exactly as long as the dialog runs; the catch block clears it before
// raising the failure again, so it does not stay set after an error.
bool TSequenceMovieWriter::DoOptions(int16_t depthCode, int16_t bitsPerChannel) {
    fDialogActive = 1;
    TFailureFrame frame;
    bool accepted = false;
    try {
        accepted = RunSeqMovieOptionsDialog(*this, depthCode, bitsPerChannel);
        frame.Remove();
    } catch (const TFailure& failure) {
        fDialogActive = 0;
        Failure(failure.Number(), failure.Message());
    }
    fDialogActive = 0;
    return accepted;
}

bool TSequenceMovieWriter::IsOwnFormat() {
    return fPlugIn->IsHostPlugIn();
}

// The writer owns `copy` from here on. Null and the record already held are ignored, since
// releasing the held one would destroy what is being kept.
void TSequenceMovieWriter::TakePlugIn(TPlugInRecord* copy) {
    if (!copy || copy == fPlugIn) return;
    ReleasePlugInCopy(fPlugIn);
    fPlugIn = copy;
}

void TSequenceMovieWriter::Open(const TString& path, int16_t width, int16_t height, int16_t depth,
                                int16_t frameRate, bool reopen) {
    TMovieWriter::Open(path, width, height, depth, frameRate, reopen);
    // The question is asked only when someone can answer it and the format plug-in is not the
    // host's own. Leaving it without options does not stop the opening.
    if (IsInteractive() && !fPlugIn->HasOptions() && !fPlugIn->IsHostPlugIn()) {
        TPaletteImage test;
        test.Allocate(nullptr, kOptionsImageSide, kOptionsImageSide, RGBColor{}, 32, 1);
        TPlugInRecord* copy = fPlugIn->Clone();
        TFailureFrame frame;
        try {
            AskFormatOptions(*copy, test);
            frame.Remove();
        } catch (const TFailure& failure) {
            if (copy != fPlugIn) ReleasePlugInCopy(copy);
            Failure(failure.Number(), failure.Message());
        }
        if (copy->HasOptions())
            TakePlugIn(copy);
        else if (copy != fPlugIn)
            ReleasePlugInCopy(copy);
    }
    // Set last, so a failure in the options phase does not lock the frame count against
    // `SetFrameCount`.
    fWriting = 1;
}

void TSequenceMovieWriter::WriteFrame(TTiledImage& image, int32_t frame) {
    auto* palette = dynamic_cast<TPaletteImage*>(&image);
    // The format plug-in call takes a palette image, so another kind of tiled image is refused
    // before a name is made.
    if (!palette) Failure(-5);
    TString1023 path;
    GetPath(path, frame);
    // Written beside the old file and put in its place only when complete: a failed frame
    // leaves the file it would have replaced.
    TPlugInCallbacks callbacks = MovieCallbacks(false);
    // Removes the abort test that `MovieCallbacks` put in; the progress procedure stays.
    callbacks.abortProc = nullptr;
    WriteImageWithFormatPlugIn(fPlugIn, *palette, path.GetText(), callbacks);
}

void TSequenceMovieWriter::Close(bool) {
    // Each frame is a finished file once `WriteFrame` returns, so closing only lifts the lock on
    // the frame count.
    fWriting = 0;
}

// The layout must match `ReadSequenceOptions`: first number in bytes 0 to 3, digits in 4 to 7,
// style in 8 and 9, all high byte first, then the marker low byte first. The caller receives a new
// block.
TDataBlock* TSequenceMovieWriter::GetOptions() {
    uint8_t bytes[kSequenceOptionsSize];
    PutBig32(bytes, uint32_t(fFirstNumber));
    PutBig32(bytes + 4, uint32_t(fDigits));
    bytes[8] = uint8_t(uint16_t(fNamingStyle) >> 8);
    bytes[9] = uint8_t(fNamingStyle);
    bytes[10] = kSequenceOptionsMarker & 0xFF;
    bytes[11] = kSequenceOptionsMarker >> 8;
    return new TDataBlock(bytes, kSequenceOptionsSize);
}

void TSequenceMovieWriter::SetOptions(TDataBlock* options) {
    // Without a block the current numbering stays, whereas a block that is too short resets it to
    // the defaults.
    if (!options) return;
    ReadSequenceOptions(options->GetData(), options->GetSize(), fFirstNumber, fDigits, fNamingStyle);
}

void TSequenceMovieWriter::SetNumbering(int32_t firstNumber, int32_t digits, int16_t style) {
    fFirstNumber = firstNumber;
    fDigits = digits;
    fNamingStyle = style;
}

void TSequenceMovieWriter::MakeFileName(const TString& path, int32_t number, TString& name) const {
    MakeWriterFileName(path, number, fDigits, fNamingStyle, name);
}

void TSequenceMovieWriter::GetPath(TString& path, int32_t frame) {
    // Frames count from 1, so with a first number of 7 frame 1 is written to file 7.
    MakeFileName(GetOpenedPath(), frame + fFirstNumber - 1, path);
}

void TSequenceMovieWriter::SetFrameCount(int32_t count) {
    // The sum is made in 64 bits so that it cannot wrap before the comparison. The count is also
    // fixed while the writer is open.
    if (fWriting || int64_t(count) + fFirstNumber > kMostSequenceNumber) Failure(-1);
    fFrameCount = count;
}

bool TSequenceMovieWriter::FileQuery(int16_t code, const TString& path) {
    // Below 100 frames the whole range is asked about; from 100 on only the first file is. With
    // first number 1, 99 frames cover files 1 to 99 and 100 frames cover file 1 alone. A count of
    // 0 gives an empty range.
    const int32_t last = fFrameCount < 100 ? fFirstNumber + fFrameCount - 1 : fFirstNumber;
    return QueryNumberedFiles(code, fFirstNumber, last,
                              [&](int32_t number, TString& name) { MakeFileName(path, number, name); });
}
