// image_module/TVTMovieControllerView.h - the generic movie controller ('View' 6011): the time slider
// 'TISL' and the buttons 'PLAY', 'LOOP' and 'STOP', with playback on a framework timer task.
//
// Playback: `Play` notes the time and the tick it starts at and makes a timer task due every
// 60 / rate ticks; each call sets the time to the start time plus the ticks gone by (16 ms each)
// and draws that frame straight into the movie view. A call that finds a frame still being drawn
// (the busy byte) draws nothing, so slow frames are skipped rather than queued. At the range end
// the controller stops (sending event 1972 to itself, which its hosts see) or, looping, starts
// again at the range start. 'STOP', a slider change, moving the view and the destructor end
// playback. A movie whose rate is below 1 does not play. Main thread only.
#pragma once

#include "image_module/TMovieControllerView.h"

#include <cstdint>

class KTimerTask;
class TMovieTimeSlider;

/// The click event of a push button.
constexpr int32_t kMovieButtonClickEvent = 3;

/// Registered as "TVTMovieControllerView".
class TVTMovieControllerView : public TMovieControllerView {
public:
    /// Stops playback.
    ~TVTMovieControllerView() override;

    /// Finds the time slider 'TISL' (-5 when absent) and stores itself in it.
    void DoPostCreate(KContentHandler* document) override;
    /// 'PLAY' and 'LOOP' start playback (without and with loop), 'STOP' ends it; 1600 and 1601
    /// from the slider end it and redraw the movie view. With the notify flag set, the time a
    /// stop or a slider change leaves goes to the movie view as event 1972. Other clicks and
    /// value events are dropped; other events go up the chain.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Moving the view stops playback.
    void NotifyMoved() override;

    /// Stores the flag, sets the range to the movie's start and end times and the time to the
    /// player's current time, without redrawing.
    void SetNotify(bool notify) override;
    /// The movie's frame at the current time, drawn into the player's movie view.
    void DrawCurrent() override;
    /// The slider's range and the range kept for playback.
    void SetRange(int32_t start, int32_t end) override;
    /// The slider's value.
    void SetTime(int32_t time, bool redraw) override;
    int32_t GetTime() override;
    /// Deletes the timer task.
    void Stop() override;
    /// Starts the timer task (again at the range start when less than 1 ms is left); nothing,
    /// and playing cleared, without a movie or for a rate below 1.
    void Play() override;

    /// One call of the timer task: answers false when playback ended, which ends the task.
    bool PlayStep();

    TMovieTimeSlider* GetSlider() const { return fSlider; }
    KTimerTask* GetTimerTask() const { return fTimerTask; }
    bool IsPlaying() const { return fPlaying != 0; }
    bool IsLooping() const { return fLoop != 0; }
    bool IsBusy() const { return fBusy != 0; }
    int32_t GetRangeStart() const { return fRangeStart; }
    int32_t GetRangeEnd() const { return fRangeEnd; }

protected:
    /// The movie shown by the player; null when none.
    TMovieRef* GetMovie() const;
    /// The time playback started from.
    int32_t GetPlayStartTime() const { return fPlayStartTime; }

private:
    static bool TimerCallback(KTimerTask* task, void* data);
    /// Draws the movie's frame at `time` into the movie view with the busy byte set.
    void DrawFrameAt(int32_t time);
    /// Event 1972 to the movie view when the notify flag is set.
    void TellMovieView();

    KTimerTask* fTimerTask = nullptr; ///< owned; null when not playing
    TMovieTimeSlider* fSlider = nullptr;
    int32_t fRangeStart = 0;
    int32_t fRangeEnd = 0;
    uint8_t fLoop = 0;
    int32_t fPlayStartTime = 0;
    uint32_t fPlayStartTick = 0; ///< `TickCount` units of 16 ms
    int32_t fRemaining = 0;      ///< milliseconds
    uint8_t fBusy = 0;
    uint8_t fPlaying = 0;
    /// Set while the timer task's call runs: a stop then leaves the task to end itself.
    bool fInTimerCall = false;
    bool fEndTimerCall = false;
};
