// extension_api/THostServices.cpp
#include "extension_api/THostServices.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "controls/TIRListView.h"
#include "controls/TProgressTask.h"
#include "extension_api/ApplicationColors.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/HostDocumentHooks.h"
#include "extension_api/LiveSceneNodes.h"
#include "extension_api/StdDialogPoser.h"
#include "extension_api/TImageInterfaces.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TStreamInterface.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KSystem.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "platform/com/ComHeld.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/ComLibrary.h"
#include "scene/TAnimValue.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/TTweener.h"
#include "shading/TImageMap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Carries out the services an extension asks of the program: yielding, random numbers, progress,
// memory, object creation, animatable values, alerts, colours, dialogs, files, component resources
// and the selection. Most methods do their work in a lambda given to RunForModule, convert C
// strings and native pointers at the border, and pass on to the program's own functions. The
// hooks, factories and class table below belong to the whole program and should be installed
// before extensions rely on them. Each services object keeps its own reference count, its open
// progress task with the nesting depth, and the resources whose addresses it gave out.
TProgressTaskHooks gProgressHooks = DefaultProgressTaskHooks();
HostClassFactory gPrimitiveClassFactory = nullptr;
HostClassFactory gNodeClassFactory = nullptr;

struct THostClass {
    CLSID classId;
    HostObjectMaker maker;
};
/// The image and mesh classes of `IHostServices.h` at most.
constexpr int kMaxHostClasses = 8;
// A null maker marks a free slot. Static storage starts zeroed, so the whole table is free until
// classes are registered.
THostClass gHostClasses[kMaxHostClasses];

IUnknown* NewFileStreamObject() {
    return static_cast<IFileStream*>(new TFileStreamInterface);
}

IUnknown* NewTokenStreamObject() {
    return NewUnopenedTokenStream();
}

/// A new image map texture behind the image interface of its palette image.
IUnknown* NewImageMapObject() {
    // Held by a smart pointer until the wrapper exists, so that an exception while the wrapper is
    // made still frees the map.
    auto map = std::make_unique<TImageMap>();
    auto* object = NewInterfaceWrapper<TImageDataInterface>(static_cast<TPaletteImage*>(map.get()),
                                                            TImageDataInterface::Storage::Tiles);
    map.release(); // the interface owns it
    return static_cast<IImageData*>(object);
}

/// An object of one of the host's own classes with its creation reference, or null.
IUnknown* MakeHostObject(const CLSID& classId) {
    // The order is fixed: the three built-in classes, then the registered table, then the
    // installed components. Registering a maker for CLSID_FileStream therefore changes nothing,
    // since the test here answers first.
    if (IsEqualGUID(classId, CLSID_FileStream)) return NewFileStreamObject();
    if (IsEqualGUID(classId, CLSID_TokenStream)) return NewTokenStreamObject();
    if (IsEqualGUID(classId, CLSID_ImageMap)) return NewImageMapObject();
    for (const THostClass& entry : gHostClasses)
        if (entry.maker && IsEqualGUID(entry.classId, classId)) return entry.maker();
    if (TComponentRegistry* registry = GetComponentRegistry())
        if (TComponentInfo* info = registry->FindComponentByClassId(classId)) return info->NewCOMObject();
    return nullptr;
}

/// The host stream inside a token stream interface, with one reference; null when it has none.
TStream* HostStreamOf(ITokenStream* stream) {
    void* answer = nullptr;
    // The answer to IID_HostStream is a TStream pointer rather than a COM interface. It carries a
    // reference, which the callers leave to a TComHeld.
    if (!stream || stream->QueryInterface(IID_HostStream, &answer) != S_OK) return nullptr;
    return static_cast<TStream*>(answer);
}

/// Releases an animatable value unless it is handed on.
struct ValueReleaser {
    void operator()(TAnimValue* value) const { value->Release(); }
};

