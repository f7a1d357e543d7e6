// extension_api/THostServices.cpp
#include "extension_api/THostServices.h"

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/TStreamInterface.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "platform/com/ComHeld.h"
#include "platform/com/ComLibrary.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/TAnimValue.h"
#include "scene/TTweener.h"

#include <cstring>
#include <memory>

namespace {

TProgressTaskHooks gProgressHooks;
HostClassFactory gPrimitiveClassFactory = nullptr;
HostClassFactory gNodeClassFactory = nullptr;

struct THostClass {
    CLSID classId;
    HostObjectMaker maker;
};
/// The image and mesh classes of `IHostServices.h` at most.
constexpr int kMaxHostClasses = 8;
THostClass gHostClasses[kMaxHostClasses];

IUnknown* NewFileStreamObject() {
    return static_cast<IFileStream*>(new TFileStreamInterface);
}

IUnknown* NewTokenStreamObject() {
    return NewUnopenedTokenStream();
}

/// An object of one of the host's own classes with its creation reference, or null.
IUnknown* MakeHostObject(const CLSID& classId) {
    if (IsEqualGUID(classId, CLSID_FileStream)) return NewFileStreamObject();
    if (IsEqualGUID(classId, CLSID_TokenStream)) return NewTokenStreamObject();
    for (const THostClass& entry : gHostClasses)
        if (entry.maker && IsEqualGUID(entry.classId, classId)) return entry.maker();
    if (TComponentRegistry* registry = GetComponentRegistry())
        if (TComponentInfo* info = registry->FindComponentByClassId(classId)) return info->NewCOMObject();
    return nullptr;
}

/// The host stream inside a token stream interface, with one reference; null when it has none.
TStream* HostStreamOf(ITokenStream* stream) {
    void* answer = nullptr;
    if (!stream || stream->QueryInterface(IID_HostStream, &answer) != S_OK) return nullptr;
    return static_cast<TStream*>(answer);
}

/// Releases an animatable value unless it is handed on.
struct ValueReleaser {
    void operator()(TAnimValue* value) const { value->Release(); }
};

TTweener* AsTweener(IUnknown* tweener) {
    return tweener ? static_cast<TTweener*>(static_cast<ITweener*>(tweener)) : nullptr;
}

IUnknown* AsUnknown(TTweener* tweener) {
    return tweener ? static_cast<IUnknown*>(static_cast<ITweener*>(tweener)) : nullptr;
}

} // namespace

void SetProgressTaskHooks(const TProgressTaskHooks& hooks) {
    gProgressHooks = hooks;
}

void SetPrimitiveClassFactory(HostClassFactory factory) {
    gPrimitiveClassFactory = factory;
}

void SetNodeClassFactory(HostClassFactory factory) {
    gNodeClassFactory = factory;
}

void RegisterHostClass(const CLSID& classId, HostObjectMaker maker) {
    THostClass* free = nullptr;
    for (THostClass& entry : gHostClasses) {
        if (entry.maker && IsEqualGUID(entry.classId, classId)) {
            entry.maker = maker;
            return;
        }
        if (!entry.maker && !free) free = &entry;
    }
    // More classes than the table holds would be our bug: the class is then not made.
    if (maker && free) *free = {classId, maker};
}

// IUnknown ------------------------------------------------------------------------------------

THostServices::~THostServices() {
    ForgetHostServices(this);
}

HRESULT THostServices::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    IUnknown* answer = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IHostServices))
        answer = static_cast<IHostServices*>(this);
    else
        answer = GetServiceObject(iid);
    if (!answer) return E_NOINTERFACE;
    AddRef();
    *object = answer;
    return S_OK;
}

ULONG THostServices::AddRef() {
    return ++fCount;
}

