// paint/shapes/TPaintShape.cpp
#include "paint/shapes/TPaintShape.h"

#include "components/TExternalComponent.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KPolygon.h"
#include "image_store/TMapImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImagePort.h"
#include "interfaces/ShadingRecord.h"
#include "paint/shapes/TPaintBrush.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TBoundedNode.h"
#include "scene/TPluginDataComponent.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Implements the shapes painted over a surface's UV space. For shading, IsInside checks the UV
// space, undoes the transform, tests the bounds and asks the subclass's TestCoverage; Shade then
// hands the shader a per-call element. The bounds say where a shape lies, the map box how an image
// is stretched over it. The pixel scale is cached for one image: Invalidate marks it stale, and
// ComputeScale renews it together with the oval's radius or the polygon's edges. The const shading
// methods leave this cache alone and compute stale values for themselves.
constexpr OSType kShaderFamily = 'shdr';
/// The names of the shape kinds' parameter groups, and of the primitive's shader.
constexpr int16_t kGroupNamesList = 9851;
constexpr int16_t kPrimitiveNamesList = 9853;
/// The whole UV range a region or primitive starts with.
constexpr UVRect kWholeRange{0, 0, 32767, 32767};
/// Corner handles reach this far to each side of the corner.
constexpr float kHandleReach = 175;
// A handle that reaches below 0 also takes points more than this far above its low edge, which
// covers the far end of a wrapping range.
constexpr float kHandleWrap = 16000;

// Atomic, so that shapes made on different threads get different numbers. CopyTo replaces the
// number of a copy by that of its source.
std::atomic<int32_t> gNextShapeID{0};

/// The names of the groups (items 1..4) and the primitive's shader name, loaded once.
struct ShapeNames {
    TString63 groups[4];
    TString63 primitiveShader;
};

const ShapeNames& GetShapeNames() {
    // A function-level static is initialised once even when several threads arrive together, so
    // the names need no lock of their own.
    static const ShapeNames names = [] {
        ShapeNames loaded;
        for (int16_t i = 0; i < 4; ++i)
            GetIndexedString(loaded.groups[i], kGroupNamesList, static_cast<int16_t>(i + 1));
        GetIndexedString(loaded.primitiveShader, kPrimitiveNamesList, 1);
        return loaded;
    }();
    return names;
}

/// `uv` taken back through `transform` (shape space from UV space): the inverse of the whole
/// affine map. `TDrawTransform::ApplyInverse` undoes only a rotation, and a shape's transform may
/// scale; a singular map keeps the translated point.
Vector2 ApplyInverse(const TDrawTransform& transform, Vector2 uv) {
    // isTr gates the whole map, so code that sets a matrix must raise it along with isRo, as
    // ReadToken does.
    if (!transform.isTr) return uv;
    const float x = uv.x - transform.tx;
    const float y = uv.y - transform.ty;
    if (!transform.isRo) return {x, y};
    const float det = transform.a * transform.d - transform.b * transform.c;
    if (det == 0) return {x, y};
    // Inverts u = a*x + b*y + tx and v = c*x + d*y + ty. With a = 2, d = 4, b = c = 0 and a
    // translation of (10, 20), the point (14, 28) becomes (4, 8) and then (2, 2).
    return {(transform.d * x - transform.b * y) / det, (transform.a * y - transform.c * x) / det};
}

/// The UV rectangle of a UV-space record's whole range.
UVRect RangeOf(const UVSpaceRecord& record) {
    // UVRect is ordered top, left, bottom, right, so y comes before x.
    return {record.minimum.y, record.minimum.x, record.maximum.y, record.maximum.x};
}

/// The inside test along one axis of the UV space: `low` and `high` the shape's edges, `value`
/// the point's coordinate (moved back a period over a wrapping low edge).
bool InsideAlong(float& value, float low, float high, float minimum, float maximum, bool wraps) {
    if (minimum > low) {
        if (value <= high) return true;
        if (!wraps) return false;
        // A shape from -1000 to 2000 on a range from 0 to 32767 takes the value 32000 as -767. The
        // caller keeps the moved value, so later coverage tests see a coordinate that fits the
        // shape's own edges.
        value -= maximum;
        return low < value;
    }
    // The low edge is excluded and the high edge included, so two shapes that share an edge do not
    // both claim a point on it.
    return low < value && value <= high;
}

/// Whether `value` lies within a handle square from `low` to `high` along one axis.
bool InsideHandle(float value, float low, float high) {
    if (low >= 0) return low < value && value <= high;
    // For a corner at 0 the square runs from -175 to 175, and values above 15825 count as well.
    return value <= high || value > low + kHandleWrap;
}

/// The first shader of a list (null for a 'void' entry); the family's default for an empty list.
TShaderNode* FirstShaderOrDefault(TStream& stream) {
    std::unique_ptr<TPointerList> list = ReadComponentList(stream, kShaderFamily);
    if (list->Count() == 0) return NewDefaultShaderNode();
    // The list counts from 1. Entries after the first are not handed on, so their references are
    // given up here.
    for (int32_t i = 2; i <= list->Count(); ++i)
        if (auto* other = static_cast<TExternalComponent*>(list->At(i))) AsShaderNode(other)->Release();
    return AsShaderNode(static_cast<TExternalComponent*>(list->At(1)));
}

} // namespace

namespace {
int32_t (*gPaintMaskSizeSource)() = nullptr;
} // namespace

int32_t GetPaintMaskSize() {
    // 512 pixels a side stands in until a source is set.
    return gPaintMaskSizeSource ? gPaintMaskSizeSource() : 512;
}

void SetPaintMaskSizeSource(int32_t (*source)()) {
    gPaintMaskSizeSource = source;
}

void SetInvertedGreyRamp(TPaletteImage& image) {
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        // 65535 - 257 * i equals 257 * (255 - i), so the shift gives exactly 255 - i. Value 0
        // shows white and 255 black, which is why painting black into a mask means full coverage.
        const uint32_t grey = (65535 - 257 * i) >> 8;
        table[i] = grey << 16 | grey << 8 | grey;
    }
    image.SetColorTable(table, 256);
}

// TPaintShapeBase ---------------------------------------------------------------------------------

TPaintShapeBase::TPaintShapeBase() : fID(gNextShapeID.fetch_add(1)) {}

TPaintShapeBase::~TPaintShapeBase() {
    // The transform belongs to this shape alone, as SetTransform copies its argument; of the
    // shader the shape holds one reference.
    delete fTransform;
    if (fShader) fShader->Release();
}