TTweener* AsTweener(IUnknown* tweener) {
    // The steps mirror AsUnknown in reverse, because each cast may shift the address. They are
    // unchecked: the pointer must belong to a TTweener.
    return tweener ? static_cast<TTweener*>(static_cast<ITweener*>(tweener)) : nullptr;
}

IUnknown* AsUnknown(TTweener* tweener) {
    return tweener ? static_cast<IUnknown*>(static_cast<ITweener*>(tweener)) : nullptr;
}

/// An extension's text, cut to 255 bytes (empty for null).
TString255 TextOf(const char* text) {
    TString255 result;
    // strnlen stops at the capacity, so a text without a terminator is not read beyond it; 300
    // characters give the first 255.
    if (text) result.SetBytes(text, static_cast<int32_t>(strnlen(text, result.GetCapacity())));
    return result;
}

/// Copies `text` into an extension's 256-byte buffer.
void CopyOut(const TString& text, char* out) {
    // One byte of the 256 is kept for the terminator: a text of 300 bytes is cut to 255 and the
    // zero goes to out[255].
    const size_t length = std::min<size_t>(static_cast<size_t>(text.GetByteLength()), 255);
    std::memcpy(out, text.GetText(), length);
    out[length] = 0;
}

/// A chosen file's path into an extension's 256-byte buffer; a path that does not fit is no
/// choice (an empty text), since a cut path would name another file.
void CopyChosenPath(KFileSpec& file, char* out) {
    TFixedString<1023> path; // longer paths are cut, which is still too long
    file.GetPathString(path);
    // 255 bytes still fit with their terminator; a path of 256 bytes comes back as an empty text.
    if (path.GetByteLength() > 255) {
        out[0] = 0;
        return;
    }
    CopyOut(path, out);
}

/// A list of objects of type `T` that go with the list, also when a failure passes.
template <class T>
struct TOwnedList {
    TOwnedList() = default;
    ~TOwnedList() {
        // The list holds untyped pointers, so whatever is put into it must really be a T made with
        // new. Its positions run from 1 to Count.
        for (int32_t i = 1; i <= list.Count(); ++i) delete static_cast<T*>(list.At(i));
    }
    // A copy would delete the same objects a second time.
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    TPointerList list;
};

void PutRGB16(const TColor& color, uint16_t* rgb) {
    color.GetRGB16(rgb[0], rgb[1], rgb[2]);
}

void PutRGB16(const RGBColor16& color, uint16_t* rgb) {
    rgb[0] = color.red;
    rgb[1] = color.green;
    rgb[2] = color.blue;
}

/// The colour that nodes of `node`'s kind show themselves in.
TColor DisplayColorOf(TObjectNode& node) {
    TColor colour;
    node.ApplyShadingOperation(&colour, nullptr);
    return colour;
}

/// The client pair of position 41: the extension's callback and its client value.
struct TPoseDialogClient {
    PoseDialogCallback callback;
    void* client;
};

/// The dialog's client callback: hands the event to the extension as its event record.
void ForwardDialogEvent(int32_t event, OSType source, const KEvent* data, void* userData, void* client) {
    // The pair lives on the stack of PoseDialog, so this callback may run only while that call is
    // still in progress.
    const auto* pair = static_cast<const TPoseDialogClient*>(client);
    if (!pair->callback) return;
    // The record starts zeroed, so an event without data reaches the extension as zeros and not as
    // leftover stack bytes.
    TExtensionEvent record{};
    if (data) MakeExtensionEvent(*data, record);
    pair->callback(event, source, record.bytes, userData, pair->client);
}

} // namespace

void SetProgressTaskHooks(const TProgressTaskHooks& hooks) {
    // An open task was made by the old `begin` and would be passed to the new `update` and `end`,
    // so hooks should change only while no progress task is open.
    gProgressHooks = hooks;
}

