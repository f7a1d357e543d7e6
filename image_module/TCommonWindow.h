// image_module/TCommonWindow.h - the window class of the image module's windows: it refuses to close
// while its document is busy, and says why or lets the document's owner answer instead.
//
// Main thread only.
#pragma once

#include "framework/KWindow.h"
#include "image_module/TImageDocument.h"

/// Alerts of a close request while the document is busy: a batch document's, any other's.
constexpr int16_t kBusyBatchCloseAlert = 6305, kBusyCloseAlert = 6303;

/// Registered as "TCommonWindow".
class TCommonWindow : public KWindow {
public:
    TCommonWindow() = default;

    /// While the window's image document is busy the window stays open: the close-while-busy
    /// handler is called with its data when one is set, else alert 6305 for a batch document or
    /// 6303 for any other is shown. Otherwise (and without an image document) the framework's.
    void CloseRequest() override;

    /// Keeps the handler (null: none) that answers a close request while the document is busy.
    void SetBusyCloseHandler(BusyCloseHandler handler, void* data) {
        fBusyCloseHandler = handler;
        fBusyCloseData = data;
    }
    BusyCloseHandler GetBusyCloseHandler() const { return fBusyCloseHandler; }

private:
    BusyCloseHandler fBusyCloseHandler = nullptr;
    void* fBusyCloseData = nullptr;
};
