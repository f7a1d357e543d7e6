// shapes2d/TShapeDocument.h - the owner of a 2D drawing's root group.
//
// FIXME: least form. The document is also the drawing sink that builds shapes from drawing
// calls, and draws itself into other sinks; that comes with the drawing sink. Until then shapes
// are added to the root group directly and a copy clones the tree.
#pragma once

#include "shapes2d/TShape2D.h"

#include <cstdint>
#include <memory>

class TShapeDocument {
public:
    /// An empty root group, curve precision 0, second setting 0.
    TShapeDocument();
    /// Deletes the root group.
    virtual ~TShapeDocument();
    TShapeDocument(const TShapeDocument&) = delete;
    TShapeDocument& operator=(const TShapeDocument&) = delete;

    /// A new document (owned by the caller) holding a copy of every shape; the settings start
    /// anew.
    virtual TShapeDocument* Clone() const;
    /// The root group's cached bounds (computed when invalid).
    const TShapeBounds& GetBounds() { return fRoot->GetBounds(); }
    /// The root group (owned by the document).
    TShapeGroup& GetRoot() const { return *fRoot; }
    /// Gives every shape of the root group the style.
    void SetStyle(const TDrawStyle& style) { fRoot->SetStyle(style); }

    /// The precision to which curves are followed, as a fraction of the drawing's size.
    // FIXME: who reads the precision and the second setting is settled with the outline editors.
    void SetCurvePrecision(float precision) { fCurvePrecision = precision; }
    float GetCurvePrecision() const { return fCurvePrecision; }
    void SetSecondSetting(int32_t setting) { fSecondSetting = setting; }
    int32_t GetSecondSetting() const { return fSecondSetting; }

private:
    std::unique_ptr<TShapeGroup> fRoot;
    float fCurvePrecision = 0;
    int32_t fSecondSetting = 0;
};
