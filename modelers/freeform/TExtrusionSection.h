// modelers/freeform/TExtrusionSection.h - the cross section at a vertex of an extrusion path
// ('cs  ' block): a 2D outline, its shape-number table, the cap and skinning flags and the twist.
//
// A manual section carries its own outline; an automatic one ('oo  ') is interpolated from its
// neighbours and stores neither outline, shape numbers nor animation.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TTokenObject.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>
#include <memory>

class TExtrusionObject;
class TDrawTransform;
class TShapeDrawing;

/// One entry of a section's shape-number table: a top-level shape (1-based) and its number.
struct ShapeNumberEntry {
    int32_t index = 0;
    int32_t number = 0;
};

class TExtrusionSection final : public TTokenObject, public TAnimatableComponent {
public:
    /// A manual section of `owner` (not owned) with a new empty drawing and no shape numbers;
    /// skin-to-next and skin-smooth on, not filled, twist 0.
    explicit TExtrusionSection(TExtrusionObject* owner);
    /// Deletes the drawing, the display copy and the table.
    ~TExtrusionSection();

    // Token object -----------------------------------------------------------------------------
    /// 'Acro' the animation; 'fl  ', 'sk  ', 'sksh' flags; 'twst'; 'oo  ' (`SetAutomatic`); 'pv  '
    /// the outline (out-of-range coordinates mark the owner's read as corrected); 'shnb' the
    /// shape numbers (entries naming no top-level shape of the drawing are dropped); 'ma  ' and
    /// any other key are skipped.
    bool ReadToken(OSType key, TStream& stream) override;
    /// 'pv  ' and 'shnb' (only entries naming a top-level shape) unless automatic, the flags, the
    /// twist, 'oo  ', for file version 3 the envelope scales 'sct ', 'scb ', 'scl ', 'scr ', and
    /// 'Acro' unless automatic.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'cs  '; }

    // Animatable part --------------------------------------------------------------------------
    /// Unless automatic: the drawing as value 'SHAP' of type 'T2DP'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// A new section of `owner` with this one's automatic flag, animation (mode 1), a copy of
    /// the drawing, the shape numbers, the flags and the twist.
    TExtrusionSection* CloneFor(int16_t mode, TExtrusionObject* owner);

    // Values -----------------------------------------------------------------------------------
    TExtrusionObject* GetObject() const { return fOwner; }
    void SetObject(TExtrusionObject* owner) { fOwner = owner; }
    /// The drawing (owned; may be null).
    TShapeDrawing* GetDrawing() const { return fDrawing; }
    /// Replaces the drawing (owned from now on; may be null) and deletes the old one.
    void ReplaceDrawing(TShapeDrawing* drawing);
    /// The shape-number table; null when there is none.
    TDynamicArray* GetShapeNumbers() const { return fShapeNumbers.get(); }
    /// Appends an entry, making the table when missing.
    void AddShapeNumber(int32_t index, int32_t number);
    /// The number of top-level shapes of the drawing (0 without one).
    int32_t CountTopLevelShapes() const;
    bool IsAutomatic() const { return fAutomatic != 0; }
    /// Sets the automatic flag, adjusting the envelope and the declarations when it changes.
    void SetAutomatic(bool automatic);
    /// The envelope scales at the section's vertex: top, bottom, left, right; 1 each without
    /// the envelope or a vertex.
    void GetEnvelopeScales(float& top, float& bottom, float& left, float& right) const;

    // Outline -------------------------------------------------------------------------------------
    /// Maps the outline by `transform`.
    void ApplyTransform(const TDrawTransform& transform);
    /// Moves the outline so that the centre of its bounds is at (0, 0).
    void CentreOutline();

    uint8_t fFilled = 0;
    uint8_t fSkinToNext = 1;
    uint8_t fSkinSmooth = 1;
    /// Not stored; set by the 3D text object: no seam alignment.
    uint8_t fFixedCorrespondence = 0;
    float fTwist = 0;

private:
    void ReadShapeNumbers(TStream& stream);
    void WriteShapeNumbers(TStream& stream);

    /// Leaf-path and shape counts of the drawing, kept for change detection.
    int16_t fPathCount = 0;
    int16_t fPathCount2 = 0;
    TShapeDrawing* fDrawing = nullptr;
    /// Copy of the drawing with the outlines matched by the last build; owned.
    TShapeDrawing* fDisplayCopy = nullptr;
    TExtrusionObject* fOwner;
    std::unique_ptr<TDynamicArray> fShapeNumbers;
    uint8_t fAutomatic = 0;
};
