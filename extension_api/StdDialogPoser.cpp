// extension_api/StdDialogPoser.cpp - the runner of the standard parameter dialog that the
// component views install.
#include "extension_api/StdDialogPoser.h"

#include "foundation/Failure.h"

#include <utility>

namespace {

StdPMAPDialogPoser gPoser = nullptr;

} // namespace

StdPMAPDialogPoser SetStdPMAPDialogPoser(StdPMAPDialogPoser poser) {
    return std::exchange(gPoser, poser);
}

void PoseStdPMAPDialogForHost(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback,
                              void* client) {
    if (!gPoser) Failure(-5, 0);
    gPoser(item, resourceId, params, callback, client);
}
