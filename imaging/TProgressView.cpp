// imaging/TProgressView.cpp
#include "imaging/TProgressView.h"

#include "imaging/TImageDocument.h"

void TProgressView::SetProgress(int32_t done, int32_t total) {
    while (done > 0x7FFF) {
        done >>= 1;
        total >>= 1;
    }
    if (total < done) {
        total = 0x7FFF;
        done = 0;
    }
    if (total == 0) total = 0x7FFF;
    if (done == fDone && total == fTotal) return;
    fDone = done;
    fTotal = total;
    // FIXME: the bar is drawn (or erased at 0) and the window updated at once when the image
    // windows are built.
    InvalidateAll();
}

bool TProgressView::StopRequested() {
    auto* document = dynamic_cast<TImageDocument*>(GetDocument());
    return document && document->TakeStopRequest();
}
