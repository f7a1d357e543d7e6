// paint/shapes/PaintMapping.cpp
#include "paint/shapes/PaintMapping.h"

#include "foundation/Failure.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/ShadingRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts between points of an object and (u, v) for box, cylinder and sphere mappings, either
// along a fixed axis or face or turned by a matrix. MapPoint goes from a surface point to (u, v)
// and ends by filling in the range from GetUVRange. UVToRay goes the other way and answers two
// points that span a line through the surface. The two mirror each other formula by formula, so a
// change to a layout or to the order of the matrix steps in one needs the same change in the
// other.
constexpr float kPi = 3.14159265358979f;
constexpr float kOneOverPi = 1 / kPi;
constexpr float kTwoOverPi = 2 / kPi;
/// The (u, v) of a point on no set face: outside every shape.
constexpr float kOffFace = -32767;

/// atan2 with 2 pi added to a negative answer (-0 stays).
float Angle(float y, float x) {
    float a = std::atan2(y, x);
    // Brings the angle into one turn counted from 0: for y = -1, x = 0, atan2 gives -pi/2, which
    // becomes 3 pi/2.
    if (a < 0) a += 2 * kPi;
    return a;
}

Vector3 Add(Vector3 a, Vector3 b) {
    return AddVector3(a, b);
}
Vector3 Sub(Vector3 a, Vector3 b) {
    return SubtractVector3(a, b);
}

void SetRange(UVSpaceRecord& range, float umax, float vmax, bool wrapU) {
    range = UVSpaceRecord{};
    range.maximum = {umax, vmax};
    range.wrapU = wrapU ? 1 : 0;
}

/// dP/du and dP/dv of a box face (both layouts).
void FaceDerivatives(int16_t face, Vector3& du, Vector3& dv) {
    // The vectors follow from the single-face formulas in MapPoint: on the +Y face u is s.x - p.x,
    // so u grows along -x.
    switch (face) {
    case kFacePlusY:
        du = {-1, 0, 0}, dv = {0, 0, 1};
        break;
    case kFacePlusZ:
    case kFaceCustom:
        du = {0, 1, 0}, dv = {-1, 0, 0};
        break;
    case kFacePlusX:
        du = {0, 1, 0}, dv = {0, 0, 1};
        break;
    case kFaceMinusY:
        du = {1, 0, 0}, dv = {0, 0, 1};
        break;
    case kFaceMinusZ:
        du = {0, -1, 0}, dv = {-1, 0, 0};
        break;
    case kFaceMinusX:
        du = {0, -1, 0}, dv = {0, 0, 1};
        break;
    default:
        break; // no face: left as they are
    }
}

} // namespace

bool TPaintMapping::IsSingleFace(int16_t flags) {
    // Only an exact match counts. A combination of face flags matches no case, and a box with such
    // a direction uses the unfolded layout.
    switch (flags) {
    case kFacePlusY:
    case kFacePlusZ:
    case kFacePlusX:
    case kFaceMinusY:
    case kFaceMinusZ:
    case kFaceMinusX:
    case kFaceCustom:
        return true;
    default:
        return false;
    }
}

int16_t TPaintMapping::ChooseFace(Vector3 n) const {
    if (kind != kBoxMapping || IsSingleFace(direction)) return direction;
    const int16_t f = direction;
    // Tracks the largest normal component among the allowed faces. Because later axes compare with
    // >=, a tie goes to y over x and to z over both. With +X, +Y and +Z allowed, (0.6, 0.64, 0.48)
    // picks +Y; without +Y allowed it picks +X. A zero normal picks no face.
    float best = 0;
    int16_t face = kNoFace;
    if ((f & kFacePlusX) && n.x > 0) {
        face = kFacePlusX, best = std::fabs(n.x);
    } else if ((f & kFaceMinusX) && n.x < 0) {
        face = kFaceMinusX, best = std::fabs(n.x);
    }
    if (((f & kFacePlusY) && n.y > 0) || ((f & kFaceMinusY) && n.y < 0)) {
        if (std::fabs(n.y) >= best) face = n.y > 0 ? kFacePlusY : kFaceMinusY, best = std::fabs(n.y);
    }
    if ((f & (kFacePlusZ | kFaceCustom)) && n.z > 0 && std::fabs(n.z) >= best) {
        face = kFacePlusZ;
    } else if ((f & kFaceMinusZ) && n.z < 0 && std::fabs(n.z) >= best) {
        face = kFaceMinusZ;
    }
    return face;
}

