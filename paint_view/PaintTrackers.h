// paint_view/PaintTrackers.h - the tracking commands the paint tools post at a mouse-down: each
// follows the mouse in the 3D view from button-down to button-up and then becomes the paint
// edit it made. Main thread only.
//
// A tracker that keeps a shape for undo (the brush stroke's new region, a new shape) holds a
// reference of its own: the list may drop the shape meanwhile (an unpainted picked region).
#pragma once

#include "framework/KTracker.h"
#include "interfaces/PaintShapeBounds.h"
#include "scene_view/EVView.h"
#include "shading/TImageOpenEvent.h"

#include <cstdint>
#include <vector>

class EVView;
class ModuleBase;
class PaintViewModule;
class TDrawTransform;
class TPaletteImage;
class TPointerList;
class TMaster;
class TPaintShapeBase;
class TPaintShapeList;
class TPaintStroke;
class TRegionPaintShape;
class TSceneNode;
class TShaderNode;
struct UVSpaceRecord;

/// Command numbers the paint trackers carry (the select and render-rectangle trackers carry 0).
constexpr int32_t kBrushStrokeCommand = 9880;
constexpr int32_t kPolygonPointCommand = 9881;
constexpr int32_t kClosePolygonCommand = 9882;
constexpr int32_t kPickShapeCommand = 9883;
constexpr int32_t kMoveShapesCommand = 9884;
constexpr int32_t kResizeShapeCommand = 9886;
constexpr int32_t kNewRectShapeCommand = 9887;
constexpr int32_t kNewOvalShapeCommand = 9888;
constexpr int32_t kImageRegionCommand = 9891;
/// The cursor of a resize that keeps the mapped contents in place (Ctrl).
constexpr int16_t kMapResizeCursor = 9831;
/// The extent (pixels) after which a brush stroke is handed to the paint thread and a new one
/// started.
constexpr int32_t kStrokeSplitExtent = 40;
/// The u and v a pick answers where the surface has no UV.
constexpr float kNoUV = -32767.0f;

/// The clicks on an instance of a whole scene, and on a shape of the other paint mode, since
/// their last alert: two beeps, then the alert.
extern int16_t gSceneInstanceClicks;
extern int16_t gOtherModeClicks;

/// The base of the paint trackers: the document the trackers it hands over to are made for, and
/// the module that owns the view's window.
class TPaintTracker : public KTracker {
public:
    /// A drag in `view` (not owned) from `start` (view coordinates), scrolling `scroller` (may be
    /// null); `document` (may be null: the view) is the target. Cannot undo, changes nothing.
    TPaintTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller, Point32 start);

    KCommandHandler* GetDocument() const { return fDocument; }
    /// The paint module owning the view's window (null when the owner is none or not a paint
    /// module).
    PaintViewModule* GetOwnerModule() const { return fOwner; }
    /// The view as the 3D view it is (null without).
    EVView* GetPaintView() const;

protected:
    KCommandHandler* fDocument;
    PaintViewModule* fOwner = nullptr;
};

/// Trackers that pick a point on an object's surface and edit its painted-shape list.
class TPaintTargetTracker : public TPaintTracker {
public:
    using TPaintTracker::TPaintTracker;

    /// The list becomes the master's shading with `useMaster` and a master, else the node's
    /// shading for `useMaster`; -5 when there is none.
    virtual void SetTarget(bool useMaster, TSceneNode* node, TMaster* master);
    /// The view's pick at (h, v) (only pick A's node with `onlyPickA`). An instance of a whole
    /// scene is never hit: two beeps, then alert 9866. With `setTarget` the hit node becomes the
    /// target (use master in paint mode 1). With a list, (u, v) come from its mapping.
    void PickAt(int16_t h, int16_t v, TPickRecord& pick, bool setTarget, bool onlyPickA);
    /// Tells the scene the target's painted shapes changed (nothing when the tracker causes no
    /// change).
    void NotifyPaintChange();

    /// `KCommand::DoIt`, then `NotifyPaintChange`.
    void DoIt() override;
    /// Nothing.
    void UndoIt() override {}

    TPaintShapeList* GetShapeList() const { return fShapeList; }
    TSceneNode* GetNode() const { return fNode; }
    const TPickRecord& GetPickA() const { return fPickA; }
    const TPickRecord& GetPickB() const { return fPickB; }

protected:
    /// UV space `index` of `node` (an empty record for other nodes).
    static UVSpaceRecord GetUVSpace(TSceneNode* node, int32_t index);
    /// Whether `node` is of subtype 3 or 4 (a camera or a light).
    static bool IsCameraOrLight(TSceneNode* node);

