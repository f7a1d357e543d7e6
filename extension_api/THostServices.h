// extension_api/THostServices.h - the host service object behind `IHostServices`: one per
// process (made by `InitExtensionAPI`), plain count, and the progress state of positions 8 to 11.
//
// The document manager is reached through the hooks of HostDocumentHooks.h, the parameter dialog
// through TStdPMAPWindow.h and the application's colour settings through ApplicationColors.h;
// `RefreshObject` touches only the nodes LiveSceneNodes.h knows to live. The data addresses that
// `GetComponentResource` hands out stay valid while the object lives.
//
// CreateInstance asks the primitive class factory, then the node class factory (installed by the
// interfaces that make those objects), then makes the host's own classes (the two stream classes
// and the image map texture here; the other image and the mesh classes registered by their
// interfaces), then the component registry's
// COM components; what none of them makes goes to the platform's CoCreateInstance unchanged.
//
// The progress state is not locked: positions 8 to 11 belong to the main thread and its
// cooperative threads. Every other position may be called on any thread.
#pragma once

#include "foundation/ResourceFile.h"
#include "interfaces/IHostServices.h"

#include <cstdint>
#include <vector>

class TString;

class THostServices final : public IHostServices {
public:
    /// Count 1.
    THostServices() = default;
    /// Forgets the process-wide object when it is this one. `ShutdownExtensionAPI` deletes the
    /// process-wide object whatever its count.
    ~THostServices();
    THostServices(const THostServices&) = delete;
    THostServices& operator=(const THostServices&) = delete;

    /// `IID_IUnknown` and `IID_IHostServices`: this object; the identities of the service objects
    /// (while they exist): them; each with a reference on this object.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// Frees the object at 0 (the process-wide object is then gone: `GetHostServices` answers
    /// null).
    ULONG Release() override;

    HRESULT Yield(int32_t ticks) override;
    uint32_t GetTickCount() override;
    int32_t GetRandom() override;
    HRESULT SetRandomSeed(int32_t seed) override;
    HRESULT Reserved7() override;
    HRESULT BeginProgress(const char* message, int32_t steps) override;
    HRESULT UpdateProgress(int32_t part) override;
    HRESULT SetProgressStep(int32_t step) override;
    HRESULT EndProgress() override;
    HRESULT RaiseFailure(int32_t error, int32_t message) override;
    void** GetTopHandler() override;
    CatchFailureFunction GetCatchFailure() override;
    void* AllocBlock(uint32_t size) override;
    void* NewZeroedBlock(uint32_t count, uint32_t size) override;
    void* ResizeBlock(void* block, uint32_t size) override;
    HRESULT FreeBlock(void* block) override;
    HRESULT CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                           void** object) override;
    int32_t RefreshObject(void* node) override;
    HRESULT GetVersion(int32_t* major, int32_t* minor, char* stage, int32_t* build) override;
    int32_t GetAPIVersion() override;
    HRESULT GetIndexedString(char* text, int32_t id, int32_t index) override;
    HRESULT Reserved24() override;
    HRESULT Reserved25() override;
    HRESULT Reserved26() override;
    TAnimValue* NewAnimValue(uint32_t type) override;
    TAnimValue* ReadAnimValue(ITokenStream* stream) override;
    HRESULT WriteAnimValue(TAnimValue* value, ITokenStream* stream) override;
    HRESULT GetHostInfo(void* value, uint32_t selector) override;
    IUnknown* NewTweener(uint32_t type) override;
    int32_t Alert(int32_t id, const char* text0, const char* text1, const char* text2) override;
    HRESULT Reserved33(int32_t value) override;
    HRESULT Reserved34(int32_t value) override;
    HRESULT BeginImportReport() override;
    HRESULT AddImportReportLine(int32_t kind, const char* text, int32_t flag) override;
    HRESULT ShowImportReport(int32_t first, int32_t second) override;
    HRESULT GetInterfaceColor(int32_t kind, uint16_t* rgb) override;
    HRESULT WriteTweener(IUnknown* tweener, ITokenStream* stream) override;
    IUnknown* ReadTweener(ITokenStream* stream) override;
    uint32_t PoseDialog(int16_t viewId, void* params, PoseDialogCallback callback, void* client) override;
    HRESULT OpenModuleWindow(uint32_t family, void* object, IUnknown* parent, void** window) override;
    HRESULT ChooseFileToOpen(char* path, uint32_t* fileType) override;
    HRESULT ChooseFileToSave(char* path, void* unused) override;
    HRESULT GetComponentResource(uint32_t family, uint32_t id, uint32_t type, void** data) override;
    HRESULT EnterComponentResources(uint32_t family, uint32_t id, void** guard) override;
    HRESULT LeaveComponentResources(void* guard) override;
    HRESULT GetSelectedNode(ISceneNode** node) override;

    /// The progress nesting: 0 outside nested `BeginProgress` calls.
    int32_t GetProgressNesting() const { return fProgressNesting; }
    /// The running progress task, or null.
    void* GetProgressTask() const { return fProgressTask; }

private:
    /// A resource whose data position 45 handed out; kept loaded while the object lives, since the
    /// extension keeps the address.
    struct THandedResource {
        uint32_t family, id, type;
        KResourceRef resource;
    };

    uint32_t fCount = 1;
    std::vector<THandedResource> fHandedResources;
    void* fProgressTask = nullptr;
    int32_t fProgressNesting = 0;
};

/// The progress task of positions 8 to 11, as the progress display offers it. The controls'
/// `TProgressTask` is installed from the start (made with the step count, the title and the
/// cancellable flag set, then `Begin`, `Update`, `SetStep`, `End`); tests install their own.
struct TProgressTaskHooks {
    /// A new task of `steps` steps titled `message`, begun.
    void* (*begin)(const TString& message, int32_t steps) = nullptr;
    /// `part` of a step done (`TProgressTask::Update` with the part and 0).
    void (*update)(void* task, int32_t part) = nullptr;
    /// `TProgressTask::SetStep`.
    void (*setStep)(void* task, int32_t step) = nullptr;
    /// Ends the task when it was begun and deletes it.
    void (*end)(void* task) = nullptr;
};
void SetProgressTaskHooks(const TProgressTaskHooks& hooks);
/// The hooks over the controls' `TProgressTask`, installed from the start.
TProgressTaskHooks DefaultProgressTaskHooks();

/// A class factory of `CreateInstance`: S_OK with the object in `object` when it makes `classId`
/// (with the five arguments of `CreateInstance`), anything else when it does not.
using HostClassFactory = HRESULT (*)(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                                     void** object);
/// Installs the primitive class factory (asked first) and the node class factory (asked second);
/// null removes one.
void SetPrimitiveClassFactory(HostClassFactory factory);
void SetNodeClassFactory(HostClassFactory factory);

/// Makes an object of one of the host's own classes with one reference (which `CreateInstance`
/// releases after asking it for the interface), or null.
using HostObjectMaker = IUnknown* (*)();
/// Adds (or, with null, removes) a class that `CreateInstance` makes itself, such as the image and
/// mesh classes of `IHostServices.h`. The two stream classes are built in.
void RegisterHostClass(const CLSID& classId, HostObjectMaker maker);