ULONG THostServices::Release() {
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

// Cooperative threads and the clock -------------------------------------------------------------

HRESULT THostServices::Yield(int32_t ticks) {
    return RunForModule([&] {
        if (ticks == -1)
            CoYield(0);
        else
            CoYieldBackground(ticks);
        return S_OK;
    });
}

uint32_t THostServices::GetTickCount() {
    return RunForModule([] { return TickCount(); });
}

int32_t THostServices::GetRandom() {
    return 0;
}

HRESULT THostServices::SetRandomSeed(int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::Reserved7() {
    return E_NOTIMPL;
}

// Progress ------------------------------------------------------------------------------------

HRESULT THostServices::BeginProgress(const char* message, int32_t steps) {
    return RunForModule([&] {
        if (fProgressTask) {
            ++fProgressNesting;
            return S_OK;
        }
        TString255 title;
        if (message) title.SetBytes(message, static_cast<int32_t>(strnlen(message, title.GetCapacity())));
        if (gProgressHooks.begin) fProgressTask = gProgressHooks.begin(title, steps);
        return S_OK;
    });
}

HRESULT THostServices::UpdateProgress(int32_t part) {
    return RunForModule([&] {
        if (fProgressTask && fProgressNesting == 0 && gProgressHooks.update)
            gProgressHooks.update(fProgressTask, part);
        return S_OK;
    });
}

HRESULT THostServices::SetProgressStep(int32_t step) {
    return RunForModule([&] {
        if (fProgressTask && fProgressNesting == 0 && gProgressHooks.setStep)
            gProgressHooks.setStep(fProgressTask, step);
        return S_OK;
    });
}

HRESULT THostServices::EndProgress() {
    return RunForModule([&] {
        if (fProgressNesting > 0) {
            --fProgressNesting;
        } else if (fProgressTask) {
            void* task = fProgressTask;
            fProgressTask = nullptr;
            if (gProgressHooks.end) gProgressHooks.end(task);
        }
        return S_OK;
    });
}

// Failures and memory -----------------------------------------------------------------------------

HRESULT THostServices::RaiseFailure(int32_t error, int32_t message) {
    FailureFromModule(ShortValue(error), message);
    return S_OK;
}

void** THostServices::GetTopHandler() {
    return reinterpret_cast<void**>(::GetTopHandler());
}

CatchFailureFunction THostServices::GetCatchFailure() {
    return reinterpret_cast<CatchFailureFunction>(&::CatchFailure);
}

void* THostServices::AllocBlock(uint32_t size) {
    return RunForModule([&] { return ::AllocBlock(size); });
}

void* THostServices::NewZeroedBlock(uint32_t count, uint32_t size) {
    return RunForModule([&] { return ::NewZeroedBlock(count, size); });
}

void* THostServices::ResizeBlock(void* block, uint32_t size) {
    return RunForModule([&] { return ::ResizeBlock(block, size); });
}

HRESULT THostServices::FreeBlock(void* block) {
    return RunForModule([&] {
        ::FreeBlock(block);
        return S_OK;
    });
}

// Objects by class ------------------------------------------------------------------------------

HRESULT THostServices::CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                                      void** object) {
    return RunForModule([&] {
        if (gPrimitiveClassFactory && gPrimitiveClassFactory(classId, outer, context, iid, object) == S_OK)
            return S_OK;
        if (gNodeClassFactory && gNodeClassFactory(classId, outer, context, iid, object) == S_OK) return S_OK;
        if (IUnknown* made = MakeHostObject(classId)) {
            // The object lives on only through the reference the answer took.
            const HRESULT result = made->QueryInterface(iid, object);
            made->Release();
            if (SUCCEEDED(result)) return result;
        }
        return CoCreateInstance(classId, outer, context, iid, object);
    });
}

int32_t THostServices::RefreshObject(void*) {
    return 0;
}

HRESULT THostServices::GetVersion(int32_t*, int32_t*, char*, int32_t*) {
    return E_NOTIMPL;
}

int32_t THostServices::GetAPIVersion() {
    return GetHostAPIVersion();
}

HRESULT THostServices::GetIndexedString(char*, int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::Reserved24() {
    return E_NOTIMPL;
}

HRESULT THostServices::Reserved25() {
    return E_NOTIMPL;
}

HRESULT THostServices::Reserved26() {
    return E_NOTIMPL;
}

// Animatable values and tweeners ------------------------------------------------------------------

TAnimValue* THostServices::NewAnimValue(uint32_t type) {
    return RunForModule([&] { return ::NewAnimValue(type); });
}

TAnimValue* THostServices::ReadAnimValue(ITokenStream* stream) {
    return RunForModule([&]() -> TAnimValue* {
        TComHeld<TStream> host(HostStreamOf(stream));
        if (!host) {
            Failure(-1, 0);
            return nullptr;
        }
        uint32_t type = 0;
        stream->ReadOSType(&type);
        if (type == 'BOOL') type = 'bool';
        std::unique_ptr<TAnimValue, ValueReleaser> value(NewAnimValue(type));
        value->ReadFrom(host.Get());
        return value.release(); // the caller owns it
    });
}

HRESULT THostServices::WriteAnimValue(TAnimValue* value, ITokenStream* stream) {
    return RunForModule([&] {
        TComHeld<TStream> host(HostStreamOf(stream));
        if (!host) {
            Failure(-1, 0);
            return E_FAIL;
        }
        if (!value) return E_INVALIDARG;
        stream->WriteIndent();
        stream->WriteKey(value->GetType());
        host->Write(" ", 1);
        value->WriteTo(host.Get());
        ::WriteNewLine(*host.Get());
        return S_OK;
    });
}

HRESULT THostServices::GetHostInfo(void*, uint32_t) {
    return E_NOTIMPL;
}

IUnknown* THostServices::NewTweener(uint32_t type) {
    return RunForModule([&]() -> IUnknown* {
        TFailureFrame frame;
        try {
            TTweener* tweener = TTweener::InitWithType(type);
            frame.Remove();
            return AsUnknown(tweener);
        } catch (const TFailure& failure) { // only running out of memory is answered by null
            if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            return nullptr;
        }
    });
}

HRESULT THostServices::WriteTweener(IUnknown* tweener, ITokenStream* stream) {
    return RunForModule([&] {
        TComHeld<TStream> host(HostStreamOf(stream));
        if (!host) return S_OK;
        TTweener* native = AsTweener(tweener);
        WriteComponentRef(*host.Get(), native ? native->GetComponent() : nullptr);
        return S_OK;
    });
}

IUnknown* THostServices::ReadTweener(ITokenStream* stream) {
    return RunForModule([&]() -> IUnknown* {
        TComHeld<TStream> host(HostStreamOf(stream));
        return host ? AsUnknown(::ReadTweener(*host.Get())) : nullptr;
    });
}

// Not offered yet -------------------------------------------------------------------------------

int32_t THostServices::Alert(int32_t, const char*, const char*, const char*) {
    return 0;
}

HRESULT THostServices::Reserved33(int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::Reserved34(int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::BeginImportReport() {
    return E_NOTIMPL;
}

HRESULT THostServices::AddImportReportLine(int32_t, const char*, int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::ShowImportReport(int32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT THostServices::GetInterfaceColor(int32_t, uint16_t*) {
    return E_NOTIMPL;
}

uint32_t THostServices::PoseDialog(int16_t, void*, PoseDialogCallback, void*) {
    return 0;
}

HRESULT THostServices::OpenModuleWindow(uint32_t, void*, IUnknown*, void**) {
    return E_NOTIMPL;
}

HRESULT THostServices::ChooseFileToOpen(char*, uint32_t*) {
    return E_NOTIMPL;
}

HRESULT THostServices::ChooseFileToSave(char*, void*) {
    return E_NOTIMPL;
}

HRESULT THostServices::GetComponentResource(uint32_t, uint32_t, uint32_t, void**) {
    return E_NOTIMPL;
}

HRESULT THostServices::EnterComponentResources(uint32_t, uint32_t, void**) {
    return E_NOTIMPL;
}

HRESULT THostServices::LeaveComponentResources(void*) {
    return E_NOTIMPL;
}

HRESULT THostServices::GetSelectedNode(ISceneNode**) {
    return E_NOTIMPL;
}
