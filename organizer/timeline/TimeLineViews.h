// organizer/timeline/TimeLineViews.h - the time line window's own views: the container of the
// bottom strips, the track area the time line component draws, the time ruler with its labels,
// frame ticks, range markers and current-time pointer, the range marker drag, the divisions list
// and dialog, the scroller whose bars live elsewhere in the window and the tab view. Times are
// ticks (1800 a second); pixels come from the component through `TimeLineModule`. Every view
// finds its module through its window; without one it behaves as a plain view. Main thread.
#pragma once

#include "controls/KScrollView.h"
#include "framework/KTracker.h"
#include "framework/KView.h"
#include "organizer/hierarchy/HierViews.h"

#include <cstdint>
#include <string>
#include <vector>

class KEditTime;
class TimeLineModule;

/// The track area's context menu, the range markers' cursor, the creation tools' cursor.
constexpr int16_t kTrackAreaMenu = 13024, kRangeMarkerCursor = 4, kCreationToolCursor = 9405;
/// The divisions dialog and its controls.
constexpr int16_t kDivisionsDialog = 12003;
constexpr OSType kDivisionsPopupId = 'DIVS', kRatePopupId = 'RATE', kSnapBoxId = 'SNAP';
/// The divisions list resource.
constexpr OSType kTimeDivisionListType = 'Xs2n';
constexpr int16_t kTimeDivisionList = 5302;
/// The largest end of the active range: one tick short of an hour.
constexpr int32_t kLastRangeTime = 6479999;

/// `time` rounded to the nearest frame (`BakeFrameStep` ticks); unchanged without frames.
int32_t SnapToFrame(int32_t time, int32_t framesPerSecond);

/// One entry of the divisions list: its name (at most 31 characters) and its tick count.
struct TimeDivision {
    std::string name;
    int32_t ticks = 0;
};
/// The entries of an 'Xs2n' resource (big-endian count, then a Pascal name and 32-bit ticks per
/// entry); -5 when a count, a name or a tick field runs past `size`. Names are cut to 31.
std::vector<TimeDivision> ReadTimeDivisions(const uint8_t* data, int32_t size);
/// The program-wide list of 'Xs2n' 5302, loaded on first use (-5 when it is missing or short;
/// a later call tries again).
const std::vector<TimeDivision>& GetTimeDivisions();
/// The divisions a ruler at `framesPerSecond` offers: those whose ticks are a multiple of a
/// frame, in list order; every one without frames.
std::vector<TimeDivision> DivisionsForRate(const std::vector<TimeDivision>& all, int32_t framesPerSecond);

/// The time line module of the window `view` lies in; null elsewhere.
TimeLineModule* FindOwningTimeLine(KView* view);

/// The container of the time line's panes and strips. Registered as "TTimeLineView".
class TTimeLineView : public KView {
public:
    /// Finds the strips: 'SCAL', 'DUMB', 'RRRR', 'TTTT', 'LLLL', 'splt', 'botS' and 'rghS' must
    /// exist (-5 otherwise); 'rghS' (a scroll bar) takes 'LLLL' (a scroll view) as the view it
    /// drives; 'timS' is looked up.
    void DoPostCreate(KContentHandler* document) override;
    /// The view's own, then 'SCAL' at left 0 just above 'botS', and 'TTTT' at the same top.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// A value change (13) of 'scCT' sets the scene's time to the field's with flags 7; other
    /// events go on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    KView* GetStrip(OSType id) const;

private:
    KView* fScale = nullptr;
    KView* fCorner = nullptr;
    KView* fRight = nullptr;
    KView* fTimeStrip = nullptr;
    KView* fLeft = nullptr;
    KView* fSplit = nullptr;
    KView* fBottom = nullptr;
    KView* fTimeBar = nullptr;
    KView* fRightBar = nullptr;
};

/// The track area 'time': the component draws and edits the tracks. Registered as "TTLAttrView".
class TTLAttrView : public KView {
public:
    /// Operation 23; the view's own handling when the component leaves the key.
    bool DoKeyEvent(KEvent& event) override;
    bool DoCommandKey(KEvent& event) override;
    /// Operation 24, else the module's command handler.
    bool DoMenuCommand(int32_t command) override;
    /// The view's own, then operation 25.
    void DoSetupMenus() override;
    /// Through an offscreen buffer of `area`: `DrawTracks`, then the copy.
    void Draw(KPort& port, const Rect32& area) override;
    /// Operation 22 with the command handler, this view, the point, the event record and the
    /// click count; always handled.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The component's cursor (operation 27) for the point, an event with the modifier keys now
    /// and the current tool; 9405 for a creation tool it leaves at -1; set inside the
    /// component's resource guard.
    bool DoSetCursor(Point32 point) override;
    /// 13024.
    int32_t GetContextMenuID() override;
    /// At least the module's track extent wide and its content height + 25 high.
    void CalcFrame(Rect32& frame) override;

