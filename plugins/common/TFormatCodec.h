// plugins/common/TFormatCodec.h: what a file format plug-in of ours knows about one image file
// format, apart from the record and selectors of the plug-in interface.
//
// A codec reads a file's header and hands out its rows top to bottom, or writes a header and
// takes rows top to bottom, always in the interface's pixel layout (`TImageDescription`). The
// call sequences that the host drives, the record and the banding live in FormatEntry.
#pragma once

#include "interfaces/PlugInInterface.h"

#include <cstdint>
#include <memory>

class TPlugInFile;

/// Result codes our plug-ins answer.
constexpr int16_t kNoError = kPlugInNoError;
constexpr int16_t kFileError = -36; ///< the operating system refused a read or write
constexpr int16_t kOutOfMemory = kPlugInMemoryFull;
constexpr int16_t kUserCancelled = kPlugInUserCancelled; ///< the host's abort test answered true
/// The file is damaged, truncated or of a kind we do not read.
constexpr int16_t kCannotRead = kPlugInGeneralError;
/// The host asked for an image the format cannot hold, or called out of order.
constexpr int16_t kBadParameters = kPlugInGeneralError;

/// Raised inside a plug-in and turned into its result code at the entry point.
struct TPlugInError {
    int16_t code;
};

[[noreturn]] inline void FailPlugIn(int16_t code) {
    throw TPlugInError{code};
}

/// Image modes of the interface, in its numbering.
enum class TImageMode : int16_t {
    Bitmap = kModeBitmap,
    Grayscale = kModeGrayscale,
    Indexed = kModeIndexedColor,
    RGB = kModeRGB
};

/// One image as the interface describes it. Pixel rows handed between codec and host:
/// - Bitmap: `depth` 1, packed from the most significant bit, a set bit is black;
/// - Grayscale (0 black, 255 white) and Indexed: `depth` 8, one byte per pixel;
/// - RGB: `depth` 8, `planes` 3 (red, green, blue) or 4 (then alpha, 255 opaque, colours not
///   premultiplied), interleaved;
/// - CMYK (`kModeCMYK`, a mode only some codecs take): `depth` 8, `planes` 4 (cyan, magenta,
///   yellow, black; 0 no ink), interleaved.
struct TImageDescription {
    TImageMode mode = TImageMode::RGB;
    int32_t width = 0;
    int32_t height = 0;
    int16_t depth = 8;
    int16_t planes = 3;
    /// Resolution in pixels per inch, 16.16 fixed point; 0 when the file holds none.
    int32_t hRes = 0;
    int32_t vRes = 0;
    /// Colour table of Indexed images (entries past the file's table are 0).
    uint8_t red[256] = {};
    uint8_t green[256] = {};
    uint8_t blue[256] = {};

    /// Bytes of one pixel row in the layout above.
    int64_t RowBytes() const { return depth == 1 ? (int64_t(width) + 7) / 8 : int64_t(width) * planes; }
};

/// The animation an animation-format plug-in assembles over several write sequences on one data
/// cell: the host tells the rate and the loop flag (private selectors -1 and -3) between its
/// estimate and write passes, then writes one frame per write sequence into the same file.
struct TAnimation {
    int32_t frameRate = 10; ///< frames a second
    bool loop = true;
    int32_t framesWritten = 0;
    int64_t endOffset = 0; ///< where the next frame goes (the file's end marker is there)
    int32_t width = 0;     ///< of the first frame, which sizes the animation
    int32_t height = 0;
};

/// One image file format. A codec object serves one read or one write sequence.
class TFormatCodec {
public:
    virtual ~TFormatCodec() = default;

    /// The modes the host takes (its `hostModes`: bit n for mode n), told before `StartRead`; a
    /// codec that can hand a file in two modes hands the one the host takes.
    void SetHostModes(int16_t modes) { fHostModes = modes; }

    /// Reads the header of `file` (kept for the later calls) and describes the image. Raises
    /// kCannotRead for a damaged or unsupported file. Allocates nothing in proportion to the
    /// image's size.
    virtual void StartRead(const TPlugInFile& file, TImageDescription& image) = 0;
    /// Fills the next `count` rows (top to bottom, each `rowBytes` apart).
    virtual void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) = 0;

    /// Checks that the format can hold `image` (kBadParameters otherwise) and writes the header.
    virtual void StartWrite(const TPlugInFile& file, const TImageDescription& image) = 0;
    /// Writes the next `count` rows (top to bottom, each `rowBytes` apart).
    virtual void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) = 0;
    /// Completes the file after the last row.
    virtual void FinishWrite() = 0;

    /// The options phase: leaves the format's stored options in `record.revertInfo` (made with
    /// the record's handle procedures). The default format has none.
    virtual void MakeOptions(PlugInFormatRecord& record) { (void)record; }
    /// Takes the stored options of `record` before `StartWrite`. The default format has none.
    virtual void TakeOptions(const PlugInFormatRecord& record) { (void)record; }
    /// The animation this write sequence adds a frame to (not owned), told before `StartWrite`;
    /// none for a plain write.
    void SetAnimation(TAnimation* animation) { fAnimation = animation; }

protected:
    bool HostTakes(int16_t mode) const { return (uint16_t(fHostModes) >> mode) & 1; }
    TAnimation* GetAnimation() const { return fAnimation; }

private:
    int16_t fHostModes = 0;
    TAnimation* fAnimation = nullptr;
};

/// Converts between the interface's 16.16 pixels per inch and whole pixels per metre (the unit of
/// BMP and PNG files). Values saturate instead of overflowing; 0 stays 0.
int32_t PixelsPerMetreToFixedDpi(int64_t pixelsPerMetre);
int64_t FixedDpiToPixelsPerMetre(int32_t fixedDpi);
/// Converts a resolution in pixels per inch to 16.16, saturating; 0 for negative or NaN values.
int32_t DpiToFixed(double dpi);
/// The resolution to write: `fixedDpi`, or 72 pixels per inch when it is 0 or negative.
int32_t ResolutionToWrite(int32_t fixedDpi);

using CodecFactory = std::unique_ptr<TFormatCodec> (*)();
