// draw2d/TDrawBounds.cpp - picture bounds as token text.
#include "draw2d/TDrawBounds.h"

#include "foundation/NumberText.h"

// Stores a picture's transform and its two rectangles as keyed tokens and takes them back one key
// at a time. Parts with nothing to apply or with all sides 0 are left out, and `ReadToken` sets
// just the part its key names, so a reader has to start from a default object to get the omitted
// parts right.
void TDrawBounds::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    if (transform.isTr) transform.WriteBlock(stream, 'tran');
    // One side other than 0 brings out all four, zeros included: 0, 0, 100, 50 gives four tokens,
    // while 0, 0, 0, 0 gives none.
    if (minH != 0 || minV != 0 || maxH != 0 || maxV != 0) {
        WriteFloatToken(stream, 'minH', minH);
        WriteFloatToken(stream, 'minV', minV);
        WriteFloatToken(stream, 'maxH', maxH);
        WriteFloatToken(stream, 'maxV', maxV);
    }
    if (mnpH != 0 || mnpV != 0 || mxpH != 0 || mxpV != 0) {
        WriteFloatToken(stream, 'mnpH', mnpH);
        WriteFloatToken(stream, 'mnpV', mnpV);
        WriteFloatToken(stream, 'mxpH', mxpH);
        WriteFloatToken(stream, 'mxpV', mxpV);
    }
}

bool TDrawBounds::ReadToken(OSType key, TStream& stream) {
    float* field = nullptr;
    switch (key) {
    case 'tran':
        transform.ReadBlock(stream);
        return true;
    case 'minH':
        field = &minH;
        break;
    case 'minV':
        field = &minV;
        break;
    case 'maxH':
        field = &maxH;
        break;
    case 'maxV':
        field = &maxV;
        break;
    case 'mnpH':
        field = &mnpH;
        break;
    case 'mnpV':
        field = &mnpV;
        break;
    case 'mxpH':
        field = &mxpH;
        break;
    case 'mxpV':
        field = &mxpV;
        break;
    default:
        // Leaves before the shared read below, so `field` points at a member whenever it is
        // dereferenced.
        return TTokenObject::ReadToken(key, stream);
    }
    *field = ReadFloatToken(stream);
    return true;
}

bool TDrawBounds::IsEqual(const TDrawBounds& other) const {
    return transform.IsEqual(other.transform) && minH == other.minH && minV == other.minV &&
           maxH == other.maxH && maxV == other.maxV && mnpH == other.mnpH && mnpV == other.mnpV &&
           mxpH == other.mxpH && mxpV == other.mxpV;
}
