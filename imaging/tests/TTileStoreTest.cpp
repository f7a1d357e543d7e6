// Tests of tile stores, tiles and paging through the scratch file.
#include "imaging/TTileStore.h"

#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTile.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TTileStoreTestFile {

namespace {

using imaging_test::ImagingTest;

constexpr RGBColor kBlack{0, 0, 0};

bool FileExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Writes a pattern of its own into every pixel of tile (column, row).
uint32_t PatternAt(int32_t x, int32_t y, int32_t seed) {
    return static_cast<uint32_t>(x * 7919 + y * 104729 + seed * 1299709) | 1u;
}

void PaintTile(TTiledImage& image, int32_t column, int32_t row, int32_t seed) {
    TPixelAccessor at(image);
    for (int32_t y = row * image.GetTileHeight(); y < (row + 1) * image.GetTileHeight(); ++y) {
        at.MoveTo(column * image.GetTileWidth(), y);
        for (int32_t x = 0; x < image.GetTileWidth(); ++x) {
            at.SetPixel32(PatternAt(column * image.GetTileWidth() + x, y, seed));
            if (x + 1 < image.GetTileWidth()) at.NextColumn(); // never into the next tile
        }
    }
}

int CountWrongPixels(TTiledImage& image, int32_t column, int32_t row, int32_t seed) {
    TPixelAccessor at(image);
    int wrong = 0;
    for (int32_t y = row * image.GetTileHeight(); y < (row + 1) * image.GetTileHeight(); ++y) {
        at.MoveToForReading(column * image.GetTileWidth(), y);
        for (int32_t x = 0; x < image.GetTileWidth(); ++x) {
            wrong += at.GetPixel32() != PatternAt(column * image.GetTileWidth() + x, y, seed);
            if (x + 1 < image.GetTileWidth()) at.NextColumnForReading();
        }
    }
    return wrong;
}

// Whether the page of tile (column, 0) of a 32-bit image of 16 x 16 tiles holds its pattern.
bool PageHoldsPattern(const TTile& tile, int32_t column, int32_t seed) {
    const uint8_t* data = tile.GetData();
    if (!data) return false;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + (y * 16 + x) * 4, 4);
            if (pixel != PatternAt(column * 16 + x, y, seed)) return false;
        }
    return true;
}

class TTileStoreTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fManager = std::make_unique<TTileMemoryManager>("TileTest");
    }
    void TearDown() override {
        fImage.reset();
        fManager.reset();
        fThreading.reset();
        ImagingTest::TearDown();
    }
    // With operating-system threads on, so that the locks are real: before anything is made.
    void StartThreading() {
        fManager.reset();
        fThreading = std::make_unique<OSThreadingScope>();
        fManager = std::make_unique<TTileMemoryManager>("TileTest");
    }
    // A 32-bit image of columns x rows tiles of 16 x 16 pixels (1 KB pages).
    TTileStore* MakeImage(int16_t pool, int16_t maximum, int32_t columns, int32_t rows) {
        auto* store = new TTileStore(fManager.get(), fFolder, pool, maximum, 1024);
        fImage = std::make_unique<TPaletteImage>();
        fImage->Allocate(store, columns * 16, rows * 16, kBlack, 32);
        return store;
    }

    std::unique_ptr<OSThreadingScope> fThreading;
    std::unique_ptr<TTileMemoryManager> fManager;
    std::unique_ptr<TPaletteImage> fImage;
};

// A worker's body: gives its tile (the user data) up.
void DiscardTile(OSThreadId, void* tile) {
    static_cast<TTile*>(tile)->Discard();
}

// The next call a worker sends through the marshaller; null when the worker ended.
TMainThreadCall* NextCall(TCallMarshaller& marshaller) {
    TMainThreadCall* call = nullptr;
    while (!marshaller.Receive(call)) {
    }
    return call;
}

