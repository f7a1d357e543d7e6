// scene_view/ZoomLevels.h - the zoom levels of the 3D view and the arithmetic of stepping
// between them, apart from the view so that each rule can be checked on its own.
//
// Levels 0 to 10 are powers of two from 1/32 to 32 times the base scale (level 5 is 100 %);
// level 11 is the resolution level, scene resolution / 72 times the base scale (`d` below; 1
// without a scene). Scales and page sizes are in pixels per film unit and pixels. Pure
// functions, any thread.
#pragma once

#include "foundation/Rect32.h"

#include <cstdint>

/// The levels: 0 to 10 powers of two, 11 the resolution level, 5 the default (100 %).
constexpr int16_t kLowestZoomLevel = 0;
constexpr int16_t kHighestPowerZoomLevel = 10;
constexpr int16_t kResolutionZoomLevel = 11;
constexpr int16_t kDefaultZoomLevel = 5;

/// What zooming must not reach: the scale or a page side of 32768 when a level is applied;
/// 16384 for the zoom tools; and, shrinking, a scale of 1/512 or a page side of 16.
constexpr float kZoomLevelLimit = 32768.0f;
constexpr float kZoomToolLimit = 16384.0f;
constexpr float kSmallestLevelScale = 1.0f / 512.0f;
constexpr float kSmallestLevelPage = 16.0f;

/// The scale, base scale and page size the zoom works on.
struct ZoomState {
    /// The scale that counts as 100 % (0: not set yet).
    float baseScale = 0;
    float scale = 1;
    float pageWidth = 0, pageHeight = 0;
};

/// A level and the factor that takes the current scale there.
struct ZoomStep {
    int16_t level = kDefaultZoomLevel;
    float factor = 1;
};

/// The factor of `level` relative to the base scale; `d` for level 11; any other level counts
/// as 5 (factor 1).
float GetZoomLevelFactor(int16_t level, float d);

/// The level to apply and the factor from the current scale to it: a level outside 0 to 11
/// becomes 5; a growth that would make the scale or a page side reach 32768 steps the level
/// down (level 11 starts again from 5), a shrink to a scale of 1/512 or a page side of 16 or
/// less steps it up. Fails with -1 when stepping down reaches level 0 or stepping up level 10.
ZoomStep FindZoomLevelStep(int16_t level, const ZoomState& state, float d);

/// The level one zoom-in step reaches: from 0 to 10 the next one (11: none); from 11 the first
/// level whose factor exceeds `d` (10 at most, 0 when d < 1/32).
int16_t GetZoomInLevel(int16_t level, float d);
/// The level one zoom-out step reaches: from 0 to 10 the previous one (negative: none); from 11
/// the last level whose factor is below `d` (10 when d > 32, 0 when none is).
int16_t GetZoomOutLevel(int16_t level, float d);
/// The factor of that step: 2 and 0.5 between powers of two; from 11 the factor of the level
/// reached divided by `d`.
float GetZoomInFactor(int16_t level, float d);
float GetZoomOutFactor(int16_t level, float d);
/// Whether a step exists from `level` (the zoom tools' test).
bool HasZoomInLevel(int16_t level, float d);
bool HasZoomOutLevel(int16_t level, float d);

/// The zoom tools' limits: out while scale > 1/256, both page sides > 32 and the level is not
/// 0; in while scale < 16384, both page sides < 16384 and the level is not 10.
bool CanZoomOut(const ZoomState& state, int16_t level);
bool CanZoomIn(const ZoomState& state, int16_t level);

/// Zoom out is wanted with Alt, except with the zoom-out tool 9421, where it is wanted without.
bool WantsZoomOut(bool altDown, int32_t tool);

/// The zoom cursors: in, out, no further zoom.
constexpr int16_t kZoomInCursor = 9401;
constexpr int16_t kZoomOutCursor = 9402;
constexpr int16_t kNoZoomCursor = 9406;

/// The zoom cursor that follows `cursor`: 9401 or 9406 becomes 9402 (9406 when out is not
/// possible) when out is wanted; 9402 or 9406 becomes 9401 (9406 when in is not possible)
/// when it is not; any other cursor stays.
int16_t FollowZoomCursor(int16_t cursor, bool wantsOut, bool canOut, bool canIn);

/// The level `ZoomToBox` applies: `e` is 1.5 times the box's larger film side and `f` the
/// visible film extent on that side at the current level. A level outside 0 to 10 starts at 5;
/// the level moves one power of two at a time (e halving on the way out, doubling on the way
/// in) until f <= e < 2f, or e reaches 16384, or the level would leave 0 to 10.
int16_t FindBoxZoomLevel(int16_t level, float f, float e);

/// The steps a dragged zoom-in rectangle of `width` x `height` pixels takes: none unless it is
/// narrower and lower than the frame; then zoom-in steps while one exists, stopping after the
/// step that makes the rectangle wider or higher than the frame or brings the scale or a page
/// side to 16384.
ZoomStep FindRectZoomStep(float width, float height, float frameWidth, float frameHeight, int16_t level,
                          const ZoomState& state, float d);

/// Whether a zoom-in rectangle was dragged: more than 4 pixels wide or high. Anything smaller
/// is a click at its top-left.
bool IsDraggedZoomRect(const Rect32& rect);

/// The page's frame in its superview: the page size (truncated to 16 bits) at (0, 0), moved
/// right and down by half of what the superview's extent has to spare on each axis, so that a
/// smaller page is centred and a larger one starts at the top-left.
Rect32 GetCentredPageFrame(float pageWidth, float pageHeight, const Rect32& superExtent);
