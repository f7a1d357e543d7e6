// program/FontScanProgress.cpp - the font scan's progress task.
#include "program/FontScanProgress.h"

// Keeps one optional progress task whose presence marks a running scan, so steps and ends that
// follow a refused begin do nothing.
TFontScanProgressTask::~TFontScanProgressTask() {
    End();
}

bool TFontScanProgressTask::Begin(const TString& message, int32_t steps) {
    if (GetCurrentProgressTask() || fTask) return false;
    fTask.emplace(steps, message, false);
    fTask->Begin();
    return true;
}

void TFontScanProgressTask::Step() {
    if (fTask) fTask->Update(1, false);
}

void TFontScanProgressTask::End() {
    // The destructor also comes through here, so ending twice must be harmless.
    if (!fTask) return;
    fTask->End();
    fTask.reset();
}

void InstallFontScanProgress() {
    // Static, because the installed pointer must outlive this call.
    static TFontScanProgressTask progress;
    SetFontScanProgress(&progress);
}
