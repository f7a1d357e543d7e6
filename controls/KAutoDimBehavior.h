// controls/KAutoDimBehavior.h - a behaviour that dims and enables views of a dialog as its check
// boxes and radio buttons are used, driven by a 'DPND' resource.
//
// 'DPND' (big-endian): records of 12 bytes, the count being the resource size / 12 (a partial
// record at the end is ignored): source view id (4CC), target view id (4CC), mode (32: 1 dim,
// 2 enable, 3 enabled while the source check box is checked, 4 enabled while it is unchecked).
#pragma once

#include "foundation/KBehavior.h"
#include "foundation/TDynamicArray.h"

#include <cstdint>
#include <memory>

/// The dependency modes of a 'DPND' record.
constexpr int32_t kDimTarget = 1;
constexpr int32_t kEnableTarget = 2;
constexpr int32_t kEnableWhileChecked = 3;
constexpr int32_t kEnableWhileUnchecked = 4;

/// One 'DPND' record.
struct TDependency {
    OSType source = 0;
    OSType target = 0;
    int32_t mode = 0;
};

/// The automatic dimming behaviour. Registered as "KAutoDimBehavior".
class KAutoDimBehavior : public KBehavior {
public:
    KAutoDimBehavior() = default;
    explicit KAutoDimBehavior(OSType id) : KBehavior(id) {}
    ~KAutoDimBehavior() override;

    /// The behaviour's, then the table of the 'DPND' whose id is the low 16 bits of the
    /// behaviour's id (none when the resource is missing).
    void SetOwner(KEventHandler* owner) override;
    /// Passes the event on first; then, for messages 4 and 12, applies every record whose source
    /// is the event's source view: the owner's view of the target id is dimmed or enabled (with
    /// its subviews, redrawn). Modes 3 and 4 read the source check box's peer value: a missing
    /// source raises -5, a source that is no check box -1.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    int32_t CountDependencies() const { return fTable ? fTable->Count() : 0; }
    /// Record `index` (1-based); -1 outside.
    TDependency GetDependency(int32_t index) const;

private:
    std::unique_ptr<TDynamicArray> fTable; ///< of TDependency; null without a 'DPND'
};
