// shading/TValueShader.h - the constant leaf nodes: a value ("sval") and a colour ("sclr").
//
// Both are constant over the surface (their bump is the zero vector) and cache the conversion
// to the other kind of result until they are invalidated; the first thread that asks fills the
// cache for all. Stored form: the node's tokens (shading/TShaderNode.h), then "Val " (a float)
// or "colr" (red, green, blue as three comma-separated floats; "Kd  " is read as well).
#pragma once

#include "shading/TShaderNode.h"

/// A constant value; its colour is the RGB grey of the value.
class TValueShader final : public TShaderNode {
public:
    /// Value 0.
    TValueShader();

    /// The value.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The cached grey.
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The zero vector.
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// Also an equal value.
    bool IsEqualTo(TShaderNode* other) override;
    /// The node settings, then the value and the grey cache; in mode 3 a changed value is
    /// announced (parameter 1).
    void CopyTo(int16_t mode, TShaderNode* other) override;
    /// "valu" (float).
    bool GetNodeParameter(OSType key, void* value) override;
    bool SetNodeParameter(OSType key, const void* value) override;

    float GetConstantValue() const { return fValue; }
    /// Stores the value; a change drops the cache and is announced (parameter 1).
    void SetValue(float value);

    /// The base ones, then "VALU" ('qfix').
    void DeclareParameters() override;
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    void WriteInstanceTokens(TStream& stream) override;

protected:
    TShaderNode* NewSameKind() override;

private:
    float fValue = 0;
    TColor fGrey;
};

/// A constant colour; its value weighs red, green and blue 0.59375, 0.3125, 0.09375.
class TPlainColorShader final : public TShaderNode {
public:
    /// Red.
    TPlainColorShader();

    /// The colour as RGB, each component limited to 65535/65536 (cached with the value of the
    /// limited components).
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The value of the unlimited components (cached with their RGB colour) unless `GetColor`
    /// filled the cache first.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The zero vector.
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// Also an equal colour.
    bool IsEqualTo(TShaderNode* other) override;
    /// The node settings, then the colour and the cached value; in mode 3 a changed colour is
    /// announced (parameter 1).
    void CopyTo(int16_t mode, TShaderNode* other) override;
    /// "colr" (a 20-byte `TColor`).
    bool GetNodeParameter(OSType key, void* value) override;
    bool SetNodeParameter(OSType key, const void* value) override;

    const TColor& GetConstantColor() const { return fColor; }
    /// Stores the colour; a change drops the cache and is announced (parameter 1).
    void SetColor(const TColor& color);

    /// The base ones, then "COLO" ('colo').
    void DeclareParameters() override;
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    void WriteInstanceTokens(TStream& stream) override;

protected:
    TShaderNode* NewSameKind() override;

private:
    /// The cached colour and value from `fColor`, each component first limited to `limit`.
    void FillCache(float limit);

    TColor fColor{1};
    TColor fCachedColor;
    float fCachedValue = 0;
};