bool TPaintShapeBase::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'Ashe':
        ReadAnimation(stream);
        return true;
    case 'aexp':
        fCoversAll = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'bbox':
        // Fills four floats in a row from `top`, relying on UVRect holding top, left, bottom and
        // right in the order WriteTokens puts them out.
        ReadFloatArray(stream, 4, &fBounds.bounds.top);
        return true;
    case 'mbox':
        ReadFloatArray(stream, 4, &fBounds.mapBox.top);
        return true;
    case 'isEx':
        fIsEx = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'opac':
        fOpacity = ReadFloatToken(stream);
        fBounds.coverage = fOpacity;
        return true;
    case 'shdr': {
        if (fShader) fShader->Release();
        // Cleared before the read, so that a failure in it does not leave a released pointer for
        // the destructor to release again.
        fShader = nullptr;
        fShader = FirstShaderOrDefault(stream);
        DeclareShader();
        return true;
    }
    case 'trns': {
        if (!fTransform) fTransform = new TDrawTransform;
        float values[6];
        ReadFloatArray(stream, 6, values);
        TDrawTransform& t = *fTransform;
        t.a = values[0], t.b = values[1], t.c = values[2], t.d = values[3], t.tx = values[4], t.ty = values[5];
        // A matrix part raises both flags, since ApplyInverse returns at once when isTr is 0. A
        // plain translation raises isTr alone and skips the matrix division.
        if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) t.isTr = t.isRo = 1;
        if (t.tx != 0 || t.ty != 0) t.isTr = 1;
        return true;
    }
    case 'uvsp':
        // The file holds the index times four, as WriteTokens writes it: index 3 is stored as 12.
        SetUVSpace(ReadIntToken(stream) >> 2);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TPaintShapeBase::WriteTokens(TStream& stream) {
    WriteIntToken(stream, 'uvsp', GetUVSpace() * 4);
    WriteBoolToken(stream, 'aexp', fCoversAll != 0);
    const UVRect& b = fBounds.bounds;
    WriteFourFloatsToken(stream, 'bbox', b.top, b.left, b.bottom, b.right);
    const UVRect& m = fBounds.mapBox;
    WriteFourFloatsToken(stream, 'mbox', m.top, m.left, m.bottom, m.right);
    if (fShader && GetSceneFileVersion() < 4 && fShader->GetKind() == 'smov') {
        // Older readers know no movie maps: they get the family's default shader.
        TShaderNode* stand = NewDefaultShaderNode();
        WriteComponentAsList(stream, 'shdr', stand);
        // Gives up the reference that came with the new node; the shape's own shader is not
        // touched.
        stand->Release();
    } else {
        WriteComponentAsList(stream, 'shdr', fShader);
    }
    WriteFloatToken(stream, 'opac', fOpacity);
    if (fTransform) {
        const float values[6] = {fTransform->a, fTransform->b, fTransform->c,
                                 fTransform->d, fTransform->tx, fTransform->ty};
        WriteFloatArrayToken(stream, 'trns', 6, values);
    }
    WriteBoolToken(stream, 'isEx', fIsEx != 0);
    WriteAnimation(stream, 'Ashe');
}

// Runs after IsInside has tested the bounds, so for a plain rectangle nothing is left to test and
// the opacity is the coverage.
bool TPaintShapeBase::TestCoverage(const Vector2&, PaintShapeBounds& element) const {
    element.coverage = GetOpacity();
    return true;
}

void TPaintShapeBase::Shade(const ShadeRequest& request, PaintShapeBounds& element) const {
    if (!fShader) return;
    // The call's own record: a covers-all shape lays its picture over the whole UV space.
    if (fCoversAll && request.uvSpace) element.mapBox = RangeOf(*request.uvSpace);
    // The shader learns the shape's placement from `element` alone, so concurrent calls with
    // elements of their own do not disturb each other.
    fShader->ShadeChannel(request, &element);
}

void TPaintShapeBase::CollectNeeds(TShadingSummary& summary) const {
    if (!fShader) return;
    // The summary's bytes are the dependency record's: byte 0 the constant flag, 1 to 10 the
    // needs, then the channels.
    ShElemDependencies dependencies;
    // The summary goes into the record before the shader is asked and comes back afterwards, so
    // the shader adds to what the summary already holds instead of starting from nothing.
    dependencies.constant = summary.flags[0];
    for (int byte = 1; byte <= 10; ++byte) dependencies.Need(byte) = summary.flags[byte];
    dependencies.channels = summary.channelMask;
    fShader->DependsOnShElem(dependencies);
    summary.flags[0] = dependencies.constant;
    for (int byte = 1; byte <= 10; ++byte) summary.flags[byte] = dependencies.Need(byte);
    summary.channelMask = dependencies.channels;
    if (fShader->GetChannel() == kNormalChannel && summary.flags[0] == 0) {
        // A bump needs both surface derivatives, and the normal normalised afterwards.
        summary.flags[3] = summary.flags[4] = summary.flags[5] = 1;
        summary.flags[10] = 1;
    }
}

// Answers 1 for left-top, 2 for right-top, 3 for left-bottom, 4 for right-bottom and 0 for no
// handle. On a shape so small that handles overlap, the lowest number wins.
int32_t TPaintShapeBase::HitHandle(const Vector2& point) const {
    const UVRect& b = fBounds.bounds;
    const Vector2 corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom}};
    for (int32_t i = 0; i < 4; ++i) {
        const Vector2& c = corners[i];
        if (InsideHandle(point.x, c.x - kHandleReach, c.x + kHandleReach) &&
            InsideHandle(point.y, c.y - kHandleReach, c.y + kHandleReach))
            return i + 1;
    }
    return 0;
}

void TPaintShapeBase::Offset(const Vector2& delta, bool mapBoxOnly) {
    if (mapBoxOnly) {
        UVRect m = fBounds.mapBox;
        m.top += delta.y, m.bottom += delta.y, m.left += delta.x, m.right += delta.x;
        // The cached scale stays valid, because it depends on the map box's size and not on its
        // place.
        SetMapBox(m);
        return;
    }
    const UVRect& b = fBounds.bounds;
    // Goes through the virtual SetBounds, so that a polygon's vertices move along. The sums are
    // formed before the call, so `b` may refer to the very box that changes.
    SetBounds(b.top + delta.y, b.left + delta.x, b.bottom + delta.y, b.right + delta.x, false);
}

