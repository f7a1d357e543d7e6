// Tests of the tile memory manager: the free-memory figure, purging and the low-memory handler.
#include "imaging/TTileMemoryManager.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace TTileMemoryManagerTestFile {

namespace {

using imaging_test::ImagingTest;

class TTileMemoryManagerTest : public ImagingTest {
protected:
    void TearDown() override {
        fImages.clear();
        fManager.reset();
        ImagingTest::TearDown();
    }
    // A store of 1 KB pages with `loaded` resident tiles of a 32-bit image of its own.
    TTileStore* MakeStore(int16_t pool, int16_t maximum, int32_t loaded) {
        auto* store = new TTileStore(fManager.get(), fFolder, pool, maximum, 1024);
        auto image = std::make_unique<TPaletteImage>();
        image->Allocate(store, 16 * 8, 16, {}, 32);
        for (int32_t i = 0; i < loaded; ++i) image->GetTile(i, 0)->PrepareForWriting();
        fImages.push_back(std::move(image));
        return store;
    }

    std::unique_ptr<TTileMemoryManager> fManager = std::make_unique<TTileMemoryManager>("Purge");
    std::vector<std::unique_ptr<TPaletteImage>> fImages;
};

TEST_F(TTileMemoryManagerTest, FreeBytesFollowTheBudgetAndNeverGoNegative) {
    uint64_t before = PageBytesInUse();
    SetTileMemoryBudget(before + 10 * 1024 * 1024);
    EXPECT_EQ(FreePageFileBytes(), 10u * 1024 * 1024);
    void* page = AllocPageBuffer(1024 * 1024);
    EXPECT_EQ(FreePageFileBytes(), 9u * 1024 * 1024);
    SetTileMemoryBudget(before);
    EXPECT_EQ(FreePageFileBytes(), 0u);
    EXPECT_FALSE(IsMemoryAvailable(1));
    FreePageBuffer(page, 1024 * 1024);
    ClearTileMemoryBudget();
    uint64_t system = FreePageFileBytes();
    EXPECT_GT(system, 0u);
    EXPECT_LE(system, 0x7FFFFFFFu);
    EXPECT_TRUE(IsMemoryAvailable(4096));
}

TEST_F(TTileMemoryManagerTest, PurgeGoesRoundTheStoresAndNeverBelowThePool) {
    TTileStore* first = MakeStore(1, 4, 3);
    TTileStore* second = MakeStore(1, 4, 2);
    ASSERT_EQ(first->CountResident(), 3);
    ASSERT_EQ(second->CountResident(), 2);
    EXPECT_EQ(fManager->PurgeOne(nullptr), 1024);
    EXPECT_EQ(fManager->GetPurgeCursor(), 1);
    EXPECT_EQ(fManager->PurgeOne(nullptr), 1024); // the same store first again
    EXPECT_EQ(first->CountResident(), 1);
    EXPECT_EQ(fManager->PurgeOne(nullptr), 1024); // the first is at its pool: the second
    EXPECT_EQ(fManager->GetPurgeCursor(), 2);
    EXPECT_EQ(second->CountResident(), 1);
    EXPECT_EQ(fManager->PurgeOne(nullptr), 0);
    EXPECT_EQ(fManager->PurgeOne(second), 0);
}

TEST_F(TTileMemoryManagerTest, PurgedDirtyTilesAreWrittenFirst) {
    TTileStore* store = MakeStore(1, 4, 3);
    EXPECT_EQ(fManager->PurgeOne(nullptr), 1024);
    EXPECT_EQ(store->CountUsedSlots(), 1);
}

TEST_F(TTileMemoryManagerTest, MakeRoomForPurgesOtherStoresUntilTheBudgetAllows) {
    TTileStore* other = MakeStore(1, 8, 4);
    TTileStore* asking = MakeStore(1, 8, 1);
    SetTileMemoryBudget(PageBytesInUse() + TTileMemoryManager::kReserve + 1024);
    uint64_t freed = 0;
    EXPECT_TRUE(fManager->MakeRoomFor(asking, 3 * 1024, &freed));
    EXPECT_EQ(freed, 2u * 1024);
    EXPECT_EQ(other->CountResident(), 2);
    EXPECT_FALSE(fManager->MakeRoomFor(asking, 64 * 1024, nullptr));
    EXPECT_EQ(other->CountResident(), 1);
    EXPECT_EQ(asking->CountResident(), 1);
}

TEST_F(TTileMemoryManagerTest, LowMemoryHandlerAnswers) {
    MakeStore(1, 4, 3);
    // Plenty of memory: keep the block.
    int dummy;
    EXPECT_EQ(TileLowMemoryHandler(&dummy, 16, fManager.get()), 0);
    // A failed allocation with something to purge: retry.
    EXPECT_EQ(TileLowMemoryHandler(nullptr, 16, fManager.get()), 1);
    // While a page is being written: keep the block, purge nothing.
    {
        TScratchWriteScope writing;
        EXPECT_EQ(TileLowMemoryHandler(nullptr, 16, fManager.get()), 0);
    }
    // The reserve cannot be restored: give up.
    SetTileMemoryBudget(PageBytesInUse());
    int answer = TileLowMemoryHandler(&dummy, 16, fManager.get());
    ClearTileMemoryBudget(); // before anything else allocates
    EXPECT_EQ(answer, 2);
}

TEST_F(TTileMemoryManagerTest, HandlerDoesNothingOnceItsManagerIsGone) {
    TTileMemoryManager* gone = fManager.get();
    fImages.clear();
    fManager.reset();
    EXPECT_EQ(TileLowMemoryHandler(nullptr, 16, gone), 0);
}

TEST_F(TTileMemoryManagerTest, ManagerDeletesItsStoresAndTheirScratchFiles) {
    MakeStore(1, 4, 1);
    MakeStore(1, 4, 1);
    EXPECT_EQ(CountScratchFiles(), 2);
    for (auto& image : fImages) image.release(); // the stores delete their images
    fImages.clear();
    fManager.reset();
    EXPECT_EQ(CountScratchFiles(), 0);
}

TEST_F(TTileMemoryManagerTest, StartUpRemovesOnlyTheScratchFilesNoRunningProgramHolds) {
    struct Case {
        const char* name;
        bool abandoned;
    };
    const Case kCases[] = {{"Purge7", true},   {"Purge123", true}, {"Purge8", false}, {"Purge", false},
                           {"Purge7x", false}, {"Other3", false},  {"purge4", false}};
    for (const Case& c : kCases) std::ofstream(fFolderPath + c.name) << "pixels";
    const int held = open((fFolderPath + "Purge8").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // A link with a scratch name is not followed.
    std::ofstream(fFolderPath + "target") << "kept";
    std::filesystem::create_symlink(fFolderPath + "target", fFolderPath + "Purge9");
    // A store of this run keeps its file (a name not taken above) locked, as another program
    // keeps "Purge8".
    TTileStore* live = MakeStore(1, 4, 1);
    const std::string liveName = std::filesystem::path(live->GetScratchPath()).filename().string();

    EXPECT_EQ(fManager->RemoveAbandonedScratchFiles(fFolder), 2);

    for (const Case& c : kCases)
        EXPECT_EQ(std::filesystem::exists(fFolderPath + c.name), !c.abandoned) << c.name;
    EXPECT_TRUE(std::filesystem::exists(fFolderPath + liveName));
    EXPECT_TRUE(std::filesystem::is_symlink(fFolderPath + "Purge9"));
    EXPECT_TRUE(std::filesystem::exists(fFolderPath + "target"));
    close(held);
    // Once the other program lets go, its file counts as abandoned too.
    EXPECT_EQ(fManager->RemoveAbandonedScratchFiles(fFolder), 1);
    EXPECT_FALSE(std::filesystem::exists(fFolderPath + "Purge8"));
}

TEST_F(TTileMemoryManagerTest, ScratchBaseNameKeepsOnlySafeCharacters) {
    fManager.reset();
    fManager = std::make_unique<TTileMemoryManager>("../x/Tile Scratch");
    EXPECT_STREQ(fManager->GetBaseName().GetText(), "xTileScratch");
    TTileMemoryManager empty("../");
    EXPECT_STREQ(empty.GetBaseName().GetText(), "TessTile");
}

} // namespace

}  // namespace TTileMemoryManagerTestFile