TProgressTaskHooks DefaultProgressTaskHooks() {
    TProgressTaskHooks hooks;
    hooks.begin = [](const TString& message, int32_t steps) -> void* {
        // The smart pointer frees the task if Begin fails with an exception; afterwards the
        // untyped pointer owns it until `end` takes it back.
        auto task = std::make_unique<TProgressTask>(steps, message, true);
        task->Begin();
        return task.release();
    };
    hooks.update = [](void* task, int32_t part) { static_cast<TProgressTask*>(task)->Update(part, false); };
    hooks.setStep = [](void* task, int32_t step) { static_cast<TProgressTask*>(task)->SetStep(step); };
    hooks.end = [](void* task) {
        // Ownership returns here before End runs, so the task is deleted even when End leaves by
        // an exception.
        std::unique_ptr<TProgressTask> owned(static_cast<TProgressTask*>(task));
        owned->End();
    };
    return hooks;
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
            // A known class is replaced in its slot. Passing a null maker clears the slot for
            // reuse, while a null maker for an unknown class changes nothing.
            entry.maker = maker;
            return;
        }
        // The search goes on after a free slot is found, because a later slot may hold the same
        // class. With slot 0 free and the class in slot 3, slot 3 is replaced and no duplicate is
        // made.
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
    // The caller's pointer was cleared just before, so an unknown interface leaves null behind
    // together with E_NOINTERFACE.
    IUnknown* answer = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IHostServices))
        answer = static_cast<IHostServices*>(this);
    else
        answer = GetServiceObject(iid);
    if (!answer) return E_NOINTERFACE;
    // The reference is counted on this object, also when the answer is a service object from
    // GetServiceObject.
    AddRef();
    *object = answer;
    return S_OK;
}

ULONG THostServices::AddRef() {
    return ++fCount;
}

ULONG THostServices::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

// Cooperative threads and the clock -------------------------------------------------------------

HRESULT THostServices::Yield(int32_t ticks) {
    return RunForModule([&] {
        // Only -1 selects the plain yield; any other number, 0 included, goes to
        // CoYieldBackground, so 5 becomes CoYieldBackground(5).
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
    return RunForModule([] { return static_cast<int32_t>(NextRandom()); });
}

HRESULT THostServices::SetRandomSeed(int32_t seed) {
    return RunForModule([&] {
        ::SetRandomSeed(static_cast<uint32_t>(seed));
        return S_OK;
    });
}

HRESULT THostServices::Reserved7() {
    // The reserved methods keep their places in the interface, so that the methods after them stay
    // at the positions extensions call.
    return E_NOTIMPL;
}

// Progress ------------------------------------------------------------------------------------

HRESULT THostServices::BeginProgress(const char* message, int32_t steps) {
    return RunForModule([&] {
        // Only the outermost Begin opens a task. Begin, Begin, End, End opens it, raises the
        // nesting to 1, lowers it to 0 and then closes the task, so each Begin needs its End.
        if (fProgressTask) {
            ++fProgressNesting;
            return S_OK;
        }
        TString255 title;
        if (message) title.SetBytes(message, static_cast<int32_t>(strnlen(message, title.GetCapacity())));
        // When no hook is installed or it answers null, no task is open: updates then do nothing,
        // and the next Begin tries again without nesting.
        if (gProgressHooks.begin) fProgressTask = gProgressHooks.begin(title, steps);
        return S_OK;
    });
}

HRESULT THostServices::UpdateProgress(int32_t part) {
    return RunForModule([&] {
        // Reports from a nested stretch are dropped, because its part numbers count against its
        // own steps and not those of the task on show.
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
        // Nested levels are closed first; a surplus End, with no nesting and no task, does
        // nothing.
        if (fProgressNesting > 0) {
            --fProgressNesting;
        } else if (fProgressTask) {
            void* task = fProgressTask;
            // The member is cleared before the hook runs, so a call that comes back in, or a
            // failure in the hook, does not meet a task that is already ending.
            fProgressTask = nullptr;
            if (gProgressHooks.end) gProgressHooks.end(task);
        }
        return S_OK;
    });
}

// Failures and memory -----------------------------------------------------------------------------

HRESULT THostServices::RaiseFailure(int32_t error, int32_t message) {
    // This call is made outside RunForModule. The S_OK below is reached only if the failure call
    // returns.
    FailureFromModule(ShortValue(error), message);
    return S_OK;
}

void** THostServices::GetTopHandler() {
    return reinterpret_cast<void**>(::GetTopHandler());
}

CatchFailureFunction THostServices::GetCatchFailure() {
    // Only the pointer type changes here; the extension calls the program's own function and must
    // match its real signature.
    return reinterpret_cast<CatchFailureFunction>(&::CatchFailure);
}

void* THostServices::AllocBlock(uint32_t size) {
    // The block comes from the program's allocator, so it has to go back through FreeBlock and not
    // through the extension's own runtime.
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
        // Anything but S_OK from a factory means that the class is not its own, and the search
        // goes on: the primitive factory, the node factory, the host's own classes, then COM.
        if (gPrimitiveClassFactory && gPrimitiveClassFactory(classId, outer, context, iid, object) == S_OK)
            return S_OK;
        if (gNodeClassFactory && gNodeClassFactory(classId, outer, context, iid, object) == S_OK) return S_OK;
        if (IUnknown* made = MakeHostObject(classId)) {
            // The object lives on only through the reference the answer took.
            const HRESULT result = made->QueryInterface(iid, object);
            // A new object starts with one reference and a successful query adds a second, so this
            // leaves the caller with exactly one. After a failed query it destroys the object.
            made->Release();
            if (SUCCEEDED(result)) return result;
        }
        // Also reached when a host object lacks the wanted interface; the caller then gets COM's
        // result. `outer` and `context` count only here and in the factories, since MakeHostObject
        // does not take them.
        return CoCreateInstance(classId, outer, context, iid, object);
    });
}

