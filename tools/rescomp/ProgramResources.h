// tools/rescomp/ProgramResources.h - the resources compiled into the program file: icons by
// name, the string table and the version record, in the system's binary layouts, written out
// as a C++ source that registers them with the platform's resource table at start-up.
//
//   win32 icon "AppIcon" { colors { "." none "k" 0x000000 } image 32 { rows } image 16 { rows } }
//   win32 string 1 "text"
//   win32 version { fileversion 1 0 0 0 productversion 1 0 0 0 value "ProductVersion" "1.0" }
//   win32 dialog "Name" child { rect x y width height  font 8 "MS Sans Serif"
//                               checkbox 1040 "Text" { rect x y width height } ... }
//   win32 dialog "Name" popup "Title" { rect ...  font 8 "Helv"
//                               button 1 "OK" { rect x y width height default } ... }
//   win32 menu "Name" { popup "Text" { item "&Close" 0xF060  separator } ... }
//   win32 dialog 300 { rect x y width height  font 8 "MS Sans Serif" [weight 700] [italic]
//                      [charset 0]  [style 0x...]  [title "Text"]
//                      control "msctls_trackbar32" 'long' "" { rect x y width height [style 0x..]
//                                                              [exstyle 0x..] [help n] [disabled]
//                                                              [hidden] } ... }
//       An extended template (32-bit item ids, given as numbers or four-character codes; items
//       by class name, child and visible always) under a numeric id; the dialog is a child
//       panel (DS_CONTROL, DS_3DLOOK) unless `style` gives its whole style.
//
// A program's entries become a C++ source (EmitSource); a module's become one data block in the
// layout of platform/winapi/ModuleResourceBlock.h (EmitModuleBlock).
#pragma once

#include "tools/rescomp/Compiler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

class ProgramResources {
public:
    /// Reads one `win32` entry (the parser stands after the word `win32`).
    void Read(Parser& parser);
    /// The C++ source that registers everything read for the program's instance.
    std::string EmitSource() const;
    /// Everything read as a module's resource block.
    std::vector<uint8_t> EmitModuleBlock() const;
    bool IsEmpty() const { return fEntries.empty() && fStrings.empty(); }

private:
    struct Entry {
        int type;         ///< RT_ICON 3, RT_MENU 4, RT_DIALOG 5, RT_GROUP_ICON 14, RT_VERSION 16
        std::string name; ///< a name, or empty for `id`
        int id = 0;
        std::vector<uint8_t> bytes;
    };
    void ReadIcon(Parser& parser);
    void ReadVersion(Parser& parser);
    void ReadDialog(Parser& parser);
    void ReadExtendedDialog(Parser& parser);
    void ReadMenu(Parser& parser);

    std::vector<Entry> fEntries;
    std::vector<std::pair<int, std::string>> fStrings; // id, Windows-1252 text
    int fNextIconId = 1;
};

} // namespace rescomp
