// scene/TTransform.cpp
#include "scene/TTransform.h"

#include "foundation/NumberText.h"
#include "foundation/Plane.h"
#include "foundation/Quaternion.h"
#include "scene/ParameterName.h"

#include <cmath>
#include <cstdlib>

namespace {

// Maps points from local to parent space by subtracting the hot point, applying the axis scale,
// the matrix and the uniform scale, and adding the position; it also edits, combines and stores
// that mapping. The inverse mappings use the transposed matrix as its inverse, so the matrix has
// to stay a rotation or a mirrored rotation; Orthonormalize and Reorthogonalize restore that.
// Edits go through setters that ignore equal values and report changes with ValueChanged, while
// ReadMatrix4x4 and ReadHotPoint store fields directly. The flag below is shared by all
// TAnimTriple objects and sets how they report.
bool gLinkedAxes = true;

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2 * kPi;
// Compared with the cosine of the pitch, so it takes in pitches within about 0.22 degrees of
// straight up or down.
constexpr float kNearSingular = 0.00390625f; // 1/256

constexpr Vector3 Multiply(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vector3 Divide(Vector3 a, Vector3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}
// Equals the inverse only while the columns are unit vectors at right angles; a mirrored matrix
// qualifies too. Elements are stored row by row, with the axes as columns.
constexpr Matrix3 Transposed(const Matrix3& m) {
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[3 * r + c] = m.m[3 * c + r];
    return t;
}
// Above 0 for a right-handed set of axes, below 0 for a mirrored one, 0 for a flat one.
constexpr float Determinant(const Matrix3& matrix) {
    return Determinant3(matrix.GetXAxis(), matrix.GetYAxis(), matrix.GetZAxis());
}

/// The matrix that applies the quaternion's rotation (R.v = q.Rotate(v)).
Matrix3 RotationMatrix(const Quaternion& q) {
    Matrix3 r;
    // The columns of a matrix are the images of the unit vectors, so rotating those three gives
    // the whole matrix.
    r.SetColumns(q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, 1}));
    return r;
}

float WrapToHalfTurn(float angle) {
    while (angle < -kPi) angle += kTwoPi;
    while (angle > kPi) angle -= kTwoPi;
    return angle;
}

} // namespace

void SetLinkedAxesMode(bool on) {
    gLinkedAxes = on;
}

bool IsLinkedAxesMode() {
    return gLinkedAxes;
}

// TAnimTriple ---------------------------------------------------------------------------------

void TAnimTriple::Set(Vector3 value) {
    const float newValues[3] = {value.x, value.y, value.z};
    float* values[3] = {&fValue.x, &fValue.y, &fValue.z};
    if (gLinkedAxes) {
        if (value == fValue) return;
        fValue = value;
        // Linked, a change of x alone still reports all three values, and each report already sees
        // the complete new triple.
        for (int32_t i = 1; i <= 3; ++i) ValueChanged(i);
        return;
    }
    for (int32_t i = 0; i < 3; ++i) {
        // Unlinked, only components that differ are reported, each straight after it is stored:
        // during the report for x, y and z still hold their old values.
        if (*values[i] == newValues[i]) continue;
        *values[i] = newValues[i];
        ValueChanged(i + 1);
    }
}

void TAnimTriple::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    // The names are looked up only when there is an animation to declare to.
    if (!GetAnimation()) return;
    BeginParameterGroup(fGroup, nullptr);
    DeclareValue(&fValue.x, ParameterName(2), fKeys[0], 'qfix');
    DeclareValue(&fValue.y, ParameterName(3), fKeys[1], 'qfix');
    DeclareValue(&fValue.z, ParameterName(4), fKeys[2], 'qfix');
}

void TAnimPosition::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed as well; without it only the destructor runs and the
    // storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TAnimPosition();
}

void TAnimScale::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TAnimScale();
}

// Construction and copying --------------------------------------------------------------------

TTransform::TTransform(const TTransform& other)
    : TTokenObject(other), TAnimatableComponent(), fMatrix(other.fMatrix), fScale(other.fScale),
      fHotPoint(other.fHotPoint) {
    // Only values are taken over: the animatable base starts out fresh and no animation is copied,
    // unlike in Clone.
    fPosition.SetQuietly(other.fPosition.Get());
    fAxisScale.SetQuietly(other.fAxisScale.Get());
}

