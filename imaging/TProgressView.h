// imaging/TProgressView.h - the progress bar of an image window, which plug-in calls and reading
// report into, and through which the module's abort test takes the document's stop request.
//
// FIXME: least form until the image windows are built: the bar keeps its values and invalidates
// itself instead of drawing; it is not registered as a view class yet. Main OS thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class TProgressView : public KView {
public:
    /// Done 0, total 0xFFFF.
    TProgressView() = default;

    /// Both values are halved together until done fits in 0x7FFF; a total below done gives
    /// total 0x7FFF and done 0; a total of 0 becomes 0x7FFF. Unchanged values do nothing;
    /// otherwise the view shows the new values.
    void SetProgress(int32_t done, int32_t total);
    int32_t GetDone() const { return fDone; }
    int32_t GetTotal() const { return fTotal; }
    /// Reads and clears the stop request of the view's image document; false without one.
    bool StopRequested();

private:
    int32_t fDone = 0;
    int32_t fTotal = 0xFFFF;
};
