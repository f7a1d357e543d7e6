// shapes2d/TShapeDrawing.h - the stand-alone 2D drawing that other parts of the program own:
// the outlines of flat outline primitives, extrusion cross-sections, imported drawings, the
// drawings handed to extension components.
//
// A drawing is a shape document plus the point mapper (its link) given to all its shapes.
// Whoever shows a drawing (the 2D shape editor) registers a watcher for it; deleting the drawing
// calls every watcher registered for it first, so that it can let go before the shapes
// disappear. The watcher list is main-thread state.
#pragma once

#include "shapes2d/TShapeDocument.h"

class TPointMapper;

class TShapeDrawing : public TShapeDocument {
public:
    /// An empty drawing without a link.
    TShapeDrawing() = default;
    /// Tells the drawing's watchers (`NotifyDrawingDeleted`), then deletes the shapes.
    ~TShapeDrawing() override;

    /// A new drawing (owned by the caller) with the same link, a copy of the bounds record and a
    /// clone of every shape.
    TShapeDrawing* Clone() const override;
    /// The same with cubic copies of the shapes (straight segments too with `convertLines`).
    TShapeDrawing* CloneAsCubic(bool convertLines) const;
    /// `other` is not null, both or neither have a link, and the shapes have the same structure
    /// (`TShape2D::IsSameStructure`).
    bool IsEqual(const TShapeDrawing* other) const;
    /// Copies this drawing into `other`, which has the same structure: the bounds record, the
    /// shapes' positions (`TShapeDocument::CopyTo`), and when both have a link, this one's.
    void CopyFrom(TShapeDrawing& other) const;
    /// Keeps the point mapper (not owned; null for none) and gives it to every shape, link value 0.
    void SetLink(TPointMapper* link);
    /// The point mapper given to the drawing's shapes; null when none.
    TPointMapper* GetLink() const { return fLink; }

private:
    /// A new drawing with this one's link and bounds record and `root` (a new copy of the root
    /// group, owned from now on).
    TShapeDrawing* CopyWithRoot(TShape2D* root) const;

    TPointMapper* fLink = nullptr;
};

// Drawing watchers ------------------------------------------------------------------------------------

/// Called with the drawing about to be deleted and the watcher that registered.
using DrawingWatcherCallback = void (*)(TShapeDrawing* drawing, void* watcher);

/// Registers `callback` for (drawing, watcher); an earlier entry of the same pair is replaced.
void RegisterDrawingWatcher(TShapeDrawing* drawing, void* watcher, DrawingWatcherCallback callback);
/// Removes the entry of (drawing, watcher); nothing when there is none.
void UnregisterDrawingWatcher(TShapeDrawing* drawing, void* watcher);
/// Calls every watcher of the drawing, the last registered first, each taken out of the list
/// before its call (so a callback may register and unregister watchers).
void NotifyDrawingDeleted(TShapeDrawing* drawing);
