// scene_window/TCameraFrameTracker.cpp - resizing and moving the production frame, and the
// question before the output image size changes.
#include "scene_window/TCameraFrameTracker.h"

#include "controls/AlertWithSkip.h"
#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TObjectDragTracker.h"

#include <algorithm>
#include <cmath>

namespace {

/// Pixels around an edge or a middle line that still count as on it.
constexpr float kBandPixels = 2;

// Relies on the table in `FindRegion`, which puts the corners at 0 to 3 and the edges at 4 to 7.
bool IsCorner(int32_t region) {
    return region >= 0 && region <= 3;
}

// The 100 by 100 fallback keeps the divisions by the image size defined without a scene, and makes
// `DoIt` see no image change then.
Vector2 ImageSizeOf(TScene* scene) {
    Vector2 size{100, 100};
    if (scene) scene->GetImageSize(size.x, size.y);
    return size;
}

} // namespace

// Records the film, image and offset at the press; the whole drag, a declined `DoIt` and `UndoIt`
// work from these. Without a camera nothing is recorded, and the other methods check `fCamera`
// before using it.
TCameraFrameTracker::TCameraFrameTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number)
    : KTracker(number, module.GetCommandHandler(), true, true, module.GetCommandHandler(), view, nullptr,
               anchor),
      fModule(module), fCamera(module.GetCurrentCamera()), fEVView(view) {
    if (!fCamera) return;
    fCamera->GetFilmSize(fStartFilm.x, fStartFilm.y);
    fStartImage = ImageSizeOf(module.GetScene());
    fStartOffset = fCamera->GetOffset();
    fRedoFilm = fStartFilm;
    fRedoImage = fStartImage;
    fRedoOffset = fStartOffset;
    fFilmAspect = fStartFilm.y / fStartFilm.x;
    // The smaller ratio makes the image fit inside the film: a 36 by 24 film and a 640 by 480
    // image give 0.05625 and 0.05, so 0.05 is taken and the image covers 32 by 24 of the film.
    fFilmPerPixel = std::min(fStartFilm.x / fStartImage.x, fStartFilm.y / fStartImage.y);
    if (view) fSavedCursor = view->GetCursorID();
    // Ctrl moves the frame wherever the press falls, so no region is looked up.
    if (::GetModifierKeys() & kCtrlKeyMask)
        fRegion = kFrameMoveRegion;
    else
        FindRegion(anchor);
    if (fRegion == kFrameMoveRegion && view) view->SetCursor(kFrameMoveCursor);
}

// Falls back to the raw pixel coordinates when there is no view or drawing port to convert them.
Vector2 TCameraFrameTracker::ToViewPlane(Point32 pixel) const {
    Vector2 user{float(pixel.h), float(pixel.v)};
    if (fEVView && fEVView->GetDrawingPort())
        fEVView->GetDrawingPort()->DeviceToUser({float(pixel.h), float(pixel.v)}, user);
    return user;
}

void TCameraFrameTracker::FindRegion(Point32 anchor) {
    BBox2 frame;
    fCamera->GetFrameRect(frame, nullptr);
    // The bands in view-plane units, whichever way the pixels run.
    const Vector2 p = ToViewPlane(anchor);
    const Vector2 across = ToViewPlane({anchor.v + int32_t(kBandPixels), anchor.h + int32_t(kBandPixels)});
    const float bandX = std::fabs(across.x - p.x), bandY = std::fabs(across.y - p.y);
    const Vector2 middle{(frame.minimum.x + frame.maximum.x) / 2, (frame.minimum.y + frame.maximum.y) / 2};
    const bool left = std::fabs(p.x - frame.minimum.x) <= bandX;
    const bool right = std::fabs(p.x - frame.maximum.x) <= bandX;
    // Top and bottom also hold for a press beyond the edge, while left and right need one within
    // the band.
    const bool top = p.y >= frame.maximum.y - bandY;
    const bool bottom = p.y <= frame.minimum.y + bandY;
    const bool middleX = std::fabs(p.x - middle.x) <= bandX;
    const bool middleY = std::fabs(p.y - middle.y) <= bandY;
    struct Region {
        bool where;
        Vector2 fixed;
    };
    // The index is the region number that `IsCorner` and `Resize` test, so the order is fixed.
    // Corners come first and the first match wins, which favours a corner when the bands of a
    // small frame overlap. The second member is the opposite corner or edge middle, which stays
    // put during the drag.
    const Region regions[] = {
        {left && top, {frame.maximum.x, frame.minimum.y}},
        {right && top, {frame.minimum.x, frame.minimum.y}},
        {left && bottom, {frame.maximum.x, frame.maximum.y}},
        {right && bottom, {frame.minimum.x, frame.maximum.y}},
        {middleX && top, {middle.x, frame.minimum.y}},
        {middleX && bottom, {middle.x, frame.maximum.y}},
        {left && middleY, {frame.maximum.x, middle.y}},
        {right && middleY, {frame.minimum.x, middle.y}},
    };
    for (int32_t i = 0; i < 8; ++i) {
        if (!regions[i].where) continue;
        fRegion = i;
        fFixedPoint = regions[i].fixed;
        return;
    }
    // A press on no handle, such as inside the frame, moves it.
    fRegion = kFrameMoveRegion;
}