bool TPaintMapping::UsesMappingMatrix() const {
    if (kind == kCylinderMapping || kind == kSphereMapping) return direction == kFaceCustom;
    // Besides the custom face, the unfolded box goes through the matrix; a box with one plain face
    // uses the axis formulas alone.
    if (kind == kBoxMapping) return direction == kFaceCustom || !IsSingleFace(direction);
    return false;
}

void TPaintMapping::SetMappingMatrix(const Matrix3& m) {
    Vector3 columns[3];
    m.GetColumns(columns[0], columns[1], columns[2]);
    for (Vector3& c : columns) {
        const float length = c.Length();
        // Scaling each column to length 1 drops any scale from the matrix: (0, 3, 4) becomes (0,
        // 0.6, 0.8). A zero column is left alone, as dividing by 0 would fill it with NaN.
        if (length > 0) c /= length;
    }
    matrix.SetColumns(columns[0], columns[1], columns[2]);
    // Kept in step with the matrix here, because MapPoint uses the one and UVToRay the other.
    matrix.Inverse(inverse);
}

void TPaintMapping::GetUVRange(UVSpaceRecord& range) const {
    const Vector3 s = bounds.GetSize();
    switch (kind) {
    case kBoxMapping:
        switch (direction) {
        case kFacePlusY:
        case kFaceMinusY:
            return SetRange(range, s.x, s.z, false);
        case kFacePlusZ:
        case kFaceMinusZ:
        case kFaceCustom:
            return SetRange(range, s.y, s.x, false);
        case kFacePlusX:
        case kFaceMinusX:
            return SetRange(range, s.y, s.z, false);
        default:
            // The four sides lie next to each other in u, with a band of height s.y below and
            // above them for the -Z and +Z faces. A box of size (4, 3, 2) gives a range of 14 by
            // 8, with the sides at v from 3 to 5.
            return SetRange(range, 2 * (s.x + s.y), 2 * s.y + s.z, true);
        }
    case kCylinderMapping:
        // u is the angle divided by pi, so a full turn is 2 whatever the radius; v is a length
        // along the axis. A custom direction uses the z size, as its axis is z after the matrix.
        return SetRange(range, 2, direction == kAxisX ? s.x : direction == kAxisY ? s.y : s.z, true);
    case kSphereMapping:
        return SetRange(range, 2, 2, true);
    default:
        Failure(0);
    }
}