void TPaintShapeBase::SetBounds(float top, float left, float bottom, float right, bool keepMapBox) {
    if (!keepMapBox) {
        const UVRect old = fBounds.bounds;
        UVRect m = fBounds.mapBox;
        const float oldWidth = old.right - old.left;
        const float oldHeight = old.bottom - old.top;
        // The map box keeps its size relative to the bounds. If the bounds run from 0 to 100 and
        // the map box from 0 to 200, new bounds from 50 to 100 give su = 2 and a map box from 50
        // to 150. Old bounds without extent use the factor 1.
        const float su = oldWidth == 0 ? 1 : (m.right - m.left) / oldWidth;
        const float sv = oldHeight == 0 ? 1 : (m.bottom - m.top) / oldHeight;
        m.left += left - old.left;
        m.top += top - old.top;
        m.right = (right - left) * su + m.left;
        m.bottom = (bottom - top) * sv + m.top;
        // The map box is worked out from the old bounds, so it has to be done before SetBoundsRect
        // replaces them.
        SetMapBox(m);
    }
    SetBoundsRect({top, left, bottom, right});
    Invalidate();
}

void TPaintShapeBase::FitToRange(const UVSpaceRecord& record) {
    UVRect r = fBounds.bounds;
    // Edges dragged past each other are put in order first; the width test and the wrapping below
    // rely on low being no greater than high.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const float width = record.maximum.x - record.minimum.x;
    const float height = record.maximum.y - record.minimum.y;
    // A box wider than the range keeps its left edge and loses the excess on the right, so it
    // cannot cover the same surface twice.
    if (r.right - r.left > width) r.right = r.left + width;
    if (r.bottom - r.top > height) r.bottom = r.top + height;
    // Whole periods along a wrapping axis (a zero period would never move the box).
    auto wrap = [](float& low, float& high, float minimum, float maximum, float period) {
        if (period <= 0) return;
        if (high < minimum) {
            while (high < minimum) low += period, high += period;
        } else {
            while (low > maximum) low -= period, high -= period;
        }
        // A box that still crosses the high edge is moved to cross the low one, the case
        // InsideAlong handles. On a range from 0 to 32767, a box from 32000 to 33000 becomes -767
        // to 233.
        if (high > maximum) low -= period, high -= period;
    };
    if (record.wrapU) wrap(r.left, r.right, record.minimum.x, record.maximum.x, width);
    if (record.wrapV) wrap(r.top, r.bottom, record.minimum.y, record.maximum.y, height);
    SetBounds(r.top, r.left, r.bottom, r.right, false);
}

bool TPaintShapeBase::UsesUVSpace() const {
    return true;
}

bool TPaintShapeBase::Compact() {
    return true;
}

// False means the bounds did not change, which holds here because a plain shape has nothing to
// expand.
bool TPaintShapeBase::Expand(const UVSpaceRecord&) {
    return false;
}

bool TPaintShapeBase::UsesShader(TShaderNode* shader) const {
    // FIXME: the shader's own contains query; until then the node itself.
    return fShader && shader && fShader == shader;
}

// A shape without a mask has nowhere to stamp, so the stroke goes straight to its shader.
// TRegionPaintShape stamps its mask and then calls this.
void TPaintShapeBase::PaintStroke(TPaintBrush* brush, TShaderNode* strokeShader, bool paintShader) {
    if (paintShader && fShader) fShader->PaintInto(brush, 0, strokeShader);
}

bool TPaintShapeBase::CoverageGradient(const Vector2&, float*) {
    return false;
}

bool TPaintShapeBase::HasOutline() const {
    return true;
}

void TPaintShapeBase::PaintArea(TPaletteImage& image) {
    // FIXME: the palette image's own port once images carry one; a port made here paints alike.
    TTiledImagePort port(image);
    port.SetPenNormal();
    port.PaintRect(GetPixelArea(image));
}

// Five points, the first repeated at the end to close the rectangle. The caller owns the array,
// whose positions count from 1.
std::unique_ptr<TDynamicArray> TPaintShapeBase::GetOutline() {
    auto outline = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(Vector2)));
    const UVRect& b = fBounds.bounds;
    const Vector2 points[5] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}};
    for (const Vector2& p : points) outline->InsertAt(outline->Count() + 1, &p);
    return outline;
}

void TPaintShapeBase::ComputeScale() {
    // The caller must have set fCachedImage for the scale to be renewed. Without it the flag is
    // still cleared, which does no harm: users of the scale also compare the image pointer.
    if (fCachedImage) ScaleFor(*fCachedImage, fBounds.mapBox, fPixelsPerU, fPixelsPerV);
    fDirty = 0;
}

int32_t TPaintShapeBase::GetUVSpace() const {
    return fUVSpace;
}

void TPaintShapeBase::SetUVSpace(int32_t index) {
    fUVSpace = index;
}

// Reports a change but does not mark the scale stale; SetBounds, Compact and Expand call
// Invalidate themselves afterwards.
bool TPaintShapeBase::SetBoundsRect(const UVRect& rect) {
    if (fBounds.bounds == rect) return false;
    fBounds.bounds = rect;
    ReportChange('SPOS');
    return true;
}

void TPaintShapeBase::SetMapBox(const UVRect& rect) {
    fBounds.mapBox = rect;
    ReportChange('SPSS');
}

float TPaintShapeBase::GetOpacity() const {
    // The animation writes into fOpacity directly, so the field is brought up to date before it is
    // read.
    RefreshOpacity();
    return fOpacity;
}

void TPaintShapeBase::SetOpacity(float value) {
    if (value == fOpacity) return;
    fOpacity = value;
    ReportChange('SOPA');
}

void TPaintShapeBase::SetShader(TShaderNode* shader) {
    if (shader && fShader && shader != fShader && shader->GetType() == fShader->GetType()) {
        // A node keeps its values in its own fields (a colour, a composite's sub-nodes), which
        // only its own copy carries over.
        shader->CopyTo(3, fShader);
        return;
    }
    // SetSubComponent takes the address of a general component pointer, so a local one stands in
    // for fShader and the result is converted back.
    TPluginDataComponent* slot = fShader;
    SetSubComponent(this, &slot, fShaderIndex, shader);
    fShader = slot ? AsShaderNode(slot) : nullptr;
    // Index 0 means the shader has no parameter yet, for instance because the shape had none when
    // its parameters were declared.
    if (fShader && fShaderIndex == 0) DeclareShader();
}

void TPaintShapeBase::Invalidate() {
    fDirty = 1;
    // Forgetting the image keeps ComputeScale from measuring one that may have been replaced or
    // freed since.
    fCachedImage = nullptr;
    if (fShader) fShader->Invalidate();
}