TTransform* TTransform::Clone(int16_t mode) {
    auto* copy = new TTransform;
    // The transform and its two triples each have an animation of their own, so each needs its own
    // copy call; a new sub-component would need one too.
    CopyAnimationTo(mode, copy);
    fPosition.CopyAnimationTo(mode, &copy->fPosition);
    fAxisScale.CopyAnimationTo(mode, &copy->fAxisScale);
    copy->fMatrix = fMatrix;
    copy->fPosition.SetQuietly(fPosition.Get());
    copy->fScale = fScale;
    copy->fHotPoint = fHotPoint;
    copy->fAxisScale.SetQuietly(fAxisScale.Get());
    return copy;
}

void TTransform::Assign(const TTransform& other) {
    // Going through the setters reports just the parts that differ, so assigning equal values
    // reports nothing. Animations are left alone.
    SetMatrix(other.fMatrix);
    SetPosition(other.fPosition.Get());
    SetScale(other.fScale);
    SetHotPoint(other.fHotPoint);
    SetAxisScale(other.fAxisScale.Get());
}

void TTransform::Reset() {
    SetPosition({0, 0, 0});
    SetMatrix(Matrix3{});
    SetScale(1);
    SetHotPoint({0, 0, 0});
    SetAxisScale({1, 1, 1});
}

bool TTransform::IsEqual(const TTransform& other) const {
    // Compares exactly, without a tolerance, and looks at values only, not at animations.
    return fMatrix == other.fMatrix && fPosition.Get() == other.fPosition.Get() && fScale == other.fScale &&
           fHotPoint == other.fHotPoint && fAxisScale.Get() == other.fAxisScale.Get();
}

// Setters -------------------------------------------------------------------------------------

void TTransform::SetMatrix(const Matrix3& matrix) {
    if (matrix == fMatrix) return;
    fMatrix = matrix;
    // The number is the value's place in DeclareParameters, counted from 1 with the position as
    // the first.
    ValueChanged(4);
}

void TTransform::SetScale(float scale) {
    if (scale == fScale) return;
    fScale = scale;
    ValueChanged(3);
}

void TTransform::SetHotPoint(Vector3 hotPoint) {
    if (hotPoint == fHotPoint) return;
    fHotPoint = hotPoint;
    ValueChanged(2);
}

void TTransform::SetPosition(Vector3 position) {
    fPosition.Set(position);
}

void TTransform::SetAxisScale(Vector3 axisScale) {
    fAxisScale.Set(axisScale);
}

// Mappings ------------------------------------------------------------------------------------

Vector3 TTransform::TransformPoint(Vector3 p) const {
    // With hot point 1, axis scale 2, identity matrix, scale 3 and position 10 along x, the point
    // 2 gives (2 - 1) * 2 * 3 + 10 = 16. The axis scale acts along the local axes, so it has to
    // come before the matrix.
    const Vector3 local = Multiply(SubtractVector3(p, fHotPoint), fAxisScale.Get());
    return AddVector3(fMatrix.Transform(local).Scaled(fScale), fPosition.Get());
}

Vector3 TTransform::TransformVector(Vector3 v) const {
    // A direction has no place, so hot point and position stay out.
    return fMatrix.Transform(Multiply(v, fAxisScale.Get())).Scaled(fScale);
}

Vector3 TTransform::InverseTransformPoint(Vector3 q) const {
    const Vector3 back = Transposed(fMatrix).Transform(SubtractVector3(q, fPosition.Get()));
    // Undoes TransformPoint in reverse order; in its example 16 goes back to (16 - 10) / (2 * 3) +
    // 1 = 2. Uniform scale and every axis scale component must not be 0.
    return AddVector3(Divide(back, fAxisScale.Get().Scaled(fScale)), fHotPoint);
}

Vector3 TTransform::InverseTransformVector(Vector3 w) const {
    return Divide(Transposed(fMatrix).Transform(w), fAxisScale.Get().Scaled(fScale));
}

