// draw2d_import/TGTFDrawableNodes.cpp - the nodes that draw: shapes and their primitives, text
// objects, groups, containers and layers.
#include "draw2d_import/TGTFNode.h"

#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawLayer.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Collects the geometry, text and children of drawable nodes from tokens, then replays them as
// sink calls. Receive keeps coordinates and transforms in their raw stream form; Draw converts
// them, builds a style from the node's pen and fill, and hands both to the primitive, the text
// runs or the children. A token goes from the most derived class towards TGTFShape, which tries
// the base node, its pen and its fill in turn, so the first taker decides where the data ends up.
// Groups own their children and draw them recursively.
constexpr uint16_t kRectangleToken = 339;
constexpr uint16_t kEllipseToken = 340;
constexpr uint16_t kRoundedRectToken = 341;
constexpr uint16_t kArcToken = 342;
constexpr uint16_t kFirstContourToken = 343;
constexpr uint16_t kLastContourToken = 345;
constexpr size_t kTransformSize = 26;
constexpr int32_t kMaxRunText = 255;
constexpr int32_t kMaxLayerName = 31;

/// A rectangle, ellipse, rounded rectangle or arc: x1, y1, x2, y2 and the values of its kind.
class TGTFBoxPrimitive final : public TGTFPrimitive {
public:
    explicit TGTFBoxPrimitive(uint16_t token) : fToken(token) {}

    bool Receive(TGTFDocument*, uint16_t token, uint16_t, const void* data, size_t size) override {
        if (token != fToken) return false;
        // A rectangle or ellipse record is 16 bytes, a rounded rectangle 24 and an arc 26, its
        // last two bytes being the arc kind at offset 24. The buffer is sized for the arc, the
        // largest.
        const size_t fixedCount = token == kRoundedRectToken || token == kArcToken ? 6 : 4;
        uint8_t record[6 * 4 + 2];
        const size_t recordSize = fixedCount * 4 + (token == kArcToken ? 2 : 0);
        // The record lands in a local buffer first, so refused data leaves the values of an
        // earlier token as they were.
        if (!ReceiveGTFRecord(record, recordSize, data, size)) return false;
        for (size_t i = 0; i < fixedCount; ++i) fValues[i] = ReadLittleFixed(record + 4 * i);
        if (token == kArcToken) fArcKind = ReadLittle16(record + 24);
        return true;
    }

    void Emit(TDrawingSink& sink, const TDrawStyle& style, const TDrawTransform& transform) override {
        // The y values are swapped between the corners because the conversion turns y upward: the
        // larger stream y becomes the smaller drawing y. For a box 0, 0, 10, 20 the first corner
        // is made from (0, 20) and the second from (10, 0), which keeps the first one the minimum
        // in both axes.
        const Vector2 a = ConvertGTFPoint(fValues[0], fValues[3]);
        const Vector2 b = ConvertGTFPoint(fValues[2], fValues[1]);
        switch (fToken) {
        case kRectangleToken: DrawRectangle(sink, a, b, style, transform); break;
        case kEllipseToken: DrawEllipse(sink, a, b, style, transform); break;
        case kRoundedRectToken: {
            // Radii are lengths: they keep their sign when the points turn upward.
            const Vector2 radii{float(FixedToDouble(fValues[4])), float(FixedToDouble(fValues[5]))};
            DrawRoundedRect(sink, a, b, radii, style, transform);
            break;
        }
        case kArcToken:
            // Only arc kind 2 closes the arc to its centre; every other value, the initial 0
            // included, does not.
            DrawArc(sink, a, b, float(FixedToDouble(fValues[4])), float(FixedToDouble(fValues[5])),
                    fArcKind == 2 ? ToCentre::Yes : ToCentre::No, style, transform);
            break;
        default: break;
        }
    }

    void GetBounds(TGTFBox& bounds) const override {
        // The loop runs over the four values of the box, so radii and arc values stay out. The
        // result is in stream space, before the object's transform.
        for (size_t i = 0; i < bounds.size(); ++i) bounds[i] = fValues[i];
    }

private:
    uint16_t fToken;
    int32_t fValues[6] = {};
    uint16_t fArcKind = 0;
};