TEST_F(TTileStoreTest, TenTilesReadBackIntactThroughPaging) {
    TTileStore* store = MakeImage(2, 4, 5, 2);
    ASSERT_EQ(fImage->GetTileWidth(), 16);
    ASSERT_EQ(fImage->GetColumns() * fImage->GetRows(), 10);
    for (int round = 0; round < 2; ++round) { // the second round rewrites tiles read from scratch
        for (int32_t i = 0; i < 10; ++i) PaintTile(*fImage, i % 5, i / 5, i + round * 10);
        EXPECT_LE(store->CountResident(), 4);
        for (int32_t i = 9; i >= 0; --i)
            EXPECT_EQ(CountWrongPixels(*fImage, i % 5, i / 5, i + round * 10), 0) << i;
    }
    EXPECT_TRUE(store->HasScratchFile());
    EXPECT_GE(store->CountUsedSlots(), 6);
}

TEST_F(TTileStoreTest, TheHundredAndSecondNestedLockFails) {
    MakeImage(2, 4, 1, 1);
    TTile& tile = *fImage->GetTile(0, 0);
    for (int i = 0; i < TTile::kMaxLocks; ++i) EXPECT_NO_FAILURE(tile.Lock());
    EXPECT_FAILURE(tile.Lock(), -1);
    EXPECT_EQ(tile.GetLockCount(), TTile::kMaxLocks);
    for (int i = 0; i < TTile::kMaxLocks; ++i) tile.Unlock();
    EXPECT_FALSE(tile.Has(TTile::kLocked));
    EXPECT_FAILURE(tile.Unlock(), -1);
}

TEST_F(TTileStoreTest, LoadWithEveryTileLockedAndNoFreeBufferRunsOutOfMemory) {
    MakeImage(2, 2, 3, 1);
    PaintTile(*fImage, 0, 0, 1);
    PaintTile(*fImage, 1, 0, 2);
    TTile& a = *fImage->GetTile(0, 0);
    TTile& b = *fImage->GetTile(1, 0);
    a.Lock();
    b.Lock();
    EXPECT_FAILURE(fImage->GetTile(2, 0)->PrepareForReading(), -108);
    EXPECT_FALSE(fImage->GetTile(2, 0)->Has(TTile::kResident));
    EXPECT_TRUE(a.Has(TTile::kResident) && b.Has(TTile::kResident));
    a.Unlock();
    b.Unlock();
    EXPECT_EQ(CountWrongPixels(*fImage, 0, 0, 1), 0);
    EXPECT_EQ(CountWrongPixels(*fImage, 1, 0, 2), 0);
}

TEST_F(TTileStoreTest, PageOutOfALockedTileFails) {
    MakeImage(2, 2, 1, 1);
    TTile& tile = *fImage->GetTile(0, 0);
    tile.PrepareForWriting();
    TTileLock lock(tile);
    EXPECT_FAILURE(tile.PageOut(), -1);
    EXPECT_TRUE(tile.Has(TTile::kResident));
}

TEST_F(TTileStoreTest, TheLeastRecentlyUsedUnlockedTileGivesUpItsBuffer) {
    struct Case {
        std::vector<int32_t> uses; // columns read after tiles 0, 1 and 2 were loaded in that order
        int32_t locked;            // a column held locked while tile 3 loads, or -1
        int32_t givenUp;
    };
    const Case kCases[] = {
        {{}, -1, 0},           {{0}, -1, 1}, {{0, 1}, -1, 2}, {{2, 1, 0}, -1, 2}, {{1, 1, 0, 0}, -1, 2},
        {{0, 2, 0, 1}, -1, 2}, {{}, 0, 1},   {{1, 0}, 2, 1},  {{2, 2}, 0, 1},     {{0, 1, 2}, 0, 1},
    };
    for (const Case& c : kCases) {
        MakeImage(3, 3, 4, 1);
        for (int32_t column = 0; column < 3; ++column) fImage->GetTile(column, 0)->PrepareForReading();
        for (int32_t column : c.uses) fImage->GetTile(column, 0)->PrepareForReading();
        if (c.locked >= 0) fImage->GetTile(c.locked, 0)->Lock();
        fImage->GetTile(3, 0)->PrepareForReading();
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_EQ(fImage->GetTile(column, 0)->Has(TTile::kResident), column != c.givenUp)
                << "case " << &c - kCases << ", column " << column;
        if (c.locked >= 0) fImage->GetTile(c.locked, 0)->Unlock();
    }
}