Vector3 TTransform::GetTranslation() const {
    // The image of the local origin, equal to TransformPoint of zero: the hot point's scaled and
    // rotated offset is taken off the position. The position itself is the image of the hot point.
    const Vector3 h = fMatrix.Transform(Multiply(fHotPoint, fAxisScale.Get())).Scaled(fScale);
    return SubtractVector3(fPosition.Get(), h);
}

void TTransform::GetAxes(Matrix3& axes, Vector3& origin) const {
    // The columns carry both scales, so they are not unit vectors in general; with the origin they
    // give the mapping as matrix times point plus translation.
    axes.SetColumns(TransformVector({1, 0, 0}), TransformVector({0, 1, 0}), TransformVector({0, 0, 1}));
    origin = TransformPoint({0, 0, 0});
}

AffineMatrix TTransform::GetAffineMatrix() const {
    AffineMatrix affine;
    GetAxes(affine.matrix, affine.translation);
    return affine;
}

void TTransform::GetXYPlane(Plane3& plane) const {
    plane.Set(TransformVector({0, 0, 1}), 0);
    // The plane goes through the image of the hot point, so it is the image of the local plane at
    // the hot point's z, not at z = 0.
    plane.PassThrough(fPosition.Get());
}

bool TTransform::IsRightHanded() const {
    // Looks at the matrix alone; a negative scale does not count as mirroring here.
    return Determinant(fMatrix) > 0;
}

void TTransform::GetInverse(TTransform& inverse) const {
    // Position and hot point change places: scale 2, hot point 1 and position 10 send 3 to 14, and
    // the inverse sends 14 to (14 - 10) * 0.5 + 1 = 3. This relies on an axis scale of 1 on this
    // side. `inverse` must be another object, as its position is overwritten before this one's is
    // read.
    inverse.SetMatrix(Transposed(fMatrix));
    inverse.SetScale(1 / fScale);
    inverse.SetPosition(fHotPoint);
    inverse.SetHotPoint(fPosition.Get());
    inverse.SetAxisScale({1, 1, 1});
}

// Edits ---------------------------------------------------------------------------------------

void TTransform::Translate(Vector3 v) {
    SetPosition(AddVector3(fPosition.Get(), v));
}

void TTransform::MultiplyMatrix(const Matrix3& n) {
    // n goes on the left, so it acts in parent space after the present matrix. The position stays,
    // which makes this a turn about the hot point.
    SetMatrix(MultiplyMatrix3(n, fMatrix));
}

void TTransform::MoveHotPointParent(Vector3 v) {
    // Translates the parent-space step into local units so that the two moves cancel and every
    // point keeps its image: with scale 2 and no rotation, v = 4 moves the hot point by 2 and the
    // position by 4.
    const Vector3 local = Divide(Transposed(fMatrix).Transform(v), fAxisScale.Get().Scaled(fScale));
    SetHotPoint(AddVector3(fHotPoint, local));
    SetPosition(AddVector3(fPosition.Get(), v));
}

void TTransform::MoveHotPointLocal(Vector3 v) {
    // The same balance starting from a local step: with scale 2 and no rotation, v = 2 moves the
    // position by 4.
    SetPosition(AddVector3(fPosition.Get(), fMatrix.Transform(Multiply(v, fAxisScale.Get())).Scaled(fScale)));
    SetHotPoint(AddVector3(fHotPoint, v));
}

void TTransform::RotateAboutAxis(Vector3 centre, float sine, float cosine, Vector3 axis, float step) {
    Vector3 u;
    axis.GetUnit(u);
    if (step != 0) {
        // Snapped in 16.16 fixed point; the division truncates toward zero.
        const float degrees = Atan2Degrees(sine, cosine);
        const int64_t c = static_cast<int64_t>(step * 65536);
        const int64_t a = static_cast<int64_t>(degrees * 65536);
        // A step under 1/65536 degree becomes 0 in fixed point; the angle then stays unsnapped and
        // the division is avoided.
        if (c != 0) {
            // Adding half a step before dividing rounds to a multiple of the step: for 40 degrees
            // and step 15, (7.5 + 40) / 15 gives 3, so 45.
            const int64_t snapped = c * ((c / 2 + a) / c);
            SinCosDegrees(static_cast<float>(snapped) / 65536, sine, cosine);
        }
    }
    Angle angle;
    angle.SetSinCos(sine, cosine);
    Quaternion q;
    q.SetAxisAngle(u, angle);
    const Matrix3 r = RotationMatrix(q);
    SetMatrix(MultiplyMatrix3(r, fMatrix));
    // Turning the matrix alone would spin the object about its hot point; the position has to
    // circle `centre` by the same rotation. If the two coincide, only the orientation changes.
    SetPosition(AddVector3(centre, r.Transform(SubtractVector3(fPosition.Get(), centre))));
}

