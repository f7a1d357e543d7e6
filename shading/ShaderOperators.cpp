// shading/ShaderOperators.cpp
#include "shading/ShaderOperators.h"

#include "foundation/Failure.h"
#include "scene/ParameterName.h"
#include "shading/ShaderComponents.h"

#include <algorithm>

namespace {

/// Operator nodes produce what the channel they sit in wants.
constexpr uint32_t kOperatorFlags = kChannelKind;

/// Slot 3 of the three-operand nodes: the mix factor.
constexpr int32_t kMixSlot = 3;

/// Parameter names of the declared operands.
constexpr int32_t kFirstOperandName = 38; ///< "ope1", "ope2": 38, 39
constexpr int32_t kFirstMixOperandName = 40; ///< "chaA", "chaB", "mixf": 40, 41, 42

// Unpacks a colour into an array so that the combine operations can loop over its components.
void GetRGB(const TColor& color, float rgb[3]) {
    color.GetRGB(rgb[0], rgb[1], rgb[2]);
}

/// A slot's colour, or `fallback` when the slot is empty or produces none.
TColor ColorOfSlot(TShaderNode* node, int32_t fallbackPreset, const ShadeRequest& request, PaintShapeBounds* element) {
    // The fallback is stored first and GetColor's answer is ignored, so a node that produces no
    // colour must leave its argument untouched for the fallback to survive.
    TColor color(fallbackPreset);
    if (node) node->GetColor(color, request, element);
    return color;
}

// Works like ColorOfSlot: the fallback stands unless the node overwrites it.
float ValueOfSlot(TShaderNode* node, float fallback, const ShadeRequest& request, PaintShapeBounds* element) {
    float value = fallback;
    if (node) node->GetValue(value, request, element);
    return value;
}

/// A slot's value (or `fallback`) and bump (or zero), as the bump operations take them.
struct Operand {
    float value;
    Vector3 bump;
};
// Asks the same node twice, once for its value and once for its bump, because the product and mix
// rules need both. An empty slot gives the fallback value with a zero bump.
Operand OperandOfSlot(TShaderNode* node, float fallback, const ShadeRequest& request, PaintShapeBounds* element) {
    Operand operand{ValueOfSlot(node, fallback, request, element), {}};
    if (node) node->ShadeBump(operand.bump, request, element);
    return operand;
}

} // namespace

// TTwoOperandShader -----------------------------------------------------------------------------------

TTwoOperandShader::TTwoOperandShader() : TTwoOperandShader('sop2', kOperatorEditorView, 2) {}

// Passes on the kind, editor view and slot count of a derived operator; the channel-kind flag is
// the same for all of them.
TTwoOperandShader::TTwoOperandShader(OSType kind, int32_t editorView, int32_t slotCount)
    : TCompositeShaderNode(kind, editorView, kOperatorFlags, slotCount) {}

// Each concrete operator overrides this; one that did not would produce a node of its parent's
// class.
TShaderNode* TTwoOperandShader::NewSameKind() {
    return new TTwoOperandShader;
}

// Fetches both operands and leaves the arithmetic to the virtual CombineValues, so a derived
// operator normally overrides only the combine operations. It answers true even with both slots
// empty, since the fallbacks still give a result.
bool TTwoOperandShader::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    const float a = ValueOfSlot(GetSubNode(1), 0, request, element);
    const float b = ValueOfSlot(GetSubNode(2), 0, request, element);
    value = CombineValues(a, b);
    return true;
}

bool TTwoOperandShader::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    float a[3], b[3], result[3];
    // Preset 10 is white and 0 is black. With slot 1 empty, a subtract node therefore inverts B: a
    // component of 0.3 becomes 1 - 0.3 = 0.7.
    GetRGB(ColorOfSlot(GetSubNode(1), 10, request, element), a);
    GetRGB(ColorOfSlot(GetSubNode(2), 0, request, element), b);
    CombineColors(a, b, result);
    color.SetRGB(result[0], result[1], result[2]);
    return true;
}

bool TTwoOperandShader::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    const Operand a = OperandOfSlot(GetSubNode(1), 0, request, element);
    // B falls back to 1.0 here, not to 0 as in GetValue. A multiply node with only slot 1 filled
    // thus keeps A's bump: bump A * 1 + 0 * value A.
    const Operand b = OperandOfSlot(GetSubNode(2), 1.0f, request, element);
    bump = CombineBumps(a.bump, a.value, b.bump, b.value);
    return true;
}

uint32_t TTwoOperandShader::GetOperandKind(OSType) {
    return kChannelKind;
}

void TTwoOperandShader::DeclareParameters() {
    TCompositeShaderNode::DeclareParameters();
    DeclareSlot(1, 'ope1', kFirstOperandName);
    DeclareSlot(2, 'ope2', kFirstOperandName + 1);
}

