// draw2d_import/TGTFNode.h - the nodes an import filter's token stream builds: the base node,
// the document that draws the tree, and the style and drawable classes the begin-object tokens
// name, made by `NewGTFNode` from a class id.
//
// Class ids: the top byte is the family (0x01 document ... 0x08 drawables); families 0x05 and 0x07
// use the second byte for the subclass, family 0x08 the second and, for subclasses 0x01 and 0x04,
// the third. A node keeps the tag by which references find it. Data reaches a node with the count
// of its elements and the number of bytes the host knows lie behind the address
// (`kUnknownDataSize` for a record the filter owns); a node refuses a token whose elements need
// more bytes than that. Main thread.
#pragma once

#include "draw2d/TDrawTransform.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "shapes2d/TTextStyle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TColor;
class TDrawStyle;
class TDrawingSink;
class TGTFDocument;

/// The size of data the host cannot know (a filter's own record): not checked.
constexpr size_t kUnknownDataSize = SIZE_MAX;

/// Little-endian 16- and 32-bit values of filter records.
inline uint16_t ReadLittle16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}
inline uint32_t ReadLittle32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
/// A little-endian signed 16.16 fixed value.
inline int32_t ReadLittleFixed(const uint8_t* bytes) {
    return int32_t(ReadLittle32(bytes));
}

/// Whether `count` elements of `elementSize` bytes lie within `size` bytes of data at `data`.
bool GTFDataHolds(const void* data, size_t size, uint32_t count, size_t elementSize);

/// The base of every node.
class TGTFNode {
public:
    TGTFNode() = default;
    virtual ~TGTFNode();
    TGTFNode(const TGTFNode&) = delete;
    TGTFNode& operator=(const TGTFNode&) = delete;

    /// 263: name = the text; 264: second string = the text (true). Text tokens of more than 255
    /// bytes raise -7; a text is copied up to its first NUL. Any other token: false.
    virtual bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                         size_t size);
    /// Takes `child` (owned from then on) and answers true, or refuses it (false; the caller
    /// keeps it). The base refuses every child.
    virtual bool AddChild(TGTFNode* child);
    /// The base draws nothing.
    virtual void Draw(TDrawingSink& sink);
    /// Sends the definition (gradient, pattern) the node stands for; the base sends nothing.
    virtual void EmitDefinition(TDrawingSink& sink);

    uint32_t GetClassId() const { return fClassId; }
    /// The top byte of the class id.
    uint8_t GetFamily() const { return uint8_t(fClassId >> 24); }
    int32_t GetTag() const { return fTag; }
    uint16_t GetFlags() const { return fFlags; }
    void SetIdentity(uint32_t classId, int32_t tag, uint16_t flags);

    /// The empty string until named.
    void GetName(TString& name) const;
    void SetName(const char* name);
    void GetSecondString(TString& text) const;
    bool IsOwnedByDocument() const { return fOwnedByDocument; }
    void SetOwnedByDocument(bool owned) { fOwnedByDocument = owned; }

protected:
    /// The name of `other` (none when it has none).
    void CopyNameFrom(const TGTFNode& other);
    /// Class id, tag, flags, name and second string of `other`; not the owned-by-document flag.
    void CopyIdentityFrom(const TGTFNode& other);

private:
    uint32_t fClassId = 0;
    int32_t fTag = 0;
    uint16_t fFlags = 0;
    std::unique_ptr<TString255> fName;         ///< made on first use
    std::unique_ptr<TString255> fSecondString; ///< made on first use
    bool fOwnedByDocument = false;
};

/// Copies a text token (`count` bytes, up to the first NUL) into `text`: -7 for more than 255
/// bytes; false when the bytes do not lie within the known size.
bool ReceiveGTFText(TString& text, uint16_t count, const void* data, size_t size);

/// Copies one record of `recordSize` bytes from `data` into `target` and answers true; false
/// (nothing copied) when the record does not lie within the known size.
bool ReceiveGTFRecord(void* target, size_t recordSize, const void* data, size_t size);

/// The resource a reference token's 32-bit tag names in `document` (`FindResource`); null for no
/// document, a tag that finds nothing or data that does not hold the tag.
TGTFNode* ResolveGTFReference(const TGTFDocument* document, const void* data, size_t size);

