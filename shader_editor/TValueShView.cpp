// shader_editor/TValueShView.cpp
#include "shader_editor/TValueShView.h"

#include "controls/TColorChooser.h"
#include "controls/TSlider.h"
#include "foundation/KObject.h"
#include "shading/TValueShader.h"

namespace {

// Carries one constant between a shader node and one control: `SetNode` puts the node's value into
// the slider or colour button, and `CommitNode` writes the control back into the node. With a null
// node, a node of another class or a missing control, neither the constant nor the control is
// changed.
TRegisteredClass<TValueShView> gValueShViewClass("TValueShView");
TRegisteredClass<TPlainColorShView> gPlainColorShViewClass("TPlainColorShView");

/// The value's scale on the slider.
constexpr double kSliderScale = 100.0;

} // namespace

// A call from start-up code refers to this file, so a linker taking it from a static library keeps
// it, and the two static registrations above with it.
void RegisterLeafShViewClasses() {
    (void)gValueShViewClass.GetPosition();
    (void)gPlainColorShViewClass.GetPosition();
}

void TValueShView::SetNode(TShaderNode* node) {
    TShParamsView::SetNode(node);
    auto* value = dynamic_cast<TValueShader*>(node);
    if (!value) return;
    if (auto* slider = dynamic_cast<TSlider*>(FindSubView(kValueSliderId)))
        slider->SetFloatValue(value->GetConstantValue() * kSliderScale, false);
}

// Divides by the factor `SetNode` multiplied by: 0.25 shows as 25 and comes back as 0.25.
void TValueShView::CommitNode() {
    auto* value = dynamic_cast<TValueShader*>(fNode);
    if (!value) return;
    if (auto* slider = dynamic_cast<TSlider*>(FindSubView(kValueSliderId)))
        value->SetValue(static_cast<float>(slider->GetFloatValue() / kSliderScale));
}

void TPlainColorShView::SetNode(TShaderNode* node) {
    TShParamsView::SetNode(node);
    auto* colour = dynamic_cast<TPlainColorShader*>(node);
    if (!colour) return;
    if (auto* button = dynamic_cast<TColorButton*>(FindSubView(kColorButtonId)))
        // The colour window shows the node's colour when it is editing this button.
        button->SetColor(colour->GetConstantColor(), true, true);
}

void TPlainColorShView::CommitNode() {
    auto* colour = dynamic_cast<TPlainColorShader*>(fNode);
    if (!colour) return;
    if (auto* button = dynamic_cast<TColorButton*>(FindSubView(kColorButtonId))) {
        TColor chosen;
        button->GetColor(chosen);
        colour->SetColor(chosen);
    }
}

bool TPlainColorShView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // Done before the base handles the click, whose result is the one returned.
    if (auto* button = dynamic_cast<TFramableColorButton*>(FindSubView(kColorButtonId)))
        button->MakeCurrent();
    return TShParamsView::DoMouseDown(point, event, data);
}
