// interfaces/ModelerPlugInInterface.h: the interfaces of the plug-in objects behind external
// modelers (family 'xmdr') and modeler operations (family 'mdop').
//
// Header-only, for extension modules too. An external modeler is a window module: its object's
// main interface is `IExternalModeler`, the window-module slots followed by the modeler's own.
// An operation's object answers `IModelerOperation` as its main interface. The host hands both
// the edited primitive as its interface object ("target", an IUnknown the host keeps alive during
// the call). Every call runs inside the component's resources.
//
// Descriptor data ('Cmpp' of the component's resource id), big-endian:
// - 'xmdr': flag A (32), flag B (32), a count n (32), then n entries of a master tag (4CC) and a
//   value (32). The modeler edits every tag listed (value 0: as a native modeler); flag A adds
//   every primitive ('p***'), flag B every object ('f***').
// - 'mdop': the 28-byte operation record: the 'xmdr' component id it belongs to (32), the kind
//   (32: 1 menu item, 2 tool-bar button and entry of the modeler's operation list), the position
//   (32, -1 at the end), a separator flag (32), the menu id for an operation without menu title
//   (32), the button's id and icon id (16), a second button value (16), the command number of a
//   button (32). The operation's second name is the title of its menu.
#pragma once

#include "interfaces/WindowModuleInterface.h"

#include <cstdint>

/// {8847B634-6CE1-413C-82E2-CE11CEBA6957}
constexpr IID IID_IModelerOperation = {
    0x8847B634, 0x6CE1, 0x413C, {0x82, 0xE2, 0xCE, 0x11, 0xCE, 0xBA, 0x69, 0x57}};
/// {0F9596D8-0EBE-45DE-A4A0-B96D56973AD1}
constexpr IID IID_IExternalModeler = {
    0x0F9596D8, 0x0EBE, 0x45DE, {0xA4, 0xA0, 0xB9, 0x6D, 0x56, 0x97, 0x3A, 0xD1}};

/// The size of an operation record, and its placement kinds.
constexpr int32_t kModelerOperationRecordSize = 28;
constexpr int32_t kModelerOperationMenuItem = 1;
constexpr int32_t kModelerOperationButton = 2;

/// A modeler operation: transforms the primitive edited in its external modeler.
class IModelerOperation : public IComponentMain {
public:
    /// Nonzero when the operation can run on `target` now.
    virtual int32_t CanRun(IUnknown* target) = 0;
    /// The plug-in object of the modeler the operation runs in (kept by the operation only with
    /// a reference of its own).
    virtual HRESULT SetModeler(IUnknown* modeler) = 0;
    /// Before the operation runs: E_ABORT cancels it; `undoable` nonzero lets the user undo it.
    virtual HRESULT Prepare(IUnknown* target, int32_t* undoable) = 0;
    /// Runs the operation; nonzero when it changed the primitive.
    virtual int32_t Do(IUnknown* target) = 0;
    /// Reverses it; nonzero when it changed the primitive.
    virtual int32_t Undo(IUnknown* target) = 0;
    /// Runs it again after an undo; nonzero when it changed the primitive.
    virtual int32_t Redo(IUnknown* target) = 0;
    /// Nonzero when the modeler's view must be drawn again after a run.
    virtual int32_t NeedsRedraw(IUnknown* target) = 0;

protected:
    ~IModelerOperation() = default;
};

/// An external modeler: a window module that edits primitives, told about its operations.
class IExternalModeler : public IPlugInWindowModule {
public:
    /// The host's view in which the modeler shows the primitive (opaque to the plug-in).
    virtual HRESULT SetView(void* view) = 0;
    /// The modeler window is left, `confirmed` nonzero when the user confirmed the edit; nonzero
    /// when the primitive changed.
    virtual int32_t Finish(int32_t confirmed) = 0;
    /// `operation` (its plug-in object) ran, undid or ran again; `changed` as it answered.
    virtual HRESULT OperationDone(IUnknown* operation, int32_t changed) = 0;
    virtual HRESULT OperationUndone(IUnknown* operation, int32_t changed) = 0;
    virtual HRESULT OperationRedone(IUnknown* operation, int32_t changed) = 0;
    /// The host let go of a run of the operation of component id `componentId`.
    virtual HRESULT OperationReleased(uint32_t componentId) = 0;

protected:
    ~IExternalModeler() = default;
};
