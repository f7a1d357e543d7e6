// paint/shapes/TPaintShape.h - painted shapes: pieces of an object's surface, given in one of its
// UV spaces, that carry a shader. Five kinds: rectangle 'srct', oval 'sovl', polygon 'sply',
// region 'srgn' (a painted mask) and primitive 'sprm' (the whole UV space, the base shape of a
// painted-shape list).
//
// Threads: every field is changed on the main thread only. Shading calls (render workers too)
// work on a bounds record of their own (`PaintShapeBounds`, a copy of the shape's): the coverage
// test writes the coverage there and the shader reads it from there. Derived values (pixel scale,
// oval geometry, polygon slopes) are brought up to date on the main thread when the shape
// changes; a shading call that finds them stale computes what it needs into locals. The
// primitive shape keeps its UV space per thread.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "interfaces/PaintShapeBounds.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>
#include <memory>

class TMapImage;
class TPaintBrush;
class TPaletteImage;
class TPointerList;
class TShaderNode;
class TTiledImage;
struct ShadeRequest;
struct TShadingSummary;
struct UVSpaceRecord;
class TDrawTransform;

/// The size of paint mask images, in pixels each way: the paint preferences' answer (the source
/// set with `SetPaintMaskSizeSource`), 512 without a source.
int32_t GetPaintMaskSize();
/// Where `GetPaintMaskSize` asks for the preferences' size (null: 512). The paint view module
/// sets it; the paint library knows no preferences.
void SetPaintMaskSizeSource(int32_t (*source)());

/// Gives `image` (8 bits) the inverted grey ramp of paint masks: 0 white (unpainted), 255 black
/// (fully painted).
void SetInvertedGreyRamp(TPaletteImage& image);

/// The root of the painted shapes: a token object and an animatable component.
class TPaintShapeBase : public TTokenObject, public TAnimatableComponent {
public:
    TPaintShapeBase(const TPaintShapeBase&) = delete;
    TPaintShapeBase& operator=(const TPaintShapeBase&) = delete;

    // Token face ------------------------------------------------------------------------------------

    /// 'Ashe', 'aexp', 'bbox', 'mbox', 'isEx', 'opac' (also the coverage), 'shdr', 'trns', 'uvsp'.
    bool ReadToken(OSType key, TStream& stream) override;
    /// 'uvsp', 'aexp', 'bbox', 'mbox', 'shdr', 'opac', 'trns' (with a transform), 'isEx', 'Ashe'.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override = 0;

    // Shape operations, in table order ---------------------------------------------------------------

    /// A new shape of this kind holding a copy of this one (`CopyTo` with `mode`).
    virtual TPaintShapeBase* Clone(int16_t mode) = 0;
    /// Whether the shape applies at `uv` (shape space); writes the weight into `element`'s
    /// coverage. Base: coverage = opacity, true.
    virtual bool TestCoverage(const Vector2& uv, PaintShapeBounds& element) const;
    /// The shader shades the request with `element` (the call's bounds record); a covers-all
    /// shape lays the shader's picture over the request's UV space. Nothing without a shader.
    virtual void Shade(const ShadeRequest& request, PaintShapeBounds& element) const;
    /// The shader's needs join `summary`; a normal-channel shader also needs the derivatives.
    virtual void CollectNeeds(TShadingSummary& summary) const;
    /// The corner handle (1 top left, 2 top right, 3 bottom left, 4 bottom right) holding
    /// `point`; 0 when none.
    virtual int32_t HitHandle(const Vector2& point) const;
    /// Moves the map box alone, or the bounds with the map box following.
    virtual void Offset(const Vector2& delta, bool mapBoxOnly);
    /// New bounds; unless `keepMapBox`, the map box keeps its place and scale relative to them.
    virtual void SetBounds(float top, float left, float bottom, float right, bool keepMapBox);
    /// Orders the bounds, cuts them to the space's size and brings them into its range by whole
    /// periods on wrapping axes.
    virtual void FitToRange(const UVSpaceRecord& record);
    virtual bool UsesUVSpace() const;
    /// Crops a region's mask to its painted content; true for the other kinds.
    virtual bool Compact();
    /// Grows a compacted region's mask back over `record`'s whole range.
    virtual bool Expand(const UVSpaceRecord& record);
    /// Whether the shape's shader is or holds `shader`.
    virtual bool UsesShader(TShaderNode* shader) const;
    /// Paints a brush stroke into the shape's picture (its shader's, and a region's mask).
    virtual void PaintStroke(TPaintBrush* brush, TShaderNode* strokeShader, bool paintShader);
    /// The change of coverage one pixel right and one pixel down; false for all but regions.
    virtual bool CoverageGradient(const Vector2& uv, float gradient[2]);
    virtual bool HasOutline() const;
    /// Fills the shape's area in `image`, laid over the map box as `UVToPixel` lays it, through
    /// the image's port with the normal pen (black: fully painted in a paint mask). Here the
    /// pixel rectangle of the bounds (`GetPixelArea`).
    virtual void PaintArea(TPaletteImage& image);
    /// The outline as (u, v) points (`Vector2`); null for none.
    virtual std::unique_ptr<TDynamicArray> GetOutline();
    /// Pixel scale for the cached image; clears the dirty flag.
    virtual void ComputeScale();
    virtual int32_t GetUVSpace() const;
    virtual void SetUVSpace(int32_t index);

