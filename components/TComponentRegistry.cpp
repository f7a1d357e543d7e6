// components/TComponentRegistry.cpp
#include "components/TComponentRegistry.h"

#include "components/ExtensionInterfaces.h"
#include "components/ModuleInfo.h"
#include "components/RequiredComponents.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "interfaces/ComponentInterfaces.h"

#include <algorithm>
#include <cstring>

namespace {

// Set by CreateComponentRegistry and cleared by DeleteComponentRegistry. An alias looks up its
// target through it when it makes a COM object.
TComponentRegistry* gRegistry = nullptr;

constexpr uint32_t kBuiltInFlags = 0x300000;
// The failure number raised when HandleMissingComponent ends in mode 5.
constexpr int16_t kMissingComponentAbort = 1028;
constexpr int16_t kBuiltInTexts = 5422; // 1: the file name of built-ins, 2: their information

// Filled by the registry's constructor and copied into the version of built-in descriptors, so it
// has to be read before the first of them is added.
TString255 gHostVersionText;

/// 'vers' 1: a 32-bit version number, a 16-bit region code, then the short version text.
void ReadHostVersionText() {
    KResourceRef vers = GetResource('vers', 1);
    if (!vers) {
        Failure(-5, 0);
        return;
    }
    const int32_t size = vers->GetSize();
    // Offset 6 holds the length byte of the text, so 7 bytes must exist before it may be read, and
    // the text must end inside the resource. With a length of 5, a size of 12 passes (7 + 5 = 12)
    // and a size of 11 fails.
    if (size < 7 || 7 + vers->GetData()[6] > size) {
        Failure(-1, 0);
        return;
    }
    gHostVersionText.SetPascal(vers->GetData() + 6);
}

// Gives the caller a block of its own, or null for null or empty input. SetPrivateData relies on
// that null to store a size of 0.
void* CopyBlock(const void* data, uint32_t size) {
    if (!data || size == 0) return nullptr;
    void* block = AllocBlock(size);
    std::memcpy(block, data, size);
    return block;
}

// Without a source the GUID stays zeroed, which is the state of a new descriptor until SetPlugIn
// fills it.
GUID* NewGuidBlock(const GUID* from) {
    GUID* block = static_cast<GUID*>(NewZeroedBlock(1, sizeof(GUID)));
    if (from) *block = *from;
    return block;
}

} // namespace

// Recognises the thread by its name. Without a thread manager or a current cooperative thread the
// answer is false.
bool IsBatchQueueThread() {
    TCoThreadManager* manager = GetCoThreadManager();
    TCoThread* current = manager ? manager->Current() : nullptr;
    return current && std::strcmp(current->Name(), kBatchQueueThreadName) == 0;
}

// TComponentInfo ------------------------------------------------------------------------------

TComponentInfo::TComponentInfo() {
    // Both blocks exist from the start because SetPlugIn writes the IDs through these pointers.
    fInterfaceID = NewGuidBlock(nullptr);
    fClassID = NewGuidBlock(nullptr);
}

TComponentInfo::~TComponentInfo() {
    // An alias shares these pointers with its target, so freeing them here as well would free them
    // twice.
    if (fIsAlias) return;
    delete fParamMap;
    delete fViewDescription;
    delete fFunctionTable;
    FreeBlock(fInterfaceID);
    FreeBlock(fClassID);
    FreeBlock(fPrivateData);
}

// The private data, function table and GUIDs are shared, not duplicated, so the copy depends on
// the original staying alive. The parameter map and view description are not carried over.
// AddAlias afterwards replaces the two IDs.
TComponentInfo* TComponentInfo::Clone() const {
    TComponentInfo* copy = new TComponentInfo;
    // The constructor gave the copy its own GUID blocks. They have to go before the shared
    // pointers replace them, or they would leak.
    FreeBlock(copy->fInterfaceID);
    FreeBlock(copy->fClassID);
    copy->fID = fID;
    copy->fTargetID = fTargetID;
    copy->fName = fName;
    copy->fSecondName = fSecondName;
    copy->fInformation = fInformation;
    copy->fVersion = fVersion;
    copy->fFlags = fFlags;
    copy->fCreator = fCreator;
    copy->fInstanceFactory = fInstanceFactory;
    copy->fPrivateData = fPrivateData;
    copy->fPrivateDataSize = fPrivateDataSize;
    copy->fFamily = fFamily;
    copy->fResourceID = fResourceID;
    copy->fFunctionTable = fFunctionTable;
    copy->fInterfaceID = fInterfaceID;
    copy->fClassID = fClassID;
    copy->fModule = fModule;
    copy->fIsHidden = fIsHidden;
    copy->fIsAlias = true; // refers to the target's parts without owning them
    return copy;
}

