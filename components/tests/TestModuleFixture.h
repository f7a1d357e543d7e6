// Helpers over the test extension module shared by the component host's tests.
#pragma once

#include "components/ExtensionScan.h"
#include "platform/winapi/ComLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

/// Whether the shared object at `path` is loaded in the process now.
inline bool IsModuleLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

/// The test module's descriptions as a resource file in the ".DTA" layout (built beside the module
/// as "TestModuleDescriptions.DTA").
inline std::vector<uint8_t> TestModuleDescriptions() {
    std::filesystem::path path(TESSERA_TEST_MODULE);
    path.replace_filename("TestModuleDescriptions.DTA");
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Writes the test module's descriptions to the ".DTA" file beside the module at `modulePath`:
/// the component host alone reads no module's own image (the extension interfaces do).
inline void WriteTestModuleResourceFile(const std::filesystem::path& modulePath) {
    std::vector<uint8_t> image = TestModuleDescriptions();
    std::filesystem::path dta = modulePath;
    dta.replace_extension("DTA");
    std::ofstream(dta, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

/// Copies the test module to `modulePath` with `WriteTestModuleResourceFile`.
inline void CopyTestModuleWithResourceFile(const std::filesystem::path& modulePath) {
    std::filesystem::copy_file(TESSERA_TEST_MODULE, modulePath);
    WriteTestModuleResourceFile(modulePath);
}
