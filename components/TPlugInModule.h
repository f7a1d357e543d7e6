// components/TPlugInModule.h: one extension module file, its loading, COM creation and the
// host callbacks offered to module code.
//
// A module is loaded lazily, by absolute path, with an exact use count: every successful
// `Load` is matched by one `Release`, and the shared object is freed when the count returns
// to 0. COM creation runs under one process-wide critical section (the component lock).
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/TString.h"
#include "platform/com/ComTypes.h"
#include "platform/winapi/WinApi.h"

/// "DllInitVTCom": called once after loading with the host service object of the extension
/// interfaces.
using DllInitVTComFunction = void (*)(IUnknown* host);
/// "DllInitVTComWin": called once after loading with the program's instance and main window.
using DllInitVTComWinFunction = void (*)(void* instance, void* frameWindow);

class TPlugInModule {
public:
    /// For the module at the absolute `path`; not loaded, resource file not looked at.
    explicit TPlugInModule(const char* path);
    /// Frees the shared object if uses are still held (they are a caller's bug).
    ~TPlugInModule();
    TPlugInModule(const TPlugInModule&) = delete;
    TPlugInModule& operator=(const TPlugInModule&) = delete;

    /// Adds one use, loading the module on the first; true when it is loaded. A load that
    /// fails adds no use and answers false. The init entries run once, when loaded, inside a
    /// resource guard on the module and a failure frame: a failure from them restores the
    /// guard, undoes the load and is passed on.
    bool Load();
    /// Drops one use; at 0 frees the shared object (`CoFreeLibrary` when it has a
    /// "DllGetClassObject" entry, else `FreeLibrary`). Nothing when no use is held.
    void Release();

    /// Whether the module has a resource file of its own (the ".DTA" file beside it, a regular
    /// file, not a link); looked at once.
    bool HasResourceFile();
    /// Opens the module's resource file (when it has one) in front of the calling thread's
    /// resource chain and makes it current, then makes the module's instance current. The file
    /// keeps the number its first opening got. A `TResourceGuard` takes it out again.
    void EnterResources();
    /// -1 not looked at, -3 no resource file, -2 one never opened, else its file number.
    int16_t GetResourceFileState() const { return fResourceFileState; }
    /// The module file's full path.
    const THeapString& GetPath() const { return fPath; }
    /// The path of the module's resource file: the module path with its extension replaced by
    /// "DTA".
    void GetResourceFilePath(TString& path) const;
    /// The file name of the module (its last path element).
    void GetFileName(TString& name) const;

    int32_t GetUseCount() const { return fUses; }
    HINSTANCE GetInstance() const { return fInstance; }
    DllGetClassObjectFunction GetClassObjectEntry() const { return fGetClassObject; }

private:
    THeapString fPath;
    HINSTANCE fInstance = nullptr;
    DllGetClassObjectFunction fGetClassObject = nullptr;
    DllInitVTComFunction fInitVTCom = nullptr;
    DllInitVTComWinFunction fInitVTComWin = nullptr;
    int32_t fUses = 0;
    int16_t fResourceFileState = -1;
};

/// Makes the host-callback table and the component lock (when missing) and registers the host
/// callbacks. Runs first at start-up; a second call keeps what exists.
void InstallPlugInCallbacks();
/// Deletes the host-callback table.
void RemovePlugInCallbacks();
/// Deletes the component lock; false when there was none.
bool FreeComponentLock();

/// Makes a COM object of class `clsid` in `module` under the component lock: loads the module
/// (one use), asks its class object and `IClassFactory::CreateInstance`. On success the object
/// holds the module use; on any failure the use is given back. Answers the last HRESULT;
/// E_FAIL when nothing could be tried (no module, no load, no "DllGetClassObject"). A failure
/// raised by the module is passed on with the lock left and the use given back.
HRESULT CreateCOMComponent(TPlugInModule* module, const CLSID& clsid, IUnknown* outer, uint32_t context,
                           const IID& iid, void** object);

/// "VTDLLExport": registers an exported function of a code component under a name of the form
/// family$id$function; raises -8 for a name without family and id. Answers 0.
int16_t ExportFunctionCallback(PlugInFunction function, const char* name);

/// Splits family$id$function: true with the codes and the function name's start when the name
/// has at least 11 characters and '$' as fifth and tenth; else false and the whole text is the
/// function name.
bool ParseExportName(const char* name, uint32_t& family, uint32_t& id, const char*& function);

/// "VTDLLStackSpace": the stack space a module may assume free.
constexpr int32_t kModuleStackSpace = 4096;
