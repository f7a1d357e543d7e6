// imaging/PlugInSuites.h - what the host hands every image plug-in besides the parameter record:
// the handle suite, the buffer suite, the host procedure, the platform-data cell and the about
// record, and the per-sequence suite records.
//
// Plug-in handles are blocks of the program's allocator with a head (data pointer, size, tag
// 'VTLH'). The suite keeps a registry of the handles it made, so a value it did not make is
// recognised without reading it: such a value is freed or measured only when it is a live
// global-memory block, and otherwise left alone.
#pragma once

#include "interfaces/PlugInInterface.h"

#include <cstdint>

/// The tag in the head of every host handle.
constexpr PlugInCode kPlugInHandleTag = 'VTLH';
/// Bytes of a host handle's head (12 with 4-byte pointers): data pointer, size, tag.
constexpr int32_t kPlugInHandleHeadSize = static_cast<int32_t>(sizeof(void*)) + 8;

// Handle suite ----------------------------------------------------------------------------------

/// A new host handle of `size` bytes (not cleared); null for a negative size or when memory runs
/// out (nothing is raised).
PlugInHandle NewPlugInHandle(int32_t size);
/// Frees a host handle, or a live global-memory block; null and every other value are ignored.
void DisposePlugInHandle(PlugInHandle handle);
/// The size of a host handle or of a live global-memory block; 0 for anything else.
int32_t GetPlugInHandleSize(PlugInHandle handle);
/// Handles cannot be resized: always -108, the handle unchanged.
PlugInResult SetPlugInHandleSize(PlugInHandle handle, int32_t size);
/// Replaces the handle in `cell` by a copy: a host handle by a new host handle, a global block
/// by a new zero-initialised fixed global block (null when its size is 0). Other values become
/// null. Raises -108 when the copy cannot be made.
void DuplicatePlugInHandle(PlugInHandle& cell);
/// Whether the value is a live handle that the handle suite made.
bool IsHostPlugInHandle(PlugInHandle handle);
/// The data of a host handle; null for anything else.
uint8_t* GetPlugInHandleData(PlugInHandle handle);

// Buffer suite ----------------------------------------------------------------------------------

/// 0 and a new buffer of `size` bytes; -108 and null when it cannot be had.
PlugInResult AllocatePlugInBuffer(int32_t size, PlugInBufferID* buffer);
/// The buffer's own address (buffers never move).
char* LockPlugInBuffer(PlugInBufferID buffer, PlugInBoolean moveHigh);
/// Nothing.
void UnlockPlugInBuffer(PlugInBufferID buffer);
/// Frees the buffer; a failure of the allocator is swallowed (the plug-in cannot take it).
void FreePlugInBuffer(PlugInBufferID buffer);
/// Always 1,000,000 bytes.
int32_t GetPlugInBufferSpace();

// Host procedure, platform data, about record ---------------------------------------------------

/// The host procedure of every parameter record: does nothing.
void PlugInHostProcedure(int16_t selector, intptr_t* data);
/// Sets the program-wide platform cell to the active window and answers the cell's address
/// (the value of every record's `platformData`).
void* RefreshPlugInPlatformData();

/// The suite records of one call sequence, freed when the sequence ends (also after a failure).
class TPlugInSuites {
public:
    /// Fills a buffer suite (version 2, five procedures) and a handle suite (version 1, four
    /// procedures, lock and unlock null).
    TPlugInSuites();
    ~TPlugInSuites();
    TPlugInSuites(const TPlugInSuites&) = delete;
    TPlugInSuites& operator=(const TPlugInSuites&) = delete;

    PlugInBufferProcs* GetBufferProcs() const { return fBufferProcs; }
    PlugInHandleProcs* GetHandleProcs() const { return fHandleProcs; }

private:
    PlugInBufferProcs* fBufferProcs = nullptr;
    PlugInHandleProcs* fHandleProcs = nullptr;
};

/// A zeroed about record whose `platformData` is the platform cell.
void FillPlugInAboutRecord(PlugInAboutRecord& record);
