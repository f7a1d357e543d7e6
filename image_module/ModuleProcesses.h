// image_module/ModuleProcesses.h - the image module's processes: every long operation of the module
// (and the render session's renders) runs as a named cooperative thread that carries a cell with
// the progress view of the document it works for.
//
// A body started as a module process calls `EndModuleProcess` once at its end, also after a
// failure. Main OS thread: the progress functions do nothing when called from another OS thread
// (the render's workers), so that no worker ever touches a view.
#pragma once

#include "foundation/CoThreads.h"

#include <cstddef>
#include <cstdint>

class TImageDocument;
class TProgressView;

/// The stack size the module's own processes pass.
constexpr size_t kModuleProcessStackSize = 0x8000;

/// What a module process keeps: the progress view of its document, or none.
struct TModuleProcessCell {
    TProgressView* progressView = nullptr;
};

/// With the cooperative thread manager: counts one more running process (on the image module's
/// application, when there is one), starts a cooperative thread named `name` on a stack of its
/// own of `stackSize` bytes that runs body(its id, data), gives it a new cell holding none, and
/// answers its id. Without a thread manager: runs body(0, data) at once and answers 1.
int32_t StartModuleProcess(const char* name, size_t stackSize, CoThreadCallback body, void* data);
/// The running cooperative thread's cell; null without a thread manager or outside a module
/// process.
TModuleProcessCell* GetModuleProcessCell();
/// Frees the running process's cell, counts one running process less and posts a fresh menu
/// set-up (when there is an application).
void EndModuleProcess();
/// On the main OS thread inside a module process: the process's cell receives the document's
/// progress view (none without a document). Does nothing elsewhere.
void BindProgressView(TImageDocument* document);
/// On the main OS thread inside a module process: the progress view in its cell; none elsewhere.
TProgressView* GetModuleProgressView();
/// The stop request taken through the current progress view; false without one.
bool ModuleAbortTest();
/// `ModuleAbortTest`, then the running process yields (15 ticks) when a background process runs;
/// a kill met there is raised again.
bool ModuleAbortAndYield();
/// On the main OS thread, when there is a current progress view that can be focused: its
/// progress becomes done of total.
void ModuleProgress(int32_t done, int32_t total);
/// Off the main OS thread nothing; otherwise `ModuleProgress` and the yield of
/// `ModuleAbortAndYield`.
void ModuleProgressAndYield(int32_t done, int32_t total);
