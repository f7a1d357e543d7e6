// scene_view/ZoomLevels.cpp - the zoom levels of the 3D view.
#include "scene_view/ZoomLevels.h"

#include "foundation/Failure.h"

#include <algorithm>

namespace {

// Works out which zoom level to go to and the factor that takes the current scale there, leaving
// the caller to apply both. Power levels index a table in which each factor is twice the one
// before, so a step of one level always pairs with doubling or halving. The resolution level lies
// outside that table and is placed among its factors by comparing d. The step functions build on
// the level lookups, and the rectangle search repeats them until a limit is met.
constexpr float kLevelFactors[] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1, 2, 4, 8, 16, 32};

bool IsPowerLevel(int16_t level) {
    return level >= kLowestZoomLevel && level <= kHighestPowerZoomLevel;
}

int16_t TruncateTo16(float value) {
    // Clamping comes first because converting a float outside the 16-bit range to an integer is
    // undefined.
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

} // namespace

float GetZoomLevelFactor(int16_t level, float d) {
    if (level == kResolutionZoomLevel) return d;
    if (!IsPowerLevel(level)) level = kDefaultZoomLevel;
    return kLevelFactors[level];
}

// Picks a level, then moves level and factor together until the result is within the limits. With
// base scale and scale 1, a page 2000 wide and level 10, p is 32 and the width would be 64000; one
// step down gives level 9, p 16 and 32000, which fits. The base scale must be set: at 0, p stays 0
// however often it doubles, and the climb ends in Failure.
ZoomStep FindZoomLevelStep(int16_t level, const ZoomState& state, float d) {
    for (;;) {
        if (level < kLowestZoomLevel || level > kResolutionZoomLevel) level = kDefaultZoomLevel;
        float p = state.baseScale / state.scale * GetZoomLevelFactor(level, d);
        bool restart = false;
        if (p > 1) {
            while (state.scale * p >= kZoomLevelLimit || state.pageWidth * p >= kZoomLevelLimit ||
                   state.pageHeight * p >= kZoomLevelLimit) {
                // The resolution level has no neighbour at half its factor, so the search starts
                // over from the default level, which cannot restart again.
                if (level == kResolutionZoomLevel) {
                    restart = true;
                    break;
                }
                if (level == kLowestZoomLevel) Failure(-1);
                p /= 2;
                --level;
            }
        } else if (p < 1) {
            while (state.scale * p <= kSmallestLevelScale || state.pageWidth * p <= kSmallestLevelPage ||
                   state.pageHeight * p <= kSmallestLevelPage) {
                if (level == kResolutionZoomLevel) {
                    restart = true;
                    break;
                }
                if (level == kHighestPowerZoomLevel) Failure(-1);
                p *= 2;
                ++level;
            }
        }
        if (!restart) return {level, p};
        level = kDefaultZoomLevel;
    }
}

// From the resolution level, the ascending scan finds the nearest larger factor: d = 3 gives level
// 7 (factor 4), while zooming out gives level 6 (factor 2). Both comparisons are strict, so a d of
// exactly 2 skips level 6 in either direction.
int16_t GetZoomInLevel(int16_t level, float d) {
    if (level != kResolutionZoomLevel) return static_cast<int16_t>(level + 1);
    for (int16_t n = kLowestZoomLevel; n <= kHighestPowerZoomLevel; ++n)
        if (kLevelFactors[n] > d) return n;
    return kHighestPowerZoomLevel;
}

int16_t GetZoomOutLevel(int16_t level, float d) {
    if (level != kResolutionZoomLevel) return static_cast<int16_t>(level - 1);
    for (int16_t n = kHighestPowerZoomLevel; n >= kLowestZoomLevel; --n)
        if (kLevelFactors[n] < d) return n;
    return kLowestZoomLevel;
}

float GetZoomInFactor(int16_t level, float d) {
    if (level != kResolutionZoomLevel) return 2;
    // From the resolution level the lookup stays within 0 to 10, so the index is valid. With d = 3
    // the factor is 4/3.
    return kLevelFactors[GetZoomInLevel(level, d)] / d;
}

float GetZoomOutFactor(int16_t level, float d) {
    if (level != kResolutionZoomLevel) return 0.5f;
    return kLevelFactors[GetZoomOutLevel(level, d)] / d;
}