TEST_F(TTileStoreTest, ReadingAResidentTileNeverWaitsForTheStore) {
    StartThreading();
    MakeImage(2, 2, 2, 1);
    PaintTile(*fImage, 0, 0, 1);
    PaintTile(*fImage, 1, 0, 2);
    // A worker gives tile 0 up: it holds the store while the main thread pages the tile out
    // for it, and the main thread reads tile 1 before it answers. Were a read to wait for the
    // store, neither would ever go on.
    TTile& given = *fImage->GetTile(0, 0);
    TCallMarshaller marshaller;
    StartOSThread(0, DiscardTile, &given, &marshaller);
    TMainThreadCall* call = NextCall(marshaller); // the page-out
    EXPECT_NE(call, nullptr);
    EXPECT_EQ(CountWrongPixels(*fImage, 1, 0, 2), 0);
    for (; call; call = NextCall(marshaller)) marshaller.Reply(call->Perform(TMainThreadCall::Marshal::No));
    marshaller.Reply(0); // the worker's end
    EXPECT_FALSE(given.Has(TTile::kResident));
    EXPECT_EQ(CountWrongPixels(*fImage, 1, 0, 2), 0);
}

TEST_F(TTileStoreTest, WorkersReadingTheirTilesMeetTheMainThreadPagingOthers) {
    StartThreading();
    constexpr int32_t kWorkers = 8, kTiles = 16;
    TTileStore* store = MakeImage(2, kWorkers + 3, kTiles, 1);
    for (int32_t i = 0; i < kTiles; ++i) PaintTile(*fImage, i, 0, i);
    // Tile w is worker w's, held by the main thread throughout: the paging below takes its
    // buffers from the other tiles while the workers keep stamping theirs.
    for (int32_t w = 0; w < kWorkers; ++w) {
        fImage->GetTile(w, 0)->Lock();
        fImage->GetTile(w, 0)->PrepareForReading();
    }
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0}, wrong{0};
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            do {
                wrong += CountWrongPixels(*fImage, w, 0, w);
                ++reads;
            } while (!done);
        });
    for (int round = 0; round < 4; ++round)
        for (int32_t i = kWorkers; i < kTiles; ++i) EXPECT_EQ(CountWrongPixels(*fImage, i, 0, i), 0) << i;
    done = true;
    for (std::thread& worker : workers) worker.join();
    for (int32_t w = 0; w < kWorkers; ++w) fImage->GetTile(w, 0)->Unlock();
    EXPECT_GE(reads, kWorkers);
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(store->CountResident(), kWorkers + 3);
    for (int32_t i = 0; i < kTiles; ++i) EXPECT_EQ(CountWrongPixels(*fImage, i, 0, i), 0) << i;
}

