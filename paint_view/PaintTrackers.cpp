// paint_view/PaintTrackers.cpp - the paint tools' tracking commands: picking on the surface, the
// brush stroke, the rectangles, ovals, image regions and polygons drawn in UV space, and the
// selection, move and resize of painted shapes.
#include "paint_view/PaintTrackers.h"

#include "app/ShaderEditorAccess.h"
#include "controls/AlertWithSkip.h"
#include "controls/BusyCursor.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/ModifierKeys.h"
#include "image_store/TMapImage.h"
#include "paint/shapes/PaintMapping.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/ChangeQueue.h"
#include "scene/TBoundedNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

// Refused clicks so far, one count for scene instances and one for shapes of the other paint mode.
// They live at file level because a new click makes a new tracker, so a member would start from
// zero again.
int16_t gSceneInstanceClicks = 0;
int16_t gOtherModeClicks = 0;

namespace {

// The pointer arrives untyped, so it is first taken as the component base, which `dynamic_cast`
// needs to look at the real type. Null, or shading that is no shape list, answers null; the caller
// must pass nothing but a `TAnimatableComponent`.
TPaintShapeList* TrackedShapeList(void* shading) {
    return dynamic_cast<TPaintShapeList*>(static_cast<TAnimatableComponent*>(shading));
}

void Beep() {
    SystemBeep();
}

/// Counts a refused click in `count`: two beeps, then `alert` (answers true when it is the
/// alert's turn) and the count starts again.
bool CountRefusedClick(int16_t& count) {
    // From 0, the first click makes 1 and beeps, the second makes 2 and beeps, and the third makes
    // 3, sets the count back to 0 and answers true without a beep.
    if (++count < 3) {
        Beep();
        return false;
    }
    count = 0;
    return true;
}

/// Whether `node` is an instance of a whole scene.
bool IsSceneInstance(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    return object && object->GetEditorKind() == 'pers';
}

/// Every shape of `list` deselected; answers whether one was selected.
bool DeselectAll(TPaintShapeList& list) {
    bool had = false;
    list.ForEachShape(
        [](TPaintShapeBase* shape, void* data) {
            // The flag is set but not cleared again, so one selected shape anywhere in the list is
            // enough for a true answer.
            if (shape->IsSelected()) *static_cast<bool*>(data) = true;
            shape->SetSelected(false);
        },
        &had);
    return had;
}

} // namespace

// TPaintTracker -----------------------------------------------------------------------------------

TPaintTracker::TPaintTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller,
                             Point32 start)
    : KTracker(command, document ? document : view, false, false, nullptr, view, scroller, start),
      fDocument(document) {
    // `fOwner` is set here just when the view belongs to a paint view module, which is why the
    // methods below test it before use.
    if (view) fOwner = dynamic_cast<PaintViewModule*>(view->GetOwnerModule());
}

EVView* TPaintTracker::GetPaintView() const {
    return dynamic_cast<EVView*>(fView);
}

// TPaintTargetTracker -----------------------------------------------------------------------------

void TPaintTargetTracker::SetTarget(bool useMaster, TSceneNode* node, TMaster* master) {
    // Use master without a master is a normal case: the node's shading for `useMaster` is then
    // taken. The list is checked before the four fields are written, so they are assigned together
    // and with a list that exists.
    TPaintShapeList* list = nullptr;
    if (useMaster && master)
        list = dynamic_cast<TPaintShapeList*>(master->GetShading());
    else if (node)
        list = TrackedShapeList(node->GetShading(useMaster));
    if (!list) Failure(-5, 0);
    fShapeList = list;
    fUseMaster = useMaster ? 1 : 0;
    fNode = node;
    fMaster = master;
}

// Turns a view point into a node, part and UV position. With `setTarget` the hit node also becomes
// the tracker's target; with `onlyPickA` the node of `fPickA` is handed to the view's pick. A miss
// is told by a null node, which callers must test before they use the rest.
void TPaintTargetTracker::PickAt(int16_t h, int16_t v, TPickRecord& pick, bool setTarget, bool onlyPickA) {
    EVView* view = GetPaintView();
    pick = TPickRecord{};
    if (!view) return;
    view->PickAt(h, v, pick, onlyPickA ? fPickA.node : nullptr);
    // A whole scene placed as an instance cannot be painted. Its node is cleared so that callers
    // see the click as a miss, and the third such click brings the alert instead of a beep.
    if (IsSceneInstance(pick.node)) {
        if (CountRefusedClick(gSceneInstanceClicks)) AlertWithSkip(kSceneInstanceAlert, nullptr);
        pick.node = nullptr;
        return;
    }
    if (!pick.node) return;
    // This comes before the mapping test because that test reads `fShapeList`. Without `setTarget`
    // the list set by an earlier call decides how UV is found.
    if (setTarget) SetTarget(fOwner && fOwner->GetPaintMode() == 1, pick.node, nullptr);
    auto* bounded = dynamic_cast<TBoundedNode*>(pick.node);
    // For mapping kinds up to `kOwnUVMapping` the UV found by the view stands. For higher kinds it
    // is worked out again below from the hit's position and normal, both first brought into global
    // space.
    if (!fShapeList || !bounded || fShapeList->GetMappingKind() <= kOwnUVMapping) return;
    const AffineMatrix& global = bounded->GetGlobalMatrix();
    SurfacePoint point;
    point.position = global.TransformPoint(pick.position);
    point.normal = global.TransformVector(pick.normal);
    if (auto* object = dynamic_cast<TObjectNode*>(bounded)) object->PrepareGeometry();
    UVSpaceRecord range{};
    fShapeList->GetMapping().MapPoint(point, range, false);
    pick.u = point.u;
    pick.v = point.v;
    // The mapped UV replaces the one of the part that was hit. With part 0 for such picks, the
    // comparisons of `pick.part` with `fPickA.part` during a drag also hold when the mouse passes
    // from one part to another.
    pick.part = 0;
}

