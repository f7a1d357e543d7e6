// paint_view/PaintViewModule.cpp - the paint view module: target, preferences, menus, messages,
// notices, drops and the shader editor's link.
#include "paint_view/PaintViewModule.h"

#include "foundation/TDynamicArray.h"
#include "framework/KPolygon.h"
#include "paint/ActivePaintModule.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"

PaintViewModule::PaintViewModule(int16_t number) : ViewModule(number), fBrush(new TSoftPaintBrush) {}

PaintViewModule::~PaintViewModule() {
    StopPaintThreads();
    if (GetActivePaintModule() == this) SetActivePaintModule(nullptr);
}

void PaintViewModule::AttachObject(TSceneNode* object) {
    ViewModule::AttachObject(object);
}
void PaintViewModule::DetachFromWindow() {
    ViewModule::DetachFromWindow();
}
void PaintViewModule::InstallViews(KView* clientView) {
    ViewModule::InstallViews(clientView);
}
void PaintViewModule::SetupMenus() {
    ViewModule::SetupMenus();
}
bool PaintViewModule::DoKeyEvent(KEvent* event) {
    return ViewModule::DoKeyEvent(event);
}
bool PaintViewModule::DoCommand(int32_t command) {
    return ViewModule::DoCommand(command);
}
void PaintViewModule::ToolChanged(int16_t oldTool, int16_t newTool) {
    ViewModule::ToolChanged(oldTool, newTool);
}
void PaintViewModule::ShowToolbar() {
    ModuleBase::ShowToolbar();
}
bool PaintViewModule::Activate(bool active) {
    return ViewModule::Activate(active);
}
void PaintViewModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    ViewModule::Notify(scene, notice, data);
}
intptr_t PaintViewModule::HandleMessage(OSType message, intptr_t data) {
    return ViewModule::HandleMessage(message, data);
}
void PaintViewModule::SetSelection(TSelection* selection) {
    fSelection = selection;
}
TSelection* PaintViewModule::GetSelection() {
    return fSelection;
}
void PaintViewModule::SelectionChanged() {
    fTarget.FollowSelection(fSelection);
}
KView* PaintViewModule::FindDropTarget(OSType kind, Point32 point, OSType& accepted) {
    return ViewModule::FindDropTarget(kind, point, accepted);
}
void PaintViewModule::DropItems(OSType kind, Point32 point, void* items) {
    ViewModule::DropItems(kind, point, items);
}
bool PaintViewModule::IsModelerView() {
    return false;
}
bool PaintViewModule::IsPaintToolActive() {
    const int16_t tool = GetCurrentTool();
    return tool >= kFirstPaintTool && tool <= kLastPaintTool;
}
void PaintViewModule::SetPaintMode(int32_t mode) {
    fPaintMode = mode;
}
bool PaintViewModule::SetPaintTarget(TSceneNode*, int32_t, bool) {
    return false;
}
void PaintViewModule::AddShapeAndRefresh(const TPickRecord&, TPaintShapeList*, TPaintShapeBase*, bool) {}
void PaintViewModule::SetSelectionHighlight(bool) {}
PaintDropTarget* PaintViewModule::PickObjectAt(Point32, TSceneNode*) {
    return nullptr;
}
void PaintViewModule::PickPaintSurface(int16_t, int16_t, TPickRecord&) {}
void PaintViewModule::PostApplyShaderCommand(const PaintDropTarget&, TShaderNode*) {}
void PaintViewModule::OpenShapeShader(TShaderNode*) {}
TShaderNode* PaintViewModule::GetCurrentPaintShader() {
    return nullptr;
}
void PaintViewModule::RefreshShaderEditor() {}
void PaintViewModule::UpdateShaderEditorPreview(ShaderEditorModule*) {}
void PaintViewModule::SetBrush(TPaintBrush* brush) {
    fBrush.reset(brush);
}
void PaintViewModule::InvalidateRenderFor(TSceneNode*, bool) {}
void PaintViewModule::UpdateDragArea(int32_t) {}
void PaintViewModule::BeginRegionImport(TImageRegionTracker*) {}
void PaintViewModule::RefreshPaintPreferences() {}
KView* PaintViewModule::GetSharedBrushWindow() {
    return nullptr;
}
PaintDropTarget& PaintViewModule::GetDropTarget() {
    static PaintDropTarget target;
    return target;
}
void PaintViewModule::MakeBrushWindow() {}
void PaintViewModule::ShowBrushWindow() {}
void PaintViewModule::HideBrushWindow() {}
TPaintShapeList* PaintViewModule::GetTargetShapeList(bool) const {
    return nullptr;
}
bool PaintViewModule::IsNodeInBranch(TSceneNode*) {
    return false;
}
bool PaintViewModule::IsAttachedScene(TScene*) {
    return false;
}
void PaintViewModule::RefreshNodeRender(TSceneNode*, bool) {}

void RegisterShadingEditor() {}
