// draw2d_import/MetafileImport.h - Windows metafiles read into drawing-sink calls.
//
// A metafile (with or without the 22-byte placeable header in front) is an 18-byte header and a
// list of records, all little-endian: a 32-bit size in 16-bit words (the 6-byte head included),
// a 16-bit function, then 16-bit signed parameters. The importer reads the bits itself and plays
// the records of lines, polylines, polygons, poly-polygons, rectangles and ellipses, with the pen
// and brush of the moment as the style; everything else (text, bitmaps, regions, clipping,
// mapping modes, arcs) is skipped. Sizes and counts are checked against the bytes there are:
// bits that hold no metafile and records that run past them raise -5; a shape, pen or brush
// record too short for what its function reads is skipped. Main thread.
#pragma once

#include "draw2d/TDrawStyle.h"

#include "foundation/Memory.h"
#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TDrawingSink;
class TStream;

/// The key that opens a placeable metafile (little-endian at offset 0).
constexpr uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
/// The placeable header and the metafile header, in bytes; record heads.
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kMetafileHeaderSize = 18;
constexpr size_t kMetaRecordHeadSize = 6;

/// The record functions the importer plays.
enum MetaFunction : uint16_t {
    kMetaEndOfFile = 0x0000,
    kMetaSetPolyFillMode = 0x0106,
    kMetaSelectObject = 0x012D,
    kMetaDeleteObject = 0x01F0,
    kMetaSetWindowOrg = 0x020B,
    kMetaSetWindowExt = 0x020C,
    kMetaLineTo = 0x0213,
    kMetaMoveTo = 0x0214,
    kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateBrushIndirect = 0x02FC,
    kMetaPolygon = 0x0324,
    kMetaPolyline = 0x0325,
    kMetaEllipse = 0x0418,
    kMetaRectangle = 0x041B,
    kMetaPolyPolygon = 0x0538,
};

/// Reads the metafile in `stream` (from its start) into `sink` as one picture. The clipboard
/// form (a 16-byte header in front of the bits) is not read: true raises -5 before anything is
/// read. Failures of the play reach the caller with their code and message (a stop of the user
/// through the running progress task stays silent).
void ImportMetafile(TStream& stream, TDrawingSink& sink, bool clipboardForm);

/// One play of one metafile: made, loaded, run, deleted.
class TMetafileImporter {
public:
    TMetafileImporter(TStream& stream, TDrawingSink& sink, bool clipboardForm);
    /// Frees the bits, the pending creation record and every bound one.
    ~TMetafileImporter();
    TMetafileImporter(const TMetafileImporter&) = delete;
    TMetafileImporter& operator=(const TMetafileImporter&) = delete;

    /// Reads the placeable header when the stream starts with its key (the scale becomes
    /// 72 / units per inch; 0 units per inch keeps 1.0), then the metafile header and the bits
    /// into a block of their own. -5 when the bits do not hold a metafile header (type 1 or 2,
    /// header size 9 words) or the header's size runs past the stream.
    void LoadMetafile();
    /// Loads, then `BeginPicture` with default bounds, every record up to the end record or the
    /// end of the bits through `MetafileRecordProc`, an open line path ended, `EndPicture`. A
    /// record smaller than 3 words or running past the bits raises -5; a failure inside a
    /// record is raised again with its code and message once the walk has stopped.
    void Run();
    /// Plays one record of `size` bytes (its head included; checked by the caller) under a
    /// failure frame: the running progress task advances by the record's 16-bit size field + 6
    /// first. Answers false when a failure stopped it (kept as the error code and message).
    bool MetafileRecordProc(const uint8_t* record, size_t size);
    /// A metafile point as a drawing point: x' = (x - origin x) * scale; y' = (y - origin y) *
    /// scale without a window extent, else measured from the window's first edge, upward.
    Vector2 MapPoint(int16_t x, int16_t y) const;

    float GetScale() const { return fScale; }
    bool IsPlaceable() const { return fPlaceable != 0; }
    /// Bytes of the metafile bits (header included); 0 until loaded.
    uint32_t GetMetafileSize() const { return fMetafileSize; }
    int16_t GetErrorCode() const { return fErrorCode; }
    int32_t GetErrorMessage() const { return fErrorMessage; }
    /// The current pen and brush.
    const TDrawStyle& GetStyle() const { return fStyle; }

private:
    using Block = std::unique_ptr<uint8_t[], BlockFreer>;

    void PlayRecord(const uint8_t* record, size_t size);
    void KeepCreationRecord(const uint8_t* record, size_t size);
    void SelectObject(int32_t index);
    void DeleteObject(int32_t index);
    void ApplyCreationRecord(const uint8_t* record);
    void MoveOrLineTo(const uint8_t* record, bool move);
    void DrawPolygon(const uint8_t* points, int32_t count, const TDrawStyle& style);
    void DrawPolyPolygon(const uint8_t* record, size_t size);
    void DrawEllipseRecord(const uint8_t* record);
    void DrawRectangleRecord(const uint8_t* record);
    /// Ends the path of move-to and line-to records when one is open.
    void EndLinePath();

    Block fPendingObject;
    /// The object table: the creation records bound to each index, the newest last. Kept by
    /// index, so that a file of many objects is not searched through once for every record.
    std::unordered_map<int32_t, std::vector<Block>> fObjectTable;
    TDrawingSink& fSink;
    int16_t fErrorCode = 0;
    /// Kept with the code so that a silent stop stays silent when raised again.
    int32_t fErrorMessage = 0;
    TStream& fStream;
    bool fLineOpen = false;
    float fScale = 1.0f;
    TDrawStyle fStyle;
    uint8_t fClipboardForm = 0;
    uint8_t fPlaceable = 0;
    uint32_t fMetafileSize = 0;
    Vector2 fWindowOrigin{0, 0};
    Vector2 fWindowExtent{0, 0};
    uint8_t fExtentSet = 0;
    Block fBits;
};
