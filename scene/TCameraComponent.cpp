// scene/TCameraComponent.cpp - camera components, their family and function table, and the
// projector.
#include "scene/TCameraComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "scene/TTransform.h"

// TCameraComponent ----------------------------------------------------------------------------

ICameraMain* TCameraComponent::Camera() const {
    // The cast relies on a camera plug-in's main interface being an ICameraMain. The result is
    // null without a plug-in object, so each caller tests it first.
    return static_cast<ICameraMain*>(GetMainInterface());
}

void TCameraComponent::SetTransform(const TTransform& placement) {
    if (ICameraMain* camera = Camera())
        camera->SetTransform(AffineMatrix{placement.GetMatrix(), placement.GetTranslation()});
}

bool TCameraComponent::UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) {
    ICameraMain* camera = Camera();
    return camera && camera->UVToRay(uv, origin, direction) != 0;
}

bool TCameraComponent::XYZToUV(const Vector3& point, Vector2& uv, float& depth) {
    ICameraMain* camera = Camera();
    return camera && camera->XYZToUV(point, uv, depth) != 0;
}

OSType TCameraComponent::GetPrimitiveID() {
    ICameraMain* camera = Camera();
    return camera ? camera->GetPrimitiveID() : 0;
}

int32_t TCameraComponent::Clip3D(const TCameraClipValues& values) {
    ICameraMain* camera = Camera();
    return camera ? camera->Clip3D(values) : 0;
}

uint8_t TCameraComponent::ClipLine3D(const Vector3& a, const Vector3& b) {
    ICameraMain* camera = Camera();
    return camera ? camera->ClipLine3D(a, b) : 0;
}

TPluginDataComponent* TCameraComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TCameraComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

void TCameraComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TCameraComponent();
}

TCameraComponent* NewCameraComponent(OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry || !registry->FindFamily(kCameraFamily)) return nullptr;
    TExternalComponent* made = registry->NewComponent(kCameraFamily, id);
    if (!made) return nullptr;
    auto* camera = dynamic_cast<TCameraComponent*>(made);
    // A component of another class is given back here, so that the null answer leaks nothing.
    if (!camera) made->Release();
    return camera;
}

TExternalComponent* NewCameraComponentInstance() {
    return new TCameraComponent;
}

// Family and function table -------------------------------------------------------------------

TCameraFunctionTable::TCameraFunctionTable(TPlugInModule* module) : TXCodeFunctionTable(module) {
    // Each slot starts with the raising stub, so an entry called before Resolve fails with an
    // error instead of jumping through an uninitialised pointer.
    for (PlugInFunction& entry : fEntries) entry = &MissingCallbackStub;
}

void TCameraFunctionTable::Resolve() {
    TXCodeFunctionTable::Resolve();
    // Slot i takes the function named kEntryNames[i], so the order of that array is the order
    // callers index by: slot 2 is XCameraXYZToUV.
    for (int i = 0; i < 6; ++i) fEntries[i] = Lookup(kEntryNames[i]);
}

void TCameraFunctionTable::Dispose() {
    for (int i = 5; i >= 0; --i) DisposeFunction(fEntries[i]);
    TXCodeFunctionTable::Dispose();
}

TPlugInFunctionTable* NewCameraFunctionTable(TPlugInModule* module) {
    return new TCameraFunctionTable(module);
}

void RegisterCameraFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kCameraFamilyNameList, kCameraFamilyNameIndex);
    registry.RegisterFamily(name.GetText(), kCameraFamily, &NewCameraFunctionTable,
                            &NewCameraComponentInstance, kDefaultCameraType, nullptr);
}

// TProjector ----------------------------------------------------------------------------------

TProjector::~TProjector() {
    delete fObjectTransform;
    delete fPlane;
    delete fCameraTransform;
    if (fCamera) fCamera->Release();
}

void TProjector::SetObjectTransform(const TTransform* placement) {
    // Null only clears the flag; the transform object stays allocated for the next placement, so
    // the flag and not the pointer tells whether a placement applies.
    fHasObjectTransform = placement != nullptr;
    if (!placement) return;
    if (fObjectTransform)
        fObjectTransform->Assign(*placement);
    else
        fObjectTransform = new TTransform(*placement);
}

void TProjector::SetWorkingPlane(const Plane3* plane) {
    delete fPlane;
    fPlane = plane ? new Plane3(*plane) : nullptr;
}

void TProjector::SetCameraTransform(const TTransform* placement) {
    delete fCameraTransform;
    fCameraTransform = placement ? new TTransform(*placement) : nullptr;
}

void TProjector::SetCamera(TCameraComponent* camera) {
    // Adding the new reference before releasing the old one keeps the camera alive when the same
    // one is set again.
    if (camera) camera->AddRef();
    if (fCamera) fCamera->Release();
    fCamera = camera;
}

// Repeats the first two steps of XYZToUV for ProjectPoint and ProjectSegment, so both must keep
// the same order: the placement first, then the plane, which is given in scene space.
Vector3 TProjector::PlacePoint(const Vector3& point) const {
    Vector3 placed = fHasObjectTransform ? fObjectTransform->TransformPoint(point) : point;
    return fPlane ? fPlane->Project(placed) : placed;
}