/// Contours of 10-byte points: 16-bit flags (bit 0 on the outline, bit 3 the last point of its
/// contour), fixed x, fixed y.
class TGTFContourPrimitive final : public TGTFPrimitive {
public:
    explicit TGTFContourPrimitive(uint16_t token) : fToken(token) {}

    bool Receive(TGTFDocument*, uint16_t token, uint16_t count, const void* data, size_t size) override {
        if (token != fToken) return false;
        constexpr size_t kPointSize = 10;
        // One check covers the whole array, so the loop can read each record without further
        // tests. A count of 0 passes even with null data, and the loop then never touches the
        // pointer.
        if (!GTFDataHolds(data, size, count, kPointSize)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* record = bytes + size_t(i) * kPointSize;
            const Point point{ReadLittle16(record), ReadLittleFixed(record + 2), ReadLittleFixed(record + 6)};
            // A new contour starts for the very first point and after a point with flag 0x8, so
            // flags 1, 1, 9, 1 give contours of three points and one. The test looks at stored
            // points, not at the loop index, so an unfinished contour goes on in the next token. A
            // contour gets its point at once, which keeps the inner back() valid.
            if (fContours.empty() || (fContours.back().back().flags & kLastOfContour)) fContours.emplace_back();
            fContours.back().push_back(point);
            // Control points count towards the box too, so it can be larger than the visible
            // curve.
            fMin[0] = std::min(fMin[0], point.x);
            fMin[1] = std::min(fMin[1], point.y);
            fMax[0] = std::max(fMax[0], point.x);
            fMax[1] = std::max(fMax[1], point.y);
        }
        return true;
    }

    void Emit(TDrawingSink& sink, const TDrawStyle& style, const TDrawTransform& transform) override {
        // Several contours go into one compound-path group so that the sink gets them as a single
        // figure; one contour needs no group. The group's transform is left alone because
        // EmitContour already maps each point.
        const bool compound = fContours.size() > 1;
        if (compound) {
            TDrawFillMode mode;
            mode.type = kDrawCompoundPath;
            sink.BeginGroup(mode);
        }
        for (const auto& contour : fContours) EmitContour(sink, contour, style, transform);
        if (compound) sink.EndGroup();
    }

    void GetBounds(TGTFBox& bounds) const override { bounds = {fMin[0], fMin[1], fMax[0], fMax[1]}; }

private:
    static constexpr uint16_t kOnOutline = 0x1;
    static constexpr uint16_t kLastOfContour = 0x8;
    // This is 32767.0 in 16.16 form, the largest whole value that fits an int32_t. The box starts
    // inverted, minimum high and maximum low, so that the first point replaces both; with no
    // points it stays inverted.
    static constexpr int32_t kBoundsStart = 32767 * 65536;

    struct Point {
        uint16_t flags;
        int32_t x;
        int32_t y;
    };

    static void EmitContour(TDrawingSink& sink, const std::vector<Point>& contour, const TDrawStyle& style,
                            const TDrawTransform& transform) {
        if (contour.empty()) return;
        // The point is turned upward before the transform is applied, since MakeGTFTransform
        // builds its result for the upward space.
        auto converted = [&](const Point& point) { return transform.ApplyCopy(ConvertGTFPoint(point.x, point.y)); };
        // The first point opens the path and also passes through the loop, so an on-outline first
        // point is followed by a line to itself.
        sink.BeginPath(converted(contour.front()), style);
        // Control points wait for the on-outline point that ends their segment; past two they
        // only count, and such a segment is left out.
        Vector2 controls[2];
        int pending = 0;
        for (const Point& point : contour) {
            const Vector2 p = converted(point);
            if (!(point.flags & kOnOutline)) {
                if (pending < 2) controls[pending] = p;
                ++pending;
                continue;
            }
            // The number of waiting controls picks the segment: on, off, off, on gives a line and
            // then a cubic curve. With three or more nothing is sent, and the next segment
            // continues from the last point the sink received.
            if (pending == 0) sink.LineTo(p);
            else if (pending == 1) sink.QuadTo(controls[0], p);
            else if (pending == 2) sink.CurveTo(controls[0], controls[1], p);
            pending = 0;
        }
        sink.EndPath();
    }

