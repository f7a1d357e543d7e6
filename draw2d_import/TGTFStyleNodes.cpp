// draw2d_import/TGTFStyleNodes.cpp - the nodes that describe how drawables look: pens, fills,
// pattern and gradient fills, fonts, character styles and the record lists.
#include "draw2d_import/TGTFNode.h"

#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/TColor.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Collects numbered token payloads into style nodes, then turns those nodes into drawing styles
// and named paint definitions. Receive stores the tokens a class knows and hands the others to its
// base class, while a reference token copies fields from another node. On the way out, PenToStyle,
// ApplyToStyle and MakeTextStyle fill a caller's style object, and EmitDefinition sends a pattern
// or gradient to a sink. Definition and style are tied only by the node's name, so both take it
// through SetPaintName. Stored lengths and positions are 16.16 fixed point, and y changes sign on
// output.
constexpr size_t kMaxPaintName = 31;

/// A 16-bit value token: stored and true; false when the data does not hold it.
bool ReceiveWord(uint16_t& target, const void* data, size_t size) {
    // The bytes go through a local buffer, so a payload that is refused leaves the target with its
    // earlier value.
    uint8_t bytes[2];
    if (!ReceiveGTFRecord(bytes, sizeof bytes, data, size)) return false;
    target = ReadLittle16(bytes);
    return true;
}

/// A 32-bit value token.
template <class T>
bool ReceiveLong(T& target, const void* data, size_t size) {
    uint8_t bytes[4];
    if (!ReceiveGTFRecord(bytes, sizeof bytes, data, size)) return false;
    target = T(ReadLittle32(bytes));
    return true;
}

/// Appends `count` records of `N` bytes to `list`; false when the data does not hold them.
template <size_t N>
bool AppendRecords(std::vector<std::array<uint8_t, N>>& list, uint16_t count, const void* data, size_t size) {
    // The whole run is checked before the first append, so a short payload adds nothing. Records
    // go after those already in the list, so a repeated token extends it.
    if (!GTFDataHolds(data, size, count, N)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint16_t i = 0; i < count; ++i) {
        std::array<uint8_t, N> record;
        std::memcpy(record.data(), bytes + size_t(i) * N, N);
        list.push_back(record);
    }
    return true;
}

/// The node's name as the name of a paint definition or reference: -7 when it is longer than such
/// a name may be.
void SetPaintName(const TGTFNode& node, TString& target) {
    TString255 name;
    node.GetName(name);
    // The limit counts bytes, not characters: 31 bytes pass and 32 fail.
    if (size_t(name.GetByteLength()) > kMaxPaintName) Failure(-7, 0);
    target.Assign(name);
}

} // namespace

// Turns a fixed-point position into floats and flips the vertical axis: (98304, 65536) becomes
// (1.5, -1).
Vector2 ConvertGTFPoint(int32_t x, int32_t y) {
    // 0 - y rather than -y: a point on the axis stays at +0.
    return {float(FixedToDouble(x)), float(0.0 - FixedToDouble(y))};
}

// The first word selects the colour model and the components start at byte 6. With an unknown
// model the caller's colour stays as it was, so callers must pass a colour that already holds a
// usable value.
void TGTFColorRecord::ToColor(TColor& color) const {
    auto component = [this](size_t offset) { return ReadLittle16(bytes + offset); };
    switch (component(0)) {
    case 0x3201: color.SetRGB16(component(6), component(8), component(10)); break;
    case 0x4202: color.SetCMYK16(component(6), component(8), component(10), component(12)); break;
    default: break; // no colour of this program's models
    }
}

// Record lists ------------------------------------------------------------------------------------

bool TGTFRecordList::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                             size_t size) {
    if (token == 269) return AppendRecords(fRecords, count, data, size);
    return TGTFNode::Receive(document, token, count, data, size);
}

bool TGTFDualRecordList::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                                 size_t size) {
    // Both record tokens also go on to the base class, and its answer is the one the caller gets.
    if (token == 268) AppendRecords(fShortRecords, count, data, size);
    else if (token == 269) AppendRecords(fRecords, count, data, size);
    return TGTFNode::Receive(document, token, count, data, size);
}

// TGTFPen Definition ------------------------------------------------------------------------------

