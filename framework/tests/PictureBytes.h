// Test helper: builds version-2 pictures ('PICT') byte by byte.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/tests/ResourceFileBuilder.h"

#include <cstdint>
#include <vector>

namespace picture_test {

using resource_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;

inline void PutRect(Bytes& b, const Rect16& r) {
    Put16(b, uint16_t(r.top));
    Put16(b, uint16_t(r.left));
    Put16(b, uint16_t(r.bottom));
    Put16(b, uint16_t(r.right));
}

/// The size word, the frame, the version-2 opcodes and the 24-byte header record.
inline Bytes PictureStart(const Rect16& frame) {
    Bytes b;
    Put16(b, 0);
    PutRect(b, frame);
    Put16(b, 0x0011);
    Put16(b, 0x02FF);
    Put16(b, 0x0C00);
    b.insert(b.end(), 24, 0);
    return b;
}

/// An opcode at the next even position.
inline void PutOpcode(Bytes& b, uint16_t opcode) {
    if (b.size() & 1) b.push_back(0);
    Put16(b, opcode);
}

inline void PutEnd(Bytes& b) {
    PutOpcode(b, 0x00FF);
}

/// A pixel image opcode (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B) with its record and rows.
struct Image {
    uint16_t opcode = 0x98;
    uint16_t rowBytes = 0; ///< the row length; the pixel-map flag is added
    Rect16 bounds;
    int16_t pixelType = 0, pixelSize = 8, componentCount = 1, componentSize = 8;
    /// Colour table entries (pixel type 0): {index, red, green, blue}.
    std::vector<std::vector<uint16_t>> colors = {{0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0}};
    uint16_t colorFlags = 0;
    Bytes rows; ///< the rows as stored
    bool withFlag = true;
};

/// The pixel map record after the row bytes word.
inline void PutPixMapRecord(Bytes& b, const Image& image) {
    PutRect(b, image.bounds);
    Put16(b, 0);               // version
    Put16(b, 0);               // packing type
    Put32(b, 0);               // packed size
    Put32(b, 72 << 16);        // resolutions
    Put32(b, 72 << 16);
    Put16(b, uint16_t(image.pixelType));
    Put16(b, uint16_t(image.pixelSize));
    Put16(b, uint16_t(image.componentCount));
    Put16(b, uint16_t(image.componentSize));
    Put32(b, 0); // plane bytes
    Put32(b, 0); // colour table handle
    Put32(b, 0); // reserved
}

inline void PutColorTable(Bytes& b, const Image& image) {
    Put32(b, 0);
    Put16(b, image.colorFlags);
    Put16(b, uint16_t(image.colors.size() - 1));
    for (const std::vector<uint16_t>& entry : image.colors)
        for (uint16_t value : entry) Put16(b, value);
}

inline void PutImage(Bytes& b, const Image& image) {
    PutOpcode(b, image.opcode);
    if (image.opcode == 0x9A || image.opcode == 0x9B) Put32(b, 0); // base address
    Put16(b, uint16_t((image.withFlag ? 0x8000 : 0) | image.rowBytes));
    PutPixMapRecord(b, image);
    if (image.pixelType == 0) PutColorTable(b, image);
    PutRect(b, image.bounds); // source
    PutRect(b, image.bounds); // destination
    Put16(b, 0);              // transfer mode
    if (image.opcode == 0x91 || image.opcode == 0x99 || image.opcode == 0x9B) {
        Put16(b, 10); // a rectangular region
        PutRect(b, image.bounds);
    }
    b.insert(b.end(), image.rows.begin(), image.rows.end());
}

/// A packed row: its byte count (a byte, or a word for row lengths of 251 and more) and bytes.
inline Bytes PackedRow(uint16_t rowLength, const Bytes& packed) {
    Bytes b;
    if (rowLength >= 251) Put16(b, uint16_t(packed.size()));
    else b.push_back(uint8_t(packed.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& part : parts) b.insert(b.end(), part.begin(), part.end());
    return b;
}

/// A picture of the frame with one image.
inline Bytes PictureWith(const Rect16& frame, const Image& image) {
    Bytes b = PictureStart(frame);
    PutImage(b, image);
    PutEnd(b);
    return b;
}

/// A picture of one row of 8 pixels of colour index 0x5A, packed.
inline Bytes OneRowPicture() {
    Image image;
    image.rowBytes = 8;
    image.bounds = {0, 0, 1, 8};
    image.rows = PackedRow(8, Bytes{0xF9, 0x5A});
    return PictureWith({0, 0, 1, 8}, image);
}

} // namespace picture_test