    uint16_t fToken;
    std::vector<std::vector<Point>> fContours;
    int32_t fMin[2] = {kBoundsStart, kBoundsStart};
    int32_t fMax[2] = {-kBoundsStart, -kBoundsStart};
};

} // namespace

// Reads up to offset 26, so the caller must pass a full transform record.
TDrawTransform MakeGTFTransform(const uint8_t* record) {
    TDrawTransform transform;
    auto fixed = [record](size_t offset) { return ReadLittleFixed(record + offset); };
    switch (ReadLittle16(record)) {
    case 1:
        // Turning y upward on both sides of a matrix flips the sign of the two off-diagonal terms
        // and keeps the diagonal ones. Subtracting from 0.0 instead of negating keeps a zero term
        // from becoming -0.0.
        transform.SetMatrix(float(FixedToDouble(fixed(2))), float(0.0 - FixedToDouble(fixed(10))),
                            float(0.0 - FixedToDouble(fixed(6))), float(FixedToDouble(fixed(14))),
                            ConvertGTFPoint(fixed(18), fixed(22)));
        break;
    case 2: transform.SetOffset(ConvertGTFPoint(fixed(2), fixed(6))); break;
    default: break;
    }
    return transform;
}

// TGTFPrimitive Definition ------------------------------------------------------------------------

TGTFPrimitive::~TGTFPrimitive() = default;

// The two ranges together cover 339 to 345 without a gap. TGTFShape::Receive relies on this, as it
// uses the result without a null test.
std::unique_ptr<TGTFPrimitive> TGTFPrimitive::New(uint16_t token) {
    if (token >= kRectangleToken && token <= kArcToken) return std::make_unique<TGTFBoxPrimitive>(token);
    if (token >= kFirstContourToken && token <= kLastContourToken) return std::make_unique<TGTFContourPrimitive>(token);
    return nullptr;
}

// TGTFShape Definition ----------------------------------------------------------------------------

TGTFShape::TGTFShape() : fPen(std::make_unique<TGTFPen>()), fFill(std::make_unique<TGTFFill>()) {}

TGTFShape::~TGTFShape() = default;

bool TGTFShape::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    switch (token) {
    case 281:
        // The clone belongs to this shape, so later fill tokens change it and not the shared
        // resource. A reference that finds nothing, or finds a node that is no fill, keeps the
        // current fill and still counts as taken.
        if (auto* fill = dynamic_cast<const TGTFFill*>(ResolveGTFReference(document, data, size))) fFill = fill->Clone();
        return true;
    case 334: return ReceiveGTFRecord(fTransform, kTransformSize, data, size);
    case 335: {
        uint8_t record[16];
        if (!ReceiveGTFRecord(record, sizeof record, data, size)) return false;
        for (size_t i = 0; i < fBounds.size(); ++i) fBounds[i] = ReadLittleFixed(record + 4 * i);
        return true;
    }
    case 336: return true;
    case 337: {
        uint8_t record[4];
        if (!ReceiveGTFRecord(record, sizeof record, data, size)) return false;
        const uint32_t classId = ReadLittle32(record);
        if (classId == 0x5010000 || classId == 0x5020000) {
            // With tag 0 the factory does not rename the fill, so a gradient keeps its unique
            // counter name, such as 1000 for the first one made.
            std::unique_ptr<TGTFNode> fill = NewGTFNode(classId, 0, 0);
            // The cast holds because the two class ids tested above make only a pattern or a
            // gradient fill. The reset deletes the former fill.
            fFill.reset(static_cast<TGTFFill*>(fill.release()));
        }
        return true;
    }
    default: break;
    }
    if (token >= kRectangleToken && token <= kLastContourToken) {
        // The first primitive token fixes the kind for good: after a 339, a 340 reaches the box
        // primitive and is refused. A repeated 339 overwrites the box, while a repeated contour
        // token adds points.
        if (!fPrimitive) fPrimitive = TGTFPrimitive::New(token);
        return fPrimitive->Receive(document, token, count, data, size);
    }
    return TGTFNode::Receive(document, token, count, data, size) || fPen->Receive(document, token, count, data, size) ||
           fFill->Receive(document, token, count, data, size);
}

