// draw2d/TDrawPattern.cpp - pattern tiles as token text.
#include "draw2d/TDrawPattern.h"

#include "draw2d/TRecordingSink.h"

#include "foundation/NumberText.h"

// Stores a pattern's tile rectangle and name as keyed tokens; the transform counts in `IsEqual`
// but has no key, so it does not survive a round trip.
void TDrawPattern::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteVector2Token(stream, 'min ', min);
    WriteVector2Token(stream, 'max ', max);
    WriteStringToken(stream, 'name', name);
}

bool TDrawPattern::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'min ':
        ReadVector2Value(stream, min);
        return true;
    case 'max ':
        ReadVector2Value(stream, max);
        return true;
    case 'name':
        name = ReadStringToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

bool TDrawPattern::IsEqual(const TDrawPattern& other) const {
    return name.Equals(other.name) && min == other.min && max == other.max &&
           transform.IsEqual(other.transform);
}

TDrawPatternDef::TDrawPatternDef() = default;
// Defined here, where `TRecordingSink` is included: the `unique_ptr` needs the complete type to
// delete the tile, and the header only declares it.
TDrawPatternDef::~TDrawPatternDef() = default;
