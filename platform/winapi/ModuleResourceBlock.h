// platform/winapi/ModuleResourceBlock.h: the layout of the Win32 resources an extension module
// carries, one exported data block that the resource compiler writes and LoadLibrary reads
// (`winapi::RegisterModuleResources`). Only constants: the compiler includes it too.
//
// The module exports the block and its size in bytes beside its resource image:
//   extern "C" const uint8_t TesseraModuleWin32Resources[];        (4-byte aligned)
//   extern "C" const uint32_t TesseraModuleWin32ResourcesSize;
// Every number is a little-endian 32-bit word; every record starts on a 4-byte boundary.
//   header  magic 'W32R' (kModuleBlockMagic), version 1, entry count
//   entry   type (RT_DIALOG, RT_ICON, ...; kModuleStringType for a string), numeric id, name length
//           (0: the resource is known by its id), data size; then the name's bytes (no
//           terminator), padding to 4, the data, padding to 4
// A string entry's data is its Windows-1252 text (no terminator) and its id the string's id. The
// block's size must be exactly what its header and entries take; any other block is refused
// whole.
#pragma once

#include <cstdint>

namespace winapi {

inline constexpr const char* kModuleBlockSymbol = "TesseraModuleWin32Resources";
inline constexpr const char* kModuleBlockSizeSymbol = "TesseraModuleWin32ResourcesSize";
inline constexpr uint32_t kModuleBlockMagic = 0x52323357; // the bytes "W32R"
inline constexpr uint32_t kModuleBlockVersion = 1;
inline constexpr uint32_t kModuleBlockHeaderSize = 12;
inline constexpr uint32_t kModuleBlockEntrySize = 16;
/// The type of a string entry (the string-table type, whose blocks the reader builds itself).
inline constexpr uint32_t kModuleStringType = 6;

} // namespace winapi
