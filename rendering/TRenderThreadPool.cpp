// rendering/TRenderThreadPool.cpp
#include "rendering/TRenderThreadPool.h"

#include "foundation/Failure.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"

namespace {

/// Reads 'icl8' `id` into `icon` as 32-bit pixels; the icon stays empty when it cannot be read.
void ReadThreadIcon(int16_t id, TThreadIcon& icon) {
    std::unique_ptr<KPixMap> map(NewPixMap());
    if (!map) return;
    TFailureFrame frame;
    try {
        ReadIconResource(*map, nullptr, 'icl8', id);
        int16_t width = 0, height = 0, depth = 0;
        map->GetSize(width, height, depth);
        // Only 8-bit images pass, because each pixel byte is used below as an index into the
        // 256-entry table.
        if (depth != 8 || width <= 0 || height <= 0) Failure(-1);
        RGBColor16 table[256];
        for (int16_t i = 0; i < 256; ++i) map->GetColorEntry(table[i], i);
        auto pixels = std::make_unique<uint32_t[]>(size_t(width) * size_t(height));
        int32_t stride = 0;
        const uint8_t* rows = map->GetBaseAddress(stride);
        if (!rows) Failure(-1);
        for (int32_t v = 0; v < height; ++v) {
            // Source rows are found by stride, which may be larger than the width. The copy has no
            // padding, hence rowBytes of width times 4.
            const uint8_t* row = rows + intptr_t(v) * stride;
            for (int32_t h = 0; h < width; ++h) {
                const RGBColor16& c = table[row[h]];
                // The high byte of each 16-bit channel is kept: red 0xFFFF, green 0x8000 and blue
                // 0 give 0x00FF8000.
                pixels[size_t(v) * size_t(width) + size_t(h)] =
                    uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
            }
        }
        map->UnlockBits();
        // The icon is filled only after everything has succeeded, so GetIcon can take non-null
        // pixels as a sign of a complete icon.
        icon.pixels = std::move(pixels);
        icon.width = width;
        icon.height = height;
        icon.rowBytes = int32_t(width) * 4;
        frame.Remove();
    } catch (const TFailure&) {
        // The icons only mark the tiles in progress: a thread without one renders all the same.
        icon = TThreadIcon{};
    }
}

} // namespace

TRenderThreadPool::TRenderThreadPool(int32_t renderProcess, int32_t threadCount)
    : fMailbox(new TCallMarshaller(renderProcess)), fThreadRenderer(NewThreadGlobal()),
      fThreadIndex(NewThreadGlobal()), fLock(NewCriticalSection()) {
    fIconCount = threadCount > kMaxRenderThreads - 1 ? kMaxRenderThreads : threadCount;
    // Icons are read before any worker can use the pool and do not change afterwards, so GetIcon
    // needs no lock.
    for (int32_t i = 0; i < fIconCount; ++i) ReadThreadIcon(int16_t(kFirstThreadIconId + i), fIcons[i]);
}

TRenderThreadPool::~TRenderThreadPool() {
    // Workers must have ended by now, as they use these globals and the lock. The renderers stored
    // per thread are not released here.
    DeleteThreadGlobal(fThreadRenderer);
    DeleteThreadGlobal(fThreadIndex);
    DisposeCriticalSection(fLock);
}

int32_t TRenderThreadPool::GetThreadIndex() {
    // Zero stands for "no number yet", which is why numbering starts at 1.
    if (int32_t index = int32_t(GetThreadGlobal(fThreadIndex))) return index;
    int32_t index;
    {
        // Only the shared counter needs the lock; the number itself is then stored for the calling
        // thread alone.
        TLockGuard guard(fLock);
        index = fNextIndex++;
    }
    SetThreadGlobal(&fThreadIndex, index);
    return index;
}

TRendererComponent* TRenderThreadPool::GetThreadRenderer() const {
    return reinterpret_cast<TRendererComponent*>(GetThreadGlobal(fThreadRenderer));
}

void TRenderThreadPool::SetThreadRenderer(TRendererComponent* renderer) {
    SetThreadGlobal(&fThreadRenderer, reinterpret_cast<intptr_t>(renderer));
}

const TThreadIcon* TRenderThreadPool::GetIcon(int32_t index) const {
    // Numbers 1 and 9 both give slot 0. Number 0 gives -1, which the range test rejects, and with
    // three icons number 4 gives slot 3 and so null.
    const int32_t slot = (index - 1) % kMaxRenderThreads;
    if (slot < 0 || slot >= fIconCount || !fIcons[slot].pixels) return nullptr;
    return &fIcons[slot];
}

void TRenderThreadPool::SetFirstFailure(int16_t number, int32_t message) {
    TLockGuard guard(fLock);
    // Later failures are dropped. Flag, number and message change under one lock, so a reader
    // never sees a mixed pair.
    if (fHasFailure) return;
    fHasFailure = 1;
    fFailureNumber = number;
    fFailureMessage = message;
}

bool TRenderThreadPool::GetFirstFailure(int16_t& number, int32_t& message) const {
    TLockGuard guard(fLock);
    if (!fHasFailure) return false;
    number = fFailureNumber;
    message = fFailureMessage;
    return true;
}