    /// The tracks (operation 21) and, while the session does not play, the current-time line;
    /// `port`'s coordinates are the view's.
    void DrawTracks(KPort& port, const Rect32& area);
};

/// The time ruler 'trul'. Registered as "TTimeRulerView".
class TTimeRulerView : public THierBaseView {
public:
    void SetModule(TimeLineModule* module) { fModule = module; }
    /// The module told, else the window's.
    TimeLineModule* GetTimeLine();
    /// Nothing when unchanged; redraws with `redraw`.
    void SetFrameMode(int16_t mode, bool redraw);
    int16_t GetFrameMode() const { return fFrameMode; }

    /// Cursor 4 over a range marker away from the current time; else the view's own.
    bool DoSetCursor(Point32 point) override;
    /// At least the module's track extent wide; its own height.
    void CalcFrame(Rect32& frame) override;
    /// `MakeTracker`, posted to the module's command handler.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Through an offscreen buffer of `area`: `DrawRuler`, then the copy; without a module the
    /// view's own drawing.
    void Draw(KPort& port, const Rect32& area) override;

    /// Background, active range, labels, frame ticks and the current-time pointer into `port`
    /// (the view's coordinates).
    void DrawRuler(KPort& port, const Rect32& area);
    /// The range marker at `point`: 2 the end (it wins), 1 the start, 0 none; none without time
    /// settings or within 2 pixels of the current time.
    int32_t FindMarkerAt(Point32 point);
    /// What a press at `point` starts (the caller owns it): a range marker drag with snapping,
    /// else the time cursor drag. Null without a module or a scene.
    KTracker* MakeTracker(Point32 point);

private:
    TimeLineModule* fModule = nullptr;
    int16_t fFrameMode = 0;
};

/// Drags a marker of the active range on the ruler; undoable.
class TTimeRangeTracker : public KTracker {
public:
    /// `kind` 1 the start, 2 the end; the drag happens in the module's track area with the
    /// ruler's scroller.
    TTimeRangeTracker(TimeLineModule& module, TTimeRulerView& ruler, int32_t kind, Point32 start, bool snap);
    /// The start stays left of the end; the end right of the start and left of one hour.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// Remembers the pixel.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// A dotted line across the track area at the pixel.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The marker goes to the time at the pixel (snapped to a frame with snapping).
    void DoIt() override;
    void RedoIt() override;
    /// The marker goes to the time at the drag's first pixel, unsnapped.
    void UndoIt() override;

    int32_t GetPixel() const { return fPixel; }

private:
    /// Sets the marker to the time at `x`.
    void Apply(int32_t x, bool snap);

    int32_t fKind;
    int32_t fStartPixel;
    int32_t fPixel;
    int32_t fRangeStartPixel;
    int32_t fRangeEndPixel;
    TimeLineModule& fModule;
    TTimeRulerView& fRuler;
    bool fSnap;
};

/// A scroll view whose bars may sit anywhere in the window. A bar 2 (horizontal) keeps the
/// distance below the scroller it had when it was attached. Registered as "KRemoteScroller".
class KRemoteScroller : public KScrollView {
public:
    /// The scroll view's, then bars not found beside it are looked for in the whole window.
    void DoPostCreate(KContentHandler* document) override;
    /// The scroll view's; attaching bar 2 remembers its distance below the scroller.
    void SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation) override;
    /// The scroll view's, then a bar with an id and a remembered distance moves by it.
    void PositionScrollBars(bool redraw) override;
    /// The scroll view's; the bar ids are kept for the window-wide search.
    void ReadFields(TStream& stream) override;

    /// The remembered distance of bar 1 (vertical) or 2 (horizontal).
    int32_t GetBarDistance(int32_t bar) const { return bar == 2 ? fDistance2 : fDistance1; }
    void SetBarIds(OSType vertical, OSType horizontal) {
        fVerticalId = vertical;
        fHorizontalId = horizontal;
    }

private:
    int32_t fDistance1 = 0;
    int32_t fDistance2 = 0;
    OSType fVerticalId = kBlankId;
    OSType fHorizontalId = kBlankId;
};

/// The tab view 'VBAT' of the time line window: the hierarchy's tabs, with the time panes found
/// again on every switch. Registered as "TTimeLineTabView".
class TTimeLineTabView : public THierarchyTabView {
protected:
    /// The time panes are found again, the pane is shown, then the time message with flags 7.
    void PageShown(int32_t number, KView* page) override;
    /// The time panes and the tab's pane are forgotten.
    void PageHiding(int32_t number, KView* page) override;
};

/// Command 9371: dialog 12003 ('DIVS', 'RATE' and 'SNAP' must exist, -5 otherwise; freed on
/// every path). OK hands a changed division, rate and snap flag on. Answers whether the division
/// or the rate changed.
bool DivisionsDialog(TimeLineModule& module);

/// The view classes of this file, each registered once (a registration never repeats); answers
/// the number of classes.
int32_t RegisterTimeLineViewClasses();
