// draw2d/TDrawFillMode.cpp - fill modes as token text.
#include "draw2d/TDrawFillMode.h"

// Stores a group's settings as keyed tokens, leaving out zero numbers and blocks that do not
// apply; `ReadToken` sets just what its key names, so omitted parts keep the target's values.
void TDrawFillMode::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    if (mode != 0) WriteIntToken(stream, 'mode', mode);
    if (type != 0) WriteIntToken(stream, 'type', type);
    // Modes 0 and 3 drop the style, though `IsEqual` compares it in every mode.
    if (mode == 1 || mode == 2) style.WriteBlock(stream, 'styl');
    if (transform.isTr) transform.WriteBlock(stream, 'tran');
}

bool TDrawFillMode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'mode':
        mode = ReadIntToken(stream);
        return true;
    case 'type':
        type = ReadIntToken(stream);
        return true;
    case 'styl':
        style.ReadBlock(stream);
        return true;
    case 'tran':
        transform.ReadBlock(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

bool TDrawFillMode::IsEqual(const TDrawFillMode& other) const {
    return transform.IsEqual(other.transform) && mode == other.mode && type == other.type &&
           style.IsEqual(other.style);
}