void TTwoOperandShader::CombineColors(const float a[3], const float[3], float result[3]) {
    std::copy(a, a + 3, result);
}

float TTwoOperandShader::CombineValues(float a, float) {
    return a;
}

Vector3 TTwoOperandShader::CombineBumps(Vector3 bumpA, float, Vector3, float) {
    return bumpA;
}

// Slots count from 1, so 0 means that the key names no slot.
int32_t TTwoOperandShader::SlotOfSpecialID(OSType key) {
    if (key == 'LEFT') return 1;
    if (key == 'RGHT') return 2;
    return 0;
}

// The two-operand operators ---------------------------------------------------------------------------

TAddShader::TAddShader() : TTwoOperandShader('sadd', kOperatorEditorView, 2) {}

TShaderNode* TAddShader::NewSameKind() {
    return new TAddShader;
}

void TAddShader::CombineColors(const float a[3], const float b[3], float result[3]) {
    // The halves keep components within 0..1: 0.8 and 0.6 give 0.7.
    for (int i = 0; i < 3; ++i) result[i] = 0.5f * a[i] + 0.5f * b[i];
}

// Not halved as the colours are: 0.8 and 0.6 give 1.4, so the result can exceed 1.
float TAddShader::CombineValues(float a, float b) {
    return a + b;
}

// Follows CombineValues, not the halved colours: the slope of a sum is the sum of the slopes.
Vector3 TAddShader::CombineBumps(Vector3 bumpA, float, Vector3 bumpB, float) {
    return AddVector3(bumpA, bumpB);
}

TMultiplyShader::TMultiplyShader() : TTwoOperandShader('smul', kOperatorEditorView, 2) {}

TShaderNode* TMultiplyShader::NewSameKind() {
    return new TMultiplyShader;
}

void TMultiplyShader::CombineColors(const float a[3], const float b[3], float result[3]) {
    for (int i = 0; i < 3; ++i) result[i] = a[i] * b[i];
}

float TMultiplyShader::CombineValues(float a, float b) {
    return a * b;
}

Vector3 TMultiplyShader::CombineBumps(Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) {
    // This is the product rule, so each bump is scaled by the other operand's value. With value A
    // 0.5 and value B 0.2 the result is 0.2 bump A + 0.5 bump B.
    return AddVector3(bumpA.Scaled(valueB), bumpB.Scaled(valueA));
}

TSubtractShader::TSubtractShader() : TTwoOperandShader('smin', kOperatorEditorView, 2) {}

TShaderNode* TSubtractShader::NewSameKind() {
    return new TSubtractShader;
}

void TSubtractShader::CombineColors(const float a[3], const float b[3], float result[3]) {
    // Held at 0 per component: 0.2 - 0.5 gives 0, while the other components keep their own
    // differences.
    for (int i = 0; i < 3; ++i) result[i] = std::max(a[i] - b[i], 0.0f);
}

float TSubtractShader::CombineValues(float a, float b) {
    return std::max(a - b, 0.0f);
}

Vector3 TSubtractShader::CombineBumps(Vector3 bumpA, float, Vector3 bumpB, float) {
    return SubtractVector3(bumpA, bumpB);
}

// TThreeOperandShader ---------------------------------------------------------------------------------

TThreeOperandShader::TThreeOperandShader() : TThreeOperandShader('sop3', kOperatorEditorView) {}

// Builds on the two-operand node with a third slot for the mix factor. The three evaluation
// methods are overridden here, so derived nodes supply the Mix operations, and the inherited
// Combine operations are not used by them.
TThreeOperandShader::TThreeOperandShader(OSType kind, int32_t editorView)
    : TTwoOperandShader(kind, editorView, 3) {}

TShaderNode* TThreeOperandShader::NewSameKind() {
    return new TThreeOperandShader;
}

bool TThreeOperandShader::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    const float m = ValueOfSlot(GetSubNode(kMixSlot), 0, request, element);
    const float a = ValueOfSlot(GetSubNode(1), 0, request, element);
    // With A falling back to 0 and B to 1, a mixer whose slots 1 and 2 are empty answers the
    // factor itself: (1 - m) * 0 + m * 1 = m.
    const float b = ValueOfSlot(GetSubNode(2), 1.0f, request, element);
    value = MixValues(m, a, b);
    return true;
}