bool TGTFPen::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    switch (token) {
    case 270:
        // The cast gives null for an unresolved reference or a node of another type; the pen then
        // keeps its values and the token still counts as handled. A successful copy overwrites
        // everything received so far, so tokens meant to override the referenced pen have to come
        // after this one.
        if (auto* pen = dynamic_cast<const TGTFPen*>(ResolveGTFReference(document, data, size))) CopyFrom(*pen);
        return true;
    case 271: return ReceiveGTFRecord(fStrokeColor.bytes, TGTFColorRecord::kSize, data, size);
    case 272: return ReceiveGTFRecord(fSecondColor.bytes, TGTFColorRecord::kSize, data, size);
    case 273: return ReceiveWord(fValueA, data, size);
    case 274: return ReceiveLong(fWidth, data, size);
    case 275: return ReceiveWord(fCap, data, size);
    case 276: {
        uint8_t record[14];
        if (!ReceiveGTFRecord(record, sizeof record, data, size)) return false;
        // The word at byte 4 tells which end the record belongs to: 0 is the first, 1 the second
        // and 2 both. Another value is accepted but stores nothing.
        const uint16_t which = ReadLittle16(record + 4);
        if (which == 0 || which == 2) std::memcpy(fFirstLineEnd, record, sizeof record);
        if (which == 1 || which == 2) std::memcpy(fSecondLineEnd, record, sizeof record);
        return true;
    }
    case 277: return ReceiveWord(fJoin, data, size);
    case 278: return ReceiveLong(fValueB, data, size);
    case 279: {
        if (!GTFDataHolds(data, size, count, 4)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Values are appended, so a second token of this kind adds to the list, whereas CopyFrom
        // replaces the list as a whole.
        for (uint16_t i = 0; i < count; ++i) fValues.push_back(ReadLittle32(bytes + size_t(i) * 4));
        return true;
    }
    case 280: return ReceiveLong(fValueC, data, size);
    default: return TGTFNode::Receive(document, token, count, data, size);
    }
}

void TGTFPen::CopyFrom(const TGTFPen& other) {
    // A reference can resolve to the pen itself, and memcpy must not be given overlapping source
    // and destination.
    if (&other == this) return;
    CopyNameFrom(other);
    fStrokeColor = other.fStrokeColor;
    fSecondColor = other.fSecondColor;
    fValueA = other.fValueA;
    fWidth = other.fWidth;
    fCap = other.fCap;
    std::memcpy(fFirstLineEnd, other.fFirstLineEnd, sizeof fFirstLineEnd);
    std::memcpy(fSecondLineEnd, other.fSecondLineEnd, sizeof fSecondLineEnd);
    fJoin = other.fJoin;
    fValueB = other.fValueB;
    fValues = other.fValues;
    fValueC = other.fValueC;
}

void PenToStyle(const TGTFPen& pen, TDrawStyle& style) {
    // A negative width means no stroke, and style.width then keeps its old value. Zero still
    // counts as a stroke.
    style.hasStroke = pen.GetWidth() >= 0;
    if (style.hasStroke) style.width = float(FixedToDouble(pen.GetWidth()));
    pen.GetStrokeColor().ToColor(style.strokeColor);
    // Cap and join values above 2 fall back to 0, so a stored 3 comes out as 0.
    style.cap = pen.GetCap() <= 2 ? int16_t(pen.GetCap()) : 0;
    style.join = pen.GetJoin() <= 2 ? int16_t(pen.GetJoin()) : 0;
}

// TGTFFill Definition -----------------------------------------------------------------------------

int32_t GTFGradientType(uint16_t kind) {
    if (kind == 100) return kDrawLinearGradient;
    if (kind == 101 || kind == 880) return kDrawRadialGradient;
    return kDrawNoGradient;
}

