// paint_view/TPaintShapeClipboard.h - the clipboard contents of cut and copied painted shapes.
#pragma once

#include "controls/KClipboardBehavior.h"

class TPointerList;

/// The clipboard kind of painted shapes.
constexpr OSType kPaintShapeClipboardKind = 'SHAD';

/// Kind 'SHAD': owns a list of painted shapes.
class TPaintShapeClipboard final : public KClipboardData {
public:
    /// Takes `shapes` (a list of painted shapes, each with the reference the contents keep).
    explicit TPaintShapeClipboard(TPointerList* shapes);
    /// Releases every shape and frees the list.
    ~TPaintShapeClipboard() override;

    /// A new list of copies of the shapes; the caller owns the list and the copies.
    TPointerList* GetShapes() const;
    int32_t CountShapes() const;

private:
    TPointerList* fShapes;
};
