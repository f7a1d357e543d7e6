// components/TComponentRegistry.h: component families, component descriptors and the registry.
//
// Every pluggable piece is a component of a family; families and components are named by
// four-character codes (first character in the high byte). The registry makes instances by a
// built-in creator or through a module's COM class factory, keeps aliases and answers for
// components that are not installed. One registry per process, used on the main thread.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/TString.h"
#include "platform/com/ComTypes.h"

#include <cstdint>
#include <vector>

class TComponentInfo;
struct TComponentFamily;
class TDynamicArray;
class TModuleInfo;
struct TModuleRecord;
class TExternalComponent;
class TMemoryStream;
class TPlugInModule;
class TPointerList;

/// The family's function table for a code component of `module` (null: the family takes COM
/// components only).
using FunctionTableFactory = TPlugInFunctionTable* (*)(TPlugInModule* module);
/// A new, empty instance wrapper of the family's kind.
using InstanceFactory = TExternalComponent* (*)();
/// The instance to keep for an instance read from a component list.
using ComponentAdapter = TExternalComponent* (*)(TExternalComponent* instance);
/// A built-in component's creator.
using ComponentCreator = TExternalComponent* (*)(TComponentInfo* info);

constexpr uint32_t kNoComponent = 'void';
constexpr uint32_t kNoDefaultComponent = '****';

/// What the registry knows of one component (or alias).
class TComponentInfo {
public:
    enum class Kind : int16_t { Code = 0, COM = 1, BuiltIn = 2 };

    TComponentInfo();
    /// Frees the owned parts (an alias owns none of its target's).
    virtual ~TComponentInfo();
    TComponentInfo(const TComponentInfo&) = delete;
    TComponentInfo& operator=(const TComponentInfo&) = delete;

    /// A new descriptor with every field copied; it owns nothing of this one's.
    virtual TComponentInfo* Clone() const;
    /// A new instance (see the registry's contract); null when none can be made.
    virtual TExternalComponent* NewInstance();
    /// 'cint' for built-in components, 'cext' for code and COM components.
    virtual uint32_t GetKind() const;
    /// Releases the module uses this descriptor holds and its function table.
    virtual void Unload();
    /// The module file's name, or the built-in text (item 1 of 'STR#' 5422), into `name`.
    virtual void GetFileName(TString& name) const;
    /// Makes the component's module resources and instance current (`TResourceGuard` takes
    /// them back); nothing for a built-in component.
    virtual void EnterResources();
    /// Whether the component's module has a resource file of its own (built-in: true).
    virtual bool HasResourceFile() const;
    /// Whether `LoadViewDescription` answers a stream.
    virtual bool HasViewDescription();

    Kind GetStorageKind() const;
    uint32_t GetID() const { return fID; }
    uint32_t GetFamily() const { return fFamily; }
    uint32_t GetTargetID() const { return fTargetID; }
    const TString& GetName() const { return fName; }
    const TString& GetSecondName() const { return fSecondName; }
    const TString& GetInformation() const { return fInformation; }
    const TString& GetVersion() const { return fVersion; }
    uint32_t GetFlags() const { return fFlags; }
    int16_t GetResourceID() const { return fResourceID; }
    bool IsAlias() const { return fIsAlias; }
    bool IsHidden() const { return fIsHidden; }
    TPlugInFunctionTable* GetFunctionTable() const { return fFunctionTable; }
    TPlugInModule* GetModule() const { return fModule; }
    const IID& GetInterfaceID() const { return *fInterfaceID; }
    const CLSID& GetClassID() const { return *fClassID; }
    const void* GetPrivateData() const { return fPrivateData; }
    uint32_t GetPrivateDataSize() const { return fPrivateDataSize; }
    uint32_t GetObjectCount() const { return fObjectCount; }

    void SetFlags(uint32_t flags) { fFlags = flags; }
    void SetInformation(const char* text) { fInformation.SetText(text); }
    void SetVersion(const char* text) { fVersion.SetText(text); }
    void SetResourceID(int16_t id) { fResourceID = id; }

    /// The bare plug-in object of a COM component (one more object counted on success); null
    /// for other kinds and on any failure.
    IUnknown* NewCOMObject();
    /// `NewCOMObject`, then the object is told its module file's full path when it offers
    /// `IComponentModulePath` and the module has a file. Null when no object was made.
    IUnknown* CreatePlugInObject();
    /// The parameter map, loaded on first use and kept (an alias answers its target's); an
    /// empty map when the component has none.
    TDynamicArray* GetParamMap();
    /// The component's view description ('XPVW' of its resource id), rewound to its start; null
    /// when it has none. Loaded on first use inside the component's resources and kept (owned;
    /// an alias answers its target's): from the module's resource file when it has one, else
    /// from the module's resource image. A missing description is remembered; any other failure
    /// is passed on and the next call tries again.
    TMemoryStream* LoadViewDescription();

private:
    friend class TComponentRegistry;
    friend struct TComponentFamily;
    /// Family, id, names and the hidden mark ("Hidden" as second name).
    void SetNames(uint32_t family, uint32_t id, const char* name, const char* secondName);
    /// A plug-in of `module`: COM with `classID`, else code with the family's function table.
    void SetPlugIn(const TComponentFamily& family, TPlugInModule* module, const IID* interfaceID,
                   const CLSID* classID);
    /// A copy of `size` bytes (none for null or 0).
    void SetPrivateData(const void* privateData, uint32_t size);

