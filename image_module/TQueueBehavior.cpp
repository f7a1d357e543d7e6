// image_module/TQueueBehavior.cpp - the batch queue's behaviour and the registration of its classes.
#include "image_module/TQueueBehavior.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KViewServer.h"
#include "image_module/TBatchJob.h"
#include "image_module/TQueueView.h"

namespace {

TQueueBehavior* gQueueBehavior = nullptr;

TRegisteredClass<TQueueBehavior> gQueueBehaviorClass("TQueueBehavior");
TRegisteredClass<TQueueListView> gQueueListViewClass("TQueueListView");
TRegisteredClass<TQueueView> gQueueViewClass("TQueueView");
TRegisteredClass<TBatchQueueWindow> gBatchQueueWindowClass("TBatchQueueWindow");

} // namespace

TQueueBehavior* GetQueueBehavior() {
    return gQueueBehavior;
}

void RegisterBatchQueueClasses() {
    // The classes register themselves with this file's static objects; calling this links them.
    (void)gQueueBehaviorClass.GetPosition();
    (void)gQueueListViewClass.GetPosition();
    (void)gQueueViewClass.GetPosition();
    (void)gBatchQueueWindowClass.GetPosition();
}

TQueueBehavior::TQueueBehavior() : KBehavior(kQueueBehaviorId) {
    gQueueBehavior = this;
}

TQueueBehavior::~TQueueBehavior() {
    fRunner.SetStopRequested(true);
    // The process and the window work on the runner, which goes with the behaviour.
    if (fRunner.GetProcessId() != 0) KillCoThread(fRunner.GetProcessId(), kJobAbortCode);
    fRunner.SetQueueView(nullptr);
    if (fWindow) {
        fWindow->SetFreeOnClose(true);
        fWindow->Close();
    }
    fRunner.FreeJobs();
    if (gQueueBehavior == this) gQueueBehavior = nullptr;
}

void TQueueBehavior::CollectFileTypes(TPointerList&) {}

TBatchJob* TQueueBehavior::MakeJobForFile(KFileSpec* file) {
    TString255 name;
    if (file) file->GetName(name);
    return new TBatchJob(name, file, &fRunner);
}

void TQueueBehavior::MakeWindow() {
    MakeWindowFrom(kQueueWindowView);
}

void TQueueBehavior::MakeWindowFrom(int16_t view) {
    KWindow* made = GetViewServer().MakeWindow(view, nullptr);
    auto* window = dynamic_cast<TBatchQueueWindow*>(made);
    auto* root = made ? dynamic_cast<TQueueView*>(made->FindSubView('ROOT')) : nullptr;
    auto* list = made ? dynamic_cast<TQueueListView*>(made->FindSubView('LIST')) : nullptr;
    if (!window || !root || !list) {
        delete made;
        Failure(-5, 0);
    }
    // Closing hides the window: the behaviour keeps it and never makes another.
    window->SetFreeOnClose(false);
    list->SetRunner(&fRunner);
    window->SetDialogItems('LAUN', kBlankId);
    root->SetRunner(&fRunner);
    fRunner.SetQueueView(root);
    fWindow = window;
    fQueueView = root;
    if (fRunner.CountJobs() > 0) list->AppendListRows(int16_t(fRunner.CountJobs()));
    root->UpdateButtons();
}

bool TQueueBehavior::DoMenuCommand(int32_t command) {
    if (command == kShowQueueCommand) {
        if (!fWindow) MakeWindow();
        fWindow->Open();
        fWindow->Select();
        return true;
    }
    if (command == kQuitCommand && fRunner.IsBusy()) {
        // The suspended job steps the position back and its end moves it on again: the job
        // stays the one to run next, and the stored queue resumes with it.
        fRunner.SetPaused(true);
        fRunner.SetStopRequested(true);
        if (TBatchJob* job = fRunner.GetCurrentJob()) job->Suspend();
    }
    return KBehavior::DoMenuCommand(command);
}

void TQueueBehavior::DoSetupMenus() {
    KBehavior::DoSetupMenus();
    EnableCommand(kShowQueueCommand, true);
}
