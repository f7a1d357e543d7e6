// bench/ModuleBenchProgram.h: the program as the module benches start it: OS threads on, the
// program's resources (and each worker thread's own), the host's interfaces, the registry with
// the program's families and the scanned extension folder, the shaders, the painted-shape lists
// and the format plug-ins, with a folder of its own under build/bench/ for the pictures a bench
// saves.
#pragma once

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/WorkerResourceContexts.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "paint/shapes/InitPaint.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <filesystem>
#include <string>

class TModuleBenchProgram {
public:
    /// `processors` as NUMBER_OF_PROCESSORS; pictures go to build/bench/`outputFolder`.
    TModuleBenchProgram(const std::string& processors, const char* outputFolder)
        : fFolder(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path()),
          fProcessors(processors), fThreading(fProcessors.c_str()),
          fResources((fFolder / "bin/tessera.DTA").c_str()),
          fWorkerResources((fFolder / "bin/tessera.DTA").c_str()) {
        InstallExtensionAPI();
        InstallSceneInterfaces();
        InstallPlugInCallbacks();
        fRegistry = CreateComponentRegistry();
        extension_test::RegisterModuleFamilies(*fRegistry);
        fScanned = ScanExtensionModules((fFolder / "bin").c_str(), nullptr);
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
        ScanPlugInFolder(fPlugIns, (fFolder / "bin/Plug-Ins").c_str(), kPlugInCreator, kFormatKind);
        SetImageFormatPlugIns(&fPlugIns);
        fOutput = fFolder / "bench" / outputFolder;
        std::filesystem::create_directories(fOutput);
    }
    TModuleBenchProgram(const TModuleBenchProgram&) = delete;
    TModuleBenchProgram& operator=(const TModuleBenchProgram&) = delete;

    /// Whether the scan ran and registered component `id` of `family`.
    bool Has(OSType family, OSType id) const { return fScanned && fRegistry->FindComponent(family, id); }
    std::filesystem::path File(const std::string& name) const { return fOutput / name; }

private:
    std::filesystem::path fFolder;
    std::string fProcessors;
    OSThreadingScope fThreading;
    component_test::TProgramResources fResources;
    // Every worker thread gets an application context and resource chain of its own, as the
    // program's worker hooks give it: workers entering a module's resources on the main thread's
    // chain would tear it (a chain that loops back on itself hangs the next resource look-up).
    WorkerResourceContexts fWorkerResources;
    TComponentRegistry* fRegistry = nullptr;
    bool fScanned = false;
    TPointerList fPlugIns;
    std::filesystem::path fOutput;
};
