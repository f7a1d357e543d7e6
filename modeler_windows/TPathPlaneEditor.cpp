// modeler_windows/TPathPlaneEditor.cpp - the path panes' editors: the projected path and the
// envelope curves, their menus, the path import, the refusals and the edit hooks of their
// products.
#include "modeler_windows/TPathPlaneEditor.h"

#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "framework/Alerts.h"
#include "framework/ModifierKeys.h"
#include "modeler_windows/FreeFormCommandEntries.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/OutlineImport.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/TShapeTracker.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

namespace {

/// Commands a path plane leaves off: cut, copy, paste, group, ungroup, compound, scale, rotate,
/// centre.
constexpr int32_t kPathPlaneDisabledCommands[] = {103, 104, 105, 140, 141, 1563, 1564, 1568, 1569, 1570};

/// Shows `alert` and cancels the action silently (never returns).
void RefuseWithAlert(int16_t alert) {
    AlertByIDNoParams(alert);
    Failure(0);
}

/// Deletes the shapes of a list and the list, unless the list was handed on.
void FreeShapes(std::unique_ptr<TPointerList>& list) {
    // A null list makes this a no-op, and the reset below leaves the caller's pointer null.
    // `ImportPath` relies on both: it may free the shapes, fail later, and come through here
    // again.
    if (!list) return;
    // The list counts from 1 and holds untyped pointers, so each shape must be cast back before
    // `delete` can run its destructor.
    for (int32_t i = 1; i <= list->Count(); ++i) delete static_cast<TShape2D*>(list->At(i));
    list.reset();
}

/// `made` (a tracker) flagged to skip its own 2D undo work, with a handle hook attached and
/// started; the tracker is deleted when the hook fails.
template <class Hook, class... Args>
KCommand* WithHandleHook(KCommand* made, TPathPlaneEditor& editor, Args&&... args) {
    // Ownership is taken before anything can throw, so a failure in the hook's constructor or in
    // `Start` deletes the tracker as the stack unwinds.
    std::unique_ptr<KCommand> owned(made);
    auto* tracker = dynamic_cast<THandleTracker*>(made);
    // A null `made`, or a command of another type, fails the cast and goes back to the caller
    // unchanged, without a hook.
    if (!tracker) return owned.release();
    tracker->SetSkipUndoRedoWork(true);
    // The type expression works out to `THandleTracker`, so the hook simply receives `*tracker`;
    // the extra arguments follow it.
    auto* hook = new Hook(editor, *static_cast<std::remove_pointer_t<decltype(tracker)>*>(tracker),
                          std::forward<Args>(args)...);
    tracker->SetFeedback(hook);
    hook->Start();
    return owned.release();
}

} // namespace

// The twin is still null here and stays so until `SetTwin`; `RefreshDrawings` allows for that.
TPathPlaneEditor::TPathPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane,
                                   bool sidePlane)
    : TPlaneEditor(module, view, plane), fSidePlane(sidePlane) {}

// The plane and its curves -----------------------------------------------------------------------

Vector3 TPathPlaneEditor::PlaneToSpace(Vector2 point) {
    // The planes share the path's y, which is the horizontal axis of the side plane and the
    // vertical one of the other. A point (3, 5) becomes (0, 3, 5) in the side plane and (3, 5, 0)
    // in the plan plane.
    return fSidePlane ? Vector3{0, point.x, point.y} : Vector3{point.x, point.y, 0};
}

TShapeDocument* TPathPlaneEditor::GetPlaneDrawing() {
    return GetDrawing();
}

namespace {

// Looks up a top-level shape by its place, counted from 1. The kind test is what makes the cast
// valid; a null drawing, a null child or a shape that is no path gives null, so callers have one
// case to test.
TPathShape* PathChild(TShapeDrawing* drawing, int32_t index) {
    if (!drawing) return nullptr;
    TShape2D* child = drawing->GetRoot().GetChild(index);
    return child && child->GetKind() == kShapePath ? static_cast<TPathShape*>(child) : nullptr;
}

} // namespace

// The curves are known by their place alone: the path is shape 1, the envelope curves are shapes 2
// and 3. Anything that changes the order or nesting of the top-level shapes would make these
// lookups return the wrong curve.
TPathShape* TPathPlaneEditor::GetPathShape() {
    return PathChild(GetDrawing(), 1);
}