TEST_F(TTileStoreTest, ATileHeldByManyThreadsNeverGivesUpItsBuffer) {
    StartThreading();
    constexpr int32_t kWorkers = 6, kRounds = 200, kLoadsPerRound = 100, kTiles = 4;
    MakeImage(2, 2, kTiles, 1);
    for (int32_t i = 0; i < kTiles; ++i) PaintTile(*fImage, i, 0, i);
    TTile& held = *fImage->GetTile(0, 0);
    // Each round the main thread loads tile 0 while the workers wait, then loads the other tiles
    // in turn through the two buffers while the workers lock and unlock tile 0 as fast as they
    // can: tile 0 is the least recently used from the second load on, and gives its buffer up
    // when it is found unlocked. A holder that finds the tile resident must find it resident,
    // with its pixels, until it unlocks.
    std::atomic<int32_t> started{0}, stopped{0}, finished{0}, lost{0}, residentHolds{0};
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int32_t round = 1; round <= kRounds; ++round) {
                while (started < round) std::this_thread::yield();
                do {
                    TTileLock lock(held);
                    if (!held.Has(TTile::kResident)) continue;
                    ++residentHolds;
                    if (!PageHoldsPattern(held, 0, 0) || !held.Has(TTile::kResident)) ++lost;
                } while (stopped < round);
                ++finished;
            }
        });
    auto page = [&] {
        for (int32_t round = 1; round <= kRounds; ++round) {
            held.PrepareForReading();
            started = round;
            for (int32_t load = 0; load < kLoadsPerRound && held.Has(TTile::kResident); ++load)
                fImage->GetTile(1 + load % (kTiles - 1), 0)->PrepareForReading();
            stopped = round;
            while (finished < round * kWorkers) std::this_thread::yield();
        }
    };
    EXPECT_NO_FAILURE(page());
    started = stopped = kRounds; // after a failure the workers end too
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(lost, 0);
    EXPECT_GT(residentHolds, 0);
    EXPECT_EQ(held.GetLockCount(), 0);
    EXPECT_FALSE(held.Has(TTile::kLocked));
    for (int32_t i = 0; i < kTiles; ++i) EXPECT_EQ(CountWrongPixels(*fImage, i, 0, i), 0) << i;
}

TEST_F(TTileStoreTest, WritersPreparingOneTileAtOnceDropItsRegionOnce) {
    StartThreading();
    constexpr int32_t kWriters = 6, kRounds = 300;
    MakeImage(2, 2, 1, 1);
    TTile& tile = *fImage->GetTile(0, 0);
    tile.PrepareForWriting();
    // Render workers write separate parts of one tile, each holding it: every round the tile
    // has a region again and all writers prepare it at once. Two that both deleted it would
    // free it twice (the sanitizers stop the test).
    std::atomic<int32_t> started{0}, finished{0};
    std::vector<std::thread> writers;
    for (int32_t w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            for (int32_t round = 1; round <= kRounds; ++round) {
                while (started < round) std::this_thread::yield();
                TTileLock lock(tile);
                tile.PrepareForWriting();
                ++finished;
            }
        });
    for (int32_t round = 1; round <= kRounds; ++round) {
        ASSERT_NE(nullptr, tile.GetRegion());
        started = round;
        while (finished < round * kWriters) std::this_thread::yield();
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(tile.GetLockCount(), 0);
    EXPECT_NE(nullptr, tile.GetRegion()) << "made again after the writers dropped it";
}

TEST_F(TTileStoreTest, PoolEqualToMaximumNeverAllocatesAfterConstruction) {
    MakeImage(2, 2, 4, 1);
    uint64_t before = PageBytesInUse();
    for (int32_t i = 0; i < 4; ++i) PaintTile(*fImage, i, 0, i);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(CountWrongPixels(*fImage, i, 0, i), 0);
    EXPECT_EQ(PageBytesInUse(), before);
}

TEST_F(TTileStoreTest, ABufferGivenBackIsTakenBeforeAnyTileGivesItsUp) {
    for (int32_t discarded = 0; discarded < 3; ++discarded) {
        TTileStore* store = MakeImage(3, 3, 5, 1);
        for (int32_t i = 0; i < 3; ++i) PaintTile(*fImage, i, 0, i);
        fImage->GetTile(discarded, 0)->Discard(); // its buffer stays in the store as a free one
        uint64_t before = PageBytesInUse();
        PaintTile(*fImage, 3, 0, 3);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(fImage->GetTile(i, 0)->Has(TTile::kResident), i != discarded) << discarded << ", " << i;
        EXPECT_EQ(store->CountUsedSlots(), 0) << discarded;
        EXPECT_EQ(PageBytesInUse(), before) << discarded;
        // Once it is used, the next load steals the least recently used tile again.
        PaintTile(*fImage, 4, 0, 4);
        EXPECT_FALSE(fImage->GetTile(discarded == 0 ? 1 : 0, 0)->Has(TTile::kResident)) << discarded;
        EXPECT_EQ(store->CountResident(), 3) << discarded;
    }
}

