// imaging/TTile.cpp - tile loading, paging, locking and erasing.
#include "imaging/TTile.h"

#include "foundation/BandRegion.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"
#include "imaging/TTiledImage.h"

#include <cstring>

namespace {

// The pool size class of tile records, registered on first use.
int16_t TileRecordPool() {
    static const int16_t pool = AddPoolSizeClass(static_cast<int16_t>(sizeof(TTile)));
    return pool;
}

// Writes the fill word's bytes over page bytes [first, first + count), each byte as it lies in
// a page filled with the word from its start.
void FillPattern(uint8_t* page, int64_t first, int64_t count, uint32_t word) {
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    for (int64_t i = first; i < first + count; ++i) page[i] = bytes[i & 3];
}

// Sets bits [firstBit, firstBit + count) of the row (from the most significant bit) to the bits
// at the same positions of a byte pattern.
void FillBits(uint8_t* row, int64_t firstBit, int64_t count, uint8_t pattern) {
    while (count > 0) {
        int64_t byte = firstBit >> 3;
        int bit = static_cast<int>(firstBit & 7);
        int n = static_cast<int>(count < 8 - bit ? count : 8 - bit);
        auto mask = static_cast<uint8_t>(((1u << n) - 1) << (8 - bit - n));
        row[byte] = static_cast<uint8_t>((row[byte] & ~mask) | (pattern & mask));
        firstBit += n;
        count -= n;
    }
}

} // namespace

// Loads a tile's page on the main thread.
class TTileLoadCall final : public TMainThreadCall {
public:
    explicit TTileLoadCall(TTile& tile) : TMainThreadCall(DeleteAfterRun::No), fTile(tile) {}
    intptr_t Execute() override {
        fTile.LoadOnMainThread();
        return 1;
    }

private:
    TTile& fTile;
};

// Pages a tile out on the main thread; the result is the buffer it gave up. A tile found locked
// there keeps its buffer and the call is refused.
class TTilePageOutCall final : public TMainThreadCall {
public:
    explicit TTilePageOutCall(TTile& tile) : TMainThreadCall(DeleteAfterRun::No), fTile(tile) {}
    intptr_t Execute() override { return reinterpret_cast<intptr_t>(fTile.PageOutOnMainThread(fRefused)); }
    bool WasRefused() const { return fRefused; }

private:
    TTile& fTile;
    bool fRefused = false;
};

void* TTile::operator new(size_t) {
    return AllocPoolBlock(TileRecordPool());
}

void TTile::operator delete(void* block) {
    FreeBlock(block);
}

TTile::TTile(TTiledImage* image, void* buffer)
    : fData(static_cast<uint8_t*>(buffer)), fSection(NewCriticalSection()), fImage(image) {
    if (buffer) SetFlags(kResident);
}

TTile::~TTile() {
    if (fImage) Discard();
    DisposeCriticalSection(fSection);
    delete fRegion.load();
}

TTileStore* TTile::GetStore() const {
    return fImage ? fImage->GetStore() : nullptr;
}

void TTile::Lock() {
    int32_t word = fLockWord.load(std::memory_order_relaxed);
    while (true) {
        if ((word & kCountMask) >= kMaxLocks) return Failure(-1);
        if (word & kPagingOut) { // wait until the buffer is gone
            fLockWord.wait(word, std::memory_order_relaxed);
            word = fLockWord.load(std::memory_order_relaxed);
        } else if (fLockWord.compare_exchange_weak(word, word + 1, std::memory_order_acquire,
                                                   std::memory_order_relaxed)) {
            return;
        }
    }
}

void TTile::Unlock() {
    int32_t word = fLockWord.load(std::memory_order_relaxed);
    do {
        if ((word & kCountMask) <= 0) return Failure(-1);
    } while (!fLockWord.compare_exchange_weak(word, word - 1, std::memory_order_release,
                                              std::memory_order_relaxed));
}

