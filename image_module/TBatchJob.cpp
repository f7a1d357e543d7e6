// image_module/TBatchJob.cpp - the batch job base and its status texts.
//
// A failed job's text: for the codes of an interrupted job (0 to 999, the kill failure and -128)
// the suspended text when the kill code says suspended, else the stopped text; for any other
// code the failure text, the error text of the code, the code in signed decimal between its two
// texts. Then "(", the time since the start and ")". A failure while the text is built leaves a
// fixed text instead.
#include "image_module/TBatchJob.h"

#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/TextFormatting.h"
#include "image_module/TQueueRunner.h"
#include "platform/win32/base/SystemServices.h"

#include <cstdio>
#include <strings.h>

TBatchJob::TBatchJob(const TString& name, KFileSpec* source, TQueueRunner* runner)
    : KFileItem(name, source), fRunner(runner) {}

TBatchJob::~TBatchJob() {
    delete fOutput;
}

bool TBatchJob::IsForFile(const TString& path) {
    for (KFileSpec* spec : {fFile, fOutput}) {
        if (!spec) continue;
        TString1023 full;
        spec->GetFullPath(full);
        if (strcasecmp(full.GetText(), path.GetText()) == 0) return true;
    }
    return false;
}

bool TBatchJob::CanRun() {
    return true;
}

void TBatchJob::Added() {}

void TBatchJob::Run(int32_t) {}

void TBatchJob::Abort() {
    if (fRunner) fRunner->Abort();
}

void TBatchJob::Suspend() {
    if (fRunner) fRunner->Suspend();
}

void TBatchJob::Done() {
    if (fRunner) fRunner->JobDone(this);
}

void TBatchJob::Begin() {
    TString255 text, now;
    GetIndexedString(text, kJobStartedStrings, 1);
    FormatCurrentTime(now);
    text.Append(now);
    fStartTime = GetSeconds();
    fRunning = 1;
    SetStatus(text);
}

void TBatchJob::Finish() {
    fRunning = 0;
    TString255 text, duration;
    GetIndexedString(text, kJobFinishedStrings, 1);
    FormatDuration(int32_t(GetSeconds() - fStartTime), duration);
    text.Append(duration);
    SetStatus(text);
}

namespace {

/// Whether the code is one of an interrupted job rather than a fault.
bool IsInterruption(int16_t code) {
    return (code >= 0 && code <= 999) || code == kProcessKilledFailure || code == -128;
}

} // namespace

void TBatchJob::Failed(int16_t code, int32_t message) {
    fRunning = 0;
    TString255 text;
    TFailureFrame frame;
    try {
        TString255 part;
        if (IsInterruption(code)) {
            GetResourceString(text, message == kJobSuspendCode ? kJobSuspendedString : kJobStoppedString);
        } else {
            GetResourceString(text, kJobFailedString);
            TErrorText error;
            GetErrorText(code, kJobErrorTextList, error);
            text.Append(error);
            GetResourceString(part, kJobCodeBeforeString);
            text.Append(part);
            char number[16];
            std::snprintf(number, sizeof number, "%d", int(code));
            text.Append(TString255(number));
            GetResourceString(part, kJobCodeAfterString);
            text.Append(part);
        }
        FormatDuration(int32_t(GetSeconds() - fStartTime), part);
        text.Append(TString255("("));
        text.Append(part);
        text.Append(TString255(")"));
        frame.Remove();
    } catch (const TFailure&) {
        text.SetText(kNoMemoryStatusText);
    }
    SetStatus(text);
}

void TBatchJob::EditSettings() {}

void TBatchJob::CopySettingsFrom(TBatchJob&) {}

void TBatchJob::Prepare() {
    fPrepared = 1;
}

KFileSpec* TBatchJob::GetFileSpec() {
    if (!fPrepared) Prepare();
    return fOutput;
}

void TBatchJob::SetFileSpec(KFileSpec* spec) {
    if (spec != fOutput) delete fOutput;
    fOutput = spec;
    fPrepared = 0;
}

void TBatchJob::SetStatus(const TString& text) {
    fStatus.SetText(text.GetText());
    if (fRunner) fRunner->RedrawJob(this);
}
