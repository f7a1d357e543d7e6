// scene_window/TCameraToolView.cpp - the camera window's tool bar.
#include "scene_window/TCameraToolView.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "foundation/KObject.h"
#include "scene/TSelection.h"

namespace {

// Keeps the row of camera tools in step with the 3D module of the current selection. A newly
// chosen tool is remembered first and then sent to that module as a message, and the remembered
// tool is selected again when the view is created.
TRegisteredClass<TCameraToolView> gCameraToolViewClass("TCameraToolView");

/// The layout of a tool bar in one row.
constexpr int16_t kRowOrientation = 2;

} // namespace

TCameraToolView::TCameraToolView() = default;

TCameraToolView::~TCameraToolView() = default;

void TCameraToolView::DoPostCreate(KContentHandler* document) {
    TLocalToolbarView::DoPostCreate(document);
    SetOrientation(kRowOrientation);
    SetSelectedTool(fRememberedTool, false);
}

bool TCameraToolView::AskToolChange(int16_t tool) {
    TLocalToolbarView::AskToolChange(tool);
    // Choosing the remembered tool again sends no message; a new one is remembered even when no
    // module is there to receive it.
    if (tool != 0 && tool != fRememberedTool) {
        fRememberedTool = tool;
        TDocumentManager* manager = GetDocumentManager();
        TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
        if (ModuleBase* module = selection ? selection->GetViewModule() : nullptr)
            module->HandleMessage('tool', tool);
    }
    return true;
}

int32_t RegisterCameraToolViewClass() {
    return RegisterClassCreator(&gCameraToolViewClass);
}
