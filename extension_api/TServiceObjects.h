// extension_api/TServiceObjects.h - the process-wide service objects reached through
// `IHostServices`: factory, menu, command, thread and view services, and the shading service.
//
// Each is only its table: QueryInterface, AddRef and Release are those of the host services
// object (while it exists; E_NOINTERFACE and 0 after), so they answer the same identities and
// share its count. They are made by `InitExtensionAPI` and deleted by `ShutdownExtensionAPI`.
//
// The menu services reach the framework's menus and tools and the program's clipboard; the
// command services post an extension's commands and trackers (TExtensionCommand.h); the thread
// services make the synchronisation objects of TSyncObjects.h.
#pragma once

#include "interfaces/IServiceObjects.h"
#include "interfaces/IShadingServices.h"

/// QueryInterface, AddRef and Release of the host services object, for a service object.
template <class Interface>
class THostServiceObject : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) final;
    ULONG AddRef() final;
    ULONG Release() final;

    THostServiceObject() = default;
    THostServiceObject(const THostServiceObject&) = delete;
    THostServiceObject& operator=(const THostServiceObject&) = delete;
    virtual ~THostServiceObject() = default;
};

class TFactoryServices final : public THostServiceObject<IFactoryServices> {
public:
    HRESULT CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                           void** object) override;
    HRESULT NewComponent(uint32_t family, uint32_t id, IUnknown** component) override;
    HRESULT NewPluginPrimitive(uint32_t id, IPrimitive** primitive) override;
    HRESULT NewLight(uint32_t type, ILightNode** light) override;
    HRESULT NewCamera(uint32_t type, ICameraNode** camera) override;
};

class TMenuServices final : public THostServiceObject<IMenuServices> {
public:
    HRESULT EnableCheckCommand(int32_t command, uint8_t enable, uint8_t check) override;
    HRESULT EnableCommand(int32_t command, uint8_t enable) override;
    HRESULT DeleteMenuItems(int32_t menu, int32_t first) override;
    HRESULT InsertMenuItem(int32_t menu, const char* text, int32_t position, int32_t command) override;
    HRESULT AddSubmenu(int32_t parent, const char* title, int32_t menuId, int32_t position) override;
    HRESULT GetClipboard(uint32_t kind, void** data) override;
    HRESULT SetClipboard(uint32_t kind, void* data, ClipboardReleaseFunction release) override;
    HRESULT SetToolState(int32_t tool, int32_t enabled, int32_t marked) override;
};

class TCommandServices final : public THostServiceObject<ICommandServices> {
public:
    HRESULT PostCommand(IExtensionCommand* command, int32_t number, void* view) override;
    HRESULT PostTracker(IExtensionTracker* tracker, int32_t number, void* target, void* view,
                        const int32_t* start) override;
    uint8_t IsAltKeyDown() override;
    uint8_t IsShiftKeyDown() override;
    uint8_t IsCtrlKeyDown() override;
};

class TThreadServices final : public THostServiceObject<IThreadServices> {
public:
    ICriticalSection* NewCriticalSection() override;
    IThreadLocal* NewThreadLocal() override;
    ISemaphore* NewSemaphore(int32_t maximum, int32_t initial) override;
    int32_t GetProcessorCount() override;
    uint8_t SupportsThreads() override;
    ISharedCounter* NewSharedCounter() override;
    IThreadLocal* NewReleasingThreadLocal() override;
};

class TViewServices final : public THostServiceObject<IViewServices> {
public:
    void* FindSubView(void* view, uint32_t id) override;
    void* GetSuperView(void* view) override;
    HRESULT SetFrame(void* view, const int32_t* location, const int32_t* size) override;
    HRESULT GetFrame(void* view, int32_t* frame) override;
    HRESULT SetEnabled(void* view, uint8_t enabled, uint8_t redraw) override;
    uint8_t IsEnabled(void* view) override;
    HRESULT SetShown(void* view, uint8_t shown, uint8_t redraw) override;
    uint8_t IsVisible(void* view) override;
    HRESULT SetDimmed(void* view, uint8_t dimmed, uint8_t redraw) override;
    uint8_t IsDimmed(void* view) override;
    HRESULT InvalidateAll(void* view) override;
    HRESULT DrawNow(void* view) override;
    HRESULT InvalidateRect(void* view, const int32_t* rect) override;
    HRESULT ValidateRect(void* view, const int32_t* rect) override;
    HRESULT RevealRect(void* view, const int32_t* rect, const int32_t* minimum, uint8_t redraw) override;
    HRESULT GetFrameRect(void* view, int32_t* frame) override;
    IDrawPort* NewDrawPort(void* view) override;
    HRESULT Flash(void* control) override;
    HRESULT SetHilite(void* control, uint8_t hilite, uint8_t redraw) override;
    uint8_t GetHilite(void* control) override;
    HRESULT SetControlValue(void* control, int32_t value, int32_t second, int32_t third,
                            uint8_t redraw) override;
    HRESULT GetControlValue(void* control, int32_t* value, int32_t* minimum, int32_t* maximum) override;
    HRESULT SetControlText(void* control, const char* text, uint8_t redraw) override;
    HRESULT GetControlText(void* control, char* text) override;
    HRESULT GetPopupValue(void* popup, int16_t* item) override;
    HRESULT SetPopupItem(void* popup, int32_t item, uint8_t redraw) override;
    HRESULT RemoveAllPopupItems(void* popup) override;
    HRESULT AppendPopupItem(void* popup, const char* text) override;
    HRESULT UpdatePopup(void* popup) override;
    HRESULT GetExternalViewObject(void* view, IUnknown** object) override;
    HRESULT GetNativeWindow(void* view, void** window) override;
    void* GetRootView(void* view) override;
};

/// The shading service. It keeps no state: render threads call it at once.
class TShadingServices final : public THostServiceObject<IShadingServices> {
public:
    /// The node's object node interface is asked for its native (`IID_NativeObject`), whose
    /// `TSceneNode::ApplyShadingContext` receives the request as it stands: the request is the
    /// scene's shading request (record, UV space and channels; the point with the UV-space number
    /// in its bytes 76-79).
    HRESULT ShadeSurfacePoint(IUnknown* node, ShadeRequest* request) override;
};