// Takes one of three routes: the master itself when it is the target, the master with its
// instances when the node shows the master's list, or the node alone. Commands that cause no
// change send nothing.
void TPaintTargetTracker::NotifyPaintChange() {
    if (!CausesChange()) return;
    if (fUseMaster && fMaster) {
        fMaster->InvalidateInstanceShading();
        fMaster->Changed(ChangeMessage::kShadingChanged);
        return;
    }
    auto* object = dynamic_cast<TObjectNode*>(fNode);
    TMaster* master = object ? object->GetMaster() : nullptr;
    // The target may have been set through a node and still be the master's list. Other instances
    // show the same shapes then, so the records of all of them are invalidated, not just those of
    // the clicked node.
    if (master && fShapeList && dynamic_cast<TPaintShapeList*>(master->GetShading()) == fShapeList) {
        master->InvalidateInstanceShading();
        master->Changed(ChangeMessage::kShadingChanged);
        const TPointerList& instances = master->GetInstances();
        for (int32_t i = 1; i <= instances.Count(); ++i)
            static_cast<TObjectNode*>(instances.At(i))->InvalidateRecords(-1, true);
        return;
    }
    if (auto* bounded = dynamic_cast<TBoundedNode*>(fNode)) bounded->InvalidateShading();
    if (fNode) fNode->Changed(ChangeMessage::kShadingChanged);
    if (object) object->InvalidateRecords(-1, true);
}

void TPaintTargetTracker::DoIt() {
    KCommand::DoIt();
    NotifyPaintChange();
}

UVSpaceRecord TPaintTargetTracker::GetUVSpace(TSceneNode* node, int32_t index) {
    // A node that is not bounded leaves the record as initialized here; there is no error answer.
    UVSpaceRecord record{};
    if (auto* bounded = dynamic_cast<TBoundedNode*>(node)) bounded->GetUVSpace(index, &record);
    return record;
}

bool TPaintTargetTracker::IsCameraOrLight(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    if (!object) return false;
    const int32_t subtype = object->GetSubtype();
    return subtype == kCameraSubtype || subtype == kLightSubtype;
}

// TBrushStrokeTracker -------------------------------------------------------------------------------

TBrushStrokeTracker::TBrushStrokeTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                         Point32 start)
    : TPaintTargetTracker(kBrushStrokeCommand, document, view, scroller, start) {
    // Undo stays off until `ChooseRegionShape` makes a new region, since taking out that region is
    // all that `UndoIt` can do. A stroke into an existing shape therefore offers no undo.
    fTrackBeforeMove = true;
    fCanUndo = false;
    fCausesChange = true;
}

TBrushStrokeTracker::~TBrushStrokeTracker() {
    // `fStarted` is still set when the drag ended without its end phase. `EndStroke` clears it, so
    // the saved settings are put back once, either there or here.
    if (fStarted) EndStroke();
    if (fNewRegion) fNewRegion->Release();
    if (fStrokeShader) fStrokeShader->Release();
}

void TBrushStrokeTracker::EndStroke() {
    // Also when the drag is abandoned: the paint thread waits for a stroke until it is complete,
    // and the other threads get their time window back.
    fStarted = 0;
    if (fStroke) fStroke->SetComplete();
    // Pairs with the slice of 1 set when the stroke began. The cursor preference and the shader
    // editor's destination below likewise return to the values saved at that time.
    SetCoTimeSlice(20);
    SetAnimatedCursor(fSavedCursorPref != 0);
    if (auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule()))
        editor->SetDestination(fSavedLink);
}

// Begin picks the surface, settles the region and opens a stroke; continue feeds it points while
// the paint thread works; end completes it. Null from begin refuses the drag, and all state that
// needs undoing is set after the last refusal.
KCommand* TBrushStrokeTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    const Point16 point{static_cast<int16_t>(current.h), static_cast<int16_t>(current.v)};
    PaintViewModule* module = fOwner;
    if (phase == kTrackBegin) {
        if (!module || !module->GetBrush()) return nullptr;
        fSavedCursorPref = GetAnimatedCursor() ? 1 : 0;
        SetAnimatedCursor(false);
        TPickRecord pick;
        PickAt(point.h, point.v, pick, true, false);
        if (!pick.node || IsCameraOrLight(pick.node)) {
            // `EndStroke` will not run for a refused click, as `fStarted` is still 0, so the
            // cursor preference has to be put back by hand.
            SetAnimatedCursor(fSavedCursorPref != 0);
            return nullptr;
        }
        fStartPick = pick;
        fPickA = pick;
        // The shader is fetched before `ChooseRegionShape`, which compares existing shapes with
        // it. The reference that comes with it is kept for the whole stroke, splits included, and
        // released in the destructor.
        fStrokeShader = module->GetCurrentPaintShader();
        module->SetPaintTarget(pick.node, pick.part, false);
        // Relies on `PickAt` having set `fShapeList`, and leaves `fRegion` set for the next line
        // and for the strokes.
        ChooseRegionShape(pick);
        fRegion->SetUVSpace(pick.part);
        // Set before the editor's destination and the time slice are changed, so that an abandoned
        // drag gets them back through the destructor.
        fStarted = 1;
        auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule());
        if (editor) {
            fSavedLink = editor->GetDestination();
            editor->SetDestination(module);
        }
        fStroke = new TPaintStroke(module, module->GetBrush(), fRegion, fStrokeShader, fPaintShader != 0);
        module->AppendStroke(fStroke);
        fStroke->AddPoint(point);
        fLastDrawn = point;
        SetCoTimeSlice(1);
        return this;
    }
    if (!fStroke) return nullptr;
    if (phase == kTrackContinue) {
        if (moved) {
            auto* bounded = dynamic_cast<TBoundedNode*>(fNode);
            TMaster* master = fMaster;
            if (!master)
                if (auto* object = dynamic_cast<TObjectNode*>(fNode)) master = object->GetMaster();
            // A list that belongs to the master is invalidated through the master's instance
            // shading; otherwise the node's own shading is enough. This runs before the paint
            // thread is started for the new points.
            if (master && dynamic_cast<TPaintShapeList*>(master->GetShading()) == fShapeList)
                master->InvalidateInstanceShading();
            else if (bounded)
                bounded->InvalidateShading();
            module->StartPaintThread(false);
            KPort* port = GetPort();
            if (port) port->SetPenNormal();
            // A long stroke is cut into pieces so that the paint thread can finish one while the
            // drag goes on. The current point closes the old piece and, below, opens the new one,
            // so no gap shows between them.
            if (fStroke->Extent() >= kStrokeSplitExtent) {
                fStroke->AddPoint(point);
                fStroke->SetComplete();
                fStroke =
                    new TPaintStroke(module, module->GetBrush(), fRegion, fStrokeShader, fPaintShader != 0);
                module->AppendStroke(fStroke);
            }
            fStroke->AddPoint(point);
            // The preview line is drawn after more than 2 pixels on either axis. From (10,10), a
            // move to (12,12) draws nothing and leaves `fLastDrawn`, so small moves add up;
            // (13,12) then draws from (10,10). The stroke itself gets the point in both cases.
            if (std::abs(point.h - fLastDrawn.h) > 2 || std::abs(point.v - fLastDrawn.v) > 2) {
                if (port) {
                    port->MoveTo(fLastDrawn.h, fLastDrawn.v);
                    port->LineTo(point.h, point.v);
                }
                fLastDrawn = point;
            }
        }
        // Yields also when the mouse rests, so the paint thread can catch up with the points
        // already added.
        CoYield(5);
        return this;
    }
    // The stroke is completed first, since the paint thread started next waits for strokes that
    // are not.
    EndStroke();
    module->StartPaintThread(true);
    return this;
}

