// modeler_windows/TPlaneEditor.cpp - the plane editors' link onto their plane, their activity
// colour, tool modes and grid.
#include "modeler_windows/TPlaneEditor.h"

#include "modeler_windows/FreeFormModelerModule.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/WorkingBoxPlane.h"

namespace {

/// The panes' editing tools and their tool modes.
constexpr int16_t kToolModes[][2] = {
    {kModelerArrowTool, kArrowTool}, {9500, kPenTool},   {9508, kTextTool},
    {9501, kConvertPointTool},       {9503, kSplitTool}, {9502, kDeleteTool},
    {9504, kRectangleTool},          {9505, kOvalTool},  {9506, kPolygonTool},
    {9507, kRoundRectTool},          {9405, kRotateTool}};

int16_t ToolModeOf(int16_t tool) {
    for (const auto& entry : kToolModes)
        if (entry[0] == tool) return entry[1];
    return kNoTool;
}

} // namespace

// The link ---------------------------------------------------------------------------------------

void TPlaneLink::Map(const float source[3], float result[2], int32_t) {
    Vector2 uv{0, 0};
    fPlane.GetProjector().XYZToUV({source[0] - fOffset.x, source[1] - fOffset.y, 0}, uv, nullptr);
    result[0] = uv.x;
    result[1] = uv.y;
}

void TPlaneLink::Unmap(const float source[3], float result[2], int32_t) {
    Vector2 onPlane{0, 0};
    fPlane.GetProjector().UVToPlane({source[0], source[1]}, onPlane, nullptr, nullptr);
    result[0] = onPlane.x + fOffset.x;
    result[1] = onPlane.y + fOffset.y;
}

// The editor -------------------------------------------------------------------------------------

TPlaneEditor::TPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane)
    : TShapeEditor(&view, view.GetDrawingPort()), fModule(module), fPlane(plane), fLink(plane) {
    fHostFlag = 1;
    fSingleShape = 0;
    fHostModule = &module.fHost;
}

TPlaneEditor::~TPlaneEditor() = default;

void TPlaneEditor::SetActive(bool active) {
    if (active == fActive) return;
    fActive = active;
    fPlane.SetBorderColor(active ? fModule.GetActivePlaneColor() : fModule.GetPlaneColor());
}

void TPlaneEditor::SyncPlaneView() {}

void TPlaneEditor::RefreshLink() {}

int16_t TPlaneEditor::GetSelectionKind() {
    return kOtherSelection;
}

int16_t TPlaneEditor::GetToolMode() {
    return ToolModeOf(fModule.GetCurrentTool());
}

bool TPlaneEditor::IsEditingTool(int16_t tool) {
    return ToolModeOf(tool) != kNoTool;
}

bool TPlaneEditor::DoMouseCommand(Point32, KEvent&, bool& hit) {
    hit = false;
    return false;
}

bool TPlaneEditor::DoKeyEvent(KEvent&) {
    return false;
}

bool TPlaneEditor::DoMenuCommand(int32_t) {
    return false;
}

void TPlaneEditor::SetupMenus() {}

void TPlaneEditor::SetGridOrigin(Vector2 origin) {
    fGridOrigin[0] = origin.x;
    fGridOrigin[1] = origin.y;
}

void TPlaneEditor::SetGridStep(float step) {
    fGridSpacing[0] = step;
    fGridSpacing[1] = step;
}
