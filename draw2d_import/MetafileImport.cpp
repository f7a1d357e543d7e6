// draw2d_import/MetafileImport.cpp - the metafile reader and its record player.
#include "draw2d_import/MetafileImport.h"

#include "controls/TProgressTask.h"
#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"
#include "draw2d_import/TGTFNode.h"
#include "foundation/Failure.h"
#include "foundation/TStream.h"

#include <cstring>

namespace {

/// The failure when no metafile can be made of the bytes.
constexpr int16_t kNoMetafile = -5;

/// The metafile header: type 1 (memory) or 2 (disk), its own size in words, the size of the
/// whole metafile in words.
constexpr size_t kHeaderTypeOffset = 0;
constexpr size_t kHeaderSizeOffset = 2;
constexpr size_t kHeaderWordsOffset = 6;
constexpr uint16_t kHeaderWords = kMetafileHeaderSize / 2;
/// The units per inch of the placeable header.
constexpr size_t kPlaceableUnitsOffset = 14;

/// Record head: size in words, function.
constexpr size_t kRecordFunctionOffset = 4;
/// The smallest record: its head.
constexpr uint32_t kMinimumRecordWords = kMetaRecordHeadSize / 2;

/// The fields of pen and brush creation records: a pen's style, width x and colour; a brush's
/// style, colour and hatch.
constexpr size_t kObjectStyleOffset = 6;
constexpr size_t kPenWidthOffset = 8;
constexpr size_t kPenColorOffset = 12;
constexpr size_t kPenRecordSize = 16;
constexpr size_t kBrushColorOffset = 8;
constexpr size_t kBrushRecordSize = 14;
constexpr int16_t kNullPen = 5;
constexpr uint16_t kNullBrush = 1;
constexpr uint16_t kPatternBrush = 3;

/// Fill modes of SetPolyFillMode: alternate and winding.
constexpr uint32_t kAlternateFill = 1;
constexpr uint32_t kWindingFill = 2;

int16_t Signed16(const uint8_t* bytes) {
    return static_cast<int16_t>(ReadLittle16(bytes));
}

/// Parameter i (0-based) of a record.
int16_t Parameter(const uint8_t* record, size_t i) {
    return Signed16(record + kMetaRecordHeadSize + 2 * i);
}

/// Whether a record of `size` bytes holds `count` parameters.
bool HoldsParameters(size_t size, size_t count) {
    return size >= kMetaRecordHeadSize + 2 * count;
}

/// Reads exactly `n` bytes; -5 when the stream has fewer (false when no frame catches it).
bool ReadOrFail(TStream& stream, void* buffer, size_t n) {
    if (stream.Read(buffer, static_cast<int32_t>(n)) == static_cast<int32_t>(n)) return true;
    Failure(kNoMetafile, 0);
    return false;
}

/// A colour reference 0x00BBGGRR, each byte taken as the high byte of a 16-bit component.
void SetColorReference(TColor& color, uint32_t reference) {
    color.SetRGB16(uint16_t((reference & 0xFF) << 8), uint16_t(((reference >> 8) & 0xFF) << 8),
                   uint16_t(((reference >> 16) & 0xFF) << 8));
}

} // namespace

void ImportMetafile(TStream& stream, TDrawingSink& sink, bool clipboardForm) {
    if (clipboardForm) return Failure(kNoMetafile, 0);
    // The importer goes on every way out; its failures pass on as they are.
    auto importer = std::make_unique<TMetafileImporter>(stream, sink, clipboardForm);
    importer->Run();
}

TMetafileImporter::TMetafileImporter(TStream& stream, TDrawingSink& sink, bool clipboardForm)
    : fSink(sink), fStream(stream), fClipboardForm(clipboardForm ? 1 : 0) {
    fStyle.cap = 0;
    fStyle.join = 0;
}

TMetafileImporter::~TMetafileImporter() = default;