void TPaintShapeBase::CopyTo(int16_t mode, TPaintShapeBase* other) const {
    const_cast<TPaintShapeBase*>(this)->CopyAnimationTo(mode, other);
    other->fBounds = fBounds;
    other->fOpacity = fOpacity;
    // A clean flag vouches for a subclass's derived data too. That is why the oval's Clone copies
    // radius and centre and the polygon's copies its edges; a new subclass with such data must do
    // likewise.
    other->fDirty = fDirty;
    // The copy keeps the source's number, so both answer to the same identity.
    other->fID = fID;
    if (other->fShader) other->fShader->Release();
    other->fShader = fShader ? fShader->Duplicate(mode) : nullptr;
    other->DeclareShader();
    // Uses the virtual accessors because a primitive shape holds its UV space per thread and not
    // in fUVSpace.
    other->SetUVSpace(GetUVSpace());
    other->fSelected = fSelected;
    other->fCoversAll = fCoversAll;
    other->fIsEx = fIsEx;
    other->SetTransform(fTransform);
}

// On success `uvOut` is the point in the shape's own space, with the transform undone and, where
// the shape crosses a wrapping low edge, possibly moved back a period. The cheap UV space
// comparison comes first and rejects points of other spaces.
bool TPaintShapeBase::IsInside(const ShadeRequest& request, Vector2& uvOut, PaintShapeBounds& element) const {
    const SurfacePoint& point = *request.point;
    if (GetUVSpace() != point.callerWord) return false;
    uvOut = {point.u, point.v};
    if (fTransform) uvOut = ApplyInverse(*fTransform, uvOut);
    if (!fCoversAll) {
        const UVRect& b = fBounds.bounds;
        const UVSpaceRecord* space = request.uvSpace;
        const UVSpaceRecord none;
        const UVSpaceRecord& r = space ? *space : none;
        if (!InsideAlong(uvOut.x, b.left, b.right, r.minimum.x, r.maximum.x, r.wrapU != 0)) return false;
        if (!InsideAlong(uvOut.y, b.top, b.bottom, r.minimum.y, r.maximum.y, r.wrapV != 0)) return false;
    }
    return TestCoverage(uvOut, element);
}

void TPaintShapeBase::UVToPixel(const Vector2& uv, const TTiledImage& image, int16_t& h, int16_t& v) {
    if (fDirty || fCachedImage != &image) {
        fCachedImage = &image;
        // Virtual: for an oval or a polygon this renews the radius or the edges as well.
        ComputeScale();
    }
    // Clamped: a tiny map box under large bounds puts pixels far outside the 16-bit plane.
    h = TruncateToDevice((uv.x - fBounds.mapBox.left) * fPixelsPerU);
    // Row 0 is the map box's bottom edge, so v is measured downwards from there. With a map box
    // from 0 to 1024 both ways and an image of 512 by 512, the scale is 0.5 and the point (100,
    // 100) falls on h = 50, v = 462.
    v = TruncateToDevice((fBounds.mapBox.bottom - uv.y) * fPixelsPerV);
}

Rect16 TPaintShapeBase::GetPixelArea(const TTiledImage& image) {
    const UVRect& b = fBounds.bounds;
    int16_t h1, v1, h2, v2;
    UVToPixel({b.left, b.top}, image, h1, v1);
    UVToPixel({b.right, b.bottom}, image, h2, v2);
    // The vertical flip gives the box's top the larger row, so the corners are sorted before they
    // form a rectangle.
    return {std::min(v1, v2), std::min(h1, h2), std::max(v1, v2), std::max(h1, h2)};
}

void TPaintShapeBase::PixelToUV(int16_t h, int16_t v, const TTiledImage& image, Vector2& uv) {
    if (fDirty || fCachedImage != &image) {
        fCachedImage = &image;
        ComputeScale();
    }
    // The inverse of UVToPixel for a pixel's corner, not its middle. In the example of UVToPixel,
    // pixel (50, 462) gives (100, 100) again.
    uv.x = fBounds.mapBox.left + h / fPixelsPerU;
    uv.y = fBounds.mapBox.bottom - v / fPixelsPerV;
}

void TPaintShapeBase::SetTransform(const TDrawTransform* transform) {
    if (!transform) {
        delete fTransform;
        fTransform = nullptr;
        return;
    }
    // The values are copied into a transform of the shape's own, so the caller keeps its argument
    // and may free it.
    if (!fTransform) fTransform = new TDrawTransform;
    *fTransform = *transform;
}

void TPaintShapeBase::ParameterUpdated(OSType key) {
    if (key == 'SHAD' && fShader) fShader->ParametersChanged();
    Invalidate();
}

TAnimatableComponent* TPaintShapeBase::Clone() {
    return Clone(0);
}

void TPaintShapeBase::RefreshOpacity() const {
    // Shapes that do not announce changes have no opacity parameter, so there is nothing to bring
    // up to date.
    if (!fAnnouncing) return;
    // Reading under the evaluation guard: the animation may be setting the value for a new time.
    TEvaluationGuard guard;
    guard.Lock(const_cast<TPaintShapeBase*>(this), fOpacityIndex);
}

void TPaintShapeBase::DeclareShader() {
    if (!GetAnimation()) return;
    const char* name = fAnnouncing ? ParameterName(16) : GetShapeNames().primitiveShader.GetText();
    fShaderIndex = DeclareSubComponent(fShader, name, 'SHAD');
}

void TPaintShapeBase::ReportChange(OSType key) {
    if (!fAnnouncing) return;
    // A key other than 'SPOS' and 'SPSS' is taken for the opacity. An index that is not positive
    // means the parameter is not declared, so changes made before that go unreported.
    const int16_t index = key == 'SPOS' ? fPositionIndex : key == 'SPSS' ? fMapBoxIndex : fOpacityIndex;
    if (index > 0) ValueChanged(index);
}

void TPaintShapeBase::ScaleFor(const TTiledImage& image, const UVRect& mapBox, float& perU, float& perV) {
    // The map box needs a width and a height, as both are divisors.
    perU = image.GetWidth() / (mapBox.right - mapBox.left);
    perV = image.GetHeight() / (mapBox.bottom - mapBox.top);
}

// The const counterpart of the cache: it uses the stored scale if it is fresh for this image and
// otherwise computes one into the caller's variables. It writes nothing in the shape, so threads
// that shade at once can share it.
void TPaintShapeBase::CurrentScale(const TTiledImage& image, float& perU, float& perV) const {
    if (!fDirty && fCachedImage == &image) {
        perU = fPixelsPerU;
        perV = fPixelsPerV;
    } else {
        ScaleFor(image, fBounds.mapBox, perU, perV);
    }
}

// TPaintShape -------------------------------------------------------------------------------------

TPaintShape::TPaintShape() {
    // Turns on change reports and the opacity refresh, and makes DeclareShader use the general
    // parameter name instead of the primitive's.
    fAnnouncing = 1;
}