// Decides where the stroke goes. The picked shape, else the first selected one, is used again when
// Alt is up, the part agrees, the point lies in it and it can take the stroke's shader. In all
// other cases a new region covering the whole UV range is made.
void TBrushStrokeTracker::ChooseRegionShape(const TPickRecord& pick) {
    TPaintShapeBase* candidate = fShapeList->GetPicked();
    if (!candidate) {
        candidate = fShapeList->FirstSelected();
        if (candidate) fShapeList->SetPicked(candidate);
    }
    const UVSpaceRecord record = GetUVSpace(pick.node, pick.part);
    if (candidate && !IsAltKeyDown() && candidate->GetUVSpace() == pick.part) {
        // A region shape takes strokes anywhere on its part. Other shapes must hold the point
        // where the stroke starts.
        const bool inside = dynamic_cast<TRegionPaintShape*>(candidate) ||
                            TPaintShapeList::ShapeHolds(*candidate, {pick.u, pick.v}, pick.part, record);
        if (inside && candidate->UsesShader(fStrokeShader)) {
            candidate->Expand(record);
            TShaderNode* shader = candidate->GetShader();
            // `UsesShader` may accept a shape whose shader is not equal to the stroke's. The
            // strokes are told so by this flag, which is also 1 when either shader is null.
            fPaintShader = !(shader && fStrokeShader && shader->IsEqualTo(fStrokeShader)) ? 1 : 0;
            fRegion = candidate;
            return;
        }
    }
    fShapeList->SetPicked(nullptr);
    const PaintPrefs* prefs = fOwner ? fOwner->GetPaintPrefs() : nullptr;
    if (prefs && prefs->newRegionBeep) Beep();
    // The creating reference stays with the tracker in `fNewRegion` and is released in the
    // destructor; the list gets a second one. The region thus outlives its removal by undo.
    auto* region = new TRegionPaintShape;
    region->SetShader(fStrokeShader);
    // The order is top, left, bottom, right, so v (y) comes before u (x).
    region->SetBounds(record.minimum.y, record.minimum.x, record.maximum.y, record.maximum.x, false);
    fNewRegion = region;
    fNewRegion->AddRef(); // the list's own
    if (fOwner)
        fOwner->AddShapeAndRefresh(pick, fShapeList, region, false);
    else
        fShapeList->AddShape(region);
    // There is now something to take out again. The paint shader flag goes to 0 because the region
    // was given the stroke's own shader.
    fCanUndo = true;
    fPaintShader = 0;
    // The next stroke finds this region as its candidate and goes on in it while the other
    // conditions hold.
    fShapeList->SetPicked(region);
    fRegion = region;
}

void TBrushStrokeTracker::UndoIt() {
    if (!fNewRegion || !fShapeList) return;
    // The region may have left the list in the meantime, and its list reference with it, so the
    // release is tied to finding it there. The tracker's own reference keeps the pointer good for
    // the refresh and for redo.
    if (fShapeList->ContainsShape(fNewRegion)) {
        fShapeList->RemoveShape(fNewRegion);
        fNewRegion->Release(); // the list's reference
    }
    if (fOwner) fOwner->RefreshShape(fNewRegion);
}

void TBrushStrokeTracker::RedoIt() {
    if (!fNewRegion || !fShapeList) return;
    if (!fShapeList->ContainsShape(fNewRegion)) {
        // Undo gave up the list's reference, so the list needs a new one before the region goes
        // back in. The pick of the stroke's start is used again to place it.
        fNewRegion->AddRef();
        if (fOwner)
            fOwner->AddShapeAndRefresh(fStartPick, fShapeList, fNewRegion, true);
        else
            fShapeList->AddShape(fNewRegion);
    }
    if (fOwner) fOwner->RefreshShape(fNewRegion);
    TPaintTargetTracker::RedoIt();
}

// TRenderRectTracker ------------------------------------------------------------------------------

TRenderRectTracker::TRenderRectTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                       Point32 start)
    : TPaintTracker(0, document, view, scroller, start) {}

namespace {

// Lets a drag run in any direction. Anchor h 50, v 80 and current h 20, v 90 give top 80, left 20,
// bottom 90, right 50. Coordinates are narrowed to 16 bits.
Rect16 NormalizedRect(Point32 a, Point32 b) {
    return {static_cast<int16_t>(std::min(a.v, b.v)), static_cast<int16_t>(std::min(a.h, b.h)),
            static_cast<int16_t>(std::max(a.v, b.v)), static_cast<int16_t>(std::max(a.h, b.h))};
}

} // namespace

void TRenderRectTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool show) {
    if (!show) return;
    KPort* port = GetPort();
    if (!port) return;
    port->SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    port->FrameRect(NormalizedRect(anchor, current));
}

KCommand* TRenderRectTracker::TrackMouse(int32_t, Point32& anchor, Point32&, Point32& current, bool) {
    // Worked out again in every phase, so `DoIt` renders the rectangle as it stood at the last
    // call.
    fRect = NormalizedRect(anchor, current);
    return this;
}

void TRenderRectTracker::DoIt() {
    if (EVView* view = GetPaintView()) view->RenderRect(Rect32::FromRect16(fRect));
}

// TUVRectTracker ------------------------------------------------------------------------------------

TUVRectTracker::TUVRectTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller,
                               Point32 start)
    : TPaintTargetTracker(command, document, view, scroller, start) {
    // The first pick is made here, and it sets the target as well. A miss leaves `fPickA.node`
    // null, which `TrackMouse` refuses at begin. Subclasses that put in a pick of their own still
    // rely on the shape list found here.
    fCanUndo = true;
    fCausesChange = true;
    TPickRecord pick;
    PickAt(static_cast<int16_t>(start.h), static_cast<int16_t>(start.v), pick, true, false);
    fPickA = fPickB = pick;
}

