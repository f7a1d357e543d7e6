// imaging/TImageDocument.h - the base document of the image module: a file document with a long
// operation that may run on it (reading, writing, acquiring, filtering, rendering), which makes
// it busy, and a stop request that the operation takes.
//
// FIXME: least form until the image documents are built: the busy flag, the activity that sets
// it and the stop request; no save format, windows or processes yet.
#pragma once

#include "framework/KFileDocument.h"

#include <cstdint>

class TImageDocument : public KFileDocument {
public:
    /// A document for `file` (taken over; null: none) of file type '????', idle.
    explicit TImageDocument(KFileSpec* file) : KFileDocument(file, 0x3F3F3F3F) {}

    /// Whether an operation runs on the document.
    virtual bool IsBusy() { return fBusy != 0; }
    /// Busy while the code is not 1 (idle).
    virtual void SetActivity(int16_t code) { fBusy = code != 1 ? 1 : 0; }
    /// When busy, sets the stop request; answers the busy flag.
    bool RequestStop() {
        if (IsBusy()) fStopRequest = 1;
        return IsBusy();
    }
    /// Answers the stop request and clears it.
    bool TakeStopRequest() {
        const bool requested = fStopRequest != 0;
        fStopRequest = 0;
        return requested;
    }

private:
    uint8_t fBusy = 0;
    uint8_t fStopRequest = 0;
};