    uint8_t fUseMaster = 1;
    TPaintShapeList* fShapeList = nullptr;
    TSceneNode* fNode = nullptr;
    TMaster* fMaster = nullptr;
    TPickRecord fPickA;
    TPickRecord fPickB;
    uint8_t fSavedCursorPref = 0;
};

/// Tool 9810 with a brush: paints a stroke into a region shape.
class TBrushStrokeTracker : public TPaintTargetTracker {
public:
    TBrushStrokeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start);
    /// Releases the stroke's shader and the new region.
    ~TBrushStrokeTracker() override;

    /// 0: the stroke starts on the region chosen; 1: the stroke grows (a new stroke after each
    /// 40 pixels); 2: the stroke ends and is painted.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The picked region, or the first selected one when it holds the point, lies in the same
    /// UV space and takes the stroke's shader (never with Alt); otherwise a new region.
    void ChooseRegionShape(const TPickRecord& pick);
    /// Takes the new region out of its list.
    void UndoIt() override;
    /// Puts the new region back.
    void RedoIt() override;

    TPaintShapeBase* GetRegion() const { return fRegion; }
    /// The new region the stroke made (null when it painted an existing one).
    TPaintShapeBase* GetNewRegion() const { return fNewRegion; }
    bool PaintsShader() const { return fPaintShader != 0; }

private:
    /// The stroke's end: the stroke complete, the time window 20, the 'curs' preference and the
    /// editor's link back.
    void EndStroke();

    TPickRecord fStartPick;
    TPaintShapeBase* fRegion = nullptr;
    TPaintShapeBase* fNewRegion = nullptr;
    ModuleBase* fSavedLink = nullptr;
    TPaintStroke* fStroke = nullptr;
    Point16 fLastDrawn{};
    TShaderNode* fStrokeShader = nullptr;
    uint8_t fPaintShader = 0;
    uint8_t fStarted = 0;
};

/// Tool 9830: renders a dragged rectangle of the view.
class TRenderRectTracker : public TPaintTracker {
public:
    TRenderRectTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start);

    /// The dotted frame from anchor to current.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Keeps the normalised rectangle.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The view renders the rectangle.
    void DoIt() override;
    void UndoIt() override {}

    const Rect16& GetRect() const { return fRect; }

private:
    Rect16 fRect{};
};

/// Drags a rectangle in UV space.
class TUVRectTracker : public TPaintTargetTracker {
public:
    /// Picks the start (the target set).
    TUVRectTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller, Point32 start);

    /// Phase 0 without a hit ends. Later points on pick A's node and UV space span the rectangle
    /// from pick A (square with Shift where allowed), taken across the seam of a wrapping axis
    /// when it grows wider than half the axis (Alt inverts the choice).
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    const UVRect& GetUVRect() const { return fUVRect; }
    TPaintShapeBase* GetShape() const { return fShape; }

protected:
    /// One shape and its bounds at the start.
    struct Snapshot {
        TPaintShapeBase* shape;
        UVRect bounds;
    };

    /// Maps pick A's (u, v) back through the shape transform.
    void UntransformPickA();
    /// The view refreshed where each snapshot shape was and is now.
    void RefreshMoved();

    UVRect fUVRect{};
    const TDrawTransform* fTransform = nullptr;
    TPaintShapeBase* fShape = nullptr;
    uint8_t fCtrlAtStart = 0;
    uint8_t fResizeMode = 0;
    uint8_t fWrappedV = 0;
    uint8_t fWrappedU = 0;
    uint8_t fSquareWithShift = 0;
    std::vector<Snapshot> fSnapshots;
};

/// Makes a new shape by dragging its bounds.
class TNewShapeTracker : public TUVRectTracker {
public:
    TNewShapeTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller,
                     Point32 start);
    /// Releases the shape.
    ~TNewShapeTracker() override;

    /// The shape of the tool (owned by the caller).
    virtual TPaintShapeBase* NewShape() = 0;
    /// Phase 0 makes the shape and puts it on top of the list; then the rectangle tracking.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The shape takes the rectangle, fitted to its UV space.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// A shape without width or height leaves its list and the command cannot undo.
    void DoIt() override;
    /// The shape leaves its list.
    void UndoIt() override;
    /// The shape back on top.
    void RedoIt() override;

protected:
    /// Takes the shape out of its list, handing the list's reference back.
    void TakeOutShape();
};

/// Tool 9805: a new rectangle shape.
class TNewRectShapeTracker : public TNewShapeTracker {
public:
    TNewRectShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kNewRectShapeCommand, document, view, scroller, start) {}
    TPaintShapeBase* NewShape() override;
};

