// controls/TProgressTask.cpp - the progress task, its bar and the list of running tasks.
#include "controls/TProgressTask.h"

#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "controls/detail/StatusBar.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <cmath>

using controls_detail::ShownStatusBar;

namespace {

// Shared by all tasks and bars. GetProgressLook hands out a reference, so a change takes effect at
// the next Update or Draw that reads it.
TProgressLook gLook;
/// The active tasks; made on first use, deleted when it empties.
TPointerList* gRunning = nullptr;

// The list holds plain pointers, so a task has to leave it before it is destroyed.
void LeaveRunning(TProgressTask* task) {
    if (!gRunning) return;
    gRunning->Remove(task);
    if (gRunning->Count() == 0) {
        delete gRunning;
        gRunning = nullptr;
    }
}

/// The front window, whose focused view the display's drawing keeps.
KWindow* FrontWindow() {
    KApplication* application = GetApplication();
    return application ? application->GetFrontWindow() : nullptr;
}

} // namespace

TProgressLook& GetProgressLook() {
    return gLook;
}

bool IsProgressRunning() {
    return gRunning && gRunning->Count() > 0;
}

namespace {
TProgressTask* gCurrentTask = nullptr;
} // namespace

TProgressTask* GetCurrentProgressTask() {
    return gCurrentTask;
}

// Returns the task it replaces, so that a nested operation can put it back when it ends.
TProgressTask* SetCurrentProgressTask(TProgressTask* task) {
    TProgressTask* const previous = gCurrentTask;
    gCurrentTask = task;
    return previous;
}

// Bar ----------------------------------------------------------------------------------------------

void TProgressBar::Draw(KPort& port, const Rect32& area) {
    const Rect16 extent = GetPortExtent();
    DrawSunkenFrame(port, extent, InnerRing::No);
    // The system's highlight colour, which the UI defaults keep as the selection colour (their
    // own "highlight" is the bevels' light edge, which would not show on the face).
    const RGBColor16 fill = GetUIDefaults().selection;
    const int32_t filledRight = std::min<int32_t>(extent.left + fFilledWidth, extent.right);
    if (!gLook.segmentedBar) {
        Rect16 filled = extent;
        filled.right = static_cast<int16_t>(std::min<int32_t>(filled.right, filledRight));
        // The inset keeps the fill off the sunken frame: in a bar from 0 to 204, a filled width of
        // 100 paints 2 to 98. Widths up to 4 leave nothing to paint, which the next test catches.
        filled.Inset({2, 2});
        if (filled.right > filled.left && filled.bottom > filled.top)
            port.FillRectRGB(filled, fill.red, fill.green, fill.blue);
    } else {
        // Twenty slots share the inside of the frame, each a block and a gap of 2. A bar 204 wide
        // has a step of 10 and blocks of 8; a filled width of 100 shows ten, the last from 92 to
        // 100.
        const int32_t step = (extent.right - extent.left - 4) / 20;
        const int32_t width = step - 2;
        // Also keeps the loop finite, since a step of 0 would not advance. Bars narrower than 64
        // pixels show no blocks.
        if (width > 0)
            for (int32_t left = extent.left + 2; left + width <= filledRight; left += step) {
                const Rect16 block{static_cast<int16_t>(extent.top + 2), static_cast<int16_t>(left),
                                   static_cast<int16_t>(extent.bottom - 2), static_cast<int16_t>(left + width)};
                port.FillRectRGB(block, fill.red, fill.green, fill.blue);
            }
    }
    KView::Draw(port, area);
}

// Task ---------------------------------------------------------------------------------------------

TProgressTask::TProgressTask(int32_t steps, const TString& text, bool cancellable)
    : fTotal(steps * 16), fInitialText(text), fCancellable(cancellable) {}

// No failure may leave a destructor, so one from End is caught here, and the task is still taken
// off the running list.
TProgressTask::~TProgressTask() {
    if (!fActive) return;
    TFailureFrame frame;
    try {
        End();
        frame.Remove();
    } catch (const TFailure&) { // the operation is over either way; the display goes with it
        fActive = false;
        LeaveRunning(this);
    }
}

void TProgressTask::Begin() {
    fStartTick = TickCount();
    if (!gRunning) gRunning = new TPointerList;
    // Removing first keeps a task that begins twice from being listed twice.
    gRunning->Remove(this);
    gRunning->Append(this);
    fActive = true;
    fDone = 0;
    EscapeKeyPressed(); // forgets an Escape pressed before the operation began
}