void TPaintShape::DeclareParameters() {
    TPaintShapeBase::DeclareParameters();
    // GetKindNameIndex must answer 1 to 4, since the table holds four names.
    BeginParameterGroup('SELE', GetShapeNames().groups[GetKindNameIndex() - 1].GetText());
    DeclareShader();
    // The fields' addresses are handed over, so the parameters work on the shape's own values. The
    // returned indices are what ReportChange and RefreshOpacity use later.
    fPositionIndex = DeclareValue(&fBounds.bounds, ParameterName(14), 'SPOS', 'QREC');
    fMapBoxIndex = DeclareValue(&fBounds.mapBox, ParameterName(15), 'SPSS', 'QREC');
    fOpacityIndex = DeclareValue(&fOpacity, ParameterName(17), 'SOPA', 'qfix');
}

// TRectPaintShape ---------------------------------------------------------------------------------

TPaintShapeBase* TRectPaintShape::Clone(int16_t mode) {
    auto* copy = new TRectPaintShape;
    CopyTo(mode, copy);
    return copy;
}

bool TRectPaintShape::UsesUVSpace() const {
    // Without a shader there is no picture whose result could depend on the placement.
    if (!fShader) return false;
    // Image and movie maps, the nodes whose result moves with the shape's UV placement, raise
    // need byte 6 of the dependencies record.
    constexpr int kUVPlacementNeed = 6;
    ShElemDependencies dependencies;
    fShader->DependsOnShElem(dependencies);
    return dependencies.Need(kUVPlacementNeed) != 0;
}

// Bit 0 of `flags` asks for the memory to be freed too. Without it the object is merely destroyed
// in place, and its storage remains the caller's concern.
void TRectPaintShape::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TRectPaintShape();
}

// TOvalPaintShape ---------------------------------------------------------------------------------

TPaintShapeBase* TOvalPaintShape::Clone(int16_t mode) {
    auto* copy = new TOvalPaintShape;
    CopyTo(mode, copy);
    // CopyTo may have passed on a clean fDirty, in which case TestCoverage would trust these two
    // without recomputing them.
    copy->fRadius = fRadius;
    copy->fCentre = fCentre;
    return copy;
}

bool TOvalPaintShape::TestCoverage(const Vector2& uv, PaintShapeBounds& element) const {
    element.coverage = GetOpacity();
    Vector2 radius = fRadius, centre = fCentre;
    if (fDirty) {
        // Stale geometry: this call's own values.
        const UVRect& b = fBounds.bounds;
        radius = {(b.right - b.left) / 2, (b.bottom - b.top) / 2};
        centre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    }
    const float du = (uv.x - centre.x) / radius.x;
    const float dv = (uv.y - centre.y) / radius.y;
    // The ellipse test with distances measured in radii. For bounds 200 wide and 100 high at the
    // origin, the point (130, 70) gives 0.09 + 0.16 = 0.25 and is inside, while (190, 90) gives
    // 0.81 + 0.64 = 1.45 and is outside, though the bounds contain it.
    return du * du + dv * dv < 1;
}

void TOvalPaintShape::PaintArea(TPaletteImage& image) {
    TTiledImagePort port(image);
    port.SetPenNormal();
    port.PaintOval(GetPixelArea(image));
}

std::unique_ptr<TDynamicArray> TOvalPaintShape::GetOutline() {
    // Renews radius and centre, which may lag behind the bounds after a SetBounds.
    if (fDirty) ComputeScale();
    auto outline = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(Vector2)));
    for (int32_t i = 0; i < 32; ++i) {
        // 32 steps of 11.25 degrees make the full turn.
        const double angle = i * 11.25 * M_PI / 180;
        const Vector2 p{fCentre.x + fRadius.x * static_cast<float>(std::cos(angle)),
                        fCentre.y + fRadius.y * static_cast<float>(std::sin(angle))};
        outline->InsertAt(outline->Count() + 1, &p);
    }
    // The start point is written again from its own formula rather than as the cosine of 360
    // degrees, so the outline closes without a rounding gap.
    const Vector2 closing{fCentre.x + fRadius.x, fCentre.y};
    outline->InsertAt(outline->Count() + 1, &closing);
    return outline;
}

void TOvalPaintShape::ComputeScale() {
    // The base clears fDirty, and that flag also stands for radius and centre, so they have to be
    // renewed in the same call.
    TPaintShapeBase::ComputeScale();
    const UVRect& b = fBounds.bounds;
    fRadius = {(b.right - b.left) / 2, (b.bottom - b.top) / 2};
    fCentre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

void TOvalPaintShape::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TOvalPaintShape();
}

// TPolygonPaintShape ------------------------------------------------------------------------------

void TPolygonPaintShape::WriteTokens(TStream& stream) {
    TPaintShapeBase::WriteTokens(stream);
    BeginTokenBlock(stream, 'p2  ');
    for (int32_t i = 1; i <= CountVertices(); ++i) {
        const Vector2& p = GetVertex(i);
        // The first vertex has its own key, but reading takes the pairs alike and relies on their
        // order in the block.
        WriteTwoFloatsToken(stream, i == 1 ? 'st  ' : 's1  ', p.x, p.y);
    }
    EndTokenBlock(stream);
}

bool TPolygonPaintShape::ReadToken(OSType key, TStream& stream) {
    if (key != 'p2  ') return TPaintShapeBase::ReadToken(key, stream);
    // Box and vertices start empty because AddVertex grows the box from the points it is given.
    fBounds.bounds = fBounds.mapBox = UVRect{};
    fVertices.RemoveAll();
    ReadFilteredBlock('****', stream, nullptr);
    // The edges need pairs of neighbours, so they are built once the whole block is in.
    RebuildEdges();
    return true;
}

void TPolygonPaintShape::ReadFilteredToken(OSType, TStream& stream, void*) {
    float u = 0, v = 0;
    ReadTwoFloats(stream, u, v);
    AddVertex(u, v);
}

TPaintShapeBase* TPolygonPaintShape::Clone(int16_t mode) {
    auto* copy = new TPolygonPaintShape;
    CopyTo(mode, copy);
    copy->fVertices.Assign(fVertices);
    copy->fEdges.Assign(fEdges);
    return copy;
}