// Brings the anchor into the shape's own space, before its transform. `TrackMouse` does the same
// with later picks; if one side were left out, the distances would mix two spaces.
void TUVRectTracker::UntransformPickA() {
    if (!fTransform) return;
    Vector2 uv{fPickA.u, fPickA.v};
    fTransform->ApplyInverse(uv);
    fPickA.u = uv.x;
    fPickA.v = uv.y;
}

// Keeps `fUVRect` as the UV rectangle between the anchor `fPickA` and the last good pick `fPickB`.
// On the way it applies Shift for a square, then the choice of side at a seam, with Alt to reverse
// it.
KCommand* TUVRectTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (phase == kTrackBegin && !fPickA.node) return nullptr;
    if (phase == kTrackContinue) {
        TPickRecord pick;
        PickAt(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v), pick, false, true);
        // A pick off the object, on another part or without UV is dropped before anything is
        // written. The rectangle stays at its last good state until the mouse comes back.
        if (!pick.node || IsCameraOrLight(pick.node) || pick.node != fPickA.node ||
            pick.part != fPickA.part || (pick.u == kNoUV && pick.v == kNoUV))
            return this;
        if (fTransform) {
            Vector2 uv{pick.u, pick.v};
            fTransform->ApplyInverse(uv);
            pick.u = uv.x;
            pick.v = uv.y;
        }
        fPickB = pick;
    }
    const UVSpaceRecord record = GetUVSpace(fPickB.node, fPickA.part);
    float uB = fPickB.u, vB = fPickB.v;
    const float uA = fPickA.u, vA = fPickA.v;
    if (fSquareWithShift && IsShiftKeyDown()) {
        // The shorter side wins and each axis keeps its direction. From A (0.2, 0.2) to B (0.5,
        // 0.3) the distances are 0.3 and 0.1, so B becomes (0.3, 0.3).
        const float d = std::min(std::fabs(uB - uA), std::fabs(vB - vA));
        uB = uA + (uB < uA ? -d : d);
        vB = vA + (vB < vA ? -d : d);
    }
    UVRect rect{std::min(vA, vB), std::min(uA, uB), std::max(vA, vB), std::max(uA, uB)};
    // A side longer than half the maximum is taken as a drag over the seam, where the short way
    // round was meant.
    bool tooWideV = rect.bottom - rect.top > record.maximum.y / 2;
    bool tooWideU = rect.right - rect.left > record.maximum.x / 2;
    if (fResizeMode) {
        // A shape that was already this wide when the resize began keeps its side. Without this it
        // would flip to the narrow rest of the range at the first move.
        if (fWrappedV) tooWideV = false;
        if (fWrappedU) tooWideU = false;
    }
    const bool alt = IsAltKeyDown();
    if (record.wrapV && tooWideV != alt) {
        const float oldBottom = rect.bottom;
        rect.bottom = rect.top;
        rect.top = oldBottom - record.maximum.y;
    }
    // With maximum 1 and a drag from u 0.9 to 0.1, the width of 0.8 counts as too wide: right
    // becomes 0.1 and left 0.9 - 1 = -0.1, a strip of 0.2 over the seam. Alt keeps 0.1 to 0.9
    // instead, and turns a narrow rectangle into its complement.
    if (record.wrapU && tooWideU != alt) {
        const float oldRight = rect.right;
        rect.right = rect.left;
        rect.left = oldRight - record.maximum.x;
    }
    fUVRect = rect;
    if (moved && fOwner) fOwner->UpdateDragArea(phase);
    return this;
}

void TUVRectTracker::RefreshMoved() {
    if (!fOwner) return;
    TShapeOutlineProjector* projector = fOwner->GetOutlineProjector();
    if (!projector) return;
    // The guard aims the projector at the dragged object and must stay alive through the loop.
    // Each snapshot then gives two areas to refresh, the bounds stored at the start and those the
    // shape has now.
    ProjectorTargetGuard guard(*projector, dynamic_cast<TBoundedNode*>(fPickA.node), fPickA.part,
                               fOwner->GetPaintMode() == 1);
    if (!guard.IsSet()) return;
    for (Snapshot& snapshot : fSnapshots)
        fOwner->RefreshShapeArea(snapshot.shape, &snapshot.bounds, &snapshot.shape->GetBounds());
}

// TNewShapeTracker ----------------------------------------------------------------------------------

TNewShapeTracker::TNewShapeTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller,
                                   Point32 start)
    : TUVRectTracker(command, document, view, scroller, start) {
    fSquareWithShift = 1;
}

TNewShapeTracker::~TNewShapeTracker() {
    if (fShape) fShape->Release();
}

void TNewShapeTracker::TakeOutShape() {
    // Does nothing when the shape is not in the list, so it may be called twice without a second
    // release. The tracker's own reference is untouched and `fShape` stays usable for redo.
    if (!fShape || !fShapeList || !fShapeList->ContainsShape(fShape)) return;
    fShapeList->RemoveShape(fShape);
    fShape->Release(); // the list's reference
}

KCommand* TNewShapeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                       bool moved) {
    // `NewShape` belongs to the subclass, so it cannot be called from the base constructor. If the
    // base then refuses the click, the shape never enters the list and the destructor frees it.
    if (phase == kTrackBegin && !fShape) fShape = NewShape();
    KCommand* next = TUVRectTracker::TrackMouse(phase, anchor, previous, current, moved);
    if (phase == kTrackBegin && next && fShape && fPickA.node && fShapeList) {
        if (fOwner) {
            TShaderNode* shader = fOwner->GetCurrentPaintShader();
            fShape->SetShader(shader);
            // `GetCurrentPaintShader` hands over a reference; it is given back once the shape has
            // the shader.
            shader->Release();
        }
        fShape->SetUVSpace(fPickB.part);
        // Both picks are the same at begin, so without Alt the shape enters the list with no size
        // and grows in `TrackFeedback`.
        fShape->SetBounds(fUVRect.top, fUVRect.left, fUVRect.bottom, fUVRect.right, false);
        fShape->AddRef(); // the list's own
        if (fOwner)
            fOwner->AddShapeAndRefresh(fPickA, fShapeList, fShape, true);
        else
            fShapeList->AddShape(fShape);
    }
    return next;
}