void TProgressTask::SetProgress(int32_t done, int32_t total) {
    fDone = done;
    fTotal = total;
    Update(0, true);
}

void TProgressTask::SetStep(int32_t step) {
    // One step is 16 units, as in the constructor's total: with 10 steps the total is 160, and
    // step 3 gives 48, shown as 30 %.
    fDone = step * 16;
    Update(0, true);
}

void TProgressTask::Update(int32_t steps, bool force) {
    if (!fActive) return;
    fCurrentTick = TickCount();
    // fStepScale doubles the weight of a step each time it grows by one: a single step at scale 2
    // counts 64 units instead of 16.
    const int32_t increment = steps * 16 * (int32_t{1} << fStepScale);
    KApplication* application = GetApplication();
    // The display is made late, so that a short operation shows no dialog; the status bar does not
    // wait. After a failed attempt fDisplay is null again, and a later call retries.
    if (application && application->CanInteract() && !fDisplay &&
        (gLook.inStatusBar || fCurrentTick - fStartTick > kProgressShowDelay)) {
        KTargetViewSaver keeper(FrontWindow());
        MakeDisplay();
        if (fDisplay) fDisplay->InvalidateAll();
    }
    // Limits how often the display is redrawn. A skipped redraw loses nothing, because the
    // increment is still added below and the next drawn bar includes it.
    if (fTotal != 0 && fDisplay && fCurrentTick - fLastRedrawTick > kProgressRedrawInterval) {
        TFailureFrame frame;
        try {
            {
                KTargetViewSaver keeper(FrontWindow());
                if (steps != 0 || force) {
                    DrawBar(fDone + increment);
                    if (application) application->UpdateAllWindows(true);
                } else if (fInStatusBar) {
                    // Runs through 0, 1, 2, 3 and back to 0, for calls that report no progress but
                    // show that work goes on.
                    fDots = static_cast<int16_t>((fDots + 1) % 4);
                    ShowDots();
                }
            }
            fLastRedrawTick = fCurrentTick;
            fLastDrawn = fDone + increment;
            // Stays inside the try block, so that a cancel ends the task and closes its display
            // before the failure passes on.
            if (fCancellable) CheckCancel();
            frame.Remove();
        } catch (const TFailure& failure) {
            End();
            Failure(failure.Number(), failure.Message());
        }
    }
    fDone += increment;
}

void TProgressTask::SetText(const TString& text) {
    fTitle.Assign(text);
    // Tested before fDisplay, which in this mode is the status bar's window and must keep its own
    // title.
    if (fInStatusBar) {
        if (fTextView) fTextView->SetText(fTitle, true);
    } else if (fDisplay) {
        fDisplay->SetTitle(fTitle);
    }
}

void TProgressTask::SetMessage(const TString& text) {
    if (!fDisplay) return;
    if (auto* message = dynamic_cast<KStaticText*>(fDisplay->FindSubView(kProgressMessageId)))
        message->SetText(text, true);
}

void TProgressTask::End() {
    if (fDisplay) CloseDisplay();
    LeaveRunning(this);
    // Cleared last: if closing the display fails, the task still counts as active and the
    // destructor finishes the work.
    fActive = false;
}

void TProgressTask::CloseDisplay() {
    KWindow* display = fDisplay;
    // Cleared before any call that can fail, so that a second End does not close the same window
    // again.
    fDisplay = nullptr;
    if (fInStatusBar) {
        KApplication* application = GetApplication();
        if (fBar) {
            fBar->SetFilledWidth(0);
            fBar->SetShown(false, true);
        }
        if (fPercent) fPercent->SetShown(false, true);
        // The status bar is put away only if this task brought it up; one that was already shown
        // stays and is repainted.
        if (fShowedStatusBar && application)
            application->DoMenuCommand(kToggleToolWindowCommand);
        else
            display->InvalidateAll();
        display->UpdateNow();
        if (fTextView) fTextView->InvalidateAll();
    } else {
        if (fCancellable) display->MakeDialogBehavior(false);
        // Asked before Close, because a window that is freed on close can no longer be asked
        // afterwards.
        const bool freed = display->IsFreedOnClose();
        display->Close();
        if (!freed) delete display;
    }
    fBar = nullptr;
    fPercent = nullptr;
    fBlank = nullptr;
    fTextView = nullptr;
    fInStatusBar = false;
    fShowedStatusBar = false;
}

