// interfaces/CameraInterface.h - what a camera plug-in implements: the family ids and the main
// interface of a camera's plug-in object ('came').
//
// Header-only, for extension modules too. Camera types differ only in their arithmetic: the
// host hands a camera its placement and asks it to map between points of the camera's frame
// and the view plane.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType kCameraFamily = 'came';
/// The camera type made when none is named.
constexpr OSType kDefaultCameraType = 'coni';

/// The five values `Clip3D` hands through unchanged; their meaning is the camera type's.
struct TCameraClipValues {
    intptr_t values[5];
};

/// The main interface of a camera's plug-in object: the component main interface, then the six
/// camera operations.
class ICameraMain : public IComponentMain {
public:
    /// The camera's placement: its 3x3 matrix and the image of its origin.
    virtual void SetTransform(const AffineMatrix& placement) = 0;
    /// The ray through a view-plane point, in the frame of the placement last set; nonzero when
    /// there is one.
    virtual uint8_t UVToRay(const Vector2& uv, Vector3& origin, Vector3& direction) = 0;
    /// The view-plane point and depth of a point in the camera's own frame; nonzero when the
    /// point projects.
    virtual uint8_t XYZToUV(const Vector3& point, Vector2& uv, float& depth) = 0;
    /// The primitive type drawn as the camera's icon, or 0.
    virtual OSType GetPrimitiveID() = 0;
    virtual int32_t Clip3D(const TCameraClipValues& values) = 0;
    /// Nonzero when the segment between two points of the camera's frame is not visible.
    virtual uint8_t ClipLine3D(const Vector3& a, const Vector3& b) = 0;

protected:
    ~ICameraMain() = default;
};
