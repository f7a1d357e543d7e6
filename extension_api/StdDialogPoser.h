// extension_api/StdDialogPoser.h - how the host services pose an extension's standard parameter
// dialog (`IHostServices` PoseDialog). The dialog belongs to the component views
// (extension_views/TStdPMAPWindow.h), above this library: they install its runner here when they
// are installed (`InstallExtensionViews`). Main thread only.
#pragma once

#include <cstdint>

class KEvent;
using OSType = uint32_t;

/// The client callback (C calling convention): the event number, the id of the control that
/// sent it ('    ' when the source has none), the framework event (as the event's data: null
/// when there is none), the view or window the dialog's binder serves and the client data.
using StdPMAPCallback = void (*)(int32_t event, OSType source, const KEvent* data, void* userData,
                                 void* client);

/// Runs the standard dialog of view resource `resourceId` modally over the caller's `params`,
/// reporting events to `callback`; `item` is set to the id of the item that dismissed it.
using StdPMAPDialogPoser = void (*)(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback,
                                    void* client);

/// Installs the runner of the standard dialog (null: none); answers the previous one.
StdPMAPDialogPoser SetStdPMAPDialogPoser(StdPMAPDialogPoser poser);

/// Poses the standard dialog through the installed runner; without one, raises -5 (no dialog can
/// be made, as for a missing view resource).
void PoseStdPMAPDialogForHost(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback,
                              void* client);