bool TThreeOperandShader::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    const float m = ValueOfSlot(GetSubNode(kMixSlot), 0, request, element);
    float a[3], b[3], result[3];
    // The presets are the reverse of the two-operand node's: A is black and B white. With both
    // slots empty, a mixer shows m as a grey, so 0.3 gives 0.3 in each component.
    GetRGB(ColorOfSlot(GetSubNode(1), 0, request, element), a);
    GetRGB(ColorOfSlot(GetSubNode(2), 10, request, element), b);
    MixColors(m, a, b, result);
    color.SetRGB(result[0], result[1], result[2]);
    return true;
}

bool TThreeOperandShader::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    // The factor's bump is fetched along with its value, because a factor that varies over the
    // surface adds relief of its own.
    const Operand m = OperandOfSlot(GetSubNode(kMixSlot), 0, request, element);
    const Operand a = OperandOfSlot(GetSubNode(1), 0, request, element);
    const Operand b = OperandOfSlot(GetSubNode(2), 1.0f, request, element);
    bump = MixBumps(m.value, m.bump, a.bump, a.value, b.bump, b.value);
    return true;
}

// Answers by slot ID what GetSubNodeValueKind answers by index; the two must agree that the mix
// slot takes a scalar.
uint32_t TThreeOperandShader::GetOperandKind(OSType slotID) {
    return slotID == 'MIX ' ? kScalarKind : TTwoOperandShader::GetOperandKind(slotID);
}

uint32_t TThreeOperandShader::GetSubNodeValueKind(int32_t index) {
    return index == kMixSlot ? kScalarKind : TTwoOperandShader::GetSubNodeValueKind(index);
}

void TThreeOperandShader::DeclareParameters() {
    // Calls the composite's version directly, skipping the two-operand one, which would also
    // declare slots 1 and 2 as 'ope1' and 'ope2'.
    TCompositeShaderNode::DeclareParameters();
    DeclareSlot(1, 'chaA', kFirstMixOperandName);
    DeclareSlot(2, 'chaB', kFirstMixOperandName + 1);
    DeclareSlot(kMixSlot, 'mixf', kFirstMixOperandName + 2);
}

void TThreeOperandShader::MixColors(float, const float a[3], const float[3], float result[3]) {
    std::copy(a, a + 3, result);
}

float TThreeOperandShader::MixValues(float, float a, float) {
    return a;
}

Vector3 TThreeOperandShader::MixBumps(float, Vector3, Vector3 bumpA, float, Vector3, float) {
    return bumpA;
}

// Handles its own key first; 'LEFT' and 'RGHT' still resolve to slots 1 and 2 through the base,
// and an unknown key to 0.
int32_t TThreeOperandShader::SlotOfSpecialID(OSType key) {
    return key == 'MIX ' ? kMixSlot : TTwoOperandShader::SlotOfSpecialID(key);
}

// TMixerShader ----------------------------------------------------------------------------------------

TMixerShader::TMixerShader() : TThreeOperandShader('smix', kMixerEditorView) {}

TShaderNode* TMixerShader::NewSameKind() {
    return new TMixerShader;
}

void TMixerShader::MixColors(float m, const float a[3], const float b[3], float result[3]) {
    // The factor is not limited to 0..1. A value outside extrapolates: m = 1.5 with 0.2 and 0.6
    // gives -0.1 + 0.9 = 0.8.
    for (int i = 0; i < 3; ++i) result[i] = (1 - m) * a[i] + m * b[i];
}

float TMixerShader::MixValues(float m, float a, float b) {
    // For example, m = 0.25 with 0.4 and 0.8 gives 0.3 + 0.2 = 0.5.
    return (1 - m) * a + m * b;
}

Vector3 TMixerShader::MixBumps(float m, Vector3 bumpM, Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) {
    const Vector3 mixed = AddVector3(bumpA.Scaled(1 - m), bumpB.Scaled(m));
    // This term comes from the slope of m itself. It vanishes where both values are equal, since
    // moving between equal values changes nothing.
    return AddVector3(mixed, bumpM.Scaled(valueB - valueA));
}

// TGlobalMixerBase ------------------------------------------------------------------------------------

TGlobalMixerBase::TGlobalMixerBase() : TThreeOperandShader('sgmx', kGlobalMixerEditorView) {
    // The node stands for all channels instead of a single one, in keeping with IsGlobalShader.
    StoreChannel(kAllChannels);
    SetEditorMode(3);
}

