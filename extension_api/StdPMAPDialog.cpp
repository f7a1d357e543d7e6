// extension_api/StdPMAPDialog.cpp
#include "extension_api/StdPMAPDialog.h"

#include "foundation/Failure.h"

namespace {

// Holds the one installed dialog runner and poses the standard parameter dialog through it; with
// none installed, a request ends in failure -5.
StdPMAPDialogPoser gPoser = nullptr;

} // namespace

void SetStdPMAPDialogPoser(StdPMAPDialogPoser poser) {
    gPoser = poser;
}

void PoseStdPMAPDialog(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    // Set before anything can fail, so `item` never keeps the caller's old value.
    item = '    ';
    if (!gPoser) {
        Failure(-5, 0);
        return;
    }
    gPoser(item, resourceId, params, callback, client);
}