    // Non-virtual -----------------------------------------------------------------------------------

    const UVRect& GetBounds() const { return fBounds.bounds; }
    /// Stores `rect` unless equal; reports 'SPOS' when announcing. Answers whether it changed.
    bool SetBoundsRect(const UVRect& rect);
    const UVRect& GetMapBox() const { return fBounds.mapBox; }
    void SetMapBox(const UVRect& rect);
    /// The bounds record a shading call starts from (bounds, map box, coverage).
    const PaintShapeBounds& GetBoundsRecord() const { return fBounds; }
    /// The coverage the last main-thread test left.
    float GetCoverage() const { return fBounds.coverage; }
    float GetOpacity() const;
    /// Stores `value` when it differs; reports 'SOPA' when announcing.
    void SetOpacity(float value);
    TShaderNode* GetShader() const { return fShader; }
    /// The shape keeps its own copy of `shader` (the values copied into its shader of the same
    /// kind, else a clone); null removes it. The caller keeps its reference.
    void SetShader(TShaderNode* shader);
    /// The pixel scale is stale; the shader drops its cached values.
    void Invalidate();
    /// Makes `other` a copy of this shape (animation for mode 1, geometry, id, shader clone,
    /// UV space, flags, transform).
    void CopyTo(int16_t mode, TPaintShapeBase* other) const;
    /// Whether the shape applies at the request's point; `uvOut` is the point in shape space
    /// (moved by a period over a wrapping low edge) and `element` takes the coverage.
    bool IsInside(const ShadeRequest& request, Vector2& uvOut, PaintShapeBounds& element) const;
    /// UV to pixels of `image` laid over the map box (the image's top row is the box's bottom);
    /// the image becomes the cached one.
    void UVToPixel(const Vector2& uv, const TTiledImage& image, int16_t& h, int16_t& v);
    void PixelToUV(int16_t h, int16_t v, const TTiledImage& image, Vector2& uv);
    /// The bounds in pixels of `image`: both corners through `UVToPixel`, ordered.
    Rect16 GetPixelArea(const TTiledImage& image);

    bool IsSelected() const { return fSelected != 0; }
    void SetSelected(bool selected) { fSelected = selected ? 1 : 0; }
    bool CoversAll() const { return fCoversAll != 0; }
    void SetCoversAll(bool all) { fCoversAll = all ? 1 : 0; }
    bool IsDirty() const { return fDirty != 0; }
    bool IsEx() const { return fIsEx != 0; }
    void SetIsEx(bool isEx) { fIsEx = isEx ? 1 : 0; }
    int32_t GetID() const { return fID; }
    bool Announces() const { return fAnnouncing != 0; }
    /// The transform from shape space to UV space; null for the identity.
    const TDrawTransform* GetTransform() const { return fTransform; }
    /// A copy of `transform` (null: the identity).
    void SetTransform(const TDrawTransform* transform);

    /// 'SHAD' changed: the shader refreshes its parameters; any change invalidates.
    void ParameterUpdated(OSType key) override;
    /// `Clone`(0).
    TAnimatableComponent* Clone() override;

protected:
    /// Opacity 1, bounds and map box (1, 1, 2, 2), coverage 1, dirty, a new id.
    TPaintShapeBase();
    /// Frees the transform and releases the shader.
    ~TPaintShapeBase() override;