/// An owning list of nodes in the order added.
using TGTFNodeList = std::vector<std::unique_ptr<TGTFNode>>;

/// Family 0x01: the root. Drawables of class 0x080401xx go to the top-level list, every other node
/// of families 0x02 to 0x08 to the resource list (marked as owned by the document).
class TGTFDocument : public TGTFNode {
public:
    /// 265 to 267: the three document strings (kept, not drawn); other tokens to the base.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    bool AddChild(TGTFNode* child) override;
    /// `BeginPicture` (zero rectangles, identity), the definition of every resource in list
    /// order, the drawing of every top-level container, `EndPicture`.
    void Draw(TDrawingSink& sink) override;

    /// The first resource, in list order, with that tag; null for a tag of 0 or less or no match.
    TGTFNode* FindResource(int32_t tag) const;
    const TGTFNodeList& GetResources() const { return fResources; }
    const TGTFNodeList& GetTopLevel() const { return fTopLevel; }

    /// Document string 1 to 3; empty until received.
    const TString255& GetString(int index) const { return fStrings[index - 1]; }

private:
    TString255 fStrings[3];
    TGTFNodeList fResources;
    TGTFNodeList fTopLevel;
};

// Values of the records ----------------------------------------------------------------------------

/// The real value of a 16.16 fixed value.
inline double FixedToDouble(int32_t value) {
    return value / 65536.0;
}
/// A stream point (fixed x, y; y growing downward) as a drawing point (y growing upward).
Vector2 ConvertGTFPoint(int32_t x, int32_t y);

/// A 14-byte colour record: the model at offset 0, 16-bit components at offsets 6 to 12.
struct TGTFColorRecord {
    static constexpr size_t kSize = 14;
    uint8_t bytes[kSize] = {};

    /// Model 0x3201 sets `color` from RGB components, 0x4202 from CMYK ones; any other model
    /// stands for no colour and leaves `color` as it was.
    void ToColor(TColor& color) const;
};

/// The four fixed values x1, y1, x2, y2 of a box.
using TGTFBox = std::array<int32_t, 4>;

/// The 26-byte transform record as a transform of the upward space: kind 1 a matrix and an
/// offset, kind 2 an offset only, anything else (a zero record among them) the identity.
TDrawTransform MakeGTFTransform(const uint8_t* record);

// Style nodes ---------------------------------------------------------------------------------------

/// Family 0x02: a list of 14-byte records (token 269), kept and never read.
class TGTFRecordList : public TGTFNode {
public:
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    size_t CountRecords() const { return fRecords.size(); }

private:
    std::vector<std::array<uint8_t, 14>> fRecords;
};

/// Family 0x03: a list of 6-byte records (token 268) and one of 14-byte records (token 269), kept
/// and never read. Its answers are the base's, also for the tokens it keeps.
class TGTFDualRecordList : public TGTFNode {
public:
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    size_t CountShortRecords() const { return fShortRecords.size(); }
    size_t CountRecords() const { return fRecords.size(); }

private:
    std::vector<std::array<uint8_t, 6>> fShortRecords;
    std::vector<std::array<uint8_t, 14>> fRecords;
};

/// Family 0x04: a pen. One made as a resource starts with no stroke (width -1.0); a drawable's
/// own pen starts at width 0.
class TGTFPen : public TGTFNode {
public:
    /// 270 (reference): copies the name and every field of a resolved pen; 271 to 280 set the
    /// fields; 276 stores its record as the first (value 0 at offset 4), the second (1) or both
    /// line ends (2). True for all of them; other tokens to the base.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// The name and every field of `other`.
    void CopyFrom(const TGTFPen& other);

    /// The stroke width, 16.16 fixed; negative: no stroke.
    int32_t GetWidth() const { return fWidth; }
    void SetWidth(int32_t width) { fWidth = width; }
    const TGTFColorRecord& GetStrokeColor() const { return fStrokeColor; }
    uint16_t GetCap() const { return fCap; }
    uint16_t GetJoin() const { return fJoin; }

private:
    TGTFColorRecord fStrokeColor;
    TGTFColorRecord fSecondColor;
    uint16_t fValueA = 0;
    int32_t fWidth = 0;
    uint16_t fCap = 0;
    uint8_t fFirstLineEnd[14] = {};
    uint8_t fSecondLineEnd[14] = {};
    uint16_t fJoin = 0;
    int32_t fValueB = 0;
    std::vector<uint32_t> fValues;
    uint32_t fValueC = 0;
};

