// interfaces/TimeLineInterface.h - the time line component of family 'tlin': the plug-in
// object's interface that the time line module calls, the callback table it hands the component,
// the item iterator and the event record.
//
// Header-only, for extension modules too. Slots count from 0 with QueryInterface at 0; the
// operations keep the numbers of the component's table. Times are ticks (1800 a second). Points
// and rectangles are 32-bit values, vertical first: a point is (v, h), a rectangle (top, left,
// bottom, right). Items are animations (`IAnimation`, the scene's animatable components), passed
// by pointer and never kept past the call.
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <cstddef>
#include <cstdint>

class IAnimation;
class IDrawPort;
class IScene;
class ITimeLineItemIterator;

using OSType = uint32_t;

constexpr OSType kTimeLineFamily = 'tlin';

/// {6A1D2C40-5B7E-4F0A-9C31-2E84D7B1A6F3}: the time line component's plug-in object.
constexpr IID IID_ITimeLineComponent = {
    0x6A1D2C40, 0x5B7E, 0x4F0A, {0x9C, 0x31, 0x2E, 0x84, 0xD7, 0xB1, 0xA6, 0xF3}};

/// The event record handed to the component, converted from a framework event, little-endian.
/// Bytes 0-43 are laid out as the extension event record the host fills (`MakeExtensionEvent`,
/// components/ExtensionInterfaces.h); the last field, the framework event, is a pointer and sits at
/// the next 8-byte boundary, 48, so that the record is 56 bytes on 64-bit Linux.
struct TimeLineEvent {
    int32_t eventNumber; ///< 200 for window-system events
    int32_t priority;
    int32_t type;
    uint32_t time;     ///< ticks of 16 ms
    int16_t where[2];  ///< horizontal, vertical (as in the framework event)
    int16_t second[2]; ///< horizontal, vertical
    int16_t spare;     ///< -1 by default
    uint8_t button;
    uint8_t rightButton;
    uint8_t command; ///< Ctrl
    uint8_t shift;
    uint8_t capsLock;
    uint8_t option; ///< Alt
    uint8_t control;
    uint8_t autoRepeat;
    uint16_t character;
    uint16_t keyCode;
    int16_t clickCount;
    int32_t commandOrData;
    void* frameworkEvent; ///< the host's event; opaque to the component
};
static_assert(offsetof(TimeLineEvent, priority) == 4);
static_assert(offsetof(TimeLineEvent, type) == 8);
static_assert(offsetof(TimeLineEvent, time) == 12);
static_assert(offsetof(TimeLineEvent, where) == 16);
static_assert(offsetof(TimeLineEvent, second) == 20);
static_assert(offsetof(TimeLineEvent, spare) == 24);
static_assert(offsetof(TimeLineEvent, button) == 26);
static_assert(offsetof(TimeLineEvent, shift) == 29);
static_assert(offsetof(TimeLineEvent, option) == 31);
static_assert(offsetof(TimeLineEvent, autoRepeat) == 33);
static_assert(offsetof(TimeLineEvent, character) == 34);
static_assert(offsetof(TimeLineEvent, keyCode) == 36);
static_assert(offsetof(TimeLineEvent, clickCount) == 38);
static_assert(offsetof(TimeLineEvent, commandOrData) == 40);
/// Where the extension event record ends: its 44 bytes are copied into the record's start.
constexpr size_t kTimeLineEventHostBytes = 44;
static_assert(offsetof(TimeLineEvent, commandOrData) + 4 == kTimeLineEventHostBytes);
static_assert(offsetof(TimeLineEvent, frameworkEvent) == 48 && sizeof(TimeLineEvent) == 56);