    /// Asks the animation to bring 'SOPA' up to date (announcing shapes).
    void RefreshOpacity() const;
    /// Declares the shader as the sub-component 'SHAD' (with animation on).
    void DeclareShader();
    /// Reports a change of the parameter `key` when announcing.
    void ReportChange(OSType key);
    /// Pixels per u and v of `image` over `mapBox`.
    static void ScaleFor(const TTiledImage& image, const UVRect& mapBox, float& perU, float& perV);
    /// The cached scale when fresh for `image`, else one computed for this call.
    void CurrentScale(const TTiledImage& image, float& perU, float& perV) const;
    /// The parameter index of 'SHAD' (0 without animation).
    int16_t fShaderIndex = 0;
    int16_t fPositionIndex = 0;
    int16_t fMapBoxIndex = 0;
    int16_t fOpacityIndex = 0;

    const TTiledImage* fCachedImage = nullptr;
    TDrawTransform* fTransform = nullptr;
    uint8_t fSelected = 0;
    uint8_t fCoversAll = 0;
    uint8_t fDirty = 1;
    float fPixelsPerU = 0;
    float fPixelsPerV = 0;
    uint8_t fAnnouncing = 0;
    float fOpacity = 1.0f;
    /// Bounds, map box and coverage: the shading element's layout.
    PaintShapeBounds fBounds{{1, 1, 2, 2}, {1, 1, 2, 2}, 1.0f};
    uint8_t fIsEx = 0;
    int32_t fID;
    int32_t fUVSpace = 0;
    TShaderNode* fShader = nullptr;
};

/// The shapes the user draws: announcing, with the parameter group 'SELE'.
class TPaintShape : public TPaintShapeBase {
public:
    /// 'SELE' named after the kind, then 'SHAD', 'SPOS', 'SPSS', 'SOPA'.
    void DeclareParameters() override;

protected:
    TPaintShape();
    ~TPaintShape() override = default;
    /// The item of the kind's name in the group names list (1 rectangle ... 4 region).
    virtual int16_t GetKindNameIndex() const = 0;
};

class TRectPaintShape final : public TPaintShape {
public:
    TRectPaintShape() = default;
    OSType GetTokenKey() override { return 'srct'; }
    TPaintShapeBase* Clone(int16_t mode) override;
    /// The shader's answer (false without a shader).
    bool UsesUVSpace() const override;
    void DeletingDestructor(uint32_t flags) override;

protected:
    int16_t GetKindNameIndex() const override { return 1; }
};

class TOvalPaintShape final : public TPaintShape {
public:
    TOvalPaintShape() = default;
    OSType GetTokenKey() override { return 'sovl'; }
    TPaintShapeBase* Clone(int16_t mode) override;
    /// Inside the ellipse inscribed in the bounds.
    bool TestCoverage(const Vector2& uv, PaintShapeBounds& element) const override;
    /// The oval inscribed in the bounds' pixel rectangle.
    void PaintArea(TPaletteImage& image) override;
    /// 32 points of the ellipse and the first again.
    std::unique_ptr<TDynamicArray> GetOutline() override;
    /// The pixel scale, then the radii and the centre.
    void ComputeScale() override;
    void DeletingDestructor(uint32_t flags) override;

    Vector2 GetRadius() const { return fRadius; }
    Vector2 GetCentre() const { return fCentre; }

protected:
    int16_t GetKindNameIndex() const override { return 3; }

private:
    Vector2 fRadius;
    Vector2 fCentre;
};

/// One edge of a polygon: its first vertex (1-based) and its slope du/dv.
struct PolygonEdge {
    int32_t first;
    float slope;
};

class TPolygonPaintShape final : public TPaintShape {
public:
    TPolygonPaintShape() = default;
    OSType GetTokenKey() override { return 'sply'; }
    /// The base tokens, then 'p2  ' with a vertex under 'st  ' and the others under 's1  '.
    void WriteTokens(TStream& stream) override;
    /// 'p2  ': bounds and map box cleared, every entry a vertex, the edges rebuilt.
    bool ReadToken(OSType key, TStream& stream) override;
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    TPaintShapeBase* Clone(int16_t mode) override;
    /// Odd crossing count; false with fewer than two edges.
    bool TestCoverage(const Vector2& uv, PaintShapeBounds& element) const override;
    /// The vertices move and scale with the bounds.
    void SetBounds(float top, float left, float bottom, float right, bool keepMapBox) override;
    /// The polygon of the vertices in pixels, closed back to the first.
    void PaintArea(TPaletteImage& image) override;
    std::unique_ptr<TDynamicArray> GetOutline() override;
    /// The edges, then the pixel scale.
    void ComputeScale() override;
    void DeletingDestructor(uint32_t flags) override;

