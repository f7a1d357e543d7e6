// draw2d/TDrawBounds.h - the bounds of a picture, handed to `TDrawingSink::BeginPicture`.
//
// FIXME: least form: the fields and their defaults. The token text comes with the drawing value
// types.
#pragma once

#include "draw2d/TDrawTransform.h"

class TDrawBounds {
public:
    TDrawTransform transform;
    /// The picture's rectangle.
    float minH = 0, minV = 0, maxH = 0, maxV = 0;
    /// A second rectangle.
    float mnpH = 0, mnpV = 0, mxpH = 0, mxpV = 0;
};