void TMetafileImporter::LoadMetafile() {
    // 1. The placeable header's key.
    fStream.Seek(0, SeekMode::FromStart);
    uint8_t key[4] = {};
    const bool keyRead = fStream.Read(key, 4) == 4;
    fPlaceable = keyRead && ReadLittle32(key) == kPlaceableMetafileKey;
    fStream.Seek(0, SeekMode::FromStart);

    // 2. The scale of the placeable header; 0 units per inch would divide by zero.
    size_t start = 0;
    if (fPlaceable) {
        uint8_t placeable[kPlaceableHeaderSize];
        if (!ReadOrFail(fStream, placeable, kPlaceableHeaderSize)) return;
        const int16_t unitsPerInch = Signed16(placeable + kPlaceableUnitsOffset);
        fScale = unitsPerInch == 0 ? 1.0f : 72.0f / unitsPerInch;
        start = kPlaceableHeaderSize;
    }

    // 3. The metafile header and the size of the bits, checked against the stream.
    uint8_t header[kMetafileHeaderSize];
    if (!ReadOrFail(fStream, header, kMetafileHeaderSize)) return;
    const uint16_t type = ReadLittle16(header + kHeaderTypeOffset);
    const uint64_t size = uint64_t{ReadLittle32(header + kHeaderWordsOffset)} * 2;
    if ((type != 1 && type != 2) || ReadLittle16(header + kHeaderSizeOffset) != kHeaderWords ||
        size < kMetafileHeaderSize)
        return Failure(kNoMetafile, 0);
    const int32_t length = fStream.GetLength();
    if (length < 0 || size > uint64_t(length) - start) return Failure(kNoMetafile, 0);

    // 4. The bits in a block of their own.
    fBits.reset(static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1)));
    if (!fBits) return Failure(kNoMetafile, 0);
    fStream.Seek(static_cast<int32_t>(start), SeekMode::FromStart);
    if (!ReadOrFail(fStream, fBits.get(), size_t(size))) return;
    fMetafileSize = static_cast<uint32_t>(size);
}

void TMetafileImporter::Run() {
    LoadMetafile();
    TDrawBounds bounds;
    fSink.BeginPicture(bounds);

    // The records follow the header; each is checked against the bits before it is played.
    const uint8_t* bits = fBits.get();
    size_t offset = kMetafileHeaderSize;
    while (offset < fMetafileSize) {
        const size_t left = fMetafileSize - offset;
        if (left < kMetaRecordHeadSize) return Failure(kNoMetafile, 0);
        const uint8_t* record = bits + offset;
        const uint32_t words = ReadLittle32(record);
        if (words < kMinimumRecordWords || uint64_t{words} * 2 > left) return Failure(kNoMetafile, 0);
        if (ReadLittle16(record + kRecordFunctionOffset) == kMetaEndOfFile) break;
        const size_t size = size_t{words} * 2;
        if (!MetafileRecordProc(record, size)) return Failure(fErrorCode, fErrorMessage);
        offset += size;
    }

    EndLinePath();
    fSink.EndPicture();
    fBits.reset(); // nothing plays them again
}

bool TMetafileImporter::MetafileRecordProc(const uint8_t* record, size_t size) {
    TFailureFrame frame;
    try {
        if (TProgressTask* task = GetCurrentProgressTask())
            task->Update(int32_t{ReadLittle16(record)} + 6, false);
        PlayRecord(record, size);
        frame.Remove();
        return true;
    } catch (const TFailure& failure) { // kept for the walk to raise once it has stopped
        fErrorCode = failure.Number();
        fErrorMessage = failure.Message();
        return false;
    }
}

Vector2 TMetafileImporter::MapPoint(int16_t x, int16_t y) const {
    const float dy = float(y) - fWindowOrigin.y;
    float mappedY = dy;
    if (fExtentSet) {
        const float h = fWindowExtent.y;
        mappedY = h >= 0 ? h - dy : dy - h;
    }
    return {(float(x) - fWindowOrigin.x) * fScale, mappedY * fScale};
}