// The order of the tests matters: a code component has both a function table and a module, so the
// table must be tested first. A COM component has only the module.
TComponentInfo::Kind TComponentInfo::GetStorageKind() const {
    if (fFunctionTable) return Kind::Code;
    if (fModule) return Kind::COM;
    return Kind::BuiltIn;
}

uint32_t TComponentInfo::GetKind() const {
    return GetStorageKind() == Kind::BuiltIn ? 'cint' : 'cext';
}

// Built-in descriptors use their own creator, COM ones the family's instance factory around a new
// plug-in object. Null means that no instance could be made, and is the fixed answer for code
// components.
TExternalComponent* TComponentInfo::NewInstance() {
    switch (GetStorageKind()) {
    case Kind::BuiltIn: {
        if (!fCreator) return nullptr;
        TExternalComponent* instance = fCreator(this);
        if (instance) instance->SetComponentInfo(this);
        return instance;
    }
    case Kind::COM: {
        IUnknown* object = CreatePlugInObject();
        if (!object) return nullptr;
        TExternalComponent* instance = fInstanceFactory ? fInstanceFactory() : nullptr;
        if (!instance) {
            // No instance exists to hold the object, so its reference is given up here. On the
            // path below no Release follows, because the object goes to the instance.
            object->Release();
            return nullptr;
        }
        instance->SetComponentInfo(this);
        instance->SetPlugInObject(object);
        return instance;
    }
    case Kind::Code:
        return nullptr;
    }
    return nullptr;
}

IUnknown* TComponentInfo::NewCOMObject() {
    if (GetStorageKind() != Kind::COM) return nullptr;
    void* object = nullptr;
    HRESULT result = CreateCOMComponent(fModule, *fClassID, nullptr, 0, *fInterfaceID, &object);
    // A success code with a null object counts as a failure too.
    if (FAILED(result) || !object) return nullptr;
    // The module use the object holds belongs to the descriptor until it unloads; for an alias
    // it is counted on the target, which owns the module uses.
    TComponentInfo* owner = this;
    if (fIsAlias && gRegistry) {
        if (TComponentInfo* target = gRegistry->FindComponent(fFamily, fTargetID)) owner = target;
    }
    // Two objects made through an alias and one through its target leave the target with a count
    // of 3, and its Unload then releases the module three times.
    ++owner->fObjectCount;
    return static_cast<IUnknown*>(object);
}

IUnknown* TComponentInfo::CreatePlugInObject() {
    IUnknown* object = NewCOMObject();
    // Only an object whose module has a nonempty path is told that path. Otherwise it is returned
    // as created.
    if (!object || !fModule || fModule->GetPath().GetByteLength() == 0) return object;
    void* pathInterface = nullptr;
    // The path interface is optional: an object that lacks it is still returned. The reference
    // gained by the query is released after use, which leaves the one from creation.
    if (SUCCEEDED(object->QueryInterface(IID_IComponentModulePath, &pathInterface)) && pathInterface) {
        auto* modulePath = static_cast<IComponentModulePath*>(pathInterface);
        modulePath->SetModulePath(fModule->GetPath().GetText());
        modulePath->Release();
    }
    return object;
}

