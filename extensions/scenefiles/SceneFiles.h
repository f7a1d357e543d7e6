// extensions/scenefiles/SceneFiles.h: the "SceneFiles" module's components, the program's own
// scene files: an importer ('3Din') for each native scene file type and an exporter ('3Dou') for
// each type the program writes, each with its type's scene file version.
//
// Header-only, shared by the module and its tests.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

namespace scene_files {

using OSType = uint32_t;

/// A native scene file type: the file-type key (also the component id of its importer and
/// exporter), the version its exporter writes (0: no exporter), and the component's class id.
struct TNativeType {
    OSType key;
    int16_t version;
    CLSID importer;
    CLSID exporter;
};

/// The current format ('vtl ', ".tsc") at version 5; 'vtl4' (".ts4") and 'vtl3' (".ts3") at
/// versions 4 and 3; 'vts ' (".tss") is read only.
inline constexpr TNativeType kNativeTypes[] = {
    {'vtl ', 5,
     {0x255A12FC, 0x703D, 0x404E, {0x9E, 0x9B, 0x7B, 0x4C, 0xF1, 0x20, 0xEC, 0xF9}},
     {0x104FDB0B, 0x388E, 0x4769, {0x9A, 0x1F, 0xC4, 0x7B, 0x10, 0x1D, 0x04, 0x56}}},
    {'vtl4', 4,
     {0x63BB5F0A, 0x0BB7, 0x4AB0, {0x96, 0x0E, 0x3F, 0xB6, 0x2B, 0xD2, 0x1D, 0x78}},
     {0xC9638882, 0x621B, 0x4440, {0xA4, 0xC8, 0xC0, 0xB1, 0x4D, 0x2E, 0xB5, 0x43}}},
    {'vtl3', 3,
     {0x8B7911DC, 0x2A39, 0x4223, {0x96, 0xA8, 0x13, 0x26, 0xFB, 0xD5, 0x5F, 0xBB}},
     {0xDFDE329E, 0x6D7C, 0x4790, {0x9B, 0x30, 0x1E, 0x00, 0x0D, 0xC2, 0x2B, 0x13}}},
    {'vts ', 0,
     {0x601746FC, 0x46F3, 0x4B7A, {0x84, 0x73, 0xC6, 0xD8, 0x22, 0x77, 0x71, 0x07}},
     {}},
};

/// The side of the preview the exporters ask for, in pixels.
constexpr int16_t kPreviewSide = 64;

/// The pass names of the scene streams the module reads and writes.
constexpr const char* kReadPassName = "Open Scene";
constexpr const char* kWritePassName = "Save Scene";

/// The buffer of the file streams the module opens.
constexpr int32_t kFileBufferSize = 200000;

} // namespace scene_files
