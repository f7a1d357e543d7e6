// modelers/freeform/TTextObject3D.h - the 3D text master ('tx  '): an extrusion object whose path
// and sections are generated from one 2D text shape, a depth and an optional bevel at the back
// and at the front face. The path is regenerated before every mesh build.
//
// Body of the master: the primitive's keys ('fidl' last), then, when there is a text, a 'pv  '
// outline block holding the one text shape, then 'ed  ' (depth), 'fbt ', 'fbd ', 'fbh ' (front
// bevel kind, depth, height) and 'bbt ', 'bbd ', 'bbh ' (the same for the back). The extrusion's
// own keys (path, flags, grid) are neither written nor read.
//
// The extrusion axis is the second coordinate: the back face lies at 0, the front face at the
// depth. Outlines are the text's glyph outlines scaled by 1/8.
#pragma once

#include "modelers/freeform/TExtrusionObject.h"

#include <cstdint>

class TObjectNode;
class TShape2D;
class TTextShape;

/// The icon family of 3D text objects.
constexpr int16_t kTextObjectIconId = 5016;
/// The alert shown when 3D text is asked for while no font is installed.
constexpr int16_t kNoFontsAlertId = 9505;
/// The scale from text points to outline units.
constexpr float kTextOutlineScale = 0.125f;

/// The bevel profiles: none, straight, the two quarter curves, the half-depth curve and the
/// scaled-handle profile.
enum TextBevelKind : int16_t {
    kBevelNone = 0,
    kBevelStraight = 1,
    kBevelQuarterIn = 2,
    kBevelQuarterOut = 3,
    kBevelHalfDepth = 4,
    kBevelScaledHandles = 5,
};

class TTextObject3D : public TExtrusionObject {
public:
    /// No text, depth 1, both bevels of kind 0 with depth and height 0.125; centre scaling on,
    /// fidelity 0.875.
    TTextObject3D();
    /// Deletes the text, then the extrusion's parts.
    ~TTextObject3D() override;

    // Token object -----------------------------------------------------------------------------
    /// The seven parameter keys; 'pv  ' (a drawing whose first top-level shape becomes the text
    /// when it is a text shape; the rest is deleted); every other key to the primitive.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The primitive's keys, the text in a 'pv  ' block (when there is one), the parameters.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'tx  '; }

    // Master -----------------------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// `CopyTo` into this object from `source` unless it is this object.
    void CopyFrom(int16_t mode, TTextObject3D* source);
    /// The extrusion's copy, then a clone of the text and the seven parameters. `target` must
    /// be a `TTextObject3D`.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return kTextObjectIconId; }
    /// Always true: the parameters are edited, not the path.
    bool CanEdit() override { return true; }
    /// When a font is installed, the primitive's instance (a node holding a copy of its own);
    /// otherwise shows alert 9505 and answers null.
    TObjectNode* MakeInstance() override;
    /// True when the font list is not empty.
    bool CanMakeInstance();

    /// `RebuildPath`: the path is regenerated before the extrusion builds its meshes.
    bool BuildMesh() override;

    // Parameters: every setter drops the cached geometry ----------------------------------------
    /// The text shape (owned); null when there is none.
    TTextShape* GetText() const { return fText; }
    /// Deletes the previous text and takes `text` (may be null).
    void SetText(TTextShape* text);
    float GetDepth() const { return fDepth; }
    void SetDepth(float depth);
    /// The front (`front` true) or back bevel kind.
    int16_t GetBevelKind(bool front) const { return front ? fFrontKind : fBackKind; }
    /// Kind 0 also sets that bevel's depth and height to 0 (a later kind does not restore them).
    void SetBevelKind(int16_t kind, bool front);
    void GetBevelSize(bool front, float& depth, float& height) const;
    void SetBevelSize(float depth, float height, bool front);

    // Path generation --------------------------------------------------------------------------
    /// Regenerates the path and the sections from the parameters, then builds the meshes as
    /// every extrusion object does. Raises 1017 for a bevel kind outside 0..5.
    bool RebuildPath();
    /// The path and sections alone (everything `RebuildPath` does before the meshes): an empty
    /// path without a text; otherwise the back face, the back bevel, the end of the body and the
    /// front bevel, each a vertex with its own section. Raises 1017 for a bevel kind outside
    /// 0..5 and 1015 when a section drawing is missing.
    void RegeneratePath();
    /// A new shape (owned by the caller): the text as plain groups and paths of cubic segments,
    /// scaled by 1/8 about the origin. Null without a text.
    TShape2D* MakeSectionText() const;
    /// Straight handles between the previous centre `a` and the new centre `d`: `out` (the
    /// out-handle of `a`) becomes a copy of `a`, `in` (the in-handle of `d`) a copy of `d`,
    /// neither with a section.
    static void SetStraightHandles(const TPathPointRecord& a, const TPathPointRecord& d, TPathPointRecord& out,
                                   TPathPointRecord& in);
    /// The handles of a bevel of `kind`, `depth` and `height` between centres `a` and `d` (whose
    /// sections give the outline heights), at the front or the back: positions along the axis and
    /// envelope values of the profile. For kinds 2 to 5 the records are left as they are when
    /// either outline has height 0. Raises 1017 for a kind outside 1..5.
    static void SetBevelHandles(int16_t kind, float depth, float height, bool front, const TPathPointRecord& a,
                                const TPathPointRecord& d, TPathPointRecord& out, TPathPointRecord& in);

private:
    TTextShape* fText = nullptr;
    float fDepth = 1.0f;
    int16_t fFrontKind = kBevelNone;
    float fFrontDepth = 0.125f;
    float fFrontHeight = 0.125f;
    int16_t fBackKind = kBevelNone;
    float fBackDepth = 0.125f;
    float fBackHeight = 0.125f;
};
