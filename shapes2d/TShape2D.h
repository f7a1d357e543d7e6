// shapes2d/TShape2D.h - the node of the 2D shape tree and its container, the shape group.
//
// Shapes live in a tree whose root group belongs to a drawing (TShapeDocument.h); a group owns
// its children and deletes them. Coordinates are floats in the drawing's user space, y up.
// Bounds are four floats: minimum x, maximum x, minimum y, maximum y; the empty bounds are
// 32767, -32767, 32767, -32767. Bounds are cached: every change of a point goes through an
// operation that calls `InvalidateBounds` on its shape.
//
// Drawing emits drawing-sink calls (draw2d/TDrawingSink.h); a group's `DrawMapped` and
// `DrawWithOptions` let background cooperative threads run before each child. Hit testing may
// wait for a long press and show a popup menu (framework), so it runs on the main thread.
#pragma once

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "foundation/Vector.h"

#include <cstdint>

class KView;
class TDrawingSink;
class TPathShape;
class TPointMapper;
class TShape2D;
struct TControlPoint;

/// Bounds of a shape: minimum x, maximum x, minimum y, maximum y.
struct TShapeBounds {
    float minX = 32767;
    float maxX = -32767;
    float minY = 32767;
    float maxY = -32767;

    /// Whether the minimum exceeds the maximum on an axis.
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    /// Lowers the minima and raises the maxima to include (x, y).
    void AddPoint(float x, float y);
    /// Grows to include `other` (nothing for empty bounds).
    void AddBounds(const TShapeBounds& other);
    /// The larger of width and height (negative for empty bounds).
    float LargerSide() const;
    /// Whether (x, y) lies inside, edges included.
    bool Contains(Vector2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    friend constexpr bool operator==(const TShapeBounds&, const TShapeBounds&) = default;
};

/// The kinds `TShape2D::GetKind` answers.
enum ShapeKind : int16_t {
    kShapeGroup = 0,
    kShapePath = 1,
    kShapeText = 2,
    kShapeTextLine = 3,
    kShapeGlyph = 4,
};

/// The parts a hit test reports.
enum ShapePart : int16_t {
    kShapePartInside = 1,
    kShapePartSegment = 2,
    kShapePartPoint = 4,
    kShapePartHandle = 8,
    kShapePartWhole = 16,
    kShapePartBoundsCorner = 32,
};

/// Called by `TShape2D::ForEachPath` with every path and the caller's data.
using ShapePathFunction = void (*)(TPathShape* path, void* data);
/// Called by `TShape2D::ForEachPoint` with every control point and the caller's data.
using ShapePointFunction = void (*)(TControlPoint* point, void* data);
/// Called by `TShapeGroup::ForEachChild` with every child and the caller's data.
using ShapeFunction = void (*)(TShape2D* shape, void* data);

/// Which shapes the selection queries count and collect (built by the editor).
///
/// A click hands `ClickSelect` the six modifier bytes of its event instead, in the order of the
/// event record: 0 left button, 1 right button, 2 Ctrl, 3 Shift, 4 Caps Lock, 5 Alt. So for a
/// click `compoundOnly` is Shift (toggles) and `noPathCollect` is Alt (takes the whole path).
struct TShapeSelectFilter {
    /// Count leaves instead of top-level groups.
    uint8_t descend = 0;
    /// Count everything (set below a selected group).
    uint8_t countAll = 0;
    /// Exclude paths.
    uint8_t excludePaths = 0;
    /// Exclude paths and count compound groups only (also: a group's click toggles).
    uint8_t compoundOnly = 0;
    /// Paths count by their selected points instead of their own flag.
    uint8_t byPoints = 0;
    /// Paths are not collected.
    uint8_t noPathCollect = 0;
};
static_assert(sizeof(TShapeSelectFilter) == 6);

/// Where a hit test looks: the device pixel, the user point the sink makes of it and that point
/// taken back through the mapper (a copy without one).
struct TShapeHitRequest {
    Point16 device;
    Vector2 user;
    Vector2 unmapped;
    /// Not owned; may be null.
    TPointMapper* mapper = nullptr;