// Either result may be null when its shape is absent or is no path. In the side plane primary is
// shape 2 and secondary shape 3; in the other plane they swap, so primary is shape 3.
void TPathPlaneEditor::GetEnvelopeCurve(TPathShape*& primary, TPathShape*& secondary) {
    TPathShape* second = PathChild(GetDrawing(), 2);
    TPathShape* third = PathChild(GetDrawing(), 3);
    // The side plane holds top then bottom, the other plane right then left.
    primary = fSidePlane ? second : third;
    secondary = fSidePlane ? third : second;
}

// Codes the sides as 0 top, 1 bottom, 2 right and 3 left. The projected path itself, being shape
// 1, answers -1 like any foreign curve.
int32_t TPathPlaneEditor::EnvelopeSide(const TPathShape* curve) {
    // Must come first: `PathChild` answers null for a missing envelope curve, so a null `curve`
    // would otherwise compare equal to it and be given a side.
    if (!curve) return -1;
    if (curve == PathChild(GetDrawing(), 2)) return fSidePlane ? 0 : 2;
    if (curve == PathChild(GetDrawing(), 3)) return fSidePlane ? 1 : 3;
    return -1;
}

void TPathPlaneEditor::RefreshDrawings(int32_t insertAt, int32_t deleteAt, TPathShape* pathBeingEdited) {
    TExtrusionObject* object = GetObject();
    if (!object) return;
    // Either editor may be called, so the pair is first sorted into side and plan. The side
    // drawing has to be the first argument below whichever pane was edited; a missing twin passes
    // a null drawing.
    TPathPlaneEditor* side = fSidePlane ? this : fTwin;
    TPathPlaneEditor* plan = fSidePlane ? fTwin : this;
    object->SyncProjectionDrawings(side ? side->GetDrawing() : nullptr, plan ? plan->GetDrawing() : nullptr,
                                   insertAt, deleteAt, pathBeingEdited);
    GetModule().InvalidateRender();
}

TControlPoint* TPathPlaneEditor::GetSingleSelectedPoint(TPathShape*& curve) const {
    curve = nullptr;
    TShapeDrawing* drawing = GetDrawing();
    if (!drawing) return nullptr;
    TControlPoint* point = nullptr;
    const TShapeGroup& root = drawing->GetRoot();
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* child = root.GetChild(i);
        if (child->GetKind() != kShapePath) continue;
        auto* path = static_cast<TPathShape*>(child);
        const int32_t selected = path->CountSelectedPoints();
        if (selected == 0) continue;
        // Two points in one curve, or a point here after one in an earlier curve, end the search.
        // In the second case `curve` is already set, so it has to be cleared again.
        if (selected > 1 || point) {
            curve = nullptr;
            return nullptr;
        }
        point = path->GetFirstSelectedPoint();
        curve = path;
    }
    return point;
}

TPathShape* TPathPlaneEditor::GetTargetPath(uint8_t& atEnd) {
    // The base is named explicitly because this class's own `GetOpenPathEnd` calls
    // `GetTargetPath`; an unqualified call would recurse without end. Here the base sets `atEnd`.
    if (TPathShape* selected = TShapeEditor::GetOpenPathEnd(atEnd)) return selected;
    TExtrusionObject* object = GetObject();
    TPathShape* curve = GetPathShape();
    // Without a selected path end, the pen goes on from the projection, or from the primary
    // envelope curve when the sweep is off and the envelope on.
    if (object && !object->IsSweep() && object->IsEnvelopeOn()) {
        TPathShape* primary = nullptr;
        TPathShape* secondary = nullptr;
        GetEnvelopeCurve(primary, secondary);
        curve = primary;
    }
    if (!curve) return nullptr;
    if (curve->IsClosed()) RefuseWithAlert(kClosedTargetAlert);
    // The fallback curve is extended at its end. When no curve is found, the null return above
    // leaves `atEnd` unset by this method.
    atEnd = 1;
    return curve;
}

// Menus --------------------------------------------------------------------------------------------

void TPathPlaneEditor::SetupMenus() {
    // The base goes first, so that whatever it enables among the listed commands is switched off
    // afterwards.
    TPlaneEditor::SetupMenus();
    for (int32_t command : kPathPlaneDisabledCommands) EnableCommand(command, false);
    TPathShape* curve = nullptr;
    TControlPoint* point = GetSingleSelectedPoint(curve);
    TExtrusionObject* object = GetObject();
    if (!point || !object) return;
    // The point's index within its own curve serves as the number of the vertex whose section is
    // looked up.
    TExtrusionSection* section = object->GetSection(curve->IndexOfPoint(point));
    if (!section) return;
    // An automatic section can be made manual at any time. The reverse is offered while at least
    // two sections are manual, so with a single manual section neither command is enabled and that
    // one stays.
    if (section->IsAutomatic())
        EnableCommand(kMakeSectionManualCommand, true);
    else if (object->CountManualSections() > 1)
        EnableCommand(kMakeSectionAutomaticCommand, true);
}

