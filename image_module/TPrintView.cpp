// image_module/TPrintView.cpp
#include "image_module/TPrintView.h"

#include "foundation/Rect32.h"
#include "image_module/TPlugInImageDocument.h"
#include "imaging/TPaletteImage.h"

// Paints the document's image at a fixed scale. The scale is picked up once the view has been
// created, GetImageRect turns it into a port rectangle, and Draw relies on that rectangle being
// empty whenever there is nothing to paint.
void TPrintView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fScale = int16_t(GetReferenceValue());
}

Rect16 TPrintView::GetImageRect() {
    auto* document = dynamic_cast<TPlugInImageDocument*>(GetDocument());
    TPaletteImage* image = document && document->IsImageReady() ? document->GetImage() : nullptr;
    const float resolution = document ? document->GetResolution() : 0;
    if (!image || fScale <= 0 || resolution <= 0) return {};
    // Scale 72 at resolution 144 gives 0.5, so an image 301 pixels wide in a view starting at 10
    // ends at 10 + 150 = 160.
    const double factor = double(fScale) / resolution;
    const Rect16 extent = GetPortExtent();
    const auto edge = [factor](int32_t origin, int32_t length) {
        return ClampToShort(int32_t(origin + int64_t(length * factor)));
    };
    return {extent.top, extent.left, edge(extent.top, image->GetHeight()), edge(extent.left, image->GetWidth())};
}

void TPrintView::Draw(KPort& port, const Rect32& area) {
    auto* document = dynamic_cast<TPlugInImageDocument*>(GetDocument());
    const Rect16 destination = GetImageRect();
    // A non-empty rectangle also proves that the image exists and is ready, so GetImage can be
    // dereferenced below.
    if (document && destination.right > destination.left && destination.bottom > destination.top) {
        TPaletteImage& image = *document->GetImage();
        image.Draw(port, Rect32{0, 0, image.GetHeight(), image.GetWidth()}, destination, 0, false);
    }
    KView::Draw(port, area);
}