/// The callbacks the time line module offers its component (entries 0-22; 0-2 answered by the
/// table itself). The table lives as long as the module; the component keeps a reference.
class TimeLineCallbacks : public IUnknown {
public:
    /// 3: the hierarchy's mouse down with the framework event.
    virtual HRESULT MouseDown(const TimeLineEvent* event) = 0;
    /// 4: the hierarchy's menu set-up.
    virtual HRESULT SetupMenus() = 0;
    /// 5: the hierarchy's key handling; nonzero when handled.
    virtual uint8_t DoKeyEvent(const TimeLineEvent* event) = 0;
    /// 6: the hierarchy's command handling; nonzero when handled.
    virtual uint8_t DoCommand(int32_t command) = 0;
    /// 7: the hierarchy's message handling of `message` (a 4CC) with `value`.
    virtual intptr_t HandleMessage(OSType message, intptr_t value) = 0;
    /// 8: the module refreshes with no node.
    virtual HRESULT Refresh() = 0;
    /// 9: a new iterator over the shown items (one reference, the caller's).
    virtual ITimeLineItemIterator* NewItemIterator() = 0;
    /// 10: starts the zoom tracker on the track area at `point`; `zoomOut` nonzero zooms out.
    virtual HRESULT StartZoomTracker(const int32_t* point, uint8_t zoomOut) = 0;
    /// 11: starts the auto-scroll tracker on the track area at `point`.
    virtual HRESULT StartAutoScroll(const int32_t* point) = 0;
    /// 12: redraws the track area now.
    virtual HRESULT RedrawTrackArea() = 0;
    /// 13: redraws the tree pane now.
    virtual HRESULT RedrawTreePane() = 0;
    /// 14: nonzero: yields to other cooperative threads; zero: the scene is evaluated again at
    /// its current time.
    virtual HRESULT YieldOrUpdate(uint8_t yield) = 0;
    /// 15: empties the selection and tells the component (operation 34).
    virtual HRESULT EmptySelection() = 0;
    /// 16: selects parameter `parameter` of the node `node`.
    virtual HRESULT SelectNodeParameter(void* node, int32_t parameter) = 0;
    /// 17: selects parameter `parameter` of the master `master`.
    virtual HRESULT SelectMasterParameter(void* master, int32_t parameter) = 0;
    /// 18: asks the scene's render session to stop rendering; zero without a scene.
    virtual uint8_t AskStopRender() = 0;
    /// 19: the object the window edits.
    virtual void* GetEditedObject() = 0;
    /// 20: the frame rate of the scene's render session (frames a second; 0 without one).
    virtual int16_t GetFrameRate() = 0;
    /// 21: the window's current tool.
    virtual int32_t GetCurrentTool() = 0;
    /// 22: the scene's extension interface (no reference added), or null.
    virtual IScene* GetSceneInterface() = 0;

protected:
    ~TimeLineCallbacks() = default;
};

/// What `ITimeLineItemIterator::GetInformation` answers.
enum class TimeLineItemInfo : int32_t {
    kName = 1,     ///< the item's name: a C string of up to 255 characters (256 bytes)
    kDepth = 2,    ///< 32-bit depth below the shown root
    kNode = 3,     ///< the node (a pointer)
    kSelected = 4, ///< a byte: whether the node is selected
};

/// The items of the pane shown, in the tree's order.
class ITimeLineItemIterator : public IUnknown {
public:
    /// 3: back to the first item.
    virtual HRESULT Reset() = 0;
    /// 4: the next item's animation (no reference added), null at the end.
    virtual IAnimation* Next() = 0;
    /// 5: information `what` of the current item into `out`.
    virtual HRESULT GetInformation(TimeLineItemInfo what, void* out) = 0;

protected:
    ~ITimeLineItemIterator() = default;
};

