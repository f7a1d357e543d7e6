// The colour value: red, green and blue or cyan, magenta, yellow and black, each a float from 0
// to 1, with the conversions between the two models, blending, 16-bit components for drawing
// calls, and two text forms (a compact "RGB(r,g,b)" text and a token block).
//
// The value itself is header-only so that extension modules can use it; the text forms need the
// program's streams and live in TColor.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <iterator>

class TStream;

/// A colour in the RGB or the CMYK model. A plain value: copied by value, no virtual operations.
class TColor {
public:
    enum class Model : int32_t { RGB = 0, CMYK = 1 };

    /// Black in the RGB model.
    constexpr TColor() = default;
    /// One of the presets (`SetPreset`); an unknown index gives black.
    explicit TColor(int32_t preset) { SetPreset(preset); }

    /// Sets a preset, always an RGB colour with component 4 = 0: 0 black, 1 red, 2 green, 3 blue,
    /// 4 yellow, 5 cyan, 6 magenta, 7 light grey (0.75), 8 grey (0.5), 9 dark grey (0.25),
    /// 10 white. Any other index only sets the model to RGB and component 4 to 0.
    void SetPreset(int32_t index);

    Model GetModel() const { return fModel; }
    bool IsRGB() const { return fModel == Model::RGB; }
    bool IsCMYK() const { return fModel == Model::CMYK; }

    /// RGB model, component 4 = 0; each value clamped to 0..1 (NaN becomes 0).
    void SetRGB(float r, float g, float b);
    /// CMYK model; each value clamped to 0..1 (NaN becomes 0).
    void SetCMYK(float c, float m, float y, float k);
    /// The colour as RGB: the stored components, or 1 - c - k, 1 - m - k, 1 - y - k clamped to
    /// 0..1 from CMYK (NaN becomes 1).
    void GetRGB(float& r, float& g, float& b) const;
    /// The colour as CMYK: the stored components, or from RGB c = 1 - r, m = 1 - g, y = 1 - b
    /// with the smallest of the three taken out as k (grey g gives 0, 0, 0, 1 - g).
    void GetCMYK(float& c, float& m, float& y, float& k) const;
    /// Stores the colour in the CMYK model (`GetCMYK`, then `SetCMYK`).
    void ConvertToCMYK();

    /// `GetRGB` as 16-bit values: v below 1 gives v * 65536 truncated (negative values 0), 1 and
    /// above give 0xFFFF.
    void GetRGB16(uint16_t& r, uint16_t& g, uint16_t& b) const;
    void GetCMYK16(uint16_t& c, uint16_t& m, uint16_t& y, uint16_t& k) const;
    /// Each value / 65536, 0xFFFF read as exactly 1; then `SetRGB` / `SetCMYK`.
    void SetRGB16(uint16_t r, uint16_t g, uint16_t b);
    void SetCMYK16(uint16_t c, uint16_t m, uint16_t y, uint16_t k);

    /// a * (1 - t) + b * t for all four components, unclamped. Colours of different models are
    /// both taken to CMYK first. Either colour may be this one.
    void SetBlend(float t, const TColor& a, const TColor& b);

    /// Same model and equal components 1 to 3, and in the CMYK model equal component 4.
    bool Equals(const TColor& other) const;
    bool NotEquals(const TColor& other) const { return !Equals(other); }
    friend bool operator==(const TColor& a, const TColor& b) { return a.Equals(b); }

    /// Component i (1..4) as stored: red or cyan, green or magenta, blue or yellow, black.
    float GetComponent(int index) const { return fComponents[index - 1]; }

private:
    static float Clamped(float value) {
        if (!(value >= 0)) return 0;
        return value > 1 ? 1.0f : value;
    }
    static uint16_t To16(float value) {
        if (!(value > 0)) return 0;
        if (value >= 1) return 0xFFFF;
        return static_cast<uint16_t>(value * 65536.0f);
    }
    static float From16(uint16_t value) { return value == 0xFFFF ? 1.0f : value / 65536.0f; }

    Model fModel = Model::RGB;
    float fComponents[4] = {0, 0, 0, 0};
};

/// "RGB(r,g,b)" or "CMYK(c,m,y,k)", no blanks, the numbers written by `TStream::WriteDouble`.
void WriteColorText(TStream& stream, const TColor& color);
/// Reads the compact text. A model name other than "RGB" or "CMYK" (or longer than 255
/// characters) leaves the colour unchanged; the text is still read up to its ")". Bad numbers
/// raise 17001.
void ReadColorText(TStream& stream, TColor& color);
/// A token block under `key`: 'red ', 'gree', 'blue' for an RGB colour, 'cyan', 'mage', 'yell',
/// 'blac' for a CMYK one, each a real.
void WriteColorTokens(TStream& stream, uint32_t key, const TColor& color);
/// Reads the block that follows a key (-36 when it does not open with "{"). Any CMYK key makes
/// the colour CMYK from the CMYK keys alone (components not given are 0); otherwise any RGB key
/// makes it RGB; a block with neither leaves the colour unchanged. Other keys are skipped.
void ReadColorTokens(TStream& stream, TColor& color);

