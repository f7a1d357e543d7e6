// modeler_windows/TmdlrNumView.cpp - the free-form modeler's numeric views.
#include "modeler_windows/TmdlrNumView.h"

#include "controls/KButton.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/TPlaneEditor.h"
#include "scene_view/EVView.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDocument.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// PostReplacement uses this for both sides of a replacement, because the command takes the old and
// the new shapes as lists and takes over the lists themselves.
std::unique_ptr<TPointerList> ListOf(TShape2D* shape) {
    auto list = std::make_unique<TPointerList>();
    list->Append(shape);
    return list;
}

/// A field holds what the view showed when it differs from it by no more than float rounding
/// of the values it was computed from (origin offsets, proportions).
bool IsUnchanged(float typed, float shown) {
    // The tolerance grows with the larger value but never falls below that for 1: about 0.005 at
    // 500, and 0.00001 for values under 1.
    return std::fabs(typed - shown) <= 1e-5f * std::max({1.0f, std::fabs(typed), std::fabs(shown)});
}

} // namespace

// TmdlrNumView -------------------------------------------------------------------------------------

TPlaneEditor* TmdlrNumView::GetCurrentEditor() const {
    return fOwner ? fOwner->GetCurrentEditor() : nullptr;
}

TShapeDocument* TmdlrNumView::GetCurrentDocument() const {
    TPlaneEditor* editor = GetCurrentEditor();
    return editor ? editor->GetDrawing() : nullptr;
}

bool TmdlrNumView::IsSectionEditorCurrent() const {
    TPlaneEditor* editor = GetCurrentEditor();
    // An editor is found only through the owner, so a non-null editor means the owner may be
    // dereferenced.
    return editor && editor == fOwner->GetSectionEditor();
}

Vector2 TmdlrNumView::GetOrigin() const {
    TPlaneEditor* editor = GetCurrentEditor();
    // Without an editor the origin is zero, so the fields show plain drawing coordinates.
    return editor ? editor->GetGridOrigin() : Vector2{0, 0};
}

TFixedNumberText* TmdlrNumView::Field(OSType id) {
    return dynamic_cast<TFixedNumberText*>(FindSubView(id));
}

float TmdlrNumView::FieldValue(OSType id) {
    TFixedNumberText* field = Field(id);
    // A missing field reads as 0, so callers need no test of their own.
    return field ? field->GetValue() : 0.0f;
}

void TmdlrNumView::ShowValue(OSType id, float value) {
    // Adding positive zero turns negative zero into zero and leaves other values as they are.
    if (TFixedNumberText* field = Field(id)) field->SetValue(value + 0.0f, true); // no "-0.00"
}

void TmdlrNumView::TargetModuleView() {
    KApplication* application = GetApplication();
    EVView* view = fOwner ? fOwner->GetView() : nullptr;
    if (application && view) application->SetTarget(view);
}

void TmdlrNumView::PostReplacement(TShape2D* shape, TShape2D* clone) {
    // Takes the clone over at once, so that the early return below, or a failure, frees it.
    std::unique_ptr<TShape2D> ownedClone(clone);
    TPlaneEditor* editor = GetCurrentEditor();
    KCommandHandler* handler = editor ? editor->GetCommandHandler() : nullptr;
    if (!handler) return;
    // A path keeps the point selection its clone copied; a group or text is selected whole.
    const bool select = shape->GetKind() != kShapePath;
    // The clone stays owned here while the command is being made, and is released only when the
    // command exists.
    std::unique_ptr<KCommand> command(editor->NewReplaceShapesCommand(kNumViewReplaceCommand, handler,
                                                                      ListOf(shape), ListOf(clone), select));
    ownedClone.release();
    handler->PostCommand(command.get());
    // Given up only after posting has succeeded; a failure in PostCommand would free the command.
    command.release();
}

void TmdlrNumView::ShowBounds(float minX, float maxX, float minY, float maxY) {
    // Positions are shown relative to the grid origin, sizes are not. With the origin at x 10, a
    // shape from 12 to 20 shows left 2 and width 8. The top is the largest y, as y grows upward.
    const Vector2 origin = GetOrigin();
    ShowValue(kNumViewLeftField, minX - origin.x);
    ShowValue(kNumViewTopField, maxY - origin.y);
    ShowValue(kNumViewWidthField, maxX - minX);
    ShowValue(kNumViewHeightField, maxY - minY);
}