bool TTile::TryLock() {
    int32_t unlocked = 0;
    return fLockWord.compare_exchange_strong(unlocked, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

void TTile::SetChanged(bool changed) {
    if (changed)
        SetFlags(kChanged);
    else
        ClearFlags(kChanged);
}

void TTile::PrepareForWriting() {
    Load();
    // Several writers may hold the tile at once: only the one that takes the region deletes it.
    delete fRegion.exchange(nullptr);
    SetFlags(kDirty | kChanged);
}

void TTile::Load() {
    if (!Has(kResident)) {
        TLockGuard guard(fSection);
        if (!Has(kResident)) {
            TTileLoadCall call(*this);
            call.Perform();
            // A load the main thread could not do (it answered without a buffer) leaves the
            // tile without pixels: the caller must not go on to use them.
            if (!Has(kResident)) return Failure(kOutOfMemoryFailure);
        }
    }
    if (TTileStore* store = GetStore()) store->Touch(this);
}

void TTile::LoadOnMainThread() {
    fData = static_cast<uint8_t*>(fImage->GetBuffer());
    if (!fData) return; // refused without a failure frame to raise to: stays not resident
    TFailureFrame frame;
    try {
        ReadContents();
        frame.Remove();
    } catch (const TFailure& failure) { // a half-read page must not pass for the tile's pixels
        ClearFlags(kDirty);
        if (fData) fImage->ReleaseBuffer(this);
        Failure(failure.Number(), failure.Message());
    }
    // Resident only now: a thread that finds the flag reads the whole page, never a page
    // still being read.
    SetFlags(kResident);
}

void TTile::ReadContents() {
    if (Has(kInScratch)) {
        GetStore()->ReadPage(fData, fSlot);
        ClearFlags(kDirty);
    } else {
        InitializeContents();
    }
    FailIfNull(fData);
}

void TTile::InitializeContents() {
    if (!FailIfNull(fData)) return;
    int32_t bytes = fImage->GetTileBytes();
    uint32_t word = fImage->GetFillWord();
    auto* words = reinterpret_cast<uint32_t*>(fData);
    for (int32_t i = 0; i < bytes / 4; ++i) words[i] = word;
    FillPattern(fData, bytes & ~3, bytes & 3, word);
    Rect32 rect = fImage->GetTileRect(this);
    FailIfNull(fData);
    fImage->PaintTileBackground(rect);
}

BandRegion* TTile::GetRegion() {
    if (!fRegion.load()) {
        TTileLock lock(*this);
        if (!fRegion.load() && fImage) {
            auto* region = new BandRegion;
            region->SetRect(Rect16{0, 0, static_cast<int16_t>(fImage->GetTileHeight()),
                                   static_cast<int16_t>(fImage->GetTileWidth())});
            fRegion.store(region);
        }
    }
    return fRegion.load();
}

void TTile::CopyFrom(TTile& source) {
    // Held before it is loaded: a tile loaded and not yet held could be paged out meanwhile.
    TTileLock lock(*this);
    PrepareForWriting();
    source.PrepareForReading();
    std::memcpy(fData, source.GetData(), static_cast<size_t>(fImage->GetTileBytes()));
}

void TTile::Discard() {
    TTileStore* store = GetStore();
    if (store && fSlot != -1) store->FreeSlot(this);
    fSlot = -1;
    fFlags.store(0, std::memory_order_relaxed);
    if (fData && fImage) fImage->ReleaseBuffer(this);
}

uint8_t* TTile::TakeBuffer() {
    uint8_t* buffer = fData;
    fData = nullptr;
    ClearFlags(kResident);
    return buffer;
}

void* TTile::PageOut() {
    void* buffer = nullptr;
    if (!PageOutUnlessLocked(buffer)) {
        Failure(-1);
        return nullptr;
    }
    return buffer;
}

bool TTile::PageOutUnlessLocked(void*& buffer) {
    buffer = nullptr;
    if (Has(kLocked)) return false;
    TTilePageOutCall call(*this);
    buffer = reinterpret_cast<void*>(call.Perform());
    return !call.WasRefused();
}

void* TTile::PageOutOnMainThread(bool& refused) {
    // Claims the tile for the page-out, only when nobody holds it; lockers wait until the claim
    // is given up again with the buffer gone. No critical section: the caller may hold its
    // store's, which a loading tile's holder of its own section waits for.
    class Claim {
    public:
        explicit Claim(std::atomic<int32_t>& word) : fWord(word) {
            int32_t unlocked = 0;
            fHeld = word.compare_exchange_strong(unlocked, kPagingOut, std::memory_order_acquire,
                                                 std::memory_order_relaxed);
        }
        ~Claim() {
            if (!fHeld) return;
            fWord.store(0, std::memory_order_release);
            fWord.notify_all();
        }
        bool IsHeld() const { return fHeld; }

    private:
        std::atomic<int32_t>& fWord;
        bool fHeld = false;
    };
    Claim claim(fLockWord);
    refused = !claim.IsHeld();
    if (refused) return nullptr;
    {
        TScratchWriteScope writing;
        WriteToScratch();
    }
    return TakeBuffer();
}

void TTile::WriteToScratch() {
    if (!Has(kDirty)) return;
    TTileStore* store = GetStore();
    // A dirty tile without a scratch file would lose its pixels: refuse.
    if (!store || !store->HasScratchFile()) return Failure(-1);
    store->WritePage(fData, fSlot);
    ClearFlags(kDirty);
    SetFlags(kInScratch);
}

void TTile::ErasePart(const Rect32& part) {
    // A tile that was never written reads as fill already; one paged out is loaded and erased.
    if (!Has(kResident) && !Has(kInScratch)) return;
    TTileLock lock(*this);
    PrepareForWriting();
    const TTiledImage& image = *fImage;
    int32_t bitsPerPixel = image.GetBitsPerPixel();
    int32_t rowBytes = image.GetRowBytes();
    uint32_t word = image.GetFillWord();
    int32_t width = part.right - part.left;
    for (int32_t v = part.top; v < part.bottom; ++v) {
        int64_t row = int64_t{v} * rowBytes;
        if (bitsPerPixel >= 8)
            FillPattern(fData, row + int64_t{part.left} * bitsPerPixel / 8, int64_t{width} * bitsPerPixel / 8,
                        word);
        else
            FillBits(fData + row, int64_t{part.left} * bitsPerPixel, int64_t{width} * bitsPerPixel,
                     static_cast<uint8_t>(word));
        for (int32_t k = 4; k < image.GetChannelCount(); ++k) {
            int64_t plane = int64_t{k} * image.GetPlaneBytes();
            FillPattern(fData, plane + int64_t{v} * (rowBytes / 4) + part.left, width, word);
        }
    }
    Rect32 tileRect = fImage->GetTileRect(this);
    Rect32 painted = part.Moved(tileRect.Corner(0)).Intersect(tileRect);
    fImage->PaintTileBackground(painted);
}

namespace {

// The tile's own description for a transfer with a buffer of `bufferBits` per component.
TPixelBufferDesc TileDesc(const TTiledImage& image, uint8_t* data, int16_t bufferBits) {
    TPixelBufferDesc desc;
    desc.kind = TPixelBufferDesc::kTile;
    desc.data = data;
    // Pixels of 24-bit images are 32-bit words too: they step by their whole pixel.
    if (bufferBits == 32 && image.GetBitsPerPixel() >= 32) {
        desc.bitsPerComponent = 32;
        desc.components = 1;
    } else if (bufferBits == 16 && image.GetDepth() == 16) {
        desc.bitsPerComponent = 16;
        desc.components = 1;
    } else {
        desc.bitsPerComponent = image.GetBitsPerComponent();
        desc.components = static_cast<int16_t>(image.GetBitsPerPixel() / image.GetBitsPerComponent());
    }
    desc.rowBytes = image.GetRowBytes();
    desc.planeBytes = image.GetPlaneBytes();
    image.GetChannelLayout(desc.channelOffsets);
    return desc;
}

} // namespace

void TTile::CopyOut(const Rect32& part, const TPixelBufferDesc& desc, const ChannelRange& range, Point32 at) {
    PrepareForReading();
    TPixelBufferDesc tile = TileDesc(*fImage, fData, desc.bitsPerComponent);
    CopyChannels(tile, desc, {part.left, part.top}, {at.h, at.v},
                 {part.right - part.left, part.bottom - part.top}, range);
}

void TTile::CopyIn(const Rect32& part, const TPixelBufferDesc& desc, const ChannelRange& range, Point32 at) {
    TTileLock lock(*this);
    PrepareForWriting();
    TPixelBufferDesc tile = TileDesc(*fImage, fData, desc.bitsPerComponent);
    CopyChannels(desc, tile, {at.h, at.v}, {part.left, part.top},
                 {part.right - part.left, part.bottom - part.top}, range);
}

void TTile::ExpandIndexed(uint8_t* destination, int32_t rowBytes, const Rect32& part, const uint32_t* table,
                          int32_t count) {
    int32_t depth = fImage->GetDepth();
    auto lookUp = [&](uint32_t pixel) { return pixel < static_cast<uint32_t>(count) ? table[pixel] : 0u; };
    int32_t width = part.right - part.left;
    if (!Has(kResident) && !Has(kInScratch)) { // only fill: every pixel is the fill pixel
        uint32_t value = lookUp((fImage->GetFillWord() & 0xFF) >> (8 - depth));
        for (int32_t v = part.top; v < part.bottom; ++v, destination += rowBytes)
            for (int32_t h = 0; h < width; ++h) std::memcpy(destination + 4 * h, &value, 4);
        return;
    }
    PrepareForReading();
    int32_t tileRowBytes = fImage->GetRowBytes();
    uint32_t mask = (1u << depth) - 1;
    for (int32_t v = part.top; v < part.bottom; ++v, destination += rowBytes) {
        const uint8_t* row = fData + int64_t{v} * tileRowBytes;
        int64_t bit = int64_t{part.left} * depth;
        for (int32_t h = 0; h < width; ++h, bit += depth) {
            uint32_t pixel = (row[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
            uint32_t value = lookUp(pixel);
            std::memcpy(destination + 4 * h, &value, 4);
        }
    }
}