void TNewShapeTracker::TrackFeedback(int32_t phase, Point32, Point32, Point32, bool changed, bool show) {
    if (phase != kTrackContinue || !show || !changed || !fShape) return;
    fShape->SetBounds(fUVRect.top, fUVRect.left, fUVRect.bottom, fUVRect.right, false);
    // A rectangle over the seam can start below the range, such as left -0.1, so it is fitted
    // after each change.
    fShape->FitToRange(GetUVSpace(fPickA.node, fPickA.part));
}

void TNewShapeTracker::DoIt() {
    // A click without a drag leaves a width or height of 0. Such a shape is taken out again, and
    // undo is switched off because nothing is left to undo.
    if (fShape && fUVRect.Width() != 0 && fUVRect.Height() != 0) {
        if (fOwner) fOwner->RefreshShape(fShape);
    } else {
        TakeOutShape();
        fCanUndo = false;
    }
    TUVRectTracker::DoIt();
}

void TNewShapeTracker::UndoIt() {
    TakeOutShape();
    // Refreshed after the removal, so that the area is painted without the shape; the tracker's
    // reference makes this possible.
    if (fOwner && fShape) fOwner->RefreshShape(fShape);
}

void TNewShapeTracker::RedoIt() {
    if (!fShape || !fShapeList) return;
    if (!fShapeList->ContainsShape(fShape)) {
        fShape->AddRef();
        if (fOwner)
            fOwner->AddShapeAndRefresh(fPickA, fShapeList, fShape, true);
        else
            fShapeList->AddShape(fShape);
    }
    if (fOwner) fOwner->RefreshShape(fShape);
    // Calls the base `DoIt` for the change notice. This class's own would repeat the size test,
    // which was settled when the command was first done.
    TUVRectTracker::DoIt();
}

TPaintShapeBase* TNewRectShapeTracker::NewShape() {
    return new TRectPaintShape;
}

TPaintShapeBase* TNewOvalShapeTracker::NewShape() {
    return new TOvalPaintShape;
}

TPaintShapeBase* TImageRegionTracker::NewShape() {
    return new TRegionPaintShape;
}

KCommand* TImageRegionTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                          bool moved) {
    KCommand* next = TNewShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
    if (phase != kTrackEnd || !fShape) return next;
    // The import has to give its image to `SetRegionImage` before this call returns, since the
    // mask is tested right after it. The base call comes first so that the region has its final
    // bounds.
    if (fOwner && fShapeList && fShapeList->ContainsShape(fShape)) fOwner->BeginRegionImport(this);
    auto* region = static_cast<TRegionPaintShape*>(fShape);
    if (!region->GetMask()) {
        // No image was chosen or read: the region goes.
        TakeOutShape();
        // Gives up the tracker's own reference after the list's. With the pointer null the
        // destructor releases nothing, and `DoIt` takes its empty branch, which turns undo off.
        fShape->Release();
        fShape = nullptr;
    }
    return next;
}

// Takes over `image` in all cases: it is deleted when there is no region, handed on as the mask
// when it is a `TMapImage`, or copied into a new one and deleted.
void TImageRegionTracker::SetRegionImage(TPaletteImage* image) {
    auto* region = static_cast<TRegionPaintShape*>(fShape);
    if (!region || !image) {
        delete image;
        return;
    }
    auto* mask = dynamic_cast<TMapImage*>(image);
    if (!mask) {
        mask = new TMapImage;
        mask->Assign(*image);
        delete image;
    }
    region->SetMask(mask);
    region->SetCoversAll(false);
    region->Compact();
}

TMaskImageOpenEvent::TMaskImageOpenEvent(PaintViewModule* module, TImageRegionTracker* tracker,
                                         const TPointerList& files, int32_t documentKind)
    : TImageOpenEvent(kImageRegionCommand, files, documentKind), fModule(module), fTracker(tracker) {}

void TMaskImageOpenEvent::DeliverResult(TPaletteImage* result) {
    if (fTracker)
        fTracker->SetRegionImage(result);
    else
        delete result;
}

// Polygons ------------------------------------------------------------------------------------------

TPolygonPointTracker::TPolygonPointTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                           Point32 start)
    : TPaintTargetTracker(kPolygonPointCommand, document, view, scroller, start) {
    fCausesChange = true;
}