int32_t THostServices::RefreshObject(void* node) {
    return RunForModule([&] {
        // Only a node that still lives is touched; any other pointer answers 0.
        if (TSceneNode* live = FindLiveSceneNode(node)) live->InvalidateShadingBelow();
        // The answer is the same for a live node and for an unknown pointer, so it does not tell
        // whether anything was refreshed.
        return 0;
    });
}

HRESULT THostServices::GetVersion(int32_t* major, int32_t* minor, char* stage, int32_t* build) {
    return RunForModule([&] {
        // These values stand when there is no application or system object: version 1.0, build 0,
        // no stage.
        int32_t versionMajor = 1, versionMinor = 0, versionBuild = 0;
        char versionStage = 0;
        if (KApplication* application = GetApplication())
            if (KSystem* system = application->GetSystem())
                system->GetVersionString(versionMajor, versionMinor, versionStage, versionBuild);
        if (major) *major = versionMajor;
        if (minor) *minor = versionMinor;
        if (stage) { // the stage's first character only
            stage[0] = versionStage;
            // Stage 'b' gives "b" and its terminator in stage[1]; without a stage the zero goes to
            // stage[0]. Two bytes are enough for the caller's buffer.
            stage[versionStage ? 1 : 0] = 0;
        }
        if (build) *build = versionBuild;
        return S_OK;
    });
}

int32_t THostServices::GetAPIVersion() {
    return GetHostAPIVersion();
}

HRESULT THostServices::GetIndexedString(char* text, int32_t id, int32_t index) {
    return RunForModule([&] {
        if (!text) return E_POINTER;
        TString255 item;
        ::GetIndexedString(item, ShortValue(id), ShortValue(index));
        CopyOut(item, text);
        return S_OK;
    });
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
        // The type is read through the interface and the value through the host stream below. Both
        // are the same stream, so the value is read from where the type ended.
        stream->ReadOSType(&type);
        // Both spellings in a stream make the same kind of value.
        if (type == 'BOOL') type = 'bool';
        // If ReadFrom fails with an exception, the half-read value is released on the way out.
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
        // Tested before the first write, so a null value leaves the stream untouched.
        if (!value) return E_INVALIDARG;
        // The parts go out in the order ReadAnimValue takes them, the type and then the value, set
        // on one indented line with a space between.
        stream->WriteIndent();
        stream->WriteKey(value->GetType());
        host->Write(" ", 1);
        value->WriteTo(host.Get());
        ::WriteNewLine(*host.Get());
        return S_OK;
    });
}

