// interfaces/IServiceObjects.h: the five process-wide service objects an extension reaches by
// asking `IHostServices` for their identities: factory, menu, command, thread and view services;
// and the drawing port interface that extension views draw through.
//
// Header-only, so that extension modules include it without linking the program. Each service
// object is only its table: its QueryInterface, AddRef and Release are those of `IHostServices`,
// so every one of them answers every identity the host services answer and they share one count.
// Views and controls are framework view pointers; positions count from 0 with the three operations
// of IUnknown first. Operations the host does not offer yet answer E_NOTIMPL (null or 0 where they
// answer something else).
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class ICameraNode;
class ICriticalSection;
class IDrawPort;
class IExtensionCommand;
class IExtensionTracker;
class ILightNode;
class IPrimitive;
class ISemaphore;
class ISharedCounter;
class IThreadLocal;

/// Makes components, plug-in primitives, lights and cameras.
class IFactoryServices : public IUnknown {
public:
    /// 3: `IHostServices::CreateInstance` with the same arguments.
    virtual HRESULT CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                                   void** object) = 0;
    /// 4: a new component of (`family`, `id`) made by an extension: its host interface, carrying the
    /// component's only reference.
    virtual HRESULT NewComponent(uint32_t family, uint32_t id, IUnknown** component) = 0;
    /// 5: a new plug-in primitive of component `id` of family "prim".
    virtual HRESULT NewPluginPrimitive(uint32_t id, IPrimitive** primitive) = 0;
    /// 6: a new light node of light type `type` (family "lite").
    virtual HRESULT NewLight(uint32_t type, ILightNode** light) = 0;
    /// 7: a new camera node of camera type `type` (family "came").
    virtual HRESULT NewCamera(uint32_t type, ICameraNode** camera) = 0;

protected:
    ~IFactoryServices() = default;
};

/// What the program's clipboard calls with the data it was given when that data is dropped.
using ClipboardReleaseFunction = void (*)(void* data);

/// Menus, commands and tools, and the program's clipboard.
class IMenuServices : public IUnknown {
public:
    /// 3
    virtual HRESULT EnableCheckCommand(int32_t command, uint8_t enable, uint8_t check) = 0;
    /// 4
    virtual HRESULT EnableCommand(int32_t command, uint8_t enable) = 0;
    /// 5: the items of menu `menu` from `first` on.
    virtual HRESULT DeleteMenuItems(int32_t menu, int32_t first) = 0;
    /// 6: an item `text` (at most 255 characters) for `command` at `position` of menu `menu`.
    virtual HRESULT InsertMenuItem(int32_t menu, const char* text, int32_t position, int32_t command) = 0;
    /// 7: a submenu `title` of id `menuId` (-1 for a free id) at `position` of menu `parent`.
    virtual HRESULT AddSubmenu(int32_t parent, const char* title, int32_t menuId, int32_t position) = 0;
    /// 8: the clipboard's contents of `kind` into `data` (null when it holds another kind).
    virtual HRESULT GetClipboard(uint32_t kind, void** data) = 0;
    /// 9: `data` of `kind` becomes the clipboard's contents; `release` is called with it when they
    /// are replaced.
    virtual HRESULT SetClipboard(uint32_t kind, void* data, ClipboardReleaseFunction release) = 0;
    /// 10
    virtual HRESULT SetToolState(int32_t tool, int32_t enabled, int32_t marked) = 0;

protected:
    ~IMenuServices() = default;
};

/// An extension's undoable commands and mouse trackers, and the modifier keys.
class ICommandServices : public IUnknown {
public:
    /// 3: posts the extension's command object as command `number` aimed at `view`.
    virtual HRESULT PostCommand(IExtensionCommand* command, int32_t number, void* view) = 0;
    /// 4: posts the extension's tracker as command `number` from the point `start` (two 32-bit
    /// values) in `view`; 1 for a null view.
    virtual HRESULT PostTracker(IExtensionTracker* tracker, int32_t number, void* target, void* view,
                                const int32_t* start) = 0;
    /// 5
    virtual uint8_t IsAltKeyDown() = 0;
    /// 6
    virtual uint8_t IsShiftKeyDown() = 0;
    /// 7
    virtual uint8_t IsCtrlKeyDown() = 0;

protected:
    ~ICommandServices() = default;
};

