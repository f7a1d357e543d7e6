// components/ExtensionScan.h: the start-up scan of the extension folder and the registration of
// the components its modules describe.
//
// The scan walks the folder recursively, takes only regular files of the module kind (shared
// objects, ".so") and never follows a link that leads out of the folder. Each module's
// components are described in the ".DTA" resource file beside it, or, when there is none, in the
// resource image the module exports.
#pragma once

#include "components/ComponentDescription.h"
#include "components/RequiredComponents.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>
#include <span>

class KResourceFile;
class TComponentRegistry;
class TPlugInModule;

/// The resources the scan reads a module's descriptions from (its resource file or the image
/// the module exports).
class KComponentResources {
public:
    /// Resources of `type` in this file.
    virtual int32_t CountResources(uint32_t type) = 0;
    /// Resource `index` (1-based) of `type`: its bytes (valid until the next call) and id;
    /// false when there is none.
    virtual bool GetIndexedResource(uint32_t type, int32_t index, std::span<const uint8_t>& bytes,
                                    int16_t& id) = 0;
    /// Resource (`type`, `id`); false when there is none.
    virtual bool GetResource(uint32_t type, int16_t id, std::span<const uint8_t>& bytes) = 0;

protected:
    ~KComponentResources() = default;
};

/// Holds one use of a module for a scope (nothing when it does not load).
class TModuleUse {
public:
    explicit TModuleUse(TPlugInModule* module);
    ~TModuleUse();
    TModuleUse(const TModuleUse&) = delete;
    TModuleUse& operator=(const TModuleUse&) = delete;
    bool IsLoaded() const { return fModule != nullptr; }

private:
    TPlugInModule* fModule;
};

/// What the scan needs besides the modules.
struct TScanContext {
    TComponentRegistry* registry = nullptr;
    std::span<const TApiLevel> levels;
    int32_t hostVersion = 0;
    /// Only these components are registered when given (Ctrl held at start-up).
    std::span<const TRequiredComponent> filter;
    bool hasFilter = false;
};

/// The symbol under which a module exports its resource image (the bytes of a resource file,
/// classic layout) and the one that answers its size in bytes.
constexpr const char* kModuleResourceImageSymbol = "TesseraModuleResources";
constexpr const char* kModuleResourceImageSizeSymbol = "TesseraModuleResourcesSize";

/// Opens the resource image that `library` exports under the two symbols above; null when it
/// exports none, its size is 0 or above 16 MB, or the bytes do not open as a resource file.
/// The caller closes the file.
KResourceFile* OpenModuleResourceImage(HMODULE library);

/// Registers the components of one record type ('Comp' or 'COMP') of `resources` for `module`.
/// Records refused by the level check are skipped with alert 1003 (level too low) or 1004
/// (family not listed or level above the host) naming the component. Answers how many records
/// passed the filter.
int32_t LoadModuleComponents(KComponentResources& resources, TPlugInModule* module, uint32_t type,
                             const TScanContext& context);

/// Registers the components `module` describes: from the ".DTA" file beside it ('Comp', then
/// 'COMP' records) when there is one, else through the extension interfaces' reader of the
/// resource image the module exports (`TExtensionInterfaceHooks::enumComponentResources`, handed
/// the module's file name; nothing is registered without it).
void LoadModuleComponentsFromFile(TPlugInModule* module, const TScanContext& context);

/// Walks the extension folder (absolute path) and registers the components of every module
/// found; each module object is handed to the registry. False when it is no folder.
bool ScanExtensionFolders(const char* folder, const TScanContext& context);

/// The start-up scan: reads the API levels ('APIL' 1000) and the host API version ('APIV'
/// 1000) from the current resource chain (-5 when one is missing), keeps the version for
/// `GetHostAPIVersion`, and scans the extension folder, named by item 1 of 'STR#' 9950, below
/// `programFolder` (absolute). With `filter` only the components it lists are registered.
/// False when there is no such folder (or no name for it).
bool ScanExtensionModules(const char* programFolder, const TDynamicArray* filter);

/// The host API version the last scan read (0 before).
int32_t GetHostAPIVersion();

/// Whether the context lets (family, id) be registered: always without a filter, else when the
/// filter lists the pair.
bool ContainsComponentKey(const TScanContext& context, uint32_t family, uint32_t id);

/// Shows alert `alertId` with the component's name as ^0 (through the failure-alert services;
/// nothing when none are installed).
void AlertComponent(int16_t alertId, const TString& name);
