// scene_view/ProductionFrame.h - the camera's production frame drawn over a 3D view: the outline
// of the part of the film that renders, its eight handles, and the inner (safe) frame's corner
// brackets and edge ticks.
//
// Points are on the camera's film plane (y up); the line drawer's transform places them on
// pixels. Main thread only.
#pragma once

#include "interfaces/BBox.h"

class ILineDrawer;
class TCameraNode;
class TColor;

/// How the production frame is drawn.
struct TProductionFrameOptions {
    /// The frame's drawing style has fill mode 1 when set, 3 (not-xor on the target) when clear;
    /// a line drawer takes only the style's colour.
    bool style = true;
    /// Filled squares at the corners and the edge middles, in black.
    bool handles = false;
    /// The inner frame's corner brackets and edge ticks.
    bool innerMarks = false;
    /// The first value of the inset record: the inner frame's inset, a share of the frame's width.
    float insetRatio = 0.1f;
    /// The production frame colour of the perspective preferences; null: the style's own, black.
    const TColor* frameColor = nullptr;
};

/// The frame of `camera` (its `GetFrameRect` for the scene's output) drawn through `drawer`;
/// nothing without a camera.
void DrawProductionFrame(TCameraNode* camera, const TProductionFrameOptions& options, ILineDrawer& drawer);

/// The drawing of a frame rectangle given on the film: the outline A, B, D, C, A (A the
/// top-left, D the bottom-right) in the style's colour; the colour set to black and, with the
/// handles flag, handles at A, B, D, C and the middles of the bottom, top, left and right edges;
/// the style's colour again and, with the inner-marks flag, when the inner frame leaves room for
/// the brackets (0.2 H < H - 2 r W), a bracket at each inner corner and a tick on each inner
/// edge's middle.
void DrawProductionFrameRect(const BBox2& frame, const TProductionFrameOptions& options, ILineDrawer& drawer);