HRESULT THostServices::GetHostInfo(void* value, uint32_t selector) {
    // 0 means answered and 1 means not. As an HRESULT 1 is S_FALSE, which SUCCEEDED accepts, so
    // callers must compare with 0.
    if (!value) return 1;
    switch (selector) {
    case 'FN83': // never the 16-bit Windows subsystem
        *static_cast<uint8_t*>(value) = 0;
        return 0;
    case 'Vers': {
        const int32_t version = 1;
        // Copied bytewise, so the caller's address need not be aligned. This selector writes four
        // bytes, while 'FN83' writes only one.
        std::memcpy(value, &version, sizeof version);
        return 0;
    }
    default:
        return 1;
    }
}

IUnknown* THostServices::NewTweener(uint32_t type) {
    return RunForModule([&]() -> IUnknown* {
        TFailureFrame frame;
        try {
            TTweener* tweener = TTweener::InitWithType(type);
            // On success the frame has to be taken off the chain by hand before the function
            // leaves.
            frame.Remove();
            return AsUnknown(tweener);
        } catch (const TFailure& failure) { // only running out of memory is answered by null
            // Any other failure is raised again with its number and message unchanged, so the
            // caller can tell it from a lack of memory.
            if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            return nullptr;
        }
    });
}

HRESULT THostServices::WriteTweener(IUnknown* tweener, ITokenStream* stream) {
    return RunForModule([&] {
        TComHeld<TStream> host(HostStreamOf(stream));
        // Without a host stream nothing is written and the call still succeeds, whereas
        // WriteAnimValue raises a failure in that case.
        if (!host) return S_OK;
        TTweener* native = AsTweener(tweener);
        // A null tweener is still written, as a null component reference, so the stream does not
        // lose an entry.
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

// Alerts and import reports -----------------------------------------------------------------------

int32_t THostServices::Alert(int32_t id, const char* text0, const char* text1, const char* text2) {
    return RunForModule([&]() -> int32_t {
        TFailureFrame frame;
        try {
            const int16_t item =
                AlertByID(ShortValue(id), TextOf(text0), TextOf(text1), TextOf(text2), AlertResources::Current);
            frame.Remove();
            return item;
        } catch (const TFailure& failure) { // the chain is the caller's again before it is raised on
            Failure(failure.Number(), failure.Message());
            return 0;
        }
    });
}

// Unlike the reserved methods that answer E_NOTIMPL, this one and the next report success and
// ignore their argument.
HRESULT THostServices::Reserved33(int32_t) {
    return S_OK;
}

HRESULT THostServices::Reserved34(int32_t) {
    return S_OK;
}

HRESULT THostServices::BeginImportReport() {
    return RunForModule([] {
        ::BeginImportReport();
        return S_OK;
    });
}

HRESULT THostServices::AddImportReportLine(int32_t kind, const char* text, int32_t flag) {
    return RunForModule([&] {
        // The flag is turned round: 0 from the extension becomes true here, and any other value
        // becomes false.
        AddReportText(ShortValue(kind), TextOf(text), flag == 0);
        return S_OK;
    });
}

HRESULT THostServices::ShowImportReport(int32_t first, int32_t second) {
    return RunForModule([&] {
        ::ShowImportReport(ShortValue(first), ShortValue(second));
        return S_OK;
    });
}

// Interface colours ---------------------------------------------------------------------------------

HRESULT THostServices::GetInterfaceColor(int32_t kind, uint16_t* rgb) {
    return RunForModule([&] {
        if (!rgb) return S_OK;
        // Black is set first, so an unknown kind answers 0, 0, 0 and not whatever the buffer held.
        rgb[0] = rgb[1] = rgb[2] = 0;
        const KUIDefaults& defaults = GetUIDefaults();
        switch (kind) {
        case 1:
            PutRGB16(defaults.buttonFace, rgb);
            break;
        case 2:
            PutRGB16(defaults.highlight, rgb);
            break;
        case 3:
            PutRGB16(defaults.shadow, rgb);
            break;
        case 4:
            PutRGB16(defaults.darkShadow, rgb);
            break;
        case 10: {
            // A temporary node, in no scene, is enough to ask for the colour of its kind.
            TLightNode light;
            PutRGB16(DisplayColorOf(light), rgb);
            break;
        }
        case 11: {
            TCameraNode camera;
            PutRGB16(DisplayColorOf(camera), rgb);
            break;
        }
        case 23:
            // Kind 23 is put together from three number settings, one for each component; the cast
            // keeps the low 16 bits of each.
            rgb[0] = static_cast<uint16_t>(GetApplicationColorSetting(20)->value);
            rgb[1] = static_cast<uint16_t>(GetApplicationColorSetting(21)->value);
            rgb[2] = static_cast<uint16_t>(GetApplicationColorSetting(22)->value);
            break;
        case 24:
            // Only the first component is filled; the other two keep the zeros set above.
            rgb[0] = static_cast<uint16_t>(GetApplicationColorSetting(25)->value);
            break;
        default:
            if (const TColorSetting* setting = GetApplicationColorSetting(kind)) PutRGB16(setting->color, rgb);
            break;
        }
        return S_OK;
    });
}

// Dialogs, windows and files ------------------------------------------------------------------------

uint32_t THostServices::PoseDialog(int16_t viewId, void* params, PoseDialogCallback callback, void* client) {
    return RunForModule([&]() -> uint32_t {
        // The flag is off while the dialog runs and goes back to its earlier value on both ways
        // out, so nested dialogs leave it as they found it.
        const bool wasInEvent = IsInComponentEvent();
        SetInComponentEvent(false);
        TPoseDialogClient pair{callback, client};
        // Four spaces are the answer when the dialog names no item.
        OSType item = '    ';
        TFailureFrame frame;
        try {
            PoseStdPMAPDialogForHost(item, viewId, params, &ForwardDialogEvent, &pair);
            frame.Remove();
        } catch (const TFailure& failure) { // the flag goes back before the failure is passed on
            SetInComponentEvent(wasInEvent);
            Failure(failure.Number(), failure.Message());
        }
        SetInComponentEvent(wasInEvent);
        return item;
    });
}

HRESULT THostServices::OpenModuleWindow(uint32_t family, void* object, IUnknown* parent, void** window) {
    return RunForModule([&] {
        KView* parentView = nullptr;
        if (parent) {
            void* native = QueryNativeObject(parent);
            // The pointer is used as a view only if it is known to be live; otherwise the window
            // is opened without a parent. The parent passed on is the superview, not the view
            // itself.
            if (IsLiveView(native)) parentView = static_cast<KView*>(native)->GetSuperView();
        }
        KWindow* made = nullptr;
        if (const auto open = GetHostDocumentHooks().openModuleWindow) made = open(family, object, parentView);
        // Written before the test, so the caller sees null also when the failure below is raised.
        if (window) *window = made;
        if (!made) {
            Failure(-1, 0);
            return E_OUTOFMEMORY; // no failure frame to raise to
        }
        made->SetShown(true, true);
        return S_OK;
    });
}

HRESULT THostServices::ChooseFileToOpen(char* path, uint32_t* fileType) {
    return RunForModule([&] {
        // Cleared at once, so a cancelled dialog leaves an empty text.
        if (path) path[0] = 0;
        OSType answer = kAnyFileType; // without a choice
        if (KApplication* application = GetApplication()) {
            // The dialog's file objects are deleted with this list; only the first one is used,
            // even if several were chosen.
            TOwnedList<KFileSpec> files;
            OSType type = kAnyFileType;
            if (application->DoOpenDialog(22, files.list, type, nullptr, nullptr, 0) && files.list.Count() > 0) {
                // The type is answered even when the path is too long and comes back empty, so the
                // caller should judge the choice by the path.
                answer = type;
                if (path) CopyChosenPath(*static_cast<KFileSpec*>(files.list.At(1)), path);
            }
        }
        if (fileType) *fileType = answer;
        return S_OK;
    });
}

HRESULT THostServices::ChooseFileToSave(char* path, void*) {
    return RunForModule([&] {
        if (path) path[0] = 0;
        KApplication* application = GetApplication();
        // Without an application or a buffer no dialog is shown. This, a cancelled dialog and a
        // path that is too long all answer S_OK, so only a nonempty path means a choice.
        if (!application || !path) return S_OK;
        // The holder and the list below own what the application makes for them, so both are freed
        // on each way out.
        FileSpecHolder file(application->NewFileSpec(32));
        TOwnedList<KFileType> types;
        application->GetFileTypes(22, types.list);
        OSType type = 0x47494600; // 'GIF' and a zero byte
        if (file && application->DoSaveDialog(32, *file, types.list, type, nullptr, nullptr, 0, 0))
            CopyChosenPath(*file, path);
        return S_OK;
    });
}

// Component resources -------------------------------------------------------------------------------

HRESULT THostServices::GetComponentResource(uint32_t family, uint32_t id, uint32_t type, void** data) {
    return RunForModule([&] {
        if (!data) return S_OK;
        *data = nullptr;
        TComponentRegistry* registry = GetComponentRegistry();
        TComponentInfo* info = registry ? registry->FindComponent(family, id) : nullptr;
        // An unknown component is no error: the result is S_OK and the data null, so callers must
        // test the data.
        if (!info) return S_OK;
        // A repeated request gets the address given before and adds no second entry to the list.
        for (const THandedResource& handed : fHandedResources)
            if (handed.family == family && handed.id == id && handed.type == type) {
                *data = handed.resource->GetData();
                return S_OK;
            }
        KResourceRef resource;
        {
            // The component's resources are current only inside this block; the reference declared
            // outside it keeps the resource after the guard has put the old ones back.
            TResourceGuard guard = TResourceGuard::ForComponentInfo(info);
            // The caller chooses the type, but the number is always the component's own resource
            // id.
            resource = GetResource(type, info->GetResourceID());
        }
        if (!resource) return S_OK;
        // The extension keeps the address: the resource stays loaded while the services live.
        fHandedResources.push_back({family, id, type, resource});
        *data = resource->GetData();
        return S_OK;
    });
}

HRESULT THostServices::EnterComponentResources(uint32_t family, uint32_t id, void** guard) {
    return RunForModule([&] {
        if (!guard) return S_OK;
        TComponentRegistry* registry = GetComponentRegistry();
        TComponentInfo* info = registry ? registry->FindComponent(family, id) : nullptr;
        // `guard` is left unwritten here, so the caller should set it to null beforehand to learn
        // whether anything was entered.
        if (!info) return S_OK;
        *guard = new TResourceGuard(TResourceGuard::ForComponentInfo(info));
        return S_OK;
    });
}

HRESULT THostServices::LeaveComponentResources(void* guard) {
    return RunForModule([&] {
        // Each guard restores what it saved, so nested guards must be left in reverse order. Null
        // is allowed and does nothing.
        delete static_cast<TResourceGuard*>(guard); // restores the saved chain and instance
        return S_OK;
    });
}

// The selection -------------------------------------------------------------------------------------

HRESULT THostServices::GetSelectedNode(ISceneNode** node) {
    return RunForModule([&] {
        if (!node) return S_OK;
        *node = nullptr;
        const auto current = GetHostDocumentHooks().currentSelection;
        TSelection* selection = current ? current() : nullptr;
        // The list counts from 1. With nothing selected, with several nodes selected or without a
        // selection hook, the answer stays null and the result is still S_OK.
        if (selection && selection->HasSingle())
            *node = reinterpret_cast<ISceneNode*>(selection->At(1)->GetExtensionInterface());
        return S_OK;
    });
}
