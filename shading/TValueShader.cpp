// shading/TValueShader.cpp
#include "shading/TValueShader.h"

#include "foundation/NumberText.h"
#include "scene/ParameterName.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

/// Parameter names of the declared values.
constexpr int32_t kColorName = 18;
constexpr int32_t kValueName = 19;
/// The one declared value of either node.
constexpr int32_t kDeclaredValue = 1;
/// The largest component of the colour a colour node answers.
constexpr float kColorLimit = 65535.0f / 65536.0f;

} // namespace

// TValueShader -------------------------------------------------------------------------------------

TValueShader::TValueShader() : TShaderNode('sval', kValueEditorView, kScalarKind) {
    SetHasOwnPreview(true);
}

TShaderNode* TValueShader::NewSameKind() {
    return new TValueShader;
}

bool TValueShader::GetValue(float& value, const ShadeRequest&, PaintShapeBounds*) {
    value = fValue;
    return true;
}

bool TValueShader::GetColor(TColor& color, const ShadeRequest&, PaintShapeBounds*) {
    // The grey is built on the first request after an invalidation and then reused; `fGrey` must
    // be read only after this call has returned.
    FillCacheOnce([this] { fGrey.SetRGB(fValue, fValue, fValue); });
    color = fGrey;
    return true;
}

bool TValueShader::ShadeBump(Vector3& bump, const ShadeRequest&, PaintShapeBounds*) {
    bump = {};
    return true;
}

bool TValueShader::IsEqualTo(TShaderNode* other) {
    // The cast is reached only when the base comparison has succeeded, so the order of the two
    // tests matters.
    return TShaderNode::IsEqualTo(other) && static_cast<TValueShader*>(other)->fValue == fValue;
}

void TValueShader::CopyTo(int16_t mode, TShaderNode* other) {
    TShaderNode::CopyTo(mode, other);
    auto* value = static_cast<TValueShader*>(other);
    // The difference has to be taken before the value is overwritten, since the announcement below
    // depends on it.
    const bool changed = value->fValue != fValue;
    value->fValue = fValue;
    value->fGrey = fGrey;
    // The announcement is made on the target, whose value changed, not on this node.
    if (mode == kCopyIntoExisting && changed) value->ValueChanged(kDeclaredValue);
}

bool TValueShader::GetNodeParameter(OSType key, void* value) {
    if (key != 'valu') return TShaderNode::GetNodeParameter(key, value);
    // The caller's buffer is untyped; it must hold at least a float but needs no particular
    // alignment.
    std::memcpy(value, &fValue, sizeof fValue);
    return true;
}

bool TValueShader::SetNodeParameter(OSType key, const void* value) {
    if (key != 'valu') return TShaderNode::SetNodeParameter(key, value);
    float newValue;
    std::memcpy(&newValue, value, sizeof newValue);
    // Going through the setter drops the cached grey and announces the change; setting the value
    // the node already has does neither.
    SetValue(newValue);
    return true;
}

void TValueShader::SetValue(float value) {
    if (value == fValue) return;
    fValue = value;
    // The cache is dropped before the announcement, so a listener that asks for the colour at once
    // gets the new grey.
    Invalidate();
    ValueChanged(kDeclaredValue);
}

void TValueShader::DeclareParameters() {
    TShaderNode::DeclareParameters();
    // `ValueChanged` is called with `kDeclaredValue`, which must remain the index that this
    // declaration receives.
    DeclareValue(&fValue, ParameterName(kValueName), 'VALU', 'qfix');
}

bool TValueShader::ReadInstanceToken(OSType key, TStream& stream) {
    if (key != 'Val ') return TShaderNode::ReadInstanceToken(key, stream);
    // Reading stores the value directly: the cache is dropped, but unlike in `SetValue` nothing is
    // announced.
    fValue = ReadFloatToken(stream);
    Invalidate();
    return true;
}

void TValueShader::WriteInstanceTokens(TStream& stream) {
    TShaderNode::WriteInstanceTokens(stream);
    WriteFloatToken(stream, 'Val ', fValue);
}

// TPlainColorShader --------------------------------------------------------------------------------

TPlainColorShader::TPlainColorShader() : TShaderNode('sclr', kColorEditorView, kColorKind) {
    SetHasOwnPreview(true);
}

