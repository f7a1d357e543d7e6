// modeler_windows/ModelerOperations.h - the external modelers (family 'xmdr') and modeler
// operations (family 'mdop') that extension modules add: their descriptor data, the families and
// what the start-up installs of them.
//
// The layout of both descriptors' data is in interfaces/ModelerPlugInInterface.h. Data read from
// descriptors is outside bytes: every size and count is checked, and a descriptor whose data is
// too short for what it says is skipped (with alert 9562 at start-up). Main thread only.
#pragma once

#include "foundation/KObject.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using OSType = uint32_t;

class TComponentInfo;
class TString;

/// The families of external modelers and of modeler operations.
constexpr OSType kExternalModelerFamily = 'xmdr';
constexpr OSType kModelerOperationFamily = 'mdop';
/// The alert that names a modeler or operation whose data is damaged.
constexpr int16_t kDamagedModelerDataAlert = 9562;

/// The 28-byte record of an 'mdop' descriptor.
struct TOperationRecord {
    OSType modeler = 0;      ///< the component id of the 'xmdr' modeler it belongs to
    int32_t kind = 1;        ///< 1 menu item, 2 tool-bar button and entry of the operation list
    int32_t position = -1;   ///< menu item or button position; -1 at the end
    int32_t separator = 0;   ///< not 0: a separator before the menu item
    int32_t menuId = 0;      ///< the menu of an operation without menu title
    int16_t buttonId = 0;    ///< the button's id, also its icon id
    int16_t buttonValue = 0; ///< kept by the tool bar with the button
    int32_t command = 0;     ///< the command of an operation that is no menu item
};

/// One tag an external modeler edits.
struct TModelerTag {
    OSType tag = 0;
    int32_t value = 0; ///< 0: the modeler edits the tag as a native modeler
};

/// The data of an 'xmdr' descriptor.
struct TModelerRecord {
    int32_t flagA = 0; ///< not 0: also every primitive ('p***')
    int32_t flagB = 0; ///< not 0: also every object ('f***')
    std::vector<TModelerTag> tags;
};

/// The operation record in `data` (big-endian). No data gives the defaults (modeler 0, kind 1,
/// position -1, the rest 0); data shorter than 28 bytes gives none.
std::optional<TOperationRecord> ReadOperationRecord(std::span<const uint8_t> data);
/// The modeler data in `data` (big-endian); none when the data is shorter than its 12-byte head
/// or than the count of entries it gives (a negative count included).
std::optional<TModelerRecord> ReadModelerRecord(std::span<const uint8_t> data);
/// The descriptor's data as bytes.
std::span<const uint8_t> DescriptorData(const TComponentInfo& info);

/// Registers family 'xmdr' (no name, instances `ExternalModelerModule`, default '****', ids
/// mapped to themselves), family 'mdop' (no name, instances plain external components, default
/// '****', ids mapped to themselves), then the class `TModelerOperationList`. Nothing without
/// a registry.
void RegisterModelerFamilies();

/// After the extension scan: every 'xmdr' descriptor with data is registered in the modeler
/// list for each tag it lists (kind 2 for value 0, else 1), for 'p***' (kind 3) with flag A and
/// 'f***' (kind 4) with flag B; then `AddOperationButtons`. A descriptor with damaged data is
/// skipped with alert 9562.
void InstallExternalModelers();

/// For every 'xmdr' descriptor and every 'mdop' descriptor whose record names it with kind 2: a
/// button in the tool bar of the modeler's window (`TModuleInfo::GetToolbarId`), made inside
/// the operation's resources, with the record's button id, second value, command, icon id and
/// position and the operation's name. A failure skips that button; an 'mdop' descriptor with
/// damaged data is skipped with alert 9562.
void AddOperationButtons();