/// Tool 9807: a new oval shape.
class TNewOvalShapeTracker : public TNewShapeTracker {
public:
    TNewOvalShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kNewOvalShapeCommand, document, view, scroller, start) {}
    TPaintShapeBase* NewShape() override;
};

/// Tool 9810 without a brush: a new region shape whose mask is an image file.
class TImageRegionTracker : public TNewShapeTracker {
public:
    TImageRegionTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kImageRegionCommand, document, view, scroller, start) {}
    TPaintShapeBase* NewShape() override;
    /// Phase 2 imports the mask; a region still without one leaves its list.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The base image of `image` becomes the region's mask (the opened image released when it
    /// differs); the region no longer covers all and is compacted.
    void SetRegionImage(TPaletteImage* image);
};

/// The image-open event of the image-region tool: each image opened goes to the tracker.
class TMaskImageOpenEvent final : public TImageOpenEvent {
public:
    /// Opens `files` (owned from here on) as `documentKind` for `tracker` (not owned).
    TMaskImageOpenEvent(PaintViewModule* module, TImageRegionTracker* tracker, const TPointerList& files,
                        int32_t documentKind);
    /// The tracker's `SetRegionImage` (which takes `result`).
    void DeliverResult(TPaletteImage* result) override;

    PaintViewModule* GetModule() const { return fModule; }
    TImageRegionTracker* GetTracker() const { return fTracker; }

private:
    PaintViewModule* fModule;
    TImageRegionTracker* fTracker;
};

/// Tool 9806: adds a point to the polygon being drawn.
class TPolygonPointTracker : public TPaintTargetTracker {
public:
    TPolygonPointTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start);
    /// Phase 0 starts at the open polygon's last point (or makes the polygon); the last vertex
    /// follows the mouse.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    Vector2 fStart{};
};

/// Tool 9806, double click: closes the polygon being drawn.
class TClosePolygonTracker : public TPaintTargetTracker {
public:
    TClosePolygonTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start);
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The first vertex repeated, the edges rebuilt; the module's open polygon forgotten.
    void DoIt() override;
};

/// Tool 9820: opens the shader of the shape under the mouse.
class TPickShapeTracker : public TPaintTargetTracker {
public:
    TPickShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start);
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Opens the found shape's shader.
    void DoIt() override;

    TPaintShapeBase* GetFoundShape() const { return fFound; }

private:
    TPaintShapeBase* fFound = nullptr;
};

/// Tool 9800: selects a shape, then hands over to a move or resize tracker.
class TSelectShapeTracker : public TPaintTargetTracker {
public:
    /// `extend` (Shift at the mouse-down) toggles the clicked shape instead of selecting it alone.
    TSelectShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start, bool extend);

    bool ExtendsSelection() const { return fExtend != 0; }
    /// Phase 0: picks, targets the node and answers `ChooseTracker`.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// A resize at a selected shape's handle, else a move of the shape under the point, else
    /// (without extend) every shape deselected. Null after a click on the other paint mode's
    /// shape.
    KCommand* ChooseTracker(const TPickRecord& pick, Point32 point, bool changed);

private:
    uint8_t fExtend;
};

/// Moves the selected shapes, or with Ctrl their mapped contents.
class TMoveShapesTracker : public TUVRectTracker {
public:
    TMoveShapesTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start,
                       TPaintShapeBase* shape, const TPickRecord& pickA, bool ctrl);
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The base `DoIt`, then `RefreshMoved`.
    void DoIt() override;
    /// The shapes back by the applied offset.
    void UndoIt() override;
    /// The offset again.
    void RedoIt() override;

    const UVRect& GetStartRect() const { return fStartRect; }
    const UVRect& GetAppliedRect() const { return fAppliedRect; }

private:
    /// Every snapshot shape offset by `delta` (their mapped contents with Ctrl) and fitted.
    void OffsetShapes(Vector2 delta);

    UVRect fStartRect{};
    UVRect fAppliedRect{};
    UVRect fPendingRect{};
    uint8_t fCtrl = 0;
};

/// Drags a corner handle of a shape.
class TResizeShapeTracker : public TUVRectTracker {
public:
    /// `corner`: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    TResizeShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start,
                        TPaintShapeBase* shape, int16_t corner, const TPickRecord& pickA, bool ctrl);
    /// The shape takes the rectangle.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Phase 2 gives the view the tool's cursor back.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// `RefreshMoved` only.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

    int16_t GetCorner() const { return fCorner; }

private:
    /// The shape's bounds become `rect` (with Ctrl its mapped contents keep their place).
    void Resize(const UVRect& rect);

    UVRect fStartRect{};
    UVRect fAppliedRect{};
    int16_t fCorner;
    uint8_t fCtrl = 0;
};