void TComponentInfo::Unload() {
    switch (GetStorageKind()) {
    case Kind::Code:
        // The table belongs to the target, which disposes of it in its own Unload.
        if (fIsAlias) break;
        // Only a resolved table has a module use to give back. Dispose runs before the Release, so
        // the module is still held while the table is being disposed of.
        if (fFunctionTable->IsResolved()) {
            fFunctionTable->Dispose();
            if (fModule) fModule->Release();
        }
        delete fFunctionTable;
        fFunctionTable = nullptr;
        break;
    case Kind::COM:
        // Gives back one module use for each object counted in NewCOMObject and ends with a count
        // of 0.
        for (; fObjectCount > 0; --fObjectCount) fModule->Release();
        // Without a module GetStorageKind no longer answers COM, so a second Unload takes the
        // built-in branch and does nothing.
        fModule = nullptr;
        if (!fIsAlias) {
            FreeBlock(fInterfaceID);
            FreeBlock(fClassID);
        }
        // An owner must not free the blocks again in its destructor, and an alias must not keep
        // pointers that its target is about to free. FindComponentByClassId tests for this null.
        fInterfaceID = fClassID = nullptr;
        break;
    case Kind::BuiltIn:
        break;
    }
}

void TComponentInfo::SetNames(uint32_t family, uint32_t id, const char* name, const char* secondName) {
    fID = id;
    fFamily = family;
    fName.SetText(name);
    // A null second name keeps the text already there, and the hidden mark below is derived from
    // whichever text is then present.
    if (secondName) fSecondName.SetText(secondName);
    fIsHidden = fSecondName.Equals(TString15("Hidden"));
}

void TComponentInfo::SetPlugIn(const TComponentFamily& family, TPlugInModule* module, const IID* interfaceID,
                               const CLSID* classID) {
    fInstanceFactory = family.instanceFactory;
    // The class ID decides the kind: with one the descriptor becomes a COM component, without one
    // the family's table factory makes it a code component. If there is no factory or it gives
    // null, the module is not stored either. A missing interface ID leaves the zeroed block as it
    // is.
    if (classID) {
        fModule = module;
        if (interfaceID) *fInterfaceID = *interfaceID;
        *fClassID = *classID;
    } else {
        if (family.functionTableFactory) fFunctionTable = family.functionTableFactory(module);
        if (fFunctionTable) fModule = module;
    }
}

void TComponentInfo::SetPrivateData(const void* privateData, uint32_t size) {
    fPrivateData = CopyBlock(privateData, size);
    fPrivateDataSize = fPrivateData ? size : 0;
}

void TComponentInfo::GetFileName(TString& name) const {
    if (fModule)
        fModule->GetFileName(name);
    else
        GetIndexedString(name, kBuiltInTexts, 1);
}

void TComponentInfo::EnterResources() {
    if (fModule) fModule->EnterResources(); // built-in components have none
}

bool TComponentInfo::HasResourceFile() const {
    // Without a module the answer is true, although EnterResources then has nothing to enter.
    return fModule ? fModule->HasResourceFile() : true;
}

// TComponentFamily ----------------------------------------------------------------------------

TComponentInfo* TComponentFamily::FindComponent(uint32_t id) const {
    // Lists count from 1, and a missing list counts as 0 entries. The first match wins, so a later
    // descriptor with the same ID is not reached by this lookup.
    for (int32_t i = 1; i <= CountDescriptors(); ++i) {
        TComponentInfo* info = static_cast<TComponentInfo*>(descriptors->At(i));
        if (info->GetID() == id) return info;
    }
    return nullptr;
}

TComponentInfo* TComponentFamily::GetDescriptor(int32_t n) const {
    return descriptors ? static_cast<TComponentInfo*>(descriptors->At(n)) : nullptr;
}

int32_t TComponentFamily::CountDescriptors() const {
    return descriptors ? descriptors->Count() : 0;
}

TExternalComponent* TComponentFamily::NewDefaultComponent() const {
    // A family without a default and a default that is not registered both give null.
    if (defaultID == kNoComponent) return nullptr;
    TComponentInfo* info = FindComponent(defaultID);
    return info ? info->NewInstance() : nullptr;
}

