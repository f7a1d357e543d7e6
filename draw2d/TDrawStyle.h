// draw2d/TDrawStyle.h - the stroke and fill style of a 2D path or text run.
//
// A style is a token object written under a key its owner chooses (`WriteBlock`). Only the fill
// and stroke parts that are switched on are written; dashes and the pattern and gradient
// references are set by the importers and never stored.
#pragma once

#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawPattern.h"

#include "foundation/TColor.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

/// Stroke and fill of a path: white fill, black stroke of width 0, miter limit 10, round caps
/// and joins, fill rule 1, neither stroke nor fill switched on.
class TDrawStyle : public TTokenObject {
public:
    /// Dash lengths a style keeps at most.
    static constexpr int kMaxDashes = 8;

    TDrawStyle();

    /// 'hasF'; when set 'colF' (block) and 'fill'. Then 'hasS'; when set 'colS' (block), 'widt',
    /// 'cap ', 'join', and 'mitL' only for miter joins (join 0).
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes; others to the base class.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same stored and importer-set fields (colours compared with `TColor::Equals`), the
    /// pattern and gradient references included.
    bool IsEqual(const TDrawStyle& other) const;

    /// Whether the fill is a named gradient (the gradient reference has a name).
    bool NamesGradient() const { return gradient.name.GetByteLength() > 0; }
    /// Whether the fill is a named pattern (the pattern reference has a name).
    bool NamesPattern() const { return pattern.name.GetByteLength() > 0; }

    TColor fillColor;
    TColor strokeColor;
    float width = 0;
    float miterLimit = 10;
    uint8_t hasStroke = 0;
    uint8_t hasFill = 0;
    int16_t cap = 1;
    /// 0 is a miter join.
    int16_t join = 1;
    int16_t fillRule = 1;
    /// 0..kMaxDashes, set by the importers; not written.
    int16_t dashCount = 0;
    float dashes[kMaxDashes] = {};
    /// When named, the fill is this defined pattern; set by the importers, not written.
    TDrawPattern pattern;
    /// When named, the fill is this defined gradient (its stops not included); set by the
    /// importers, not written.
    TDrawGradient gradient;
};