void TTransform::RotateAbout(Vector3 centre, Vector3 from, Vector3 to, Vector3 fallback, float step) {
    Quaternion q;
    q.SetFromTo(to, from, fallback);
    if (step != 0) {
        // Whole degrees in 16-bit arithmetic: H the half angle, S the step.
        const int16_t half = static_cast<int16_t>(q.GetAngle().GetDegrees());
        const int16_t s = static_cast<int16_t>(step);
        // A step below one degree truncates to 0 and leaves the rotation as it was.
        if (s != 0) {
            // Twice the half angle is the full turn: half 20 and step 15 give (7 + 40) / 15 = 3,
            // so 45 degrees.
            const int16_t snapped = static_cast<int16_t>(s * ((s / 2 + 2 * half) / s));
            Vector3 u;
            // The axis has to be taken out before SetAxisAngle below overwrites the quaternion;
            // only the angle is changed.
            q.GetAxis().GetUnit(u);
            Angle angle;
            angle.SetDegrees(snapped);
            q.SetAxisAngle(u, angle);
        }
    }
    const Matrix3 r = RotationMatrix(q);
    SetMatrix(MultiplyMatrix3(r, fMatrix));
    SetPosition(AddVector3(centre, r.Transform(SubtractVector3(fPosition.Get(), centre))));
}

void TTransform::AimAt(Vector3 target) {
    Vector3 d;
    SubtractVector3(target, fPosition.Get()).GetUnit(d);
    // The quaternion that turns d onto -Z; its axes matrix turns -Z onto d.
    Quaternion q;
    q.SetFromToUnit({0, 0, -1}, d);
    Matrix3 matrix;
    QuaternionToAxes(q, matrix);
    SetMatrix(matrix);
    // Aiming fixes only the direction of -Z; the turn around it is whatever the quaternion left,
    // so it is levelled here.
    RemoveRoll();
}

void TTransform::RemoveRoll() {
    const Vector3 x = fMatrix.GetXAxis(), y = fMatrix.GetYAxis(), z = fMatrix.GetZAxis();
    Matrix3 p;
    // Relabels the axes so that the viewing direction -Z becomes the first column, the one column
    // that roll does not affect. The relabelling keeps the handedness.
    p.SetColumns(z.Negated(), x.Negated(), y);
    float yaw, pitch, roll;
    bool rightHanded;
    MatrixToEulerAngles(p, yaw, pitch, roll, rightHanded);
    // Roll 0 puts the second column into the parent's XY plane, so the X axis ends up level while
    // the Z axis keeps its direction.
    const Matrix3 level = EulerAnglesToMatrix(yaw, pitch, 0, rightHanded);
    Matrix3 matrix;
    // Undoes the relabelling: the columns of p were -Z, -X and Y, so X, Y and Z come back as minus
    // the second, the third and minus the first.
    matrix.SetColumns(level.GetYAxis().Negated(), level.GetZAxis(), level.GetXAxis().Negated());
    SetMatrix(matrix);
}

void TTransform::Reorthogonalize() {
    float yaw, pitch, roll;
    bool rightHanded;
    // Angles can describe only a clean rotation, so the round trip discards any stretch or skew
    // that has crept in; the flag carries a mirroring across.
    GetEulerAngles(yaw, pitch, roll, rightHanded);
    SetEulerAngles(yaw, pitch, roll, rightHanded);
}

