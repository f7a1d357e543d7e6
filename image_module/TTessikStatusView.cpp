// image_module/TTessikStatusView.cpp
#include "image_module/TTessikStatusView.h"

#include "image_module/TTessikWindow.h"

// Ties the view to its string list at construction and takes the message number from the document.
TTessikStatusView::TTessikStatusView() {
    SetHelpID(kStatusStringList);
}

int16_t TTessikStatusView::GetStatusIndex() {
    return GetDocumentStatusNumber(GetDocument());
}
