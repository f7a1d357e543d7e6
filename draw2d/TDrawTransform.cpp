// draw2d/TDrawTransform.cpp - applying, inverting, composing and storing 2D transforms.
#include "draw2d/TDrawTransform.h"

#include "foundation/NumberText.h"

#include <cmath>

// Applies, inverts, composes and stores 2D affine maps whose two flags decide which members count.
// `isTr` gates everything and `isRo` gates the linear part, so code here tests the flags before it
// uses the numbers. Members that are switched off may hold old values: they are neither applied
// nor written.
void TDrawTransform::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteBoolToken(stream, 'isTr', isTr != 0);
    if (!isTr) return;
    WriteVector2Token(stream, 'T   ', {tx, ty});
    WriteBoolToken(stream, 'isRo', isRo != 0);
    if (!isRo) return;
    WriteFloatToken(stream, 'R11 ', a);
    WriteFloatToken(stream, 'R12 ', b);
    WriteFloatToken(stream, 'R21 ', c);
    WriteFloatToken(stream, 'R22 ', d);
}

bool TDrawTransform::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'isTr':
        isTr = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'T   ': {
        Vector2 offset;
        ReadVector2Value(stream, offset);
        tx = offset.x;
        ty = offset.y;
        return true;
    }
    case 'isRo':
        isRo = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'R11 ':
        a = ReadFloatToken(stream);
        return true;
    case 'R12 ':
        b = ReadFloatToken(stream);
        return true;
    case 'R21 ':
        c = ReadFloatToken(stream);
        return true;
    case 'R22 ':
        d = ReadFloatToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

// Compares the raw members, switched-off ones included, so two transforms that both apply nothing
// can still be unequal.
bool TDrawTransform::IsEqual(const TDrawTransform& other) const {
    return isTr == other.isTr && isRo == other.isRo && a == other.a && b == other.b && c == other.c &&
           d == other.d && tx == other.tx && ty == other.ty;
}

void TDrawTransform::Apply(Vector2& point) const {
    if (!isTr) return;
    if (isRo) {
        // Both inputs are saved first because `point.x` is overwritten before `point.y` is
        // computed from it.
        const float x = point.x, y = point.y;
        point.x = a * x + b * y + tx;
        point.y = c * x + d * y + ty;
    } else {
        point.x += tx;
        point.y += ty;
    }
}

Vector2 TDrawTransform::ApplyCopy(const Vector2& point) const {
    Vector2 result = point;
    Apply(result);
    return result;
}

void TDrawTransform::ApplyInverse(Vector2& point) const {
    if (!isTr) return;
    const float qx = point.x - tx, qy = point.y - ty;
    if (isRo) {
        point.x = a * qx - c * qy;
        point.y = d * qy - b * qx;
    } else {
        point.Set(qx, qy);
    }
}

void TDrawTransform::SetOffset(const Vector2& offset) {
    if (offset.x != 0 || offset.y != 0) {
        isTr = 1;
        isRo = 0;
        tx = offset.x;
        ty = offset.y;
    } else {
        isTr = 0;
    }
}

void TDrawTransform::SetMatrix(float newA, float newB, float newC, float newD, const Vector2& offset) {
    // Has to come first: `SetOffset` clears one of the flags in either case, which would undo the
    // flags set below.
    SetOffset(offset);
    if (newA != 1 || newB != 0 || newC != 0 || newD != 1) {
        isTr = 1;
        isRo = 1;
        a = newA;
        b = newB;
        c = newC;
        d = newD;
    } else {
        isRo = 0;
    }
}

// Inverts the linear part by its determinant, then maps the offset through that inverse and
// negates it. For a = 2, d = 4 and offset (6, 8), det is 8, the inverse has a = 0.5 and d = 0.25,
// and its offset is (-3, -2). `out` must be another object than this one, because it is reset
// before the members are read.
bool TDrawTransform::Invert(TDrawTransform& out) const {
    out.CopyFrom(TDrawTransform{});
    if (!isTr) return true;
    const bool linear = isRo != 0;
    // With `isRo` clear, a to d may be leftovers, so the identity stands in for them.
    const float ea = linear ? a : 1, eb = linear ? b : 0, ec = linear ? c : 0, ed = linear ? d : 1;
    const float det = ea * ed - eb * ec;
    const float ia = ed / det, ib = -eb / det, ic = -ec / det, id = ea / det;
    // The finite tests also catch a determinant so small that the quotients overflow, and NaN in
    // the input.
    if (det == 0 || !std::isfinite(ia) || !std::isfinite(ib) || !std::isfinite(ic) || !std::isfinite(id))
        return false;
    TDrawTransform inverse;
    inverse.SetMatrix(ia, ib, ic, id, {0, 0});
    Vector2 offset{tx, ty};
    // `inverse` is fresh and its offset is still 0, so this applies the linear part alone.
    inverse.Apply(offset);
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return false;
    inverse.tx = -offset.x;
    inverse.ty = -offset.y;
    // A pure translation has an identity linear part, for which `SetMatrix` left `isTr` at 0;
    // without this the offset would be ignored.
    if (inverse.tx != 0 || inverse.ty != 0) inverse.isTr = 1;
    // `out` is filled last, so each failure above leaves it as the identity.
    out.CopyFrom(inverse);
    return true;
}

void TDrawTransform::CopyFrom(const TDrawTransform& other) {
    isTr = other.isTr;
    isRo = other.isRo;
    a = other.a;
    b = other.b;
    c = other.c;
    d = other.d;
    tx = other.tx;
    ty = other.ty;
}

// Builds the map that applies `second` and then `first`. If `first` doubles and adds (1, 0) and
// `second` adds (3, 0), tx is 2 * 3 + 1 = 7, so x = 1 goes to 9, the same as 1 + 3 = 4, doubled,
// plus 1.
TDrawTransform ComposeTransforms(const TDrawTransform& first, const TDrawTransform& second) {
    TDrawTransform result;
    if (!first.isTr && !second.isTr) return result;
    if (!second.isTr) {
        result.CopyFrom(first);
        return result;
    }
    if (!first.isTr) {
        result.CopyFrom(second);
        return result;
    }
    // Stays set even when two offsets cancel out, so `IsIdentity` answers false for such a result.
    result.isTr = 1;
    if (first.isRo) {
        result.tx = first.a * second.tx + first.b * second.ty + first.tx;
        result.ty = first.c * second.tx + first.d * second.ty + first.ty;
    } else {
        result.tx = second.tx + first.tx;
        result.ty = second.ty + first.ty;
    }
    if (first.isRo && second.isRo) {
        result.isRo = 1;
        result.a = first.a * second.a + first.b * second.c;
        result.b = first.a * second.b + first.b * second.d;
        result.c = first.c * second.a + first.d * second.c;
        result.d = first.c * second.b + first.d * second.d;
    } else if (first.isRo || second.isRo) {
        // The other side's linear part is the identity, so the product is this one's matrix,
        // whichever side it comes from.
        const TDrawTransform& linear = first.isRo ? first : second;
        result.isRo = 1;
        result.a = linear.a;
        result.b = linear.b;
        result.c = linear.c;
        result.d = linear.d;
    }
    return result;
}