void TMetafileImporter::PlayRecord(const uint8_t* record, size_t size) {
    switch (ReadLittle16(record + kRecordFunctionOffset)) {
    case kMetaSetPolyFillMode: {
        if (!HoldsParameters(size, 1)) return;
        // A 32-bit mode; a record of one parameter holds only its low half.
        uint32_t mode = ReadLittle16(record + kMetaRecordHeadSize);
        if (HoldsParameters(size, 2)) mode |= uint32_t{ReadLittle16(record + kMetaRecordHeadSize + 2)} << 16;
        if (mode == kAlternateFill) fStyle.fillRule = 0;
        else if (mode == kWindingFill) fStyle.fillRule = 1;
        return;
    }
    case kMetaSelectObject:
        if (HoldsParameters(size, 1)) SelectObject(ReadLittle16(record + kMetaRecordHeadSize));
        return;
    case kMetaDeleteObject:
        if (HoldsParameters(size, 1)) DeleteObject(ReadLittle16(record + kMetaRecordHeadSize));
        return;
    case kMetaSetWindowOrg:
        if (HoldsParameters(size, 2)) fWindowOrigin = {float(Parameter(record, 1)), float(Parameter(record, 0))};
        return;
    case kMetaSetWindowExt:
        if (!HoldsParameters(size, 2)) return;
        fWindowExtent = {float(Parameter(record, 1)), float(Parameter(record, 0))};
        fExtentSet = 1;
        return;
    case kMetaLineTo:
    case kMetaMoveTo:
        if (HoldsParameters(size, 2)) MoveOrLineTo(record, ReadLittle16(record + kRecordFunctionOffset) == kMetaMoveTo);
        return;
    case kMetaCreatePenIndirect:
        if (size >= kPenRecordSize) KeepCreationRecord(record, size);
        return;
    case kMetaCreateBrushIndirect:
        if (size >= kBrushRecordSize) KeepCreationRecord(record, size);
        return;
    case kMetaPolygon:
    case kMetaPolyline: {
        if (!HoldsParameters(size, 1)) return;
        const int16_t count = Parameter(record, 0);
        if (count < 1 || !HoldsParameters(size, 1 + 2 * size_t(count))) return;
        EndLinePath();
        if (ReadLittle16(record + kRecordFunctionOffset) == kMetaPolygon) {
            DrawPolygon(record + kMetaRecordHeadSize + 2, count, fStyle);
        } else {
            TDrawStyle open = fStyle;
            open.hasFill = 0;
            DrawPolygon(record + kMetaRecordHeadSize + 2, count, open);
        }
        return;
    }
    case kMetaEllipse:
        if (HoldsParameters(size, 4)) DrawEllipseRecord(record);
        return;
    case kMetaRectangle:
        if (HoldsParameters(size, 4)) DrawRectangleRecord(record);
        return;
    case kMetaPolyPolygon:
        DrawPolyPolygon(record, size);
        return;
    default:
        return;
    }
}

void TMetafileImporter::KeepCreationRecord(const uint8_t* record, size_t size) {
    Block copy(static_cast<uint8_t*>(AllocBlock(size)));
    std::memcpy(copy.get(), record, size);
    fPendingObject = std::move(copy);
}

void TMetafileImporter::SelectObject(int32_t index) {
    if (fPendingObject) {
        std::vector<Block>& bound = fObjectTable[index];
        bound.push_back(std::move(fPendingObject));
        ApplyCreationRecord(bound.back().get());
        return;
    }
    // The newest binding of the index counts.
    const auto found = fObjectTable.find(index);
    if (found != fObjectTable.end() && !found->second.empty())
        ApplyCreationRecord(found->second.back().get());
}

void TMetafileImporter::DeleteObject(int32_t index) {
    const auto found = fObjectTable.find(index);
    if (found == fObjectTable.end() || found->second.empty()) return;
    found->second.pop_back();
    if (found->second.empty()) fObjectTable.erase(found);
}

