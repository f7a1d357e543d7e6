// imaging/TTileStore.cpp - page buffers, the least-recently-used resident list and the scratch
// file of a tile store.
#include "imaging/TTileStore.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "imaging/TTile.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTiledImage.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int32_t kSlotMapStep = 32;

std::atomic<int32_t> gScratchCounter{1};

// The store's lock. While it is held the low-memory handler stays out of this thread's
// allocations: a purge in the middle of a list change would find the list half changed.
class TStoreLock {
public:
    explicit TStoreLock(TCriticalSection* section) : fGuard(section) {}

private:
    TLockGuard fGuard;
    TNoLowMemoryHandlerScope fNoHandler;
};

} // namespace

int32_t TTileStore::GetScratchCounter() {
    return gScratchCounter.load();
}

void TTileStore::SetScratchCounter(int32_t value) {
    gScratchCounter.store(value);
}

TTileStore::TTileStore(TTileMemoryManager* manager, const TString& folder, int16_t poolSize, int16_t maximum,
                       int32_t pageSize)
    : fManager(manager), fPageSize(pageSize), fPoolSize(poolSize), fMaximum(maximum) {
    fFolder.Assign(folder);
    Construct();
}

TTileStore::TTileStore(TTileMemoryManager* manager, const TString& folder, int16_t poolSize, int16_t maximum,
                       int32_t tileWidth, int32_t tileHeight, int16_t depth)
    : TTileStore(manager, folder, poolSize, maximum, tileHeight * (depth / 8) * tileWidth) {}

void TTileStore::Construct() {
    TFailureFrame frame;
    try {
        if (fPageSize <= 0) Failure(-1);
        fSection = NewCriticalSection();
        if (fManager) fManager->AddStore(this);
        for (int16_t i = 0; i < fPoolSize; ++i) {
            void* buffer = AllocPageBuffer(fPageSize);
            Enlist(new TTile(nullptr, buffer));
        }
        if (fManager) MakeScratchFile();
        fSlotMap = static_cast<uint8_t*>(NewZeroedBlock(kSlotMapStep, 1));
        fSlotMapLength = kSlotMapStep;
        frame.Remove();
    } catch (const TFailure& failure) { // free the half-built store, then pass the failure on
        FreeEverything();
        Failure(failure.Number(), failure.Message());
    }
}

void TTileStore::MakeScratchFile() {
    char folder[300];
    const char* text = fFolder.GetText();
    if (!text[0]) {
        GetTempPath(sizeof folder, folder);
    } else {
        std::snprintf(folder, sizeof folder, "%s%s", text, text[std::strlen(text) - 1] == '/' ? "" : "/");
    }
    while (true) {
        int32_t number = gScratchCounter.load();
        if (number > kLastScratchNumber) return; // out of names: the store runs without a file
        if (!gScratchCounter.compare_exchange_weak(number, number + 1)) continue;
        char path[512];
        std::snprintf(path, sizeof path, "%s%s%d", folder, fManager->GetBaseName().GetText(), number);
        if (fScratch.Create(path)) return;
    }
}

TTileStore::~TTileStore() {
    while (fImages.Count() > 0) {
        auto* image = static_cast<TTiledImage*>(fImages.First());
        delete image; // unregisters itself
        fImages.Remove(image);
    }
    FreeEverything();
}

void TTileStore::FreeEverything() {
    while (fResident.Count() > 0) {
        auto* record = static_cast<TTile*>(fResident.Pop());
        record->fUseStamp.store(0, std::memory_order_relaxed);
        if (record->GetImage()) continue; // a tile of an image that is still alive: not ours
        FreePageBuffer(record->PageOut(), fPageSize);
        delete record;
    }
    fResident.RemoveAll();
    if (fManager) fManager->RemoveStore(this);
    fManager = nullptr;
    fScratch.Close();
    FreeBlock(fSlotMap);
    fSlotMap = nullptr;
    fSlotMapLength = 0;
    DisposeCriticalSection(fSection);
    fSection = nullptr;
    fImages.RemoveAll();
}

void TTileStore::AddImage(TTiledImage* image) {
    FailIfNull(this);
    TStoreLock lock(fSection);
    fImages.Remove(image);
    fImages.Append(image);
}

void TTileStore::RemoveImage(TTiledImage* image) {
    TStoreLock lock(fSection);
    fImages.Remove(image);
}

void TTileStore::Enlist(TTile* record) {
    fResident.Append(record);
    record->fUseStamp.store(NextStamp(), std::memory_order_relaxed);
}

void TTileStore::Delist(TTile* record) {
    fResident.Remove(record);
    record->fUseStamp.store(0, std::memory_order_relaxed);
}

void TTileStore::OrderByUse() {
    // Appending keeps the order; only a tile used again since the last sort can break it.
    if (!fOrderChanged.exchange(false, std::memory_order_relaxed)) return;
    // Readers may raise stamps while the list is sorted: each is read once, and the sort uses
    // what was read. A tile used meanwhile may keep its older place until the next sort.
    auto stampOf = [](void* record) { return static_cast<TTile*>(record)->fOrderStamp; };
    void** first = fResident.Data();
    void** last = first + fResident.Count();
    bool ordered = true;
    for (void** at = first; at != last; ++at) {
        auto* record = static_cast<TTile*>(*at);
        record->fOrderStamp = record->fUseStamp.load(std::memory_order_relaxed);
        if (at != first && record->fOrderStamp < stampOf(at[-1])) ordered = false;
    }
    if (!ordered) std::sort(first, last, [&](void* a, void* b) { return stampOf(a) < stampOf(b); });
}