bool TGTFFill::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    switch (token) {
    case 281:
        if (auto* fill = dynamic_cast<const TGTFFill*>(ResolveGTFReference(document, data, size)))
            CopyFillFrom(*fill);
        return true;
    case 282: return ReceiveWord(fKind, data, size);
    case 283: return ReceiveWord(fValueA, data, size);
    case 284: return ReceiveGTFRecord(fFillColor.bytes, TGTFColorRecord::kSize, data, size);
    case 285: return ReceiveGTFRecord(fSecondColor.bytes, TGTFColorRecord::kSize, data, size);
    case 286: return ReceiveWord(fValueB, data, size);
    case 287: {
        // The ten bytes are a word followed by two fixed-point values at offsets 2 and 6. The
        // gradient code later uses these two as direction or as relative centre, depending on the
        // kind.
        uint8_t record[10];
        if (!ReceiveGTFRecord(record, sizeof record, data, size)) return false;
        fGeometryKind = ReadLittle16(record);
        fU = ReadLittleFixed(record + 2);
        fV = ReadLittleFixed(record + 6);
        return true;
    }
    default: return TGTFNode::Receive(document, token, count, data, size);
    }
}

// Copies the name and the fields of TGTFFill itself. Pattern tiles and gradient segments are not
// included, so the Clone methods of the subclasses add them separately.
void TGTFFill::CopyFillFrom(const TGTFFill& other) {
    if (&other == this) return;
    CopyNameFrom(other);
    fKind = other.fKind;
    fValueA = other.fValueA;
    fFillColor = other.fFillColor;
    fSecondColor = other.fSecondColor;
    fValueB = other.fValueB;
    fGeometryKind = other.fGeometryKind;
    fU = other.fU;
    fV = other.fV;
}

// Shared by the Clone methods. Identity is copied here and not in CopyFillFrom, so a fill that
// merely refers to another one keeps its own identity.
void TGTFFill::CopyInto(TGTFFill& clone) const {
    clone.CopyIdentityFrom(*this);
    clone.CopyFillFrom(*this);
}

void TGTFFill::ApplyToStyle(TDrawStyle& style, const TGTFBox&, const TDrawTransform&) {
    // Only kind 1 sets the plain fill flag; gradient kinds such as 100 leave it false and are
    // described by style.gradient. The colour is converted in either case.
    style.hasFill = fKind == 1;
    fFillColor.ToColor(style.fillColor);
}

std::unique_ptr<TGTFFill> TGTFFill::Clone() const {
    auto clone = std::make_unique<TGTFFill>();
    CopyInto(*clone);
    return clone;
}

// TGTFPatternFill Definition ----------------------------------------------------------------------

bool TGTFPatternFill::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                              size_t size) {
    if (token == 288) {
        // An unresolved reference leaves the earlier pattern in place.
        if (TGTFNode* pattern = ResolveGTFReference(document, data, size)) fPattern = pattern;
        return true;
    }
    if (token == 289) {
        uint8_t record[20];
        if (!ReceiveGTFRecord(record, sizeof record, data, size)) return false;
        // Each entry takes four bytes, so the 20-byte record has room for at most five; a larger
        // fTile would read past its end.
        for (size_t i = 0; i < fTile.size(); ++i) fTile[i] = ReadLittleFixed(record + 4 * i);
        return true;
    }
    return TGTFFill::Receive(document, token, count, data, size);
}

bool TGTFPatternFill::AddChild(TGTFNode* child) {
    // On refusal the child is not stored, so its ownership stays with the caller. An accepted
    // child is owned by fChild.
    if (child->GetFamily() != 0x08) return false;
    fChild.reset(child);
    // Must follow the reset, which destroys any previous child that fPattern may still point to.
    // It also replaces a pattern set by reference.
    fPattern = child;
    return true;
}

void TGTFPatternFill::EmitDefinition(TDrawingSink& sink) {
    if (!fPattern) return;
    TDrawPattern pattern;
    SetPaintName(*this, pattern.name);
    pattern.min = ConvertGTFPoint(fTile[0], fTile[1]);
    pattern.max = ConvertGTFPoint(fTile[2], fTile[3]);
    sink.BeginPattern(pattern);
    // The pattern node draws between the begin and end calls, so its output becomes the content of
    // the definition.
    fPattern->Draw(sink);
    sink.EndPattern();
}

void TGTFPatternFill::ApplyToStyle(TDrawStyle& style, const TGTFBox& bounds, const TDrawTransform& transform) {
    TGTFFill::ApplyToStyle(style, bounds, transform);
    SetPaintName(*this, style.pattern.name);
}