/// Synchronisation objects for extensions that run on render worker threads.
class IThreadServices : public IUnknown {
public:
    /// 3
    virtual ICriticalSection* NewCriticalSection() = 0;
    /// 4
    virtual IThreadLocal* NewThreadLocal() = 0;
    /// 5
    virtual ISemaphore* NewSemaphore(int32_t maximum, int32_t initial) = 0;
    /// 6: the processors counted at start-up (0 when operating-system threads were not asked for).
    virtual int32_t GetProcessorCount() = 0;
    /// 7
    virtual uint8_t SupportsThreads() = 0;
    /// 8: a counter with value 0.
    virtual ISharedCounter* NewSharedCounter() = 0;
    /// 9: a per-thread value released on a worker thread's end.
    virtual IThreadLocal* NewReleasingThreadLocal() = 0;

protected:
    ~IThreadServices() = default;
};

/// Framework views and controls given by pointer. A null view, or a pointer that is no live view,
/// gives E_INVALIDARG unless said otherwise (null or 0 for operations answering a view or a byte);
/// a control of a kind an operation does not serve gives E_NOINTERFACE; a null out or in pointer
/// gives E_POINTER. Kinds are told by the view's type key. Rectangles are four 32-bit values:
/// top, left, bottom, right.
class IViewServices : public IUnknown {
public:
    /// 3: the subview with id `id`, or null.
    virtual void* FindSubView(void* view, uint32_t id) = 0;
    /// 4
    virtual void* GetSuperView(void* view) = 0;
    /// 5: location and size, each two 32-bit values (vertical first); the view redraws.
    virtual HRESULT SetFrame(void* view, const int32_t* location, const int32_t* size) = 0;
    /// 6: the frame rectangle in superview coordinates.
    virtual HRESULT GetFrame(void* view, int32_t* frame) = 0;
    /// 7
    virtual HRESULT SetEnabled(void* view, uint8_t enabled, uint8_t redraw) = 0;
    /// 8
    virtual uint8_t IsEnabled(void* view) = 0;
    /// 9
    virtual HRESULT SetShown(void* view, uint8_t shown, uint8_t redraw) = 0;
    /// 10
    virtual uint8_t IsVisible(void* view) = 0;
    /// 11: 0 for a null view.
    virtual HRESULT SetDimmed(void* view, uint8_t dimmed, uint8_t redraw) = 0;
    /// 12
    virtual uint8_t IsDimmed(void* view) = 0;
    /// 13
    virtual HRESULT InvalidateAll(void* view) = 0;
    /// 14
    virtual HRESULT DrawNow(void* view) = 0;
    /// 15: 0 for a null view.
    virtual HRESULT InvalidateRect(void* view, const int32_t* rect) = 0;
    /// 16
    virtual HRESULT ValidateRect(void* view, const int32_t* rect) = 0;
    /// 17: `rect` brought into sight, at least `minimum` (two 32-bit values, vertical first) of it.
    virtual HRESULT RevealRect(void* view, const int32_t* rect, const int32_t* minimum, uint8_t redraw) = 0;
    /// 18: location and size, four 32-bit values (vertical first).
    virtual HRESULT GetFrameRect(void* view, int32_t* frame) = 0;
    /// 19: a new drawing port interface (count 1) on the view's port.
    virtual IDrawPort* NewDrawPort(void* view) = 0;
    /// 20
    virtual HRESULT Flash(void* control) = 0;
    /// 21
    virtual HRESULT SetHilite(void* control, uint8_t hilite, uint8_t redraw) = 0;
    /// 22
    virtual uint8_t GetHilite(void* control) = 0;
    /// 23: number fields take their minimum from `second` and maximum from `third`, platform
    /// controls their range, sliders their range; static texts show the value, include views load
    /// the view resource of that id, tab views select that tab, planes views take it as their flags.
    virtual HRESULT SetControlValue(void* control, int32_t value, int32_t second, int32_t third,
                                    uint8_t redraw) = 0;
    /// 24: the outs are set to 0 first; minimum and maximum stay 0 for kinds without a range.
    virtual HRESULT GetControlValue(void* control, int32_t* value, int32_t* minimum, int32_t* maximum) = 0;
    /// 25: at most 1023 characters.
    virtual HRESULT SetControlText(void* control, const char* text, uint8_t redraw) = 0;
    /// 26: into `text` (1024 bytes).
    virtual HRESULT GetControlText(void* control, char* text) = 0;
    /// 27
    virtual HRESULT GetPopupValue(void* popup, int16_t* item) = 0;
    /// 28
    virtual HRESULT SetPopupItem(void* popup, int32_t item, uint8_t redraw) = 0;
    /// 29
    virtual HRESULT RemoveAllPopupItems(void* popup) = 0;
    /// 30: at most 255 characters.
    virtual HRESULT AppendPopupItem(void* popup, const char* text) = 0;
    /// 31
    virtual HRESULT UpdatePopup(void* popup) = 0;
    /// 32: the plug-in object behind an external view.
    virtual HRESULT GetExternalViewObject(void* view, IUnknown** object) = 0;
    /// 33: the native window of the view's window (0 outside a window).
    virtual HRESULT GetNativeWindow(void* view, void** window) = 0;
    /// 34: the topmost superview.
    virtual void* GetRootView(void* view) = 0;

protected:
    ~IViewServices() = default;
};