TEST_F(TTileStoreTest, CleanNeverWrittenTileIsNotWrittenAndComesBackFilled) {
    TTileStore* store = MakeImage(1, 1, 2, 1);
    fImage->SetFillValue({0xFFFF, 0, 0});
    fImage->GetTile(0, 0)->PrepareForReading(); // loaded, never written
    PaintTile(*fImage, 1, 0, 5);                // steals its buffer
    EXPECT_EQ(store->CountUsedSlots(), 0);
    TPixelAccessor at(*fImage);
    at.MoveToForReading(3, 3);
    EXPECT_EQ(at.GetPixel32(), 0x00FF0000u);
}

TEST_F(TTileStoreTest, DiscardedSlotsAreReusedAndTheFileGrows32PagesAtATime) {
    TTileStore* store = MakeImage(1, 1, 34, 1);
    for (int32_t i = 0; i < 33; ++i) PaintTile(*fImage, i, 0, i);
    PaintTile(*fImage, 33, 0, 33); // pages tile 32 out: the 33rd slot
    EXPECT_EQ(store->GetSlotMapLength(), 64);
    EXPECT_EQ(store->CountUsedSlots(), 33);
    TTile& discarded = *fImage->GetTile(4, 0);
    int64_t slot = discarded.GetSlot();
    discarded.Discard();
    EXPECT_EQ(discarded.GetSlot(), -1);
    EXPECT_EQ(store->CountUsedSlots(), 32);
    // The freed slot is taken before the file grows: tile 33 is paged out into it.
    PaintTile(*fImage, 4, 0, 44);
    EXPECT_EQ(fImage->GetTile(33, 0)->GetSlot(), slot);
    // The discarded tile, written again, takes a fresh slot.
    PaintTile(*fImage, 5, 0, 55);
    EXPECT_NE(discarded.GetSlot(), -1);
    EXPECT_NE(discarded.GetSlot(), slot);
    EXPECT_EQ(store->GetSlotMapLength(), 64);
    EXPECT_EQ(CountWrongPixels(*fImage, 4, 0, 44), 0);
    EXPECT_EQ(CountWrongPixels(*fImage, 33, 0, 33), 0);
}

TEST_F(TTileStoreTest, FailedScratchReadLeavesTheTileNotResident) {
    TTileStore* store = MakeImage(1, 1, 2, 1);
    PaintTile(*fImage, 0, 0, 1);
    fImage->GetTile(1, 0)->PrepareForReading(); // tile 0 goes to the scratch file, tile 1 stays clean
    ASSERT_EQ(truncate(store->GetScratchPath(), 0), 0);
    TTile& tile = *fImage->GetTile(0, 0);
    EXPECT_FAILURE(tile.PrepareForReading(), 17003);
    EXPECT_FALSE(tile.Has(TTile::kResident));
    EXPECT_EQ(tile.GetData(), nullptr);
    EXPECT_EQ(store->CountResident(), 1); // the buffer went back as a free one
}

TEST_F(TTileStoreTest, ScratchFileLivesInTheFolderAndIsDeletedWithTheStore) {
    auto* store = new TTileStore(fManager.get(), fFolder, 1, 1, 1024);
    ASSERT_TRUE(store->HasScratchFile());
    std::string path = store->GetScratchPath();
    EXPECT_EQ(path.rfind(fFolderPath + "TileTest", 0), 0u) << path;
    EXPECT_TRUE(FileExists(path.c_str()));
    delete store;
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_EQ(fManager->CountStores(), 0);
}

