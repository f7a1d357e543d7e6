// imaging/PlugInSuites.cpp - the handle and buffer suites, the host procedure and the platform
// cell handed to image plug-ins.
#include "imaging/PlugInSuites.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "platform/winapi/WinApi.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

/// The head of a host handle; the handle is its address.
struct HandleHead {
    char* data;
    int32_t size;
    uint32_t tag;
};
static_assert(sizeof(HandleHead) == kPlugInHandleHeadSize);

/// The handles the suite made and has not freed. Plug-ins hand back any value they like; only a
/// registered value is ever read as a head.
struct HandleRegistry {
    std::mutex lock;
    std::unordered_set<const void*> handles;
};

HandleRegistry& Registry() {
    static HandleRegistry* registry = new HandleRegistry; // outlives every static plug-in user
    return *registry;
}

HandleHead* HostHead(PlugInHandle handle) {
    if (!handle) return nullptr;
    HandleRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (!registry.handles.count(handle)) return nullptr;
    auto* head = reinterpret_cast<HandleHead*>(handle);
    // The registry already vouches for it; the tag and data pointer guard against our own bugs.
    return head->tag == kPlugInHandleTag && head->data == reinterpret_cast<char*>(head + 1) ? head : nullptr;
}

/// The global-memory block the value names, or null (looked up, never read).
HGLOBAL GlobalBlockOf(PlugInHandle handle) {
    if (!handle) return nullptr;
    HGLOBAL block = GlobalHandle(handle);
    return block && GlobalSize(block) > 0 ? block : nullptr;
}

/// Runs `body`; a raised failure answers `fallback` instead (plug-in code cannot take it).
template <class Body, class Result>
Result Guarded(Body&& body, Result fallback) {
    TFailureFrame frame;
    try {
        Result result = body();
        frame.Remove();
        return result;
    } catch (const TFailure&) { // the suites answer null instead of raising into the plug-in
        return fallback;
    }
}

void* gPlatformCell = nullptr; // the active window when a record was last filled

} // namespace

// Handle suite ------------------------------------------------------------------------------------

PlugInHandle NewPlugInHandle(int32_t size) {
    if (size < 0) return nullptr;
    void* block = Guarded([&] { return AllocBlock(size_t(kPlugInHandleHeadSize) + size_t(size)); },
                          static_cast<void*>(nullptr));
    if (!block) return nullptr;
    auto* head = static_cast<HandleHead*>(block);
    head->data = reinterpret_cast<char*>(head + 1);
    head->size = size;
    head->tag = kPlugInHandleTag;
    HandleRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.handles.insert(block);
    return reinterpret_cast<PlugInHandle>(block);
}

void DisposePlugInHandle(PlugInHandle handle) {
    if (HandleHead* head = HostHead(handle)) {
        {
            HandleRegistry& registry = Registry();
            std::lock_guard guard(registry.lock);
            registry.handles.erase(handle);
        }
        head->tag = 0;
        Guarded(
            [&] {
                FreeBlock(head);
                return 0;
            },
            0);
        return;
    }
    if (HGLOBAL block = GlobalBlockOf(handle)) GlobalFree(block);
}

int32_t GetPlugInHandleSize(PlugInHandle handle) {
    if (HandleHead* head = HostHead(handle)) return head->size;
    if (HGLOBAL block = GlobalBlockOf(handle)) {
        SIZE_T size = GlobalSize(block);
        return size > SIZE_T(INT32_MAX) ? INT32_MAX : int32_t(size);
    }
    return 0;
}

PlugInResult SetPlugInHandleSize(PlugInHandle, int32_t) {
    return kPlugInMemoryFull;
}

