// shapes2d/TShape2D.h - the node of the 2D shape tree and its container, the shape group.
//
// Shapes live in a tree whose root group belongs to a drawing (TShapeDocument.h); a group owns
// its children and deletes them. Coordinates are floats in the drawing's user space, y up.
// Bounds are four floats: minimum x, maximum x, minimum y, maximum y; the empty bounds are
// 32767, -32767, 32767, -32767.
#pragma once

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class TPathShape;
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

/// Called by `TShape2D::ForEachPath` with every path and the caller's data.
using ShapePathFunction = void (*)(TPathShape* path, void* data);
/// Called by `TShape2D::ForEachPoint` with every control point and the caller's data.
using ShapePointFunction = void (*)(TControlPoint* point, void* data);

class TShape2D {
public:
    TShape2D() = default;
    virtual ~TShape2D() = default;
    TShape2D(const TShape2D&) = delete;
    TShape2D& operator=(const TShape2D&) = delete;

    /// A new shape of the same class and content (owned by the caller).
    virtual TShape2D* Clone() const = 0;
    /// function(path, data) for every path below and including this shape, in drawing order.
    virtual void ForEachPath(ShapePathFunction function, void* data) = 0;
    /// function(point, data) for every control point, handles included.
    virtual void ForEachPoint(ShapePointFunction function, void* data) = 0;
    virtual void GetStyle(TDrawStyle& style) const = 0;
    virtual void SetStyle(const TDrawStyle& style) = 0;
    /// The number of path segments below.
    virtual int32_t CountSegments() const = 0;
    /// Clears the valid flag and passes the call to the parent while the parent's flag is set.
    virtual void InvalidateBounds();
    /// 0 group, 1 path, 2 text, 3 text line, 4 glyph.
    virtual int16_t GetKind() const = 0;
    /// Fills the cached bounds.
    virtual void ComputeBounds() = 0;
    // FIXME: cubic copies, equality, assignment, drawing into a sink, hit testing, selection,
    // transforms, orientation, offsetting and the other editing operations come with the shape
    // editors.

    /// The cached bounds, computed first when they are not valid.
    const TShapeBounds& GetBounds();
    /// The number of paths met by `ForEachPath`.
    int32_t CountPaths();
    /// The n-th path met by `ForEachPath` (1-based); null when there are fewer.
    TPathShape* GetNthPath(int32_t n);
    TShape2D* GetParent() const { return fParent; }
    void SetParent(TShape2D* parent) { fParent = parent; }
    bool AreBoundsValid() const { return fBoundsValid != 0; }

protected:
    TShapeBounds fBounds;
    uint8_t fBoundsValid = 0;

private:
    TShape2D* fParent = nullptr;
};

/// A container of shapes, drawn in the order of its children.
class TShapeGroup : public TShape2D {
public:
    TShapeGroup() = default;
    /// Deletes the children.
    ~TShapeGroup() override;

    /// A new group with the same fill mode holding clones of the children.
    TShape2D* Clone() const override;
    void ForEachPath(ShapePathFunction function, void* data) override;
    void ForEachPoint(ShapePointFunction function, void* data) override;
    /// The first child's style; without children a default style with a black stroke of width
    /// 0 switched on.
    void GetStyle(TDrawStyle& style) const override;
    /// Passed to every child.
    void SetStyle(const TDrawStyle& style) override;
    int32_t CountSegments() const override;
    int16_t GetKind() const override { return kShapeGroup; }
    /// The union of the children's bounds.
    void ComputeBounds() override;

    /// Appends `child` (now owned by the group) and makes the group its parent.
    // FIXME: the group's transform is composed into the child's once shapes carry transforms.
    void AddChild(TShape2D* child);
    /// Takes `child` out without deleting it; failure 1013 when it is not a child.
    void RemoveChild(TShape2D* child);
    /// Deletes (`Delete::Yes`) or releases every child.
    enum class Delete { No, Yes };
    void RemoveAllChildren(Delete deleteChildren);
    int32_t CountChildren() const { return fChildren.Count(); }
    /// Child `index` (1-based); null outside 1..count.
    TShape2D* GetChild(int32_t index) const { return static_cast<TShape2D*>(fChildren.At(index)); }
    /// Adds clones of this group's children to `copy`.
    void CloneChildrenInto(TShapeGroup& copy) const;

    /// What the group imposes on its content: transform, mode, type (a compound path, a clip
    /// group ...) and style, as the drawing that made it gave them.
    const TDrawFillMode& GetFillMode() const { return fFillMode; }
    void SetFillMode(const TDrawFillMode& mode) { fFillMode = mode; }

private:
    TPointerList fChildren;
    TDrawFillMode fFillMode;
};

/// The failure of a missing child or of building calls out of order.
constexpr int16_t kShapeMissingFailure = 1013;