std::unique_ptr<TGTFFill> TGTFPatternFill::Clone() const {
    auto clone = std::make_unique<TGTFPatternFill>();
    CopyInto(*clone);
    // The clone shares the pattern node without owning it: fChild stays with the original, so that
    // node must outlive the clone.
    clone->fPattern = fPattern;
    clone->fTile = fTile;
    return clone;
}

// TGTFGradientFill Definition ---------------------------------------------------------------------

bool TGTFGradientFill::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                               size_t size) {
    if (token != 290) return TGTFFill::Receive(document, token, count, data, size);
    constexpr size_t kSegmentSize = 30;
    // Segments are 30 bytes: one colour at 0, another at 14 and the length word at 28. Nothing is
    // added unless all of them are present.
    if (!GTFDataHolds(data, size, count, kSegmentSize)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + size_t(i) * kSegmentSize;
        Segment segment;
        std::memcpy(segment.a.bytes, record, TGTFColorRecord::kSize);
        std::memcpy(segment.b.bytes, record + 14, TGTFColorRecord::kSize);
        segment.length = ReadLittle16(record + 28);
        fSegments.push_back(segment);
    }
    return true;
}

void TGTFGradientFill::EmitDefinition(TDrawingSink& sink) {
    TDrawGradient gradient;
    SetPaintName(*this, gradient.name);
    gradient.type = GTFGradientType(GetKind());
    sink.BeginGradient(gradient);
    // A radial gradient runs from the outside in: its segments go backward, their colours
    // swapped. Percentages add up exactly in double: each share is a multiple of 100 / 65536.
    const bool radial = gradient.type == kDrawRadialGradient;
    // One stop object serves the whole loop, because the end colour left by the last segment is
    // needed for the closing stop.
    TDrawGradientStop stop;
    double ramp = 0;
    // Sends the segment's start colour at the current ramp, with the midpoint half its share
    // further on, then advances. Lengths 16384 and 49152 in a linear gradient give stops at 0 and
    // 25 with midpoints 12.5 and 62.5, and a closing stop at 100. As a radial gradient they run
    // backward, giving stops at 0 and 75 with midpoints 37.5 and 87.5.
    auto send = [&](const Segment& segment) {
        (radial ? segment.b : segment.a).ToColor(stop.color);
        stop.midPoint = float(ramp + segment.length * 50.0 / 65536);
        stop.ramp = float(ramp);
        sink.AddGradientStop(stop);
        ramp += segment.length * 100.0 / 65536;
        (radial ? segment.a : segment.b).ToColor(stop.color);
    };
    if (radial) {
        for (auto segment = fSegments.rbegin(); segment != fSegments.rend(); ++segment) send(*segment);
    } else {
        for (const Segment& segment : fSegments) send(segment);
    }
    // Closes the ramp with the last end colour. With no segments this is the only stop, sent at 0.
    stop.ramp = float(ramp);
    sink.AddGradientStop(stop);
    sink.EndGradient();
}

void TGTFGradientFill::ApplyToStyle(TDrawStyle& style, const TGTFBox& bounds, const TDrawTransform& transform) {
    TGTFFill::ApplyToStyle(style, bounds, transform);
    // Widening to 64 bits keeps the sums and differences below from overflowing. Only y is put in
    // order, so h is never negative while w keeps the sign of x2 - x1.
    int64_t x1 = bounds[0], y1 = bounds[1], x2 = bounds[2], y2 = bounds[3];
    if (y1 > y2) std::swap(y1, y2);
    const double w = double(x2 - x1);
    const double h = double(y2 - y1);
    // Dividing by 131072 halves the sum and removes the fixed-point scale in one step: edges 65536
    // and 196608 give a centre of 2.
    const double cx = double(x1 + x2) / 131072;
    const double cy = double(y1 + y2) / 131072;
    const double u = FixedToDouble(GetU());
    const double v = FixedToDouble(GetV());
    TDrawGradient& gradient = style.gradient;
    Vector2 origin{0, 0};
    gradient.type = GTFGradientType(GetKind());
    if (gradient.type == kDrawLinearGradient) {
        // The y component is negated to match the flipped axis, so u = 0, v = 1 gives an angle of
        // minus half pi.
        gradient.angle = float(std::atan2(0.0 - v, u));
        gradient.length = float(std::fabs(u * w - v * h) / 65536);
        // Steps back from the centre by half the extent. With u = 1, v = 0 and x from 0 to 131072,
        // the centre is 1, the length 2 and the origin 0, the left edge.
        origin = {float(cx - u * w / 131072), float(0.0 - (cy - v * h / 131072))};
    } else if (gradient.type == kDrawRadialGradient) {
        // The radius is half the diagonal of the box: 3 by 4 units gives 2.5. Here u and v place
        // the origin as fractions of the box, so 0.5 and 0.5 mean its centre.
        gradient.length = float(std::hypot(w / 65536, h / 65536) / 2);
        origin = {float(double(x1) / 65536 + u * w / 65536), float(0.0 - (double(y1) / 65536 + v * h / 65536))};
    }
    // The origin already has its y negated, so the transform has to work in flipped coordinates.
    // Angle and length are not transformed.
    transform.Apply(origin);
    gradient.origin = origin;
    SetPaintName(*this, gradient.name);
}