// Uses the bounds delivered by token 335, unlike Draw, which prefers the box of the primitive.
// Text objects and groups take their style from here.
void TGTFShape::MakeObjectStyle(TDrawStyle& style) const {
    PenToStyle(*fPen, style);
    fFill->ApplyToStyle(style, fBounds, GetTransform());
}

void TGTFShape::Draw(TDrawingSink& sink) {
    TDrawStyle style;
    PenToStyle(*fPen, style);
    TGTFBox bounds = fBounds;
    const TDrawTransform transform = GetTransform();
    // The primitive's own box replaces the delivered bounds, so a gradient is laid out over the
    // geometry that is really drawn.
    if (fPrimitive) fPrimitive->GetBounds(bounds);
    // A fill of the object's own (made or cloned for it) defines itself just before the object.
    if (!fFill->IsOwnedByDocument()) fFill->EmitDefinition(sink);
    fFill->ApplyToStyle(style, bounds, transform);
    if (fPrimitive) fPrimitive->Emit(sink, style, transform);
}

bool TGTFShapeWithRecord::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                                  size_t size) {
    if (token == 355) return ReceiveGTFRecord(fRecord, sizeof fRecord, data, size);
    // Answering true here keeps these tokens from going on to the pen and the fill.
    if (token == 356 || token == 357) return true;
    return TGTFShape::Receive(document, token, count, data, size);
}

bool TGTFShapeWithData::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                                size_t size) {
    if (token == 358 || token == 359) {
        uint8_t bytes[4];
        if (!ReceiveGTFRecord(bytes, sizeof bytes, data, size)) return false;
        fValues[token - 358] = ReadLittle32(bytes);
        return true;
    }
    if (token == 360) return true;
    if (token == 361) {
        if (!GTFDataHolds(data, size, count, 1)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Each block replaces the one before; a count of 0 empties it.
        fDataBlock.assign(bytes, bytes + count);
        return true;
    }
    return TGTFShape::Receive(document, token, count, data, size);
}

// Text objects ------------------------------------------------------------------------------------

TGTFText::TGTFText() : TGTFText(std::make_unique<TGTFCharStyle>()) {}

// Takes over the style object, which must not be null because the other methods use it unchecked.
TGTFText::TGTFText(std::unique_ptr<TGTFCharStyle> charStyle) : fCharStyle(std::move(charStyle)) {}

TGTFText::~TGTFText() = default;

bool TGTFText::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    if (token == 346) {
        uint8_t bytes[2];
        if (!ReceiveGTFRecord(bytes, sizeof bytes, data, size)) return false;
        fValue = ReadLittle16(bytes);
        return true;
    }
    if (token == 347) {
        TString255 piece;
        if (!ReceiveGTFText(piece, count, data, size)) return false;
        if (!fPendingText) fPendingText = std::make_unique<TString255>();
        // Text past the run's 255 characters is cut.
        const int32_t room = kMaxRunText - fPendingText->GetByteLength();
        // With 250 characters gathered and a piece of 20, the room is 5 and only the first five
        // are appended. A full run drops the piece but still takes the token.
        if (room > 0) {
            TString255 kept;
            kept.SetBytes(piece.GetText(), std::min(room, piece.GetByteLength()));
            fPendingText->Append(kept);
        }
        return true;
    }
    // The shape comes first, so pen and fill tokens change the object's own pen and fill; the
    // character style sees only what all of those refused.
    if (TGTFShape::Receive(document, token, count, data, size)) return true;
    // The reference must be applied before the run closes, because closing reads the style. The
    // answer is kept for the return.
    const bool taken = fCharStyle->Receive(document, token, count, data, size);
    // The style a 292 brings belongs to the text before it.
    if (token == 292) ClosePendingRun();
    return taken;
}