    /// Appends a vertex; the bounds grow to hold it and the map box equals them.
    void AddVertex(float u, float v);
    /// The last vertex; `out` unchanged without vertices.
    void GetLastVertex(Vector2& out) const;
    /// Moves the last vertex; bounds and map box become the vertices' box.
    void SetLastVertex(float u, float v);
    void RebuildEdges();
    int32_t CountVertices() const { return fVertices.Count(); }
    /// Vertex i (1..count).
    const Vector2& GetVertex(int32_t i) const { return *reinterpret_cast<const Vector2*>(fVertices.Get(i)); }
    int32_t CountEdges() const { return fEdges.Count(); }
    /// Edge i (1..count).
    const PolygonEdge& GetEdge(int32_t i) const { return *reinterpret_cast<const PolygonEdge*>(fEdges.Get(i)); }

protected:
    int16_t GetKindNameIndex() const override { return 2; }

private:
    /// (u, v) pairs (`Vector2`), kept open.
    TDynamicArray fVertices{sizeof(Vector2)};
    /// `PolygonEdge` records, one per pair of neighbouring vertices.
    TDynamicArray fEdges{sizeof(PolygonEdge)};
};

class TRegionPaintShape final : public TPaintShape {
public:
    /// Bounds and map box (0, 0, 32767, 32767), covers-all, no mask.
    TRegionPaintShape();
    OSType GetTokenKey() override { return 'srgn'; }
    /// Compacts first; the base tokens, then 'mask' when there is a mask.
    void WriteTokens(TStream& stream) override;
    /// 'mask': a new mask read from the block.
    bool ReadToken(OSType key, TStream& stream) override;
    /// Shares the mask, copies the compacted flag.
    TPaintShapeBase* Clone(int16_t mode) override;
    /// The mask pixel decides: 8 bits weigh the opacity by the pixel, 1 bit by its high bit.
    bool TestCoverage(const Vector2& uv, PaintShapeBounds& element) const override;
    bool Compact() override;
    bool Expand(const UVSpaceRecord& record) override;
    /// Also true when the two shaders are equal.
    bool UsesShader(TShaderNode* shader) const override;
    bool CoverageGradient(const Vector2& uv, float gradient[2]) override;
    bool HasOutline() const override;
    /// The brush stamps into the region's own mask (made, or taken from the shapes that share
    /// it, first), then the base behaviour.
    void PaintStroke(TPaintBrush* brush, TShaderNode* strokeShader, bool paintShader) override;
    void DeletingDestructor(uint32_t flags) override;

    /// A new white 8-bit mask of `GetPaintMaskSize` pixels each way, grey ramp inverted.
    void CreateMask();
    TMapImage* GetMask() const { return fMask; }
    /// The shape becomes a user of `mask` (null: none) and leaves its old one.
    void SetMask(TMapImage* mask);
    bool IsCompacted() const { return fCompacted != 0; }

protected:
    ~TRegionPaintShape() override;
    int16_t GetKindNameIndex() const override { return 4; }

private:
    /// The weight of mask pixel (h, v) for coverage: 0..1; raises 0 for a depth other than 1 or 8
    /// when `strict`, else answers -1 for it.
    float MaskValue(int32_t h, int32_t v, bool strict) const;

    uint8_t fCompacted = 0;
    TMapImage* fMask = nullptr;
    UVRect fSavedMapBox{0, 0, 0, 0};
};

/// The base shape of a painted-shape list: the whole UV space of the point being shaded.
class TPrimitivePaintShape final : public TPaintShapeBase {
public:
    /// Bounds and map box (0, 0, 32767, 32767), covers-all.
    TPrimitivePaintShape();
    OSType GetTokenKey() override { return 'sprm'; }
    TPaintShapeBase* Clone(int16_t mode) override;
    /// True; the coverage is left as it is.
    bool TestCoverage(const Vector2& uv, PaintShapeBounds& element) const override;
    /// The calling thread takes the request's UV space; the request's UV range becomes the call's
    /// bounds and map box; coverage = opacity.
    void Shade(const ShadeRequest& request, PaintShapeBounds& element) const override;
    std::unique_ptr<TDynamicArray> GetOutline() override { return nullptr; }
    /// The calling thread's UV space.
    int32_t GetUVSpace() const override;
    void SetUVSpace(int32_t index) override;
    /// Group 'SPRI' holding only 'SHAD'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;
};

/// A new shape of the kind of `key` ('srct', 'sovl', 'sply', 'srgn', 'sprm'); null for another
/// key. The caller holds its reference.
TPaintShapeBase* NewPaintShape(OSType key);
/// A new list holding `Clone`(0) of each shape of `shapes`, in order; the caller owns the list
/// and a reference to each shape.
TPointerList* ClonePaintShapes(const TPointerList& shapes);
