// shape_editor/TShapeEditor.cpp - the 2D editing pane's controller.
#include "shape_editor/TShapeEditor.h"

#include "draw2d/TDrawStyle.h"
#include "foundation/Failure.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>

namespace {

/// The failure of the hooks that ask the user and that only host editors provide.
constexpr int16_t kNoDialogFailure = 1022;
/// The fill colour of new paths: grey 0.75.
constexpr int32_t kNewPathFillPreset = 7;

/// The look flag that turns on the editor's extra keys (Home, End, Tab, '+').
constexpr uint8_t kExtraKeysLook = 2;

/// The drawing is going: the controller lets go of it.
void DetachFromDrawing(TShapeDrawing*, void* watcher) {
    static_cast<TShapeEditor*>(watcher)->SetDocument(nullptr, nullptr);
}

} // namespace

TShapeEditor::TShapeEditor(KView* paneView, TDrawingPort* port)
    : fPaneView(FailIfNull(paneView)), fPort(FailIfNull(port)),
      fExcludedShapes(std::make_unique<TPointerList>()) {
    fExtraKeys = (GetUIDefaults().nativeLook & kExtraKeysLook) != 0 ? 1 : 0;
}

TShapeEditor::~TShapeEditor() {
    if (fDrawing) UnregisterDrawingWatcher(fDrawing, this);
}

KCommandHandler* TShapeEditor::GetCommandHandler() {
    return fPaneView->GetCommandHandler();
}

void TShapeEditor::SetLink(TPointMapper* link) {
    if (fDrawing) fDrawing->SetLink(link);
}

TPointMapper* TShapeEditor::GetLink() {
    return fDrawing ? fDrawing->GetLink() : nullptr;
}

void TShapeEditor::CommandDone(int32_t) {}
void TShapeEditor::CommandUndone(int32_t) {}
void TShapeEditor::CommandRedone(int32_t) {}
void TShapeEditor::CommandAbandoned(int32_t) {}
void TShapeEditor::CopyToClipboard(int32_t, const TPointerList&) {}
void TShapeEditor::UpdateView(bool) {}
void TShapeEditor::SelectionChanged() {}

TPathShape* TShapeEditor::GetOpenPathEnd(uint8_t& atEnd) {
    atEnd = 0;
    return fDrawing ? fDrawing->GetPathToExtend(atEnd) : nullptr;
}

void TShapeEditor::GetPathStyle(TDrawStyle& style) {
    style = TDrawStyle{};
    style.hasStroke = 1;
    style.hasFill = 1;
    style.width = 1.0f;
    style.fillColor.SetPreset(kNewPathFillPreset);
}

bool TShapeEditor::AskSize(Vector2&) {
    Failure(kNoDialogFailure, 0);
    return false;
}

void TShapeEditor::GetGrid(Vector2& origin, Vector2& spacing) const {
    origin = {fGridOrigin[0], fGridOrigin[1]};
    spacing = {fGridSpacing[0], fGridSpacing[1]};
}

Vector2 TShapeEditor::SnapPoint(Vector2 point) const {
    if ((fSnap != 0) == IsExtraModifierDown()) return point;
    const auto snap = [](float p, float origin, float spacing) {
        return origin + spacing * std::floor((p - origin + spacing / 2) / spacing);
    };
    return {snap(point.x, fGridOrigin[0], fGridSpacing[0]), snap(point.y, fGridOrigin[1], fGridSpacing[1])};
}

void TShapeEditor::SetDocument(TShapeDrawing* drawing, TPointMapper* link) {
    if (fDrawing) UnregisterDrawingWatcher(fDrawing, this);
    fDrawing = drawing;
    SetLink(link);
    if (fDrawing) RegisterDrawingWatcher(fDrawing, this, DetachFromDrawing);
}
