// framework/TPictReader.h - reads the pixel images of a version-2 picture ('PICT') into a pixel
// map.
//
// The reader is no picture renderer: it walks the opcode stream, skips every drawing opcode by
// its data length and decodes only the pixel images (bits, packed bits and direct bits, with or
// without a mask region) into the pixel map, which it allocates at the size of the picture frame
// when the first image arrives. Multi-byte values are big-endian. Opcodes start on even stream
// positions.
//
// Rows of an image go to the pixel map's rows from the image bounds' top on; each row is at most
// its row length of bytes: PackBits runs that unpack past it are cut, and rows and bytes that
// fall outside the pixel map are read and dropped. Pixel sizes below 24 are placed byte after
// byte from the start of the row; 24 and more are planes of (bounds' width) bytes each, red,
// green and blue going to the offsets the map's `GetPixelLayout` gives (with four components the
// first plane is alpha and is dropped). Indexed pixels keep their index values; colour tables
// are read and dropped.
//
// This lives with the framework, not the foundation, because it writes into `KPixMap`, which
// the foundation may not include. Main thread only.
#pragma once

#include "foundation/Memory.h"
#include "foundation/Rect16.h"

#include <cstdint>
#include <memory>

class KPixMap;
class TPictReader;
class TStream;

/// One entry of the opcode table. With a handler the handler reads the data; otherwise a length
/// of 0 or more is the number of data bytes and -1 a 16-bit length followed by that many bytes.
struct TPictOpcodeEntry {
    int32_t length = 0;
    void (TPictReader::*handler)(TStream&) = nullptr;
};

/// Reads and drops `n` bytes in pieces of at most 1024; nothing for n <= 0. Raises -1 when the
/// stream ends first.
void SkipStreamBytes(TStream& stream, int32_t n);

/// The picture reader. One reader may read several pictures, one after another.
class TPictReader {
public:
    /// Opcodes 0x0000 .. 0x00A1 have table entries.
    static constexpr int kTableSize = 0xA2;

    /// Fills the opcode table.
    TPictReader();
    TPictReader(const TPictReader&) = delete;
    TPictReader& operator=(const TPictReader&) = delete;

    /// Reads one picture from the stream's position into the pixel map. Raises -1 for a null
    /// pixel map, for a picture that does not begin with the version-2 opcodes (0x0011, 0x02FF,
    /// 0x0C00), for image forms it does not read (1-bit bitmaps without the pixel-map flag, pixel
    /// types other than 0 and 16, component counts other than 1, 3 and 4, a pixel size below the
    /// components' bits or above 32, a frame without area), for bad colour table indices and
    /// packed counts, and when the stream ends inside the picture. A failure leaves the pixel map
    /// as far as it was filled.
    void Read(TStream& stream, KPixMap* pixMap);

private:
    // An image's pixel map record (the fields the reader uses).
    struct TPixMapRecord {
        Rect16 bounds;
        int16_t pixelType = 0, pixelSize = 0, componentCount = 0, componentSize = 0;
    };

    void ReadPicture(TStream& stream);
    void DispatchOpcode(TStream& stream, uint16_t opcode);

    // Opcode handlers.
    void SkipRegion(TStream& stream);
    /// Text opcodes: `Leading` bytes, then a count byte and that many characters.
    template <int Leading>
    void SkipText(TStream& stream);
    void SkipLongComment(TStream& stream);
    void ReadPixPattern(TStream& stream);
    /// Pixel image opcodes: bits (not packed), packed bits, direct bits (a base address first),
    /// each with or without a mask region.
    enum class ImageForm { Bits, PackedBits, DirectBits };
    template <ImageForm Form, bool WithRegion>
    void ReadImageOpcode(TStream& stream);

    void ReadPixelImage(TStream& stream, bool withRegion, bool packed);
    TPixMapRecord ReadPixMapRecord(TStream& stream);
    void ReadColorTable(TStream& stream);
    /// The rows of an image (or of a pattern when `target` is null: read and dropped).
    void UnpackRows(TStream& stream, const TPixMapRecord& record, int32_t rowLength, bool packed, KPixMap* target);

    Rect16 fFrame;
    int16_t fFrameWidth = 0;
    std::unique_ptr<TPictOpcodeEntry, BlockFreer> fOpcodes;
    bool fPixMapAllocated = false;
    KPixMap* fPixMap = nullptr;
};