void DuplicatePlugInHandle(PlugInHandle& cell) {
    PlugInHandle old = cell;
    if (HandleHead* head = HostHead(old)) {
        PlugInHandle copy = NewPlugInHandle(head->size);
        if (!copy) Failure(-108);
        std::memcpy(*copy, head->data, size_t(head->size));
        cell = copy;
        return;
    }
    if (HGLOBAL block = GlobalBlockOf(old)) {
        SIZE_T size = GlobalSize(block);
        HGLOBAL copy = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
        if (!copy) Failure(-108);
        void* from = GlobalLock(block);
        if (from) std::memcpy(copy, from, size);
        GlobalUnlock(block);
        cell = reinterpret_cast<PlugInHandle>(copy);
        return;
    }
    cell = nullptr;
}

bool IsHostPlugInHandle(PlugInHandle handle) {
    return HostHead(handle) != nullptr;
}

uint8_t* GetPlugInHandleData(PlugInHandle handle) {
    HandleHead* head = HostHead(handle);
    return head ? reinterpret_cast<uint8_t*>(head->data) : nullptr;
}

// Buffer suite ------------------------------------------------------------------------------------

PlugInResult AllocatePlugInBuffer(int32_t size, PlugInBufferID* buffer) {
    if (!buffer) return kPlugInGeneralError;
    *buffer = nullptr;
    if (size < 0) return kPlugInMemoryFull;
    void* block = Guarded([&] { return AllocBlock(size_t(size ? size : 1)); }, static_cast<void*>(nullptr));
    if (!block) return kPlugInMemoryFull;
    *buffer = static_cast<PlugInBufferID>(block);
    return kPlugInNoError;
}

char* LockPlugInBuffer(PlugInBufferID buffer, PlugInBoolean) {
    return reinterpret_cast<char*>(buffer);
}

void UnlockPlugInBuffer(PlugInBufferID) {}

void FreePlugInBuffer(PlugInBufferID buffer) {
    Guarded(
        [&] {
            FreeBlock(buffer);
            return 0;
        },
        0);
}

int32_t GetPlugInBufferSpace() {
    return 1000000;
}

// Host procedure, platform data -------------------------------------------------------------------

void PlugInHostProcedure(int16_t, intptr_t*) {}

void* RefreshPlugInPlatformData() {
    gPlatformCell = GetActiveWindow();
    return &gPlatformCell;
}

void FillPlugInAboutRecord(PlugInAboutRecord& record) {
    std::memset(&record, 0, sizeof record);
    record.platformData = RefreshPlugInPlatformData();
}

TPlugInSuites::TPlugInSuites() {
    fBufferProcs = static_cast<PlugInBufferProcs*>(NewZeroedBlock(1, sizeof(PlugInBufferProcs)));
    TFailureFrame frame;
    try {
        fHandleProcs = static_cast<PlugInHandleProcs*>(NewZeroedBlock(1, sizeof(PlugInHandleProcs)));
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made pair
        FreeBlock(fBufferProcs);
        Failure(failure.Number(), failure.Message());
    }
    fBufferProcs->bufferProcsVersion = kBufferProcsVersion;
    fBufferProcs->numBufferProcs = kBufferProcsCount;
    fBufferProcs->allocateProc = &AllocatePlugInBuffer;
    fBufferProcs->lockProc = &LockPlugInBuffer;
    fBufferProcs->unlockProc = &UnlockPlugInBuffer;
    fBufferProcs->freeProc = &FreePlugInBuffer;
    fBufferProcs->spaceProc = &GetPlugInBufferSpace;
    fHandleProcs->handleProcsVersion = kHandleProcsVersion;
    fHandleProcs->numHandleProcs = kHandleProcsCount;
    fHandleProcs->newProc = &NewPlugInHandle;
    fHandleProcs->disposeProc = &DisposePlugInHandle;
    fHandleProcs->getSizeProc = &GetPlugInHandleSize;
    fHandleProcs->setSizeProc = &SetPlugInHandleSize;
}

TPlugInSuites::~TPlugInSuites() {
    FreeBlock(fBufferProcs);
    FreeBlock(fHandleProcs);
}
