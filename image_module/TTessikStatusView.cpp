// imaging/TTessikStatusView.cpp
#include "imaging/TTessikStatusView.h"

#include "imaging/TTessikWindow.h"


TTessikStatusView::TTessikStatusView() {
    SetHelpID(kStatusStringList);
}

int16_t TTessikStatusView::GetStatusIndex() {
    return GetDocumentStatusNumber(GetDocument());
}
