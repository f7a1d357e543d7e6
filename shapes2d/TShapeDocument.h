// shapes2d/TShapeDocument.h - the owner of a 2D drawing's root group, and the drawing sink that
// builds shapes from drawing calls.
//
// Building: BeginPicture makes the root group the current group (shapes already there stay; a
// new picture appends); BeginGroup appends a new group with the fill mode and makes it current;
// BeginPath appends a new path with the style, started at the point; LineTo and CurveTo append
// segments to it; EndPath closes it when its last point lies on its first; EndGroup makes the
// group's parent current. A call that needs a current group or path when there is none raises
// failure 1013 (`kShapeMissingFailure`) and leaves the shapes made so far in the tree.
//
// FIXME: least form. Group transforms applied at EndGroup, text, quadratic segments, pattern
// suppression, drawing the document into other sinks (and cloning through it), equality,
// copying and the selection queries come with the shape editors.
#pragma once

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawingSink.h"
#include "shapes2d/TShape2D.h"

#include <cstdint>
#include <memory>

class TShapeDocument : public TDrawingSink {
public:
    /// An empty root group, curve precision 0, second setting 0; no current group or path.
    TShapeDocument();
    /// Deletes the root group.
    ~TShapeDocument() override;

    // Building from drawing calls -------------------------------------------------------------
    /// Keeps the bounds' transform; the root group becomes the current group.
    void BeginPicture(const TDrawBounds& bounds) override;
    /// A new group with `mode` as its fill mode, appended to the current group; it becomes the
    /// current group.
    void BeginGroup(const TDrawFillMode& mode) override;
    /// A new path with `style`, started at `start` and appended to the current group; it becomes
    /// the current path.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    void LineTo(const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Closes the current path when its ends meet (`TPathShape::CloseIfEndsMeet`); no current
    /// path afterwards.
    void EndPath() override;
    /// The current group's parent becomes the current group.
    void EndGroup() override;

    // Document --------------------------------------------------------------------------------
    /// A new document (owned by the caller) holding a copy of every shape; the settings start
    /// anew.
    virtual TShapeDocument* Clone() const;
    /// The root group's cached bounds (computed when invalid).
    const TShapeBounds& GetBounds() { return fRoot->GetBounds(); }
    /// The root group (owned by the document).
    TShapeGroup& GetRoot() const { return *fRoot; }
    /// Gives every shape of the root group the style.
    void SetStyle(const TDrawStyle& style) { fRoot->SetStyle(style); }
    /// The bounds record: the transform of the last picture drawn into the document.
    const TDrawBounds& GetBoundsRecord() const { return fBoundsRecord; }

    /// The precision to which curves are followed, as a fraction of the drawing's size.
    // FIXME: who reads the precision and the second setting is settled with the outline editors.
    void SetCurvePrecision(float precision) { fCurvePrecision = precision; }
    float GetCurvePrecision() const { return fCurvePrecision; }
    void SetSecondSetting(int32_t setting) { fSecondSetting = setting; }
    int32_t GetSecondSetting() const { return fSecondSetting; }

private:
    /// The current path; failure 1013 (null when it returns) when there is none.
    TPathShape* CurrentPath() const;
    /// The current group; failure 1013 (null when it returns) when there is none.
    TShapeGroup* CurrentGroup() const;

    TDrawBounds fBoundsRecord;
    std::unique_ptr<TShapeGroup> fRoot;
    TShapeGroup* fCurrentGroup = nullptr;
    TDrawStyle fCurrentStyle;
    TPathShape* fCurrentPath = nullptr;
    float fCurvePrecision = 0;
    int32_t fSecondSetting = 0;
};