/// The time line component's plug-in object: the component main interface in slots 0-9, then the
/// operations at the slot of their number. `handler` is the host's command handler, opaque to the
/// component, which hands it on to the command services; `view` is the track area (a framework
/// view pointer). Slots 16 and 33 are not used and answer E_NOTIMPL.
class ITimeLineComponent : public IComponentMain {
public:
    /// 10: the window's menu set-up.
    virtual HRESULT SetupMenus() = 0;
    /// 11: a command the module does not handle; nonzero when handled.
    virtual uint8_t DoCommand(void* handler, int32_t command) = 0;
    /// 12: the module's callback table; the component keeps a reference until it goes.
    virtual HRESULT SetCallbacks(TimeLineCallbacks* callbacks) = 0;
    /// 13: ticks between two labels of the ruler.
    virtual int32_t GetLabelInterval() = 0;
    /// 14: sets the ticks between labels.
    virtual HRESULT SetLabelInterval(int32_t ticks) = 0;
    /// 15: pixels between two labels.
    virtual int32_t GetLabelSpacing() = 0;
    /// 16
    virtual HRESULT Reserved16() = 0;
    /// 17: whether times from pixels snap to frames.
    virtual uint8_t GetSnap() = 0;
    /// 18
    virtual HRESULT SetSnap(uint8_t snap) = 0;
    /// 19: the pixel of a time.
    virtual int32_t TimeToPixel(int32_t ticks) = 0;
    /// 20: the time of a pixel; `round` nonzero rounds to the nearest tick, else truncates.
    virtual int32_t PixelToTime(int32_t x, uint8_t round) = 0;
    /// 21: draws the tracks of the update rectangle `update` (track area coordinates) into
    /// `port`, the port's drawing interface for that rectangle.
    virtual HRESULT DrawTracks(IDrawPort* port, const int32_t* update) = 0;
    /// 22: mouse down in the track area at `point` (view coordinates).
    virtual HRESULT MouseDown(void* handler, void* view, const int32_t* point, const TimeLineEvent* event,
                              int16_t clickCount) = 0;
    /// 23: a key in the track area; nonzero when handled.
    virtual uint8_t KeyDown(void* handler, const TimeLineEvent* event) = 0;
    /// 24: a menu command in the track area; nonzero when handled.
    virtual uint8_t DoMenuCommand(void* handler, int32_t command) = 0;
    /// 25: the track area's menu set-up.
    virtual HRESULT SetupTrackMenus() = 0;
    /// 26: the window was activated.
    virtual HRESULT Activated() = 0;
    /// 27: the cursor id over the track area at `point`, -1 for the arrow.
    virtual int32_t GetCursor(const int32_t* point, const TimeLineEvent* event, int32_t tool) = 0;
    /// 28: the item's rows as a rectangle from `point`: (v, h, v + rows x 16, h + track width).
    virtual HRESULT GetRowExtent(IAnimation* item, const int32_t* point, int32_t* extent) = 0;
    /// 29: draws the labels of the item's rows below `firstRow` (the rectangle of its first row
    /// in the tree pane) into `port`; `highlight` nonzero when the item is drawn selected.
    virtual HRESULT DrawItemTracks(IAnimation* item, IDrawPort* port, const int32_t* firstRow,
                                   uint8_t highlight) = 0;
    /// 30: whether the item's rows are unfolded.
    virtual uint8_t AreTracksOpen(IAnimation* item) = 0;
    /// 31: unfolds (nonzero) or folds the item's rows.
    virtual HRESULT SetTracksOpen(IAnimation* item, uint8_t open) = 0;
    /// 32: mouse down in the item's rows at `point`, relative to the top of its first row; h is a
    /// pixel of the view `handler` (the tree pane): only its changes during a drag count.
    virtual HRESULT ClickItemTracks(void* handler, IAnimation* item, const int32_t* point,
                                    const TimeLineEvent* event, int16_t clickCount) = 0;
    /// 33
    virtual HRESULT Reserved33() = 0;
    /// 34: the selection was emptied.
    virtual HRESULT SelectionEmptied(uint8_t flag) = 0;
    /// 35: the selection was emptied (second step).
    virtual HRESULT SelectionEmptiedAgain(uint8_t flag) = 0;

protected:
    ~ITimeLineComponent() = default;
};
