// imaging/TTileMemoryManager.cpp - store registry, purging, the low-memory handler and the
// free-memory figure.
#include "imaging/TTileMemoryManager.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "imaging/TTileStore.h"
#include "imaging/detail/ScratchFile.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

constexpr uint64_t kNoBudget = ~uint64_t{0};

std::atomic<uint64_t> gBudget{kNoBudget};
std::atomic<uint64_t> gPageBytes{0};

// Process-wide state of the low-memory handler.
TCriticalSection* gHandlerSection = nullptr;
std::atomic<TTileMemoryManager*> gLiveManager{nullptr};
std::atomic<int32_t> gWriting{0}; // the re-entrancy flag: a page-out is writing

} // namespace

uint64_t FreePageFileBytes() {
    uint64_t budget = gBudget.load();
    if (budget != kNoBudget) {
        uint64_t used = gPageBytes.load();
        return used < budget ? budget - used : 0;
    }
    // Reading the system's figure costs a system call and a /proc read, and every page buffer a
    // store grows by asks for it twice: a sample serves for 20 ms, less what our own page
    // buffers took since (or plus what they gave back).
    using Clock = std::chrono::steady_clock;
    static std::mutex sampleLock;
    static Clock::time_point sampledAt;
    static uint64_t sampled = 0, pageBytesThen = 0;
    std::lock_guard lock(sampleLock);
    Clock::time_point now = Clock::now();
    uint64_t used = gPageBytes.load();
    if (sampled == 0 || now - sampledAt > std::chrono::milliseconds(20)) {
        MEMORYSTATUS status{};
        status.dwLength = sizeof status;
        GlobalMemoryStatus(&status);
        sampled = status.dwAvailPageFile; // the stand-in clamps it to 31 bits
        sampledAt = now;
        pageBytesThen = used;
    }
    int64_t change = static_cast<int64_t>(used - pageBytesThen);
    if (change > 0) return sampled > static_cast<uint64_t>(change) ? sampled - change : 0;
    return std::min<uint64_t>(sampled + static_cast<uint64_t>(-change), 0x7FFFFFFF);
}

bool IsMemoryAvailable(uint64_t bytes) {
    if (bytes < FreePageFileBytes()) return true;
    if (gBudget.load() != kNoBudget) return false;
    HGLOBAL trial = GlobalAlloc(GMEM_NODISCARD | GMEM_NOCOMPACT, static_cast<SIZE_T>(bytes));
    if (!trial) return false;
    GlobalFree(trial);
    return true;
}

void SetTileMemoryBudget(uint64_t bytes) {
    gBudget.store(bytes == kNoBudget ? kNoBudget - 1 : bytes);
}

void ClearTileMemoryBudget() {
    gBudget.store(kNoBudget);
}

uint64_t PageBytesInUse() {
    return gPageBytes.load();
}

void* AllocPageBuffer(int32_t bytes) {
    void* buffer = AllocGlobalHandle(static_cast<size_t>(bytes));
    if (buffer) gPageBytes.fetch_add(static_cast<uint64_t>(bytes));
    return buffer;
}

void FreePageBuffer(void* buffer, int32_t bytes) {
    if (!buffer) return;
    FreeGlobalHandle(buffer);
    gPageBytes.fetch_sub(static_cast<uint64_t>(bytes));
}

TScratchWriteScope::TScratchWriteScope() {
    gWriting.fetch_add(1);
}

TScratchWriteScope::~TScratchWriteScope() {
    gWriting.fetch_sub(1);
}

int TileLowMemoryHandler(void* block, size_t, void* context) {
    auto* manager = static_cast<TTileMemoryManager*>(context);
    if (!manager || gLiveManager.load() != manager) return 0;
    TLockGuard guard(gHandlerSection);
    // Asked again under the lock: the manager may have gone between the first look and the lock
    // (an allocation on another thread while the application shuts down).
    if (gLiveManager.load() != manager) return 0;
    if (gWriting.load() != 0) return 0;
    TScratchWriteScope busy; // also keeps a nested call from purging
    if (!manager->EnsureReserve()) return 2;
    if (!block) return manager->PurgeOne(nullptr) > 0 ? 1 : 2;
    return 0;
}

namespace {

// Keeps letters, digits, '-' and '_': the name of a scratch file is always one the program makes.
void SetSafeBaseName(TString255& name, const char* text) {
    char safe[256];
    int n = 0;
    for (const char* p = text ? text : ""; *p && n < 40; ++p) {
        char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_')
            safe[n++] = c;
    }
    safe[n] = 0;
    name.SetText(n ? safe : "TessTile");
}

} // namespace

TTileMemoryManager::TTileMemoryManager(const char* baseName) {
    SetSafeBaseName(fBaseName, baseName);
    if (!gHandlerSection) gHandlerSection = NewCriticalSection();
    gLiveManager.store(this);
    SetLowMemoryHandler(TileLowMemoryHandler, this);
}

TTileMemoryManager::~TTileMemoryManager() {
    {
        TLockGuard guard(gHandlerSection);
        if (gLiveManager.load() == this) gLiveManager.store(nullptr);
    }
    while (fStores.Count() > 0) delete static_cast<TTileStore*>(fStores.Last());
    fStores.RemoveAll();
}

void TTileMemoryManager::AddStore(TTileStore* store) {
    fStores.Append(store);
}

void TTileMemoryManager::RemoveStore(TTileStore* store) {
    fStores.Remove(store);
}

bool TTileMemoryManager::CanAllocate(uint64_t bytes) const {
    return FreePageFileBytes() >= bytes + fReserve;
}

bool TTileMemoryManager::IsLowOnMemory() const {
    return !IsMemoryAvailable(fReserve);
}

int32_t TTileMemoryManager::PurgeOne(TTileStore* excluded) {
    int32_t count = fStores.Count();
    if (count == 0) return 0;
    if (fCursor > count) fCursor = 1;
    for (int32_t step = 0; step < count; ++step) {
        int32_t index = (fCursor - 1 + step) % count + 1;
        auto* store = static_cast<TTileStore*>(fStores.At(index));
        if (store == excluded) continue;
        if (store->ReleaseOneBuffer()) {
            fCursor = index;
            return store->GetPageSize();
        }
    }
    return 0;
}

bool TTileMemoryManager::MakeRoomFor(TTileStore* excluded, uint64_t bytes, uint64_t* freed) {
    while (!CanAllocate(bytes)) {
        int32_t n = PurgeOne(excluded);
        if (freed) *freed += static_cast<uint64_t>(n);
        if (n == 0) return CanAllocate(bytes);
    }
    return true;
}

bool TTileMemoryManager::EnsureReserve() {
    while (IsLowOnMemory())
        if (PurgeOne(nullptr) == 0) return false;
    return true;
}

void TTileMemoryManager::SetScratchFolder(const TString& folder) {
    for (int32_t i = 1; i <= fStores.Count(); ++i) static_cast<TTileStore*>(fStores.At(i))->SetFolder(folder);
}

int TTileMemoryManager::RemoveAbandonedScratchFiles(const TString& folder) const {
    char path[300];
    if (folder.GetText()[0])
        std::snprintf(path, sizeof path, "%s", folder.GetText());
    else
        GetTempPath(sizeof path, path); // where a store without a folder makes its file
    return imaging_detail::RemoveAbandonedScratchFiles(path, fBaseName.GetText());
}

void TTileMemoryManager::VisitStores() {
    for (int32_t i = 1; i <= fStores.Count(); ++i) (void)fStores.At(i);
}
