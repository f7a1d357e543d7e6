// draw2d/TDrawLayer.h - a layer of a picture (`TDrawingSink::BeginLayer`).
//
// As token text: "visi", "lock", "colo" (block) and "name" (quoted).
#pragma once

#include "foundation/TColor.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

class TDrawLayer : public TTokenObject {
public:
    /// Hidden, unlocked, coloured red (RGB 1, 0, 0).
    TDrawLayer();

    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes; a name longer than 31 characters raises -7.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same name, flags and colour.
    bool IsEqual(const TDrawLayer& other) const;

    TString31 name;
    uint8_t visible = 0;
    uint8_t locked = 0;
    /// The colour the layer's selection is shown in.
    TColor color;
};