    /// Fills the request for the device pixel (h, v) of `sink`.
    void Set(TDrawingSink& sink, int16_t h, int16_t v, TPointMapper* newMapper);
};

/// How `TShape2D::DrawWithOptions` emits: every point through the transform, then through the
/// mapper (not owned; may be null) with the mapper value as link; paths take the style the
/// style selector gives (0: none, the default style).
struct TShapeDrawOptions {
    TDrawTransform transform;
    TPointMapper* mapper = nullptr;
    float mapperValue = 0;
    int32_t styleSelector = 0;
};

/// The style for a selector other than 0, made by whoever renders shapes: `style` starts as the
/// path's own style.
using ShapeStyleSelector = void (*)(int32_t selector, const TDrawStyle& pathStyle, TDrawStyle& style);
/// Installs the style selector (null removes it); answers the previous one. Main thread.
ShapeStyleSelector SetShapeStyleSelector(ShapeStyleSelector selector);
/// The style a path drawn with `options` uses: the installed selector's answer for a selector
/// other than 0, else (or without one) the default: stroke on, width 0.
void SelectShapeStyle(const TShapeDrawOptions& options, const TDrawStyle& pathStyle, TDrawStyle& style);

class TShape2D {
public:
    TShape2D() = default;
    TShape2D(const TShape2D&) = delete;
    TShape2D& operator=(const TShape2D&) = delete;

    // The operations below are declared in their slot order.

    virtual ~TShape2D() = default;
    /// A new shape of the same class and content (owned by the caller).
    virtual TShape2D* Clone() const = 0;
    /// A copy whose quadratic segments are cubic, straight ones too with `convertLines`.
    virtual TShape2D* CloneAsCubic(bool convertLines) const = 0;
    /// Same kind, same structure, same point positions.
    virtual bool IsEqual(const TShape2D* other) const = 0;
    /// Same kind and structure.
    virtual bool IsSameStructure(const TShape2D* other) const = 0;
    /// Makes `other`, of identical structure, a copy of this shape.
    virtual void AssignTo(TShape2D& other) const = 0;
    /// Emits the shape with the points' own positions.
    virtual void Draw(TDrawingSink& sink) = 0;
    /// Emits the shape with the points' mapped positions.
    virtual void DrawMapped(TDrawingSink& sink) = 0;
    /// Emits the shape through the options' transform, mapper and style selector.
    virtual void DrawWithOptions(TDrawingSink& sink, const TShapeDrawOptions& options) = 0;
    /// Whether the request hits the shape; `shape`, `part` (a `ShapePart`) and the two details
    /// say where (pointer-sized: a path answers its hit point or segment in them). `flags` are
    /// the parts looked for; with `choose` a group picks among its children, by a popup over
    /// `view` (may be null) after a long press.
    virtual bool HitTest(TDrawingSink& sink, const TShapeHitRequest& request, bool choose, uint32_t flags,
                         TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2, KView* view) = 0;
    /// Updates the selection for a click of `kind` on the hit point or segment.
    virtual void ClickSelect(int16_t kind, void* hit, void* detail, const TShapeSelectFilter& filter) = 0;
    /// Selection feedback; with `boundsBox` the bounds box of selected groups.
    virtual void DrawSelection(TDrawingSink& sink, bool boundsBox, TPointMapper* mapper) = 0;
    virtual bool IsSelected() const = 0;
    /// Sets the selected flag (of the children with `descend`), leaving `except` alone.
    virtual void SetSelected(bool value, bool descend, TShape2D* except) = 0;
    virtual int32_t CountSelected(bool inside, const TShapeSelectFilter& filter) = 0;
    /// Appends the selected shapes to `list` (not owned by it).
    virtual void CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) = 0;
    /// Appends new cubic copies (owned by the caller) to `list`.
    virtual void CollectCubicCopies(TPointerList& list) = 0;
    /// Moves the selected points by `offset` (every point with `all`).
    virtual void MoveSelected(Vector2 offset, bool descend, bool all) = 0;
    /// function(path, data) for every path below and including this shape, in drawing order.
    virtual void ForEachPath(ShapePathFunction function, void* data) = 0;
    /// The same for the outer paths (a clip group's first child only).
    virtual void ForEachOuterPath(ShapePathFunction function, void* data) = 0;
    /// function(point, data) for every control point, handles included.
    virtual void ForEachPoint(ShapePointFunction function, void* data) = 0;
    /// Every point takes the mapper (not owned) and the link value.
    virtual void SetLink(TPointMapper* mapper, float value) = 0;
    virtual TPointMapper* GetLink() const = 0;
    virtual void GetStyle(TDrawStyle& style) const = 0;
    virtual void SetStyle(const TDrawStyle& style) = 0;
    /// The number of path segments below.
    virtual int32_t CountSegments() const = 0;
    /// Moves every outline `distance` to its inside (the left of a path's direction).
    virtual void OffsetOutline(float distance) = 0;
    /// Bounds of the curves (segment extrema), in the shape's coordinates; `bounds` is set.
    virtual void GetCurveBounds(TShapeBounds& bounds) = 0;
    /// Clears the valid flag and passes the call to the parent while the parent's flag is set.
    virtual void InvalidateBounds();
    /// Copies the transform, then `InvalidateBounds` (a path maps its points by it first).
    virtual void SetTransform(const TDrawTransform& transform);
    /// Maps every point by `transform`; the stored transform stays.
    virtual void ApplyTransform(const TDrawTransform& transform, bool flag) = 0;
    /// Orients closed outlines: direction 0 counter-clockwise, 1 clockwise; with `reverseNow`
    /// the segments are reversed at once, else only the reversed flag says so.
    virtual void SetOrientation(uint8_t direction, bool reverseNow) = 0;
    /// Splits cubics at their inflections.
    virtual void SplitAtInflections() = 0;
    /// Removes segments smaller than `fraction` of the larger side of a path's bounds.
    virtual void RemoveTinySegments(float fraction) = 0;
    /// False.
    virtual bool HasGlyphs();
    /// False.
    virtual bool ResizeTexts(float value);
    /// Null: a new shape (owned by the caller) built at the size, for texts.
    virtual TShape2D* RebuildAtSize(float value);
    /// 0 group, 1 path, 2 text, 3 text line, 4 glyph.
    virtual int16_t GetKind() const = 0;
    /// Fills the cached bounds.
    virtual void ComputeBounds() = 0;

