// draw2d/TDrawStyle.cpp - stroke and fill style as token text.
#include "draw2d/TDrawStyle.h"

#include "foundation/NumberText.h"

// Stores stroke and fill settings as keyed tokens and compares whole styles. Each part is led by
// its switch, and a part that is off writes the switch alone, so its colour and other values are
// lost on a round trip. `ReadToken` handles each key by itself and does not look at the switches,
// so values for a part that is off are still taken in.
TDrawStyle::TDrawStyle() {
    fillColor.SetRGB(1, 1, 1);
    strokeColor.SetRGB(0, 0, 0);
}

void TDrawStyle::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteBoolToken(stream, 'hasF', hasFill != 0);
    if (hasFill) {
        WriteColorTokens(stream, 'colF', fillColor);
        WriteIntToken(stream, 'fill', fillRule);
    }
    WriteBoolToken(stream, 'hasS', hasStroke != 0);
    if (hasStroke) {
        WriteColorTokens(stream, 'colS', strokeColor);
        WriteFloatToken(stream, 'widt', width);
        WriteIntToken(stream, 'cap ', cap);
        WriteIntToken(stream, 'join', join);
        // The limit matters to miter joins alone; with another join a fresh style reads back with
        // its default of 10.
        if (join == 0) WriteFloatToken(stream, 'mitL', miterLimit);
    }
}

bool TDrawStyle::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'hasF':
        hasFill = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'colF':
        ReadColorTokens(stream, fillColor);
        return true;
    case 'fill':
        fillRule = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'hasS':
        hasStroke = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'colS':
        ReadColorTokens(stream, strokeColor);
        return true;
    case 'widt':
        width = ReadFloatToken(stream);
        return true;
    case 'cap ':
        cap = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'join':
        join = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'mitL':
        miterLimit = ReadFloatToken(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

// Covers the dashes and the pattern and gradient references too, so a style that uses them can
// differ from its reread copy.
bool TDrawStyle::IsEqual(const TDrawStyle& other) const {
    if (!fillColor.Equals(other.fillColor) || !strokeColor.Equals(other.strokeColor)) return false;
    if (width != other.width || miterLimit != other.miterLimit || hasStroke != other.hasStroke ||
        hasFill != other.hasFill || cap != other.cap || join != other.join || fillRule != other.fillRule ||
        dashCount != other.dashCount)
        return false;
    // Compares all eight slots whatever `dashCount` says, so values left behind the used dashes
    // make two styles unequal.
    for (int k = 0; k < kMaxDashes; ++k)
        if (dashes[k] != other.dashes[k]) return false;
    return pattern.IsEqual(other.pattern) && gradient.IsEqual(other.gradient);
}