void TmdlrNumView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber != kNumViewShowEvent) {
        KView::DoEvent(eventNumber, source, data);
        return;
    }
    TShapeDocument* document = GetCurrentDocument();
    // Starts empty and grows to enclose each selected shape. Without a document or a selection it
    // stays empty.
    TShapeBounds bounds;
    if (document) {
        auto shapes = document->GetSelectedShapes();
        for (int32_t i = 1; i <= shapes->Count(); ++i)
            bounds.AddBounds(static_cast<TShape2D*>(shapes->At(i))->GetBounds());
    }
    // Empty bounds have no usable edges, so the origin is passed for all of them and the four
    // fields show 0.
    if (bounds.IsEmpty())
        ShowBounds(GetOrigin().x, GetOrigin().x, GetOrigin().y, GetOrigin().y);
    else
        ShowBounds(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
    // Read-only: nothing applies these values.
    for (OSType id : {kNumViewLeftField, kNumViewTopField, kNumViewWidthField, kNumViewHeightField})
        if (TFixedNumberText* field = Field(id)) field->SetDimmed(true, true, false);
}

void TmdlrNumView::ApplyPoint(TPathShape* path, TControlPoint* point, Retarget retarget) {
    // Validation comes first, so rejected entries stop the change before any field is read.
    if (!ValidateTree() || !path || !point) return;
    // The point belongs to the original path, so its index is what finds its counterpart in the
    // clone. 0 means the point is not in this path.
    const int32_t index = path->IndexOfPoint(point);
    if (index == 0) return;
    if (retarget == Retarget::Yes) TargetModuleView();
    std::unique_ptr<TPathShape> clone(static_cast<TPathShape*>(path->Clone()));
    TControlPoint* moved = clone->GetPoint(index);
    if (!moved) return;
    TControlPoint* previous = nullptr;
    TControlPoint* next = nullptr;
    // The handles are looked up in the clone too. One that does not exist stays null, and its
    // fields are ignored.
    clone->FindSegmentsAtPoint(moved, previous, next);
    const Vector2 origin = GetOrigin();
    // Undoes the subtraction made when showing: origin 10 and a field of 3 give x 13.
    const Vector2 position{origin.x + FieldValue(kNumViewPointXField),
                           origin.y + FieldValue(kNumViewPointYField)};
    moved->x = position.x;
    moved->y = position.y;
    if (previous) {
        // The handle fields hold offsets from the point, so moving the point carries its handles
        // along. With the point at 13 and an offset of -2 the handle lands at 11.
        previous->x = position.x + FieldValue(kNumViewPreviousXField);
        previous->y = position.y + FieldValue(kNumViewPreviousYField);
    }
    if (next) {
        next->x = position.x + FieldValue(kNumViewNextXField);
        next->y = position.y + FieldValue(kNumViewNextYField);
    }
    // The coordinates were written directly into the points, so bounds worked out earlier would
    // still describe the old shape.
    clone->InvalidateBounds();
    // Unchanged values would only add an undo step that does nothing.
    if (clone->IsEqual(*path, true)) return;
    // PostReplacement takes ownership of the clone, whether or not a command gets posted.
    PostReplacement(path, clone.release());
}

// TmdlrNumPathView ---------------------------------------------------------------------------------

bool TmdlrNumPathView::FindPoint(TPathShape*& path, TControlPoint*& point) const {
    TShapeDocument* document = GetCurrentDocument();
    path = document ? document->GetSelectedPath(true) : nullptr;
    // Both outputs are set on each call, and a point is found only on a found path, so a true
    // answer means that both are usable.
    point = path ? path->GetFirstSelectedPoint() : nullptr;
    return point != nullptr;
}