// One tracker handles one click, and the open polygon kept by the module links them. Begin adds a
// vertex, making the polygon first if none is open; continue drags that vertex; the tracker for
// the next click takes up from there.
KCommand* TPolygonPointTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current,
                                           bool moved) {
    PaintViewModule* module = fOwner;
    if (!module) return nullptr;
    auto* polygon = dynamic_cast<TPolygonPaintShape*>(module->GetOpenPolygon());
    if (phase == kTrackBegin) {
        if (polygon) {
            // The new edge starts at the last vertex, not at the click. Node and part come from
            // the module's target and the polygon, so that a click on another part does not count.
            polygon->GetLastVertex(fStart);
            fPickA = TPickRecord{};
            fPickA.node = module->GetTarget().GetNode();
            // No pick has set the target on this path, and `PickAt` below needs the shape list to
            // choose the mapping.
            if (fPickA.node) SetTarget(module->GetPaintMode() == 1, fPickA.node, nullptr);
            fPickA.part = polygon->GetUVSpace();
        } else {
            PickAt(static_cast<int16_t>(anchor.h), static_cast<int16_t>(anchor.v), fPickA, true, false);
            fStart = {fPickA.u, fPickA.v};
        }
        if (!fPickA.node) return nullptr;
    }
    if (phase == kTrackBegin || phase == kTrackContinue) {
        PickAt(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v), fPickB, false, true);
        if (fPickB.part != fPickA.part) fPickB.node = nullptr;
        Vector2 point{fPickB.u, fPickB.v};
        if (fPickB.node) {
            const UVSpaceRecord record = GetUVSpace(fPickB.node, fPickB.part);
            const bool alt = IsAltKeyDown();
            auto wrap = [alt](float& value, float start, float minimum, float maximum, bool wraps) {
                const float range = maximum - minimum;
                if (!wraps) return;
                // Takes the copy of the point nearest to the start. With range 1, start 0.9 and
                // value 0.1, the distance 0.8 exceeds 0.5 and the value becomes 1.1, an edge of
                // 0.2 over the seam. Alt takes the other way round and leaves 0.1.
                if ((std::fabs(value - start) > range / 2) != alt) value += value > start ? -range : range;
            };
            wrap(point.x, fStart.x, record.minimum.x, record.maximum.x, record.wrapU != 0);
            wrap(point.y, fStart.y, record.minimum.y, record.maximum.y, record.wrapV != 0);
            if (IsShiftKeyDown()) {
                // Runs after the wrap so that it compares the lengths the edge will really have.
                // The longer axis is kept, and a tie keeps the edge level in v.
                if (std::fabs(point.x - fStart.x) >= std::fabs(point.y - fStart.y))
                    point.y = fStart.y;
                else
                    point.x = fStart.x;
            }
            if (phase == kTrackBegin && fShapeList) {
                if (!polygon) {
                    polygon = new TPolygonPaintShape;
                    TShaderNode* shader = module->GetCurrentPaintShader();
                    polygon->SetShader(shader);
                    shader->Release();
                    polygon->SetUVSpace(fPickB.part);
                    // Unlike in `TNewShapeTracker` there is no extra `AddRef`: the creating
                    // reference goes to the list and this tracker keeps none.
                    module->AddShapeAndRefresh(fPickB, fShapeList, polygon, true);
                    module->SetOpenPolygon(polygon);
                }
                polygon->AddVertex(point.x, point.y);
            }
            if (polygon && polygon->CountVertices() > 0) {
                polygon->SetLastVertex(point.x, point.y);
                // The box is built anew from all vertices instead of being extended, because the
                // last vertex may have moved inwards and the box must shrink with it.
                UVRect box{point.y, point.x, point.y, point.x};
                for (int32_t i = 1; i <= polygon->CountVertices(); ++i) {
                    const Vector2& vertex = polygon->GetVertex(i);
                    box = {std::min(box.top, vertex.y), std::min(box.left, vertex.x),
                           std::max(box.bottom, vertex.y), std::max(box.right, vertex.x)};
                }
                polygon->SetBoundsRect(box);
                polygon->SetMapBox(box);
            }
        }
    }
    if (phase == kTrackBegin) {
        module->UpdateDragArea(0);
        module->UpdateDragArea(1);
    } else if (moved) {
        module->UpdateDragArea(phase);
    }
    return this;
}

TClosePolygonTracker::TClosePolygonTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                           Point32 start)
    : TPaintTargetTracker(kClosePolygonCommand, document, view, scroller, start) {
    fCausesChange = true;
}

KCommand* TClosePolygonTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (phase == kTrackBegin)
        PickAt(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v), fPickA, true, false);
    // Answers this tracker even after a miss, so `DoIt` runs and the open polygon is given up in
    // any case.
    return this;
}

void TClosePolygonTracker::DoIt() {
    // The plain command's `DoIt` is called in place of the target tracker's, so that the change
    // notice can go out at the end, when the polygon is finished.
    KCommand::DoIt();
    PaintViewModule* module = fOwner;
    if (!module) return;
    auto* polygon = dynamic_cast<TPolygonPaintShape*>(module->GetOpenPolygon());
    if (fPickA.node && polygon && polygon->CountVertices() > 1) {
        // Copied by value, as adding a vertex below may move the stored ones. Three vertices
        // become four, the last equal to the first, and the edges are rebuilt after that.
        const Vector2 first = polygon->GetVertex(1);
        polygon->AddVertex(first.x, first.y);
        polygon->RebuildEdges();
    }
    // Done also when nothing could be closed, so the next polygon click starts a new shape.
    module->SetOpenPolygon(nullptr);
    module->UpdateDragArea(0);
    module->UpdateDragArea(1);
    NotifyPaintChange();
}

// TPickShapeTracker -------------------------------------------------------------------------------

TPickShapeTracker::TPickShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
    : TPaintTargetTracker(kPickShapeCommand, document, view, scroller, start) {}

KCommand* TPickShapeTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (phase != kTrackBegin) return this;
    const auto h = static_cast<int16_t>(current.h), v = static_cast<int16_t>(current.v);
    TPickRecord pick;
    // This pick just finds the node. The target stays as it is, since looking up a shader must not
    // change what is being painted.
    PickAt(h, v, pick, false, false);
    if (!pick.node || IsCameraOrLight(pick.node)) return nullptr;
    auto* bounded = dynamic_cast<TBoundedNode*>(pick.node);
    if (!bounded) return nullptr;
    auto* object = dynamic_cast<TObjectNode*>(bounded);
    TMaster* master = object ? object->GetMaster() : nullptr;
    TPaintShapeList* own = dynamic_cast<TPaintShapeList*>(bounded->GetShadingElement());
    TPaintShapeList* masters = master ? dynamic_cast<TPaintShapeList*>(master->GetShading()) : nullptr;
    // Each list may map the surface in its own way, so the point is picked again with that list in
    // `fShapeList`. When no shape lies there the list's base shape is the answer.
    auto lookIn = [&](TPaintShapeList* list) {
        fShapeList = list;
        fNode = pick.node;
        PickAt(h, v, fPickA, false, false);
        if (!fPickA.node) return;
        const UVSpaceRecord record = GetUVSpace(fPickA.node, fPickA.part);
        fFound = list->FindShapeAt({fPickA.u, fPickA.v}, fPickA.part, record);
        if (!fFound) fFound = list->GetBaseShape();
    };
    if (own) lookIn(own);
    // The node's own list goes first, and even its base shape wins over a shape of the master. A
    // list that serves as both is searched once.
    if (!fFound && masters && masters != own) lookIn(masters);
    return this;
}

void TPickShapeTracker::DoIt() {
    if (fFound && fOwner) fOwner->OpenShapeShader(fFound->GetShader());
}

// TSelectShapeTracker -------------------------------------------------------------------------------

TSelectShapeTracker::TSelectShapeTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                         Point32 start, bool extend)
    : TPaintTargetTracker(0, document, view, scroller, start), fExtend(extend ? 1 : 0) {}

