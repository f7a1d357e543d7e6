// modeler_windows/FreeFormCommandEntries.h - the free-form modeler's commands that the plane
// editors post: the path import (the choice dialog, then the import command), making a section
// manual and making one automatic. The editors call them through this table, so that tests can
// put their own commands in their place. The entries installed by default are the module's
// (`FreeFormModelerModule::ImportPath`, `MakeSectionManual`, `MakeSectionAutomatic`).
#pragma once

#include <cstdint>

class FreeFormModelerModule;
class TExtrusionSection;
class TPathShape;

/// The entries the plane editors post the free-form modeler's commands through.
struct FreeFormCommandEntries {
    /// The path import: the choice dialog ('View' 9516: as a path or as the envelope), then the
    /// import command with a copy of `path` (the caller keeps `path`), `command` the menu command,
    /// `sidePlane` the caller's flag.
    void (*importPath)(FreeFormModelerModule& module, const TPathShape& path, int32_t command,
                       bool sidePlane) = nullptr;
    /// Posts the command that makes section `sectionNumber` manual (filled when it is the first or
    /// the last).
    void (*makeManual)(FreeFormModelerModule& module, int32_t sectionNumber) = nullptr;
    /// Posts the command that makes `section` automatic; with `reselect` the module then selects
    /// the first manual section.
    void (*makeAutomatic)(FreeFormModelerModule& module, TExtrusionSection* section, bool reselect) = nullptr;
};

/// The entries in use (never null members).
const FreeFormCommandEntries& GetFreeFormCommandEntries();
/// Installs `entries` (a null member installs the module's); answers the previous entries.
FreeFormCommandEntries SetFreeFormCommandEntries(const FreeFormCommandEntries& entries);
