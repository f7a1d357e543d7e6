// extension_api/StdPMAPDialog.h: the standard parameter dialog: a window built from a view
// resource, bound to a caller's parameter data, that reports every change to a client callback
// and is posed modally.
//
// FIXME: the dialog itself (`TStdPMAPWindow` with its `TParamBinder`) is not built yet. Until it
// is, `PoseStdPMAPDialog` runs the poser installed with `SetStdPMAPDialogPoser` and raises -5
// (as for a missing view resource) when none is.
#pragma once

#include <cstdint>

using OSType = uint32_t;
class KEvent;

/// The client callback of the standard dialog (C calling convention): the event number, the id
/// of the control that sent it, the framework event (null when there is none), the view or window
/// the dialog's binder serves and the client data.
using StdPMAPCallback = void (*)(int32_t event, OSType source, const KEvent* data, void* userData, void* client);

/// Poses the dialog of view resource `resourceId` on `params`; `item` receives the id of the item
/// that dismissed it ("    " when none). The controls are copied back into `params` whatever the
/// item.
void PoseStdPMAPDialog(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback, void* client);

/// What `PoseStdPMAPDialog` runs until the dialog is built (null removes it).
using StdPMAPDialogPoser = void (*)(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback,
                                    void* client);
void SetStdPMAPDialogPoser(StdPMAPDialogPoser poser);