TEST_F(TTileStoreTest, ExistingFileIsNeverTakenAsScratchFile) {
    int32_t next = TTileStore::GetScratchCounter();
    std::string taken = fFolderPath + "TileTest" + std::to_string(next);
    FILE* file = fopen(taken.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("keep", file);
    fclose(file);
    {
        TTileStore store(fManager.get(), fFolder, 1, 1, 1024);
        EXPECT_NE(std::string(store.GetScratchPath()), taken);
    }
    EXPECT_TRUE(FileExists(taken.c_str()));
}

TEST_F(TTileStoreTest, StoreWithoutScratchFileNeverPagesOutADirtyTile) {
    int32_t saved = TTileStore::GetScratchCounter();
    TTileStore::SetScratchCounter(TTileStore::kLastScratchNumber + 1);
    TTileStore* store = MakeImage(1, 1, 3, 1);
    TTileStore::SetScratchCounter(saved);
    EXPECT_FALSE(store->HasScratchFile());
    fImage->GetTile(2, 0)->PrepareForReading(); // clean: may give its buffer up
    PaintTile(*fImage, 0, 0, 1);
    EXPECT_FAILURE(PaintTile(*fImage, 1, 0, 2), -108);
    EXPECT_EQ(CountWrongPixels(*fImage, 0, 0, 1), 0);
}

TEST_F(TTileStoreTest, StoreWithoutManagerHasNoScratchFileAndKeepsToItsPool) {
    TTileStore store(nullptr, fFolder, 1, 3, 1024);
    EXPECT_FALSE(store.HasScratchFile());
    TPaletteImage image;
    image.Allocate(&store, 32, 16, kBlack, 32);
    image.GetTile(0, 0)->PrepareForReading();
    image.GetTile(1, 0)->PrepareForReading(); // takes the clean tile's buffer
    EXPECT_EQ(store.CountResident(), 1);
    EXPECT_EQ(CountScratchFiles(), 0);
}

TEST_F(TTileStoreTest, PageSizeFromTileSizeAndDepth) {
    TTileStore store(nullptr, fFolder, 0, 1, 64, 32, 24);
    EXPECT_EQ(store.GetPageSize(), 64 * 32 * 3);
}

} // namespace

namespace {

// An image whose tile background painting notes whether the tile being painted (during its
// load) already counted as resident.
class TResidencyProbe final : public TPaletteImage {
public:
    void PaintTileBackground(const Rect32& tileRect) override {
        TTile* tile = GetTile(tileRect.left / GetTileWidth(), tileRect.top / GetTileHeight());
        ++fPainted;
        if (tile && tile->Has(TTile::kResident)) ++fResidentWhilePainted;
    }
    int fPainted = 0;
    int fResidentWhilePainted = 0;
};

} // namespace

TEST_F(TTileStoreTest, ATileCountsAsResidentOnlyOnceItsPageIsRead) {
    auto* store = new TTileStore(fManager.get(), fFolder, 2, 4, 1024); // the manager's
    auto* image = new TResidencyProbe;
    fImage.reset(image);
    image->Allocate(store, 32, 16, kBlack, 32);
    image->GetTile(1, 0)->PrepareForWriting();
    EXPECT_EQ(image->fPainted, 1);
    EXPECT_EQ(image->fResidentWhilePainted, 0);
    EXPECT_TRUE(image->GetTile(1, 0)->Has(TTile::kResident));
}

