// paint/shapes/TPaintShapeList.h - the painted-shape list: the shading element of every bounded
// node and master. It holds the painted shapes in layers (item 1 on top), an optional base shape
// that lays the base shader over the whole surface, and the mapping that gives the shapes their
// (u, v) (the object's own UV spaces, or a box, cylinder or sphere projection).
//
// Threads: `Shade`, `CollectNeeds` and the mapping operations run on render workers too. They
// write only the caller's records: the point's own (u, v) and UV-space record, which the layers
// of projected lists put back, travel with the call (`OwnSurfaceUV`). Shapes and settings are
// changed on the main thread only.
#pragma once

#include "interfaces/FacetRecord.h"
#include "paint/shapes/PaintMapping.h"
#include "scene/TShadingElement.h"

#include <cstdint>

class TColor;
class TComponentList;
class TPaintShapeBase;
class TPaintShapeItems;
class TPointerList;
class TPrimitivePaintShape;
class TShaderNode;
struct ShadeRequest;
struct SurfacePoint;
struct TShadingSummary;

/// The summary's need bytes that painted shapes set: both surface derivatives, the normal to be
/// normalised after shading, and whether a list holds shapes.
constexpr int kDerivativeUNeed = 4;
constexpr int kDerivativeVNeed = 5;
constexpr int kNormaliseNeed = 10;
constexpr int kHasShapesNeed = 9;

/// The surface point's own (u, v), UV-space index and record, saved when a shading call starts.
struct OwnSurfaceUV {
    Vector2 uv;
    int32_t index = 0;
    UVSpaceRecord record;
};

class TPaintShapeList final : public TShadingElement {
public:
    /// No shapes, no base shape, mapping kind unset (-1), direction +X (4), mapn 1, identity
    /// matrix, empty object bounds, channel mask 255.
    TPaintShapeList();

    // Copying ---------------------------------------------------------------------------------------

    /// A new list with `CopyTo`(mode).
    TShadingElement* Clone(int16_t mode) override;
    using TShadingElement::Clone;
    /// `other` becomes a copy: animation, settings, a clone of the base shape ('PRIM') and of the
    /// shapes ('SELI'); its own base shape and shapes go.
    void CopyTo(int16_t mode, TPaintShapeList* other);
    /// `other` takes the settings and the base shader (its base shape made or deleted to match),
    /// drops its picked shape and synchronises its shapes with these by id. A shading element of
    /// another kind takes the mapping kind.
    void CopySettingsTo(TShadingElement* other) override;

    // Base shape and base shader --------------------------------------------------------------------

    /// `SetBaseShader`(the default paint shader) when there is one.
    void EnsureBaseShape() override;
    /// Makes `shader` (a copy) the base shader, deriving it from the current one when there is
    /// one; null deletes the base shape.
    void SetBaseShader(TShaderNode* shader);
    void RemoveBaseShader();
    /// A complex shader of plain values (the current base shader reused) becomes the base shader.
    void SetSimpleShader(const TColor& colour, float transparency, float reflection, float specular,
                         float diffuse);
    TShaderNode* GetBaseShader() const;
    TPrimitivePaintShape* GetBaseShape() const { return fBase; }

    // Shapes ----------------------------------------------------------------------------------------

