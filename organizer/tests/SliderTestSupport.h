// What the value slider tests share: the program's screen and resources, an owner view that
// records the events reaching it and keeps the commands posted to it, and sliders made in code.
#pragma once

#include "app/tests/ProgramScreen.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "framework/KView.h"
#include "organizer/sliders/ValueSliders.h"

#include <memory>
#include <vector>

namespace slider_test {

/// A view that records the events reaching it and keeps (owns) the commands posted to it.
class TOwner final : public KView {
public:
    void DoEvent(int32_t eventNumber, KObject*, void*) override { fEvents.push_back(eventNumber); }
    void PostCommand(KCommand* command) override { fPosted.emplace_back(command); }

    std::vector<int32_t> fEvents;
    std::vector<std::unique_ptr<KCommand>> fPosted;
};

/// The program's screen with an owner view of 300 x 400 (not in a window).
struct TSliderWorld {
    TSliderWorld() {
        owner = new TOwner;
        owner->InitView(nullptr, nullptr, {0, 0}, {300, 400}, kSizeKeepCurrent, kSizeKeepCurrent);
        holder.reset(owner);
    }
    /// A slider of `size` (rows, columns) at `location` in the owner, post-created.
    template <class Slider>
    Slider* New(Point32 size = {40, 260}, Point32 location = {10, 10}) {
        auto* slider = new Slider;
        slider->InitView(owner, location, size, kSizeKeepCurrent, kSizeKeepCurrent);
        slider->DoPostCreate(nullptr);
        return slider;
    }

    app_test::TProgramScreen screen;
    TOwner* owner = nullptr;
    std::unique_ptr<KView> holder;
};

/// Thumb `index`'s value.
inline float ValueOf(TThumbSlider& slider, int16_t index) {
    float value = 0;
    slider.GetThumbValue(index, value);
    return value;
}

} // namespace slider_test