bool TPathPlaneEditor::DoMenuCommand(int32_t command) {
    TExtrusionObject* object = GetObject();
    switch (command) {
    case kImportOutlineCommand:
    case kImportDrawingCommand: {
        if (!object) return false;
        // The imported path is laid against the first manual section's outline.
        TExtrusionSection* first = object->FirstSection();
        // The outline bounds of a section whose drawing holds nothing read as a point: its drawing's
        // own bounds tell that it has no outline.
        if (!first || first->GetOutlineBounds().IsEmpty() || !first->GetDrawing() ||
            first->GetDrawing()->GetBounds().IsEmpty())
            RefuseWithAlert(kNoSectionOutlineAlert);
        // The section test above throws before any file is asked for. A null result means there is
        // nothing to import, yet the command still counts as handled.
        if (std::unique_ptr<TPointerList> shapes = ImportOutlineFile(kOutlineImportKind))
            ImportPath(std::move(shapes), command);
        return true;
    }
    case kMakeSectionManualCommand:
    case kMakeSectionAutomaticCommand: {
        TPathShape* curve = nullptr;
        TControlPoint* point = GetSingleSelectedPoint(curve);
        if (!point || !object) return false;
        const int32_t vertex = curve->IndexOfPoint(point);
        if (command == kMakeSectionManualCommand) {
            GetFreeFormCommandEntries().makeManual(GetModule(), vertex);
        } else {
            // The two entries take different keys: `makeManual` the vertex number, `makeAutomatic`
            // the section itself, which therefore has to be found first.
            TExtrusionSection* section = object->GetSection(vertex);
            if (!section) return false;
            GetFreeFormCommandEntries().makeAutomatic(GetModule(), section, false);
        }
        return true;
    }
    default:
        return TPlaneEditor::DoMenuCommand(command);
    }
}

// `path` points into `shapes`, while `copy` is independent of it. That fixes the order: clone,
// turn the clone, free the imported shapes, then hand over the clone, which lives until this
// method returns.
void TPathPlaneEditor::ImportPath(std::unique_ptr<TPointerList> shapes, int32_t command) {
    std::unique_ptr<TShape2D> copy;
    try {
        TShape2D* firstShape =
            shapes && shapes->Count() > 0 ? static_cast<TShape2D*>(shapes->At(1)) : nullptr;
        TPathShape* path = nullptr;
        if (firstShape && firstShape->GetKind() == kShapePath)
            path = static_cast<TPathShape*>(firstShape);
        else if (firstShape && firstShape->GetKind() == kShapeGroup) {
            // One level is searched: a group whose first child is another group counts as having
            // no path.
            TShape2D* child = static_cast<TShapeGroup*>(firstShape)->GetChild(1);
            if (child && child->GetKind() == kShapePath) path = static_cast<TPathShape*>(child);
        }
        // The refusal throws, so the lines below can use `path`, and with it `firstShape` and
        // `shapes`, without testing for null.
        if (!path) RefuseWithAlert(kNoImportedPathAlert);
        if (path->CountPoints() <= 1) RefuseWithAlert(kOnePointPathAlert);
        // Looks at both levels: several imported shapes, or a single first shape that holds more
        // than one path. It informs the user and the import goes on.
        if (shapes->Count() > 1 || firstShape->CountPaths() > 1) AlertByIDNoParams(kFirstPathOnlyAlert);
        // Straight segments become cubics too: the 3D path is built from cubic segments.
        copy.reset(path->CloneAsCubic(true));
        auto* copiedPath = static_cast<TPathShape*>(copy.get());
        // A path from x = 40 to x = 10 is reversed to run from 10 to 40; with equal x values the
        // direction is kept.
        if (copiedPath->GetFirstPoint()->x > copiedPath->GetLastPoint()->x) copiedPath->Reverse();
        FreeShapes(shapes);
        GetFreeFormCommandEntries().importPath(GetModule(), *copiedPath, command, fSidePlane);
    } catch (...) {
        // Failures and silent refusals alike free what the import made.
        FreeShapes(shapes);
        // Passed on so that the cancelled action also ends for the caller; `copy` is released by
        // its own pointer.
        throw;
    }
}

