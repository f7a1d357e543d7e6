// scene_window/TCameraFrameTracker.h - the drag on the production frame of the 3D view: the
// frame's corners and edge middles resize it (the camera's film size and offset and the scene's
// output image size follow), anywhere else, or anywhere with Ctrl, moves it (the film offset).
//
// Regions, from the frame in view pixels with 2-pixel bands around its edges and middle lines:
// 0 left-top, 1 right-top, 2 left-bottom, 3 right-bottom, 4 middle-top, 5 middle-bottom, 6
// left-middle, 7 right-middle, 8 the move. Top is the frame's largest y. A resize keeps the
// opposite corner or edge (the fixed point) where it is. Committing a change of the output
// image size asks first (alert 9329, unless the perspective preferences skip it). Main thread
// only.
#pragma once

#include "foundation/Vector.h"
#include "framework/KTracker.h"

#include <cstdint>

class EVView;
class PersModule;
class TCameraNode;

/// The alert before the output image size changes.
constexpr int16_t kFrameSizeAlert = 9329;
/// The change a frame drag reports to its context.
constexpr int32_t kFrameChange = 9367;
/// The cursor of the frame's move.
constexpr int16_t kFrameMoveCursor = 9405;
/// The move region.
constexpr int32_t kFrameMoveRegion = 8;

class TCameraFrameTracker final : public KTracker {
public:
    /// A drag from `anchor` on the frame of `module`'s current camera in `view`, posted to the
    /// module's command handler (the changed object too); can undo, causes change. Keeps the
    /// camera's film size and offset and the scene's image size, finds the region (8 with Ctrl)
    /// and its fixed point; the move shows cursor `kFrameMoveCursor` until the release.
    TCameraFrameTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number);

    /// Phase 1 with movement: the frame resized or moved from the start values and the view
    /// told; phase 2 puts the cursor back. Answers this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Nothing.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// Nothing: the view draws the frame.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Asks before a change of the image size; confirmed, the dragged offset, film and image
    /// stay; declined, the start values come back and the command is not undoable.
    void DoIt() override;
    /// The start offset, film and image size back; the present ones kept for redo.
    void UndoIt() override;
    /// The values `UndoIt` kept.
    void RedoIt() override;

    int32_t GetRegion() const { return fRegion; }
    /// The point of the frame a resize keeps in place (view-plane units).
    Vector2 GetFixedPoint() const { return fFixedPoint; }
    /// Film units per output pixel at the press.
    float GetFilmPerPixel() const { return fFilmPerPixel; }

private:
    /// The region of the press in the frame's pixels and its fixed point.
    void FindRegion(Point32 anchor);
    /// The resize to the view-plane point `current` from the press at `anchor`.
    void Resize(Vector2 anchor, Vector2 current);
    Vector2 ToViewPlane(Point32 pixel) const;
    /// Offset and image size (with their notices) and film size, then the change to the context.
    void Put(Vector2 film, Vector2 offset, Vector2 image);

    PersModule& fModule;
    TCameraNode* fCamera;
    EVView* fEVView;
    int32_t fRegion = kFrameMoveRegion;
    Vector2 fStartFilm, fStartImage, fStartOffset;
    Vector2 fRedoFilm, fRedoImage, fRedoOffset;
    float fFilmAspect = 1;
    Vector2 fFixedPoint;
    float fFilmPerPixel = 1;
    int16_t fSavedCursor = -1;
};