void TComponentFamily::DeleteDescriptors() {
    if (!descriptors) return;
    // Aliases first: they refer to their targets' parts.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 1; i <= descriptors->Count(); ++i) {
            TComponentInfo* info = static_cast<TComponentInfo*>(descriptors->At(i));
            // Pass 0 handles the aliases and pass 1 the rest. A target in pass 0 compares false
            // with true, differs and is skipped.
            if (info->IsAlias() != (pass == 0)) continue;
            info->Unload();
        }
    // Deleting starts only after all descriptors are unloaded, so no Unload can meet one that is
    // already gone.
    for (int32_t i = 1; i <= descriptors->Count(); ++i)
        delete static_cast<TComponentInfo*>(descriptors->At(i));
    delete descriptors;
    descriptors = nullptr;
}

// TComponentRegistry --------------------------------------------------------------------------

TComponentRegistry::TComponentRegistry() {
    ReadHostVersionText();
    // release() hands the list over to the raw pointer, which the destructor deletes.
    fReplacements = ReadReplacementList().release();
}

TComponentRegistry::~TComponentRegistry() {
    Shutdown();
    delete fReplacements;
}

int32_t TComponentRegistry::CountFamilies() const {
    return fFamilies ? fFamilies->Count() : 0;
}

void TComponentRegistry::RegisterFamily(const char* name, uint32_t family, FunctionTableFactory tableFactory,
                                        InstanceFactory instanceFactory, uint32_t defaultID,
                                        ComponentAdapter adapter, uint32_t flag) {
    // The array is made by the first registration. Until then CountFamilies gives 0 and the
    // lookups find nothing.
    if (!fFamilies) fFamilies = new TDynamicArray(sizeof(TComponentFamily));
    TComponentFamily record = {};
    record.family = family;
    if (name) {
        // A name of 70 bytes is cut to its first 63. No terminator is copied: the record was
        // zeroed, so a shorter name is already followed by a zero byte.
        size_t length = std::strlen(name);
        if (length > 63) length = 63;
        std::memcpy(record.name, name, length);
    }
    record.functionTableFactory = tableFactory;
    record.instanceFactory = instanceFactory;
    record.adapter = adapter;
    record.defaultID = defaultID;
    record.reserved = flag;
    // Indices start at 1, so Count() + 1 appends. Of two records with the same family code,
    // FindFamily returns the earlier.
    fFamilies->InsertAt(fFamilies->Count() + 1, &record);
}

TComponentFamily* TComponentRegistry::FindFamily(uint32_t family) const {
    for (int32_t i = 1; i <= CountFamilies(); ++i) {
        auto* record = reinterpret_cast<TComponentFamily*>(fFamilies->Get(i));
        if (record->family == family) return record;
    }
    return nullptr;
}

TComponentFamily* TComponentRegistry::GetFamily(int32_t index) const {
    // Valid indices run from 1 to CountFamilies(); 0 and anything beyond the last give null.
    if (index < 1 || index > CountFamilies()) return nullptr;
    return reinterpret_cast<TComponentFamily*>(fFamilies->Get(index));
}

namespace {

void AddDescriptor(TComponentFamily& family, TComponentInfo* info) {
    // The list is created with the family's first descriptor, so a family without components keeps
    // a null list.
    if (!family.descriptors) family.descriptors = new TPointerList;
    family.descriptors->Append(info);
}

} // namespace

// Returns the new descriptor's position in its family, counted from 1, or 0 if the family is not
// registered. Families therefore have to be registered before their components.
int32_t TComponentRegistry::AddBuiltInComponent(uint32_t family, const char* name, uint32_t id,
                                                ComponentCreator creator, const char* secondName,
                                                const void* privateData, uint32_t size) {
    TComponentFamily* record = FindFamily(family);
    if (!record) return 0;
    TComponentInfo* info = new TComponentInfo;
    info->SetNames(family, id, name, secondName);
    info->fFlags = kBuiltInFlags;
    info->fCreator = creator;
    GetIndexedString(info->fInformation, kBuiltInTexts, 2);
    // The version field may be shorter than the host's text, so the number of bytes passed is the
    // smaller of the text's length and the field's capacity.
    info->fVersion.SetBytes(gHostVersionText.GetText(),
                            std::min(gHostVersionText.GetByteLength(), info->fVersion.GetCapacity()));
    info->SetPrivateData(privateData, size);
    AddDescriptor(*record, info);
    return record->CountDescriptors();
}