namespace {

/// A unit vector at right angles to the unit vector `v`.
Vector3 AnyPerpendicular(Vector3 v) {
    // Crossing with a nearly parallel axis would give a vector too short to normalize well. Below
    // 0.9 the product with X is at least about 0.43 long; otherwise v lies near X, and Y serves.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 p = CrossProduct(v, other);
    p.Normalize();
    return p;
}

} // namespace

void TTransform::Orthonormalize() {
    Vector3 x, y, z;
    fMatrix.GetColumns(x, y, z);
    // Taken from the untouched columns, before the repairs below change them.
    const bool mirrored = Determinant3(x, y, z) < 0;
    // GetUnit answers the old length, so 0 marks a vanished axis. X is then rebuilt at right
    // angles to Y and Z, or set to the parent's X when those two give no direction either.
    if (x.GetUnit(x) == 0) {
        x = CrossProduct(y, z);
        if (x.GetUnit(x) == 0) x = {1, 0, 0};
    }
    // Takes out the part of Y that runs along X: X = (1, 0, 0) and Y = (1, 1, 0) leave (0, 1, 0).
    // X has priority and keeps its direction.
    y = SubtractVector3(y, x.Scaled(DotProduct3(x, y)));
    // Nothing remains when Y was zero or parallel to X; any perpendicular will then do.
    if (y.GetUnit(y) == 0) y = AnyPerpendicular(x);
    Vector3 n = CrossProduct(x, y);
    n.Normalize();
    // Z follows the old Z's side; without one (a flat matrix) the handedness it had.
    const float side = DotProduct3(n, z);
    // With X and Y along the parent's axes and an old Z of (0, 0, -2), n = (0, 0, 1) gives side -2
    // and is turned round, so the mirroring survives.
    if (side < 0 || (side == 0 && mirrored)) n = n.Negated();
    Matrix3 m;
    m.SetColumns(x, y, n);
    SetMatrix(m);
}

void TTransform::AlignToAxes() {
    const float* m = fMatrix.m;
    auto at = [m](int row, int column) { return m[3 * row + column]; };
    auto mag = [&](int row, int column) { return std::fabs(at(row, column)); };

    // Column 0 prefers row 0, then row 1, on equal magnitudes.
    int row0;
    // Picks the row where the column is largest, that is the parent axis nearest to the local X
    // axis.
    if (mag(0, 0) >= mag(1, 0) && mag(2, 0) <= mag(0, 0))
        row0 = 0;
    else
        row0 = mag(2, 0) > mag(1, 0) ? 2 : 1;
    // Column 1 takes a row that column 0 left free.
    int row1;
    if (mag(1, 1) <= mag(0, 1) && mag(2, 1) <= mag(0, 1) && row0 != 0)
        row1 = 0;
    else if ((mag(2, 1) > mag(1, 1) || row0 == 1) && row0 != 2)
        row1 = 2;
    else
        row1 = 1;
    // Column 2 takes the remaining row.
    int row2;
    // Two different rows are taken by now, so exactly one is left. The three rows are thus all
    // different, and the result has a single entry in each row and each column.
    if (row0 != 0 && row1 != 0)
        row2 = 0;
    else if (row0 != 1 && row1 != 1)
        row2 = 1;
    else
        row2 = 2;

    const int rows[3] = {row0, row1, row2};
    Matrix3 aligned;
    for (int i = 0; i < 9; ++i) aligned.m[i] = 0;
    for (int column = 0; column < 3; ++column) {
        const int row = rows[column];
        // The sign follows the old element, with 0 counting as positive: an X axis of (0.2, -0.9,
        // 0.3) takes row 1 and becomes (0, -1, 0).
        aligned.m[3 * row + column] = at(row, column) < 0 ? -1.0f : 1.0f;
    }
    SetMatrix(aligned);
}

void TTransform::GetEulerAngles(float& yaw, float& pitch, float& roll, bool& rightHanded) const {
    MatrixToEulerAngles(fMatrix, yaw, pitch, roll, rightHanded);
}

void TTransform::SetEulerAngles(float yaw, float pitch, float roll, bool rightHanded) {
    SetMatrix(EulerAnglesToMatrix(yaw, pitch, roll, rightHanded));
}

