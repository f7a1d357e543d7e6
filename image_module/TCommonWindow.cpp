// image_module/TCommonWindow.cpp
#include "image_module/TCommonWindow.h"

#include "foundation/KObject.h"
#include "framework/Alerts.h"

// Makes the window class known by name and routes its close requests by the state of the document.
TRegisteredClass<TCommonWindow> gCommonWindowClass("TCommonWindow");

void TCommonWindow::CloseRequest() {
    // The cast gives null for no document or another kind, and such windows close normally.
    auto* document = dynamic_cast<TImageDocument*>(GetDocument());
    if (!document || !document->IsBusy()) {
        KWindow::CloseRequest();
        return;
    }
    if (fBusyCloseHandler)
        (void)fBusyCloseHandler(fBusyCloseData); // the handler answers the user itself
    else
        AlertByIDNoParams(document->IsBatch() ? kBusyBatchCloseAlert : kBusyCloseAlert);
}
