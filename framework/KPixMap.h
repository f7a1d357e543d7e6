// framework/KPixMap.h - the abstract offscreen pixel map, the decoders of icon and picture
// resources into it, and colour tables.
//
// The platform implements the pixel map (`KPlatform::NewPixMap`). Rows are addressed from the
// top: row r starts at `GetBaseAddress` + r x row stride, and the stride may be negative (rows
// stored bottom-up); each row holds |stride| bytes.
//
// Decoded resources (big-endian; only these parts are read):
//   'ICN#', 'ICON'  1-bit 32 x 32: 32 rows of 4 bytes (an 'ICN#' mask after them is not read)
//   'SICN'          1-bit 16 x 16: 16 rows of 2 bytes (the first icon of the list)
//   'icl8', 'ics8'  8-bit 32 x 32 and 16 x 16, rows of 32 and 16 bytes, colours of the
//                   platform's standard 8-bit table
//   'cicn'          the depth of its pixel map record, with its colour table
//   'PICT'          through the picture reader (`TPictReader`)
// 1-bit maps get colour entry 0 white and entry 1 black. Resource bytes come from outside the
// program: every size, count and index is checked against the resource's length and the pixel
// map's size, and a malformed resource raises -1 (`kMalformedResource`) without reading or
// writing out of bounds. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KUIDefaults.h"

#include <cstdint>

class KPort;
class KResourceFile;
class TStream;

/// Raised for a resource or picture whose bytes do not hold what they announce.
constexpr int16_t kMalformedResource = -1;
/// Raised by `ReadIconResource` when the resource is missing.
constexpr int16_t kIconResourceMissing = -20023;

/// Flag bits of `KPixMap::SetFlags`, for platforms whose maps may hand their own pixels over to
/// the display device. The map keeps its own pixels and colour table after it has been drawn, so
/// that its colours can be changed between draws.
constexpr int16_t kPixMapKeepPixels = 1;
/// Drawing into the map (through a port it is attached to) goes into its own pixels, at its own
/// depth and through its own colour table.
constexpr int16_t kPixMapDrawIntoPixels = 2;

/// Raises `kMalformedResource` (message 0).
[[noreturn]] void FailMalformedResource();

/// An abstract offscreen pixel map. Abstract operations raise -3 (`PureVirtualFailure`) unless
/// the platform implements them; the others do nothing or answer false.
class KPixMap {
public:
    KPixMap() = default;
    virtual ~KPixMap();
    KPixMap(const KPixMap&) = delete;
    KPixMap& operator=(const KPixMap&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Pixels of `depth` bits (0: the display's depth), `width` x `height`; `deviceBitmap` asks
    /// for a bitmap of the display device instead of independent pixels.
    virtual void Allocate(int16_t depth, int16_t width, int16_t height, bool deviceBitmap);
    /// Prepares the map for drawing an image description into a port. Nothing here.
    virtual void AllocateForDevice(intptr_t description, intptr_t port);
    /// Nothing here.
    virtual void SetFontInfo(intptr_t a, intptr_t b, intptr_t c);
    /// Nothing here.
    virtual void Reset(intptr_t a, intptr_t b, intptr_t c);
    /// Sets entries 0 .. count - 1 of the colour table.
    virtual void SetColorTable(const RGBColor16* entries, int16_t count);
    /// Fills the colour table into `entries` (null: an array is allocated for the caller, freed
    /// with `FreeBlock`); `count` in: the array's room, out: the entries.
    virtual void GetColorTable(RGBColor16*& entries, int16_t& count);
    virtual void GetColorEntry(RGBColor16& color, int16_t index);
    virtual void SetColorEntry(int16_t index, RGBColor16 color);
    /// The first (top) row; `rowStride` receives the distance in bytes from a row to the next
    /// one down (negative for rows stored bottom-up). Null without pixels.
    virtual uint8_t* GetBaseAddress(int32_t& rowStride);
    /// Ends the access that `GetBaseAddress` began.
    virtual void UnlockBits();
    virtual void GetSize(int16_t& width, int16_t& height, int16_t& depth);
    /// For pixels of 24 bits and more: the byte offsets of red, green and blue within a pixel
    /// and the bytes from one pixel to the next.
    virtual void GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes);
    /// Whether colour entry 0 follows the destination's background; answers the previous
    /// setting. False here.
    virtual bool SetLocked(bool locked);
    /// Replaces the flags (`kPixMapKeepPixels`, `kPixMapDrawIntoPixels` and the platform's own).
    /// Nothing here: the map always holds its own pixels.
    virtual void SetFlags(int16_t flags);
    /// Nothing here.
    virtual void Select();
    /// Nothing here.
    virtual void Hook(intptr_t value);
    /// Copies the source rectangle into the port's destination rectangle.
    virtual void CopyToPort(KPort& port, const Rect16& source, const Rect16& destination, int16_t mode);
};

/// Reads resource `type` `id` from `file`'s chain (null: the current chain) and decodes it into
/// the pixel map (see above); a type without a decoder leaves the map as it was. Raises -20023
/// when the resource is missing and -1 when it is malformed. The resource is freed on every exit.
void ReadIconResource(KPixMap& pixMap, KResourceFile* file, OSType type, int16_t id);

/// Decodes the resource bytes that `data` holds from its current position to its end as a
/// resource of `type` into the pixel map (the step of `ReadIconResource` after the lookup).
void DecodeIconResource(KPixMap& pixMap, OSType type, TStream& data);

/// Reads 'clut' `id` of the current chain: seed (32 bits), flags (16), entries minus one (16),
/// then per entry a value (16, ignored) and red, green, blue (16 each). With `entries` given,
/// `count` must be the room for all entries (-2 otherwise); with null an array is allocated
/// (freed by the caller with `FreeBlock`). `count` becomes the number of entries, which is also
/// answered. Raises -5 when the resource is missing and -1 when it is malformed.
int16_t ReadColorTable(int16_t id, RGBColor16*& entries, int16_t& count);