void TTransform::Concat(TTransform& out, const TTransform& inner) const {
    // Computed before anything is written, so `out` may be this object or `inner`. For an outer
    // scale 2 at position 10 and an inner scale 3 at position 5, both hot points 0, the result has
    // position 20 and scale 6: the point 1 gives 26 either way.
    const Vector3 position = AddVector3(
        fMatrix.Transform(SubtractVector3(inner.fPosition.Get(), fHotPoint)).Scaled(fScale), fPosition.Get());
    out.SetMatrix(MultiplyMatrix3(fMatrix, inner.fMatrix));
    out.SetPosition(position);
    out.SetScale(fScale * inner.fScale);
    // Points enter through the inner transform first, so its hot point and axis scale are the ones
    // to keep; this object's own axis scale does not enter the product.
    out.SetHotPoint(inner.fHotPoint);
    out.SetAxisScale(inner.fAxisScale.Get());
}

void TTransform::ApplyParent(const TTransform& parent) {
    // The position is a point in the parent's space, so it is mapped like one, while this
    // transform's hot point and axis scale stay as they are. The parent's axis scale is not used.
    const Vector3 local = SubtractVector3(fPosition.Get(), parent.fHotPoint);
    SetMatrix(MultiplyMatrix3(parent.fMatrix, fMatrix));
    SetPosition(AddVector3(parent.fMatrix.Transform(local).Scaled(parent.fScale), parent.fPosition.Get()));
    SetScale(parent.fScale * fScale);
}

void TTransform::RemoveParent(const TTransform& parent) {
    const Matrix3 back = Transposed(parent.fMatrix);
    // Reverses ApplyParent step by step: with parent scale 2 and position 10, a position of 20
    // goes back to (20 - 10) / 2 = 5. The parent's scale must not be 0.
    const Vector3 local =
        back.Transform(SubtractVector3(fPosition.Get(), parent.fPosition.Get())) / parent.fScale;
    SetMatrix(MultiplyMatrix3(back, fMatrix));
    SetPosition(AddVector3(local, parent.fHotPoint));
    SetScale(fScale / parent.fScale);
}

// Euler angles --------------------------------------------------------------------------------

void MatrixToEulerAngles(const Matrix3& matrix, float& yaw, float& pitch, float& roll, bool& rightHanded) {
    Matrix3 m = matrix;
    // Angles cannot express a mirroring, so it goes into the flag and row 2 is negated to leave a
    // plain rotation. EulerAnglesToMatrix negates the same row at its end, which makes the two
    // functions inverses of each other.
    rightHanded = Determinant(m) > 0;
    if (!rightHanded)
        for (int c = 0; c < 3; ++c) m.m[6 + c] = -m.m[6 + c];
    const float m00 = m.m[0], m01 = m.m[1], m10 = m.m[3], m11 = m.m[4];
    const float m20 = m.m[6], m21 = m.m[7], m22 = m.m[8];

    // The length of the first column's x and y part is the cosine of the pitch, hence never
    // negative.
    const float c = std::sqrt(m00 * m00 + m10 * m10);
    const bool nearSingular = c < kNearSingular;
    const float g = nearSingular ? std::atan2(-m01, m11) : 0;
    yaw = std::atan2(m10, m00);
    pitch = std::atan2(-m20, c);
    roll = std::atan2(m21, m22);
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same line and only their
    // difference (up) or sum (down) can be read, which is g. Yaw keeps its value and roll takes
    // the rest, so that together they still give the right matrix.
    if (nearSingular) roll = -m20 > 0 ? yaw - g : g - yaw;

    yaw = WrapToHalfTurn(yaw);
    if (pitch > kPi) pitch -= kTwoPi;
    if (pitch < -kPi / 2) pitch = -kPi / 2;
    if (pitch > kPi / 2) pitch = kPi / 2;
    roll = WrapToHalfTurn(roll);
}

