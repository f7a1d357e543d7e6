// scene/TLegacyPlacement.h - the placement record a node carries only while a scene file is read
// or written in the old form (placements stored as 'ma  ' matrices by versions up to 3).
#pragma once

#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "scene/TTransform.h"

#include <cstdint>

class TScene;

struct TLegacyPlacement {
    /// 1 when made: the placement still comes from 'ma  ' and waits for the conversion.
    uint8_t legacy = 1;
    Vector3 axisScale{1, 1, 1};
    TTransform placement;
    /// The name of an object node's master ('ob  '), looked up once the scene is known.
    TString255 masterName;
    /// The scene being read (copied from the parent's record).
    TScene* scene = nullptr;
    /// An axis scale was read in the new form ('xyzS'), so old scaling deformers are skipped.
    uint8_t newAxisScaleSeen = 0;
    Vector3 hotPointOffset{0, 0, 0};
};