KCommand* TCameraFrameTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current,
                                          bool moved) {
    if (phase == kTrackContinue && moved && fCamera) {
        // Each step is worked out from the press and the start values, not from the previous step,
        // so nothing accumulates. With a start offset of (2, 1) and a drag of (5, 3) the offset
        // becomes (7, 4), or (7, 1) with Shift.
        const Vector2 from = ToViewPlane(anchor), to = ToViewPlane(current);
        if (fRegion == kFrameMoveRegion) {
            Vector2 d{to.x - from.x, to.y - from.y};
            // Shift moves along the drag's larger component only.
            if (::GetModifierKeys() & kShiftKeyMask) (std::fabs(d.x) < std::fabs(d.y) ? d.x : d.y) = 0;
            fCamera->SetOffset({fStartOffset.x + d.x, fStartOffset.y + d.y}, false);
        } else {
            Resize(from, to);
        }
        if (fEVView) fEVView->TrackObjectDrag(static_cast<int16_t>(phase), nullptr);
    }
    if (phase == kTrackEnd && fEVView) fEVView->SetCursor(fSavedCursor);
    return this;
}

// Derives film, image and offset from the distance between the pointer and the fixed point, then
// writes all three to scene and camera as a live preview.
void TCameraFrameTracker::Resize(Vector2 anchor, Vector2 current) {
    const Vector2 fixed = fFixedPoint;
    const float fpp = fFilmPerPixel;
    // 1. The frame's extent, never below 1, and the image's in pixels.
    Vector2 extent{std::fabs(current.x - fixed.x), std::fabs(current.y - fixed.y)};
    // A top or bottom edge leaves the width as it was, a left or right edge the height.
    if (fRegion == 4 || fRegion == 5) extent.x = fStartImage.x * fpp;
    if (fRegion == 6 || fRegion == 7) extent.y = fStartImage.y * fpp;
    // The lower limit also keeps the aspect divisions below away from zero.
    extent = {std::max(extent.x, 1.0f), std::max(extent.y, 1.0f)};
    const Vector2 e{extent.x / fpp, extent.y / fpp};
    // The start offset seen from the fixed point; scaling this vector resizes the frame about that
    // point.
    Vector2 o{fStartOffset.x - fixed.x, fStartOffset.y - fixed.y};
    Vector2 film;
    bool imageChanges = true;
    if (!IsCorner(fRegion)) {
        // 2. An edge keeps the film's aspect.
        if (fFilmAspect * extent.x >= extent.y) {
            // The film is the smallest of its aspect that holds the extent: for a 36 by 24 film
            // and an extent of 32 by 18, the width asks for a height of 21.33, which is at least
            // 18, so the film becomes 32 by 21.33.
            film.x = fpp * e.x;
            film.y = film.x * fFilmAspect;
        } else {
            film.y = fpp * e.y;
            film.x = film.y / fFilmAspect;
        }
        o = {o.x * e.x / fStartImage.x, o.y * e.y / fStartImage.y};
    } else {
        // 3. A corner: with Shift the image keeps its size and the film scales uniformly.
        const float rx = e.x / fStartImage.x, ry = e.y / fStartImage.y;
        if (::GetModifierKeys() & kShiftKeyMask) {
            // The larger ratio decides: 1.2 across and 1.5 up scale a 36 by 24 film by 1.5 to 54
            // by 36.
            if (rx <= ry) {
                film.y = ry * fStartFilm.y;
                film.x = film.y / fFilmAspect;
            } else {
                film.x = rx * fStartFilm.x;
                film.y = film.x * fFilmAspect;
            }
            const float scale = film.x / fStartFilm.x;
            o = {o.x * scale, o.y * scale};
            imageChanges = false;
        } else {
            film = {rx * fStartFilm.x, ry * fStartFilm.y};
            o = {o.x * rx, o.y * ry};
        }
    }
    // 4. A changed image keeps its pixel count and takes the frame's aspect.
    Vector2 image = fStartImage;
    // A 640 by 480 image has 307200 pixels; an extent of 32 by 18 gives q = 0.5625 and an image of
    // about 739 by 415.7, the same count.
    if (imageChanges) {
        const float pixels = fStartImage.x * fStartImage.y;
        if (extent.y <= extent.x) {
            const float q = extent.y / extent.x;
            image.y = std::sqrt(q * pixels);
            image.x = image.y / q;
        } else {
            const float q = extent.x / extent.y;
            image.x = std::sqrt(q * pixels);
            image.y = image.x / q;
        }
    }
    // Written even when the image keeps its size, since an earlier step without Shift may have
    // changed it.
    if (TScene* scene = fModule.GetScene()) scene->SetImageAspect(image.x, image.y, false);
    // 6. The frame on the far side of the fixed point on a flipped axis.
    if ((anchor.x - fixed.x) * (current.x - fixed.x) < 0) o.x = -o.x;
    // With the fixed point at 0, the press at 10 and the pointer at -5 the product is -50, so the
    // offset is mirrored to the other side.
    if ((anchor.y - fixed.y) * (current.y - fixed.y) < 0) o.y = -o.y;
    fCamera->SetOffset({fixed.x + o.x, fixed.y + o.y}, false);
    fCamera->SetFilmSize(film.x, film.y);
}

