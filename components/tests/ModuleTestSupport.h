// What the window-module tests share: 'Modu' records and a host that records what modules ask of
// the shell and the tool bars.
#pragma once

#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/tests/ComponentRecords.h"

#include <cstdint>
#include <vector>

namespace component_test {

/// A 452-byte 'Modu' record with every field set to a value of its own: tool bar 5123,
/// preference view 7001, 'prfs' 7002.
inline std::vector<uint8_t> MakeModuleRecord(uint32_t family, uint32_t id, uint32_t key, int16_t windowId,
                                             int16_t menuBarId, int16_t prefMapId) {
    std::vector<uint8_t> bytes(kModuleRecordSize);
    auto put16 = [&](size_t at, int16_t value) {
        bytes[at] = uint8_t(uint16_t(value) >> 8);
        bytes[at + 1] = uint8_t(value);
    };
    PutLong(bytes, 0, family);
    PutLong(bytes, 4, id);
    PutPString(bytes, 8, "Test window");
    PutPString(bytes, 72, "Second");
    put16(136, windowId);
    put16(138, menuBarId);
    put16(140, 5123);
    put16(142, prefMapId);
    put16(144, 7001);
    put16(146, 7002);
    PutLong(bytes, 148, key);
    PutLong(bytes, 152, 0x00A5F00D);
    PutPString(bytes, 156, "2.5");
    PutPString(bytes, 188, "A window of the tests");
    put16(444, 0x0203);
    PutLong(bytes, 446, 0x00BEEF01);
    put16(450, 0x0107);
    return bytes;
}

/// What modules asked of the shell and the tool bars.
struct HostRecord {
    std::vector<int16_t> toolbars, enabled;
    int notices = 0;
};

/// Installs module host hooks that record into `fRecord` while it lives (one at a time).
class TRecordingHost {
public:
    TRecordingHost() {
        Current() = &fRecord;
        TModuleHostHooks hooks;
        hooks.activateToolbar = [](int16_t id) { Current()->toolbars.push_back(id); };
        hooks.enableTool = [](int16_t tool, bool) { Current()->enabled.push_back(tool); };
        hooks.notifySelection = [] { ++Current()->notices; };
        SetModuleHostHooks(hooks);
    }
    ~TRecordingHost() {
        SetModuleHostHooks({});
        Current() = nullptr;
    }
    TRecordingHost(const TRecordingHost&) = delete;
    TRecordingHost& operator=(const TRecordingHost&) = delete;

    HostRecord fRecord;

private:
    static HostRecord*& Current() {
        static HostRecord* current = nullptr;
        return current;
    }
};

} // namespace component_test
