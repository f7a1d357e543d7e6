// image_module/TBatchProcessingCluster.h - the batch processing options of the preferences pane: on
// Win32 its 'VFUS' option is left out; the save interval 'SVWP' is dimmed while periodic saving
// 'SVWC' is off.
//
// Registered as "TBatchProcessingCluster". Main OS thread only.
#pragma once

#include "controls/KGroupView.h"

/// The subviews the cluster works with.
constexpr OSType kBatchOptionViewId = 0x56465553;   // 'VFUS'
constexpr OSType kSaveBatchCheckBoxId = 0x53565743; // 'SVWC'
constexpr OSType kSaveIntervalViewId = 0x53565750;  // 'SVWP'

class TBatchProcessingCluster : public KGroupView {
public:
    /// The control's post-create; on Win32 (the UI defaults' platform) 'VFUS' is removed and
    /// deleted and the cluster shrinks by its height.
    void DoPostCreate(KContentHandler* document) override;
    /// The group's handling, then event 4 dims 'SVWP' while 'SVWC' is off.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};