void TGTFText::GetPendingText(TString& text) const {
    text.SetText(fPendingText ? fPendingText->GetText() : "");
}

void TGTFText::ClosePendingRun() {
    // Without pending text nothing is stored, so two references in a row make no empty run.
    if (!fPendingText || fPendingText->GetByteLength() == 0) return;
    Run run;
    run.text.Assign(*fPendingText);
    // The run gets its own text style here, so later changes to the character style do not reach
    // it. Text "ab", reference A, text "cd", reference B gives "ab" in A and "cd" in B.
    fCharStyle->MakeTextStyle(run.style);
    fRuns.push_back(run);
    fPendingText->SetText("");
}

void TGTFText::Draw(TDrawingSink& sink) {
    TDrawFillMode mode;
    mode.transform = GetTransform();
    MakeObjectStyle(mode.style);
    // Text after the last reference has no token to close it, so it becomes a run here, before the
    // loop. A second Draw finds the pending text empty and adds nothing.
    ClosePendingRun();
    sink.BeginText(mode, TDrawParagraph());
    for (const Run& run : fRuns) {
        TDrawStyle style;
        MakeObjectStyle(style);
        sink.BeginTextRun(run.style, style);
        // The program's code page has one byte per character.
        const auto* bytes = reinterpret_cast<const uint8_t*>(run.text.GetText());
        for (int32_t i = 0; i < run.text.GetByteLength(); ++i) {
            // Reading through uint8_t keeps a byte such as 0xE9 at 233, where a signed char would
            // make it negative.
            sink.AddCharacter(TDrawCharacter(bytes[i]));
            sink.EndCharacter();
        }
        sink.EndTextRun();
    }
    sink.EndText();
}

TGTFTextEx::TGTFTextEx() : TGTFText(std::make_unique<TGTFCharStyleEx>()) {}

bool TGTFTextEx::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    if (token >= 348 && token <= 354) {
        // Kept as delivered: the bytes of one element when the host knows them.
        std::vector<uint8_t>& kept = fKept[token - 348];
        // Clearing first means that a delivery with null data or an unknown size leaves an empty
        // entry, not the bytes of an earlier one.
        kept.clear();
        if (data && size != kUnknownDataSize) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            kept.assign(bytes, bytes + size);
        }
        return true;
    }
    return TGTFText::Receive(document, token, count, data, size);
}

// Groups ------------------------------------------------------------------------------------------

bool TGTFGroup::AddChild(TGTFNode* child) {
    // The family comes from the class id, so the child's identity must be set before it is added.
    // On refusal the caller still owns it.
    if (child->GetFamily() != 0x08) return false;
    fChildren.emplace_back(child);
    return true;
}

void TGTFGroup::DrawChildren(TDrawingSink& sink) {
    for (const auto& child : fChildren) child->Draw(sink);
}

void TGTFGroup::Draw(TDrawingSink& sink) {
    TDrawFillMode mode;
    // The group's transform travels in the mode only; it is not multiplied into the children's
    // transforms here.
    mode.transform = GetTransform();
    MakeObjectStyle(mode.style);
    sink.BeginGroup(mode);
    DrawChildren(sink);
    sink.EndGroup();
}

void TGTFContainer::Draw(TDrawingSink& sink) {
    // The container's own transform, pen and fill are not sent.
    DrawChildren(sink);
}

void TGTFLayer::Draw(TDrawingSink& sink) {
    TString255 name;
    GetName(name);
    // Tested before BeginLayer, so no layer has been opened when the name is refused; 31
    // characters pass, 32 do not.
    if (name.GetByteLength() > kMaxLayerName) Failure(-7, 0);
    TDrawLayer layer;
    layer.name.Assign(name);
    // Flags 0 give a visible, unlocked layer and flags 3 a hidden, locked one. The children are
    // sent in either case.
    layer.visible = (GetFlags() & 0x2) == 0;
    layer.locked = (GetFlags() & 0x1) != 0;
    const bool named = name.GetByteLength() > 0;
    if (named) sink.BeginLayer(layer);
    DrawChildren(sink);
    if (named) sink.EndLayer();
}