/// A drawing port offered to an extension. Coordinates are 32-bit values in the coordinate space
/// of the view being drawn; the port's offset is taken off and the low 16 bits reach the port.
/// Points are horizontal then vertical unless said otherwise; rectangles are four 32-bit values
/// (top, left, bottom, right). QueryInterface answers `IID_IUnknown` and `IID_IDrawPort` with the
/// interface and `IID_NativeObject` with the host's port (not counted); Release frees the object
/// at 0. Every operation except TextWidth answers 0.
class IDrawPort : public IUnknown {
public:
    /// 3
    virtual HRESULT MoveTo(int32_t h, int32_t v) = 0;
    /// 4
    virtual HRESULT LineTo(int32_t h, int32_t v) = 0;
    /// 5: pen mode, style, width, then red, green and blue (0 to 65535).
    virtual HRESULT SetPen(int32_t mode, int32_t style, int32_t width, int32_t red, int32_t green,
                           int32_t blue) = 0;
    /// 6
    virtual HRESULT SetPenNormal() = 0;
    /// 7
    virtual HRESULT DrawLine(int32_t startH, int32_t startV, int32_t endH, int32_t endV) = 0;
    /// 8
    virtual HRESULT EraseRect(const int32_t* rect) = 0;
    /// 9
    virtual HRESULT InvertRect(const int32_t* rect) = 0;
    /// 10
    virtual HRESULT FrameRect(const int32_t* rect) = 0;
    /// 11: colour components 0 to 65535.
    virtual HRESULT FillRectRGB(const int32_t* rect, uint16_t red, uint16_t green, uint16_t blue) = 0;
    /// 12: at most 255 characters of `text`.
    virtual HRESULT DrawText(const int32_t* rect, const char* text, int16_t justification, int32_t flags) = 0;
    /// 13: an image interface's pixels from `source` (four 16-bit values, image coordinates) into
    /// `destination`.
    virtual HRESULT DrawImage(IUnknown* image, const int16_t* source, const int32_t* destination) = 0;
    /// 14: icon `id` of the program's icons, drawn only when the point lies 1 to 4095 inside the
    /// port's coordinates.
    virtual HRESULT DrawIcon(int32_t h, int32_t v, int32_t width, int32_t height, int32_t id) = 0;
    /// 15
    virtual int16_t TextWidth(const char* text) = 0;
    /// 16
    virtual HRESULT FrameOval(const int32_t* rect) = 0;
    /// 17: colour components 0 to 65535.
    virtual HRESULT FillOval(const int32_t* rect, int32_t red, int32_t green, int32_t blue) = 0;
    /// 18: rows of pixels with their top-left at (`v`, `h`) (vertical first).
    virtual HRESULT DrawPixels(int32_t v, int32_t h, const void* pixels, int32_t width, int32_t height,
                               int32_t rowBytes) = 0;
    /// 19: the native device context of a window's port, else 0.
    virtual HRESULT GetDeviceContext(void** context) = 0;

protected:
    ~IDrawPort() = default;
};