std::unique_ptr<TGTFFill> TGTFGradientFill::Clone() const {
    auto clone = std::make_unique<TGTFGradientFill>();
    CopyInto(*clone);
    clone->fSegments = fSegments;
    return clone;
}

// TGTFFont Definition -----------------------------------------------------------------------------

bool TGTFFont::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    if (token == 291) return ReceiveGTFRecord(fData, sizeof fData, data, size);
    if (token == 293) {
        if (auto* font = dynamic_cast<const TGTFFont*>(ResolveGTFReference(document, data, size))) CopyFrom(*font);
        return true;
    }
    return TGTFNode::Receive(document, token, count, data, size);
}

// Takes over the name as well as the raw record; MakeTextStyle depends on that name to find the
// font.
void TGTFFont::CopyFrom(const TGTFFont& other) {
    if (&other == this) return;
    CopyNameFrom(other);
    std::memcpy(fData, other.fData, sizeof fData);
}

// Character styles --------------------------------------------------------------------------------

TGTFCharStyle::TGTFCharStyle()
    : fPen(std::make_unique<TGTFPen>()), fFill(std::make_unique<TGTFFill>()), fFont(std::make_unique<TGTFFont>()) {}

TGTFCharStyle::~TGTFCharStyle() = default;

bool TGTFCharStyle::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                            size_t size) {
    if (token == 292) {
        auto* other = dynamic_cast<const TGTFCharStyle*>(ResolveGTFReference(document, data, size));
        // The three parts are copied by value into this style's own objects, so later changes to
        // the referenced style do not reach this one.
        if (other && other != this) {
            fPen->CopyFrom(*other->fPen);
            fFill->CopyFillFrom(*other->fFill);
            fFont->CopyFrom(*other->fFont);
            fSize = other->fSize;
            fStyleWord = other->fStyleWord;
            std::memcpy(fBytes, other->fBytes, sizeof fBytes);
            fValue = other->fValue;
        }
        return true;
    }
    if (token == 294) return ReceiveLong(fSize, data, size);
    // These tokens are accepted without storing anything, which ends the search before the parts
    // are asked.
    if (token >= 295 && token <= 300) return true;
    // The node itself is asked first, then pen, fill and font until one accepts. Their own token
    // numbers do not overlap (270 to 280, 281 to 287, then 291 and 293), so the order does not
    // decide which part stores a value.
    return TGTFNode::Receive(document, token, count, data, size) || fPen->Receive(document, token, count, data, size) ||
           fFill->Receive(document, token, count, data, size) || fFont->Receive(document, token, count, data, size);
}

void TGTFCharStyle::MakeTextStyle(TTextStyle& style) const {
    TString255 name;
    fFont->GetName(name);
    const TTextStyle* font = GetFontList().FindFont(name);
    // When the font list has no font of that name, the caller's style is left untouched.
    if (!font) return;
    style.CopyFrom(*font);
    // Size and style have to be set after CopyFrom, which would otherwise replace them with the
    // listed font's values. A stored size of 786432 becomes 12.
    style.fSize = float(FixedToDouble(fSize));
    style.SetStyle(0);
}

bool TGTFCharStyleEx::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                              size_t size) {
    // Accepts this range without keeping its data; tokens outside it get the ordinary character
    // style handling.
    if (token >= 301 && token <= 333) return true;
    return TGTFCharStyle::Receive(document, token, count, data, size);
}
