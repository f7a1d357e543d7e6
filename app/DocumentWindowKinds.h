// app/DocumentWindowKinds.h - the kinds a scene document records for its windows (in a saved
// window layout, and when it closes them) and the module families that show them.
//
// A window layout names the 3D window 'PeRs' and the hierarchy window 'HieG'; the modules
// register the families 'pers' and 'hier'. Every place that opens, finds, saves or closes such
// a window goes through this table.
#pragma once

#include <cstdint>

using OSType = uint32_t;

/// The module families of the 3D window and of the hierarchy.
constexpr OSType kPerspectiveModule = 'pers', kHierarchyModule = 'hier';
/// The recorded kinds of their windows.
constexpr OSType kPerspectiveWindowKind = 'PeRs', kHierarchyWindowKind = 'HieG';

/// One recorded kind and the module family of its windows.
struct TDocumentWindowKind {
    OSType kind;
    OSType family;
};
inline constexpr TDocumentWindowKind kDocumentWindowKinds[] = {
    {kPerspectiveWindowKind, kPerspectiveModule},
    {kHierarchyWindowKind, kHierarchyModule},
};

/// The module family of the windows of a recorded kind; 0 for any other kind.
constexpr OSType ModuleFamilyOfWindowKind(OSType kind) {
    for (const TDocumentWindowKind& entry : kDocumentWindowKinds)
        if (entry.kind == kind) return entry.family;
    return 0;
}

/// The kind recorded for a window of a module family; 0 for a family the table does not name.
constexpr OSType WindowKindOfModuleFamily(OSType family) {
    for (const TDocumentWindowKind& entry : kDocumentWindowKinds)
        if (entry.family == family) return entry.kind;
    return 0;
}