TShaderNode* TPlainColorShader::NewSameKind() {
    return new TPlainColorShader;
}

// Colour and value come from the same limited components, so the two cached results agree. There
// is no lower bound: negative components pass through.
void TPlainColorShader::FillCache(float limit) {
    float red, green, blue;
    fColor.GetRGB(red, green, blue);
    red = std::min(red, limit);
    green = std::min(green, limit);
    blue = std::min(blue, limit);
    fCachedColor.SetRGB(red, green, blue);
    // The weights add up to 1, so a grey keeps its level. A red of 2 with no green or blue gives
    // 1.1875 unlimited, but about 0.5937 under `kColorLimit`.
    fCachedValue = 0.59375f * red + 0.3125f * green + 0.09375f * blue;
}

bool TPlainColorShader::GetColor(TColor& color, const ShadeRequest&, PaintShapeBounds*) {
    FillCacheOnce([this] { FillCache(kColorLimit); });
    color = fCachedColor;
    return true;
}

bool TPlainColorShader::GetValue(float& value, const ShadeRequest&, PaintShapeBounds*) {
    // An infinite limit leaves the components as they are. Both getters share one cache, so the
    // first to run after an invalidation settles the limit: with a red of 2, an earlier `GetColor`
    // makes this answer about 0.5937 instead of 1.1875.
    FillCacheOnce([this] { FillCache(std::numeric_limits<float>::infinity()); });
    value = fCachedValue;
    return true;
}

bool TPlainColorShader::ShadeBump(Vector3& bump, const ShadeRequest&, PaintShapeBounds*) {
    bump = {};
    return true;
}

bool TPlainColorShader::IsEqualTo(TShaderNode* other) {
    return TShaderNode::IsEqualTo(other) && static_cast<TPlainColorShader*>(other)->fColor.Equals(fColor);
}

void TPlainColorShader::CopyTo(int16_t mode, TShaderNode* other) {
    TShaderNode::CopyTo(mode, other);
    auto* color = static_cast<TPlainColorShader*>(other);
    // Compared before the assignment below, which would otherwise hide the change.
    const bool changed = !color->fColor.Equals(fColor);
    color->fColor = fColor;
    color->fCachedValue = fCachedValue;
    if (mode == kCopyIntoExisting && changed) color->ValueChanged(kDeclaredValue);
}

bool TPlainColorShader::GetNodeParameter(OSType key, void* value) {
    if (key != 'colr') return TShaderNode::GetNodeParameter(key, value);
    // The whole `TColor` is copied out byte by byte, so the buffer must have room for
    // `sizeof(TColor)`, not just for three floats.
    std::memcpy(value, &fColor, sizeof fColor);
    return true;
}

bool TPlainColorShader::SetNodeParameter(OSType key, const void* value) {
    if (key != 'colr') return TShaderNode::SetNodeParameter(key, value);
    // The bytes go into a local colour first, so that `SetColor` can still compare them with the
    // old one and skip an equal colour.
    TColor color;
    std::memcpy(&color, value, sizeof color);
    SetColor(color);
    return true;
}

void TPlainColorShader::SetColor(const TColor& color) {
    if (color.Equals(fColor)) return;
    fColor = color;
    // Both cached results go stale together, and they do so before listeners hear of the change.
    Invalidate();
    ValueChanged(kDeclaredValue);
}

void TPlainColorShader::DeclareParameters() {
    TShaderNode::DeclareParameters();
    DeclareValue(&fColor, ParameterName(kColorName), 'COLO', 'colo');
}

bool TPlainColorShader::ReadInstanceToken(OSType key, TStream& stream) {
    // Either key fills the same colour; only "colr" is written back.
    if (key != 'colr' && key != 'Kd  ') return TShaderNode::ReadInstanceToken(key, stream);
    float red, green, blue;
    ReadThreeFloats(stream, red, green, blue);
    fColor.SetRGB(red, green, blue);
    Invalidate();
    return true;
}

void TPlainColorShader::WriteInstanceTokens(TStream& stream) {
    TShaderNode::WriteInstanceTokens(stream);
    float red, green, blue;
    // The components come from `fColor` itself, not from the cache, so values above the limit
    // survive being stored and read again.
    fColor.GetRGB(red, green, blue);
    WriteThreeFloatsToken(stream, 'colr', red, green, blue);
}
