// draw2d/TDrawLayer.cpp - layers as token text.
#include "draw2d/TDrawLayer.h"

// Stores a layer's flags, colour and name as keyed tokens, with all four written every time,
// defaults included.
TDrawLayer::TDrawLayer() {
    color.SetRGB(1, 0, 0);
}

void TDrawLayer::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteBoolToken(stream, 'visi', visible != 0);
    WriteBoolToken(stream, 'lock', locked != 0);
    WriteColorTokens(stream, 'colo', color);
    WriteStringToken(stream, 'name', name);
}

bool TDrawLayer::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'visi':
        // Reading brings a flag to 0 or 1, and writing takes any other value than 0 as set.
        // `IsEqual` compares the raw bytes, so flags of 1 and 2 differ although they write the
        // same token.
        visible = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'lock':
        locked = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'colo':
        ReadColorTokens(stream, color);
        return true;
    case 'name':
        name = ReadStringToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

bool TDrawLayer::IsEqual(const TDrawLayer& other) const {
    return name.Equals(other.name) && visible == other.visible && locked == other.locked &&
           color.Equals(other.color);
}