TTile* TTileStore::FindUnlockedTile() {
    TStoreLock lock(fSection);
    OrderByUse();
    bool keepDirty = !fScratch.IsOpen();
    for (int32_t i = 1; i <= fResident.Count(); ++i) {
        auto* tile = static_cast<TTile*>(fResident.At(i));
        // Without a scratch file a dirty tile could only be thrown away: it stays.
        if (keepDirty && tile->Has(TTile::kDirty)) continue;
        if (tile->TryLock()) {
            tile->Unlock();
            return tile;
        }
    }
    return nullptr;
}

void* TTileStore::NewPageBuffer() {
    TFailureFrame frame;
    try {
        void* buffer = AllocPageBuffer(fPageSize);
        frame.Remove();
        return buffer;
    } catch (const TFailure& failure) { // no memory after all: steal instead
        PassOnAbort(failure);
        return nullptr;
    }
}

void* TTileStore::TakeBuffer() {
    TStoreLock lock(fSection);
    // 1. A free buffer.
    for (int32_t i = 1; i <= fResident.Count(); ++i) {
        auto* record = static_cast<TTile*>(fResident.At(i));
        if (record->GetImage() || !record->TryLock()) continue;
        fResident.DeleteAt(i);
        record->fUseStamp.store(0, std::memory_order_relaxed);
        record->Unlock();
        void* buffer = record->TakeBuffer();
        delete record;
        return buffer;
    }
    // 2. A new one while memory allows.
    if (fResident.Count() < fMaximum && fManager && fManager->MakeRoomFor(this, fPageSize, nullptr) &&
        !fManager->IsLowOnMemory()) {
        if (void* buffer = NewPageBuffer()) return buffer;
    }
    // 3. The buffer of the least recently used unlocked tile.
    TTile* victim = FindUnlockedTile();
    if (!victim) {
        Failure(kOutOfMemoryFailure);
        return nullptr;
    }
    void* buffer = victim->PageOut();
    Delist(victim);
    return buffer;
}

void TTileStore::ReturnBuffer(TTile* tile) {
    TStoreLock lock(fSection);
    bool overPool = fResident.Count() > fPoolSize;
    void* buffer = tile->PageOut();
    Delist(tile);
    if (overPool) {
        FreePageBuffer(buffer, fPageSize);
    } else if (buffer) {
        Enlist(new TTile(nullptr, buffer));
    }
}

void TTileStore::Touch(TTile* tile) {
    // A listed tile: a new stamp unless it holds the newest already. The exchange fails when
    // another thread stamped the tile meanwhile, or when the lock holder took it off the list
    // (stamp 0): a tile off the list must stay unstamped.
    uint64_t stamp = tile->fUseStamp.load(std::memory_order_relaxed);
    while (stamp != 0) {
        if (stamp == fUseClock.load(std::memory_order_relaxed)) return;
        if (tile->fUseStamp.compare_exchange_weak(stamp, NextStamp(), std::memory_order_relaxed)) {
            MarkOrderChanged();
            return;
        }
    }
    // A tile just loaded: into the list, unless its buffer was taken again meanwhile.
    TStoreLock lock(fSection);
    if (tile->fUseStamp.load(std::memory_order_relaxed) != 0) {
        tile->fUseStamp.store(NextStamp(), std::memory_order_relaxed);
        MarkOrderChanged();
    } else if (tile->Has(TTile::kResident)) {
        Enlist(tile);
    }
}

bool TTileStore::ReleaseOneBuffer() {
    TStoreLock lock(fSection);
    if (fResident.Count() <= fPoolSize) return false;
    TTile* tile = FindUnlockedTile();
    if (!tile) return false;
    if (!tile->GetImage()) { // a free buffer: just free it
        Delist(tile);
        FreePageBuffer(tile->PageOut(), fPageSize);
        delete tile;
        return true;
    }
    void* buffer = tile->PageOut();
    Delist(tile);
    FreePageBuffer(buffer, fPageSize);
    return true;
}

void TTileStore::ReadPage(void* buffer, int64_t offset) {
    if (!fScratch.IsOpen()) return Failure(-5);
    fScratch.ReadAt(buffer, fPageSize, offset);
}

void TTileStore::WritePage(const void* buffer, int64_t& offset) {
    if (!fScratch.IsOpen()) return Failure(-1);
    if (offset == -1) {
        int32_t slot = -1;
        for (int32_t i = 0; i < fSlotMapLength; ++i) {
            if (fSlotMap[i] == 0) {
                slot = i;
                break;
            }
        }
        if (slot < 0) {
            fScratch.ExtendLength(int64_t{kSlotMapStep} * fPageSize);
            auto* grown = static_cast<uint8_t*>(ResizeBlock(fSlotMap, fSlotMapLength + kSlotMapStep));
            std::memset(grown + fSlotMapLength, 0, kSlotMapStep);
            fSlotMap = grown;
            slot = fSlotMapLength;
            fSlotMapLength += kSlotMapStep;
        }
        fSlotMap[slot] = 1;
        offset = int64_t{slot} * fPageSize;
    }
    fScratch.WriteAt(buffer, fPageSize, offset);
}

void TTileStore::FreeSlot(TTile* tile) {
    int64_t offset = tile->GetSlot();
    if (offset == -1 || !fSlotMap) return;
    int64_t slot = offset / fPageSize;
    if (slot >= 0 && slot < fSlotMapLength) fSlotMap[slot] = 0;
}

int32_t TTileStore::CountUsedSlots() const {
    int32_t used = 0;
    for (int32_t i = 0; i < fSlotMapLength; ++i) used += fSlotMap[i];
    return used;
}

void TTileStore::SetFolder(const TString& folder) {
    fFolder.Assign(folder);
}
