// shapes2d/TShapeDocument.h - the owner of a 2D drawing's root group, and the drawing sink that
// builds shapes from drawing calls.
//
// Building: BeginPicture keeps the bounds' transform and makes the root group the current group
// (shapes already there stay; a new picture appends); BeginGroup appends a new group with the
// fill mode and makes it current; BeginText appends a text shape and passes it the text calls
// up to EndText; BeginPath appends a new path with the style, started at the point; LineTo,
// QuadTo and CurveTo append segments to it; EndPath closes it when its last point lies on its
// first; EndGroup maps the group's content by its transform, leaves the group an identity
// transform and makes its parent current. Calls between BeginPattern and EndPattern are ignored
// (pattern tiles make no shapes). A call that needs a current group, path or text when there is
// none raises failure 1013 (`kShapeMissingFailure`) and leaves the shapes made so far in the
// tree.
//
// Drawing the document into a sink emits the same calls again, so a document is cloned, saved
// and shown through the one sink interface. The queries of the shape editor work on the root
// group's children (the top-level shapes).
#pragma once

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"
#include "shapes2d/TShape2D.h"

#include <cstdint>
#include <memory>

class TTextShape;

class TShapeDocument : public TDrawingSink {
public:
    /// An empty root group; no current group, path or text.
    TShapeDocument();
    /// Deletes the root group.
    ~TShapeDocument() override;