bool TPolygonPaintShape::TestCoverage(const Vector2& uv, PaintShapeBounds& element) const {
    element.coverage = GetOpacity();
    const int32_t n = CountVertices();
    // Stale edges: the slopes are computed for this call from the vertices.
    const bool fresh = !fDirty && fEdges.Count() == (n > 0 ? n - 1 : 0);
    // Fewer than three vertices enclose nothing.
    if (n - 1 < 2) return false;
    bool inside = false;
    // Edges join neighbouring vertices, with none from the last back to the first. An outline is
    // therefore closed only if its last vertex repeats the first.
    for (int32_t i = 1; i < n; ++i) {
        const Vector2& a = GetVertex(i);
        const Vector2& b = GetVertex(i + 1);
        const bool between = (a.y <= uv.y && uv.y <= b.y) || (b.y <= uv.y && uv.y <= a.y);
        if (!between) continue;
        const float slope = fresh ? GetEdge(i).slope : (b.x - a.x) / (b.y - a.y);
        // Counts the edges crossed on the way to smaller x; an odd count means inside. In a square
        // from (0, 0) to (10, 10), the point (4, 5) has the edge at x = 0 on that side and the one
        // at x = 10 not, so it is inside.
        if (a.x + (uv.y - a.y) * slope < uv.x) inside = !inside;
    }
    return inside;
}

void TPolygonPaintShape::SetBounds(float top, float left, float bottom, float right, bool keepMapBox) {
    const UVRect old = fBounds.bounds;
    const float oldWidth = old.right - old.left;
    const float oldHeight = old.bottom - old.top;
    const float fu = oldWidth == 0 ? 1 : (right - left) / oldWidth;
    const float fv = oldHeight == 0 ? 1 : (bottom - top) / oldHeight;
    // The vertices are scaled while the old bounds are still at hand; the base call below replaces
    // them. If the left and right edges go from 0 and 100 to 50 and 100, a vertex at 40 moves to
    // 40 * 0.5 + 50 = 70.
    for (int32_t i = 1; i <= CountVertices(); ++i) {
        auto* p = reinterpret_cast<Vector2*>(fVertices.Get(i));
        p->x = (p->x - old.left) * fu + left;
        p->y = (p->y - old.top) * fv + top;
    }
    // This also marks the shape stale, so the slopes of the old vertices are no longer used.
    TPaintShapeBase::SetBounds(top, left, bottom, right, keepMapBox);
}

void TPolygonPaintShape::PaintArea(TPaletteImage& image) {
    const int32_t count = CountVertices();
    if (count == 0) return;
    KPolygon polygon;
    polygon.InitWithCapacity(count); // every vertex: the default room would cut long outlines
    for (int32_t i = 1; i <= count; ++i) {
        int16_t h, v;
        UVToPixel(GetVertex(i), image, h, v);
        if (i == 1)
            polygon.MoveTo(h, v);
        else
            polygon.LineTo(h, v);
    }
    TTiledImagePort port(image);
    port.SetPenNormal();
    // The port's polygon fill in the current fill, without an outline.
    port.FramePolygon(polygon);
}

std::unique_ptr<TDynamicArray> TPolygonPaintShape::GetOutline() {
    // A copy, so the caller may change or free it without touching the shape.
    return fVertices.Clone();
}

void TPolygonPaintShape::ComputeScale() {
    // The edges come first because the base call clears the flag that marks them stale.
    RebuildEdges();
    TPaintShapeBase::ComputeScale();
}

void TPolygonPaintShape::AddVertex(float u, float v) {
    UVRect& b = fBounds.bounds;
    // The first vertex becomes the box by itself. Growing the empty box instead would keep its
    // corner at the origin inside the bounds.
    if (CountVertices() == 0 && b == UVRect{}) {
        b = {v, u, v, u};
    } else {
        b.top = std::min(b.top, v), b.left = std::min(b.left, u);
        b.bottom = std::max(b.bottom, v), b.right = std::max(b.right, u);
    }
    fBounds.mapBox = b;
    const Vector2 p{u, v};
    // Leaves the edges as they are: TestCoverage notices that their number no longer fits the
    // vertices and computes the slopes itself.
    fVertices.InsertAt(CountVertices() + 1, &p);
}

void TPolygonPaintShape::GetLastVertex(Vector2& out) const {
    // An empty polygon leaves `out` as the caller set it.
    if (CountVertices() > 0) out = GetVertex(CountVertices());
}

void TPolygonPaintShape::SetLastVertex(float u, float v) {
    const int32_t n = CountVertices();
    if (n > 0) *reinterpret_cast<Vector2*>(fVertices.Get(n)) = {u, v};
    // The box is measured again over the whole list, because moving a vertex can shrink it, which
    // growing the old box would miss.
    UVRect box{};
    for (int32_t i = 1; i <= n; ++i) {
        const Vector2& p = GetVertex(i);
        if (i == 1) {
            box = {p.y, p.x, p.y, p.x};
            continue;
        }
        box.top = std::min(box.top, p.y), box.left = std::min(box.left, p.x);
        box.bottom = std::max(box.bottom, p.y), box.right = std::max(box.right, p.x);
    }
    SetBoundsRect(box);
    fBounds.mapBox = box;
}

void TPolygonPaintShape::RebuildEdges() {
    fEdges.RemoveAll();
    for (int32_t i = 2; i <= CountVertices(); ++i) {
        const Vector2& a = GetVertex(i - 1);
        const Vector2& b = GetVertex(i);
        // The slope is the change of x per unit of y, since the inside test asks for an edge's x
        // at a given y. From (0, 0) to (10, 20) it is 0.5.
        const PolygonEdge edge{i - 1, (b.x - a.x) / (b.y - a.y)};
        fEdges.InsertAt(fEdges.Count() + 1, &edge);
    }
}

void TPolygonPaintShape::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPolygonPaintShape();
}

// TRegionPaintShape -------------------------------------------------------------------------------

TRegionPaintShape::TRegionPaintShape() {
    SetBounds(kWholeRange.top, kWholeRange.left, kWholeRange.bottom, kWholeRange.right, false);
    // With this set, IsInside skips the bounds and leaves the decision to the mask.
    fCoversAll = 1;
}

TRegionPaintShape::~TRegionPaintShape() {
    SetMask(nullptr);
}

void TRegionPaintShape::WriteTokens(TStream& stream) {
    // Compacting comes before the base writes the boxes, so that they match the cropped mask
    // written after them. Note that saving thereby changes the shape itself.
    Compact();
    TPaintShapeBase::WriteTokens(stream);
    if (fMask) fMask->WriteBlock(stream, 'mask');
}

bool TRegionPaintShape::ReadToken(OSType key, TStream& stream) {
    if (key != 'mask') return TPaintShapeBase::ReadToken(key, stream);
    auto* mask = new TMapImage;
    mask->AddUser(this);
    // The new mask is this shape's from the start, so that a failure while reading frees it.
    TMapImage* old = fMask;
    fMask = mask;
    TSharedImage::ReleaseUser(old, this);
    mask->ReadBlock(stream);
    Invalidate();
    return true;
}

