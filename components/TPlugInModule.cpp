// components/TPlugInModule.cpp
#include "components/TPlugInModule.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "platform/winapi/ComLibrary.h"

#include <cstring>
#include <sys/stat.h>

// The system time in ticks of 16 ms, from the platform layer the foundation links.
uint32_t TickCount();

namespace {

// Null before InstallPlugInCallbacks and after RemovePlugInCallbacks; LookupHostCallback then
// answers the stub, so a caller gets a callable pointer at any time.
TPlugInFunctionTable* gHostCallbacks = nullptr;
TCriticalSection* gComponentLock = nullptr;

/// Enters the component lock for a scope (no lock before start-up made it).
class TComponentLockScope {
public:
    // The pointer is copied here so that the destructor leaves the lock this scope entered,
    // whatever gComponentLock holds by then.
    TComponentLockScope() : fLock(gComponentLock) {
        if (fLock) EnterCritical(fLock);
    }
    ~TComponentLockScope() {
        if (fLock) LeaveCritical(fLock);
    }
    TComponentLockScope(const TComponentLockScope&) = delete;
    TComponentLockScope& operator=(const TComponentLockScope&) = delete;

private:
    TCriticalSection* fLock;
};

template <class F>
PlugInFunction AsEntry(F function) {
    // The table stores one pointer type for all signatures, so whoever looks an entry up must cast
    // it back to the function's real type before calling it.
    return reinterpret_cast<PlugInFunction>(function);
}

// Host callbacks: each body runs at the module boundary, so that a failure raised inside
// reaches the module's own frame.
int16_t ExportCallback(PlugInFunction function, const char* name) {
    return RunForModule([&] { return ExportFunctionCallback(function, name); });
}
uint32_t TickCountCallback() {
    return RunForModule([] { return TickCount(); });
}
int32_t StackSpaceCallback() {
    return kModuleStackSpace;
}
void SetupResourceCallback(TPlugInModule* module, KResourceFile** saved) {
    return RunForModule([&] {
        // The chain is saved before EnterResources puts the module's file in front of it; saved
        // afterwards, it would include that file and the matching restore would not take it out.
        if (saved) {
            KAppContext* context = GetAppContext();
            *saved = context ? context->GetCurrentChain() : nullptr;
        }
        if (module) module->EnterResources();
    });
}
void RestoreResourceCallback(TPlugInModule* /*module*/, KResourceFile* saved) {
    return RunForModule([&] { RestoreResourceChain(saved); });
}

} // namespace

// TPlugInModule -------------------------------------------------------------------------------

TPlugInModule::TPlugInModule(const char* path) : fPath(path) {}

TPlugInModule::~TPlugInModule() {
    // Setting the count to 1 makes a single Release reach 0 and free the module, however many uses
    // are left: with 3 held, the count goes 3, 1, 0.
    if (fUses > 0) {
        fUses = 1;
        Release();
    }
}

bool TPlugInModule::Load() {
    if (fUses > 0) {
        ++fUses;
        return true;
    }
    HINSTANCE instance = CoLoadLibrary(fPath.GetText(), FALSE);
    if (!instance) return false; // no use is kept for a load that failed
    // The instance and the count are set before the init entries run: EnterResources makes
    // fInstance current, and the Release in the handler below unloads only if it finds a use to
    // drop.
    fInstance = instance;
    fUses = 1;
    fGetClassObject = ::GetClassObjectEntry(instance);
    fInitVTCom = reinterpret_cast<DllInitVTComFunction>(GetProcAddress(instance, "DllInitVTCom"));
    fInitVTComWin = reinterpret_cast<DllInitVTComWinFunction>(GetProcAddress(instance, "DllInitVTComWin"));
    TFailureFrame frame;
    try {
        {
            // The guard sits in an inner block, so its destructor has put the resource chain back
            // before the handler can unload the module.
            TResourceGuard guard = TResourceGuard::ForModule(this);
            IUnknown* host = nullptr;
            if (auto hostServices = GetExtensionInterfaceHooks().hostServices) host = hostServices();
            if (fInitVTCom) fInitVTCom(host);
            // FIXME: the main frame window comes with the application shell; null until then.
            if (fInitVTComWin) fInitVTComWin(GetModuleHandle(nullptr), nullptr);
        }
        frame.Remove();
    } catch (const TFailure& failure) { // the guard is restored: undo the load, pass the failure on
        Release();
        Failure(failure.Number(), failure.Message());
        return false; // no frame to raise on
    }
    return true;
}