bool HasZoomInLevel(int16_t level, float d) {
    // Level 10 leads to 11, which is no power level, so the answer is false there; from 11 itself
    // it is always true.
    return IsPowerLevel(GetZoomInLevel(level, d));
}

bool HasZoomOutLevel(int16_t level, float d) {
    return IsPowerLevel(GetZoomOutLevel(level, d));
}

bool CanZoomOut(const ZoomState& state, int16_t level) {
    // The bounds are twice the smallest scale and page side, so halving from any allowed state
    // stays above them.
    return state.scale > 1.0f / 256 && state.pageWidth > 32 && state.pageHeight > 32 &&
           level != kLowestZoomLevel;
}

bool CanZoomIn(const ZoomState& state, int16_t level) {
    // Below 16384, doubling stays under the 32768 limit.
    return state.scale < kZoomToolLimit && state.pageWidth < kZoomToolLimit &&
           state.pageHeight < kZoomToolLimit && level != kHighestPowerZoomLevel;
}

bool WantsZoomOut(bool altDown, int32_t tool) {
    constexpr int32_t kZoomOutTool = 9421;
    return tool == kZoomOutTool ? !altDown : altDown;
}

int16_t FollowZoomCursor(int16_t cursor, bool wantsOut, bool canOut, bool canIn) {
    if ((cursor == kZoomInCursor || cursor == kNoZoomCursor) && wantsOut)
        return canOut ? kZoomOutCursor : kNoZoomCursor;
    if ((cursor == kZoomOutCursor || cursor == kNoZoomCursor) && !wantsOut)
        return canIn ? kZoomInCursor : kNoZoomCursor;
    return cursor;
}

int16_t FindBoxZoomLevel(int16_t level, float f, float e) {
    if (!IsPowerLevel(level)) level = kDefaultZoomLevel;
    // With f = 100 and e = 30 at level 5, e doubles to 60 and then 120, which lies in 100 to 200,
    // so level 7 is the answer.
    while (!(f <= e && e < 2 * f) && e < kZoomToolLimit) {
        if (e > f) {
            if (level == kLowestZoomLevel) break;
            --level;
            e /= 2;
        } else {
            if (level == kHighestPowerZoomLevel) break;
            ++level;
            e *= 2;
        }
    }
    return level;
}

ZoomStep FindRectZoomStep(float width, float height, float frameWidth, float frameHeight, int16_t level,
                          const ZoomState& state, float d) {
    ZoomStep step{level, 1};
    if (width >= frameWidth || height >= frameHeight) return step;
    while (HasZoomInLevel(step.level, d)) {
        // The factor must be taken before the level changes, since it depends on the level being
        // left.
        step.factor *= GetZoomInFactor(step.level, d);
        step.level = GetZoomInLevel(step.level, d);
        const float p = step.factor;
        // Tested after the step is taken, so the step that overshoots is kept. A 100 x 50
        // rectangle in a 400 x 300 frame at level 5 just fits at factor 4 and ends at level 8 with
        // factor 8, if no size limit stops it sooner.
        if (width * p > frameWidth || height * p > frameHeight || state.scale * p >= kZoomToolLimit ||
            state.pageWidth * p >= kZoomToolLimit || state.pageHeight * p >= kZoomToolLimit)
            break;
    }
    return step;
}

bool IsDraggedZoomRect(const Rect32& rect) {
    constexpr int32_t kClickSlop = 4;
    return rect.right - rect.left > kClickSlop || rect.bottom - rect.top > kClickSlop;
}

Rect32 GetCentredPageFrame(float pageWidth, float pageHeight, const Rect32& superExtent) {
    const int32_t width = TruncateTo16(pageWidth);
    const int32_t height = TruncateTo16(pageHeight);
    // A 500 wide page in an 800 wide superview has 300 to spare, so it runs from 150 to 650.
    const int32_t spareWidth = superExtent.right - superExtent.left - width;
    const int32_t spareHeight = superExtent.bottom - superExtent.top - height;
    const int32_t left = spareWidth > 0 ? spareWidth / 2 : 0;
    const int32_t top = spareHeight > 0 ? spareHeight / 2 : 0;
    return {top, left, top + height, left + width};
}