TPaintShapeBase* TRegionPaintShape::Clone(int16_t mode) {
    auto* copy = new TRegionPaintShape;
    CopyTo(mode, copy);
    // The clone shares the mask as another user; PaintStroke makes a private copy before either
    // shape changes it.
    copy->SetMask(fMask);
    copy->fCompacted = fCompacted;
    copy->fSavedMapBox = fSavedMapBox;
    return copy;
}

float TRegionPaintShape::MaskValue(int32_t h, int32_t v, bool strict) const {
    TPixelAccessor pixels(*fMask);
    pixels.MoveToForReading(h, v);
    switch (fMask->GetDepth()) {
    case 1:
        return pixels.GetBit() ? 1.0f : 0.0f;
    case 8: {
        const uint8_t p = pixels.GetPixel8();
        // 255 is taken as full coverage, as 255 / 256 would fall just short of 1; a value of 128
        // gives 0.5.
        return p == 255 ? 1.0f : p / 256.0f;
    }
    default:
        if (strict) Failure(0);
        return -1;
    }
}

bool TRegionPaintShape::TestCoverage(const Vector2& uv, PaintShapeBounds& element) const {
    if (!fMask) return false;
    const float opacity = GetOpacity();
    float perU = 0, perV = 0;
    // UVToPixel would write the cache, so this const test, which render threads may run at once,
    // gets the scale this way.
    CurrentScale(*fMask, perU, perV);
    const auto h = static_cast<int16_t>((uv.x - fBounds.mapBox.left) * perU);
    const auto v = static_cast<int16_t>((fBounds.mapBox.bottom - uv.y) * perV);
    // Checked before the accessor moves, so no pixel outside the mask is read.
    if (h < 0 || v < 0 || h >= fMask->GetWidth() || v >= fMask->GetHeight()) return false;
    TPixelAccessor pixels(*fMask);
    pixels.MoveToForReading(h, v);
    if (fMask->GetDepth() == 1) {
        if (!pixels.GetBit()) {
            element.coverage = 0;
            return false;
        }
        element.coverage = opacity;
        return true;
    }
    if (fMask->GetDepth() != 8) return false;
    const uint8_t p = pixels.GetPixel8();
    if (p == 0) return false;
    // This is p / 256 of the opacity: p = 128 at opacity 0.5 gives 0.25. A fully painted pixel
    // takes the opacity as it stands.
    element.coverage = p == 255 ? opacity : (p * 256.0f) * opacity / 65536.0f;
    return true;
}

namespace {

/// The UV rectangle of the pixel rectangle `pixels` of an image laid over `mapBox` at `perU` and
/// `perV` pixels per unit (the image's top row is the box's bottom).
UVRect PixelsToUV(const Rect32& pixels, const UVRect& mapBox, float perU, float perV) {
    // A pixel rectangle's bottom becomes the UV top because the rows run against v. With a map box
    // from 0 to 1024 and a scale of 0.5, rows 0 to 256 give v from 512 to 1024.
    return {mapBox.bottom - static_cast<float>(pixels.bottom) / perV, mapBox.left + static_cast<float>(pixels.left) / perU,
            mapBox.bottom - static_cast<float>(pixels.top) / perV, mapBox.left + static_cast<float>(pixels.right) / perU};
}

/// Tile number of pixel `value` along an axis of tiles `size` pixels wide (rounded down).
int16_t TileOf(int32_t value, int32_t size) {
    // Plain division rounds towards zero and would put pixel -1 into tile 0. For tiles of 64
    // pixels this gives tile -1 for pixels -1 to -64 and tile -2 for -65.
    const int32_t tile = value >= 0 ? value / size : -((-value + size - 1) / size);
    return static_cast<int16_t>(std::clamp(tile, -32767, 32767));
}

} // namespace

// Crops the mask to its used tiles, lays the map box over what is left and draws the bounds in
// around the painted pixels. False means there is no mask or nothing is painted, and the shape
// then counts as not compacted.
bool TRegionPaintShape::Compact() {
    if (fCompacted) return true;
    fSavedMapBox = fBounds.mapBox;
    if (!fMask) return false;
    Rect32 content;
    if (!fMask->GetUsedTileBounds(content)) return false; // nothing painted
    // FIXME: an image map's picture joins the content (and is cropped with the mask) once image
    // map nodes keep images.
    float perU, perV;
    // The scale is taken before the crop, which changes the mask's size but not its pixels per
    // unit, so it serves for both conversions below.
    ScaleFor(*fMask, fBounds.mapBox, perU, perV);
    const int32_t tw = fMask->GetTileWidth(), th = fMask->GetTileHeight();
    const UVRect box = PixelsToUV(content, fBounds.mapBox, perU, perV);
    // Right and bottom lie just past the content, hence the - 1: content that ends at 128 with
    // tiles of 64 ends in tile 1, not 2.
    fMask->CropTileTable(TileOf(content.left, tw), TileOf(content.right - 1, tw), TileOf(content.top, th),
                         TileOf(content.bottom - 1, th));
    SetMapBox(box);
    Rect32 painted;
    // Measured in the cropped mask, so these pixels are converted through the new box and not the
    // old one.
    if (!fMask->GetPaintedBounds(painted)) painted = {0, 0, fMask->GetHeight(), fMask->GetWidth()};
    SetBoundsRect(PixelsToUV(painted, box, perU, perV));
    Invalidate();
    fCompacted = 1;
    return true;
}

bool TRegionPaintShape::Expand(const UVSpaceRecord& record) {
    if (!fCompacted || !fMask) return false;
    // The surface's whole range in pixels of the cropped mask, widened to whole tiles.
    float perU, perV;
    ScaleFor(*fMask, fBounds.mapBox, perU, perV);
    const UVRect& box = fBounds.mapBox;
    const int32_t tw = fMask->GetTileWidth(), th = fMask->GetTileHeight();
    const auto pixel = [](float value) { return static_cast<int32_t>(std::floor(value)); };
    // Tiles before the cropped mask get negative numbers. With a box starting at 1024, a scale of
    // 0.5, tiles of 64 and a range from 0 to 2048, the columns run from -8 to 7: 16 tiles, or 1024
    // pixels.
    const int16_t firstColumn = TileOf(pixel((record.minimum.x - box.left) * perU), tw);
    const int16_t lastColumn = TileOf(static_cast<int32_t>(std::ceil((record.maximum.x - box.left) * perU)) - 1, tw);
    // Rows count down from the box's bottom, so the range's maximum gives the first row and its
    // minimum the last.
    const int16_t firstRow = TileOf(pixel((box.bottom - record.maximum.y) * perV), th);
    const int16_t lastRow = TileOf(static_cast<int32_t>(std::ceil((box.bottom - record.minimum.y) * perV)) - 1, th);
    if (firstColumn > lastColumn || firstRow > lastRow) return false;
    fMask->CropTileTable(firstColumn, lastColumn, firstRow, lastRow);
    const Rect32 grown{firstRow * th, firstColumn * tw, (lastRow + 1) * th, (lastColumn + 1) * tw};
    // The tile numbers refer to the cropped mask, so the old box must still be in place here.
    // `box` is a reference to it and changes with SetMapBox.
    const UVRect expanded = PixelsToUV(grown, box, perU, perV);
    SetMapBox(expanded);
    const bool changed = SetBoundsRect(expanded);
    Invalidate();
    fCompacted = 0;
    return changed;
}

