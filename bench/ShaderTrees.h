// bench/ShaderTrees.h - the shader trees the shading benchmarks measure.
#pragma once

#include "shading/ShaderOperators.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TValueShader.h"

#include <cstdint>

namespace bench_shaders {

inline TShaderNode* Value(float value) {
    auto* node = new TValueShader;
    node->SetValue(value);
    return node;
}

inline TShaderNode* Color(int32_t preset) {
    auto* node = new TPlainColorShader;
    node->SetColor(TColor(preset));
    return node;
}

/// Puts `node` into slot `index` of `composite`, which takes it.
inline void Adopt(TCompositeShaderNode& composite, int32_t index, TShaderNode* node) {
    composite.SetSubNode(index, node, true);
}

/// A complex shader with four filled slots: a colour, a mix of two colours by a value, a value,
/// and the sum of two values (one reference, the caller's).
inline TComplexShader* NewFourSlotComplexShader() {
    auto* shader = new TComplexShader;
    Adopt(*shader, 1, Color(1));
    auto* mix = new TMixerShader;
    Adopt(*mix, 1, Color(3));
    Adopt(*mix, 2, Color(10));
    Adopt(*mix, 3, Value(0.25f));
    Adopt(*shader, 2, mix);
    Adopt(*shader, 3, Value(0.5f));
    auto* add = new TAddShader;
    Adopt(*add, 1, Value(0.125f));
    Adopt(*add, 2, Value(0.25f));
    Adopt(*shader, 5, add);
    return shader;
}

} // namespace bench_shaders
