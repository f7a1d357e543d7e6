// rendering/TRenderProgress.h - how far a render got, so that an interrupted render can resume:
// the last frame of an animation that reached the movie, and the tiles in flight.
//
// A render-queue job keeps one with the job; the session fills it while it renders, adding a
// tile when a thread starts it and removing it when it is done (a tile that fails stays listed,
// and its retry adds it again, so a tile may be listed twice). The tile dispatcher keeps one as
// its list of requeued tiles, where each rectangle carries a failure count.
//
// Stored form: for each rectangle in list order 'IncT' top, 'IncL' left, 'IncR' right, 'IncB'
// bottom, then 'Fram' frame. Counts are not stored. A rectangle read is complete with its
// 'IncB', taking the top, left and right read last before it.
//
// Threads: every operation that changes or searches the rectangles holds the record's lock;
// `HasRects` and `HasWork` read without it. Token reading and writing run on the main thread.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

class TCriticalSection;

class TRenderProgress : public TTokenObject {
public:
    /// One listed rectangle with its count.
    struct Entry {
        Rect16 rect;
        int32_t count;
    };
    static_assert(sizeof(Entry) == 12, "a rectangle and a count");

    /// Frame 0, no rectangles, a new lock. Owners `Reset` a new record before they use it.
    TRenderProgress();
    /// Frees the rectangles and the lock.
    ~TRenderProgress() override;
    TRenderProgress(const TRenderProgress&) = delete;
    TRenderProgress& operator=(const TRenderProgress&) = delete;

    /// No rectangles, frame -1.
    void Reset();
    /// No rectangles; the frame stays.
    void ClearRects();
    /// At least one rectangle.
    bool HasRects() const { return fRects.Count() > 0; }
    /// At least one rectangle, or a frame of 0 or more.
    bool HasWork() const { return HasRects() || fFrame >= 0; }

    /// Appends the rectangle with count 0 (an equal one may be listed already).
    void Add(const Rect16& rect);
    /// The 1-based index of the first entry equal to `rect` in all four sides, with a copy of
    /// the entry in `entry` when given; 0 when there is none.
    int32_t Find(const Rect16& rect, Entry* entry = nullptr);
    /// Removes the first entry equal to `rect`; nothing when there is none.
    void Remove(const Rect16& rect);
    /// Sets the count of the first entry equal to `rect`, appending the rectangle first when it
    /// is not listed (-1 when it still cannot be found).
    void SetCount(const Rect16& rect, int32_t count);
    /// Moves the last entry out of the list into `rect` and `count`; false (both untouched) when
    /// the list is empty.
    bool TakeLast(Rect16& rect, int32_t& count);
    /// Takes the other record's frame and all its entries with their counts.
    void CopyFrom(TRenderProgress& other);

    /// The last frame of an animation added to the movie (from 1); -1 after `Reset`.
    int32_t GetFrame() const { return fFrame; }
    void SetFrame(int32_t frame) { fFrame = frame; }
    int32_t CountRects() const { return fRects.Count(); }

    void WriteTokens(TStream& stream) override;
    /// 'Fram' sets the frame; 'IncT', 'IncL', 'IncR' set the pending rectangle's sides and
    /// 'IncB' its bottom, appending it with count 0. A value outside the 16-bit range of a side
    /// raises -36.
    bool ReadToken(OSType key, TStream& stream) override;

private:
    int32_t FindLocked(const Rect16& rect) const;

    int32_t fFrame = 0;
    TDynamicArray fRects{sizeof(Entry)};
    Rect16 fPending;
    TCriticalSection* fLock;
};