void TmdlrNumPathView::ShowPoint() {
    TPathShape* path = nullptr;
    TControlPoint* point = nullptr;
    // Both stay null when no point is selected. The loop below then shows zero offsets, dims both
    // groups and does not read the point.
    TControlPoint* handles[2] = {nullptr, nullptr};
    if (FindPoint(path, point)) {
        const Vector2 origin = GetOrigin();
        ShowValue(kNumViewPointXField, point->x - origin.x);
        ShowValue(kNumViewPointYField, point->y - origin.y);
        path->FindSegmentsAtPoint(point, handles[0], handles[1]);
    }
    constexpr OSType kGroups[2] = {kNumViewPreviousHandleGroup, kNumViewNextHandleGroup};
    constexpr OSType kFields[2][2] = {{kNumViewPreviousXField, kNumViewPreviousYField},
                                      {kNumViewNextXField, kNumViewNextYField}};
    for (int side = 0; side < 2; ++side) {
        const TControlPoint* handle = handles[side];
        // Shown as an offset from the point, the form in which ApplyPoint reads it back.
        ShowValue(kFields[side][0], handle ? handle->x - point->x : 0.0f);
        ShowValue(kFields[side][1], handle ? handle->y - point->y : 0.0f);
        if (KView* group = FindSubView(kGroups[side])) group->SetDimmed(handle == nullptr, true, true);
    }
}

void TmdlrNumPathView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kNumViewShowEvent:
        ShowPoint();
        return;
    case kNumViewButtonEvent: {
        // Without a source the id is 0, which matches none of the buttons.
        const OSType id = source ? GetEventSourceId(source) : 0;
        // The corner button matches this test and the next, so it clears both sides, while each
        // retract button clears one. Only the fields change here; the path follows when the values
        // are applied.
        if (id == kNumViewCornerButton || id == kNumViewRetractPreviousButton) {
            ShowValue(kNumViewPreviousXField, 0);
            ShowValue(kNumViewPreviousYField, 0);
        }
        if (id == kNumViewCornerButton || id == kNumViewRetractNextButton) {
            ShowValue(kNumViewNextXField, 0);
            ShowValue(kNumViewNextYField, 0);
        }
        KView::DoEvent(eventNumber, source, data);
        return;
    }
    case kNumViewApplyEvent:
        // Applying works in the section editor only, and the event ends here in either case.
        if (IsSectionEditorCurrent()) {
            TPathShape* path = nullptr;
            TControlPoint* point = nullptr;
            // The answer can be ignored because both outputs are null on failure and ApplyPoint
            // returns on null.
            FindPoint(path, point);
            ApplyPoint(path, point);
        }
        return;
    default:
        KView::DoEvent(eventNumber, source, data);
    }
}

// TmdlrNumGroupView --------------------------------------------------------------------------------

TShape2D* TmdlrNumGroupView::FindShape() const {
    TShapeDocument* document = GetCurrentDocument();
    if (!document) return nullptr;
    // A selected group takes precedence; the text is asked for only when there is none.
    if (TShapeGroup* group = document->GetSelectedGroup()) return group;
    return document->GetSelectedText();
}

bool TmdlrNumGroupView::IsKeepChecked() {
    auto* box = dynamic_cast<KCheckBox*>(FindSubView(kNumViewKeepProportionsBox));
    // A missing box counts as unchecked, so the sides then change independently.
    return box && box->IsChecked();
}

void TmdlrNumGroupView::ShowLock() {
    if (KView* lock = FindSubView(kNumViewProportionsLock)) lock->SetShown(IsKeepChecked(), true);
}

void TmdlrNumGroupView::KeepProportions(TShape2D* shape, OSType field) {
    // Other fields, a missing shape or an unchecked box leave both values as typed.
    if ((field != kNumViewWidthField && field != kNumViewHeightField) || !shape || !IsKeepChecked()) return;
    const TShapeBounds& bounds = shape->GetBounds();
    const float w = bounds.maxX - bounds.minX;
    const float h = bounds.maxY - bounds.minY;
    // The ratio comes from the shape, not from the other field, so repeated edits do not drift.
    // For a shape 40 wide and 20 high, a typed width of 60 gives height 30. A zero width is
    // skipped, as it would be the divisor.
    if (field == kNumViewWidthField && w != 0)
        ShowValue(kNumViewHeightField, FieldValue(kNumViewWidthField) * h / w);
    if (field == kNumViewHeightField && h != 0)
        ShowValue(kNumViewWidthField, FieldValue(kNumViewHeightField) * w / h);
}

