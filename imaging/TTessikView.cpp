// imaging/TTessikView.cpp
#include "imaging/TTessikView.h"

#include "imaging/TImageDocument.h"

namespace {

int32_t Shifted(int32_t value, int16_t level) {
    return level >= 0 ? value << level : value >> -level;
}

} // namespace

TImageDocument* TTessikView::GetImageDocument() {
    return dynamic_cast<TImageDocument*>(GetDocument());
}

void TTessikView::SetZoom(int16_t level) {
    fZoom = level;
    SetSize(GetZoomedSize(), true);
    // FIXME: the window's 'MAGN' text shows the level once the image windows are built.
    if (KView* superview = GetSuperView()) superview->InvalidateAll();
    if (fZoomCallback) fZoomCallback(level, fZoomData);
}

Point32 TTessikView::GetZoomedSize() {
    TImageDocument* document = GetImageDocument();
    if (!document) return {};
    return {Shifted(document->GetHeight(), fZoom), Shifted(document->GetWidth(), fZoom)};
}

Rect16 TTessikView::ImageToView(const Rect16& rectangle) const {
    return {int16_t(Shifted(rectangle.top, fZoom)), int16_t(Shifted(rectangle.left, fZoom)),
            int16_t(Shifted(rectangle.bottom, fZoom)), int16_t(Shifted(rectangle.right, fZoom))};
}

void TTessikView::AdjustWindowPeer(int32_t&, int32_t& second) {
    // FIXME: the window stops its draw thread and hands both values to its platform peer once the
    // image windows are built; the Win32 peer clears the second.
    second = 0;
}
