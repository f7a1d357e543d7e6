// image_module/ModuleProcesses.cpp
#include "image_module/ModuleProcesses.h"

#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/Threads.h"
#include "framework/KApplication.h"
#include "image_module/TImageDocument.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikApplication.h"

namespace {

// The cell of one running process, found by the process's thread id.
struct TProcessEntry {
    int32_t threadId;
    TModuleProcessCell cell;
};

TPointerList& Entries() {
    static TPointerList* entries = new TPointerList;
    return *entries;
}

// The cell of the running module process, only on the main OS thread and off the program thread.
TModuleProcessCell* BoundCell() {
    if (!IsMainOSThread() || IsProgramThread()) return nullptr;
    return GetModuleProcessCell();
}

int32_t RunningThreadId() {
    TCoThreadManager* manager = GetCoThreadManager();
    TCoThread* current = manager ? manager->CurrentWorkThread() : nullptr;
    return current ? current->Id() : 0;
}

int32_t FindEntry(int32_t threadId) {
    TPointerList& entries = Entries();
    for (int32_t i = 1; i <= entries.Count(); ++i)
        if (static_cast<TProcessEntry*>(entries.At(i))->threadId == threadId) return i;
    return 0;
}

} // namespace

int32_t StartModuleProcess(const char* name, size_t stackSize, CoThreadCallback body, void* data) {
    if (!GetCoThreadManager()) {
        body(0, data);
        return 1;
    }
    auto* entry = new TProcessEntry{0, {}};
    int32_t id = 0;
    TFailureFrame frame;
    try {
        id = StartCoThread(name, nullptr, stackSize, body, data, nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        delete entry;
        Failure(failure.Number(), failure.Message());
        return 0;
    }
    // The new thread runs only once the starter yields: its cell is there before its body.
    entry->threadId = id;
    Entries().Append(entry);
    if (TTessikApplication* application = GetTessikApplication()) application->AddRunningProcess();
    return id;
}

TModuleProcessCell* GetModuleProcessCell() {
    const int32_t id = RunningThreadId();
    const int32_t index = id ? FindEntry(id) : 0;
    return index ? &static_cast<TProcessEntry*>(Entries().At(index))->cell : nullptr;
}

void EndModuleProcess() {
    const int32_t id = RunningThreadId();
    if (const int32_t index = id ? FindEntry(id) : 0) {
        delete static_cast<TProcessEntry*>(Entries().At(index));
        Entries().DeleteAt(index);
        if (TTessikApplication* application = GetTessikApplication()) application->RemoveRunningProcess();
    }
    if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
}

void BindProgressView(TImageDocument* document) {
    if (TModuleProcessCell* cell = BoundCell()) cell->progressView = document ? document->GetProgressView() : nullptr;
}

TProgressView* GetModuleProgressView() {
    TModuleProcessCell* cell = BoundCell();
    return cell ? cell->progressView : nullptr;
}

bool ModuleAbortTest() {
    TProgressView* view = GetModuleProgressView();
    return view && view->StopRequested();
}

namespace {

// The running process lets background processes run; a kill met there goes on to its body.
void YieldToBackground() {
    TFailureFrame frame;
    try {
        CoYieldBackground(15);
        frame.Remove();
    } catch (const TFailure& failure) {
        Failure(failure.Number(), failure.Message());
    }
}

} // namespace

bool ModuleAbortAndYield() {
    const bool stop = ModuleAbortTest();
    YieldToBackground();
    return stop;
}

void ModuleProgress(int32_t done, int32_t total) {
    if (!IsMainOSThread()) return;
    TProgressView* view = GetModuleProgressView();
    if (view && view->Focus(true, nullptr)) view->SetProgress(done, total);
}

void ModuleProgressAndYield(int32_t done, int32_t total) {
    if (!IsMainOSThread()) return;
    ModuleProgress(done, total);
    YieldToBackground(); // the stop request stays for the abort test
}
