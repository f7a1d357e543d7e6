// shading/ShaderOperators.h - the operator nodes: two operands A and B ("sadd", "smul", "smin"),
// three with a mix factor m ("smix"), and the global mixer ("sgmx"), which mixes two whole
// shaders record by record.
//
// Operands are the nodes of the slots; an empty slot (or one whose node produces nothing)
// gives the default of that operand. Colours are combined as red, green, blue and stored as RGB
// colours (clamped to 0..1); values are not clamped.
//
//   node    colour                    value              bump
//   "sadd"  0.5 A + 0.5 B             A + B              bump A + bump B
//   "smin"  max(A - B, 0)             max(A - B, 0)      bump A - bump B
//   "smul"  A B                       A B                bump A * value B + bump B * value A
//   "smix"  (1 - m) A + m B           (1 - m) A + m B    (1 - m) bump A + m bump B
//                                                          + bump m (value B - value A)
//
// Defaults: two operands, colour A white and B black, values 0 and 0, for the bump values 0 and
// 1.0 with zero bumps; three operands, colour A black and B white, values 0 and 1.0, m 0.
#pragma once

#include "shading/TCompositeShaderNode.h"

/// The two-operand base ("sop2": answers A). Slots 1 ("LEFT", declared "ope1") and 2 ("RGHT",
/// "ope2").
class TTwoOperandShader : public TCompositeShaderNode {
public:
    TTwoOperandShader();

    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The kind of the channel the node sits in (8).
    uint32_t GetOperandKind(OSType slotID) override;
    void DeclareParameters() override;

    // Combine operations, in slot order ----------------------------------------------------------

    /// Red, green, blue of A and B into `result`; A here.
    virtual void CombineColors(const float a[3], const float b[3], float result[3]);
    virtual float CombineValues(float a, float b);
    virtual Vector3 CombineBumps(Vector3 bumpA, float valueA, Vector3 bumpB, float valueB);

protected:
    /// `slotCount` slots, for the three-operand nodes.
    TTwoOperandShader(OSType kind, int32_t editorView, int32_t slotCount);
    TShaderNode* NewSameKind() override;
    int32_t SlotOfSpecialID(OSType key) override;
};

class TAddShader final : public TTwoOperandShader {
public:
    TAddShader();
    void CombineColors(const float a[3], const float b[3], float result[3]) override;
    float CombineValues(float a, float b) override;
    Vector3 CombineBumps(Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) override;

protected:
    TShaderNode* NewSameKind() override;
};

class TMultiplyShader final : public TTwoOperandShader {
public:
    TMultiplyShader();
    void CombineColors(const float a[3], const float b[3], float result[3]) override;
    float CombineValues(float a, float b) override;
    Vector3 CombineBumps(Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) override;

protected:
    TShaderNode* NewSameKind() override;
};

class TSubtractShader final : public TTwoOperandShader {
public:
    TSubtractShader();
    void CombineColors(const float a[3], const float b[3], float result[3]) override;
    float CombineValues(float a, float b) override;
    Vector3 CombineBumps(Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) override;

protected:
    TShaderNode* NewSameKind() override;
};

/// The three-operand base ("sop3": answers A): slots 1 and 2 as the two-operand node (declared
/// "chaA", "chaB") and slot 3, the mix factor m ("MIX ", declared "mixf"), which wants a scalar.
class TThreeOperandShader : public TTwoOperandShader {
public:
    TThreeOperandShader();

    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// Scalar for "MIX ", else the kind of the node's channel.
    uint32_t GetOperandKind(OSType slotID) override;
    /// Scalar for slot 3.
    uint32_t GetSubNodeValueKind(int32_t index) override;
    void DeclareParameters() override;

    // Combine operations with the mix factor, in slot order ----------------------------------------

    /// Red, green, blue of A and B mixed by m into `result`; A here.
    virtual void MixColors(float m, const float a[3], const float b[3], float result[3]);
    virtual float MixValues(float m, float a, float b);
    virtual Vector3 MixBumps(float m, Vector3 bumpM, Vector3 bumpA, float valueA, Vector3 bumpB, float valueB);

protected:
    TThreeOperandShader(OSType kind, int32_t editorView);
    TShaderNode* NewSameKind() override;
    int32_t SlotOfSpecialID(OSType key) override;
};

class TMixerShader final : public TThreeOperandShader {
public:
    TMixerShader();
    void MixColors(float m, const float a[3], const float b[3], float result[3]) override;
    float MixValues(float m, float a, float b) override;
    Vector3 MixBumps(float m, Vector3 bumpM, Vector3 bumpA, float valueA, Vector3 bumpB, float valueB) override;

protected:
    TShaderNode* NewSameKind() override;
};

/// The base of the global mixer: a whole shader whose slots 1 and 2 hold whole shaders and whose
/// slot 3 holds the mix m. Its own `GetColor`, `GetValue` and `ShadeBump` are the three-operand
/// base's.
class TGlobalMixerBase : public TThreeOperandShader {
public:
    /// Mixes the records the two shaders produce (see the .cpp); without a mix the first filled
    /// of slots 1 and 2 shades alone.
    void ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The composite query, then an empty channel mask.
    void DependsOnShElem(ShElemDependencies& dependencies) override;
    bool IsGlobalShader() override;
    /// A whole shader of another class replaces this node (a duplicate of it is answered); a
    /// global mixer is merged slot by slot; any other node is answered wrapped into a new
    /// complex shader's slot of its channel.
    TShaderNode* MergeFrom(TShaderNode* node) override;
    /// Null: a mix of whole shaders has no single channel.
    TShaderNode* ExtractChannel(uint32_t channel) override;
    /// Scalar for "MIX " and "shst", else a whole shader.
    uint32_t GetOperandKind(OSType slotID) override;

    // Combine operation ------------------------------------------------------------------------------

    /// Mixes record `b` into `a` by m; nothing here.
    virtual void CombineRecords(float m, const ShadingRecord& a, const ShadingRecord& b, ShadingRecord& result);

protected:
    TGlobalMixerBase();
};

/// The global mixer ("sgmx"): channel 255.
class TGlobalMixerShader final : public TGlobalMixerBase {
public:
    TGlobalMixerShader();
    /// Each colour channel A's colour, B's (whole) at m = 1, else its first three components
    /// m B + (1 - m) A; each scalar and each component of the normal m B + (1 - m) A. Bytes
    /// 44-51 stay.
    void CombineRecords(float m, const ShadingRecord& a, const ShadingRecord& b, ShadingRecord& result) override;

protected:
    TShaderNode* NewSameKind() override;
};