/// The stroke of `pen` into `style`: a stroke when the width is 0 or more, of width / 65536;
/// the stroke colour; caps and joins 0 to 2 as they are, any other value as 0.
void PenToStyle(const TGTFPen& pen, TDrawStyle& style);

/// The gradient type of a fill kind: 100 linear, 101 and 880 radial, any other none.
int32_t GTFGradientType(uint16_t kind);

/// 0x0500xxxx: a plain fill (kind 0); pattern and gradient fills start at kind 1.
class TGTFFill : public TGTFNode {
public:
    /// 281 (reference): copies the name and the fill fields of a resolved fill; 282 to 287 set
    /// the fields. True for all of them; other tokens to the base.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// Fills in `style` for an object of `bounds` (fixed values) drawn through `transform`: a
    /// fill when the kind is 1, the fill colour.
    virtual void ApplyToStyle(TDrawStyle& style, const TGTFBox& bounds, const TDrawTransform& transform);
    /// A new fill of this class with every field and the name; not owned by the document.
    virtual std::unique_ptr<TGTFFill> Clone() const;
    /// The name and the fill fields of `other`.
    void CopyFillFrom(const TGTFFill& other);

    uint16_t GetKind() const { return fKind; }
    void SetKind(uint16_t kind) { fKind = kind; }
    /// The fixed values u and v of the geometry record (token 287).
    int32_t GetU() const { return fU; }
    int32_t GetV() const { return fV; }

protected:
    /// Fills in `clone` (a new node of this class) with this fill's identity and fields.
    void CopyInto(TGTFFill& clone) const;

private:
    uint16_t fKind = 0;
    uint16_t fValueA = 0;
    TGTFColorRecord fFillColor;
    TGTFColorRecord fSecondColor;
    uint16_t fValueB = 0;
    uint16_t fGeometryKind = 0;
    int32_t fU = 0;
    int32_t fV = 0;
};

/// 0x0501xxxx: a fill by a drawing. Takes one drawable (family 0x08) as its own pattern; a second
/// replaces and deletes the first.
class TGTFPatternFill : public TGTFFill {
public:
    /// 288 (reference): the resolved node becomes the pattern; 289: the 20-byte tile record.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    bool AddChild(TGTFNode* child) override;
    /// With a pattern: `BeginPattern` named as the fill over the tile, the pattern's drawing,
    /// `EndPattern`. A name of more than 31 characters raises -7.
    void EmitDefinition(TDrawingSink& sink) override;
    /// As a plain fill, then the style names this pattern (-7 for a name over 31 characters).
    void ApplyToStyle(TDrawStyle& style, const TGTFBox& bounds, const TDrawTransform& transform) override;
    /// Shares the pattern; owns no child.
    std::unique_ptr<TGTFFill> Clone() const override;

    /// The drawing that fills; not owned.
    TGTFNode* GetPattern() const { return fPattern; }

private:
    TGTFNode* fPattern = nullptr;
    std::unique_ptr<TGTFNode> fChild;
    /// Fixed x, y of the tile's minimum, then of its maximum.
    TGTFBox fTile = {};
};

/// 0x0502xxxx: a gradient fill, named from a counter when it is made, with its 30-byte colour
/// segments (token 290): colour A, colour B, a 16-bit share of the ramp in units of 1/65536.
class TGTFGradientFill : public TGTFFill {
public:
    struct Segment {
        TGTFColorRecord a;
        TGTFColorRecord b;
        uint16_t length = 0;
    };

    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// `BeginGradient`, a stop per segment (backward with the colours swapped for a radial
    /// gradient) and the last stop once more at the end of the ramp, `EndGradient`. Ramp
    /// positions are percentages. A name of more than 31 characters raises -7.
    void EmitDefinition(TDrawingSink& sink) override;
    /// As a plain fill, then the style's gradient reference: type, origin, angle and length from
    /// the geometry record over `bounds`, the origin mapped by `transform`, and this name (-7 for
    /// one over 31 characters).
    void ApplyToStyle(TDrawStyle& style, const TGTFBox& bounds, const TDrawTransform& transform) override;
    std::unique_ptr<TGTFFill> Clone() const override;

