// image_module/TessikToolView.cpp
#include "image_module/TessikToolView.h"

namespace {
// The orientation goes in after the base post-create, and a tool change is accepted whatever its
// number.
constexpr int16_t kOneColumn = 4;
}

void TessikToolView::DoPostCreate(KContentHandler* document) {
    TToolbarView::DoPostCreate(document);
    SetOrientation(kOneColumn);
}

bool TessikToolView::AskToolChange(int16_t) {
    return true;
}