// Shades both whole shaders into records of their own, then lets CombineRecords write the mix into
// the caller's record. Neither shader sees what the other produced.
void TGlobalMixerBase::ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) {
    TShaderNode* first = GetSubNode(1);
    TShaderNode* second = GetSubNode(2);
    TShaderNode* mix = GetSubNode(kMixSlot);
    if (!mix) {
        // With slots 1 and 2 both empty the record stays as it came in.
        if (TShaderNode* alone = first ? first : second) alone->ShadeChannel(request, element);
        return;
    }
    const float m = ValueOfSlot(mix, 0, request, element);
    // Both copies start from the incoming record, so an empty slot, or a field its shader does not
    // write, takes part in the mix with the incoming value.
    ShadingRecord a = *request.record;
    ShadingRecord b = *request.record;
    // The request is copied so that the caller's stays unchanged. All channels are asked for
    // because the combine step may read every one of them, whatever the caller wanted.
    ShadeRequest requestA = request;
    requestA.record = &a;
    requestA.channels = kAllChannels;
    ShadeRequest requestB = requestA;
    requestB.record = &b;
    if (first) first->ShadeChannel(requestA, element);
    if (second) second->ShadeChannel(requestB, element);
    CombineRecords(m, a, b, *request.record);
}

void TGlobalMixerBase::DependsOnShElem(ShElemDependencies& dependencies) {
    TThreeOperandShader::DependsOnShElem(dependencies);
    // Cleared after the base query so that whatever channels it gathered are dropped.
    dependencies.channels = 0;
}

bool TGlobalMixerBase::IsGlobalShader() {
    return true;
}

TShaderNode* TGlobalMixerBase::MergeFrom(TShaderNode* node) {
    if (!node) return nullptr;
    // A mixer must be recognised before the whole-shader test, because it answers true to
    // IsGlobalShader as well and would otherwise be duplicated instead of merged slot by slot.
    const bool mixer = dynamic_cast<TGlobalMixerBase*>(node) != nullptr;
    if (!mixer && node->IsGlobalShader()) return node->Duplicate(kCopyValues);
    if (mixer) return TCompositeShaderNode::MergeFrom(node);
    // Any other node becomes the host of a new complex shader in its channel.
    auto* complex = static_cast<TComplexShader*>(NewShaderNode('scmp'));
    TFailureFrame frame;
    try {
        // The channel is set before the node goes in, because 'HOST' stands for the slot of the
        // current channel.
        complex->SetCurrentChannel(static_cast<int16_t>(node->GetChannel()), complex->GetSecondChannel());
        // A duplicate goes into the slot, so the node passed in remains its owner's.
        complex->SetSubNodeByID('HOST', node->Duplicate(kCopyValues));
        complex->CopyPreviewFrom(node);
        frame.Remove();
    } catch (const TFailure& failure) { // the caller never saw it
        complex->Release();
        // Raised again with the same number and message once the half-built shader has been
        // released.
        Failure(failure.Number(), failure.Message());
    }
    return complex;
}

TShaderNode* TGlobalMixerBase::ExtractChannel(uint32_t) {
    return nullptr;
}

uint32_t TGlobalMixerBase::GetOperandKind(OSType slotID) {
    return slotID == 'MIX ' || slotID == 'shst' ? kScalarKind : kShaderKind;
}

void TGlobalMixerBase::CombineRecords(float, const ShadingRecord&, const ShadingRecord&, ShadingRecord&) {}

// TGlobalMixerShader ----------------------------------------------------------------------------------

TGlobalMixerShader::TGlobalMixerShader() = default;

TShaderNode* TGlobalMixerShader::NewSameKind() {
    return new TGlobalMixerShader;
}

void TGlobalMixerShader::CombineRecords(float m, const ShadingRecord& a, const ShadingRecord& b,
                                        ShadingRecord& result) {
    // Channel indices start at 1. Each channel is treated as a colour or a scalar according to
    // what the result record offers, and one that is neither is skipped. The lookups in a and b
    // are not tested, so a channel must have the same type in every record.
    for (int32_t i = 1; i <= kChannelCount; ++i) {
        const uint32_t channel = ChannelOfIndex(i);
        if (TColor* color = result.ColorOf(channel)) {
            const TColor& colorA = *a.ColorOf(channel);
            const TColor& colorB = *b.ColorOf(channel);
            *color = colorA;
            // In between, A's colour is copied first and only the mixed components are
            // overwritten, so whatever else the colour holds comes from A. The exact tests at 0
            // and 1 take one side's colour unchanged, without arithmetic.
            if (m == 1.0f)
                *color = colorB;
            else if (m != 0.0f)
                MixColorComponents(*color, colorA, colorB, m);
        } else if (float* value = result.ValueOf(channel)) {
            *value = m * *b.ValueOf(channel) + (1 - m) * *a.ValueOf(channel);
        }
    }
    // A plain linear blend, not rescaled to unit length: (1, 0, 0) and (0, 1, 0) at m = 0.5 give
    // (0.5, 0.5, 0), about 0.71 long.
    result.normal = {m * b.normal.x + (1 - m) * a.normal.x, m * b.normal.y + (1 - m) * a.normal.y,
                     m * b.normal.z + (1 - m) * a.normal.z};
}
