// image_module/TProgressView.h - the progress bar of an image window, which plug-in calls and reading
// report into, and through which the module's abort test takes the document's stop request.
//
// The bar sits in a thin sunken frame; it is filled in the UI highlight colour (plain look) or
// drawn as blocks (segmented look), as the program's progress look says. Registered as
// "TProgressView". Main OS thread only.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KView.h"

#include <cstdint>

class TProgressView : public KView {
public:
    /// Done 0, total 0xFFFF.
    TProgressView() = default;

    /// Both values are halved together until done fits in 0x7FFF; a total below done gives
    /// total 0x7FFF and done 0; a total of 0 becomes 0x7FFF. Unchanged values do nothing;
    /// otherwise the bar is drawn (the view erased when done is 0) and the window updated at
    /// once.
    void SetProgress(int32_t done, int32_t total);
    int32_t GetDone() const { return fDone; }
    int32_t GetTotal() const { return fTotal; }
    /// Reads and clears the stop request of the view's image document; false without one.
    bool StopRequested();

    /// The bar when done is above 0 (see the file comment); nothing otherwise.
    void Draw(KPort& port, const Rect32& area) override;

    /// The right edge of the bar within `extent` (port coordinates): width x done / total from
    /// the extent's left edge, at most its right edge.
    int32_t GetBarRight(const Rect16& extent) const;

private:
    void DrawBar(KPort& port);

    int32_t fDone = 0;
    int32_t fTotal = 0xFFFF;
};