void TComponentRegistry::AddPlugInComponent(uint32_t family, const char* name, uint32_t id,
                                            TPlugInModule* module, const IID* interfaceID,
                                            const CLSID* classID, const char* secondName,
                                            const void* privateData, uint32_t size) {
    TComponentFamily* record = FindFamily(family);
    // An unregistered family is passed over silently, with no result to tell the caller.
    if (!record) return;
    TComponentInfo* info = new TComponentInfo;
    info->SetNames(family, id, name, secondName);
    info->SetPrivateData(privateData, size);
    // The family record is needed here because it supplies the instance factory and the function
    // table factory.
    info->SetPlugIn(*record, module, interfaceID, classID);
    AddDescriptor(*record, info);
}

TModuleInfo* TComponentFamily::AddModule(ComponentCreator creator, TPlugInModule* module, int16_t resourceID,
                                         const IID* interfaceID, const CLSID* classID,
                                         const void* privateData, uint32_t size, const TModuleRecord& record) {
    auto* info = new TModuleInfo;
    // The steps that fill the descriptor run inside a failure frame. A failure in one of them
    // deletes the descriptor and is raised again with the same number and message, so the family's
    // list receives only complete descriptors.
    TFailureFrame frame;
    try {
        info->SetNames(family, record.id, record.name.GetText(), record.secondName.GetText());
        info->SetPrivateData(privateData, size);
        // A creator makes a built-in descriptor, which gets no module. Otherwise SetPlugIn chooses
        // between COM and code by the class ID.
        if (creator) {
            info->fCreator = creator;
            info->fInstanceFactory = instanceFactory;
        } else {
            info->SetPlugIn(*this, module, interfaceID, classID);
        }
        info->SetRecord(record);
        info->fResourceID = resourceID;
        frame.Remove();
    } catch (const TFailure& failure) { // the half-filled descriptor was never registered
        delete info;
        Failure(failure.Number(), failure.Message());
    }
    AddDescriptor(*this, info);
    return info;
}

TModuleInfo* TComponentRegistry::AddModule(ComponentCreator creator, int16_t resourceID) {
    return ReadModuleDescription(creator, nullptr, resourceID, nullptr, nullptr, nullptr, 0);
}

TModuleInfo* TComponentRegistry::AddModuleFromPlugIn(TPlugInModule* module, int16_t resourceID,
                                                     const IID* interfaceID, const CLSID* classID,
                                                     const void* privateData, uint32_t size) {
    // Shares ReadModuleDescription with AddModule. Here the creator is null and the module is
    // given, there it is the other way round.
    return ReadModuleDescription(nullptr, module, resourceID, interfaceID, classID, privateData, size);
}

// The registry takes over the module: Shutdown deletes it after the descriptors that may still
// release it.
void TComponentRegistry::AdoptModule(TPlugInModule* module) {
    if (!fModules) fModules = new TPointerList;
    fModules->Append(module);
}

int32_t TComponentRegistry::AddAlias(uint32_t family, uint32_t newID, uint32_t targetID) {
    TComponentFamily* record = FindFamily(family);
    if (!record) return 0;
    // The target must already be registered in the same family; otherwise nothing is added and the
    // result is 0.
    TComponentInfo* target = record->FindComponent(targetID);
    if (!target) return 0;
    TComponentInfo* alias = target->Clone();
    alias->fID = newID;
    // ResolveAlias reads this ID to get from the new ID back to the target, and NewCOMObject uses
    // it to find the descriptor that counts the module uses.
    alias->fTargetID = targetID;
    AddDescriptor(*record, alias);
    return record->CountDescriptors();
}

uint32_t TComponentRegistry::ResolveAlias(uint32_t family, uint32_t id) const {
    TComponentInfo* info = FindComponent(family, id);
    // Follows one step only. An ID that is unknown or not an alias comes back unchanged.
    return info && info->IsAlias() ? info->GetTargetID() : id;
}

TComponentInfo* TComponentRegistry::FindComponent(uint32_t family, uint32_t id) const {
    TComponentFamily* record = FindFamily(family);
    return record ? record->FindComponent(id) : nullptr;
}

