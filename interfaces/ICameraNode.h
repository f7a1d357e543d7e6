// interfaces/ICameraNode.h: the interface of camera nodes: placement, projection, standard
// views and the frame.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

struct BBox2;
struct Vector2;
struct Vector3;

/// A camera node. QueryInterface answers `ISceneNode` and `IObjectNode` with the node's other
/// interfaces and `IComponentInfo` with the camera component's information; AddRef and Release
/// count on the node.
class ICameraNode : public IUnknown {
public:
    /// 3: the world-to-camera placement (the global placement without its scale, inverted): the
    /// 3 x 3 matrix row by row, then the translation (twelve reals).
    virtual HRESULT GetViewTransform(float* placement) = 0;
    /// 4: standard view `view` (0 to 7) around `centre` at `distance`.
    virtual HRESULT SetStandardView(int32_t view, const Vector3* centre, float distance) = 0;
    /// 5: the view-plane point and depth of a global point; whether it projects.
    virtual uint8_t XYZToUV(const Vector3* point, Vector2* uv, float* depth) = 0;
    /// 6: the ray through a view-plane point; whether there is one.
    virtual uint8_t UVToRay(const Vector2* uv, Vector3* origin, Vector3* direction) = 0;
    /// 7: the camera component's 3D clip of the five values.
    virtual int32_t Clip3D(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) = 0;
    /// 8: the visible part of the film for the scene's output (minimum x, y, maximum x, y).
    virtual HRESULT GetFrameRect(BBox2* rectangle) = 0;
    /// 9: a new camera component of `type`; E_FAIL (and the camera unchanged) when none can be made.
    virtual HRESULT SetCameraComponentById(uint32_t type) = 0;

protected:
    ~ICameraNode() = default;
};