    uint32_t fID = 0;
    uint32_t fTargetID = 0;
    TString63 fName;
    TString63 fSecondName;
    TString255 fInformation;
    TString31 fVersion;
    uint32_t fFlags = 0;
    ComponentCreator fCreator = nullptr;
    InstanceFactory fInstanceFactory = nullptr;
    void* fPrivateData = nullptr;
    uint32_t fPrivateDataSize = 0;
    uint32_t fFamily = 0;
    int16_t fResourceID = -1;
    TPlugInFunctionTable* fFunctionTable = nullptr;
    GUID* fInterfaceID = nullptr;
    GUID* fClassID = nullptr;
    TPlugInModule* fModule = nullptr;
    uint32_t fObjectCount = 0;
    bool fIsAlias = false;
    bool fIsHidden = false;
    TDynamicArray* fParamMap = nullptr; ///< owned unless an alias
    TMemoryStream* fViewDescription = nullptr; ///< owned; null for none or not loaded yet
    bool fViewDescriptionLoaded = false;
};

/// Whether a data component's acceptance block (`data`, `size` bytes: a big-endian 32-bit count,
/// then that many big-endian node kinds) names `kind`. Only the kinds the block holds are read,
/// whatever the count claims; no block accepts nothing.
bool AcceptsNodeKind(const void* data, uint32_t size, uint32_t kind);
/// The same for the private data of the component `info` describes; false for null.
bool AcceptsNodeKind(const TComponentInfo* info, uint32_t kind);

/// One family record, copied by value into the registry's array.
struct TComponentFamily {
    uint32_t family;
    char name[64]; ///< C text, up to 63 characters
    FunctionTableFactory functionTableFactory;
    InstanceFactory instanceFactory;
    ComponentAdapter adapter;
    TPointerList* descriptors; ///< made with the first component
    uint32_t defaultID;
    /// The family flag given at registration (0 or 1).
    uint32_t reserved;

    /// The first descriptor with `id`, or null.
    TComponentInfo* FindComponent(uint32_t id) const;
    /// Descriptor n (1-based) or null when there are none; n must be within 1..count.
    TComponentInfo* GetDescriptor(int32_t n) const;
    int32_t CountDescriptors() const;
    /// An instance of the default component; null for 'void' or a default not installed.
    TExternalComponent* NewDefaultComponent() const;
    /// Unloads and deletes every descriptor and the list.
    void DeleteDescriptors();
    /// A window module from its 'Modu' record: built in with `creator`, else a plug-in of
    /// `module` (COM with `classID`). Makes a `TModuleInfo`, fills it and appends it; a failure
    /// while filling deletes it and is passed on.
    TModuleInfo* AddModule(ComponentCreator creator, TPlugInModule* module, int16_t resourceID,
                           const IID* interfaceID, const CLSID* classID, const void* privateData,
                           uint32_t size, const TModuleRecord& record);
};
static_assert(sizeof(TComponentFamily) % sizeof(void*) == 0, "keeps the array's records aligned");

class TComponentRegistry {
public:
    /// Reads the host version text ('vers' 1) and the replacement list ('repX' 1000) from the
    /// current resource chain; raises -5 when one is missing.
    TComponentRegistry();
    /// `Shutdown` when it has not run.
    ~TComponentRegistry();
    TComponentRegistry(const TComponentRegistry&) = delete;
    TComponentRegistry& operator=(const TComponentRegistry&) = delete;

    /// Appends a family record (no duplicate check: a second record of a code is never found);
    /// `flag` is kept in the record's `reserved` word.
    void RegisterFamily(const char* name, uint32_t family, FunctionTableFactory tableFactory,
                        InstanceFactory instanceFactory, uint32_t defaultID, ComponentAdapter adapter,
                        uint32_t flag = 0);
    TComponentFamily* FindFamily(uint32_t family) const;
    /// Family record `index` (1-based, in registration order); null outside 1..CountFamilies.
    TComponentFamily* GetFamily(int32_t index) const;

