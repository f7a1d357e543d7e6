// foundation/AppContext.cpp - the application context, its per-thread storage and the scope that
// switches the current resource chain.
#include "foundation/AppContext.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"

namespace {

// Before `MakeAppContextThreadLocal` the process-wide context; afterwards the per-thread global
// (with OS threading off its variable holds the value itself).
KAppContext* gSharedContext = nullptr;
// Tells which of the two variables holds the context: `gSharedContext` while false,
// `gContextGlobal` once true. Code that reads or sets the context must test it first.
bool gThreadLocal = false;
TThreadGlobal* gContextGlobal = nullptr;

// The cooperative threads keep their own chains as counted references to the first file.
void* TakeCurrentChain() {
    // Gives null when contexts are not per thread, or when there is no context or chain. Otherwise
    // the caller gets a reference of its own, which `ReleaseChain` gives back.
    if (!gThreadLocal) return nullptr;
    KAppContext* context = GetAppContext();
    KResourceFile* file = context ? context->GetCurrentChain() : nullptr;
    if (file) file->AddRef();
    return file;
}

// Makes the chain current again but keeps the saved reference; dropping that is left to
// `ReleaseChain`.
void PutBackChain(void* chain) {
    if (KAppContext* context = GetAppContext()) context->SetCurrentChain(static_cast<KResourceFile*>(chain));
}

void ReleaseChain(void* chain) {
    if (chain) static_cast<KResourceFile*>(chain)->Release();
}

// Releases every file of a chain until it is gone; runs on the main thread.
class CloseChainCall final : public TMainThreadCall {
public:
    // Not deleted after the run, because the context's destructor makes this call on its stack.
    explicit CloseChainCall(KResourceFile* first) : TMainThreadCall(DeleteAfterRun::No), fFirst(first) {}
    intptr_t Execute() override {
        for (KResourceFile* file = fFirst; file;) {
            // Read before the releases, since the file is gone once its count reaches zero.
            KResourceFile* next = file->GetNextFile();
            while (file->Release() > 0) {
            }
            file = next;
        }
        return 0;
    }

private:
    KResourceFile* fFirst;
};

} // namespace

KAppContext::KAppContext() = default;

KAppContext::~KAppContext() {
    // The chain is detached before its files are closed, so the context no longer names a file
    // that is going away.
    KResourceFile* first = fCurrentChain;
    fCurrentChain = nullptr;
    if (first) {
        CloseChainCall call(first);
        call.Perform();
    }
    // Files still open outlive the context: they must not reach back into it.
    TArrayIterator it(fFiles);
    for (uint8_t* e = it.First(); it.More(); e = it.Next()) {
        auto* entry = reinterpret_cast<TableEntry*>(e);
        entry->file->fContext = nullptr;
    }
}

// Entries are searched in the order they were added, so of two files with the same number the
// earlier one is found; null when none matches.
KResourceFile* KAppContext::FindFile(int16_t number) const {
    TArrayIterator it(fFiles);
    for (uint8_t* e = it.First(); it.More(); e = it.Next()) {
        auto* entry = reinterpret_cast<TableEntry*>(e);
        if (entry->number == number) return entry->file;
    }
    return nullptr;
}

void KAppContext::AddFile(int16_t number, KResourceFile* file) {
    TableEntry entry{number, file};
    // Positions count from 1, so this appends: with three entries the new one becomes the fourth.
    fFiles.InsertAt(fFiles.Count() + 1, &entry);
}

void KAppContext::RenumberFile(KResourceFile* file, int16_t number) {
    for (int32_t i = 1; i <= fFiles.Count(); ++i) {
        auto* entry = reinterpret_cast<TableEntry*>(fFiles.Get(i));
        if (entry->file == file) entry->number = number;
    }
}

void KAppContext::RemoveFile(KResourceFile* file) {
    // Runs backwards because a deletion moves the later entries down: going forwards, deleting
    // entry 2 would move entry 3 to its place and skip it.
    for (int32_t i = fFiles.Count(); i >= 1; --i)
        if (reinterpret_cast<TableEntry*>(fFiles.Get(i))->file == file) fFiles.DeleteAt(i);
    // Only a chain that starts with this file is dropped; otherwise the current chain stays.
    if (fCurrentChain == file) fCurrentChain = nullptr;
}

KAppContext* GetAppContext() {
    if (!gThreadLocal) return gSharedContext;
    return reinterpret_cast<KAppContext*>(GetThreadGlobal(gContextGlobal));
}

void InitAppContext(KAppContext* context) {
    if (gThreadLocal)
        SetThreadGlobal(&gContextGlobal, reinterpret_cast<intptr_t>(context));
    else
        gSharedContext = context;
}

// Moves the existing context into the calling thread's storage. The hooks come last, when
// `GetAppContext` already finds it there.
void MakeAppContextThreadLocal() {
    if (gThreadLocal) return;
    gContextGlobal = NewThreadGlobal();
    gThreadLocal = true;
    SetThreadGlobal(&gContextGlobal, reinterpret_cast<intptr_t>(gSharedContext));
    gSharedContext = nullptr;
    SetCoThreadResourceHooks({TakeCurrentChain, PutBackChain, ReleaseChain});
}

void FreeAppContext() {
    // Fetched first, since it can no longer be found once the storage is gone.
    KAppContext* context = GetAppContext();
    if (gThreadLocal) {
        SetCoThreadResourceHooks({});
        // With OS threading off the variable is the context pointer itself, so there is no thread
        // global to delete.
        if (IsOSThreadingOn()) DeleteThreadGlobal(gContextGlobal);
        gContextGlobal = nullptr;
        gThreadLocal = false;
    }
    gSharedContext = nullptr;
    // Deleted last: while the destructor closes files, `GetAppContext` already gives null on this
    // thread.
    delete context;
}

KResourceFile* FindResourceFileByNumber(int16_t number) {
    KAppContext* context = GetAppContext();
    return context ? context->FindFile(number) : nullptr;
}

// KResourceFileScope ------------------------------------------------------------------------------

KResourceFileScope::KResourceFileScope(KResourceFile* file) {
    // A null file is a failure here, while `Switch` ignores it and keeps the current chain.
    if (!file) Failure(kNoResourceFile, 0);
    Switch(file);
}

void KResourceFileScope::Switch(KResourceFile* file) {
    if (!file) return;
    KAppContext* context = GetAppContext();
    if (!context) return;
    // Only the first switch saves the chain: starting from A, switching to B and then C, `Restore`
    // goes back to A.
    if (!fSwitched) {
        fPrevious = context->GetCurrentChain();
        fSwitched = true;
    }
    context->SetCurrentChain(file);
}

void KResourceFileScope::Restore() {
    if (!fSwitched) return;
    // Cleared so that a second `Restore` does nothing and a later `Switch` saves the chain afresh.
    fSwitched = false;
    if (KAppContext* context = GetAppContext()) context->SetCurrentChain(fPrevious);
}
