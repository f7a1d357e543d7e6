// draw2d/TDrawBounds.h - the bounds of a picture, handed to `TDrawingSink::BeginPicture`.
//
// As token text: the "tran" block when the transform has anything to apply, "minH" "minV" "maxH"
// "maxV" only when one of them is not 0, and "mnpH" "mnpV" "mxpH" "mxpV" likewise.
#pragma once

#include "draw2d/TDrawTransform.h"

#include "foundation/TTokenObject.h"

class TDrawBounds : public TTokenObject {
public:
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes ("tran" reads into the transform's block).
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same transform and rectangles.
    bool IsEqual(const TDrawBounds& other) const;

    TDrawTransform transform;
    /// The picture's rectangle.
    float minH = 0, minV = 0, maxH = 0, maxV = 0;
    /// A second rectangle.
    float mnpH = 0, mnpV = 0, mxpH = 0, mxpV = 0;
};
