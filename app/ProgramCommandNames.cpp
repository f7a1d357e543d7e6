// app/ProgramCommandNames.cpp - the program's command namer.
#include "app/ProgramCommandNames.h"

#include "extension_api/TExtensionCommand.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"

#include <algorithm>
#include <vector>

namespace {

// Built at the first call, so a static initialiser in another file can already add a number.
std::vector<int32_t>& NamedNumbers() {
    static std::vector<int32_t> numbers;
    return numbers;
}

using TNamer = const TString* (*)(KCommand*);

std::vector<TNamer>& AddedNamers() {
    static std::vector<TNamer> namers;
    return namers;
}

} // namespace

// A null or repeated namer is ignored; a repeated one keeps its first place in the asking order.
void AddProgramCommandNamer(TNamer namer) {
    std::vector<TNamer>& namers = AddedNamers();
    if (namer && std::find(namers.begin(), namers.end(), namer) == namers.end()) namers.push_back(namer);
}

void AddProgramCommandName(int32_t number) {
    std::vector<int32_t>& numbers = NamedNumbers();
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
}

const TString* NameOfProgramCommand(KCommand* command) {
    if (!command) return nullptr;
    if (const TString* own = NameOfExtensionCommand(command)) return own;
    // The loop walks the list itself, so a namer must not add another namer while it is being
    // asked.
    for (TNamer namer : AddedNamers())
        if (const TString* named = namer(command)) return named;
    const int32_t number = command->GetCommandNumber();
    const std::vector<int32_t>& numbers = NamedNumbers();
    // The range is tested before the cast below, which would fold a large number onto another
    // string: 65636 would read 'STR ' 100.
    if (number < -32768 || number > 32767 ||
        std::find(numbers.begin(), numbers.end(), number) == numbers.end())
        return nullptr;
    // The text lives until the next name is asked for; the menus copy it at once.
    static TString255 name;
    GetResourceString(name, int16_t(number));
    // An empty text counts as no name, so the menu text is used instead.
    return name.GetCharCount() > 0 ? &name : nullptr;
}

void InstallProgramCommandNamer() {
    SetCommandNamer(&NameOfProgramCommand);
}
