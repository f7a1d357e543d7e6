// controls/KGroupView.h - the group box as its radio buttons see it.
//
// FIXME: only the radio group is here (a button turned on turns the group's other buttons off
// and becomes the selection); the box's title, frame, keyboard arrows and stream are still to be
// built.
#pragma once

#include "framework/KView.h"

#include <cstdint>

/// The group box.
class KGroupView : public KView {
public:
    /// Message 12 from one of its radio buttons: every other radio button of the group gets event
    /// 32 and the id of the source becomes the selection; then the event goes on up the chain.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The id of the radio button that is on; '    ' before one was turned on.
    OSType GetSelectedId() const { return fSelectedId; }

private:
    OSType fSelectedId = kBlankId;
};
