// shader_editor/TMapShView.h - the node view of the texture and movie map nodes: the map panel
// "MAPV" shows the node's map with the node's options, the check box "WHIT" its transparent key.
// Every option change is one undoable parameter command; a new map node without a map asks for
// its image at once and goes again when the user cancels. Main thread only.
#pragma once

#include "shader_editor/TShParamsView.h"

class TMapShader;
class TMapView;

/// The map panel and the transparent key's check box.
constexpr OSType kMapPanelId = 'MAPV';
constexpr OSType kTransparentKeyBoxId = 'WHIT';

/// Registered as "TMapShView".
class TMapShView : public TShParamsView {
public:
    /// The map's active options become the node's, then `TShParamsView`'s.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The map's active options become the node's, then `TShaderView`'s.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The base; with a node "WHIT" shows its key and the panel its map (-5 without "MAPV" or
    /// "WHIT").
    void SetNode(TShaderNode* node) override;
    /// The node takes the panel's map (a newly chosen image starts flipped vertically), its grey
    /// copy when the node is used as a value, and the key of "WHIT" (-5 without "MAPV").
    void CommitNode() override;
    /// A node without a map asks for its image (command 23); cancelled, the editor takes the node
    /// out again.
    void NodeInserted() override;
    /// The panel's map command.
    bool DoShaderCommand(int32_t command) override;
    /// The panel's map menus.
    void SetupShaderMenus() override;

private:
    TMapShader* GetMapNode() const;
    TMapView* GetPanel();
    /// The node's map shows the node's options.
    void ActivateNodeParams();
};

/// Links the registration of the class.
void RegisterMapShViewClass();