void TPaintMapping::MapPoint(SurfacePoint& point, UVSpaceRecord& range, bool derivatives) const {
    const Vector3 P = point.position;
    const Vector3 s = bounds.GetSize();
    const Vector3& min = bounds.minimum;
    point.callerWord = 0;
    switch (kind) {
    case kBoxMapping: {
        float u = -1, v = -1;
        int16_t face;
        if (IsSingleFace(direction)) {
            face = direction;
            const Vector3 p = Sub(P, min);
            switch (face) {
            case kFacePlusY:
                u = s.x - p.x, v = p.z;
                break;
            case kFacePlusZ:
                u = p.y, v = s.x - p.x;
                break;
            case kFacePlusX:
                u = p.y, v = p.z;
                break;
            case kFaceMinusY:
                u = p.x, v = p.z;
                break;
            case kFaceMinusZ:
                u = s.y - p.y, v = s.x - p.x;
                break;
            case kFaceMinusX:
                u = s.y - p.y, v = p.z;
                break;
            default: { // the custom face
                // The custom face applies the matrix before subtracting the minimum, while the
                // unfolded box below subtracts first. UVToRay undoes each in the reverse order, so
                // the two orders cannot be swapped on one side only.
                const Vector3 q = Sub(matrix.Transform(P), min);
                u = q.y, v = s.x - q.x;
                break;
            }
            }
        } else {
            const Vector3 p = matrix.Transform(Sub(P, min));
            face = ChooseFace(point.normal);
            // For a box of size (4, 3, 2), -Y takes u from 0 to 4, +X from 4 to 7, +Y from 7 to 11
            // and -X from 11 to 14; both Z faces share the +Y column. The point (4, 1, 1) on +X
            // gets u = 4 + 1 = 5 and v = 3 + 1 = 4.
            switch (face) {
            case kFacePlusY:
                u = 2 * s.x + s.y - p.x, v = s.y + p.z;
                break;
            case kFacePlusZ:
            case kFaceCustom:
                u = 2 * s.x + s.y - p.x, v = 2 * s.y + s.z - p.y;
                break;
            case kFacePlusX:
                u = s.x + p.y, v = s.y + p.z;
                break;
            case kFaceMinusY:
                u = p.x, v = s.y + p.z;
                break;
            case kFaceMinusZ:
                u = s.x + s.y + p.x, v = s.y - p.y;
                break;
            case kFaceMinusX:
                u = 2 * (s.x + s.y) - p.y, v = s.y + p.z;
                break;
            default:
                u = v = kOffFace;
                break;
            }
        }
        point.u = u, point.v = v;
        if (derivatives) FaceDerivatives(face, point.dPdu, point.dPdv);
        break;
    }
    case kCylinderMapping: {
        float a, v;
        Vector3 du, dv;
        switch (direction) {
        // The angle is taken round the axis through the origin, not through the centre of the
        // bounds; only v depends on the bounds. For the z axis, a point at x = 0, y = 1 has angle
        // pi/2 and so u = 0.5.
        case kAxisX:
            a = Angle(P.z, P.y), v = P.x - min.x, du = {0, -P.z, P.y}, dv = {1, 0, 0};
            break;
        case kAxisY:
            a = Angle(P.x, P.z), v = P.y - min.y, du = {-P.x, 0, P.z}, dv = {0, 1, 0};
            break;
        case kAxisZ:
            a = Angle(P.y, P.x), v = P.z - min.z, du = {-P.y, P.x, 0}, dv = {0, 0, 1};
            break;
        default: {
            const Vector3 q = matrix.Transform(P);
            a = Angle(q.y, q.x), v = q.z - min.z, du = {-q.y, q.x, 0}, dv = {0, 0, 1};
            break;
        }
        }
        point.u = a * kOneOverPi, point.v = v;
        if (derivatives) point.dPdu = du, point.dPdv = dv;
        break;
    }
    case kSphereMapping: {
        const Vector3 d = Sub(P, bounds.GetCenter());
        // Reorders the components so that the chosen axis comes last and one set of formulas
        // serves every direction. UVToRay puts them back in the opposite order.
        Vector3 abe;
        switch (direction) {
        case kAxisX:
            abe = {d.y, d.z, d.x};
            break;
        case kAxisY:
            abe = {d.z, d.x, d.y};
            break;
        case kAxisZ:
            abe = d;
            break;
        default:
            abe = matrix.Transform(d);
            break;
        }
        const float a = abe.x, b = abe.y, e = abe.z;
        const float theta = Angle(b, a);
        const float r = std::sqrt(a * a + b * b);
        float phi = Angle(e, r);
        // Turns the elevation into an angle from the lower pole: 3 pi/2 becomes 0, the equator's 0
        // becomes pi/2 and pi/2 becomes pi. So v is 0, 1 and 2 at these places.
        phi = phi > kPi ? phi - 3 * kPi / 2 : phi + kPi / 2;
        point.u = theta * kOneOverPi;
        point.v = phi * kTwoOverPi;
        if (derivatives) {
            point.dPdu = {-b, a, 0};
            // At a pole r is 0 and the quotients would divide by zero; the derivative is the zero
            // vector there.
            point.dPdv = r > 0 ? Vector3{e * a / r, e * b / r, r} : Vector3{0, 0, r};
        }
        break;
    }
    default:
        Failure(0);
    }
    GetUVRange(range);
}

