// draw2d/TDrawPattern.h - pattern tiles: the head of a definition (`TDrawingSink::BeginPattern`)
// and a style's reference to a defined pattern by name.
//
// As token text a pattern writes "min ", "max " (x,y each) and "name" (quoted); the transform is
// not written.
#pragma once

#include "draw2d/TDrawTransform.h"

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"

#include <memory>

class TRecordingSink;

class TDrawPattern : public TTokenObject {
public:
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes; a name longer than 31 characters raises -7.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same name, tile and transform.
    bool IsEqual(const TDrawPattern& other) const;

    /// The pattern's name; empty in a style that names no pattern.
    TString31 name;
    /// The tile's rectangle in the tile drawing's own coordinates.
    Vector2 min{0, 0};
    Vector2 max{1, 1};
    TDrawTransform transform;
};

/// A defined pattern: the tile's parameters and the recording of its drawing, which it owns.
class TDrawPatternDef : public TDrawPattern {
public:
    TDrawPatternDef();
    ~TDrawPatternDef() override;
    TDrawPatternDef(const TDrawPatternDef&) = delete;
    TDrawPatternDef& operator=(const TDrawPatternDef&) = delete;

    /// The tile's drawing (null until the definition ends).
    std::unique_ptr<TRecordingSink> tile;
};
