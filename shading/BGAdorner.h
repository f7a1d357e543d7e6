// shading/BGAdorner.h - the background-drawing adorner of preview views: a drawer that lets a
// view whose drawing takes long draw in a cooperative thread of its own while the user
// interface goes on. The areas to draw wait in a queue, drawn last-first. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KDrawer.h"

#include <cstdint>
#include <memory>

class TDynamicArray;

/// The id a background adorner starts with and answers.
constexpr OSType kBGAdornerId = 'bgad';
/// The string list whose item 1 a view that could not be drawn shows.
constexpr int16_t kDrawFailureStrings = 5420;
/// The bytes of the drawing thread's stack.
constexpr size_t kBGAdornerStackSize = 0xC000;

/// The background adorner. Registered as "BGAdorner".
class BGAdorner : public KDrawer {
public:
    /// Id "bgad", owned.
    BGAdorner();
    /// Kills the thread, frees the stack and the queue.
    ~BGAdorner() override;

    /// The pen made normal, the queue made when missing; an area that `WantsBackground` goes to
    /// the drawing thread (`StartBackground`), any other is drawn at once. A failure other than
    /// 1638 draws `DrawFailureText` and is raised only when none was raised since the last
    /// complete drawing; 1638 is raised at once.
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    /// The base behaviour, then `Stop`.
    void DrawerRemoved(KView& view) override;
    /// "bgad".
    OSType GetId() override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// Draws the queued rectangles, the last one first, while the view is visible; then clears
    /// the reported flag. Failures as `Draw`.
    virtual void DrawQueued(KView& view);
    /// Appends `area`, clamped to 16-bit coordinates.
    virtual void QueueRect(KView& view, const Rect32& area);
    /// Whether `area` of `view` is drawn in the background: true here.
    virtual bool WantsBackground(KView& view, const Rect32& area);
    /// Draws 'STR#' 5420 item 1 in the default font made bold, 10 pixels below the top of the
    /// view's extent.
    virtual void DrawFailureText(KView& view);
    /// Starts the drawing thread when none runs (suspended at once when the adorner is
    /// suspended), named after the view's window title in lower case, on the adorner's stack;
    /// then queues `area`.
    virtual void StartBackground(KView& view, const Rect32& area);

    // Non-virtual -------------------------------------------------------------------------------

    /// The drawing thread's body: the program thread runs first, then the queue is drawn.
    static void ThreadEntry(int32_t threadId, void* job);

    /// Whether the drawing thread exists.
    bool IsRunning() const;
    /// Kills the drawing thread (code 0).
    void Stop();
    /// Suspends a running thread; new threads start suspended.
    void Suspend();
    /// Resumes a running thread; new threads start ready.
    void Resume();

    bool IsSuspended() const { return fSuspended != 0; }
    /// The drawing thread's id; 0 when none.
    int32_t GetThreadId() const { return fThread; }
    /// The rectangles still to draw.
    int32_t CountQueued() const;
    /// The stack block (null until a thread was started).
    const void* GetStack() const { return fStack.get(); }

private:
    /// Runs `draw`, applying the failure rule.
    template <typename Draw>
    void DrawGuarded(KView& view, Draw draw);

    /// What the drawing thread is handed. Kept by the adorner until the next thread starts: a
    /// thread killed before it first ran never reaches its body to free it.
    struct Job {
        BGAdorner* adorner;
        KView* view;
    };

    std::unique_ptr<uint8_t[]> fStack;
    std::unique_ptr<Job> fJob;
    int32_t fThread = 0;
    std::unique_ptr<TDynamicArray> fQueue;
    uint8_t fReported = 0;
    uint8_t fSuspended = 0;
};

/// Registers "BGAdorner" (idempotent).
void RegisterBGAdornerClass();
