// image_module/TImageSelection.cpp
#include "image_module/TImageSelection.h"

#include "foundation/Failure.h"
#include "foundation/Rect32.h"
#include "framework/KPort.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImagePort.h"

namespace {

// Keeps a 1-bit mask, its bounds and the mode in which the next stroke combines with them. A
// stroke runs SetMode, then the constructor of the edit, then painting through GetPort, then
// Finish, then UpdateBounds. The edit writes the mask and bounds of the selection it refers to, so
// that selection must outlive it, and the mask must not be cleared while its port is in use. A
// missing mask stands for the whole image, and a mask left without selected pixels is dropped into
// that same state.
constexpr RGBColor kMaskWhite{0xFFFF, 0xFFFF, 0xFFFF};

Rect32 SelectionRect32(const Rect16& r) {
    return {r.top, r.left, r.bottom, r.right};
}

Rect16 SelectionRect16(const Rect32& r) {
    return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

/// A white 1-bit image of the image's size on the module's store.
std::unique_ptr<TPaletteImage> NewWhiteMask(const TPaletteImage& image) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    auto mask = std::make_unique<TPaletteImage>();
    mask->Allocate(GetImageTileStore(width, height, 0xFFFFFFFF, 1, 1), width, height, kMaskWhite, 1);
    return mask;
}

} // namespace

// TImageSelection Definition

TImageSelection::~TImageSelection() {
    delete fMask;
}

Rect16 TImageSelection::ImageRect() const {
    if (!fImage) return {};
    return {0, 0, int16_t(fImage->GetHeight()), int16_t(fImage->GetWidth())};
}

void TImageSelection::Clear() {
    delete fMask;
    fMask = nullptr;
    if (fImage) fBounds = ImageRect();
}

void TImageSelection::SetImage(TPaletteImage* image) {
    // A null on either side counts as a different size, so the first image and a removed one both
    // go through Clear.
    const bool sameSize = fImage && image && fImage->GetWidth() == image->GetWidth() &&
                          fImage->GetHeight() == image->GetHeight();
    // Set before Clear, which takes the new bounds from fImage.
    fImage = image;
    if (!sameSize) Clear();
}

void TImageSelection::SetMode(bool shift, bool ctrl) {
    // Both keys give 1 | 2 = 3, which is kIntersect.
    fMode = int16_t((shift ? kAdd : 0) | (ctrl ? kSubtract : 0));
    if (!shift && !ctrl) Clear();
}

void TImageSelection::UpdateBounds(const Rect16& stroke) {
    if (!fMask) {
        fBounds = ImageRect();
        return;
    }
    // Here limit is only the area searched for selected pixels. With old bounds {0, 0, 10, 10} and
    // stroke {5, 5, 20, 20}, add searches {0, 0, 20, 20}, subtract {0, 0, 10, 10} and intersect
    // {5, 5, 10, 10}.
    Rect16 limit = stroke;
    switch (fMode) {
    case kAdd: limit = fBounds.Union(stroke); break;
    case kSubtract: limit = fBounds; break;
    case kIntersect: limit = fBounds.Intersect(stroke); break;
    default: break;
    }
    const Rect32 content = fMask->GetContentBounds(SelectionRect32(limit));
    if (content.IsEmpty())
        Clear();
    else
        fBounds = SelectionRect16(content);
}

void TImageSelection::DrawOutline(const Rect16&, int16_t) {}

void TImageSelection::AnimateOutline() {}

// TImageSelectionEdit Definition

TImageSelectionEdit::TImageSelectionEdit(TImageSelection& selection) : fSelection(selection) {
    TPaletteImage& image = *FailIfNull(selection.fImage);
    if (!selection.fMask) {
        selection.fMask = NewWhiteMask(image).release();
        // A selection that had no mask covered the whole image: its bounds say so still.
        selection.fBounds = selection.ImageRect();
        fMadeMask = true;
    }
    // The old mask must stay readable until Finish compares it with the stroke, so an intersecting
    // stroke gets an image of its own.
    if (selection.fMode == TImageSelection::kIntersect) fStrokeImage = NewWhiteMask(image);
    TPaletteImage& target = fStrokeImage ? *fStrokeImage : *selection.fMask;
    fPort = std::make_unique<TTiledImagePort>(target);
    const int32_t mode = selection.fMode == TImageSelection::kSubtract ? kPenModeWhite : kPenModeCopy;
    fPort->SetPen(mode, kPenSolid, 1, 0, 0, 0);
}

TImageSelectionEdit::~TImageSelectionEdit() = default;

void TImageSelectionEdit::Finish() {
    if (!fStrokeImage) return;
    // The port paints into fStrokeImage, so it goes before that image is deleted; in this mode
    // GetPort must not be called after this.
    fPort.reset();
    TPaletteImage& mask = *fSelection.fMask;
    if (fMadeMask) {
        // Nothing was selected, which stands for the whole image: the stroke is the selection.
        const Rect32 all{0, 0, mask.GetHeight(), mask.GetWidth()};
        TTiledImage::CopyScaled(*fStrokeImage, mask, all, all);
        fStrokeImage.reset();
        return;
    }
    // Only the pixels selected before and painted by the stroke stay: a selected pixel of the
    // mask the stroke left white is cleared. Selected pixels lie inside the old bounds.
    const Rect16 bounds = fSelection.fBounds;
    uint32_t white = 0;
    mask.GetFillPixel(&white);
    TPixelAccessor stroke(*fStrokeImage), target(mask);
    for (int32_t v = bounds.top; v < bounds.bottom; ++v)
        for (int32_t h = bounds.left; h < bounds.right; ++h) {
            stroke.MoveToForReading(h, v);
            uint32_t pixel = 0;
            stroke.GetPixel(&pixel);
            // A painted pixel is skipped, which leaves the mask there as it was, selected or
            // white.
            if (!fStrokeImage->IsFillPixel(&pixel)) continue;
            target.MoveTo(h, v);
            target.SetPixel(&white);
        }
    fStrokeImage.reset();
}
