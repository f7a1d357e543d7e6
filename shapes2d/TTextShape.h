// shapes2d/TTextShape.h - a text in the 2D shape tree: a group of runs of glyphs whose children
// are the closed paths of each character's outline.
//
// FIXME: least form. Runs, glyphs, layout and outlines from fonts come with the text editing;
// until then a text holds whatever shapes were added to it and converts to their paths.
#pragma once

#include "shapes2d/TShape2D.h"

class TTextShape : public TShapeGroup {
public:
    /// A new text holding clones of the children, with the group's flag, fill mode and link.
    TShape2D* Clone() const override;
    int16_t GetKind() const override { return kShapeText; }
};

/// Appends to `paths` a new copy (owned by the caller) of every path of `text`, in drawing
/// order.
// FIXME: what `flag` selects is settled with the text editing; it is not looked at yet.
void ConvertTextToPaths(TShapeGroup& text, TPointerList& paths, bool flag);