    const std::vector<Segment>& GetSegments() const { return fSegments; }

private:
    std::vector<Segment> fSegments;
};

/// Family 0x06: a font (its name is the font's name) and 12 bytes kept (token 291).
class TGTFFont : public TGTFNode {
public:
    /// 291: the 12 bytes; 293 (reference): the name and bytes of a resolved font.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    void CopyFrom(const TGTFFont& other);

private:
    uint8_t fData[12] = {};
};

/// 0x0700xxxx: a character style: its own pen (width 0), fill (kind 0) and font, and a size.
class TGTFCharStyle : public TGTFNode {
public:
    TGTFCharStyle();
    ~TGTFCharStyle() override;

    /// 292 (reference): everything but the name from a resolved character style; 294: the size;
    /// 295 to 300: nothing; any other token to the base, the pen, the fill, the font in turn.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// The text style of a run in this style: the font list's font of this font name, at this
    /// size and plain; the defaults when the list finds none.
    void MakeTextStyle(TTextStyle& style) const;

    /// The size, 16.16 fixed points.
    int32_t GetSize() const { return fSize; }
    const TGTFFont& GetFont() const { return *fFont; }

private:
    std::unique_ptr<TGTFPen> fPen;
    std::unique_ptr<TGTFFill> fFill;
    std::unique_ptr<TGTFFont> fFont;
    int32_t fSize = 0;
    uint16_t fStyleWord = 0;
    uint8_t fBytes[16] = {};
    uint16_t fValue = 0;
};

/// 0x0701xxxx: a character style with a list of 8-byte records that no token fills.
class TGTFCharStyleEx : public TGTFCharStyle {
public:
    /// 301 to 333: nothing; any other token as a character style.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;

private:
    std::vector<std::array<uint8_t, 8>> fRecords;
};

// Drawable nodes ------------------------------------------------------------------------------------

/// The geometry of a shape, owned by it: a box primitive (rectangle 339, ellipse 340, rounded
/// rectangle 341, arc 342) or point contours (343, 344, 345). A primitive takes only the token
/// that made it.
class TGTFPrimitive {
public:
    virtual ~TGTFPrimitive();
    /// The primitive of a primitive token (339 to 345); null for another token.
    static std::unique_ptr<TGTFPrimitive> New(uint16_t token);

    /// Takes the data of the primitive's own token (true); refuses any other token and data that
    /// does not hold the records (false).
    virtual bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                         size_t size) = 0;
    /// Draws the primitive with `style`, every point mapped by `transform`.
    virtual void Emit(TDrawingSink& sink, const TDrawStyle& style, const TDrawTransform& transform) = 0;
    /// The box of the primitive, fixed values x1, y1, x2, y2.
    virtual void GetBounds(TGTFBox& bounds) const = 0;
};

/// 0x0800xxxx: a shape with one geometric primitive, its own pen (width 0) and fill (kind 0), a
/// transform and bounds; refuses children.
class TGTFShape : public TGTFNode {
public:
    TGTFShape();
    ~TGTFShape() override;

    /// 281: the own fill becomes a clone of a resolved fill; 334: transform record; 335: bounds;
    /// 336: nothing; 337: a new pattern (0x5010000) or gradient (0x5020000) fill; 339 to 345: the
    /// primitive, made by the first of them. Any other token to the base, the pen, the fill in
    /// turn.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// The own fill's definition, then the primitive in the object's style; nothing more
    /// without a primitive.
    void Draw(TDrawingSink& sink) override;

    /// A pen stroke and the own fill over the object's bounds and transform.
    void MakeObjectStyle(TDrawStyle& style) const;
    TDrawTransform GetTransform() const { return MakeGTFTransform(fTransform); }
    const TGTFBox& GetBounds() const { return fBounds; }
    const TGTFPen& GetPen() const { return *fPen; }
    const TGTFFill& GetFill() const { return *fFill; }
    /// Null until a primitive token arrives.
    const TGTFPrimitive* GetPrimitive() const { return fPrimitive.get(); }

protected:
    uint8_t fTransform[26] = {};
    TGTFBox fBounds = {};
    std::unique_ptr<TGTFPen> fPen;
    std::unique_ptr<TGTFFill> fFill;
    std::unique_ptr<TGTFPrimitive> fPrimitive;
};