// All the work is done at begin. The answer may be another tracker, for moving or resizing, which
// then carries on the drag in place of this one.
KCommand* TSelectShapeTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (phase != kTrackBegin) return this;
    PaintViewModule* module = fOwner;
    if (!module) return nullptr;
    TPickRecord pick;
    PickAt(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v), pick, true, false);
    KCommand* next = this;
    if (pick.node) {
        // The target changes before `ChooseTracker`, so the handles and the selection are dealt
        // with on the clicked object.
        const bool changed = module->SetPaintTarget(pick.node, pick.part, false);
        next = ChooseTracker(pick, current, changed);
        TPaintShapeList* list = module->GetTarget().GetShapeList();
        // Tested after the choice: with no shape selected, the highlight falls on the object as a
        // whole.
        if (!list || !list->FirstSelected()) module->SetSelectionHighlight(true);
        if (changed) module->RefreshShaderEditor();
    } else {
        module->SetPaintTarget(nullptr, 0, true);
    }
    module->UpdateDragArea(0);
    module->UpdateDragArea(1);
    return next;
}

KCommand* TSelectShapeTracker::ChooseTracker(const TPickRecord& pick, Point32 point, bool) {
    PaintViewModule* module = fOwner;
    auto* node = dynamic_cast<TBoundedNode*>(pick.node);
    if (!module || !node) return this;
    const bool useMaster = module->GetPaintMode() == 1;
    TPaintShapeList* list = TrackedShapeList(node->GetShading(useMaster));
    if (!list) return this;
    // With the pick forgotten, the next brush stroke falls back on the first selected shape, so it
    // follows the selection made here.
    list->SetPicked(nullptr);
    TShapeOutlineProjector* projector = module->GetOutlineProjector();
    // Optional because there may be no projector. It stays in force to the end of the function,
    // and the handle rectangles below are worked out while it aims at the clicked part.
    std::optional<ProjectorTargetGuard> guard;
    if (projector) guard.emplace(*projector, node, pick.part, useMaster);
    auto* view = GetPaintView();

    // 1. A handle of a selected shape.
    if (projector && guard->IsSet())
        for (int32_t i = 1; i <= list->CountShapes(); ++i) {
            // Handles come before shapes, because a handle may lie over another shape. Items run
            // from the top of the list, so the uppermost shape's handle wins where two overlap.
            TPaintShapeBase* shape = list->GetShape(i);
            if (!shape->IsSelected() || shape->GetUVSpace() != pick.part) continue;
            for (int16_t corner = 1; corner <= 4; ++corner) {
                Rect16 rect;
                if (!module->GetHandleRect(shape->GetBounds(), corner, rect)) continue;
                // Grows the handle by 2 pixels on each side. A handle from 10 to 16 then takes
                // points from 8 up to and including 17.
                rect.Inset({-2, -2});
                if (point.h >= rect.left && point.h < rect.right && point.v >= rect.top &&
                    point.v < rect.bottom)
                    return new TResizeShapeTracker(fDocument, view, fScroller, point, shape, corner, pick,
                                                   IsCtrlKeyDown());
            }
        }

    // 2. The shape under the point.
    const UVSpaceRecord record = GetUVSpace(node, pick.part);
    if (TPaintShapeBase* shape = list->FindShapeAt({pick.u, pick.v}, pick.part, record)) {
        // Extending toggles the shape. A plain click on a shape that is already selected changes
        // nothing, so that several selected shapes can be dragged together.
        if (fExtend) {
            shape->SetSelected(!shape->IsSelected());
            module->RefreshShaderEditor();
        } else if (!shape->IsSelected()) {
            // The handles are hidden while the old selection still stands and shown again when the
            // new one is complete.
            module->ShowHandles(false);
            DeselectAll(*list);
            shape->SetSelected(true);
            module->RefreshShaderEditor();
        }
        module->SetSelectionHighlight(false);
        module->ShowHandles(true);
        // Made after the selection is settled, because its constructor records the shapes that are
        // selected at that moment.
        return new TMoveShapesTracker(fDocument, view, fScroller, point, shape, pick, IsCtrlKeyDown());
    }

    // 3. A shape of the other paint mode.
    if (view && view->GetRenderMode() > 4) {
        TPaintShapeList* other = TrackedShapeList(node->GetShading(!useMaster));
        // Refuses the click instead of selecting, as the shape belongs to the list that is not
        // being edited. Null ends the tracking, so the current selection stays.
        if (other && other != list && other->FindShapeAt({pick.u, pick.v}, pick.part, record)) {
            if (CountRefusedClick(gOtherModeClicks)) {
                PaintPrefs* prefs = module->GetPaintPrefs();
                if (!prefs || !prefs->otherModeAlertSkip)
                    AlertWithSkip(kOtherPaintModeAlert, prefs ? &prefs->otherModeAlertSkip : nullptr);
            }
            return nullptr;
        }
    }

    // 4. An empty part of the object.
    if (!fExtend) {
        module->ShowHandles(false);
        if (DeselectAll(*list)) module->RefreshShaderEditor();
    }
    return this;
}

// TMoveShapesTracker ----------------------------------------------------------------------------------

TMoveShapesTracker::TMoveShapesTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                       Point32 start, TPaintShapeBase* shape, const TPickRecord& pickA,
                                       bool ctrl)
    : TUVRectTracker(kMoveShapesCommand, document, view, scroller, start), fCtrl(ctrl ? 1 : 0) {
    fShape = shape;
    fCtrlAtStart = fCtrl;
    // Must be set before `UntransformPickA`, which does nothing without a transform. The clicked
    // shape's transform serves for the whole group.
    fTransform = shape ? shape->GetTransform() : nullptr;
    fPickA = pickA;
    UntransformPickA();
    fPickB = fPickA;
    if (!shape) return;
    shape->FitToRange(GetUVSpace(fPickA.node, shape->GetUVSpace()));
    // With Ctrl the map box is followed instead of the bounds. The shape is fitted to the range
    // first, so the start rectangle matches the fitted shape.
    fStartRect = fCtrl ? shape->GetMapBox() : shape->GetBounds();
    fAppliedRect = fPendingRect = fUVRect = fStartRect;
    if (fShapeList)
        for (int32_t i = 1; i <= fShapeList->CountShapes(); ++i) {
            TPaintShapeBase* item = fShapeList->GetShape(i);
            // The clicked shape leads and the other selected ones follow by the same offset. Their
            // bounds at this time are kept for the refresh.
            if (item->IsSelected()) fSnapshots.push_back({item, item->GetBounds()});
        }
}

void TMoveShapesTracker::OffsetShapes(Vector2 delta) {
    for (Snapshot& snapshot : fSnapshots) {
        snapshot.shape->Offset(delta, fCtrl != 0);
        snapshot.shape->FitToRange(GetUVSpace(fPickA.node, snapshot.shape->GetUVSpace()));
    }
}

