// modeler_windows/FreeFormCommandEntries.cpp - the table of the modeler commands the plane editors
// post.
#include "modeler_windows/FreeFormCommandEntries.h"

namespace {

// FIXME(Modelers 7): the choice dialog ('View' 9516) and the import command.
void ImportPathLater(FreeFormModelerModule&, const TPathShape&, int32_t, bool) {}
// FIXME(Modelers 7): the command that makes a section manual.
void MakeManualLater(FreeFormModelerModule&, int32_t) {}
// FIXME(Modelers 7): the command that makes a section automatic.
void MakeAutomaticLater(FreeFormModelerModule&, TExtrusionSection*, bool) {}

FreeFormCommandEntries gEntries{&ImportPathLater, &MakeManualLater, &MakeAutomaticLater};

} // namespace

const FreeFormCommandEntries& GetFreeFormCommandEntries() {
    return gEntries;
}

FreeFormCommandEntries SetFreeFormCommandEntries(const FreeFormCommandEntries& entries) {
    const FreeFormCommandEntries previous = gEntries;
    gEntries.importPath = entries.importPath ? entries.importPath : &ImportPathLater;
    gEntries.makeManual = entries.makeManual ? entries.makeManual : &MakeManualLater;
    gEntries.makeAutomatic = entries.makeAutomatic ? entries.makeAutomatic : &MakeAutomaticLater;
    return previous;
}
