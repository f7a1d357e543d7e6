// interfaces/WindowModuleInterface.h: the interface of a plug-in window module's object.
//
// Header-only, for extension modules too. The object of a component of family 'modu' offers,
// after the slots of the component main interface, the window-module slots below in this order.
// `handler` is the host's command handler of the module (opaque to the plug-in).
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

/// The key event handed to do-key-event: the fields of the host's key event in their order,
/// from its event number.
struct TModuleKeyEvent {
    int32_t eventNumber;
    int32_t priority;
    int32_t type;
    uint32_t time;
    int16_t whereH, whereV;
    int16_t secondH, secondV;
    int16_t pressure;
    uint8_t leftButton, rightButton, control, shift, capsLock, alt, extraModifier, autoRepeat;
    uint16_t character;
    uint16_t keyCode;
    uint16_t clickCount;
    int32_t menuCommand;
};
static_assert(sizeof(TModuleKeyEvent) == 44, "the event record keeps its 44 bytes");

class IPlugInWindowModule : public IComponentMain {
public:
    /// The module's preference block (the host's `TParamBlock`).
    virtual HRESULT SetPreferences(void* preferences) = 0;
    /// The node the window shows.
    virtual HRESULT Attach(void* object) = 0;
    /// The geometry a converted object is made from and the address of the fidelity the
    /// converter chose.
    virtual HRESULT ConvertObject(IUnknown* geometry, intptr_t fidelity) = 0;
    virtual HRESULT SetupMenus() = 0;
    /// Nonzero when handled.
    virtual int32_t DoCommand(void* handler, int32_t command) = 0;
    /// Nonzero when handled.
    virtual int32_t DoKeyEvent(void* handler, const TModuleKeyEvent* event) = 0;
    virtual HRESULT ToolChanged(void* handler, int16_t oldTool, int16_t newTool) = 0;
    virtual HRESULT Activate(void* handler, int32_t active) = 0;
    /// `scene`: the scene's interface or null.
    virtual HRESULT Notify(void* handler, IUnknown* scene, int32_t notice) = 0;
    /// E_NOTIMPL leaves the message to the host's default answer.
    virtual HRESULT HandleMessage(void* handler, uint32_t message, intptr_t data, intptr_t* result) = 0;
    /// Nonzero when the module offers a drag item for `value`.
    virtual int32_t WantsDrag(intptr_t value) = 0;
    virtual int32_t CheckNodeDrop(void* node, void* target, int32_t* allowed) = 0;
    virtual int32_t HasPropertiesView() = 0;
    virtual HRESULT GetPropertiesViewInfo(int16_t* id, void** description, int32_t* size, int32_t* flag,
                                          void** callback, void* module) = 0;
    virtual HRESULT PropertiesViewChanged(void* handler, void* view, intptr_t value) = 0;
    virtual HRESULT PropertiesViewDone(void* handler, void* view, intptr_t value) = 0;

protected:
    ~IPlugInWindowModule() = default;
};
