// scene/TTransform.h - the placement of a scene node: rotation matrix, position, uniform scale,
// hot point and per-axis scale, with its geometric edits and its token text.
//
// A point p maps to s.M.((p - h).a) + t (M the matrix, s the scale, a the axis scale, h the hot
// point, t the position; vector products per component, vectors as columns). The inverse
// mappings take the matrix as orthonormal. The transform is a token object (written inside its
// owner's block, under the owner's key) and an animatable component whose position and axis
// scale are animatable sub-components.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "scene/TAnimatableComponent.h"

struct Plane3;

/// The linked-axes mode of position and axis-scale edits: when on (as after start-up), a change
/// of any coordinate stores and reports all three, so that a key frame gets them together.
void SetLinkedAxesMode(bool on);
bool IsLinkedAxesMode();

/// Three animatable floats: a sub-component of a transform. Declares its group, then x, y and z
/// (indices 1 to 3) of value type 'qfix'.
class TAnimTriple : public TAnimatableComponent {
public:
    Vector3 Get() const { return fValue; }
    /// Stores the coordinates that differ and reports them (see `SetLinkedAxesMode`).
    void Set(Vector3 value);
    /// Stores without reporting.
    void SetQuietly(Vector3 value) { fValue = value; }
    void DeclareParameters() override;

protected:
    TAnimTriple(Vector3 value, OSType group, OSType xKey, OSType yKey, OSType zKey)
        : fValue(value), fGroup(group), fKeys{xKey, yKey, zKey} {}
    ~TAnimTriple() = default;

private:
    Vector3 fValue;
    OSType fGroup;
    OSType fKeys[3];
};

/// The position of a transform: group '3QFI', values 'XCOO', 'YCOO', 'ZCOO'.
class TAnimPosition final : public TAnimTriple {
public:
    TAnimPosition() : TAnimTriple({0, 0, 0}, '3QFI', 'XCOO', 'YCOO', 'ZCOO') {}
    void DeletingDestructor(uint32_t flags) override;
};

/// The axis scale of a transform: group '3QFS', values 'ScaX', 'ScaY', 'ScaZ'.
class TAnimScale final : public TAnimTriple {
public:
    TAnimScale() : TAnimTriple({1, 1, 1}, '3QFS', 'ScaX', 'ScaY', 'ScaZ') {}
    void DeletingDestructor(uint32_t flags) override;
};

class TTransform final : public TTokenObject, public TAnimatableComponent {
public:
    /// Identity matrix, position 0, scale 1, hot point 0, axis scale 1.
    TTransform() = default;
    /// Copies the values only (no animation, no notification).
    TTransform(const TTransform& other);
    TTransform& operator=(const TTransform&) = delete;
    ~TTransform() override = default;

    /// A new transform with the same values; the animations of the transform, its position and
    /// its axis scale are copied by `CopyAnimationTo` (mode) first.
    TTransform* Clone(int16_t mode);
    /// Sets matrix, position, scale, hot point and axis scale through the setters, in that order.
    void Assign(const TTransform& other);
    /// Position 0, identity, scale 1, hot point 0, axis scale 1, through the setters.
    void Reset();
    /// All five parts exactly equal.
    bool IsEqual(const TTransform& other) const;

    // Values; each setter stores and reports only a value that differs.
    const Matrix3& GetMatrix() const { return fMatrix; }
    Vector3 GetPosition() const { return fPosition.Get(); }
    float GetScale() const { return fScale; }
    Vector3 GetHotPoint() const { return fHotPoint; }
    Vector3 GetAxisScale() const { return fAxisScale.Get(); }
    /// Reports 4.
    void SetMatrix(const Matrix3& matrix);
    /// Reports 3.
    void SetScale(float scale);
    /// Reports 2.
    void SetHotPoint(Vector3 hotPoint);
    /// Report on the sub-component's own indices 1 to 3.
    void SetPosition(Vector3 position);
    void SetAxisScale(Vector3 axisScale);
    TAnimPosition& GetPositionPart() { return fPosition; }
    TAnimScale& GetAxisScalePart() { return fAxisScale; }