Vector2 TProjector::XYZToUV(const Vector3& point, Vector2& uv, TProjectionStages* stages) {
    TProjectionStages local;
    TProjectionStages& s = stages ? *stages : local;
    s.input = point;
    s.placed = fHasObjectTransform ? fObjectTransform->TransformPoint(point) : point;
    s.onPlane = fPlane ? fPlane->Project(s.placed) : s.placed;
    s.inCamera = fCameraTransform ? fCameraTransform->InverseTransformPoint(s.onPlane) : s.onPlane;
    if (fCamera) {
        fCamera->XYZToUV(s.inCamera, s.uv, s.depth);
    } else {
        // Without a camera the projection is parallel along Z: (3, 4, 5) in the camera's frame
        // gives uv (3, 4) and depth 5.
        s.uv = {s.inCamera.x, s.inCamera.y};
        s.depth = s.inCamera.z;
    }
    uv = s.uv;
    return uv;
}

bool TProjector::UVToRay(const Vector2& uv, Vector2& planePoint, TProjectionStages* stages) {
    return UVToPlane(uv, planePoint, stages, nullptr);
}

bool TProjector::UVToPlane(const Vector2& uv, Vector2& planePoint, TProjectionStages* stages,
                           const TLine3* line) {
    // The plane to hit, by precedence: the working plane, then the object's own XY plane, then the
    // scene's plane z = 0.
    Plane3 plane;
    if (fPlane)
        plane = *fPlane;
    else if (fHasObjectTransform)
        fObjectTransform->GetXYPlane(plane);
    else
        plane = Plane3{{0, 0, 1}, 0};

    // The ray in the camera's frame; without a camera, the view plane is the frame's XY plane
    // looked at along Z (the inverse of the camera-less XYZToUV).
    TLine3 ray{{uv.x, uv.y, 0}, {0, 0, 1}};
    if (fCamera) {
        // The component takes its placement first, so that the ray it returns already lies in
        // scene space and needs no transform here, unlike in the branch below.
        if (fCameraTransform) fCamera->SetTransform(*fCameraTransform);
        fCamera->UVToRay(uv, ray.point, ray.direction);
    } else if (fCameraTransform) {
        ray.point = fCameraTransform->TransformPoint(ray.point);
        ray.direction = fCameraTransform->TransformVector(ray.direction);
    }

    Vector3 hit;
    bool answer = true;
    // With a line the answer stays true, even when the ray runs parallel to it; only the plane can
    // be missed.
    if (line)
        hit = ClosestPointOnLine(*line, ray);
    else
        answer = plane.IntersectLine(ray.point, ray.direction, hit);

    // The hit returns to object space, where only x and y are kept; z is 0 anyway when the plane
    // was the object's own XY plane.
    const Vector3 local = fHasObjectTransform ? fObjectTransform->InverseTransformPoint(hit) : hit;
    planePoint = {local.x, local.y};
    if (stages) {
        stages->input = ray.point;
        stages->placed = ray.direction;
        stages->onPlane = hit;
        stages->inCamera = local;
        stages->uv = uv;
        stages->depth = 0;
    }
    return answer;
}

void TProjector::RequireCamera() const {
    if (!fCameraTransform || !fCamera) Failure(-1, 0);
}

bool TProjector::ProjectPoint(const Vector3& point, Vector3& result) {
    RequireCamera();
    const Vector3 inCamera = fCameraTransform->InverseTransformPoint(PlacePoint(point));
    Vector2 uv;
    float depth = 0;
    // The result is written only on success; a point that does not project leaves the caller's
    // value as it was.
    if (!fCamera->XYZToUV(inCamera, uv, depth)) return false;
    result = {uv.x, uv.y, depth};
    return true;
}

bool TProjector::ProjectSegment(const Vector3& a, const Vector3& b, Vector3& resultA, Vector3& resultB) {
    RequireCamera();
    const Vector3 ca = fCameraTransform->InverseTransformPoint(PlacePoint(a));
    const Vector3 cb = fCameraTransform->InverseTransformPoint(PlacePoint(b));
    // Non-zero means the segment is clipped away. Without a plug-in object the answer is 0, and
    // the projections below then make the method return false.
    if (fCamera->ClipLine3D(ca, cb) != 0) return false;
    Vector2 uvA, uvB;
    float depthA = 0, depthB = 0;
    if (!fCamera->XYZToUV(ca, uvA, depthA) || !fCamera->XYZToUV(cb, uvB, depthB)) return false;
    resultA = {uvA.x, uvA.y, depthA};
    resultB = {uvB.x, uvB.y, depthB};
    return true;
}

// Finds the s for which the shortest connection between the lines is perpendicular to both. For a
// line from the origin along X and another through (3, 5, 1) along Z, a = 1, b = 0 and c = 1, the
// denominator is -1 and s = -3 / -1 = 3, giving (3, 0, 0).
Vector3 ClosestPointOnLine(const TLine3& line, const TLine3& other) {
    const Vector3& d1 = line.direction;
    const Vector3& d2 = other.direction;
    const Vector3 w = SubtractVector3(other.point, line.point);
    const float a = DotProduct3(d1, d1);
    const float b = DotProduct3(d1, d2);
    const float c = DotProduct3(d2, d2);
    const float denominator = b * b - c * a;
    // Zero for parallel lines and for a zero direction, where s has no single value.
    if (denominator == 0) return line.point;
    const float s = (b * DotProduct3(w, d2) - c * DotProduct3(w, d1)) / denominator;
    return AddVector3(line.point, d1.Scaled(s));
}
