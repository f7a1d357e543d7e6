// interfaces/IExternalView.h: the interface of a "view" component's plug-in object, through
// which an external view hands the component its drawing, mouse, keys, cursor, idle work, menus
// and drops.
//
// Header-only, for extension modules. Rectangles are four 32-bit values (top, left, bottom,
// right) and points two (v, h), in the view's coordinates. Views, command handlers, drags and
// subviews are framework pointers the plug-in only hands back to the host. Events are the 44-byte
// records of `MakeExtensionEvent`. Ports are `IDrawPort`s valid for the call only (null when the
// view has no port). Boolean answers are 0 or 1.
#pragma once

#include "interfaces/IServiceObjects.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// Slots 0..2 are IUnknown's; 3 and 4 belong to the plug-in (the view never calls them).
class IExternalView : public IUnknown {
public:
    /// 3, 4: never called by the view.
    virtual HRESULT ReservedA() = 0;
    virtual HRESULT ReservedB() = 0;
    /// 5: draws `area`.
    virtual HRESULT Draw(IDrawPort* port, const int32_t* area) = 0;
    /// 6: enables the plug-in's menu commands.
    virtual HRESULT SetupMenus() = 0;
    /// 7: whether the plug-in handled `command`.
    virtual int32_t DoMenuCommand(void* handler, void* view, IDrawPort* port, int32_t command) = 0;
    /// 8: whether the plug-in took the click at (v, h); `extra` is the framework's extra datum.
    virtual int32_t OnMouseAction(void* handler, void* view, IDrawPort* port, int32_t v, int32_t h,
                                  const void* event, void* extra) = 0;
    /// 9: whether the plug-in took the key.
    virtual int32_t OnKeyEvent(void* handler, void* view, IDrawPort* port, const void* event) = 0;
    /// 10: whether the plug-in took the Ctrl key.
    virtual int32_t OnCommandKey(void* handler, void* view, IDrawPort* port, const void* event) = 0;
    /// 11: the view's new frame in its superview.
    virtual HRESULT SetBounds(const int32_t* frame) = 0;
    /// 12: the mouse entered (1) or left (0) the view.
    virtual HRESULT MouseEnterLeave(int32_t entered, IDrawPort* port) = 0;
    /// 13: sets the cursor for (v, h); a failure code lets the view show `GetCursorID`'s cursor.
    virtual HRESULT SetCursor(int32_t v, int32_t h, IDrawPort* port) = 0;
    /// 14: the cursor id the view shows at (v, h).
    virtual int32_t GetCursorID(int32_t v, int32_t h, IDrawPort* port) = 0;
    /// 15: whether the view may become the target.
    virtual int32_t WantsToBeFirstResponder() = 0;
    /// 16: an event sent to the view; it goes no further.
    virtual HRESULT DoEvent(int32_t eventNumber) = 0;
    /// 17: idle work of `phase`; S_OK when some was done.
    virtual HRESULT DoIdle(int32_t phase) = 0;
    /// 18: the superview's frame changed from `oldFrame` to `newFrame`.
    virtual HRESULT SuperViewResized(void* view, const int32_t* oldFrame, const int32_t* newFrame,
                                     int32_t invalidate) = 0;
    /// 19: `subview`'s frame changed.
    virtual HRESULT SubViewChangedFrame(void* view, void* subview, const int32_t* oldFrame,
                                        const int32_t* newFrame, int32_t invalidate) = 0;
    /// 20: the view's origin was computed.
    virtual HRESULT ComputeOrigin(void* view, IDrawPort* port) = 0;
    /// 21: whether a drop of `flavor` is accepted.
    virtual int32_t AcceptsFlavor(void* drag, uint32_t flavor) = 0;
    /// 22: takes the drop of `item` in `*flavor` (which the plug-in may change) at (v, h).
    virtual HRESULT Drop(void* handler, void* view, IDrawPort* port, void* item, uint32_t* flavor, void* data,
                         int32_t action, int32_t v, int32_t h) = 0;

protected:
    ~IExternalView() = default;
};
