// Tests of the image module's processes: started as named cooperative threads that carry a cell,
// counted while they run, and run at once without a thread manager.
#include "image_module/ModuleProcesses.h"

#include "foundation/CoThreads.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace ModuleProcessesTestFile {

namespace {

// What a process body sees.
struct Seen {
    // Starts at -1, a value neither way of running passes: the direct run gives the body 0 and a
    // thread gives it its id, so -1 means the body never ran.
    int32_t argument = -1;
    bool hadCell = false;
    int16_t runningWhileItRan = -1;
    std::string name;
};

// Writes what it observes through `data`, which points to a `Seen` on the test's stack, so that
// object has to outlive the process.
void Body(int32_t argument, void* data) {
    auto& seen = *static_cast<Seen*>(data);
    seen.argument = argument;
    seen.hadCell = GetModuleProcessCell() != nullptr;
    if (TTessikApplication* application = GetTessikApplication())
        seen.runningWhileItRan = application->GetRunningProcessCount();
    // The name stays empty when there is no thread manager or no current work thread, as in the
    // direct run.
    if (TCoThreadManager* manager = GetCoThreadManager())
        if (TCoThread* current = manager->CurrentWorkThread()) seen.name = current->Name();
    // An argument of 0 means the body runs on the caller's own thread, so it simply returns; only
    // a threaded process ends itself.
    if (argument != 0) EndModuleProcess();
}

TEST(ModuleProcesses, WithoutAThreadManagerTheBodyRunsAtOnce) {
    THeadlessPlatform platform("/nowhere/tessera");
    TTessikApplication application("ProcTest");
    Seen seen;
    // The result 1 reports a direct run. Thread ids start at 2 in the next test, so a caller can
    // tell the two apart.
    EXPECT_EQ(StartModuleProcess("Work", kModuleProcessStackSize, &Body, &seen), 1);
    EXPECT_EQ(seen.argument, 0);
    EXPECT_FALSE(seen.hadCell);
    EXPECT_EQ(application.GetRunningProcessCount(), 0);
}

TEST(ModuleProcesses, AProcessRunsNamedWithACellAndIsCountedUntilItEnds) {
    THeadlessPlatform platform("/nowhere/tessera");
    TTessikApplication application("ProcTest");
    InitCoThreads();
    Seen seen;
    const int32_t id = StartModuleProcess("Render: Scene", 0x40000, &Body, &seen);
    EXPECT_GE(id, 2);
    // The process already counts when the start call returns, before the loop below has yielded to
    // it.
    EXPECT_EQ(application.GetRunningProcessCount(), 1);
    EXPECT_EQ(GetModuleProcessCell(), nullptr) << "the program thread is no module process";
    // Threads are cooperative, so the body advances only when this thread yields. The limit of
    // 1000 turns a process that never ends into failed expectations instead of a hang.
    for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(seen.argument, id);
    EXPECT_TRUE(seen.hadCell);
    EXPECT_EQ(seen.runningWhileItRan, 1);
    EXPECT_EQ(seen.name, "Render: Scene");
    EXPECT_EQ(application.GetRunningProcessCount(), 0);
}

TEST(TTessikApplication, DefaultsAndTheScratchFolder) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto application = std::make_unique<TTessikApplication>("AppTest");
    EXPECT_EQ(GetTessikApplication(), application.get());
    EXPECT_NE(GetTileMemoryManager(), nullptr);
    EXPECT_TRUE(application->GetSaveBatchQueue());
    EXPECT_EQ(application->GetSaveBatchInterval(), 20);
    EXPECT_EQ(application->GetLastImageSaveType(), OSType(0x424D5000));
    TString255 folder;
    folder.SetText("/tmp/scratch");
    application->SetScratchFolder(folder);
    TString255 path;
    GetImageScratchFolder(path);
    // The folder was set without a trailing slash; the getter supplies it, so callers can append a
    // file name directly.
    EXPECT_STREQ(path.GetText(), "/tmp/scratch/");
    application.reset();
    EXPECT_EQ(GetTessikApplication(), nullptr);
    EXPECT_EQ(GetTileMemoryManager(), nullptr);
    // With the application gone the set folder no longer applies. Only the final slash is checked,
    // because the folder itself depends on the machine.
    GetImageScratchFolder(path);
    EXPECT_EQ(path.GetText()[path.GetByteLength() - 1], '/') << "the system's temporary folder";
}

} // namespace

}  // namespace ModuleProcessesTestFile
