// draw2d/TDrawFillMode.h - what a group or a text frame imposes on its content: a transform, a
// drawing mode, the kind of group and a style.
//
// As token text: "mode" and "type" when not 0, the "styl" block when the mode is 1 or 2 and the
// "tran" block when the transform has anything to apply. The default fill mode writes an empty
// block.
#pragma once

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"

#include "foundation/TTokenObject.h"

#include <cstdint>

/// The kinds of group (`TDrawFillMode::type`).
enum DrawGroupType : int32_t {
    kDrawPlainGroup = 0,
    /// The group's paths together form one filled outline.
    kDrawCompoundPath = 1,
    /// The group's first element clips the others.
    kDrawClipGroup = 2,
    /// A pattern tile placed by the paint emulation.
    kDrawPatternTile = 3,
};

/// The drawing modes of a group (`TDrawFillMode::mode`).
enum DrawGroupMode : int32_t {
    kDrawPlainMode = 0,
    /// The group's style is the style of its paths.
    kDrawStyleMode = 1,
    /// As 1, and feedback handles also go into the port's mask.
    kDrawMaskMode = 2,
    /// Feedback and outlines go straight to the target with the not-xor pen; nested groups keep
    /// the mode.
    kDrawTargetMode = 3,
};

class TDrawFillMode : public TTokenObject {
public:
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes ("styl" and "tran" read into the members' blocks).
    bool ReadToken(OSType key, TStream& stream) override;

    /// Same transform, mode, type and style.
    bool IsEqual(const TDrawFillMode& other) const;

    TDrawTransform transform;
    /// 0 plain; 1 and 2 carry the style; 3 draws feedback straight to the target (and is
    /// inherited by nested groups).
    int32_t mode = 0;
    /// A `DrawGroupType`.
    int32_t type = kDrawPlainGroup;
    TDrawStyle style;
};
