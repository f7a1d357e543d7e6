// image_module/TImageSelection.h - the selection of an image document: a 1-bit mask image (white where
// unselected, black where selected; none while nothing is selected) and its bounds, and the edit
// through which a selection stroke paints into the mask.
//
// A stroke combines with the selection by the mode its modifier keys chose: replace (no key),
// add (Shift), subtract (Ctrl) or intersect (Shift+Ctrl). The stroke is painted through the
// port of a `TImageSelectionEdit`; then `UpdateBounds` with the stroke's rectangle settles the
// bounds (and clears a selection that became empty). Main thread only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>
#include <memory>

class TPaletteImage;
class TTiledImagePort;

class TImageSelection {
public:
    /// How a stroke combines with the selection.
    static constexpr int16_t kReplace = 0, kAdd = 1, kSubtract = 2, kIntersect = 3;

    /// No mask, no image, empty bounds, replace mode.
    TImageSelection() = default;
    /// Deletes the mask (the image is the document's).
    ~TImageSelection();
    TImageSelection(const TImageSelection&) = delete;
    TImageSelection& operator=(const TImageSelection&) = delete;

    /// Deletes the mask; the bounds become the whole image {0, 0, height, width} when there is
    /// an image.
    void Clear();
    /// The document's image (not owned) becomes `image`: the mask stays when it has the width
    /// and height of the old image; otherwise `Clear`.
    void SetImage(TPaletteImage* image);
    /// Mode = (shift ? 1 : 0) | (ctrl ? 2 : 0); with neither key the selection is cleared first
    /// (the new stroke replaces it).
    void SetMode(bool shift, bool ctrl);
    /// After a stroke over `stroke` (image coordinates): with a mask the bounds become, by mode,
    /// the stroke (replace), the union of both (add), the old bounds (subtract) or their
    /// intersection (intersect), narrowed to the mask's selected pixels in there; a mask without
    /// selected pixels is cleared. Without a mask: the whole image.
    void UpdateBounds(const Rect16& stroke);
    /// Show the selection's outline in a view; empty in this system.
    void DrawOutline(const Rect16& portRect, int16_t zoomLevel);
    void AnimateOutline();

    /// The mask (owned); null while nothing is selected.
    TPaletteImage* GetMask() const { return fMask; }
    bool HasMask() const { return fMask != nullptr; }
    TPaletteImage* GetImage() const { return fImage; }
    const Rect16& GetBounds() const { return fBounds; }
    int16_t GetMode() const { return fMode; }

private:
    friend class TImageSelectionEdit;

    /// The whole image; all zero without one.
    Rect16 ImageRect() const;

    TPaletteImage* fMask = nullptr; ///< owned
    TPaletteImage* fImage = nullptr;
    Rect16 fBounds;
    int16_t fMode = kReplace;
};

/// One stroke's painting into a selection: the port to paint the stroke with. Made while the
/// selection has a mask or not (a white mask of the image's size is made then, on the module's
/// store); in intersect mode the stroke goes into a second white image that `Finish` copies into
/// the mask. The pen is black and copies, except in subtract mode, where it paints white (clears
/// the mask's pixels).
class TImageSelectionEdit {
public:
    /// -5 when the selection has no image.
    explicit TImageSelectionEdit(TImageSelection& selection);
    /// Deletes the port and a second image that `Finish` did not take.
    ~TImageSelectionEdit();
    TImageSelectionEdit(const TImageSelectionEdit&) = delete;
    TImageSelectionEdit& operator=(const TImageSelectionEdit&) = delete;

    /// The port the stroke is painted through.
    TTiledImagePort& GetPort() const { return *fPort; }
    /// In intersect mode only the pixels both the mask and the stroke hold stay selected (when
    /// the edit made the mask, which stood for the whole image, the stroke's image is copied into
    /// it); the second image is deleted. Nothing in the other modes.
    void Finish();

private:
    TImageSelection& fSelection;
    std::unique_ptr<TPaletteImage> fStrokeImage; ///< intersect mode only
    std::unique_ptr<TTiledImagePort> fPort;
    bool fMadeMask = false;
};
