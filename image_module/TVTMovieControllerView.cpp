// image_module/TVTMovieControllerView.cpp
#include "image_module/TVTMovieControllerView.h"

#include "controls/SmallControls.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KWindow.h"
#include "image_module/TMovieTimeSlider.h"
#include "imaging/TMovieRef.h"
#include "platform/win32/base/SystemServices.h"

namespace {

/// Milliseconds of one tick.
constexpr int32_t kMillisecondsPerTick = 16;
/// Ticks in a second, which the timer's interval divides by the rate.
constexpr int32_t kTicksPerSecond = 60;

/// Clears a flag byte on every exit.
class TByteFlag {
public:
    // The destructor writes 0 and does not restore an earlier value, so guards on one flag must
    // not nest. PlayStep keeps to this by calling DrawFrameAt only while fBusy is clear.
    explicit TByteFlag(uint8_t& flag) : fFlag(flag) { fFlag = 1; }
    ~TByteFlag() { fFlag = 0; }
    TByteFlag(const TByteFlag&) = delete;
    TByteFlag& operator=(const TByteFlag&) = delete;

private:
    uint8_t& fFlag;
};

// Gives 0 for a null source or one that is not an event handler, which matches none of the button
// ids.
OSType IdOf(KObject* source) {
    OSType id = 0;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

} // namespace

TVTMovieControllerView::~TVTMovieControllerView() {
    fInTimerCall = false; // the task goes with the controller in any case
    // Inside a destructor this call reaches this class's Stop, not an override in a derived class.
    Stop();
}

void TVTMovieControllerView::DoPostCreate(KContentHandler* document) {
    TMovieControllerView::DoPostCreate(document);
    fSlider = dynamic_cast<TMovieTimeSlider*>(FindSubView('TISL'));
    // The slider is required: it holds the current time, and the time and range methods fail
    // without it.
    if (!fSlider) return Failure(-5);
    fSlider->SetController(this);
}

TMovieRef* TVTMovieControllerView::GetMovie() const {
    TMoviePlayerView* player = GetPlayer();
    return player ? player->GetMovie() : nullptr;
}

// Time and range -------------------------------------------------------------------------------------

void TVTMovieControllerView::SetNotify(bool notify) {
    TMovieControllerView::SetNotify(notify);
    TMoviePlayerView* player = GetPlayer();
    TMovieRef* movie = GetMovie();
    // A movie can only come from a player, so past this test the player is not null either.
    if (!movie) return;
    // The range goes first, so that the time is set on a slider that already has the movie's
    // limits.
    SetRange(movie->GetStartTime(), movie->GetEndTime());
    SetTime(player->GetCurrentTime(), false);
}

void TVTMovieControllerView::DrawCurrent() {
    TMoviePlayerView* player = GetPlayer();
    TMovieRef* movie = GetMovie();
    if (!movie || !player->GetMovieView()) return;
    movie->DrawFrame(*player->GetMovieView(), GetTime());
}

void TVTMovieControllerView::SetRange(int32_t start, int32_t end) {
    FailIfNull(fSlider);
    fSlider->SetRange(start, end);
    // Kept here as well as in the slider, because playback computes its remaining time and its
    // loop restart from these two.
    fRangeStart = start;
    fRangeEnd = end;
}

void TVTMovieControllerView::SetTime(int32_t time, bool redraw) {
    FailIfNull(fSlider);
    fSlider->SetValue(time, redraw);
}

int32_t TVTMovieControllerView::GetTime() {
    FailIfNull(fSlider);
    return fSlider->GetValue();
}

// Playback ----------------------------------------------------------------------------------------

void TVTMovieControllerView::Play() {
    TMovieRef* movie = GetMovie();
    // A rate below 1 is refused, which also keeps the interval's division below away from zero.
    // fPlaying is cleared because DoEvent sets it before calling.
    if (!movie || movie->GetRate() < 1) {
        fPlaying = 0;
        return;
    }
    TVTMovieControllerView::Stop(); // a task still running ends; a kind's own stop is not wanted here
    fPlayStartTime = GetTime();
    fRemaining = fRangeEnd - fPlayStartTime;
    // At the end of the range playback starts over. With a range of 0 to 3000 and the slider at
    // 3000, the remainder is 0, so the start becomes 0 and the remainder 3000.
    if (fRemaining < 1) {
        SetTime(fRangeStart, false);
        fPlayStartTime = fRangeStart;
        fRemaining = fRangeEnd - fRangeStart;
    }
    fPlayStartTick = TickCount();
    // A rate of 30 gives an interval of 2 ticks. The interval only sets how often PlayStep runs;
    // the position comes from the clock, so late calls skip frames but do not slow the movie.
    fTimerTask = new KTimerTask(kTicksPerSecond / movie->GetRate(), &TimerCallback, this);
}

// Leaves fPlaying alone, because Play also comes through here while starting; callers that mean to
// end playback clear it themselves.
void TVTMovieControllerView::Stop() {
    if (fInTimerCall) {
        // The task is inside its call: it ends itself when the call answers.
        fEndTimerCall = true;
        fTimerTask = nullptr;
        return;
    }
    delete fTimerTask;
    fTimerTask = nullptr;
}

// The answer decides the task's fate: false ends it. On a failure no answer is given, so the task
// is deleted here; PlayStep has already cleared fTimerTask, so Stop cannot delete it again.
bool TVTMovieControllerView::TimerCallback(KTimerTask* task, void* data) {
    try {
        return static_cast<TVTMovieControllerView*>(data)->PlayStep();
    } catch (const TFailure&) { // the task ends with the failed call, which goes on
        delete task;
        throw;
    }
}

bool TVTMovieControllerView::PlayStep() {
    // A call may come while another is drawing (the loop runs timers inside a slow frame).
    const bool outerCall = fInTimerCall;
    // From here on Stop only marks the task. The mark is reset by the outermost call alone, so a
    // nested call cannot lose a stop requested earlier.
    fInTimerCall = true;
    if (!outerCall) fEndTimerCall = false;
    bool goOn = true;
    TFailureFrame frame;
    try {
        const uint32_t now = TickCount();
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ticks, or 512 ms. The 64-bit product cannot overflow.
        const int64_t elapsed = int64_t(uint32_t(now - fPlayStartTick)) * kMillisecondsPerTick;
        // With 3000 ms remaining, 187 ticks (2992 ms) still draw a frame, while 188 ticks (3008
        // ms) count as past the end.
        if (elapsed > fRemaining && !fLoop) {
            // At the end: the task goes with this call.
            fTimerTask = nullptr;
            goOn = false;
            // The step has overshot, so the slider is put exactly on the end instead of on the
            // computed time.
            SetTime(fRangeEnd, true);
            DoEvent(kControllerTimeChangedEvent, this, nullptr);
            fPlaying = 0;
        } else if (elapsed > fRemaining) {
            // While a frame is being drawn the restart is put off; the elapsed time stays past the
            // end, so a later call does it. A first pass begun mid-range covers only the rest,
            // later ones the whole range.
            if (!fBusy) {
                fPlayStartTime = fRangeStart;
                fRemaining = fRangeEnd - fRangeStart;
                fPlayStartTick = now;
                SetTime(fRangeStart, true);
                DrawFrameAt(fRangeStart);
            }
        } else if (!fBusy) {
            const auto time = int32_t(fPlayStartTime + elapsed);
            SetTime(time, true);
            DrawFrameAt(time);
        }
        frame.Remove();
    } catch (const TFailure&) { // playback ends; the callback ends the task
        // The flag goes back to the outer call's state, and the pointer is dropped because
        // TimerCallback deletes the task.
        fInTimerCall = outerCall;
        fTimerTask = nullptr;
        fPlaying = 0;
        throw;
    }
    fInTimerCall = outerCall;
    if (outerCall) {
        // Only the outer call may end the task that is running it.
        if (!goOn) fEndTimerCall = true;
        return true;
    }
    // False when the end was reached, or when Stop ran during this call or one nested in it.
    return goOn && !fEndTimerCall;
}

void TVTMovieControllerView::DrawFrameAt(int32_t time) {
    TMoviePlayerView* player = GetPlayer();
    TMovieRef* movie = GetMovie();
    if (!movie || !player->GetMovieView()) return;
    TByteFlag busy(fBusy);
    movie->DrawFrame(*player->GetMovieView(), time);
}

// Events ------------------------------------------------------------------------------------------

void TVTMovieControllerView::TellMovieView() {
    TMoviePlayerView* player = GetPlayer();
    // Sent only when notification is on and there is a view to receive it.
    if (Notifies() && player && player->GetMovieView())
        player->GetMovieView()->DoEvent(kControllerTimeChangedEvent, this, nullptr);
}

void TVTMovieControllerView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kMovieButtonClickEvent) {
        const OSType id = IdOf(source);
        if (id == 'PLAY' || id == 'LOOP') {
            // Pressing either button during playback only switches looping on or off; the running
            // task goes on without a restart.
            fLoop = id == 'LOOP' ? 1 : 0;
            if (!fPlaying) {
                // Set before Play, which clears it again when there is no movie or no usable rate.
                fPlaying = 1;
                Play();
            }
        } else if (id == 'STOP') {
            fLoop = 0;
            fPlaying = 0;
            Stop();
            TellMovieView();
        }
        return;
    }
    if (eventNumber == kValueChangedEvent || eventNumber == kValueChangingEvent) {
        // Value events from other controls are swallowed here. The second test covers a null
        // source when there is no slider, which would otherwise compare equal.
        if (source != fSlider || !fSlider) return;
        // A slider event ends playback, so the timer cannot move the slider away from the user's
        // position; the movie view is then redrawn before it is told of the new time.
        fPlaying = 0;
        Stop();
        TMoviePlayerView* player = GetPlayer();
        if (KView* movieView = player ? player->GetMovieView() : nullptr) {
            KTargetViewSaver target(GetWindow());
            movieView->DrawNow();
        }
        TellMovieView();
        return;
    }
    TMovieControllerView::DoEvent(eventNumber, source, data);
}

void TVTMovieControllerView::NotifyMoved() {
    TMovieControllerView::NotifyMoved();
    fPlaying = 0;
    Stop();
}