    /// Puts `shape` on top (item 1); the list takes the caller's reference.
    void AddShape(TPaintShapeBase* shape);
    /// Takes `shape` out of the items (not deleted; the caller owns it); false for null. Clears
    /// the picked shape when it is that one.
    bool RemoveShape(TPaintShapeBase* shape);
    /// The shapes of `shapes` on top, in their order; the list takes their references.
    void InsertShapes(const TPointerList& shapes);
    /// The shapes of `shapes` at the bottom, in their order; the list takes their references.
    void AppendShapes(const TPointerList& shapes);
    /// Synchronises the shapes with `other`'s by id.
    void CopyShapesFrom(const TPaintShapeList& other);
    /// The items become the shapes of `shapes` (a list of `TPaintShapeBase`), in their order: the
    /// list takes a reference of its own on each and releases those it held.
    void SetShapes(const TComponentList& shapes);
    /// `replacement` takes the place of `old` when `old` is an item (`old` is not deleted; the
    /// list takes `replacement`'s reference). Raises -5 when either is null.
    void ReplaceShape(TPaintShapeBase* old, TPaintShapeBase* replacement);
    /// Shape `index` (1 = top); null outside 1..count.
    TPaintShapeBase* GetShape(int32_t index) const;
    int32_t CountShapes() const;
    bool HasShapes() const override { return CountShapes() > 0; }
    using ShapeFunction = void (*)(TPaintShapeBase* shape, void* data);
    using ShapeTest = bool (*)(TPaintShapeBase* shape, void* data);
    /// `function` for every shape, top first.
    void ForEachShape(ShapeFunction function, void* data) const;
    /// The first shape, top first, in UV space `uvSpace` that `test` accepts; null when none.
    TPaintShapeBase* FindShape(int32_t uvSpace, ShapeTest test, void* data) const;
    /// The first shape, top first, in UV space `uvSpace` that holds `uv` (`IsInside`).
    TPaintShapeBase* FindShapeAt(Vector2 uv, int32_t uvSpace, const UVSpaceRecord& record) const;
    /// Whether `shape` holds `uv` of UV space `uvSpace` (`IsInside`; its own UV space is not
    /// compared).
    static bool ShapeHolds(const TPaintShapeBase& shape, Vector2 uv, int32_t uvSpace,
                           const UVSpaceRecord& record);
    /// Whether `shape` is one of the items.
    bool ContainsShape(const TPaintShapeBase* shape) const;

    // Selection and the picked shape ----------------------------------------------------------------

    /// Every shape's selected byte, then `SetPicked`(null).
    void SetAllSelected(bool selected);
    void ForEachSelected(ShapeFunction function, void* data) const;
    TPaintShapeBase* FirstSelected() const;
    /// A new list of the selected shapes (the caller owns the list and, when `remove`, the
    /// shapes, which leave the items).
    TPointerList* TakeSelected(bool remove);
    /// A new list of the items themselves (not copies); the caller owns the list.
    TPointerList* CopyShapePointers() const;
    /// The items become `shapes`, in their order: the list takes a reference of its own on each
    /// and releases those it held (the caller keeps its references).
    void SetItems(const TPointerList& shapes);
    TPaintShapeBase* GetPicked() const { return fPicked; }
    /// A picked region with nothing painted (`Compact` false) is removed and deleted first.
    void SetPicked(TPaintShapeBase* shape);

    // Mapping ---------------------------------------------------------------------------------------

    int32_t GetMappingKind() const override { return fMapping.kind; }
    void SetMappingKind(int32_t kind) override;
    int16_t GetMappingDirection() const { return fMapping.direction; }
    void SetMappingDirection(int16_t direction) { fMapping.direction = direction; }
    bool GetMapn() const { return fMapn != 0; }
    void SetMapn(bool mapn) { fMapn = mapn ? 1 : 0; }
    bool GetSettingsFlag() const { return fSettingsFlag != 0; }
    void GetMappingMatrix(Matrix3& matrix) const override { matrix = fMapping.matrix; }
    /// Keeps `matrix` with unit columns and its inverse.
    void SetMappingMatrix(const Matrix3& matrix) { fMapping.SetMappingMatrix(matrix); }
    const Matrix3& GetInverseMappingMatrix() const { return fMapping.inverse; }
    void SetObjectBounds(const BBox3& box) override { fMapping.bounds = box; }
    /// Minimum x, y, z, then maximum x, y, z.
    void GetObjectBounds(float out[6]) const;
    const TPaintMapping& GetMapping() const { return fMapping; }
    static bool IsSingleFace(int16_t flags) { return TPaintMapping::IsSingleFace(flags); }
    int16_t ChooseFace(Vector3 normal) const override { return fMapping.ChooseFace(normal); }
    bool UsesMappingMatrix() const override { return fMapping.UsesMappingMatrix(); }
    void GetUVRange(UVSpaceRecord& range) const override { fMapping.GetUVRange(range); }
    bool MapPosition(Vector3 point, Vector2& uv) const override;
    /// Kinds 1 to 3: the point's (u, v) and UV-space index from the mapping, its derivatives when
    /// `summary` asks for either, and `range`. Kinds 0 and -1: `own` put back when given,
    /// nothing otherwise.
    void MapPoint(SurfacePoint& point, UVSpaceRecord& range, const TShadingSummary& summary,
                  const OwnSurfaceUV* own) const;
    int16_t UVToRay(Vector2 uv, Vector3& outer, Vector3& inner) const { return fMapping.UVToRay(uv, outer, inner); }
    /// Kinds 1 to 3: `UVToRay` with its face; false for the others.
    bool UVToRay(Vector2 uv, Vector3& outer, Vector3& inner, int16_t& face) const override;

