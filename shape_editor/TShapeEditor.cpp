// shape_editor/TShapeEditor.cpp - the 2D editing pane's controller.
#include "shape_editor/TShapeEditor.h"

#include "foundation/Failure.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "shapes2d/TShapeDrawing.h"

namespace {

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

void TShapeEditor::SetDocument(TShapeDrawing* drawing, TPointMapper* link) {
    if (fDrawing) UnregisterDrawingWatcher(fDrawing, this);
    fDrawing = drawing;
    SetLink(link);
    if (fDrawing) RegisterDrawingWatcher(fDrawing, this, DetachFromDrawing);
}
