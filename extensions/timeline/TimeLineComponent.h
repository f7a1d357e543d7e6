// extensions/timeline/TimeLineComponent.h: the time line component's plug-in object: the scale,
// the tracks of the shown items, their drawing, the key selection and the key edits.
//
// An item is an animation: one summary row with every key of its keyed values, and, unfolded, a
// row per declared value that has keys (those of declared sub-components included, depth first).
// Rows are 16 pixels high; items follow each other in the order of the host's item iterator.
// Main thread only.
#pragma once

#include "extensions/common/ModulePlugInObject.h"
#include "extensions/timeline/TimeLine.h"

#include "interfaces/TimeLineInterface.h"

#include <vector>

class IHostServices;

namespace timeline {

/// The host services, valid from "DllInitVTCom" while the module is loaded.
extern IHostServices* gHost;

/// One key of one value: the animation that holds the value, the value's index and the key's
/// time.
struct TKeyRef {
    IAnimation* animation = nullptr;
    int16_t index = 0;
    int32_t time = 0;
    friend bool operator==(const TKeyRef&, const TKeyRef&) = default;
};

/// One row of an unfolded item: a keyed value.
struct TValueRow {
    IAnimation* animation = nullptr;
    int16_t index = 0;
};

struct TNoParams {
    int32_t unused = 0;
};

class TTimeLineComponent final
    : public module_support::TPlugInObject<ITimeLineComponent, TNoParams, TTimeLineComponent> {
public:
    TTimeLineComponent() = default;
    /// A copy keeps the scale and the snap flag, not the table, folds or selection.
    TTimeLineComponent(const TTimeLineComponent& other);
    TTimeLineComponent& operator=(const TTimeLineComponent&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;

    /// The hierarchy's menu set-up (callback 4).
    HRESULT SetupMenus() override;
    /// The hierarchy's command handling (callback 6); 0 without a table.
    uint8_t DoCommand(void* handler, int32_t command) override;
    HRESULT SetCallbacks(TimeLineCallbacks* callbacks) override;
    int32_t GetLabelInterval() override;
    /// Intervals below one tick are ignored.
    HRESULT SetLabelInterval(int32_t ticks) override;
    int32_t GetLabelSpacing() override;
    HRESULT Reserved16() override;
    uint8_t GetSnap() override;
    HRESULT SetSnap(uint8_t snap) override;
    int32_t TimeToPixel(int32_t ticks) override;
    /// With snapping on, the nearest frame at the rate of callback 20 (none below 1 a second).
    int32_t PixelToTime(int32_t x, uint8_t round) override;
    HRESULT DrawTracks(IDrawPort* port, const int32_t* update) override;
    HRESULT MouseDown(void* handler, void* view, const int32_t* point, const TimeLineEvent* event,
                      int16_t clickCount) override;
    /// Delete and Backspace delete the selected keys; other keys are passed on.
    uint8_t KeyDown(void* handler, const TimeLineEvent* event) override;
    /// Clear (106) deletes the selected keys as the Delete key does; other commands are passed on.
    uint8_t DoMenuCommand(void* handler, int32_t command) override;
    /// Clear is enabled while keys are selected.
    HRESULT SetupTrackMenus() override;
    /// The selection keeps only the keys the shown items still have (the window was in the back
    /// while other windows edited); the track area redraws when it lost some.
    HRESULT Activated() override;
    int32_t GetCursor(const int32_t* point, const TimeLineEvent* event, int32_t tool) override;
    HRESULT GetRowExtent(IAnimation* item, const int32_t* point, int32_t* extent) override;
    HRESULT DrawItemTracks(IAnimation* item, IDrawPort* port, const int32_t* firstRow,
                           uint8_t highlight) override;
    uint8_t AreTracksOpen(IAnimation* item) override;
    HRESULT SetTracksOpen(IAnimation* item, uint8_t open) override;
    /// A press on a value's row (row 1 on) selects every key of the value (Shift adds them, or
    /// takes them out when all are in) and, without Shift, posts their drag in `handler`, the view
    /// the press was in: the keys move by the time between the press and the mouse.
    HRESULT ClickItemTracks(void* handler, IAnimation* item, const int32_t* point, const TimeLineEvent* event,
                            int16_t clickCount) override;
    HRESULT Reserved33() override;
    HRESULT SelectionEmptied(uint8_t flag) override;
    HRESULT SelectionEmptiedAgain(uint8_t flag) override;

    /// The selected keys moved by `delta` ticks (a key edit was done or undone).
    void MoveSelected(const std::vector<TKeyRef>& keys, int32_t delta);
    /// The keys left the selection (they were deleted).
    void Deselect(const std::vector<TKeyRef>& keys);
    /// How far the selected keys are shown from their times while a drag goes on.
    void SetDragDelta(int32_t delta);
    /// Redraws the track area through the host, when there is a table.
    void RedrawTracks();

private:
    friend class module_support::TPlugInObject<ITimeLineComponent, TNoParams, TTimeLineComponent>;
    ~TTimeLineComponent() override;

    /// The keyed values of `item`, depth first through its sub-components.
    static std::vector<TValueRow> KeyedValues(IAnimation* item);
    /// The key times of one value within 0 .. one hour.
    static std::vector<int32_t> KeyTimes(const TValueRow& value);
    int32_t RowCount(IAnimation* item);
    /// The keys of row `row` of `item` (0: the summary row) nearest to `x`, within the hit distance.
    std::vector<TKeyRef> KeysNear(IAnimation* item, int32_t row, int32_t x);
    bool IsSelected(const TKeyRef& key) const;
    /// A press at `x` in row `row` of `item` (null: outside the items); `point` in view coordinates.
    HRESULT Press(void* handler, void* view, const int32_t* point, IAnimation* item, int32_t row, int32_t x,
                  const TimeLineEvent* event);
    /// Posts the deletion of the selected keys to `handler`, when there are some.
    void PostDeleteKeys(void* handler);
    /// Posts the drag of the selected keys from `point`.
    void StartMoveTracker(void* handler, void* view, const int32_t* point);
    void DrawDiamond(IDrawPort& port, int32_t x, int32_t centreV, bool filled) const;

    TimeLineCallbacks* fCallbacks = nullptr;
    int32_t fInterval = kDefaultLabelInterval;
    bool fSnap = true;
    int32_t fDragDelta = 0;
    std::vector<IAnimation*> fUnfolded;
    std::vector<TKeyRef> fSelected;
};

} // namespace timeline