int16_t TPaintMapping::UVToRay(Vector2 uv, Vector3& outer, Vector3& inner) const {
    const Vector3 s = bounds.GetSize();
    const Vector3& min = bounds.minimum;
    // The longest side sets how far the outer point is pushed out; with bounds of size 0 it falls
    // onto the inner point.
    const float E = std::max({s.x, s.y, s.z});
    const float u = uv.x, v = uv.y;
    Vector3 Q, I;
    int16_t answer = direction;
    switch (kind) {
    case kBoxMapping:
        if (IsSingleFace(direction)) {
            switch (direction) {
            case kFacePlusY:
                Q = {s.x - u, s.y, v}, I = {s.x - u, s.y / 2, v};
                break;
            case kFacePlusZ:
            case kFaceCustom:
                Q = {s.x - v, u, s.z}, I = {s.x - v, u, s.z / 2};
                break;
            case kFacePlusX:
                Q = {s.x, u, v}, I = {s.x / 2, u, v};
                break;
            case kFaceMinusY:
                Q = {u, -s.y, v}, I = {u, s.y / 2, v};
                break;
            case kFaceMinusZ:
                Q = {s.x - v, s.y - u, 0}, I = {s.x - v, s.y - u, s.z / 2};
                break;
            default: // -X
                Q = {-s.x, s.y - u, v}, I = {s.x / 2, s.y - u, v};
                break;
            }
            Q = Add(Q, min), I = Add(I, min);
            if (direction == kFaceCustom) Q = inverse.Transform(Q), I = inverse.Transform(I);
        } else {
            // Finds the face from the unfolded layout: v picks the band and, among the sides, u
            // picks the column. For size (4, 3, 2), (5, 4) lies in the side band and in the +X
            // column, so Q is (4, 1, 1), the point MapPoint started from. In each branch Q has to
            // be set before I, which copies components from it.
            if (v < s.y) {
                answer = kFaceMinusZ, Q = {u - s.x - s.y, s.y - v, 0}, I = {Q.x, Q.y, s.z / 2};
            } else if (v < s.y + s.z) {
                if (u < s.x)
                    answer = kFaceMinusY, Q = {u, 0, v - s.y}, I = {Q.x, s.y / 2, Q.z};
                else if (u < s.x + s.y)
                    answer = kFacePlusX, Q = {s.x, u - s.x, v - s.y}, I = {s.x / 2, Q.y, Q.z};
                else if (u < 2 * s.x + s.y)
                    answer = kFacePlusY, Q = {2 * s.x + s.y - u, s.y, v - s.y}, I = {Q.x, s.y / 2, Q.z};
                else
                    answer = kFaceMinusX, Q = {0, 2 * (s.x + s.y) - u, v - s.y}, I = {s.x / 2, Q.y, Q.z};
            } else {
                answer = kFacePlusZ, Q = {2 * s.x + s.y - u, 2 * s.y + s.z - v, s.z}, I = {Q.x, Q.y, 0};
            }
            Q = Add(inverse.Transform(Q), min), I = Add(inverse.Transform(I), min);
        }
        break;
    case kCylinderMapping: {
        const float a = u * kPi;
        const float c = std::cos(a), sn = std::sin(a);
        switch (direction) {
        case kAxisX:
            I = {v + min.x, 0, 0}, Q = Add(I, {0, c, sn});
            break;
        case kAxisY:
            I = {0, v + min.y, 0}, Q = Add(I, {sn, 0, c});
            break;
        default:
            I = {0, 0, v + min.z}, Q = Add(I, {c, sn, 0});
            if (direction != kAxisZ) Q = inverse.Transform(Q), I = inverse.Transform(I);
            break;
        }
        break;
    }
    case kSphereMapping: {
        // Brings v back to an elevation from the equator: v = 1 gives 0 and v = 2 gives pi/2, the
        // upper pole.
        const float theta = u * kPi, phi = (v - 1) * kPi / 2;
        const Vector3 abe{std::cos(theta) * std::cos(phi), std::sin(theta) * std::cos(phi), std::sin(phi)};
        Vector3 direction3;
        switch (direction) {
        case kAxisX:
            direction3 = {abe.z, abe.x, abe.y};
            break;
        case kAxisY:
            direction3 = {abe.y, abe.z, abe.x};
            break;
        case kAxisZ:
            direction3 = abe;
            break;
        default:
            direction3 = inverse.Transform(abe);
            break;
        }
        I = bounds.GetCenter();
        Q = Add(I, direction3.Scaled(E));
        break;
    }
    default:
        Failure(0);
    }
    inner = I;
    // Q only sets the direction and a base distance from I, which is stretched by twice the
    // longest side. On the +X face of the (4, 3, 2) box, Q is 2 away from I, so the outer point is
    // 2 x 8 = 16 away.
    outer = Add(I, Sub(Q, I).Scaled(2 * E));
    return answer;
}