std::ostream& operator<<(std::ostream& out, const TColor& color);

// Inline definitions ----------------------------------------------------------------------------

inline void TColor::SetPreset(int32_t index) {
    struct Preset {
        float r, g, b;
    };
    static constexpr Preset kPresets[] = {{0, 0, 0},          {1, 0, 0},
                                          {0, 1, 0},          {0, 0, 1},
                                          {1, 1, 0},          {0, 1, 1},
                                          {1, 0, 1},          {0.75f, 0.75f, 0.75f},
                                          {0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f},
                                          {1, 1, 1}};
    fModel = Model::RGB;
    fComponents[3] = 0;
    if (index < 0 || index >= static_cast<int32_t>(std::size(kPresets))) return;
    fComponents[0] = kPresets[index].r;
    fComponents[1] = kPresets[index].g;
    fComponents[2] = kPresets[index].b;
}

inline void TColor::SetRGB(float r, float g, float b) {
    fModel = Model::RGB;
    fComponents[0] = Clamped(r);
    fComponents[1] = Clamped(g);
    fComponents[2] = Clamped(b);
    fComponents[3] = 0;
}

inline void TColor::SetCMYK(float c, float m, float y, float k) {
    fModel = Model::CMYK;
    fComponents[0] = Clamped(c);
    fComponents[1] = Clamped(m);
    fComponents[2] = Clamped(y);
    fComponents[3] = Clamped(k);
}

inline void TColor::GetRGB(float& r, float& g, float& b) const {
    if (IsRGB()) {
        r = fComponents[0];
        g = fComponents[1];
        b = fComponents[2];
        return;
    }
    // Not <= 1 (NaN included) gives 1, below 0 gives 0.
    auto clamp = [](float value) { return !(value <= 1) ? 1.0f : value < 0 ? 0.0f : value; };
    const float k = fComponents[3];
    r = clamp(1 - fComponents[0] - k);
    g = clamp(1 - fComponents[1] - k);
    b = clamp(1 - fComponents[2] - k);
}

inline void TColor::GetCMYK(float& c, float& m, float& y, float& k) const {
    if (IsCMYK()) {
        c = fComponents[0];
        m = fComponents[1];
        y = fComponents[2];
        k = fComponents[3];
        return;
    }
    c = 1 - fComponents[0];
    m = 1 - fComponents[1];
    y = 1 - fComponents[2];
    k = c;
    if (k > m) k = m;
    if (k > y) k = y;
    c -= k;
    m -= k;
    y -= k;
}

inline void TColor::ConvertToCMYK() {
    float c, m, y, k;
    GetCMYK(c, m, y, k);
    SetCMYK(c, m, y, k);
}

inline void TColor::GetRGB16(uint16_t& r, uint16_t& g, uint16_t& b) const {
    float fr, fg, fb;
    GetRGB(fr, fg, fb);
    r = To16(fr);
    g = To16(fg);
    b = To16(fb);
}

inline void TColor::GetCMYK16(uint16_t& c, uint16_t& m, uint16_t& y, uint16_t& k) const {
    float fc, fm, fy, fk;
    GetCMYK(fc, fm, fy, fk);
    c = To16(fc);
    m = To16(fm);
    y = To16(fy);
    k = To16(fk);
}

inline void TColor::SetRGB16(uint16_t r, uint16_t g, uint16_t b) {
    SetRGB(From16(r), From16(g), From16(b));
}

inline void TColor::SetCMYK16(uint16_t c, uint16_t m, uint16_t y, uint16_t k) {
    SetCMYK(From16(c), From16(m), From16(y), From16(k));
}

inline void TColor::SetBlend(float t, const TColor& a, const TColor& b) {
    TColor from = a, to = b;
    if (from.fModel != to.fModel) {
        from.ConvertToCMYK();
        to.ConvertToCMYK();
    }
    fModel = from.fModel;
    for (int i = 0; i < 4; ++i) fComponents[i] = from.fComponents[i] * (1 - t) + to.fComponents[i] * t;
}

inline bool TColor::Equals(const TColor& other) const {
    if (fModel != other.fModel) return false;
    for (int i = 0; i < 3; ++i)
        if (fComponents[i] != other.fComponents[i]) return false;
    return IsRGB() || fComponents[3] == other.fComponents[3];
}
