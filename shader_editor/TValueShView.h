// shader_editor/TValueShView.h - the node views of the constant leaves: the value node's slider
// "VALU" (the value shown x 100) and the colour node's colour button "COLR". Main thread only.
#pragma once

#include "shader_editor/TShParamsView.h"

/// The controls of the leaf views.
constexpr OSType kValueSliderId = 'VALU';
constexpr OSType kColorButtonId = 'COLR';

/// The value node's view. Registered as "TValueShView".
class TValueShView : public TShParamsView {
public:
    /// The base; with a node the slider "VALU" shows the value x 100 (not redrawn).
    void SetNode(TShaderNode* node) override;
    /// With a node the value becomes the slider's value x 0.01.
    void CommitNode() override;
};

/// The colour node's view. Registered as "TPlainColorShView".
class TPlainColorShView : public TShParamsView {
public:
    /// The base; with a node the button "COLR" shows the node's colour (redrawn).
    void SetNode(TShaderNode* node) override;
    /// With a node the node's colour becomes the button's.
    void CommitNode() override;
    /// The colour window edits the button "COLR"; then the node is dragged as in `TShaderView`.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
};

/// Links the registration of the two classes.
void RegisterLeafShViewClasses();
