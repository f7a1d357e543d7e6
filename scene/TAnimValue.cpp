// scene/TAnimValue.cpp
#include "scene/TAnimValue.h"

#include "scene/DrawingTokenHooks.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include "foundation/Failure.h"
#include "foundation/TTokenObject.h"
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/TColor.h"
#include "foundation/TStream.h"
#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "foundation/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

// Base ------------------------------------------------------------------------------------------

HRESULT TAnimValue::QueryInterface(const IID& iid, void** object) {
    if (!IsEqualGUID(iid, IID_IUnknown)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
}

ULONG TAnimValue::AddRef() {
    return static_cast<ULONG>(++fRefCount);
}

int32_t TAnimValue::DropReference() {
    if (--fRefCount < 0) Failure(-2);
    return fRefCount;
}

float BlendFloats(float factor, float a, float b) {
    if (b == a) return a;
    const long double f = factor;
    return static_cast<float>(static_cast<long double>(b) * f + static_cast<long double>(a) * (1 - f));
}

namespace {

// Passes over the one separator between two components, whatever character it is. A blank, ':'
// or '/' right after a number is taken by the number reader already.
void PassComponentSeparator(TStream& stream) {
    const char c = stream.SkipBlanks();
    if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) stream.Unread(c);
}

void ReadComponents(TStream& stream, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) PassComponentSeparator(stream);
        double value = 0;
        stream.ReadDouble(value);
        values[i] = static_cast<float>(value);
    }
}

// Three vectors, each written by `write` and followed by a blank.
template <class Vector, void (*write)(TStream&, const Vector&)>
void WriteThreeVectors(TStream& stream, const Vector values[3]) {
    for (int i = 0; i < 3; ++i) {
        write(stream, values[i]);
        stream.Write(" ", 1);
    }
}

// Three vectors of floats read component by component.
template <class Vector>
void ReadThreeVectors(TStream& stream, Vector values[3]) {
    constexpr int kComponents = sizeof(Vector) / sizeof(float);
    for (int i = 0; i < 3; ++i) {
        float v[kComponents];
        ReadComponents(stream, v, kComponents);
        std::memcpy(&values[i], v, sizeof v);
    }
}

} // namespace

void WriteVertexValueText(TStream& stream, const Vector3 values[3]) {
    WriteThreeVectors<Vector3, WriteVector3Text>(stream, values);
}

void ReadVertexValueText(TStream& stream, Vector3 values[3]) {
    ReadThreeVectors(stream, values);
}

void WriteVector2TripleText(TStream& stream, const Vector2 values[3]) {
    WriteThreeVectors<Vector2, WriteVector2Text>(stream, values);
}

void ReadVector2TripleText(TStream& stream, Vector2 values[3]) {
    ReadThreeVectors(stream, values);
}

void WriteEnvelopeValueText(TStream& stream, const Vector2 values[12]) {
    for (int side = 0; side < 4; ++side) {
        WriteVector2TripleText(stream, values + 3 * side);
        stream.Write(" ", 1);
    }
}

void ReadEnvelopeValueText(TStream& stream, Vector2 values[12]) {
    for (int side = 0; side < 4; ++side) ReadVector2TripleText(stream, values + 3 * side);
}

namespace {

// Text forms ------------------------------------------------------------------------------------

float ReadAnimReal(TStream& stream) {
    double value = 0;
    stream.ReadDouble(value);
    return static_cast<float>(value);
}

/// Passes over `separator` when it is the next byte that is not a blank.
void SkipAnimSeparator(TStream& stream, char separator) {
    const char c = stream.SkipBlanks();
    if (c != separator && c != 0) stream.Unread(c);
}

/// `count` reals with `separator` between them.
void WriteRealList(TStream& stream, const float* values, int count, char separator) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) stream.Write(&separator, 1);
        stream.WriteDouble(values[i]);
    }
}

void ReadRealList(TStream& stream, float* values, int count, char separator) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) SkipAnimSeparator(stream, separator);
        values[i] = ReadAnimReal(stream);
    }
}

void WriteBlank(TStream& stream) {
    stream.Write(" ", 1);
}

// Blends ----------------------------------------------------------------------------------------

