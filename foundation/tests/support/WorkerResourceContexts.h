// foundation/tests/support/WorkerResourceContexts.h - gives every OS worker thread an application
// context of its own, its resource file opened anew on the worker, as the application's worker
// hooks do: workers that enter a module's resources then never share one resource chain (nor
// one file's caches) with each other or with the main thread.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/Threads.h"

#include <string>

/// Makes the calling thread's context its own (threading must be on and a context made) and,
/// while it lives, gives each worker started afterwards a context whose chain is the resource
/// file `path` (null: an empty chain). One at a time.
class WorkerResourceContexts {
public:
    explicit WorkerResourceContexts(const char* path = nullptr) {
        Path() = path ? path : "";
        MakeAppContextThreadLocal();
        SetWorkerContextHooks({&NewContext, &SetUpContext, &DeleteContext});
    }
    ~WorkerResourceContexts() { SetWorkerContextHooks({}); }
    WorkerResourceContexts(const WorkerResourceContexts&) = delete;
    WorkerResourceContexts& operator=(const WorkerResourceContexts&) = delete;

private:
    static std::string& Path() {
        static std::string path;
        return path;
    }
    static void* NewContext() {
        auto* context = new KAppContext;
        context->NextFileNumber(); // workers number their files from 1
        InitAppContext(context);
        return context;
    }
    static void SetUpContext(void* context) {
        if (!Path().empty())
            static_cast<KAppContext*>(context)->SetCurrentChain(OpenResourceFile(Path().c_str()));
    }
    // The worker's chain is its own: it is closed here, on the worker, not marshalled to the
    // main thread as a context's own tear-down would.
    static void DeleteContext(void* context) {
        auto* own = static_cast<KAppContext*>(context);
        for (KResourceFile* file = own->GetCurrentChain(); file;) {
            KResourceFile* next = file->GetNextFile();
            own->SetCurrentChain(next);
            while (file->Release() > 0) {
            }
            file = next;
        }
        delete own;
    }
};