// Sends the shape editor's question about the path to extend through `GetTargetPath`, so a curve
// is found even when none is selected, and a closed fallback curve raises its alert here.
TPathShape* TPathPlaneEditor::GetOpenPathEnd(uint8_t& atEnd) {
    return GetTargetPath(atEnd);
}

// Factories ----------------------------------------------------------------------------------------

KCommand* TPathPlaneEditor::NewReplaceShapesCommand(int32_t, KCommandHandler*, std::unique_ptr<TPointerList>,
                                                    std::unique_ptr<TPointerList>, bool) {
    // The lists go; the shapes of a new list stay the caller's to free when no command takes them.
    RefuseWithAlert(kPathPlaneStructureAlert);
    // Not reached, since the refusal throws; the return is there for the signature, as in the
    // other refusing factories.
    return nullptr;
}

// A group would take the curves out of the top level, where `PathChild` looks for them.
KCommand* TPathPlaneEditor::NewGroupCommand(int32_t, KCommandHandler*) {
    RefuseWithAlert(kPathPlaneStructureAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewUngroupCommand(int32_t, KCommandHandler*, TShapeGroup*) {
    RefuseWithAlert(kPathPlaneStructureAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewFillGroupCommand(int32_t, KCommandHandler*) {
    RefuseWithAlert(kPathPlaneStructureAlert);
    return nullptr;
}

// A new stacking order would change which curve stands at places 1 to 3.
KCommand* TPathPlaneEditor::NewReorderCommand(int32_t, KCommandHandler*, TShape2D*, bool) {
    RefuseWithAlert(kPathPlaneStructureAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                           std::unique_ptr<TPointerList> shapes, TControlPoint* point) {
    std::unique_ptr<KCommand> made(
        TShapeEditor::NewMoveTracker(number, handler, start, std::move(shapes), point));
    // The base's tracker gets its hook here, but unlike the handle trackers the hook is not
    // started by this method. `made` keeps ownership until the end, so a throwing hook constructor
    // leaks no tracker.
    if (auto* tracker = dynamic_cast<TMoveTracker*>(made.get())) {
        tracker->SetSkipUndoRedoWork(true);
        tracker->SetFeedback(new TMoveVerticesHook(*this, *tracker, point));
    }
    return made.release();
}

// The base makes the tracker, and `WithHandleHook` turns its 2D drag into an edit of the 3D path.
// Converting a point and breaking a handle use the same hook.
KCommand* TPathPlaneEditor::NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                             TPathShape* path, TControlPoint* handle, int16_t mode) {
    return WithHandleHook<TMoveHandleHook>(
        TShapeEditor::NewHandleTracker(number, handler, start, path, handle, mode), *this);
}

KCommand* TPathPlaneEditor::NewRotateTracker(int32_t, KCommandHandler*, Point32, TShape2D*) {
    RefuseWithAlert(kPathPlaneToolAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    // May take the second vertex off the 3D path before a tracker exists. From here until the hook
    // takes over the preparation, a failure has to put that vertex back.
    const TPenPreparation preparation = TExtendPathHook::PreparePen(*this);
    std::unique_ptr<TPenTracker> tracker;
    try {
        tracker.reset(MakePenTracker(number, handler, start, this));
        // The pen only extends the path or an envelope curve here; it never starts a shape.
        if (!tracker || tracker->IsNewPath()) Failure(0);
    } catch (...) {
        // Until the hook holds it, the vertex the preparation took off goes back at once.
        tracker.reset();
        // The tracker is deleted first because putting the vertex back rebuilds the drawings it
        // was made for. With `prepared` false no vertex was taken off, and nothing is inserted.
        if (preparation.prepared) PutBackPreparedVertex(preparation);
        throw;
    }
    tracker->SetSkipUndoRedoWork(true);
    auto* hook = new TExtendPathHook(*this, *tracker, tracker->IsAtEnd(), preparation);
    tracker->SetFeedback(hook);
    hook->Start();
    return tracker.release();
}

void TPathPlaneEditor::PutBackPreparedVertex(const TPenPreparation& preparation) {
    TExtrusionObject* object = GetObject();
    if (!object) return;
    // The records go in as 1, 0, 2, not in array order; a change to their layout in
    // `TPenPreparation` has to be followed here.
    object->InsertVertexRecord(3, preparation.records[1], preparation.records[0], preparation.records[2]);
    // The path has to be refreshed before the projections, which are made from it.
    object->RefreshPath();
    GetModule().RebuildPathProjections();
}

KCommand* TPathPlaneEditor::NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                                   TPathShape* path, TControlPoint* point) {
    return WithHandleHook<TMoveHandleHook>(
        TShapeEditor::NewConvertPointTracker(number, handler, start, path, point), *this);
}

KCommand* TPathPlaneEditor::NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                                  TPathShape* path, TControlPoint* handle) {
    return WithHandleHook<TMoveHandleHook>(
        TShapeEditor::NewBreakHandleTracker(number, handler, start, path, handle), *this);
}

KCommand* TPathPlaneEditor::NewSplitSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                                   TSegment* segment, float t) {
    // Only the path's own segments carry 3D vertices between them.
    if (!path || path != GetPathShape()) Failure(0);
    // Segments count from 1; an index of 0 or less means the segment is not in this path, and the
    // action is cancelled silently.
    const int32_t index = path->IndexOfSegment(segment);
    if (index <= 0) Failure(0);
    std::unique_ptr<TSplitSegmentCommand> command(
        new TSplitSegmentCommand(number, handler, this, path, segment, t));
    command->SetSkipUndoRedoWork(true);
    // The hook gets the same segment and `t` as the 2D command, so both split at one place. The
    // Alt key is read once, when the command is made.
    command->SetObserver(new TInsertVertexHook(*this, index, t, IsAltKeyDown()));
    return command.release();
}

KCommand* TPathPlaneEditor::NewDeletePointCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                                  TControlPoint* point) {
    TExtrusionObject* object = GetObject();
    // A point on an envelope curve has no vertex of its own to delete, so it is refused without an
    // alert.
    if (!object || !path || path != GetPathShape()) Failure(0);
    // Path items: three per vertex, less the first in-handle and the last out-handle.
    const int32_t items = object->GetItemCount();
    // A path of n vertices has 3n - 2 items: 4 for two vertices, 7 for three. An open path
    // therefore needs three vertices before one can go.
    if (items <= 4) RefuseWithAlert(kPathPlaneToolAlert);
    // Four vertices give 10 items and are refused; five give 13 and pass, leaving a loop of four.
    if (object->IsLoop() && items <= 10) RefuseWithAlert(kSmallLoopAlert);
    const int32_t index = path->IndexOfPoint(point);
    if (index <= 0) Failure(0);
    std::unique_ptr<TDeletePointCommand> command(new TDeletePointCommand(number, handler, this, path, point));
    command->SetSkipUndoRedoWork(true);
    command->SetObserver(new TDeleteVertexHook(*this, index));
    return command.release();
}

KCommand* TPathPlaneEditor::NewSubdivideCommand(int32_t number, KCommandHandler* handler, TPathShape* path) {
    TControlPoint* first = path ? path->GetFirstSelectedPoint() : nullptr;
    TSegment* segment = first ? path->FindSegmentStartingAt(first, true) : nullptr;
    // Without a selected point, or with one at which no segment starts, there is no command and no
    // alert.
    if (!segment) return nullptr;
    // Goes through this class's own factory, so the envelope curves are refused and the 3D vertex
    // is inserted just as for a direct split.
    return NewSplitSegmentCommand(number, handler, path, segment, 0.5f);
}

KCommand* TPathPlaneEditor::NewOpenAtSegmentCommand(int32_t, KCommandHandler*, TPathShape*, TSegment*) {
    Failure(0);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewCutPathCommand(int32_t, KCommandHandler*, TPathShape*, TSegment*) {
    Failure(0);
    return nullptr;
}

// A drawn shape would join the top-level shapes whose places identify the curves, so this and the
// next three tools are refused before a tracker exists.
KCommand* TPathPlaneEditor::NewRectangleTracker(int32_t, KCommandHandler*, Point32) {
    RefuseWithAlert(kPathPlaneToolAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewOvalTracker(int32_t, KCommandHandler*, Point32) {
    RefuseWithAlert(kPathPlaneToolAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewPolygonTracker(int32_t, KCommandHandler*, Point32) {
    RefuseWithAlert(kPathPlaneToolAlert);
    return nullptr;
}

KCommand* TPathPlaneEditor::NewRoundRectTracker(int32_t, KCommandHandler*, Point32) {
    RefuseWithAlert(kPathPlaneToolAlert);
    return nullptr;
}

// With no result to return, the exception from the refusal is what stops the new text.
void TPathPlaneEditor::PrepareNewText(TTextShape*) {
    RefuseWithAlert(kPathPlaneStructureAlert);
}