    // Mappings (the scale and every axis scale component must not be 0 for the inverses).
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 TransformPointCopy(Vector3 p) const { return TransformPoint(p); }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformPoint(Vector3 q) const;
    Vector3 InverseTransformVector(Vector3 w) const;
    /// The image of the local origin: t - s.M.(h.a).
    Vector3 GetTranslation() const;
    /// The mapped unit axes as columns and the mapped origin.
    void GetAxes(Matrix3& axes, Vector3& origin) const;
    AffineMatrix GetAffineMatrix() const;
    /// The plane through the position whose normal is the mapped local Z axis.
    void GetXYPlane(Plane3& plane) const;
    /// The matrix's determinant is above 0.
    bool IsRightHanded() const;
    /// Transposed matrix, scale 1/s, position = this hot point, hot point = this position, axis
    /// scale 1.
    void GetInverse(TTransform& inverse) const;

    // Edits
    void Translate(Vector3 v);
    /// The matrix becomes N.M.
    void MultiplyMatrix(const Matrix3& n);
    /// Moves the hot point by `v` given in the parent's space; the object stays.
    void MoveHotPointParent(Vector3 v);
    /// Moves the hot point by `v` given in local space; the object stays.
    void MoveHotPointLocal(Vector3 v);
    /// Rotates about the axis through `centre` by the angle of `sine` and `cosine`, snapped to
    /// multiples of `step` degrees when `step` is not 0.
    void RotateAboutAxis(Vector3 centre, float sine, float cosine, Vector3 axis, float step);
    /// Rotates about `centre` by the rotation that turns `from` onto `to` (`fallback` serves for
    /// opposite directions), snapped to whole multiples of `step` degrees when `step` is not 0.
    void RotateAbout(Vector3 centre, Vector3 from, Vector3 to, Vector3 fallback, float step);
    /// Turns the local -Z axis towards `target`, then `RemoveRoll`.
    void AimAt(Vector3 target);
    /// Keeps the local Z axis and turns about it until the local X axis is horizontal.
    void RemoveRoll();
    /// Rebuilds the matrix from its Euler angles: a pure rotation, mirrored when it was.
    void Reorthogonalize();
    /// The matrix's axes made unit length and at right angles (X kept in direction, Y made
    /// square to it, Z from their cross product, pointing as Z did so a mirrored matrix stays
    /// mirrored). A degenerate axis is replaced by one at right angles to the others.
    void Orthonormalize();
    /// Each axis of the matrix becomes the nearest signed coordinate axis.
    void AlignToAxes();
    /// Yaw about Z, pitch about Y, roll about X (radians), and whether the matrix is right-handed.
    void GetEulerAngles(float& yaw, float& pitch, float& roll, bool& rightHanded) const;
    void SetEulerAngles(float yaw, float pitch, float roll, bool rightHanded);
    /// `out` = this placement applied after `inner`; the outer axis scale takes no part.
    void Concat(TTransform& out, const TTransform& inner) const;
    /// This = `parent` applied after this; hot point and axis scale stay.
    void ApplyParent(const TTransform& parent);
    /// The inverse of `ApplyParent`.
    void RemoveParent(const TTransform& parent);

    // Token text
    /// 'po  ', 'APos' (position animation), 'mat ' unless identity, 'Scal' unless 1, 'hp  '
    /// unless 0, 'ATra' (own animation).
    void WriteTokens(TStream& stream) override;
    bool ReadToken(OSType key, TStream& stream) override;
    /// 16 floats: each matrix row followed by its position component, then 1, 1, 1, the scale.
    void WriteMatrix4x4(TStream& stream, OSType key) const;
    /// Reads that form back without notification; hot point 0.
    void ReadMatrix4x4(TStream& stream);
    void WriteHotPoint(TStream& stream, OSType key) const;
    /// Reads the hot point without notification.
    void ReadHotPoint(TStream& stream);

    // Animatable part
    void DeletingDestructor(uint32_t flags) override;
    /// Group 'TRAN': 1 position 'POSI', 2 hot point 'HOTP' ('VEC3'), 3 scale 'SCAL' ('qfix'),
    /// 4 matrix 'ORIE' ('ROTA'), 5 axis scale 'XYZ '.
    void DeclareParameters() override;

private:
    Matrix3 fMatrix;
    TAnimPosition fPosition;
    float fScale = 1;
    Vector3 fHotPoint;
    TAnimScale fAxisScale;
};

/// The Euler angles of a matrix as `TTransform::GetEulerAngles` splits them.
void MatrixToEulerAngles(const Matrix3& matrix, float& yaw, float& pitch, float& roll, bool& rightHanded);
/// The matrix of yaw about Z, pitch about Y and roll about X (in that order from the left),
/// row 2 negated when not right-handed.
Matrix3 EulerAnglesToMatrix(float yaw, float pitch, float roll, bool rightHanded);