TEST_F(TTileStoreTest, WritersHoldTheTileWhileTheMainThreadLoadsIt) {
    // Each writer runs on a worker; the main thread looks at the tile's lock count when the
    // worker's load arrives. A tile loaded before it is held could be paged out in between.
    struct Case {
        const char* name;
        bool pagedOut; // the tile is in the scratch file rather than never written
        void (*write)(TPaletteImage& image);
    };
    const Case kCases[] = {
        {"copy in", false,
         [](TPaletteImage& image) {
             uint32_t pixel = 7;
             TPixelBufferDesc desc;
             desc.data = reinterpret_cast<uint8_t*>(&pixel);
             desc.bitsPerComponent = 32;
             desc.components = 1;
             desc.rowBytes = 4;
             image.WriteRect({0, 0, 1, 1}, desc, ChannelRange{0, 0, 1});
         }},
        {"copy from", false, [](TPaletteImage& image) { image.GetTile(0, 0)->CopyFrom(*image.GetTile(1, 0)); }},
        {"erase part", true, [](TPaletteImage& image) { image.GetTile(0, 0)->ErasePart({0, 0, 4, 4}); }},
    };
    StartThreading();
    for (const Case& c : kCases) {
        MakeImage(4, 4, 2, 1);
        TTile& tile = *fImage->GetTile(0, 0);
        fImage->GetTile(1, 0)->PrepareForWriting(); // the source of the copy is resident
        if (c.pagedOut) {
            PaintTile(*fImage, 0, 0, 3);
            FreePageBuffer(fImage->GetTile(0, 0)->PageOut(), 1024); // the buffer is the caller's
        }
        ASSERT_FALSE(tile.Has(TTile::kResident)) << c.name;
        struct Work {
            const Case& c;
            TPaletteImage& image;
        } work{c, *fImage};
        TCallMarshaller marshaller;
        StartOSThread(
            0, [](OSThreadId, void* data) { static_cast<Work*>(data)->c.write(static_cast<Work*>(data)->image); },
            &work, &marshaller);
        int32_t heldWhileLoading = -1;
        for (TMainThreadCall* call = NextCall(marshaller); call; call = NextCall(marshaller)) {
            if (heldWhileLoading < 0) heldWhileLoading = tile.GetLockCount();
            marshaller.Reply(call->Perform(TMainThreadCall::Marshal::No));
        }
        marshaller.Reply(0);
        EXPECT_EQ(heldWhileLoading, 1) << c.name;
        EXPECT_EQ(tile.GetLockCount(), 0) << c.name;
        EXPECT_TRUE(tile.Has(TTile::kResident)) << c.name;
    }
}

TEST_F(TTileStoreTest, ALoadTheMainThreadCouldNotDoFailsOnTheWorker) {
    StartThreading();
    MakeImage(2, 2, 3, 1);
    PaintTile(*fImage, 0, 0, 1);
    PaintTile(*fImage, 1, 0, 2);
    fImage->GetTile(0, 0)->Lock();
    fImage->GetTile(1, 0)->Lock();
    // The worker asks for tile 2 while both buffers are held: the main side's load fails, and
    // the main side answers the call all the same (as a render process serving its workers does).
    struct Outcome {
        TTile* tile;
        int16_t failure = 0;
        bool resident = true;
    } outcome{fImage->GetTile(2, 0)};
    TCallMarshaller marshaller;
    StartOSThread(
        0,
        [](OSThreadId, void* data) {
            auto& o = *static_cast<Outcome*>(data);
            TFailureFrame frame;
            try {
                o.tile->PrepareForReading();
                frame.Remove();
            } catch (const TFailure& failure) {
                o.failure = failure.Number();
            }
            o.resident = o.tile->Has(TTile::kResident);
        },
        &outcome, &marshaller);
    for (TMainThreadCall* call = NextCall(marshaller); call; call = NextCall(marshaller)) {
        intptr_t result = 0;
        TFailureFrame frame;
        try {
            result = call->Perform(TMainThreadCall::Marshal::No);
            frame.Remove();
        } catch (const TFailure&) {
        }
        marshaller.Reply(result);
    }
    marshaller.Reply(0);
    fImage->GetTile(0, 0)->Unlock();
    fImage->GetTile(1, 0)->Unlock();
    EXPECT_EQ(outcome.failure, -108);
    EXPECT_FALSE(outcome.resident);
}

}  // namespace TTileStoreTestFile