/// 0x0802xxxx: a shape keeping a 32-byte record (355); 356 and 357 are taken and ignored.
class TGTFShapeWithRecord : public TGTFShape {
public:
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;

private:
    uint8_t fRecord[32] = {};
};

/// 0x0803xxxx: a shape keeping two 32-bit values (358, 359) and a data block (361); 360 is taken
/// and ignored.
class TGTFShapeWithData : public TGTFShape {
public:
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    const std::vector<uint8_t>& GetDataBlock() const { return fDataBlock; }

private:
    uint32_t fValues[2] = {};
    std::vector<uint8_t> fDataBlock;
};

/// 0x080100xx, 0x080102xx: a text object: runs of text, each with the text style of the character
/// style at the moment the run closed. Text (347) gathers in a pending run of up to 255
/// characters, closed by a character style reference (292) and when the text is drawn.
class TGTFText : public TGTFShape {
public:
    struct Run {
        TString255 text;
        TTextStyle style;
    };

    TGTFText();
    ~TGTFText() override;

    /// 346: a kept value; 347: text appended to the pending run (cut at 255 characters; one
    /// token of more than 255 bytes raises -7); then the shape's tokens; then the character
    /// style's, a 292 closing the pending run whatever the style answered.
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;
    /// `BeginText` in the object's transform and style, each run with its text style, one
    /// character at a time, `EndText`. Closes the pending run first.
    void Draw(TDrawingSink& sink) override;

    const std::vector<Run>& GetRuns() const { return fRuns; }
    /// The pending run's text; empty when there is none.
    void GetPendingText(TString& text) const;

protected:
    /// Makes the character style (a plain one; `TGTFTextEx` an extended one).
    explicit TGTFText(std::unique_ptr<TGTFCharStyle> charStyle);

private:
    void ClosePendingRun();

    uint16_t fValue = 0;
    std::unique_ptr<TString255> fPendingText; ///< made on first use
    std::unique_ptr<TGTFCharStyle> fCharStyle;
    std::vector<Run> fRuns;
};

/// 0x080101xx: a text object with the extended character style; keeps tokens 348 to 354.
class TGTFTextEx : public TGTFText {
public:
    TGTFTextEx();
    bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                 size_t size) override;

private:
    /// The data of tokens 348 to 354, each as its bytes when they were known.
    std::vector<uint8_t> fKept[7];
};

/// 0x080400xx, 0x080403xx: a group of drawables (family 0x08), in the order added, drawn inside
/// `BeginGroup`/`EndGroup` in the object's transform and style.
class TGTFGroup : public TGTFShape {
public:
    bool AddChild(TGTFNode* child) override;
    void Draw(TDrawingSink& sink) override;
    const TGTFNodeList& GetChildren() const { return fChildren; }

protected:
    /// Each child's `Draw` in order.
    void DrawChildren(TDrawingSink& sink);

    TGTFNodeList fChildren;
};

/// 0x080401xx: a top-level container; draws its children with no group around them.
class TGTFContainer : public TGTFGroup {
public:
    void Draw(TDrawingSink& sink) override;
};

/// 0x080402xx: a layer named as the node, visible while flag bit 1 is clear, locked with bit 0.
class TGTFLayer : public TGTFGroup {
public:
    /// The children inside `BeginLayer`/`EndLayer`; with no layer around them when the name is
    /// empty. A name of more than 31 characters raises -7.
    void Draw(TDrawingSink& sink) override;
};

/// The node class of `classId` with the id, tag and flags; -1 for an id the table does not list.
/// A gradient fill is named by the next value of a counter that starts at 1000; a node of family
/// 0x05 with a tag other than 0 is named by the tag's decimal text instead. Owned by the caller.
std::unique_ptr<TGTFNode> NewGTFNode(uint32_t classId, int32_t tag, uint16_t flags);