    /// Adds a built-in descriptor; answers the family's new descriptor count, 0 when the family
    /// is not registered. `privateData` (may be null) is copied.
    int32_t AddBuiltInComponent(uint32_t family, const char* name, uint32_t id, ComponentCreator creator,
                                const char* secondName, const void* privateData, uint32_t size);
    /// Adds a plug-in descriptor of `module` (shared, not owned): a COM component when
    /// `classID` is given, else a code component with the family's function table. Nothing
    /// when the family is not registered. `privateData` (may be null) is copied.
    void AddPlugInComponent(uint32_t family, const char* name, uint32_t id, TPlugInModule* module,
                            const IID* interfaceID, const CLSID* classID, const char* secondName,
                            const void* privateData, uint32_t size);
    /// A built-in window module described by 'Modu' `resourceID` of the current resource chain
    /// (`ReadModuleDescription`); null when its family is not registered.
    TModuleInfo* AddModule(ComponentCreator creator, int16_t resourceID);
    /// A window module of `module` described by its 'Modu' `resourceID`: COM when `classID` is
    /// given, else code. Null when its family is not registered; a damaged record raises -1.
    TModuleInfo* AddModuleFromPlugIn(TPlugInModule* module, int16_t resourceID, const IID* interfaceID,
                                     const CLSID* classID, const void* privateData, uint32_t size);
    /// Hands the registry a module object to own (freed after the descriptors at shutdown).
    void AdoptModule(TPlugInModule* module);
    /// A copy of the target's descriptor under `newID`; the new count, 0 when the family or
    /// the target is not registered.
    int32_t AddAlias(uint32_t family, uint32_t newID, uint32_t targetID);
    /// The alias's target id, else `id` itself.
    uint32_t ResolveAlias(uint32_t family, uint32_t id) const;
    TComponentInfo* FindComponent(uint32_t family, uint32_t id) const;
    TComponentInfo* FindComponentByClassId(const CLSID& classID) const;

    /// A new instance of (family, id): null for a family not registered; the descriptor's
    /// instance when installed; otherwise null while not asking, else the missing-component
    /// handling.
    TExternalComponent* NewComponent(uint32_t family, uint32_t id);
    IUnknown* NewCOMObject(uint32_t family, uint32_t id);
    /// The family's adapter applied, or the instance; null for a family not registered.
    TExternalComponent* AdaptComponent(uint32_t family, TExternalComponent* instance);
    const void* GetPrivateData(uint32_t family, uint32_t id) const;
    uint32_t GetPrivateDataSize(uint32_t family, uint32_t id) const;

    void StartAsking() { fAskingMode = 3; }
    void StopAsking() { fAskingMode = 0; }
    int16_t GetAskingMode() const { return fAskingMode; }
    /// A component of the replacement list becomes the family default without asking. Any other
    /// is replaced by the default or answered null by the asking mode, asked for first unless
    /// it is 2 or 4 (the batch queue's thread never asks: mode 5): 3, 4 default; 1, 2 null;
    /// 5 raises 1028. -5 for a family not registered.
    TExternalComponent* HandleMissingComponent(uint32_t family, uint32_t id);
    /// How the user is asked about a missing component (family name, id): answers the new
    /// asking mode. Unset, every missing component is replaced by the default (3).
    using AskFunction = int16_t (*)(const char* familyName, uint32_t id);
    void SetAskFunction(AskFunction ask) { fAsk = ask; }

    /// Called once by `Shutdown` before anything is unloaded, newest first: lets go of
    /// components kept for the program's life while their modules are still loaded.
    using ShutdownHook = void (*)();
    void AddShutdownHook(ShutdownHook hook) { fShutdownHooks.push_back(hook); }

    /// Runs the shutdown hooks, shuts the extension interfaces down, then deletes every
    /// family's descriptors (each unloads itself), the family array, then the modules.
    void Shutdown();

    int32_t CountFamilies() const;

private:
    TDynamicArray* fFamilies = nullptr;
    TPointerList* fModules = nullptr;
    TDynamicArray* fReplacements = nullptr;
    int16_t fAskingMode = 0;
    AskFunction fAsk = nullptr;
    std::vector<ShutdownHook> fShutdownHooks;
};

/// The process's registry (null before `CreateComponentRegistry` and after
/// `DeleteComponentRegistry`).
TComponentRegistry* GetComponentRegistry();
/// The family `family` of the process's registry; null without a registry or such a family.
TComponentFamily* FindRegisteredFamily(uint32_t family);
/// Makes the registry (when there is none), then starts the extension interfaces.
TComponentRegistry* CreateComponentRegistry();
/// Shuts the registry down and deletes it.
void DeleteComponentRegistry();

/// The short version text of the program's 'vers' 1, read by the registry's constructor: the
/// version text of every built-in component.
const TString& GetHostVersionText();

/// The name of the cooperative thread of the image module's batch queue: a missing component
/// met there aborts without asking.
constexpr const char* kBatchQueueThreadName = "QueueTessikProcess";
/// Whether the running cooperative thread is the batch queue's.
bool IsBatchQueueThread();

/// The visible descriptors of one family (no aliases, no hidden components), in registration
/// order or sorted by name without case (equal names keep their order). Walk with
/// First/Next until null.
class TComponentIterator {
public:
    enum class Order { Registration, ByName };
    TComponentIterator(const TComponentFamily* family, Order order);
    ~TComponentIterator();
    TComponentIterator(const TComponentIterator&) = delete;
    TComponentIterator& operator=(const TComponentIterator&) = delete;

    TComponentInfo* First();
    TComponentInfo* Next();
    int32_t Count() const;

private:
    TPointerList* fList;
    int32_t fIndex = 0;
};