KCommand* TMoveShapesTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (phase == kTrackBegin) return fPickA.node && fShape ? this : nullptr;
    if (phase != kTrackContinue) return this;
    TPickRecord pick;
    PickAt(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v), pick, false, true);
    if (pick.node && pick.node == fPickA.node && pick.part == fPickA.part && !IsCameraOrLight(pick.node)) {
        if (fTransform) {
            Vector2 uv{pick.u, pick.v};
            fTransform->ApplyInverse(uv);
            pick.u = uv.x;
            pick.v = uv.y;
        }
        fPickB = pick;
        float du = fPickB.u - fPickA.u, dv = fPickB.v - fPickA.v;
        // Shift keeps the move to its longer axis. It is tested at each step, so pressing it
        // midway also takes back the part already moved on the other axis.
        if (IsShiftKeyDown()) {
            if (std::fabs(du) >= std::fabs(dv))
                dv = 0;
            else
                du = 0;
        }
        // Reckoned from the start, while the shapes are moved by the difference to what is
        // applied. With start 0.2, applied 0.3 and the mouse 0.15 away, the pending left is 0.35
        // and the step 0.05.
        fPendingRect = {fStartRect.top + dv, fStartRect.left + du, fStartRect.bottom + dv,
                        fStartRect.right + du};
        if (!(fPendingRect == fAppliedRect)) {
            if (fOwner) fOwner->ShowHandles(false);
            OffsetShapes({fPendingRect.left - fAppliedRect.left, fPendingRect.top - fAppliedRect.top});
            if (fOwner) fOwner->ShowHandles(true);
            fAppliedRect = fPendingRect;
        }
    }
    if (moved && fOwner) fOwner->UpdateDragArea(phase);
    return this;
}

void TMoveShapesTracker::DoIt() {
    // The shapes were moved during the drag, so what remains is the notice and the refresh.
    TUVRectTracker::DoIt();
    RefreshMoved();
}

void TMoveShapesTracker::UndoIt() {
    // Takes back the whole way in one step: from 0.35 to a start of 0.2 the offset is -0.15.
    // `fAppliedRect` is left as it is, because redo needs it for the way forward.
    if (!(fAppliedRect == fStartRect))
        OffsetShapes({fStartRect.left - fAppliedRect.left, fStartRect.top - fAppliedRect.top});
    RefreshMoved();
}

void TMoveShapesTracker::RedoIt() {
    TUVRectTracker::DoIt();
    if (!(fAppliedRect == fStartRect))
        OffsetShapes({fAppliedRect.left - fStartRect.left, fAppliedRect.top - fStartRect.top});
    RefreshMoved();
}

// TResizeShapeTracker -------------------------------------------------------------------------------

TResizeShapeTracker::TResizeShapeTracker(KCommandHandler* document, EVView* view, KView* scroller,
                                         Point32 start, TPaintShapeBase* shape, int16_t corner,
                                         const TPickRecord& pickA, bool ctrl)
    : TUVRectTracker(kResizeShapeCommand, document, view, scroller, start), fCorner(corner),
      fCtrl(ctrl ? 1 : 0) {
    fShape = shape;
    fTransform = shape ? shape->GetTransform() : nullptr;
    fPickA = pickA;
    UntransformPickA();
    if (!shape) return;
    fStartRect = fAppliedRect = fUVRect = shape->GetBounds();
    // The anchor becomes the corner opposite the handle, so the base class spans the new rectangle
    // from there to the mouse. Corner 1 is top left, 2 top right, 3 bottom left and 4 bottom
    // right; dragging 1 holds right and bottom.
    fPickA.u = corner == 1 || corner == 3 ? fStartRect.right : fStartRect.left;
    fPickA.v = corner == 1 || corner == 2 ? fStartRect.bottom : fStartRect.top;
    fPickB = fPickA;
    fSquareWithShift = 1;
    fResizeMode = 1;
    const UVSpaceRecord record = GetUVSpace(fPickA.node, shape->GetUVSpace());
    // Measured once, before the drag. With maximum 1, a width of 0.7 sets the flag, and
    // `TUVRectTracker` then does not swap the shape for the remaining 0.3.
    fWrappedU = fStartRect.Width() > record.maximum.x / 2 ? 1 : 0;
    fWrappedV = fStartRect.Height() > record.maximum.y / 2 ? 1 : 0;
    fCtrlAtStart = fCtrl;
    if (fCtrl && view) view->SetCursor(kMapResizeCursor);
    shape->FitToRange(record);
    fSnapshots.push_back({shape, shape->GetBounds()});
}

// Sets an absolute rectangle, so the drag, undo and redo can share it with no offsets to add up.
// The handles are hidden before the change and shown after it, so they follow the new corners.
void TResizeShapeTracker::Resize(const UVRect& rect) {
    if (!fShape) return;
    if (fOwner) fOwner->ShowHandles(false);
    fShape->SetBounds(rect.top, rect.left, rect.bottom, rect.right, fCtrl != 0);
    fShape->FitToRange(GetUVSpace(fPickA.node, fShape->GetUVSpace()));
    if (fOwner) fOwner->ShowHandles(true);
}

void TResizeShapeTracker::TrackFeedback(int32_t phase, Point32, Point32, Point32, bool changed, bool show) {
    if (phase != kTrackContinue || !show || !changed) return;
    Resize(fUVRect);
    // Remembers the last rectangle really given to the shape; redo returns to this one.
    fAppliedRect = fUVRect;
}

KCommand* TResizeShapeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                          bool moved) {
    if (phase == kTrackBegin && !fShape) return nullptr;
    KCommand* next = TUVRectTracker::TrackMouse(phase, anchor, previous, current, moved);
    // The Ctrl cursor set in the constructor gives way to the current tool's at the end of the
    // drag.
    if (phase == kTrackEnd && fCtrl && fOwner)
        if (EVView* view = GetPaintView()) view->SetCursor(fOwner->GetCurrentTool());
    return next;
}

void TResizeShapeTracker::DoIt() {
    RefreshMoved();
}

void TResizeShapeTracker::UndoIt() {
    Resize(fStartRect);
    RefreshMoved();
}

void TResizeShapeTracker::RedoIt() {
    // Undo leaves `fAppliedRect` alone, so it still holds the size from the end of the drag.
    Resize(fAppliedRect);
    RefreshMoved();
}
