// controls/TProgressTask.h - the progress of long operations: the task an operation makes on its
// stack, begins, advances and ends; its bar view; and whether any task runs.
//
// A task shows nothing for short operations: its display appears only after 120 ticks (of 16 ms,
// `TickCount`) and is then redrawn at most every 30 ticks. The display is a dialog of its own
// ('View' 4001, or 4002 for a cancellable task, with the bar 'PBAR', the percent text 'PERC', the
// prompt 'PROM', the optional 'BLNK' and 'MESS'), or, when the progress look asks for it, the
// application's tool window (the status bar, shown with menu command 68 when it is hidden), at
// once. Amounts are in sixteenths of a step. A cancellable task stops the operation with the
// silent failure (code 0, message 0x820000) when its dialog is dismissed or, in the status bar,
// when Escape was pressed. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h" // the Escape probe a cancellable task asks

#include <cstdint>

class KStaticText;
class KWindow;

/// The dialogs of a plain and of a cancellable task.
constexpr int16_t kProgressDialogView = 4001;
constexpr int16_t kCancellableProgressDialogView = 4002;
/// The menu command that shows and hides the application's tool window.
constexpr int32_t kToggleToolWindowCommand = 68;
/// Ticks before the dialog appears, and between two redraws.
constexpr uint32_t kProgressShowDelay = 120;
constexpr uint32_t kProgressRedrawInterval = 30;
/// The ids of the display's items.
constexpr OSType kProgressBarId = 'PBAR';
constexpr OSType kProgressPercentId = 'PERC';
constexpr OSType kProgressPromptId = 'PROM';
constexpr OSType kProgressBlankId = 'BLNK';
constexpr OSType kProgressMessageId = 'MESS';
constexpr OSType kStatusTextId = 'STTX';

/// How progress shows.
/// FIXME: two look flags that belong to the UI defaults record, which names neither yet; the
/// program sets them here until it does.
struct TProgressLook {
    /// Progress goes to the application's status bar window instead of a dialog, at once.
    bool inStatusBar = false;
    /// The bar is drawn as blocks (else as one filled rectangle).
    bool segmentedBar = true;
};
/// The process-wide look (main thread).
TProgressLook& GetProgressLook();

/// True while any task is between `Begin` and `End`.
bool IsProgressRunning();

class TProgressTask;
/// The task of the running import, which import filters report to: set by the import command
/// for the time of an import (null otherwise); not owned.
TProgressTask* GetCurrentProgressTask();
/// Answers the previous task.
TProgressTask* SetCurrentProgressTask(TProgressTask* task);

/// The bar view 'PBAR': a sunken frame filled up to its filled width in the system's highlight
/// colour (the UI defaults' selection colour), as one rectangle or as blocks (see `Draw`).
/// Registered as "TProgressBar".
class TProgressBar : public KView {
public:
    /// Within the port extent, the sunken frame; the fill 2 pixels inside it up to the filled
    /// width. Blocks: step s = (width - 4) / 20, each s - 2 wide, from 2 pixels inside the top,
    /// left and bottom edges, one step apart while a block's right edge stays within the filled
    /// width (itself at most the extent's right edge).
    void Draw(KPort& port, const Rect32& area) override;

    /// The filled width in pixels from the extent's left edge.
    int16_t GetFilledWidth() const { return fFilledWidth; }
    void SetFilledWidth(int16_t width) { fFilledWidth = width; }

private:
    int16_t fFilledWidth = 0;
};

/// The progress of one operation. Made on the operation's stack; a task still active when it
/// goes ends itself.
class TProgressTask {
public:
    /// Total = steps x 16, nothing done, not active; `text` is shown when the display appears.
    TProgressTask(int32_t steps, const TString& text, bool cancellable);
    ~TProgressTask();
    TProgressTask(const TProgressTask&) = delete;
    TProgressTask& operator=(const TProgressTask&) = delete;

    /// Starts the clock, joins the running tasks (once), becomes active with nothing done, and
    /// forgets an Escape pressed before.
    void Begin();
    /// Sets the amount done and the total (sixteenths of a step), then `Update` (0, force).
    void SetProgress(int32_t done, int32_t total);
    /// Done = `step` whole steps, then `Update` (0, force).
    void SetStep(int32_t step);
    /// Advances by `steps` (each 16 x 2^scale): makes the display when it is due, redraws it at
    /// most every 30 ticks (only with `steps` or `force`; in the status bar a plain call animates
    /// the prompt's dots), and for a cancellable task checks for cancelling; a failure there ends
    /// the task and passes on. Nothing while inactive.
    void Update(int32_t steps, bool force);
    /// The title: 'STTX' of the status bar, else the dialog's title.
    void SetText(const TString& text);
    /// The dialog's 'MESS' text, when it has one.
    void SetMessage(const TString& text);
    /// Takes the display down (the status bar hidden again when the task showed it, a dialog
    /// closed), leaves the running tasks and becomes inactive.
    void End();

    bool IsActive() const { return fActive; }
    int32_t GetDone() const { return fDone; }
    int32_t GetTotal() const { return fTotal; }
    /// The display window; null until it is shown.
    KWindow* GetDisplay() const { return fDisplay; }
    TProgressBar* GetBar() const { return fBar; }
    KStaticText* GetPercentText() const { return fPercent; }

private:
    /// Makes the dialog or takes the status bar; a failure leaves the task without a display.
    void MakeDisplay();
    void TakeStatusBar();
    void MakeDialog();
    /// The percent text and the bar at `amount`, redrawn at once.
    void DrawBar(int32_t amount);
    /// The prompt followed by the dots of the counter, in 'STTX'.
    void ShowDots();
    /// Cancelling: the dialog's modal loop runs two steps, or a pressed Escape in the status bar.
    void CheckCancel();
    void CloseDisplay();

    TString63 fTitle;
    TString63 fPrompt;
    KStaticText* fTextView = nullptr; ///< 'STTX' of the status bar; not owned
    int32_t fTotal = 0;
    int16_t fStepScale = 0;
    int32_t fDone = 0;
    float fBarScale = 0;
    KWindow* fDisplay = nullptr; ///< a dialog (owned while shown) or the tool window (not owned)
    TProgressBar* fBar = nullptr;
    KStaticText* fPercent = nullptr;
    KView* fBlank = nullptr;
    uint32_t fStartTick = 0;
    uint32_t fCurrentTick = 0;
    uint32_t fLastRedrawTick = 0;
    int32_t fLastDrawn = 0;
    THeapString fInitialText;
    bool fActive = false;
    bool fCancellable = false;
    bool fShowedStatusBar = false;
    bool fInStatusBar = false; ///< the display is the status bar
    int16_t fDots = 0;
};