void TPlugInModule::Release() {
    if (fUses <= 0) return;
    if (--fUses > 0) return;
    // The entry found at load time picks the matching way to free the library, so it must be
    // tested before it is cleared below.
    if (fGetClassObject)
        CoFreeLibrary(fInstance);
    else
        FreeLibrary(fInstance);
    // The entry pointers lead into the freed library and are cleared with it. fResourceFileState
    // stays, so a module loaded again keeps its resource file number.
    fInstance = nullptr;
    fGetClassObject = nullptr;
    fInitVTCom = nullptr;
    fInitVTComWin = nullptr;
}

void TPlugInModule::GetResourceFilePath(TString& path) const {
    const char* text = fPath.GetText();
    const char* slash = std::strrchr(text, '/');
    // The search for the dot starts at the last slash, so a dot in a directory name is not taken
    // for an extension. "/a/mod.so" has its dot at 6 and gives "/a/mod.DTA"; "/a.b/mod" has none
    // after the slash and gives "/a.b/mod.DTA".
    const char* dot = std::strrchr(slash ? slash : text, '.');
    int32_t stem = dot ? static_cast<int32_t>(dot - text) : fPath.GetByteLength();
    path.SetBytes(text, stem);
    TString15 extension(".DTA");
    path.Append(extension);
}

bool TPlugInModule::HasResourceFile() {
    if (fResourceFileState == -1) {
        TString1023 path;
        GetResourceFilePath(path);
        // A link is not followed: the file must lie where the module lies.
        struct stat status;
        // The answer is kept for the life of this object: a file that appears or goes away later
        // does not change it.
        fResourceFileState = lstat(path.GetText(), &status) == 0 && S_ISREG(status.st_mode) ? -2 : -3;
    }
    return fResourceFileState != -3;
}

void TPlugInModule::EnterResources() {
    KAppContext* context = GetAppContext();
    // HasResourceFile also settles the state, so the test for -2 further down never meets -1.
    if (context && HasResourceFile()) {
        TString1023 path;
        GetResourceFilePath(path);
        if (KResourceFile* file = OpenResourceFile(path.GetText())) {
            // The old chain is linked behind the file before the file becomes current; the other
            // way round, GetCurrentChain would answer the file itself and the old chain would be
            // lost.
            file->SetNextFile(context->GetCurrentChain());
            context->SetCurrentChain(file);
            // The first opening records the file's number and moves the state off -2; each later
            // opening makes a new file object, which is given that recorded number.
            if (fResourceFileState == -2)
                fResourceFileState = file->GetFileNumber();
            else
                file->SetFileNumber(fResourceFileState);
        }
    }
    SetCurrentInstance(fInstance);
}

void TPlugInModule::GetFileName(TString& name) const {
    const char* text = fPath.GetText();
    const char* slash = std::strrchr(text, '/');
    name.SetText(slash ? slash + 1 : text);
}

// Host callbacks, lock and COM creation -------------------------------------------------------

void InstallPlugInCallbacks() {
    if (!gComponentLock) gComponentLock = NewCriticalSection();
    // Lock and table are tested separately, so a call after only one of them was removed makes
    // just that one again.
    if (gHostCallbacks) return;
    gHostCallbacks = new TPlugInFunctionTable(nullptr);
    // The table keeps the name pointers without copying them, which string literals allow. A
    // registration that finds no memory is passed over, and its name then resolves to the stub.
    gHostCallbacks->AddFunction(AsEntry(&ExportCallback), "VTDLLExport");
    gHostCallbacks->AddFunction(AsEntry(&CatchFailure), "VTDLLsetjmp");
    gHostCallbacks->AddFunction(AsEntry(&JumpToFrame), "VTDLLlongjmp");
    gHostCallbacks->AddFunction(AsEntry(&GetTopHandler), "GetGTopHandler");
    gHostCallbacks->AddFunction(AsEntry(&FailureFromModule), "VTDLLFailure");
    gHostCallbacks->AddFunction(AsEntry(&TickCountCallback), "VTDLLTickCount");
    gHostCallbacks->AddFunction(AsEntry(&StackSpaceCallback), "VTDLLStackSpace");
    gHostCallbacks->AddFunction(AsEntry(&SetupResourceCallback), "VTDLLxSetupResource");
    gHostCallbacks->AddFunction(AsEntry(&RestoreResourceCallback), "VTDLLxRestoreResource");
}