void TmdlrNumGroupView::ApplyBounds(TShape2D* shape, Retarget retarget) {
    if (!ValidateTree() || !shape) return;
    KWindow* window = GetWindow();
    // The field being typed in decides which side follows. This has to be read before
    // TargetModuleView moves the target away from it.
    if (KView* focused = window ? window->GetTarget() : nullptr) {
        OSType id = 0;
        focused->GetId(id);
        KeepProportions(shape, id);
    }
    if (retarget == Retarget::Yes) TargetModuleView();
    const TShapeBounds bounds = shape->GetBounds();
    const float left = bounds.minX, right = bounds.maxX, bottom = bounds.minY, top = bounds.maxY;
    const float w = right - left, h = top - bottom;
    // A shape without width or height has no scale factor, since the divisions below would be by
    // zero.
    if (w == 0 || h == 0) return;
    const Vector2 origin = GetOrigin();
    const float typedLeft = FieldValue(kNumViewLeftField), typedTop = FieldValue(kNumViewTopField);
    const float typedWidth = FieldValue(kNumViewWidthField), typedHeight = FieldValue(kNumViewHeightField);
    // Fields that still hold the shown bounds change nothing, though their sums with the origin
    // may differ from the shape's by a rounding.
    if (IsUnchanged(typedLeft, left - origin.x) && IsUnchanged(typedTop, top - origin.y) &&
        IsUnchanged(typedWidth, w) && IsUnchanged(typedHeight, h))
        return;
    // Scaling works from the coordinate zero, so the translation brings the corner back to its
    // typed place. With origin 0, left 10, width 20 and a typed width of 40, sx is 2 and the
    // translation -10: the left edge stays at 10 and the right goes from 30 to 50.
    const float sx = typedWidth / w, sy = typedHeight / h;
    const Vector2 translation{origin.x + typedLeft - sx * left, origin.y + typedTop - sy * top};
    // An exact identity would only add an undo step without effect.
    if (sx == 1 && sy == 1 && translation.x == 0 && translation.y == 0) return;
    TDrawTransform transform;
    transform.SetMatrix(sx, 0, 0, sy, translation);
    // The transform goes to a clone, so the shape in the drawing stays unchanged until the posted
    // command replaces it.
    std::unique_ptr<TShape2D> clone(shape->Clone());
    clone->ApplyTransform(transform, false);
    PostReplacement(shape, clone.release());
}

void TmdlrNumGroupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kNumViewShowEvent:
        // Without a group or text the fields keep what they showed last.
        if (TShape2D* shape = FindShape()) {
            const TShapeBounds& bounds = shape->GetBounds();
            ShowBounds(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
            ShowLock();
        }
        return;
    case kNumViewApplyEvent:
        if (IsSectionEditorCurrent()) ApplyBounds(FindShape());
        return;
    case kNumViewCheckBoxEvent:
        // Other check boxes pass through without touching the lock.
        if (source && GetEventSourceId(source) == kNumViewKeepProportionsBox) ShowLock();
        break;
    case kNumViewFieldChanged:
    case kNumViewFieldStepped:
        // A missing source gives id 0, which KeepProportions ignores as neither width nor height.
        KeepProportions(FindShape(), source ? GetEventSourceId(source) : 0);
        break;
    default:
        break;
    }
    // The edits go on up, so that the palette enables its Apply button.
    KView::DoEvent(eventNumber, source, data);
}

// Registration -------------------------------------------------------------------------------------

void RegisterNumericViewClasses() {
    // Made, and so registered, on the first call only.
    static TRegisteredClass<TmdlrNumView> view("TmdlrNumView");
    static TRegisteredClass<TmdlrNumPathView> pathView("TmdlrNumPathView");
    static TRegisteredClass<TmdlrNumGroupView> groupView("TmdlrNumGroupView");
}