Matrix3 EulerAnglesToMatrix(float yaw, float pitch, float roll, bool rightHanded) {
    // Angles are in radians; roll about X acts first, then pitch about Y, then yaw about Z. A yaw
    // of pi / 2 alone makes the first column (0, 1, 0), turning X onto Y.
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cw = std::cos(roll), sw = std::sin(roll);
    Matrix3 m;
    m.m[0] = cy * cp;
    m.m[1] = cy * sp * sw - sy * cw;
    m.m[2] = sy * sw + cy * sp * cw;
    m.m[3] = sy * cp;
    m.m[4] = cy * cw + sy * sp * sw;
    m.m[5] = sy * sp * cw - cy * sw;
    m.m[6] = -sp;
    m.m[7] = cp * sw;
    m.m[8] = cp * cw;
    if (!rightHanded)
        for (int c = 0; c < 3; ++c) m.m[6 + c] = -m.m[6 + c];
    return m;
}

// Token text ----------------------------------------------------------------------------------

void TTransform::WriteTokens(TStream& stream) {
    WriteVector3Token(stream, 'po  ', fPosition.Get());
    fPosition.WriteAnimation(stream, 'APos');
    // Matrix, scale and hot point are written only when they differ from what Reset sets, so
    // reading should start from a reset transform: a missing entry leaves the old value in place.
    if (!fMatrix.IsIdentity()) WriteMatrix3Token(stream, 'mat ', fMatrix);
    if (fScale != 1) WriteFloatToken(stream, 'Scal', fScale);
    if (fHotPoint != Vector3{}) WriteVector3Token(stream, 'hp  ', fHotPoint);
    WriteAnimation(stream, 'ATra');
}

bool TTransform::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'APos':
        fPosition.ReadAnimation(stream);
        return true;
    case 'ATra':
        ReadAnimation(stream);
        return true;
    case 'Scal':
        SetScale(ReadFloatToken(stream));
        return true;
    case 'hp  ': {
        Vector3 hotPoint;
        ReadVector3Value(stream, hotPoint);
        SetHotPoint(hotPoint);
        return true;
    }
    case 'mat ': {
        Matrix3 matrix;
        ReadMatrix3Value(stream, matrix);
        SetMatrix(matrix);
        return true;
    }
    case 'po  ': {
        Vector3 position;
        ReadVector3Value(stream, position);
        SetPosition(position);
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TTransform::WriteMatrix4x4(TStream& stream, OSType key) const {
    const Vector3 t = fPosition.Get();
    const float* m = fMatrix.m;
    // Each of the first three rows is a matrix row followed by a position component; the last row
    // holds three ones and the uniform scale, so it is not an ordinary homogeneous matrix.
    const float values[16] = {m[0], m[1], m[2], t.x, m[3], m[4], m[5], t.y,
                              m[6], m[7], m[8], t.z, 1,    1,    1,    fScale};
    WriteFloatArrayToken(stream, key, 16, values);
}

void TTransform::ReadMatrix4x4(TStream& stream) {
    float values[16];
    ReadFloatArray(stream, 16, values);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) fMatrix.m[3 * r + c] = values[4 * r + c];
    fPosition.SetQuietly({values[3], values[7], values[11]});
    fScale = values[15];
    // The sixteen numbers hold no hot point, so the old one must not linger. ReadHotPoint
    // therefore has to come after this call, or its value is lost.
    fHotPoint = Vector3{};
}

void TTransform::WriteHotPoint(TStream& stream, OSType key) const {
    WriteVector3Token(stream, key, fHotPoint);
}

void TTransform::ReadHotPoint(TStream& stream) {
    // Stored without SetHotPoint, so no ValueChanged goes out, just as in ReadMatrix4x4.
    ReadVector3Value(stream, fHotPoint);
}

// Animatable part -----------------------------------------------------------------------------

void TTransform::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TTransform();
}

void TTransform::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    if (!GetAnimation()) return;
    BeginParameterGroup('TRAN', nullptr);
    // The order here fixes the numbers the setters pass to ValueChanged: position 1, hot point 2,
    // scale 3, matrix 4. Moving a line means changing those numbers as well.
    DeclareSubComponent(&fPosition, ParameterName(1), 'POSI');
    DeclareValue(&fHotPoint, ParameterName(5), 'HOTP', 'VEC3');
    DeclareValue(&fScale, ParameterName(6), 'SCAL', 'qfix');
    DeclareValue(&fMatrix, ParameterName(7), 'ORIE', 'ROTA');
    DeclareSubComponent(&fAxisScale, ParameterName(8), 'XYZ ');
}
