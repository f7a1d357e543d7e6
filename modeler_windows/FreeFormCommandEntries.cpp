// modeler_windows/FreeFormCommandEntries.cpp - the table of the modeler commands the plane editors
// post.
#include "modeler_windows/FreeFormCommandEntries.h"

#include "modeler_windows/FreeFormModelerModule.h"

namespace {

// Routes three free-form modeler edits through one table of function pointers, shared by the whole
// program. The table starts out with small adapters that call the module directly. Installing a
// table sets all three entries, with the adapter standing in for a null one, so callers can use an
// entry without testing it.
void ImportPathThroughModule(FreeFormModelerModule& module, const TPathShape& path, int32_t command,
                             bool sidePlane) {
    module.ImportPath(path, command, sidePlane);
}

void MakeManualThroughModule(FreeFormModelerModule& module, int32_t sectionNumber) {
    module.MakeSectionManual(sectionNumber);
}

void MakeAutomaticThroughModule(FreeFormModelerModule& module, TExtrusionSection* section, bool reselect) {
    module.MakeSectionAutomatic(section, reselect);
}

FreeFormCommandEntries gEntries{&ImportPathThroughModule, &MakeManualThroughModule,
                                &MakeAutomaticThroughModule};

} // namespace

const FreeFormCommandEntries& GetFreeFormCommandEntries() {
    return gEntries;
}

FreeFormCommandEntries SetFreeFormCommandEntries(const FreeFormCommandEntries& entries) {
    // Copied by value before the entries change, so the caller can hand the result back later to
    // restore them.
    const FreeFormCommandEntries previous = gEntries;
    gEntries.importPath = entries.importPath ? entries.importPath : &ImportPathThroughModule;
    gEntries.makeManual = entries.makeManual ? entries.makeManual : &MakeManualThroughModule;
    gEntries.makeAutomatic = entries.makeAutomatic ? entries.makeAutomatic : &MakeAutomaticThroughModule;
    return previous;
}