/// 16.16 fixed-point values blended as floats; the result truncated toward zero, clamped to the
/// 32-bit range (a NaN factor keeps `a`).
int32_t BlendFixedValues(float factor, int32_t a, int32_t b) {
    if (a == b) return a;
    const float blended =
        BlendFloats(factor, static_cast<float>(a / 65536.0), static_cast<float>(b / 65536.0));
    const double scaled = std::trunc(static_cast<double>(blended) * 65536.0);
    if (std::isnan(scaled)) return a;
    if (scaled <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (scaled >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

template <int N>
struct FloatArray {
    float v[N] = {};
};

template <int N>
void BlendPlain(float factor, const FloatArray<N>& a, const FloatArray<N>& b, FloatArray<N>& out) {
    for (int i = 0; i < N; ++i) out.v[i] = b.v[i] * factor + a.v[i] * (1 - factor);
}

struct Direction {
    double x, y, z;
};

double DotOf(Direction a, Direction b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// `d` scaled to length 1; false (and `d` unchanged) for a zero or non-finite length.
bool NormalizeDirection(Direction& d) {
    const double length = std::sqrt(DotOf(d, d));
    if (!(length > 0) || !std::isfinite(length)) return false;
    d = {d.x / length, d.y / length, d.z / length};
    return true;
}

/// The unit vector perpendicular to unit `u` in the plane of `u` and `toward`, on `toward`'s side.
bool PerpendicularToward(Direction u, Direction toward, Direction& w) {
    const double along = DotOf(u, toward);
    w = {toward.x - along * u.x, toward.y - along * u.y, toward.z - along * u.z};
    return NormalizeDirection(w);
}

/// Turns from direction `a` toward `b` on the unit sphere by the fraction `factor` of the angle
/// between them. Opposite directions turn in the plane of `a` and the X axis (the Y axis when
/// they lie along X). A zero direction is replaced by the other one; two give the X axis.
void BlendDirections(float factor, const FloatArray<3>& a, const FloatArray<3>& b, FloatArray<3>& out) {
    Direction u{a.v[0], a.v[1], a.v[2]}, v{b.v[0], b.v[1], b.v[2]};
    const bool hasU = NormalizeDirection(u), hasV = NormalizeDirection(v);
    if (!hasU) u = hasV ? v : Direction{1, 0, 0};
    if (!hasV) v = u;

    const double c = DotOf(u, v);
    const Direction cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double s = std::sqrt(DotOf(cross, cross));
    double angle = 0;
    Direction w{0, 0, 0};
    if (s >= 1.0 / 16384) {
        angle = factor * std::atan2(s, c);
        PerpendicularToward(u, v, w);
    } else if (c < 0) {
        angle = factor * std::numbers::pi;
        if (!PerpendicularToward(u, {1, 0, 0}, w)) PerpendicularToward(u, {0, 1, 0}, w);
    }
    const double cosine = std::cos(angle), sine = std::sin(angle);
    out.v[0] = static_cast<float>(cosine * u.x + sine * w.x);
    out.v[1] = static_cast<float>(cosine * u.y + sine * w.y);
    out.v[2] = static_cast<float>(cosine * u.z + sine * w.z);
}

// The types -------------------------------------------------------------------------------------
//
// Each type says how its kept value meets the parameter (`Get`, `Set`), blends and is written.
// Where the parameter and the kept value are the same bytes, `SameBytes` supplies the first two.

template <class Kept>
struct SameBytes {
    using Value = Kept;
    static bool Get(const Kept& kept, void* address) {
        if (std::memcmp(address, &kept, sizeof(Kept)) == 0) return false;
        std::memcpy(address, &kept, sizeof(Kept));
        return true;
    }
    static void Set(Kept& kept, const void* address) { std::memcpy(&kept, address, sizeof(Kept)); }
};

struct BoolType : SameBytes<uint8_t> {
    static constexpr OSType kType = 'bool';
    static void Blend(float, const uint8_t& a, const uint8_t&, uint8_t& out) { out = a; }
    static void Write(TStream& stream, const uint8_t& kept) { stream.Write(&kept, 1); }
    static void Read(TStream& stream, uint8_t& kept) { kept = static_cast<uint8_t>(stream.SkipBlanks()); }
};

struct LongType : SameBytes<int32_t> {
    static constexpr OSType kType = 'long';
    static void Blend(float f, const int32_t& a, const int32_t& b, int32_t& out) {
        out = BlendFixedValues(f, a, b);
    }
    static void Write(TStream& stream, const int32_t& kept) { stream.WriteLong(kept); }
    static void Read(TStream& stream, int32_t& kept) { stream.ReadLong(kept); }
};

/// A 16-bit parameter kept shifted left by 16, so that blends keep a fraction.
struct ShortType : LongType {
    static constexpr OSType kType = 'shrt';
    static bool Get(const int32_t& kept, void* address) {
        const int16_t value = static_cast<int16_t>(kept >> 16);
        if (std::memcmp(address, &value, sizeof value) == 0) return false;
        std::memcpy(address, &value, sizeof value);
        return true;
    }
    static void Set(int32_t& kept, const void* address) {
        int16_t value;
        std::memcpy(&value, address, sizeof value);
        kept = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16);
    }
};

struct RealType : SameBytes<float> {
    static constexpr OSType kType = 'qfix';
    static void Blend(float f, const float& a, const float& b, float& out) { out = BlendFloats(f, a, b); }
    static void Write(TStream& stream, const float& kept) { stream.WriteDouble(kept); }
    static void Read(TStream& stream, float& kept) { kept = ReadAnimReal(stream); }
};

/// Reals blended plainly and written with commas between them.
template <OSType Type, int N>
struct RealListType : SameBytes<FloatArray<N>> {
    static constexpr OSType kType = Type;
    static void Blend(float f, const FloatArray<N>& a, const FloatArray<N>& b, FloatArray<N>& out) {
        BlendPlain(f, a, b, out);
    }
    static void Write(TStream& stream, const FloatArray<N>& kept) { WriteRealList(stream, kept.v, N, ','); }
    static void Read(TStream& stream, FloatArray<N>& kept) { ReadRealList(stream, kept.v, N, ','); }
};

struct DirectionType : RealListType<'dire', 3> {
    static void Blend(float f, const FloatArray<3>& a, const FloatArray<3>& b, FloatArray<3>& out) {
        BlendDirections(f, a, b, out);
    }
};

/// Reals written in groups of `Group` (commas inside a group), each group followed by a blank.
template <OSType Type, int N, int Group>
struct RealGroupsType : RealListType<Type, N> {
    static void Write(TStream& stream, const FloatArray<N>& kept) {
        for (int i = 0; i < N; i += Group) {
            WriteRealList(stream, kept.v + i, Group, ',');
            WriteBlank(stream);
        }
    }
    static void Read(TStream& stream, FloatArray<N>& kept) {
        for (int i = 0; i < N; i += Group) ReadRealList(stream, kept.v + i, Group, ',');
    }
};

using RectangleType = RealGroupsType<'QREC', 4, 1>;
/// Reals kept as whole vectors and written in the path values' text forms.
template <OSType Type, int N, class Vector, void (*WriteText)(TStream&, const Vector*),
          void (*ReadText)(TStream&, Vector*)>
struct VectorTextType : RealListType<Type, N> {
    static_assert(N * sizeof(float) % sizeof(Vector) == 0);
    static void Write(TStream& stream, const FloatArray<N>& kept) {
        Vector vectors[N * sizeof(float) / sizeof(Vector)];
        std::memcpy(vectors, kept.v, sizeof vectors);
        WriteText(stream, vectors);
    }
    static void Read(TStream& stream, FloatArray<N>& kept) {
        Vector vectors[N * sizeof(float) / sizeof(Vector)];
        std::memcpy(vectors, kept.v, sizeof vectors);
        ReadText(stream, vectors);
        std::memcpy(kept.v, vectors, sizeof vectors);
    }
};

using VerticesType = VectorTextType<'QVER', 9, Vector3, WriteVertexValueText, ReadVertexValueText>;
using EnvelopeType = VectorTextType<'QENV', 24, Vector2, WriteEnvelopeValueText, ReadEnvelopeValueText>;

struct ColorType : SameBytes<TColor> {
    static constexpr OSType kType = 'colo';
    /// The RGB components of both (CMYK converted) blended one by one; always an RGB colour.
    static void Blend(float f, const TColor& a, const TColor& b, TColor& out) {
        float ar, ag, ab, br, bg, bb;
        a.GetRGB(ar, ag, ab);
        b.GetRGB(br, bg, bb);
        out.SetRGB(BlendFloats(f, ar, br), BlendFloats(f, ag, bg), BlendFloats(f, ab, bb));
    }
    static void Write(TStream& stream, const TColor& kept) { WriteColorText(stream, kept); }
    static void Read(TStream& stream, TColor& kept) { ReadColorText(stream, kept); }
};

/// A 3x3 matrix parameter kept as an orientation.
struct RotationType {
    using Value = Orientation;
    static constexpr OSType kType = 'ROTA';
    static bool Get(const Orientation& kept, void* address) {
        Vector3 a, b, c;
        kept.GetColumns(a, b, c);
        Matrix3 matrix;
        matrix.SetColumns(a, b, c);
        Matrix3 current;
        std::memcpy(&current, address, sizeof current);
        if (current == matrix) return false;
        std::memcpy(address, &matrix, sizeof matrix);
        return true;
    }
    static void Set(Orientation& kept, const void* address) {
        Matrix3 matrix;
        std::memcpy(&matrix, address, sizeof matrix);
        kept.SetFromColumns(matrix.GetXAxis(), matrix.GetYAxis(), matrix.GetZAxis());
    }
    static void Blend(float f, const Orientation& a, const Orientation& b, Orientation& out) {
        if (a == b)
            out = a;
        else
            out.Interpolate(f, a, b);
    }
    static void Write(TStream& stream, const Orientation& kept) {
        const float q[4] = {kept.quaternion.w, kept.quaternion.x, kept.quaternion.y, kept.quaternion.z};
        for (float component : q) {
            stream.WriteDouble(component);
            stream.Write(",", 1);
        }
        stream.WriteLong(kept.mirrored ? 1 : 0);
    }
    static void Read(TStream& stream, Orientation& kept) {
        float q[4];
        for (float& component : q) {
            component = ReadAnimReal(stream);
            SkipAnimSeparator(stream, ',');
        }
        int32_t mirrored = 0;
        stream.ReadLong(mirrored);
        kept = Orientation{};
        kept.quaternion = {q[0], q[1], q[2], q[3]};
        kept.mirrored = mirrored != 0;
    }
};

static_assert(sizeof(Matrix3) == 36 && sizeof(FloatArray<9>) == 36 && sizeof(FloatArray<24>) == 96,
              "parameters have the sizes components declare");

/// The value object of one type.
template <class Type>
class TTypedAnimValue final : public TAnimValue {
public:
    using Value = typename Type::Value;

    ULONG Release() override {
        const int32_t left = DropReference();
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT GetValue(void* address, int32_t, uint8_t* changed) override {
        const bool copied = Type::Get(fValue, address);
        if (changed) *changed = copied ? 1 : 0;
        return S_OK;
    }
    HRESULT SetValue(const void* address, int32_t) override {
        Type::Set(fValue, address);
        return S_OK;
    }
    OSType GetType() override { return Type::kType; }
    TAnimValue* Clone() override {
        auto* copy = new TTypedAnimValue;
        copy->fValue = fValue;
        return copy;
    }
    HRESULT ReadFrom(TStream* stream) override {
        Type::Read(*stream, fValue);
        return S_OK;
    }
    HRESULT WriteTo(TStream* stream) override {
        Type::Write(*stream, fValue);
        return S_OK;
    }
    HRESULT CopyFrom(TAnimValue* other) override {
        auto* source = dynamic_cast<TTypedAnimValue*>(other);
        if (!source) return E_INVALIDARG;
        fValue = source->fValue;
        return S_OK;
    }
    HRESULT Interpolate(const float* factor, TAnimValue* a, TAnimValue* b) override {
        auto* first = dynamic_cast<TTypedAnimValue*>(a);
        auto* second = dynamic_cast<TTypedAnimValue*>(b);
        if (!first || !second) return E_INVALIDARG;
        // Copies, so that this object may be a or b.
        const Value from = first->fValue, to = second->fValue;
        Type::Blend(*factor, from, to, fValue);
        return S_OK;
    }

private:
    Value fValue{};
};

// The value block of a drawing: its 'pv  ' entry read through the drawing token hooks into a new
// drawing; other entries are passed over.
class TDrawingValueBlock final : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'pv  ') return TTokenObject::ReadToken(key, stream);
        bool inRange = true;
        std::unique_ptr<TShapeDrawing> read(GetDrawingTokenHooks().read(stream, inRange));
        if (read) drawing = std::move(read);
        return true;
    }
    std::unique_ptr<TShapeDrawing> drawing;
};

// Replaces the shapes of `target` by copies of those of `source`.
void CopyShapes(const TShapeDrawing& source, TShapeDrawing& target) {
    if (&source == &target) return;
    target.GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
    source.GetRoot().CloneChildrenInto(target.GetRoot());
}

// Both positions of `out` (own and mapped) at `factor` between those of `a` and `b`.
void BlendControlPoint(float factor, const TControlPoint& a, const TControlPoint& b, TControlPoint& out) {
    out.x = BlendFloats(factor, a.x, b.x);
    out.y = BlendFloats(factor, a.y, b.y);
    out.mappedX = BlendFloats(factor, a.mappedX, b.mappedX);
    out.mappedY = BlendFloats(factor, a.mappedY, b.mappedY);
}

// Blends the points of the path `out` (a copy of `a`) point by point over the fewest points of
// the three, and the controls of the segment each point starts over the fewest controls.
void BlendPaths(float factor, const TPathShape& a, const TPathShape& b, TPathShape& out) {
    const int32_t points = std::min({out.CountPoints(), a.CountPoints(), b.CountPoints()});
    for (int32_t i = 1; i <= points; ++i) {
        TControlPoint* outPoint = out.GetPoint(i);
        const TControlPoint* aPoint = a.GetPoint(i);
        const TControlPoint* bPoint = b.GetPoint(i);
        if (!outPoint || !aPoint || !bPoint) continue;
        BlendControlPoint(factor, *aPoint, *bPoint, *outPoint);
        const TSegment* aSegment = a.GetSegment(i);
        const TSegment* bSegment = b.GetSegment(i);
        TSegment* outSegment = out.GetSegment(i);
        if (!aSegment || !bSegment || !outSegment) continue;
        TControlPoint* aControls[2];
        TControlPoint* bControls[2];
        TControlPoint* outControls[2];
        const int32_t controls =
            std::min({aSegment->GetHandles(aControls[0], aControls[1]), bSegment->GetHandles(bControls[0], bControls[1]),
                      outSegment->GetHandles(outControls[0], outControls[1])});
        for (int32_t k = 0; k < controls; ++k) BlendControlPoint(factor, *aControls[k], *bControls[k], *outControls[k]);
    }
}

// Walks three groups together shape by shape over the fewest children: paths are blended, groups
// walked in turn; shapes of other kinds, or of kinds that differ, stay as in `out`.
void BlendShapes(float factor, const TShapeGroup& a, const TShapeGroup& b, TShapeGroup& out) {
    const int32_t shapes = std::min({out.CountChildren(), a.CountChildren(), b.CountChildren()});
    for (int32_t i = 1; i <= shapes; ++i) {
        TShape2D* outShape = out.GetChild(i);
        TShape2D* aShape = a.GetChild(i);
        TShape2D* bShape = b.GetChild(i);
        const int16_t kind = outShape->GetKind();
        if (aShape->GetKind() != kind || bShape->GetKind() != kind) continue;
        if (kind == kShapePath) {
            BlendPaths(factor, static_cast<const TPathShape&>(*aShape), static_cast<const TPathShape&>(*bShape),
                       static_cast<TPathShape&>(*outShape));
        } else if (kind == kShapeGroup) {
            BlendShapes(factor, static_cast<const TShapeGroup&>(*aShape), static_cast<const TShapeGroup&>(*bShape),
                        static_cast<TShapeGroup&>(*outShape));
        }
    }
}

// A 'T2DP' value keeps an owned copy of a 2D drawing (`TShapeDrawing`), starting with a new empty
// one; the declared address is a drawing, whose shapes are copied in and out. Its text is "{",
// CR LF, the drawing's 'pv  ' block and "}", read and written through the drawing token hooks
// (DrawingTokenHooks.h); without them a stored value is passed over and writing raises -1.
class TDrawingAnimValue final : public TAnimValue {
public:
    TDrawingAnimValue() : fDrawing(std::make_unique<TShapeDrawing>()) {}
    ULONG Release() override {
        const int32_t left = DropReference();
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT GetValue(void* address, int32_t, uint8_t* changed) override {
        if (changed) *changed = 0;
        if (!address) return E_INVALIDARG;
        CopyShapes(*fDrawing, *static_cast<TShapeDrawing*>(address));
        if (changed) *changed = 1;
        return S_OK;
    }
    HRESULT SetValue(const void* address, int32_t) override {
        if (!address) return E_INVALIDARG;
        CopyShapes(*static_cast<const TShapeDrawing*>(address), *fDrawing);
        return S_OK;
    }
    OSType GetType() override { return 'T2DP'; }
    TAnimValue* Clone() override {
        auto* copy = new TDrawingAnimValue;
        CopyShapes(*fDrawing, *copy->fDrawing);
        return copy;
    }
    HRESULT ReadFrom(TStream* stream) override {
        if (!GetDrawingTokenHooks().read) {
            SkipTokenValue(*stream);
            return S_OK;
        }
        TDrawingValueBlock block;
        block.ReadBlock(*stream);
        if (block.drawing) fDrawing = std::move(block.drawing);
        return S_OK;
    }
    HRESULT WriteTo(TStream* stream) override {
        const TDrawingTokenHooks& hooks = GetDrawingTokenHooks();
        if (!hooks.write) Failure(-1);
        stream->WriteCString("{\r\n");
        hooks.write(*stream, fDrawing.get());
        stream->WriteCString("}");
        return S_OK;
    }
    HRESULT CopyFrom(TAnimValue* other) override {
        auto* source = dynamic_cast<TDrawingAnimValue*>(other);
        if (!source) return E_INVALIDARG;
        CopyShapes(*source->fDrawing, *fDrawing);
        return S_OK;
    }
    /// A copy of a's drawing whose points are blended with b's, path by path and point by point.
    HRESULT Interpolate(const float* factor, TAnimValue* a, TAnimValue* b) override {
        auto* first = dynamic_cast<TDrawingAnimValue*>(a);
        auto* second = dynamic_cast<TDrawingAnimValue*>(b);
        if (!first || !second) return E_INVALIDARG;
        // Made apart and then taken: this value may be a or b.
        auto blended = std::make_unique<TShapeDrawing>();
        CopyShapes(*first->fDrawing, *blended);
        BlendShapes(*factor, first->fDrawing->GetRoot(), second->fDrawing->GetRoot(), blended->GetRoot());
        fDrawing = std::move(blended);
        return S_OK;
    }

private:
    std::unique_ptr<TShapeDrawing> fDrawing;
};

} // namespace

TAnimValue* NewAnimValue(OSType type) {
    switch (type) {
    case 'bool':
        return new TTypedAnimValue<BoolType>;
    case 'long':
        return new TTypedAnimValue<LongType>;
    case 'shrt':
        return new TTypedAnimValue<ShortType>;
    case 'qfix':
    case 'qf16':
        return new TTypedAnimValue<RealType>;
    case 'qfv2':
        return new TTypedAnimValue<RealListType<'qfv2', 2>>;
    case 'qfv3':
        return new TTypedAnimValue<RealListType<'qfv3', 3>>;
    case 'VEC3':
        return new TTypedAnimValue<RealListType<'VEC3', 3>>;
    case 'dire':
        return new TTypedAnimValue<DirectionType>;
    case 'colo':
        return new TTypedAnimValue<ColorType>;
    case 'ROTA':
        return new TTypedAnimValue<RotationType>;
    case 'QREC':
        return new TTypedAnimValue<RectangleType>;
    case 'QVER':
        return new TTypedAnimValue<VerticesType>;
    case 'QENV':
        return new TTypedAnimValue<EnvelopeType>;
    case 'T2DP':
        return new TDrawingAnimValue;
    default:
        Failure(-1);
        return nullptr;
    }
}
