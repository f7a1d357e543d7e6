// components/ExtensionInterfaces.h: how the component host reaches the extension interfaces.
//
// The extension interfaces (extension_api/) are built on the component host, so the host does
// not call them by name: they hand it their start, their end, the host service object and the
// lending of token streams once, before the registry is made, and with them the readers of the
// component records a module keeps in its own resource image and the registration of the
// component views. Without them the registry starts and ends nothing, modules' "DllInitVTCom"
// receives null, streams are lent to no extension, a module without a ".DTA" file registers
// nothing and has no parameter map or view description of its own, no component view class is
// registered and a component's parameter dialog shows its view without binding it.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>
#include <memory>

class KView;
class TDynamicArray;
class TExternalComponent;
class TMemoryStream;
class TPlugInModule;
class TStream;
class TString;
struct TScanContext;

struct TExtensionInterfaceHooks {
    /// Runs right after the registry is made.
    void (*init)() = nullptr;
    /// Runs first in the registry's shutdown.
    void (*shutdown)() = nullptr;
    /// The host service object "DllInitVTCom" receives (not counted; null for none).
    IUnknown* (*hostServices)() = nullptr;
    /// A token stream interface lent to `stream` (the stream's outer while it lives), with one
    /// reference; the stream goes back to its owner when that reference is released.
    IUnknown* (*lendTokenStream)(TStream& stream) = nullptr;
    /// Registers the components a module without a ".DTA" file describes in its resource image
    /// (the module is loaded for the reading and released afterwards).
    void (*enumComponentResources)(TPlugInModule* module, const TScanContext& context,
                                   const TString& moduleName) = nullptr;
    /// The parameter map of resource id `resourceID` in the current instance's resource image;
    /// raises -5 when it is missing or damaged.
    std::unique_ptr<TDynamicArray> (*loadParamMap)(int16_t resourceID) = nullptr;
    /// A stream over the view description of resource id `resourceID` in the current
    /// instance's resource image; raises -5 when it is missing.
    std::unique_ptr<TMemoryStream> (*loadViewDescription)(int16_t resourceID) = nullptr;
    /// Registers the component view classes; every new component instance calls it, so it must
    /// be cheap after the first call.
    void (*registerComponentViewClass)() = nullptr;
    /// Binds `view`, the root of a component's view tree, to `component` when it is a component
    /// view (`TExternalComponent::RunParamsDialog`); nothing for another view.
    void (*bindComponentView)(KView& view, TExternalComponent& component) = nullptr;
    /// Copies the controls of a component view bound by `bindComponentView` into its
    /// component's parameters (ending with the component's `SetParamsFromDialog`).
    void (*applyComponentView)(KView& view) = nullptr;
};

/// Installs the hooks (an empty set removes them).
void SetExtensionInterfaceHooks(const TExtensionInterfaceHooks& hooks);
const TExtensionInterfaceHooks& GetExtensionInterfaceHooks();

/// The token stream interface (`IID_ITokenStream`) through which a plug-in reads or writes
/// `stream`, with one reference for the caller: the one the stream answers itself, else one the
/// extension interfaces lend it until the caller releases it. Null when there is none.
IUnknown* GetStreamExtension(TStream& stream);

class KEvent;

/// The event record handed to extensions: 44 bytes.
struct TExtensionEvent {
    uint8_t bytes[44];
};
static_assert(sizeof(TExtensionEvent) == 44, "extensions read the record as 44 bytes");

/// Fills `record` from `event`, little-endian, in the event's field order: event number and
/// priority (32 bits each), type and time (32 bits each), where and second point (horizontal,
/// then vertical, 16 bits each), pressure (16 bits), the eight bytes left button, right button,
/// Ctrl, Shift, Caps Lock, Alt, extra modifier and auto-repeat (1 or 0), character, key code and
/// click count (16 bits each), menu command (32 bits): 44 bytes, all written.
void MakeExtensionEvent(const KEvent& event, TExtensionEvent& record);
