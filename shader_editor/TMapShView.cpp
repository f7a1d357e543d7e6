// shader_editor/TMapShView.cpp
#include "shader_editor/TMapShView.h"

#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TMapView.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TTextureMapParams.h"

namespace {

TRegisteredClass<TMapShView> gMapShViewClass("TMapShView");

} // namespace

void RegisterMapShViewClass() {
    (void)gMapShViewClass.GetPosition();
}

TMapShader* TMapShView::GetMapNode() const {
    return dynamic_cast<TMapShader*>(fNode);
}

TMapView* TMapShView::GetPanel() {
    return dynamic_cast<TMapView*>(FindSubView(kMapPanelId));
}

void TMapShView::ActivateNodeParams() {
    TMapShader* node = GetMapNode();
    if (!node) return;
    if (TImageMap* map = node->GetMap()) map->SetActiveParams(&node->GetParams());
}

void TMapShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    ActivateNodeParams();
    TShParamsView::DoEvent(eventNumber, source, data);
}

bool TMapShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    ActivateNodeParams();
    return TShaderView::HandleMouseDown(point, event, data);
}

void TMapShView::SetNode(TShaderNode* node) {
    TShParamsView::SetNode(node);
    TMapShader* mapNode = GetMapNode();
    if (!mapNode) return;
    TMapView* panel = GetPanel();
    auto* box = dynamic_cast<KCheckBox*>(FindSubView(kTransparentKeyBoxId));
    if (!panel || !box) Failure(-5);
    box->SetChecked(mapNode->HasTransparentKey(), true);
    ActivateNodeParams();
    panel->SetMap(mapNode->GetMap(), nullptr, true, true);
}

void TMapShView::CommitNode() {
    TMapShader* node = GetMapNode();
    if (!node) return;
    // 1.
    TMapView* panel = GetPanel();
    if (!panel) Failure(-5);
    ActivateNodeParams();
    // 2. A map newly opened in the panel carries options of its own.
    TImageMap* shown = panel->GetMap();
    const bool fresh = shown != node->GetMap() && shown && shown->GetActiveParams() != &node->GetParams();
    // 3.-4.
    node->SetMap(shown);
    if (fresh) {
        node->GetParams().SetFlipVertical(true);
        node->GetParams().ClearScaleCache();
    }
    // 5. A node used as a value holds the map's grey copy from now on.
    if (node->IsUsedAsScalar() && !node->KeepsColor())
        if (TImageMap* map = node->GetMap()) node->SetMap(map->MakeGreyCopy());
    // 6. The panel shows the node's map; it gives up its use of the one it showed, whose options
    // do not go over to the node's.
    if (node->GetMap() != panel->GetMap()) {
        panel->GiveUpMap();
        panel->SetMap(node->GetMap(), nullptr, true, true);
    }
    // 7. The key and, with it, the alters-opacity flag.
    if (auto* box = dynamic_cast<KCheckBox*>(FindSubView(kTransparentKeyBoxId)))
        node->SetTransparentKey(box->IsChecked());
}

void TMapShView::NodeInserted() {
    TMapShader* node = GetMapNode();
    if (!node || node->GetMap()) return;
    if (DoShaderCommand(kOpenMapCommand)) return;
    if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->PostReplace(nullptr);
}

bool TMapShView::DoShaderCommand(int32_t command) {
    TMapView* panel = GetPanel();
    return panel && panel->HandleMapCommand(command);
}

void TMapShView::SetupShaderMenus() {
    if (TMapView* panel = GetPanel()) panel->SetupMapMenus();
}
