// controls/KAutoDimBehavior.cpp - automatic dimming from a 'DPND' table.
#include "controls/KAutoDimBehavior.h"

#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KView.h"

#include <cstring>

namespace {

constexpr int32_t kDependencyBytes = 12;

} // namespace

KAutoDimBehavior::~KAutoDimBehavior() = default;

void KAutoDimBehavior::SetOwner(KEventHandler* owner) {
    KBehavior::SetOwner(owner);
    // Dropped before the lookup, so a missing resource leaves no table from an earlier owner.
    fTable.reset();
    KResourceRef resource = GetResource('DPND', static_cast<int16_t>(fId & 0xFFFF));
    if (!resource) return;
    auto table = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(TDependency)));
    const uint8_t* bytes = resource->GetData();
    // Whole records only: a resource of 30 bytes gives 2, and its last 6 bytes are not read.
    const int32_t count = resource->GetSize() / kDependencyBytes;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + i * kDependencyBytes;
        const TDependency dependency{BigEndian32(record), BigEndian32(record + 4),
                                     static_cast<int32_t>(BigEndian32(record + 8))};
        // Positions are 1-based, so Count() + 1 appends and the table keeps the order of the
        // resource.
        table->InsertAt(table->Count() + 1, &dependency);
    }
    // Installed once it is complete; a failure while it is filled leaves the behaviour without a
    // table.
    fTable = std::move(table);
}

TDependency KAutoDimBehavior::GetDependency(int32_t index) const {
    // Mode -1 matches no case in `DoEvent`, so a record that cannot be read changes no view.
    TDependency dependency{0, 0, -1};
    if (const uint8_t* element = fTable ? fTable->Get(index) : nullptr)
        std::memcpy(&dependency, element, sizeof dependency);
    return dependency;
}

void KAutoDimBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KBehavior::DoEvent(eventNumber, source, data);
    if (eventNumber != kCheckBoxMessage && eventNumber != kRadioButtonMessage) return;
    auto* sourceView = dynamic_cast<KView*>(source);
    auto* owner = dynamic_cast<KView*>(fOwner);
    if (!sourceView || !owner) return;
    OSType sourceId = kBlankId;
    sourceView->GetId(sourceId);
    // Records apply in table order: when two of them name the same target, the later one decides
    // its state.
    for (int32_t i = 1; i <= CountDependencies(); ++i) {
        const TDependency dependency = GetDependency(i);
        if (dependency.source != sourceId) continue;
        KView* target = owner->FindSubView(dependency.target);
        if (!target) continue;
        bool dimmed = false;
        switch (dependency.mode) {
        case kDimTarget: dimmed = true; break;
        case kEnableTarget: dimmed = false; break;
        case kEnableWhileChecked:
        case kEnableWhileUnchecked: {
            // The box is looked up by id in the owner, so the value read is that of the owner's
            // view, even if the event came from another view with the same id.
            KView* box = FailIfNull(owner->FindSubView(dependency.source));
            // The type key is what makes the static_cast below valid.
            if (box->GetTypeKey() != kCheckBoxTypeKey) Failure(-1, 0);
            const bool checked = static_cast<KCheckBox*>(box)->GetPeerValue() != 0;
            // With the box checked, mode 3 gives false (enabled) and mode 4 gives true (dimmed).
            dimmed = dependency.mode == kEnableWhileChecked ? !checked : checked;
            break;
        }
        default: continue;
        }
        target->SetDimmed(dimmed, true, true);
    }
}