    /// The cached bounds, computed first when they are not valid.
    const TShapeBounds& GetBounds();
    /// The number of paths met by `ForEachPath`.
    int32_t CountPaths();
    /// The n-th path met by `ForEachPath` (1-based); null when there are fewer.
    TPathShape* GetNthPath(int32_t n);
    /// Whether `p` lies inside the bounds, edges included.
    bool IsPointInBounds(Vector2 p) { return GetBounds().Contains(p); }
    TShape2D* GetParent() const { return fParent; }
    void SetParent(TShape2D* parent) { fParent = parent; }
    bool AreBoundsValid() const { return fBoundsValid != 0; }
    const TDrawTransform& GetTransform() const { return fTransform; }

protected:
    TDrawTransform fTransform;
    TShapeBounds fBounds;
    uint8_t fBoundsValid = 0;

private:
    TShape2D* fParent = nullptr;
};

/// A container of shapes, drawn in the order of its children. Every change of the children
/// ends with `InvalidateBounds`.
class TShapeGroup : public TShape2D {
public:
    TShapeGroup() = default;
    /// Deletes the children.
    ~TShapeGroup() override;

    /// A new group holding clones of the children, with the selected flag, fill mode, mapper and
    /// link value.
    TShape2D* Clone() const override;
    TShape2D* CloneAsCubic(bool convertLines) const override;
    /// Same kind and child count, children pairwise equal.
    bool IsEqual(const TShape2D* other) const override;
    /// The same by structure; both or neither have a mapper.
    bool IsSameStructure(const TShape2D* other) const override;
    /// Children pairwise, then fill mode and link value.
    void AssignTo(TShape2D& other) const override;
    /// Nothing without children; else `BeginGroup` (the fill mode), the children, `EndGroup`.
    void Draw(TDrawingSink& sink) override;
    void DrawMapped(TDrawingSink& sink) override;
    void DrawWithOptions(TDrawingSink& sink, const TShapeDrawOptions& options) override;
    /// With `choose`: after a long press with a view, the child chosen from a popup of "1",
    /// "2", ... (selected children checked; part 16; nothing chosen raises the silent failure
    /// 0, 0x820000); else the hit child whose bounds' larger side is smallest. Without: flag 0x10
    /// and the user point in the bounds give the group (part 16); flag 0x20 with a mapper, a
    /// bounds corner within 2 pixels gives the group, part 32 and the corner as details (0, 0),
    /// (1, 0), (1, 1), (0, 1) from (min x, min y) counter-clockwise.
    bool HitTest(TDrawingSink& sink, const TShapeHitRequest& request, bool choose, uint32_t flags,
                 TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2, KView* view) override;
    /// The flag is set, or toggled with the filter's byte 3.
    void ClickSelect(int16_t kind, void* hit, void* detail, const TShapeSelectFilter& filter) override;
    /// Without `boundsBox` the children's (without it); with it the bounds box of a selected group.
    void DrawSelection(TDrawingSink& sink, bool boundsBox, TPointMapper* mapper) override;
    bool IsSelected() const override { return fSelected != 0; }
    void SetSelected(bool value, bool descend, TShape2D* except) override;
    int32_t CountSelected(bool inside, const TShapeSelectFilter& filter) override;
    void CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) override;
    /// A compound or clip group appends a cubic copy of itself (lines kept); a plain group asks
    /// its children.
    void CollectCubicCopies(TPointerList& list) override;
    void MoveSelected(Vector2 offset, bool descend, bool all) override;
    void ForEachPath(ShapePathFunction function, void* data) override;
    void ForEachOuterPath(ShapePathFunction function, void* data) override;
    void ForEachPoint(ShapePointFunction function, void* data) override;
    /// Keeps both and passes them to every child.
    void SetLink(TPointMapper* mapper, float value) override;
    TPointMapper* GetLink() const override { return fMapper; }
    /// The first child's style; without children a default style with a black stroke of width
    /// 0 switched on.
    void GetStyle(TDrawStyle& style) const override;
    /// Passed to every child.
    void SetStyle(const TDrawStyle& style) override;
    int32_t CountSegments() const override;
    void OffsetOutline(float distance) override;
    /// The union of the children's.
    void GetCurveBounds(TShapeBounds& bounds) override;
    void ApplyTransform(const TDrawTransform& transform, bool flag) override;
    /// Every child; a compound group then gives nested outlines alternating orientations
    /// (`OrientNested`).
    void SetOrientation(uint8_t direction, bool reverseNow) override;
    void SplitAtInflections() override;
    void RemoveTinySegments(float fraction) override;
    /// True as soon as a child has glyphs.
    bool HasGlyphs() override;
    /// Texts among the children present at the call are rebuilt at the size (the new one
    /// appended, the old one deleted), other children asked in turn. True when anything changed.
    bool ResizeTexts(float value) override;
    int16_t GetKind() const override { return kShapeGroup; }
    /// A clip group's first child's bounds; otherwise the union of the children's.
    void ComputeBounds() override;

    /// Appends `child` (now owned by the group): the child's transform becomes the group's
    /// composed with it (`SetTransform`), the group becomes its parent and gives it its link.
    void AddChild(TShape2D* child);
    /// Whether a child taken in has the group's transform applied to it.
    enum class Compose { No, Yes };
    /// `AddChild`; with `Compose::No` the child keeps its transform and points as they are: a
    /// shape moved in from another group of the same drawing already shows where it stands.
    void AddChild(TShape2D* child, Compose compose);
    /// The same in front of the other children.
    void InsertFirst(TShape2D* child);
    /// The same after child `index` (1-based; 0 inserts first).
    void InsertAfter(int32_t index, TShape2D* child);
    /// Takes `child` out without deleting it; failure 1013 when it is not a child.
    void RemoveChild(TShape2D* child);
    /// `newChild` (now owned) takes the place of `oldChild`, which is released, not deleted;
    /// failure 1013 when `oldChild` is no child or `newChild` is null. No transform composition.
    void ReplaceChild(TShape2D* oldChild, TShape2D* newChild);
    /// Deletes (`Delete::Yes`) or releases every child.
    enum class Delete { No, Yes };
    void RemoveAllChildren(Delete deleteChildren);
    /// function(child, data) for the direct children.
    void ForEachChild(ShapeFunction function, void* data);
    int32_t CountChildren() const { return fChildren.Count(); }
    /// Child `index` (1-based); null outside 1..count.
    TShape2D* GetChild(int32_t index) const { return static_cast<TShape2D*>(fChildren.At(index)); }
    /// Adds clones of this group's children to `copy`.
    void CloneChildrenInto(TShapeGroup& copy) const;
    /// Four feedback lines round the bounds and a filled handle at each corner, through
    /// `mapper` (the group's own when null) with the group's link value.
    void DrawBoundsBox(TDrawingSink& sink, TPointMapper* mapper);
    /// Gives the outlines among `children` nested in `parent` (null: the whole plane)
    /// orientations: the largest first, direction 0 when `flag` is set, else 1; then the ones
    /// inside it with the flag inverted, and so on. Each outline is oriented once (`used`).
    static void OrientNested(TShape2D* parent, const TPointerList& children, bool flag, bool reverseNow,
                             TPointerList& used);

    // Keyhole outlines (KeyholeOutlines.cpp) --------------------------------------------------
    /// For a compound group (type 1) only, and only with `output`: every outer outline with the
    /// holes directly inside it becomes one new closed path appended to `output` (owned by the
    /// caller), each hole spliced in through two coincident bridge edges. Unless
    /// `alreadyOriented` the group is first oriented (outer outlines counter-clockwise, nested
    /// ones alternating); otherwise the group is left as it is. On a failure the paths already
    /// appended stay in `output`.
    void BuildKeyholes(TPointerList* output, bool alreadyOriented);
    /// The path of largest curve-bounds area among `candidates` (paths) not in `used`, with a
    /// `container` only those lying strictly inside its curve bounds; a later one wins ties.
    /// Null when there is none.
    static TPathShape* FindLargestEnclosing(const TPointerList& candidates, const TPointerList& used,
                                            TPathShape* container);
    /// The shortest bridge (by |dx| + |dy|, below `threshold`) from a start point of `hole`'s
    /// segments (index `holeIndex`, 1-based) to one of `outer`'s (`outerIndex`) that each end sees
    /// inside the other's corner. False when none qualifies.
    static bool FindBridge(const TPathShape& hole, const TPathShape& outer, float& distance, float threshold,
                           int32_t& holeIndex, int32_t& outerIndex);
    /// Splices `hole` (consumed: its segments move to `outer`, then it is deleted) into `outer`
    /// between the bridge from `outer`'s point `outerIndex` to `hole`'s point `holeIndex` and the
    /// bridge back. Both must be closed (else, or with an index outside, `hole` is only
    /// deleted). On a failure nothing changes in `outer` and `hole` is deleted.
    static void MergeHole(TPathShape* hole, TPathShape& outer, int32_t holeIndex, int32_t outerIndex);

    /// What the group imposes on its content: transform, mode, type (a compound path, a clip
    /// group ...) and style, as the drawing that made it gave them.
    const TDrawFillMode& GetFillMode() const { return fFillMode; }
    void SetFillMode(const TDrawFillMode& mode) { fFillMode = mode; }
    float GetLinkValue() const { return fLinkValue; }

protected:
    /// Fills `copy` with copies of the children (cubic copies with `cubic`) and the group's
    /// flag, fill mode and link.
    void CopyGroupTo(TShapeGroup& copy, bool cubic, bool convertLines) const;

private:
    friend void ReorderChildren(TShapeGroup& group, const TPointerList& list);
    /// Composes the transform (with `Compose::Yes`), adopts and links `child`, inserts it at
    /// `position` (1-based).
    void Adopt(TShape2D* child, int32_t position, Compose compose);
    template <class Compare> bool CompareChildren(const TShape2D* other, Compare compare) const;

    uint8_t fSelected = 0;
    TDrawFillMode fFillMode;
    TPointerList fChildren;
    TPointMapper* fMapper = nullptr;
    float fLinkValue = 0;
};

/// The failure of a missing child or of building calls out of order.
constexpr int16_t kShapeMissingFailure = 1013;