    // Building from drawing calls -------------------------------------------------------------
    /// Keeps the bounds' transform (`SetTransform`); the root group becomes the current group.
    void BeginPicture(const TDrawBounds& bounds) override;
    /// A new group with `mode` as its fill mode and its transform, appended to the current
    /// group; it becomes the current group.
    void BeginGroup(const TDrawFillMode& mode) override;
    /// A new text shape appended to the current group and begun with the fill mode and the
    /// paragraph; it becomes the current text.
    void BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) override;
    /// A new path appended to the current group, with `style`, started at `start`; it becomes
    /// the current path.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    void LineTo(const Vector2& end) override;
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Closes the current path when its ends meet (`TPathShape::CloseIfEndsMeet`); no current
    /// path afterwards.
    void EndPath() override;
    /// The text calls go to the current text.
    void BeginTextRun(const TTextStyle& textStyle, const TDrawStyle& style) override;
    void AddCharacter(const TDrawCharacter& character) override;
    void EndCharacter() override;
    void EndTextRun() override;
    /// Ends the current text; no current text afterwards.
    void EndText() override;
    /// A group with a transform maps its content by it (`ApplyTransform`, flag 0) and takes the
    /// identity in its place (fill mode's transform too); the parent becomes the current group.
    void EndGroup() override;
    /// Pattern definitions make no shapes: every building call between these is ignored.
    void BeginPattern(const TDrawPattern& pattern) override;
    void EndPattern() override;

    // Own slots, after the sink's ---------------------------------------------------------------
    /// A new document (owned by the caller) into which this one is drawn (`Draw`).
    virtual TShapeDocument* Clone() const;
    /// The root group's `DrawMapped`, without picture calls (the form used for display).
    virtual void DrawShapes(TDrawingSink& sink);

    // Document --------------------------------------------------------------------------------
    /// The root groups are `TShape2D::IsEqual`; false for null.
    bool IsEqual(const TShapeDocument* other) const;
    /// The root groups are `TShape2D::IsSameStructure` (groups both with or both without a
    /// link); false for null.
    bool IsEqualWithLinks(const TShapeDocument* other) const;
    /// Copies the bounds record whole and this root group's positions into `other`'s, which
    /// must have the same structure (`TShape2D::AssignTo`).
    void CopyTo(TShapeDocument& other) const;
    /// The top-level shapes that pass the filter (deeper ones when it descends).
    int32_t CountSelected(const TShapeSelectFilter& filter) const;
    /// A new list (owned by the caller; the shapes stay in the tree) of the shapes
    /// `CountSelected` counts.
    std::unique_ptr<TPointerList> CollectSelected(const TShapeSelectFilter& filter) const;
    /// The selected top-level shapes in the root group's order.
    std::unique_ptr<TPointerList> GetSelectedShapes() const { return CollectSelected(TShapeSelectFilter{}); }
    /// The root group's cached bounds (computed when invalid).
    const TShapeBounds& GetBounds() { return fRoot->GetBounds(); }
    /// `BeginPicture` with the bounds record, `TShape2D::Draw` of every top-level shape (own
    /// positions), `EndPicture`.
    void Draw(TDrawingSink& sink) const;
    /// Maps every shape by the transform.
    void ApplyTransform(const TDrawTransform& transform, bool flag) { fRoot->ApplyTransform(transform, flag); }
    /// Every shape gets the point mapper (not owned) and the link value.
    void SetLink(TPointMapper* mapper, float value) { fRoot->SetLink(mapper, value); }
    /// Orients the closed outlines counter-clockwise (nested ones of compound groups
    /// alternating); with `reverseNow` the segments are turned at once.
    void OrientPaths(bool reverseNow) { fRoot->SetOrientation(0, reverseNow); }
    /// Every path drops the segments smaller than `fraction` of its larger side.
    void RemoveTinySegments(float fraction) { fRoot->RemoveTinySegments(fraction); }
    /// Every outline is replaced by its parallel at `distance` (inside positive).
    void OffsetPaths(float distance) { fRoot->OffsetOutline(distance); }
    /// Copies the transform's flags and values into the bounds record.
    void SetTransform(const TDrawTransform& transform) { fBoundsRecord.transform.CopyFrom(transform); }
    /// The root group (owned by the document).
    TShapeGroup& GetRoot() const { return *fRoot; }
    /// Gives every shape of the root group the style.
    void SetStyle(const TDrawStyle& style) { fRoot->SetStyle(style); }
    /// The bounds record: the transform of the last picture drawn into the document.
    const TDrawBounds& GetBoundsRecord() const { return fBoundsRecord; }

    // Queries of the shape editor on the top-level shapes ------------------------------------------
    /// The first selected text; null when none.
    TTextShape* GetSelectedText() const;
    /// The first path with selected points, or without `onlyPoints` also one that is selected
    /// as a whole; null when none.
    TPathShape* GetSelectedPath(bool onlyPoints) const;
    /// The first selected group; null when none.
    TShapeGroup* GetSelectedGroup() const;
    /// The text when it is the only selected shape (`single` 1). Null with `single` 1 when
    /// nothing or only a plain group is selected; null with `single` 0 when more than one
    /// shape, a path or a compound group is selected.
    TTextShape* GetSingleSelectedText(uint8_t& single) const;
    /// The path the pen tool extends: the first selected path, when it is open and the only
    /// selected one, with its last point selected (`atEnd` 1) or only its first (`atEnd` 0).
    /// Null otherwise.
    TPathShape* GetPathToExtend(uint8_t& atEnd) const;
    /// With shapes in `except`: the other top-level shapes mapped inside one group of the root's
    /// fill mode, then with `withSelection` their selection feedback. Without (null or empty):
    /// the root group mapped, then with `withSelection` its feedback with the bounds box.
    void DrawExcept(TDrawingSink& sink, const TPointerList* except, bool withSelection) const;
    /// The selection feedback with the bounds box of selected groups.
    void DrawSelection(TDrawingSink& sink) const { fRoot->DrawSelection(sink, true, nullptr); }
    /// Selects (or deselects) every top-level shape but `except`.
    void SetSelected(bool value, TShape2D* except) { fRoot->SetSelected(value, true, except); }
    /// Moves the selected points by `offset`; without `keepUnselected` every point.
    void MoveSelected(Vector2 offset, bool keepUnselected) { fRoot->MoveSelected(offset, true, !keepUnselected); }
    /// The root group's hit test, choosing among the children (`TShape2D::HitTest`).
    bool HitTest(TDrawingSink& sink, const TShapeHitRequest& request, uint32_t flags, TShape2D*& shape,
                 int16_t& part, intptr_t& detail1, intptr_t& detail2, KView* view) const;
    /// A new list (owned by the caller, as are the copies in it) of `shape`'s cubic copies.
    static std::unique_ptr<TPointerList> CollectCubicCopies(TShape2D& shape);
    int32_t CountPaths() const { return fRoot->CountPaths(); }
    int32_t CountSegments() const { return fRoot->CountSegments(); }
    /// The n-th path of the drawing (1-based); null when there are fewer.
    TPathShape* GetNthPath(int32_t n) const { return fRoot->GetNthPath(n); }

protected:
    /// Deletes the root group and takes `root` (owned from now on) in its place.
    void ReplaceRoot(std::unique_ptr<TShapeGroup> root);
    /// Copies the bounds record whole.
    void SetBoundsRecord(const TDrawBounds& bounds) { fBoundsRecord = bounds; }

private:
    /// The current group, path or text; failure 1013 (null when it returns) when there is none.
    TShapeGroup* CurrentGroup() const;
    TPathShape* CurrentPath() const;
    TTextShape* CurrentText() const;
    /// Building calls are ignored while a pattern definition is received.
    bool IsSuppressed() const { return fSuppression > 0; }

    TDrawBounds fBoundsRecord;
    std::unique_ptr<TShapeGroup> fRoot;
    TShapeGroup* fCurrentGroup = nullptr;
    TDrawStyle fCurrentStyle;
    TPathShape* fCurrentPath = nullptr;
    TTextShape* fCurrentText = nullptr;
    int32_t fSuppression = 0;
};