// Nothing to constrain here: Shift is read in `TrackMouse` and `Resize`.
void TCameraFrameTracker::TrackConstrain(int32_t, Point32, Point32, Point32&, bool) {}

// Draws nothing, as `TrackMouse` already changes the camera itself.
void TCameraFrameTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

// The drag has already changed camera and scene, so this either confirms the values found there or
// puts the start values back.
void TCameraFrameTracker::DoIt() {
    if (!fCamera) return;
    TScene* scene = fModule.GetScene();
    const Vector2 image = ImageSizeOf(scene);
    const Vector2 offset = fCamera->GetOffset();
    const bool imageChanged = image.x != fStartImage.x || image.y != fStartImage.y;
    // 1. Asked only when the image size changes and there is a preference record.
    bool confirmed = true;
    TPersPrefs prefs;
    // Without a readable preference record the change goes ahead unasked.
    if (imageChanged && ReadDragPrefs(prefs)) {
        confirmed = AlertWithSkip(kFrameSizeAlert, &prefs.skipAlert9329);
        WritePersPrefs(nullptr, prefs);
    }
    // 2, 3. The offset, and the film when declined.
    fCamera->SetOffset(fStartOffset, false);
    if (confirmed) {
        // The last argument is true here only if no image size follows; otherwise the final
        // `SetImageAspect` below passes true, so one call per `DoIt` does.
        fCamera->SetOffset(offset, !imageChanged);
        if (fContext) fContext->Changed(kFrameChange, this);
    } else {
        // Declining restores the start state, which leaves nothing to undo.
        fCanUndo = false;
        fCamera->SetFilmSize(fStartFilm.x, fStartFilm.y);
    }
    // 4. The image size.
    if (imageChanged && scene) {
        scene->SetImageAspect(fStartImage.x, fStartImage.y, !confirmed);
        if (confirmed) scene->SetImageAspect(image.x, image.y, true);
    }
}

// Reads the redo state at the moment of undoing, before `Put` overwrites it, so `RedoIt` brings
// back what was there then.
void TCameraFrameTracker::UndoIt() {
    if (!fCamera) return;
    fRedoOffset = fCamera->GetOffset();
    fCamera->GetFilmSize(fRedoFilm.x, fRedoFilm.y);
    fRedoImage = ImageSizeOf(fModule.GetScene());
    Put(fStartFilm, fStartOffset, fStartImage);
}

void TCameraFrameTracker::RedoIt() {
    if (fCamera) Put(fRedoFilm, fRedoOffset, fRedoImage);
}

// Shared by undo and redo; the callers have checked `fCamera`.
void TCameraFrameTracker::Put(Vector2 film, Vector2 offset, Vector2 image) {
    fCamera->SetOffset(offset, true);
    fCamera->SetFilmSize(film.x, film.y);
    if (TScene* scene = fModule.GetScene()) scene->SetImageAspect(image.x, image.y, true);
    if (fContext) fContext->Changed(kFrameChange, this);
}