bool TRegionPaintShape::UsesShader(TShaderNode* shader) const {
    if (TPaintShapeBase::UsesShader(shader)) return true;
    // Accepts an equal shader too, where the base asks for the very same node.
    return fShader && shader && fShader->IsEqualTo(shader);
}

bool TRegionPaintShape::CoverageGradient(const Vector2& uv, float gradient[2]) {
    if (!fMask) return false;
    int16_t h = 0, v = 0;
    UVToPixel(uv, *fMask, h, v);
    const float here = MaskValue(h, v, true);
    // Differences to the next pixel right and the next one down, per pixel and not per UV unit.
    // The second therefore points towards smaller v. The shape's opacity plays no part.
    gradient[0] = MaskValue(h + 1, v, true) - here;
    gradient[1] = MaskValue(h, v + 1, true) - here;
    return true;
}

bool TRegionPaintShape::HasOutline() const {
    // Until it is compacted, a painted region's bounds may span the whole surface and say nothing
    // about the paint.
    return fCompacted || !fMask;
}

void TRegionPaintShape::CreateMask() {
    auto* mask = new TMapImage;
    const int32_t size = GetPaintMaskSize();
    mask->Allocate(size, size, 8);
    SetInvertedGreyRamp(*mask);
    // White is value 0 under the inverted ramp, so a new mask covers nothing until it is painted.
    mask->SetFillValue(RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    SetMask(mask);
    Invalidate();
}

void TRegionPaintShape::PaintStroke(TPaintBrush* brush, TShaderNode* strokeShader, bool paintShader) {
    if (!fMask) {
        CreateMask();
    } else {
        // A mask other shapes share is copied for this one before it changes.
        auto* own = static_cast<TMapImage*>(static_cast<TStoredImage*>(fMask->GetExclusive()));
        // GetExclusive answers the same mask when no copy was needed, and then the users stay as
        // they are.
        if (own != fMask) SetMask(own);
    }
    // Without a brush the call still makes sure that the shape has a mask of its own.
    if (brush) brush->Stamp(*fMask, this, false, true);
    Invalidate();
    TPaintShapeBase::PaintStroke(brush, strokeShader, paintShader);
}

void TRegionPaintShape::SetMask(TMapImage* mask) {
    // Leaving early matters: the release below would otherwise take this shape off the mask it is
    // keeping.
    if (mask == fMask) return;
    // The new mask gains its user before the old one loses it, so the shape holds a counted mask
    // throughout the exchange.
    if (mask) mask->AddUser(this);
    TMapImage* old = fMask;
    fMask = mask;
    TSharedImage::ReleaseUser(old, this);
}

void TRegionPaintShape::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TRegionPaintShape();
}

// TPrimitivePaintShape ----------------------------------------------------------------------------

namespace {

/// The UV space of the primitive shapes, one value per thread: render workers shade points of
/// different UV spaces at once. (A C++ thread-local rather than a program thread global: those
/// exist only while OS threading is on, and the shapes live across threading's start and end.)
thread_local int32_t tPrimitiveUVSpace = 0;

} // namespace

TPrimitivePaintShape::TPrimitivePaintShape() {
    fBounds.bounds = fBounds.mapBox = kWholeRange;
    fCoversAll = 1;
}

TPaintShapeBase* TPrimitivePaintShape::Clone(int16_t mode) {
    auto* copy = new TPrimitivePaintShape;
    CopyTo(mode, copy);
    return copy;
}

// Every point is covered, and `element` stays untouched; Shade fills in the coverage.
bool TPrimitivePaintShape::TestCoverage(const Vector2&, PaintShapeBounds&) const {
    return true;
}

void TPrimitivePaintShape::Shade(const ShadeRequest& request, PaintShapeBounds& element) const {
    if (!fShader) return;
    // The UV space is this thread's own; the shader is not invalidated from here: its map scale
    // cache follows the placement size, which travels with the call.
    if (request.point) tPrimitiveUVSpace = request.point->callerWord;
    // Reads the field directly because a primitive declares no opacity parameter that could be
    // animated.
    element.coverage = fOpacity;
    if (request.uvSpace) element.bounds = element.mapBox = RangeOf(*request.uvSpace);
    fShader->ShadeChannel(request, &element);
}

int32_t TPrimitivePaintShape::GetUVSpace() const {
    // Shared by the primitive shapes of the calling thread, so setting it through one of them
    // changes the answer of the others there.
    return tPrimitiveUVSpace;
}

void TPrimitivePaintShape::SetUVSpace(int32_t index) {
    tPrimitiveUVSpace = index;
}

void TPrimitivePaintShape::DeclareParameters() {
    TPaintShapeBase::DeclareParameters();
    BeginParameterGroup('SPRI', nullptr);
    // The shader is the one parameter declared here; position, map box and opacity keep no index.
    DeclareShader();
}

void TPrimitivePaintShape::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPrimitivePaintShape();
}

// Class-level -------------------------------------------------------------------------------------

TPaintShapeBase* NewPaintShape(OSType key) {
    // Turns a shape key into a new shape with default settings, owned by the caller. An unknown
    // key gives null, which the caller has to check.
    switch (key) {
    case 'srct':
        return new TRectPaintShape;
    case 'sovl':
        return new TOvalPaintShape;
    case 'sply':
        return new TPolygonPaintShape;
    case 'srgn':
        return new TRegionPaintShape;
    case 'sprm':
        return new TPrimitivePaintShape;
    default:
        return nullptr;
    }
}

// Keeps the order of the list, whose entries must not be null. Region shapes in the copy share
// their masks with the originals until one of them is painted.
TPointerList* ClonePaintShapes(const TPointerList& shapes) {
    auto* copies = new TPointerList;
    for (int32_t i = 1; i <= shapes.Count(); ++i)
        copies->Append(static_cast<TPaintShapeBase*>(shapes.At(i))->Clone(0));
    return copies;
}