void RemovePlugInCallbacks() {
    delete gHostCallbacks;
    gHostCallbacks = nullptr;
}

bool FreeComponentLock() {
    if (!gComponentLock) return false;
    DisposeCriticalSection(gComponentLock);
    gComponentLock = nullptr;
    return true;
}

PlugInFunction LookupHostCallback(const char* name) {
    return gHostCallbacks ? gHostCallbacks->Lookup(name) : &MissingCallbackStub;
}

HRESULT CreateCOMComponent(TPlugInModule* module, const CLSID& clsid, IUnknown* outer, uint32_t /*context*/,
                           const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Held until return, so the load, the creation and any Release on a failure path run as one
    // step for other callers of this function.
    TComponentLockScope lock;
    if (!module || !module->Load()) return E_FAIL;
    HRESULT result = E_FAIL;
    TFailureFrame frame;
    try {
        if (DllGetClassObjectFunction entry = module->GetClassObjectEntry()) {
            IClassFactory* factory = nullptr;
            result = entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
            if (SUCCEEDED(result) && factory) {
                result = factory->CreateInstance(outer, iid, object);
                // The factory is needed only for this one call and is released whether or not
                // CreateInstance succeeded.
                factory->Release();
            } else if (SUCCEEDED(result)) {
                result = E_FAIL;
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) { // give the use back, then pass the failure on
        *object = nullptr;
        module->Release();
        Failure(failure.Number(), failure.Message());
        return E_FAIL; // no frame to raise on
    }
    // A success code with a null object counts as a failure. Only a real object skips the Release
    // below and so keeps the use that Load added.
    if (FAILED(result) || !*object) {
        if (SUCCEEDED(result)) result = E_FAIL;
        *object = nullptr;
        module->Release();
    }
    return result;
}

// Exported functions --------------------------------------------------------------------------

bool ParseExportName(const char* name, uint32_t& family, uint32_t& id, const char*& function) {
    // The outputs are set before the check, so a refused name leaves both codes 0 and the function
    // name equal to the whole text, or null for a null name.
    family = id = 0;
    function = name;
    // The length 11 is 4 + 1 + 4 + 1 and at least one character of function name; testing it first
    // keeps the reads at 4 and 9 inside the text.
    if (!name || std::strlen(name) < 11 || name[4] != '$' || name[9] != '$') return false;
    auto code = [](const char* text) {
        // The first character goes into the highest byte. The cast to uint8_t keeps a character
        // above 127 from spreading its sign over the other bytes. "abcd$efgh$Run" gives
        // 0x61626364, 0x65666768 and "Run".
        return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
               uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
    };
    family = code(name);
    id = code(name + 5);
    function = name + 10;
    return true;
}

int16_t ExportFunctionCallback(PlugInFunction function, const char* name) {
    uint32_t family, id;
    const char* functionName;
    if (!ParseExportName(name, family, id, functionName)) Failure(-8, 0);
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentInfo* info = registry ? registry->FindComponent(family, id) : nullptr;
    // An unknown component, one of another kind or one without a table is passed over with the
    // same 0 as a registration, so the module cannot tell the difference.
    if (!info || info->GetKind() != 'cext' || !info->GetFunctionTable()) return 0;
    // functionName points into the caller's text and the table does not copy it, so that text must
    // stay in place as long as the table may be searched.
    info->GetFunctionTable()->AddFunction(function, functionName); // -108 is ignored
    return 0;
}
