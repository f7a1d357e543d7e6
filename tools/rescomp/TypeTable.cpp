// tools/rescomp/TypeTable.cpp - which compile function builds each resource type.
#include "tools/rescomp/Compiler.h"

namespace rescomp {
namespace {
// Maps a four-character resource type to the function that compiles its body. The lookup walks a
// constant table from the top and returns a function pointer, which the caller runs on the opened
// entry.
struct TypeEntry {
    uint32_t type;
    CompileFunction compile;
};
// One line per type.
constexpr TypeEntry kTypes[] = {
    {'STR#', CompileStringList},  {'STR ', CompileString},        {'TxSt', CompileTextStyle},
    {'ALRT', CompileAlert},       {'DLOG', CompileDialog},        {'DITL', CompileItemList},
    {'MBAR', CompileMenuBar},     {'CMNU', CompileMenu},          {'ICON', CompileIcon},
    {'cicn', CompileColorIcon},   {'CURS', CompileCursor},        {'PICT', CompilePicture},
    {'TRSL', CompileTranslation}, {'RERR', CompileErrorRanges},   {'FTYP', CompileFileTypes},
    {'Modu', CompileModule},      {'reqX', CompileComponentList}, {'repX', CompileComponentList},
    {'prfs', CompileTokenText},   {'View', CompileView},          {'icl8', CompileIcon8},
    {'ics8', CompileSmallIcon8},
};
} // namespace

CompileFunction FindCompileFunction(uint32_t type) {
    for (const TypeEntry& entry : kTypes)
        if (entry.type == type) return entry.compile;
    // A type without a row is no error: 'vers', for example, has none, so its body goes to the raw
    // compiler.
    return CompileRaw;
}
} // namespace rescomp
