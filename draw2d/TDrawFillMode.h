// draw2d/TDrawFillMode.h - what a group or a text frame imposes on its content: a transform, a
// drawing mode, the kind of group and a style.
//
// FIXME: least form: the fields and their defaults. The token text ('tran', 'mode', 'type',
// 'styl') comes with the drawing value types.
#pragma once

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"

#include <cstdint>

/// The kinds of group (`TDrawFillMode::type`).
enum DrawGroupType : int32_t {
    kDrawPlainGroup = 0,
    /// The group's paths together form one filled outline.
    kDrawCompoundPath = 1,
    /// The group's first element clips the others.
    kDrawClipGroup = 2,
    kDrawPatternTile = 3,
};

class TDrawFillMode {
public:
    TDrawTransform transform;
    /// 0 plain; 1 and 2 carry the style; 3 draws feedback straight to the target.
    int32_t mode = 0;
    /// A `DrawGroupType`.
    int32_t type = kDrawPlainGroup;
    TDrawStyle style;
};
