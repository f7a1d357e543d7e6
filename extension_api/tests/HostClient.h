// extension_api/tests/HostClient.h: an extension written in C that calls the host services through
// their whole table of function pointers, in its published order (HostClient.c).
#pragma once

#include <cstdint>

extern "C" {

/// What a C extension's dialog callback was handed (`HostClientRecordDialogEvent` fills it; the
/// client value is a pointer to it).
struct HostClientDialogEvent {
    int32_t calls;
    int32_t event;
    uint32_t source;
    uint8_t record[44];
    void* userData;
    void* client;
};

/// The number of operations in the C table of `IHostServices`.
int32_t HostClientOperations(void);
/// Positions 5 and 6: sets the seed, then answers the next random number.
int32_t HostClientRandomAfterSeed(void* host, int32_t seed);
/// Positions 7, 24, 25, 26, 33 and 34 in that order, their answers into `results`.
void HostClientReserved(void* host, int32_t results[6]);
/// Position 20.
int32_t HostClientRefreshObject(void* host, void* node);
/// Position 21.
int32_t HostClientGetVersion(void* host, int32_t* major, int32_t* minor, char* stage, int32_t* build);
/// Position 23.
int32_t HostClientGetIndexedString(void* host, char* text, int32_t id, int32_t index);
/// Position 30.
int32_t HostClientGetHostInfo(void* host, void* value, uint32_t selector);
/// Position 32.
int32_t HostClientAlert(void* host, int32_t id, const char* text0, const char* text1, const char* text2);
/// Position 38.
int32_t HostClientGetInterfaceColor(void* host, int32_t kind, uint16_t* rgb);
/// Position 41 with `HostClientRecordDialogEvent` as callback (or none when `withCallback` is 0)
/// and `event` as client value.
uint32_t HostClientPoseDialog(void* host, int16_t viewId, void* params, int32_t withCallback,
                              HostClientDialogEvent* event);
/// Position 42.
int32_t HostClientOpenModuleWindow(void* host, uint32_t family, void* object, void* parent, void** window);
/// Positions 43 and 44.
int32_t HostClientChooseFileToOpen(void* host, char* path, uint32_t* fileType);
int32_t HostClientChooseFileToSave(void* host, char* path);
/// Positions 45, 46 and 47.
int32_t HostClientGetComponentResource(void* host, uint32_t family, uint32_t id, uint32_t type, void** data);
int32_t HostClientEnterComponentResources(void* host, uint32_t family, uint32_t id, void** guard);
int32_t HostClientLeaveComponentResources(void* host, void* guard);
/// Positions 29 and 28.
int32_t HostClientWriteAnimValue(void* host, void* value, void* tokenStream);
void* HostClientReadAnimValue(void* host, void* tokenStream);
/// Position 48.
int32_t HostClientGetSelectedNode(void* host, void** node);
}
