// modelers/freeform/TExtrusionSection.h - the cross section at a vertex of an extrusion path
// ('cs  ' block): a 2D outline, its shape-number table, the cap and skinning flags and the twist.
//
// A manual section carries its own outline; an automatic one ('oo  ') is interpolated from its
// neighbours and stores neither outline, shape numbers nor animation.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "shapes2d/TShape2D.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>
#include <memory>

class TDrawTransform;
class TDrawingSink;
class TExtrusionObject;
class TOutlinePrimitive;
class TPointerList;
class TProjector;
class TShape2D;
class TShapeDrawing;
class TTransform;
struct BBox3;
struct TShapeBounds;
struct TShapeDrawOptions;

/// One entry of a section's shape-number table: a top-level shape (1-based) and its number.
struct ShapeNumberEntry {
    int32_t index = 0;
    int32_t number = 0;
};

/// What a section's hit test found: the shape, the part (a `ShapePart`) and the two details of
/// the shape's hit test.
struct SectionHit {
    TShape2D* shape = nullptr;
    int16_t part = 0;
    intptr_t detail1 = 0;
    intptr_t detail2 = 0;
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
    /// The drawing (owned; may be null); a manual section first brings its animated 'SHAP'
    /// value up to date.
    TShapeDrawing* GetDrawing();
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

    // Geometry (sections, path and envelopes) --------------------------------------------------
    /// Replaces the drawing (the old one deleted when asked), gives every shape a stroke style,
    /// stores its counts and, for a manual section, reports a value change.
    void SetDrawing(TShapeDrawing* drawing, bool deleteOld);
    /// Recounts paths and shapes (a manual section declares 'SHAP' again when a count changed
    /// and reports the change), forgets the object's envelope points and rebuilds the display
    /// copy.
    void RefreshDrawing();
    /// The copy of the drawing that the build fills with matched outlines; null when none.
    TShapeDrawing* GetDisplayCopy() const { return fDisplayCopy; }
    /// The display copy made again from the drawing (none without a drawing), its link cleared.
    void RebuildDisplayCopy();
    /// Where the drawing holds `oldPath`, the display copy's shape in the same place is deleted
    /// and replaced by `newPath`, owned from then on; answers false (and leaves `newPath` with
    /// the caller) when the two trees differ in shape or the drawing does not hold `oldPath`.
    bool ReplaceInDisplayCopy(const TShape2D* oldPath, TShape2D* newPath);
    /// Transforms the outline and refreshes.
    void ApplyTransform(const TDrawTransform& transform);
    /// Moves the outline so that the centre of its bounds is at (0, 0).
    void CentreOutline();
    /// The bounds of the outline: min +32767 and max -32767 without a drawing; empty bounds of a
    /// drawing are grown to hold the origin.
    TShapeBounds GetOutlineBounds() const;
    /// The centre of the bounds ((0, 0) when empty), placed by the section frame when asked
    /// (z 0 otherwise).
    Vector3 GetOutlineCentre(bool inFrame);
    /// The section frame (`TExtrusionObject::GetSectionFrame`).
    void GetFrame(TTransform& frame);
    /// Stores the four centre scales at the section's vertex (top, bottom, left, right).
    void SetEnvelopeScales(float top, float bottom, float left, float right);
    /// The 2D transform of the envelope scales at the vertex, times `extraScale`.
    void GetEnvelopeTransform(TDrawTransform& transform, float extraScale);
    /// Transforms the outline by the envelope scales and sets the scales of the vertex's centre
    /// and handles to 1 (offsets kept).
    void BakeEnvelope(float extraScale);
    float GetTwist() const { return fTwist; }
    /// Sets the twist; with `adjustNeighbours` automatic sections are added toward the manual
    /// neighbours so that no segment turns by 90 degrees or more.
    void SetTwist(float degrees, bool adjustNeighbours);
    /// `target`'s shapes replaced by copies of this section's top-level shapes; raises 1015 when
    /// either has no drawing.
    void CopyDrawingTo(TExtrusionSection* target);
    /// True without a next manual section, or when both drawings have the same non-zero number
    /// of leaf paths, equal in structure pair by pair.
    bool HasSameOutlineAsNext();

    // Mesh (ExtrusionMesh.cpp) ------------------------------------------------------------------
    /// The flat cap of this section (owned by the caller; its UV-space index left to the caller)
    /// or null: none without a drawing, nor for an unfilled section unless it is automatic, the
    /// first or last built, on a path that is no loop. It faces backward when `isFirst`, or when
    /// it is filled, skins to the next and is not `isLast`; it sits at the section frame and holds
    /// a copy of the display copy (else of the drawing, scaled by the envelope when automatic).
    TOutlinePrimitive* BuildCap(bool isFirst, bool isLast);

    // View operations (ExtrusionViewOperations.cpp) --------------------------------------------
    /// Draws every leaf path of the drawing but those in `skipList` (may be null) into `sink`
    /// with `options`, through `projector` placed at the section frame. Nothing without a
    /// projector, a drawing or an object.
    void DrawOutline(TDrawingSink& sink, const TShapeDrawOptions& options, TProjector* projector,
                     const TPointerList* skipList);
    /// Hit test of the drawing at the device pixel (h, v) of `sink`, through `projector` placed at
    /// the section frame, for every part kind. False (and `hit` cleared) without a projector, a
    /// drawing or an object.
    bool HitTest(TDrawingSink& sink, int16_t h, int16_t v, TProjector* projector, SectionHit& hit);
    /// Adds the four corners of the outline bounds, placed by the section frame, to `box`.
    /// Nothing without a drawing or an object.
    void AddBoundsToBox(BBox3& box);

    // Shape numbers: pair the top-level shapes of different sections. A shape without an entry
    // has the number of its (1-based) index.
    /// Drops entries beyond the shape count, gives every shape whose implicit number another
    /// entry uses a free number above the shape count, and keeps only the first entry of an index.
    void CleanShapeNumbers();
    /// The number of a top-level shape; 0 for a shape that is none.
    int32_t GetShapeNumber(const TShape2D* shape);
    /// The top-level shape of number `number`; null when none.
    TShape2D* GetShapeByNumber(int32_t number);
    /// The shape of this section with the number `shape` has in `other`; null when none.
    TShape2D* FindMatchingShape(const TShape2D* shape, TExtrusionSection& other);
    /// Gives `shape` the number `number`; the shape that held it takes the shape's old number.
    void SetShapeNumber(const TShape2D* shape, int32_t number);
    /// Replaces `target`'s table so that its i-th shape has the number of this one's i-th shape.
    void CopyShapeNumbersTo(TExtrusionSection& target);
    /// Drops the table: every shape's number is its index.
    void ClearShapeNumbers() { fShapeNumbers.reset(); }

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
