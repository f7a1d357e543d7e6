// extensions/cameras/Cameras.h: the cameras of the "Cameras" extension module (family 'came'):
// their ids, parameter keys and the projections they compute.
//
// Frame: a camera looks down its own -Z axis, X to the right and Y up on the view plane; the
// depth of a point is its distance in front of the camera, -z. View-plane coordinates are in
// points of the film (2.8346457 points a millimetre), as the camera node's film size and frame.
//
// Conical camera 'coni' (perspective), parameters:
//   'foca' 'long'  the lens: 'Eye ' (50 mm), 'Tele' (200 mm), 'Wide' (24 mm), or 'Zoom' to take
//                  the focal length from 'zoom';
//   'zoom' 'qfix'  the focal length in millimetres (used with the lens 'Zoom'; default 50).
//   A point (x, y, z) in front of the camera (z < 0) projects to f.(x, y)/(-z), f the focal
//   length in points; the ray through (u, v) starts at the camera's position and runs along
//   (u, v, -f), normalised.
// Parallel camera 'iso ' (orthographic, isometric views), parameter:
//   'zoom' 'qfix'  view-plane points per scene unit (default 1).
//   A point in front of the camera's plane (z < 0) projects to zoom.(x, y); the ray through
//   (u, v) starts on the camera's plane at (u, v)/zoom and runs along -Z: all rays are parallel.
// Both answer 'came' as their icon primitive. ClipLine3D answers non-zero when both ends of the
// segment lie behind the camera's eye plane (z >= 0). The five values of Clip3D carry nothing
// for these cameras: it answers 0.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

using OSType = uint32_t;

namespace cameras {

constexpr OSType kConicalCamera = 'coni';
constexpr OSType kParallelCamera = 'iso ';
constexpr OSType kCameraIcon = 'came';

constexpr OSType kLensKey = 'foca';
constexpr OSType kFocalLengthKey = 'zoom';
constexpr OSType kZoomKey = 'zoom';

constexpr OSType kEyeLens = 'Eye ';
constexpr OSType kTeleLens = 'Tele';
constexpr OSType kWideLens = 'Wide';
constexpr OSType kZoomLens = 'Zoom';

constexpr float kPointsPerMillimetre = 2.8346457f;
constexpr float kDefaultFocalLength = 50.0f;
constexpr float kDefaultZoom = 1.0f;

/// The conical camera's parameter block, in its map's layout.
struct TConicalParams {
    OSType lens = kEyeLens;
    float focalLength = kDefaultFocalLength;
};
static_assert(sizeof(TConicalParams) == 8, "'long' at 0, 'qfix' at 4");

/// The parallel camera's parameter block.
struct TParallelParams {
    float zoom = kDefaultZoom;
};
static_assert(sizeof(TParallelParams) == 4, "'qfix' at 0");

/// The focal length in millimetres that `params` select (the lens's own, or 'zoom' for 'Zoom' and
/// any unknown lens).
constexpr float SelectedFocalLength(const TConicalParams& params) {
    switch (params.lens) {
    case kEyeLens:
        return 50.0f;
    case kTeleLens:
        return 200.0f;
    case kWideLens:
        return 24.0f;
    default:
        return params.focalLength;
    }
}

/// {5BBA1165-18F0-48BC-91F2-4B5AFFE77231}
constexpr CLSID CLSID_ConicalCamera = {
    0x5BBA1165, 0x18F0, 0x48BC, {0x91, 0xF2, 0x4B, 0x5A, 0xFF, 0xE7, 0x72, 0x31}};
/// {AA9B4378-EC5A-4027-B64C-35B0022E0742}
constexpr CLSID CLSID_ParallelCamera = {
    0xAA9B4378, 0xEC5A, 0x4027, {0xB6, 0x4C, 0x35, 0xB0, 0x02, 0x2E, 0x07, 0x42}};

} // namespace cameras