void TMetafileImporter::ApplyCreationRecord(const uint8_t* record) {
    // Only pen and brush records are kept, each at least as long as the fields read here.
    if (ReadLittle16(record + kRecordFunctionOffset) == kMetaCreatePenIndirect) {
        if (Signed16(record + kObjectStyleOffset) == kNullPen) {
            fStyle.hasStroke = 0;
        } else {
            fStyle.hasStroke = 1;
            fStyle.width = float(Signed16(record + kPenWidthOffset)) * fScale;
        }
        SetColorReference(fStyle.strokeColor, ReadLittle32(record + kPenColorOffset));
        return;
    }
    const uint16_t style = ReadLittle16(record + kObjectStyleOffset);
    if (style == kPatternBrush) return;
    fStyle.hasFill = style != kNullBrush;
    SetColorReference(fStyle.fillColor, ReadLittle32(record + kBrushColorOffset));
}

void TMetafileImporter::MoveOrLineTo(const uint8_t* record, bool move) {
    const Vector2 point = MapPoint(Parameter(record, 1), Parameter(record, 0));
    if (move) EndLinePath();
    if (fLineOpen) {
        fSink.LineTo(point);
    } else {
        fSink.BeginPath(point, fStyle);
        fLineOpen = true;
    }
}

void TMetafileImporter::DrawPolygon(const uint8_t* points, int32_t count, const TDrawStyle& style) {
    auto point = [&](int32_t i) { return MapPoint(Signed16(points + 4 * i), Signed16(points + 4 * i + 2)); };
    fSink.BeginPath(point(0), style);
    for (int32_t i = 1; i < count; ++i) fSink.LineTo(point(i));
    fSink.EndPath();
}

void TMetafileImporter::DrawPolyPolygon(const uint8_t* record, size_t size) {
    if (!HoldsParameters(size, 1)) return;
    const int16_t polygons = Parameter(record, 0);
    const size_t groups = polygons > 0 ? size_t(polygons) : 0;
    if (!HoldsParameters(size, 1 + groups)) return;
    // Every count and every point must lie within the record.
    size_t points = 0;
    for (size_t i = 0; i < groups; ++i) points += ReadLittle16(record + kMetaRecordHeadSize + 2 + 2 * i);
    if (!HoldsParameters(size, 1 + groups + 2 * points)) return;

    EndLinePath();
    TDrawFillMode mode;
    mode.type = polygons > 1 ? kDrawCompoundPath : kDrawPlainGroup;
    fSink.BeginGroup(mode);
    const uint8_t* next = record + kMetaRecordHeadSize + 2 + 2 * groups;
    for (size_t i = 0; i < groups; ++i) {
        const uint16_t count = ReadLittle16(record + kMetaRecordHeadSize + 2 + 2 * i);
        if (count > 0) DrawPolygon(next, count, fStyle); // a polygon of no points draws nothing
        next += 4 * size_t{count};
    }
    fSink.EndGroup();
}

void TMetafileImporter::DrawEllipseRecord(const uint8_t* record) {
    const int16_t bottom = Parameter(record, 0), right = Parameter(record, 1);
    const int16_t top = Parameter(record, 2), left = Parameter(record, 3);
    EndLinePath();
    const TDrawTransform identity;
    DrawEllipse(fSink, MapPoint(left, int16_t(bottom - 1)), MapPoint(int16_t(right - 1), top), fStyle, identity);
}

void TMetafileImporter::DrawRectangleRecord(const uint8_t* record) {
    const int16_t bottom = Parameter(record, 0), right = Parameter(record, 1);
    const int16_t top = Parameter(record, 2), left = Parameter(record, 3);
    EndLinePath();
    const int16_t lastRow = int16_t(bottom - 1), lastColumn = int16_t(right - 1);
    fSink.BeginPath(MapPoint(left, top), fStyle);
    fSink.LineTo(MapPoint(left, lastRow));
    fSink.LineTo(MapPoint(lastColumn, lastRow));
    fSink.LineTo(MapPoint(lastColumn, top));
    fSink.LineTo(MapPoint(left, top));
    fSink.EndPath();
}

void TMetafileImporter::EndLinePath() {
    if (!fLineOpen) return;
    fLineOpen = false;
    fSink.EndPath();
}