TComponentInfo* TComponentRegistry::FindComponentByClassId(const CLSID& classID) const {
    for (int32_t f = 1; f <= CountFamilies(); ++f) {
        auto* record = reinterpret_cast<TComponentFamily*>(fFamilies->Get(f));
        for (int32_t i = 1; i <= record->CountDescriptors(); ++i) {
            TComponentInfo* info = record->GetDescriptor(i);
            // The class ID pointer is null once a COM descriptor has been unloaded, so it is
            // tested before the comparison. An alias shares its target's class ID but stands later
            // in the list, so the target is found first.
            if (info->fClassID && IsEqualGUID(*info->fClassID, classID)) return info;
        }
    }
    return nullptr;
}

TExternalComponent* TComponentRegistry::NewComponent(uint32_t family, uint32_t id) {
    TComponentFamily* record = FindFamily(family);
    if (!record) return nullptr;
    // A registered component ends here even if NewInstance gives null. The handling of missing
    // components is for IDs without a descriptor, and mode 0 switches it off.
    if (TComponentInfo* info = record->FindComponent(id)) return info->NewInstance();
    if (fAskingMode == 0) return nullptr;
    return HandleMissingComponent(family, id);
}

IUnknown* TComponentRegistry::NewCOMObject(uint32_t family, uint32_t id) {
    TComponentInfo* info = FindComponent(family, id);
    return info ? info->NewCOMObject() : nullptr;
}

TExternalComponent* TComponentRegistry::AdaptComponent(uint32_t family, TExternalComponent* instance) {
    TComponentFamily* record = FindFamily(family);
    if (!record) return nullptr;
    // A family without an adapter returns the instance itself; an unregistered family gives null.
    return record->adapter ? record->adapter(instance) : instance;
}

const void* TComponentRegistry::GetPrivateData(uint32_t family, uint32_t id) const {
    TComponentInfo* info = FindComponent(family, id);
    // The block still belongs to the descriptor, so the pointer is valid only as long as the
    // descriptor lives.
    return info ? info->GetPrivateData() : nullptr;
}

uint32_t TComponentRegistry::GetPrivateDataSize(uint32_t family, uint32_t id) const {
    TComponentInfo* info = FindComponent(family, id);
    return info ? info->GetPrivateDataSize() : 0;
}

TExternalComponent* TComponentRegistry::HandleMissingComponent(uint32_t family, uint32_t id) {
    TComponentFamily* record = FailIfNull(FindFamily(family));
    if (!record) return nullptr;
    // A pair on the replacement list gets the family's default without a question, and the asking
    // mode stays as it was.
    if (IsComponentListed(fReplacements, family, id)) return record->NewDefaultComponent();
    // Modes 2 and 4 are lasting answers: 4 keeps giving the default and 2 keeps giving null. Other
    // modes are decided afresh, so an answer of 3 gives the default for this request and the next
    // missing component asks again. The batch queue thread is not asked but set to 5, which fails
    // below. Without an ask function the mode becomes 3.
    if (fAskingMode != 4 && fAskingMode != 2) {
        if (IsBatchQueueThread())
            fAskingMode = 5;
        else
            fAskingMode = fAsk ? fAsk(record->name, id) : 3;
    }
    switch (fAskingMode) {
    case 3:
    case 4:
        return record->NewDefaultComponent();
    case 5:
        Failure(kMissingComponentAbort, 0);
        return nullptr;
    default:
        return nullptr;
    }
}

void TComponentRegistry::Shutdown() {
    // The hook added last runs first. Each is copied and removed before its call, so a hook that
    // adds another during the call still has it run, and none is called twice.
    while (!fShutdownHooks.empty()) {
        const ShutdownHook hook = fShutdownHooks.back();
        fShutdownHooks.pop_back();
        hook();
    }
    if (auto shutdown = GetExtensionInterfaceHooks().shutdown) shutdown();
    // Descriptors go before the modules because their Unload still calls Release on them.
    for (int32_t i = 1; i <= CountFamilies(); ++i)
        reinterpret_cast<TComponentFamily*>(fFamilies->Get(i))->DeleteDescriptors();
    delete fFamilies;
    // Clearing this pointer and the module list lets the destructor call Shutdown again after an
    // explicit call without deleting anything twice.
    fFamilies = nullptr;
    if (fModules) {
        for (int32_t i = 1; i <= fModules->Count(); ++i) delete static_cast<TPlugInModule*>(fModules->At(i));
        delete fModules;
        fModules = nullptr;
    }
}

