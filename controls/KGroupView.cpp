// controls/KGroupView.cpp - the radio group of the group box.
#include "controls/KGroupView.h"

#include "controls/KButton.h"

void KGroupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    auto* selected = dynamic_cast<KRadio*>(source);
    if (eventNumber == kRadioButtonMessage && selected && IsInTree(selected)) {
        for (int32_t i = 1; i <= CountSubViews(); ++i) {
            auto* radio = dynamic_cast<KRadio*>(GetSubView(i));
            if (radio && radio != selected) radio->DoEvent(kHiliteOffEvent, this, nullptr);
        }
        selected->GetId(fSelectedId);
    }
    KView::DoEvent(eventNumber, source, data);
}
