/*
 * Fills the outline import's type list, built-in readers first and registered filters after, and
 * leaves it untouched for other kinds.
 */
#include "app/OutlineImportTypes.h"

#include "draw2d_import/TFilterRegistry.h"
#include "framework/KFileType.h"

void AddOutlineImportTypes(int32_t kind, TPointerList& list) {
    if (kind != kOutlineImportKind) return;
    ReadFileTypes(kIllustratorFileTypes, list);
    ReadFileTypes(kMetafileFileTypes, list);
    if (const TFilterRegistry* registry = GetFilterRegistry()) registry->AppendImportFileTypes(list);
}