TComponentRegistry* GetComponentRegistry() {
    return gRegistry;
}

TComponentFamily* FindRegisteredFamily(uint32_t family) {
    return gRegistry ? gRegistry->FindFamily(family) : nullptr;
}

TComponentRegistry* CreateComponentRegistry() {
    // A repeated call returns the existing registry and does not run the init hook again.
    if (gRegistry) return gRegistry;
    gRegistry = new TComponentRegistry;
    // The hook runs after gRegistry is set, so it can already reach the registry through
    // GetComponentRegistry.
    if (auto init = GetExtensionInterfaceHooks().init) init();
    return gRegistry;
}

void DeleteComponentRegistry() {
    // The pointer is cleared only after the delete, so hooks that run during Shutdown still find
    // the registry.
    delete gRegistry;
    gRegistry = nullptr;
}

const TString& GetHostVersionText() {
    return gHostVersionText;
}

// TComponentIterator --------------------------------------------------------------------------

TComponentIterator::TComponentIterator(const TComponentFamily* family, Order order)
    : fList(new TPointerList) {
    // A null family leaves an empty list, so Count gives 0.
    if (!family) return;
    for (int32_t i = 1; i <= family->CountDescriptors(); ++i) {
        TComponentInfo* info = family->GetDescriptor(i);
        // Aliases and components marked hidden are left out, so Count can be smaller than the
        // family's CountDescriptors.
        if (info->IsAlias() || info->IsHidden()) continue;
        // By default the descriptor goes to the end. By name it goes before the first entry with a
        // greater name: B, A, C gives B, then A B, then A B C. Equal names keep their order of
        // registration because only a greater name stops the search.
        int32_t at = fList->Count() + 1;
        if (order == Order::ByName)
            for (int32_t j = 1; j <= fList->Count(); ++j)
                if (static_cast<TComponentInfo*>(fList->At(j))->GetName().GreaterThan(info->GetName())) {
                    at = j;
                    break;
                }
        fList->InsertAt(at, info);
    }
}

TComponentIterator::~TComponentIterator() {
    // Only the list is deleted; the descriptors in it belong to their family.
    delete fList;
}

TComponentInfo* TComponentIterator::First() {
    // Starts the walk again at the first entry, so First has to precede the calls of Next.
    fIndex = 1;
    return static_cast<TComponentInfo*>(fList->At(fIndex));
}

TComponentInfo* TComponentIterator::Next() {
    ++fIndex;
    return static_cast<TComponentInfo*>(fList->At(fIndex));
}

int32_t TComponentIterator::Count() const {
    return fList->Count();
}

// Acceptance of data components ------------------------------------------------------------------

bool AcceptsNodeKind(const void* data, uint32_t size, uint32_t kind) {
    // The block is a big-endian 32-bit count followed by that many 32-bit kinds. The test for 4
    // bytes makes the count readable and keeps size - 4 below from wrapping around.
    if (!data || size < 4) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A count larger than the block accepts only the kinds present.
    const uint32_t count = std::min(BigEndian32(bytes), (size - 4) / 4);
    // With a size of 12 and a stored count of 5, (12 - 4) / 4 = 2, so only two kinds are compared,
    // at offsets 4 and 8.
    for (uint32_t i = 0; i < count; ++i)
        if (BigEndian32(bytes + 4 + 4 * i) == kind) return true;
    return false;
}

bool AcceptsNodeKind(const TComponentInfo* info, uint32_t kind) {
    // A null descriptor accepts nothing, and one without private data is turned down by the null
    // test of the other overload.
    return info && AcceptsNodeKind(info->GetPrivateData(), info->GetPrivateDataSize(), kind);
}