    // Shading ---------------------------------------------------------------------------------------

    /// Top first: each shape's needs, then byte 0 cleared and the shader's channels taken out of
    /// the open channels; the has-shapes byte when there are shapes; then the base shape's needs.
    void CollectNeeds(TShadingSummary& summary) override;
    /// Applies the layers of this list over those of `master` (null: none) at the request's
    /// point, bottom layer first; the request's channels are those wanted.
    void Shade(ShadeRequest& request, const TPaintShapeList* master, const TShadingSummary& summary) const;
    void ShadeSurfacePoint(void* request, TShadingElement* master, const TShadingSummary& summary,
                           UVSpaceLookup lookup, void* context) override;
    /// The representative colour: the base shader shades a fixed point whose leading colour is
    /// `colour`; its colour channel goes to `colour` and `out` (`colour` stays without a base
    /// shape).
    void SampleBaseShader(TColor& colour, TColor& out);
    /// Layer `depth` (1 = top) of this list over `master`: the shape, whether it is a base shape,
    /// and the list whose mapping starts there (null when none starts there).
    struct Layer {
        TPaintShapeBase* shape = nullptr;
        bool isBase = false;
        const TPaintShapeList* owner = nullptr;
    };
    Layer GetLayer(int32_t depth, const TPaintShapeList* master) const;
    uint32_t GetChannelMask() const { return fChannelMask; }

    // Tokens and animation --------------------------------------------------------------------------

    /// 'elms', 'mapd', 'mapk' (outside -1..3: -1), 'mapn', 'mapt'.
    bool ReadToken(OSType key, TStream& stream) override;
    /// One 'elms' entry: a shape of the entry's kind reads its block; 'sprm' replaces the base
    /// shape, the others go to the bottom.
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// 'mapk', 'mapd' (kind not 0), 'mapn' (box), 'mapt' (direction 64), 'elms'.
    void WriteTokens(TStream& stream) override;
    /// Group 'SDEF', then the base shape 'PRIM' and the shapes 'SELI'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

private:
    ~TPaintShapeList() override;
    /// Mapping kind, direction, mapn, settings flag, matrix and inverse.
    void CopyMappingTo(TPaintShapeList* other) const;
    /// A new base shape with the default paint shader, declared as 'PRIM'.
    void MakeBaseShape();
    void ReplaceBaseShape(TPrimitivePaintShape* shape);
    void ReplaceShapes(TPaintShapeItems* shapes);

    TPaintShapeItems* fShapes;
    uint32_t fChannelMask = 255;
    TPaintMapping fMapping;
    uint8_t fMapn = 1;
    TPaintShapeBase* fPicked = nullptr;
    TPrimitivePaintShape* fBase = nullptr;
    uint8_t fSettingsFlag = 1;
};

/// New shading elements of the scene become painted-shape lists.
void InstallPaintShapeLists();
