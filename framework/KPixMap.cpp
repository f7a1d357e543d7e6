// framework/KPixMap.cpp - the abstract pixel map, the icon decoders and colour tables.
#include "framework/KPixMap.h"

#include "foundation/Memory.h"
#include "framework/KSystem.h"
#include "framework/TPictReader.h"
#include "framework/detail/ResourceDecoding.h"

#include <memory>

using namespace decoding_detail;

namespace {

/// A square icon of `size` rows of `rowBytes` bytes each at `depth` bits per pixel.
struct TIconForm {
    // `rowBytes` is size x depth / 8: 32 x 1 / 8 = 4 for the large bitmap, 16 x 8 / 8 = 16 for the
    // small 8-bit icon. It must not exceed 32, the row buffer of `DecodeIcon`.
    int16_t depth, size, rowBytes;
};
constexpr TIconForm kLargeBitmap{1, 32, 4};
constexpr TIconForm kSmallBitmap{1, 16, 2};
constexpr TIconForm kLarge8Bit{8, 32, 32};
constexpr TIconForm kSmall8Bit{8, 16, 16};

// The length of the whole image is checked first, so that a short resource fails before the map is
// reallocated: 32 x 4 = 128 bytes for the large bitmap, 32 x 32 = 1024 for the large 8-bit icon.
void DecodeIcon(KPixMap& map, TStream& data, const TIconForm& form) {
    NeedBytes(data, int32_t(form.size) * form.rowBytes);
    map.Allocate(form.depth, form.size, form.size, false);
    if (form.depth == 1) {
        map.SetColorEntry(0, kWhiteRGB);
        map.SetColorEntry(1, kBlackRGB);
    }
    // Made after `Allocate`, because it addresses the pixels made there; `UnlockBits` below ends
    // the access.
    const TPixelRows rows(map);
    uint8_t row[32];
    for (int32_t r = 0; r < form.size; ++r) {
        ReadBytesOrFail(data, row, form.rowBytes);
        rows.CopyToRow(r, row, form.rowBytes);
    }
    map.UnlockBits();
}

// The record of a bitmap inside a 'cicn': base address (ignored), row bytes, bounds.
int16_t ReadBitmapRecord(TStream& data) {
    int32_t baseAddress = 0;
    int16_t rowBytes = 0;
    Rect16 bounds;
    ReadLong(data, baseAddress);
    ReadShort(data, rowBytes);
    ReadRect16(data, bounds);
    // `DecodeColorIcon` multiplies the row bytes by the height to skip forward; a negative value
    // would move the stream back.
    if (rowBytes < 0) FailMalformedResource();
    return rowBytes;
}

// Besides naming the depths a 'cicn' may have, this keeps the depth positive, which `1 << depth`
// in the decoder relies on.
bool IsPixelDepth(int16_t depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// Walks the 'cicn' strictly in stored order, with no offsets to jump by. Each field must therefore
// be consumed at its exact width, even those whose value is unused, or everything after it is
// misread.
void DecodeColorIcon(KPixMap& map, TStream& data) {
    // Pixel map record.
    int32_t baseAddress = 0, packSize = 0, hRes = 0, vRes = 0, planeBytes = 0, table = 0, reserved = 0;
    int16_t rowBytes = 0, version = 0, packType = 0, pixelType = 0, depth = 0, componentCount = 0,
            componentSize = 0;
    Rect16 bounds;
    ReadLong(data, baseAddress);
    ReadShort(data, rowBytes);
    // Clears the top bit, which in QuickDraw marks a pixel map and is not part of the length:
    // 0x8010 becomes 16. The result lies in 0 .. 32767.
    rowBytes &= 0x7FFF;
    ReadRect16(data, bounds);
    ReadShort(data, version);
    ReadShort(data, packType);
    ReadLong(data, packSize);
    ReadLong(data, hRes);
    ReadLong(data, vRes);
    ReadShort(data, pixelType);
    ReadShort(data, depth);
    ReadShort(data, componentCount);
    ReadShort(data, componentSize);
    ReadLong(data, planeBytes);
    ReadLong(data, table);
    ReadLong(data, reserved);
    // Mask and icon bitmap records, the icon data handle.
    const int16_t maskRowBytes = ReadBitmapRecord(data);
    const int16_t iconRowBytes = ReadBitmapRecord(data);
    int32_t iconData = 0;
    ReadLong(data, iconData);

    // The difference of two 16-bit edges may not fit in 16 bits: -32768 to 32767 gives 65535. The
    // test below rejects that before `Allocate` takes the sizes as `int16_t`.
    const int32_t width = int32_t(bounds.right) - bounds.left;
    const int32_t height = int32_t(bounds.bottom) - bounds.top;
    if (width <= 0 || width > INT16_MAX || height <= 0 || height > INT16_MAX || !IsPixelDepth(depth))
        FailMalformedResource();

    // The mask, the map, the 1-bit icon.
    NeedBytes(data, int64_t(height) * maskRowBytes);
    // Height and row bytes are at most 32767 each, so the 32-bit product stays at or below
    // 1,073,676,289 and cannot overflow.
    data.Seek(height * maskRowBytes, SeekMode::FromCurrent);
    map.Allocate(depth, int16_t(width), int16_t(height), false);
    NeedBytes(data, int64_t(height) * iconRowBytes);
    data.Seek(height * iconRowBytes, SeekMode::FromCurrent);

    // The colour table, entry by entry; a deep map has no table to take it.
    int16_t flags = 0;
    const int32_t colors = ReadColorTableHeader(data, flags);
    // A table with more entries than the depth can index is malformed: 4 bits allow at most 16. A
    // shorter table is accepted.
    if (depth <= 8 && colors > (1 << depth)) FailMalformedResource();
    // Entries are placed by position and the stored `value` is dropped. Above 8 bits they are
    // still read, because the pixel rows start right after them.
    for (int32_t i = 0; i < colors; ++i) {
        int16_t value = 0;
        const RGBColor16 color = ReadColorTableEntry(data, value);
        if (depth <= 8) map.SetColorEntry(int16_t(i), color);
    }

    // The pixel rows: as much of each as the map's row holds.
    NeedBytes(data, int64_t(height) * rowBytes);
    const TPixelRows rows(map);
    // One byte more than a row, so that row bytes of 0 still ask for a block. The `unique_ptr`
    // frees it when an exception leaves the loop.
    std::unique_ptr<uint8_t, BlockFreer> row(static_cast<uint8_t*>(AllocBlock(size_t(rowBytes) + 1)));
    for (int32_t r = 0; r < height; ++r) {
        ReadBytesOrFail(data, row.get(), rowBytes);
        rows.CopyToRow(r, row.get(), rowBytes);
    }
    map.UnlockBits();
}

} // namespace

void FailMalformedResource() {
    Failure(kMalformedResource, 0);
    throw TFailure(kMalformedResource, 0); // only reached without any failure frame
}

// KPixMap Definition

KPixMap::~KPixMap() = default;

// The operation raises instead of being declared pure, so a platform's map class can be made
// without implementing every operation.
void KPixMap::Allocate(int16_t, int16_t, int16_t, bool) {
    PureVirtualFailure();
}
void KPixMap::AllocateForDevice(intptr_t, intptr_t) {}
void KPixMap::SetFontInfo(intptr_t, intptr_t, intptr_t) {}
void KPixMap::Reset(intptr_t, intptr_t, intptr_t) {}
void KPixMap::SetColorTable(const RGBColor16*, int16_t) {
    PureVirtualFailure();
}
void KPixMap::GetColorTable(RGBColor16*&, int16_t&) {
    PureVirtualFailure();
}
void KPixMap::GetColorEntry(RGBColor16&, int16_t) {
    PureVirtualFailure();
}
void KPixMap::SetColorEntry(int16_t, RGBColor16) {
    PureVirtualFailure();
}
uint8_t* KPixMap::GetBaseAddress(int32_t&) {
    PureVirtualFailure();
    return nullptr;
}
void KPixMap::UnlockBits() {
    PureVirtualFailure();
}
void KPixMap::GetSize(int16_t&, int16_t&, int16_t&) {
    PureVirtualFailure();
}
void KPixMap::GetPixelLayout(int16_t&, int16_t&, int16_t&, int16_t&) {
    PureVirtualFailure();
}
bool KPixMap::SetLocked(bool) {
    return false;
}
void KPixMap::SetFlags(int16_t) {}
void KPixMap::Select() {}
void KPixMap::Hook(intptr_t) {}
void KPixMap::CopyToPort(KPort&, const Rect16&, const Rect16&, int16_t) {
    PureVirtualFailure();
}

// Decoders

void DecodeIconResource(KPixMap& pixMap, OSType type, TStream& data) {
    DecodeResource([&] {
        switch (type) {
        // Both types begin with the same 128 bytes of 1-bit image, so one form serves them.
        case 'ICN#':
        case 'ICON':
            DecodeIcon(pixMap, data, kLargeBitmap);
            break;
        case 'SICN':
            DecodeIcon(pixMap, data, kSmallBitmap);
            break;
        case 'icl8':
            DecodeIcon(pixMap, data, kLarge8Bit);
            break;
        case 'ics8':
            DecodeIcon(pixMap, data, kSmall8Bit);
            break;
        case 'cicn':
            DecodeColorIcon(pixMap, data);
            break;
        case 'PICT': {
            TPictReader reader;
            reader.Read(data, &pixMap);
            break;
        }
        default:
            break; // no decoder: the map stays as it was
        }
    });
}

void ReadIconResource(KPixMap& pixMap, KResourceFile* file, OSType type, int16_t id) {
    KResourceRef resource = file ? file->GetResource(type, id) : GetResource(type, id);
    if (!resource) {
        Failure(kIconResourceMissing, 0);
        return;
    }
    // The stream takes the reference over; `resource` must not be used after this.
    KResourceStream data(std::move(resource));
    DecodeIconResource(pixMap, type, data);
}

int16_t ReadColorTable(int16_t id, RGBColor16*& entries, int16_t& count) {
    KResourceRef resource = GetResource('clut', id);
    if (!resource) {
        Failure(-5, 0);
        return 0;
    }
    KResourceStream data(std::move(resource));
    int32_t colors = 0;
    DecodeResource([&] {
        int16_t flags = 0;
        colors = ReadColorTableHeader(data, flags);
        if (colors > INT16_MAX) FailMalformedResource();
        // The room is checked before the first entry is written: room for 16 against a table of
        // 256 raises -2 with the array untouched.
        if (entries && count < colors) {
            Failure(-2, 0);
            return;
        }
        // Stored in the caller's pointer before the entries are read, so the array is already the
        // caller's if a later entry raises.
        if (!entries) entries = static_cast<RGBColor16*>(NewZeroedBlock(size_t(colors), sizeof(RGBColor16)));
        for (int32_t i = 0; i < colors; ++i) {
            int16_t value = 0;
            entries[i] = ReadColorTableEntry(data, value);
        }
    });
    count = int16_t(colors);
    return count;
}
