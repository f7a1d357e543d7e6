// scene/TCameraComponent.h - camera projections: components of family 'came' whose plug-in
// objects map between points in a camera's frame and the view plane, and the projector the
// editing windows use to map points between an object's space and the view plane.
//
// Camera types come from extension modules and differ only in their arithmetic; the host sees
// six operations on the plug-in object's main interface. Without a plug-in object a camera
// projects nothing (every operation answers 0 or false).
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/Plane.h"
#include "interfaces/CameraInterface.h"
#include "scene/TPluginDataComponent.h"

#include <cstdint>

class TComponentRegistry;
class TTransform;

/// The string list and index of the family's display name.
constexpr int16_t kCameraFamilyNameList = 5110;
constexpr int16_t kCameraFamilyNameIndex = 7;

class TCameraComponent final : public TPluginDataComponent {
public:
    TCameraComponent() = default;

    /// Hands the placement's matrix and translation to the plug-in object.
    void SetTransform(const TTransform& placement);
    /// False without plug-in object.
    bool UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction);
    /// False without plug-in object.
    bool XYZToUV(const Vector3& point, Vector2& uv, float& depth);
    /// 0 without plug-in object.
    OSType GetPrimitiveID();
    /// 0 without plug-in object.
    int32_t Clip3D(const TCameraClipValues& values);
    /// 0 without plug-in object.
    uint8_t ClipLine3D(const Vector3& a, const Vector3& b);

    /// A new camera component with the parameters copied in `mode`.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;

private:
    ICameraMain* Camera() const;
};

/// A component of family 'came' and type `id`; null when the family or the type is missing.
TCameraComponent* NewCameraComponent(OSType id);
/// A new, empty camera component (the family's instance factory).
TExternalComponent* NewCameraComponentInstance();

/// The function table of a module's camera types: the code-component entries, then the six
/// entries by name, in operation order.
class TCameraFunctionTable final : public TXCodeFunctionTable {
public:
    explicit TCameraFunctionTable(TPlugInModule* module);

    /// The code-component entries, then "XCameraSetTransform" .. "XCameraClipLine3D".
    void Resolve() override;
    /// Releases the six entries in reverse order, then the base's.
    void Dispose() override;

    /// Entry `index` (0..5 in operation order); the stub that raises 1637 when missing.
    PlugInFunction GetEntry(int index) const { return fEntries[index]; }

    static constexpr const char* kEntryNames[6] = {"XCameraSetTransform", "XCameraUVToRay",
                                                   "XCameraXYZToUV",      "XCameraGetPrimitiveID",
                                                   "XCameraClip3D",       "XCameraClipLine3D"};

private:
    PlugInFunction fEntries[6];
};

/// The family's function-table factory.
TPlugInFunctionTable* NewCameraFunctionTable(TPlugInModule* module);
/// Registers family 'came' (default 'coni').
void RegisterCameraFamily(TComponentRegistry& registry);

/// The intermediate points of a projection, for callers that draw or snap to them.
struct TProjectionStages {
    /// The point given.
    Vector3 input;
    /// Mapped by the object placement (or the input).
    Vector3 placed;
    /// Projected onto the working plane (or the placed point).
    Vector3 onPlane;
    /// In the camera's frame (or the point on the plane).
    Vector3 inCamera;
    Vector2 uv;
    float depth = 0;
};

/// A line p + s.d.
struct TLine3 {
    Vector3 point;
    Vector3 direction;
};

/// Maps points between an object's space and the view plane through an object placement, a
/// working plane, a camera placement and a camera component (each optional).
class TProjector {
public:
    /// No object placement, no plane, no camera.
    TProjector() = default;
    virtual ~TProjector();
    TProjector(const TProjector&) = delete;
    TProjector& operator=(const TProjector&) = delete;

    /// Copies the placement and sets the flag; null clears the flag.
    void SetObjectTransform(const TTransform* placement);
    /// Copies the plane; null removes it.
    void SetWorkingPlane(const Plane3* plane);
    /// Copies the camera placement; null removes it.
    void SetCameraTransform(const TTransform* placement);
    /// The projector keeps its own reference; null removes the camera.
    void SetCamera(TCameraComponent* camera);

    /// The object placement (null when none), the working plane (null when none), the camera
    /// placement (null when none) and the camera (null when none; no reference added).
    const TTransform* GetObjectTransform() const { return fHasObjectTransform ? fObjectTransform : nullptr; }
    const Plane3* GetWorkingPlane() const { return fPlane; }
    const TTransform* GetCameraTransform() const { return fCameraTransform; }
    TCameraComponent* GetCamera() const { return fCamera; }

    /// The view-plane point of `point` (object space); the stages into `stages` when given.
    virtual Vector2 XYZToUV(const Vector3& point, Vector2& uv, TProjectionStages* stages);
    /// `UVToPlane` without a line.
    virtual bool UVToRay(const Vector2& uv, Vector2& planePoint, TProjectionStages* stages);
    /// Where the ray through `uv` meets the working plane (or the object's XY plane), or the
    /// point of `line` closest to it, as x and y in object space. The stages, when given, hold
    /// the ray's point (input) and direction (placed), and the point found in scene space
    /// (onPlane) and in object space (inCamera).
    bool UVToPlane(const Vector2& uv, Vector2& planePoint, TProjectionStages* stages, const TLine3* line);
    /// (u, v, depth) of a point; false when it does not project. Raises -1 without camera
    /// placement or camera.
    bool ProjectPoint(const Vector3& point, Vector3& result);
    /// (u, v, depth) of both ends; false when the segment is clipped away or an end does not
    /// project. Raises -1 without camera placement or camera.
    bool ProjectSegment(const Vector3& a, const Vector3& b, Vector3& resultA, Vector3& resultB);

private:
    /// Object placement, then working plane.
    Vector3 PlacePoint(const Vector3& point) const;
    void RequireCamera() const;

    TTransform* fObjectTransform = nullptr;
    bool fHasObjectTransform = false;
    Plane3* fPlane = nullptr;
    TTransform* fCameraTransform = nullptr;
    TCameraComponent* fCamera = nullptr;
};

/// The point of `line` closest to `other`; the line's point for parallel lines.
Vector3 ClosestPointOnLine(const TLine3& line, const TLine3& other);
