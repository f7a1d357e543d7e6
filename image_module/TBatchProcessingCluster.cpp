// image_module/TBatchProcessingCluster.cpp
#include "image_module/TBatchProcessingCluster.h"

#include "controls/KButton.h"
#include "framework/KUIDefaults.h"

namespace {
// The inverted platform test in DoPostCreate leaves the view as built on other platforms, and the
// event handler works the same on each of them.
constexpr OSType kWin32Platform = 0x57494E72; // 'WINr'
constexpr int32_t kCheckBoxChanged = 4;
} // namespace

void TBatchProcessingCluster::DoPostCreate(KContentHandler* document) {
    KGroupView::DoPostCreate(document);
    if (GetUIDefaults().platformCode != kWin32Platform) return;
    KView* option = FindSubView(kBatchOptionViewId);
    if (!option) return;
    // The height is read while the option still exists. The option is detached before it is
    // deleted, so the group keeps no pointer to freed memory.
    const int32_t height = option->GetSize().v;
    RemoveSubView(option);
    delete option;
    const Point32 size = GetSize();
    // Sizes are given as {v, h}: a cluster 200 high with an option 30 high becomes 170 high at the
    // same width.
    SetSize({size.v - height, size.h}, true);
}

void TBatchProcessingCluster::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KGroupView::DoEvent(eventNumber, source, data);
    if (eventNumber != kCheckBoxChanged) return;
    auto* saving = dynamic_cast<KCheckBox*>(FindSubView(kSaveBatchCheckBoxId));
    KView* interval = FindSubView(kSaveIntervalViewId);
    if (saving && interval) interval->SetDimmed(!saving->IsChecked(), true, true);
}