void TProgressTask::MakeDisplay() {
    // NOTE: the display's window is made at its stored size; the framework's default size limits
    // (40 pixels at least) are left alone, which the progress dialogs do not go below.
    TFailureFrame frame;
    try {
        if (gLook.inStatusBar)
            TakeStatusBar();
        else
            MakeDialog();
        frame.Remove();
    } catch (const TFailure&) { // a task without a display goes on without showing progress
        // Both makers set fDisplay before they look up the subviews, so a half-made display is
        // closed here too.
        if (fDisplay) CloseDisplay();
    }
}

void TProgressTask::TakeStatusBar() {
    KApplication& application = *FailIfNull(GetApplication());
    KWindow* window = ShownStatusBar();
    if (!window) {
        // The command is a toggle, so it is sent only when no status bar is shown; otherwise it
        // would hide the bar.
        application.DoMenuCommand(kToggleToolWindowCommand);
        fShowedStatusBar = true;
        window = ShownStatusBar();
    }
    FailIfNull(window);
    fInStatusBar = true;
    fDisplay = window;
    fBar = dynamic_cast<TProgressBar*>(window->FindSubView(kProgressBarId));
    fPercent = dynamic_cast<KStaticText*>(window->FindSubView(kProgressPercentId));
    fTextView = dynamic_cast<KStaticText*>(window->FindSubView(kStatusTextId));
    if (fBar) fBar->SetShown(true, true);
    if (fPercent) fPercent->SetShown(true, true);
    if (fTextView) fTextView->SetText(fInitialText, true);
    // Pixels per unit: a bar 200 wide and a total of 160 give 1.25, so 48 units fill 60 pixels.
    fBarScale = fBar && fTotal != 0 ? float(fBar->GetSize().h) / float(fTotal) : 0;
    DrawBar(0);
}

void TProgressTask::MakeDialog() {
    const int16_t id = fCancellable ? kCancellableProgressDialogView : kProgressDialogView;
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(id, nullptr));
    fDisplay = window;
    // The dialog must have its bar and percent text, while the status bar may lack either.
    fBar = FailIfNull(dynamic_cast<TProgressBar*>(window->FindSubView(kProgressBarId)));
    fPercent = FailIfNull(dynamic_cast<KStaticText*>(window->FindSubView(kProgressPercentId)));
    fBlank = window->FindSubView(kProgressBlankId);
    if (auto* prompt = dynamic_cast<KStaticText*>(window->FindSubView(kProgressPromptId))) {
        TString255 text;
        prompt->GetText(text);
        fPrompt.Assign(text);
    }
    window->SetTitle(fInitialText);
    fBarScale = fTotal != 0 ? float(fBar->GetSize().h) / float(fTotal) : 0;
    DrawBar(0);
    if (fCancellable) {
        window->ShowDialog();
        for (int32_t i = 0; i < 20; ++i) window->ModalStep();
    } else {
        window->Open();
        window->UpdateNow();
    }
}

void TProgressTask::DrawBar(int32_t amount) {
    if (fPercent && fTotal != 0) {
        // Rounded down, so that 100 % does not appear early: 159 of 160 units is 99.375 and shows
        // 99.
        const int64_t percent =
            static_cast<int64_t>(std::floor(double(amount) / double(fTotal) * 100.0));
        TString31 text;
        text.SetInteger(static_cast<int32_t>(percent));
        text.Append(TString15(" %"));
        fPercent->SetText(text, true);
    }
    if (fBar) {
        // Clamped before the cast, since converting a float outside the range of int16_t is
        // undefined.
        fBar->SetFilledWidth(static_cast<int16_t>(std::clamp(fBarScale * float(amount), -32767.0f, 32767.0f)));
        if (fBar->CanDrawNow()) fBar->DrawNow();
    }
}

void TProgressTask::ShowDots() {
    if (!fTextView) return;
    TString255 text;
    // Starts from the stored prompt each time, so dots from the call before do not pile up.
    text.Assign(fPrompt);
    for (int16_t i = 0; i < fDots; ++i) text.AppendChar('.');
    fTextView->SetText(text, true);
}

void TProgressTask::CheckCancel() {
    if (fInStatusBar) {
        // The status bar has no dialog to take a cancel, so the Escape key is polled. The failure
        // is caught in Update, which ends the task.
        if (EscapeKeyPressed()) Failure(0, kSilentFailureMessage);
        return;
    }
    fDisplay->ModalStep();
    fDisplay->ModalStep();
}
