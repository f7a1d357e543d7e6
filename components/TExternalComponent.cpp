// components/TExternalComponent.cpp
#include "components/TExternalComponent.h"

#include "components/ExtensionInterfaces.h"
#include "components/ParamDialog.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "foundation/Vector.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/ComponentInterfaces.h"
#include "platform/com/ComHeld.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Stands where a family or component code would be when there is no component; the readers below
// turn it back into null.
constexpr OSType kNoComponentKey = 'void';
constexpr OSType kIsExKey = 'isEx';
constexpr OSType kExtraDataKey = 'xdat';
constexpr int16_t kViewDescriptionView = 2624;
constexpr int16_t kNoResourceFileView = 2620;
// Sent back to the sender when the component leaves a message unhandled.
constexpr int32_t kEventNotHandled = 1600;
constexpr int32_t kComponentViewEvent = 2600;
// The window of `RunParamsDialog`, its confirming item and the space around the view and the
// buttons, in pixels.
constexpr int16_t kParamsDialogWindow = 2622;
constexpr OSType kOKItem = 'ok  ';
constexpr OSType kCancelItem = 'cncl';
constexpr int32_t kDialogMargin = 10;

// Process-wide: set while a component handles an event.
bool gInComponentEvent = false;

// The parameter block is raw bytes and an offset need not suit the alignment of T, so the value is
// copied out rather than read through a cast pointer.
template <class T>
T Load(const void* value) {
    T result;
    std::memcpy(&result, value, sizeof result);
    return result;
}

// A 'c255' field: its bytes up to the NUL, at most 255.
size_t FieldLength(const void* field) {
    // The search stops after 255 bytes, so a field without a NUL counts as 255 long and nothing
    // beyond it is read.
    const void* end = std::memchr(field, 0, 255);
    return end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - static_cast<const uint8_t*>(field))
               : 255;
}

// Sets the component-event flag for a scope and puts the previous value back, also on failure.
class ComponentEventScope {
public:
    // Saving the old value lets scopes nest: when an inner event ends inside an outer one, the
    // flag goes back to true, not false.
    ComponentEventScope() : fSaved(gInComponentEvent) { gInComponentEvent = true; }
    ~ComponentEventScope() { gInComponentEvent = fSaved; }
    ComponentEventScope(const ComponentEventScope&) = delete;
    ComponentEventScope& operator=(const ComponentEventScope&) = delete;

private:
    bool fSaved;
};

/// Closes a parameter dialog's window (it is not freed on close) and deletes it.
void CloseAndDelete(KWindow* window) {
    window->Close();
    delete window;
}

/// Lays the dialog out around `view`: the view at the top left, below it Cancel then OK at the
/// right; answers the size of the window's client area that holds them.
Point32 FitDialogToView(KWindow& window, KView& view) {
    // Either button may be missing from the window; it then counts as 0 by 0 and is not placed.
    KView* ok = window.FindSubView(kOKItem);
    KView* cancel = window.FindSubView(kCancelItem);
    const Point32 viewSize = view.GetSize();
    const Point32 okSize = ok ? ok->GetSize() : Point32{};
    const Point32 cancelSize = cancel ? cancel->GetSize() : Point32{};
    const int32_t buttonsHeight = std::max(okSize.v, cancelSize.v);
    const int32_t buttonsWidth = okSize.h + cancelSize.h + (cancel ? kDialogMargin : 0);
    // Points are given as {v, h}. Example: a view 300 wide and 200 high with two buttons of 80 by
    // 20 gives buttonsWidth 170, width 320 and buttonsTop 220. OK then starts at 230, Cancel at
    // 140, and the answer is 250 high and 320 wide.
    const int32_t width = std::max(viewSize.h, buttonsWidth) + 2 * kDialogMargin;
    const int32_t buttonsTop = kDialogMargin + viewSize.v + (buttonsHeight > 0 ? kDialogMargin : 0);
    view.SetLocation({kDialogMargin, kDialogMargin}, false);
    if (ok) ok->SetLocation({buttonsTop, width - kDialogMargin - okSize.h}, false);
    if (cancel)
        cancel->SetLocation({buttonsTop, width - kDialogMargin - okSize.h - kDialogMargin - cancelSize.h},
                            false);
    return {buttonsTop + buttonsHeight + kDialogMargin, width};
}

} // namespace

bool IsInComponentEvent() {
    return gInComponentEvent;
}

// Sets the flag outright and keeps no earlier value, so a caller that needs it back must read it
// first with IsInComponentEvent.
void SetInComponentEvent(bool in) {
    gInComponentEvent = in;
}

// TExternalObject -----------------------------------------------------------------------------

HRESULT TExternalObject::QueryInterface(const IID& iid, void** object) {
    // IUnknown is the one interface answered here, with a reference for the caller. Other ids
    // clear the output and get E_NOTIMPL.
    if (!object) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOTIMPL;
}

ULONG TExternalObject::AddRef() {
    return static_cast<ULONG>(AtomicIncrement(&fRefCount));
}

ULONG TExternalObject::Release() {
    // The count is kept in a local because the object may be deleted before the return. Falling
    // below zero means one release too many and is reported.
    const int32_t count = AtomicDecrement(&fRefCount);
    if (count == 0)
        delete this;
    else if (count < 0)
        DebugFailure(-1, 0);
    return static_cast<ULONG>(count);
}

// The wrapper owns one reference to its plug-in object and gives it back here.
TExternalObject::~TExternalObject() {
    if (fObject) fObject->Release();
}

// Takes over the caller's reference without adding one, and does not release the object held
// before. Whoever replaces an object must release the old one, as CopyObjectTo does with `lost`.
void TExternalObject::SetPlugInObject(IUnknown* object) {
    fObject = object;
}

TExternalObject* TExternalObject::Clone() {
    TExternalObject* copy = new TExternalObject;
    CopyObjectTo(copy, true);
    return copy;
}

void* TExternalObject::GetHostObject() {
    return nullptr;
}

// Gives the target this descriptor and a plug-in object to match. When cloning, an object that
// offers IComponentClone is duplicated; otherwise the target keeps its object if both share a
// descriptor, and gets a new one if not. Without cloning, the target keeps what it has and an
// object is made only where it has none. If this instance has no object, the target's stays.
void TExternalObject::CopyObjectTo(TExternalObject* target, bool clone) {
    if (target == this) return;
    IUnknown* object = target->fObject;
    IUnknown* lost = nullptr;
    if (fObject) {
        IUnknown* cloned = nullptr;
        if (clone) {
            TComHeld<IComponentClone> cloner(
                QueryComInterface<IComponentClone>(fObject, IID_IComponentClone));
            if (cloner) cloned = cloner->Clone();
        }
        if (cloned) {
            lost = object;
            object = cloned;
        } else if (clone && target->fInfo != fInfo) {
            // An object made for another descriptor cannot serve this one, so it is dropped and
            // line by line copying later fills the fresh object made below.
            lost = object;
            object = nullptr;
        }
        // Reached with null when the target never had an object or has just lost it; the new one
        // comes from the source's descriptor.
        if (!object && fInfo) object = fInfo->CreatePlugInObject();
    }
    target->fInfo = fInfo;
    target->SetPlugInObject(object);
    // Released last, once the target no longer points at it.
    if (lost) lost->Release();
}

// TExternalComponent --------------------------------------------------------------------------

TExternalComponent::TExternalComponent() : fParams(*this) {
    // Here rather than in the descriptor's `NewInstance`: clones and the wrappers families make
    // themselves are component instances too, and each may be shown in a component view.
    if (auto registerViews = GetExtensionInterfaceHooks().registerComponentViewClass) registerViews();
}

TExternalComponent::~TExternalComponent() {
    // The queried interface is a reference of its own, apart from fObject, which the base
    // destructor releases afterwards.
    if (fMain) fMain->Release();
    fMain = nullptr;
}

// Keeps IComponentMain next to the object so that later calls need no query. The cached map and
// block belong to the previous object, so they are forgotten and fetched again on next use.
void TExternalComponent::SetPlugInObject(IUnknown* object) {
    TExternalObject::SetPlugInObject(object);
    IComponentMain* old = fMain;
    fMain = QueryComInterface<IComponentMain>(object, IID_IComponentMain);
    if (old) old->Release();
    fParams.ForgetMapAndBlock();
}

TExternalObject* TExternalComponent::Clone() {
    TExternalComponent* copy = new TExternalComponent;
    CopyComponentTo(copy, true);
    return copy;
}

void TExternalComponent::CopyTo(TExternalComponent* target) {
    CopyComponentTo(target, true);
}

// Copies the extra flag and the object, then the parameters one at a time. With `copyParameters`
// false it stops after the object, and the target keeps its own values and is not notified.
void TExternalComponent::CopyComponentTo(TExternalComponent* target, bool copyParameters) {
    target->fIsEx = fIsEx;
    CopyObjectTo(target, copyParameters);
    target->fParams.ForgetMapAndBlock();
    if (!copyParameters) return;
    uint8_t* from = fParams.GetBlock();
    uint8_t* to = target->fParams.GetBlock();
    // Equal pointers mean both sides share one buffer, so there is nothing to copy.
    if (from && to && from != to) {
        // This instance's map gives the offsets for both blocks. That holds because CopyObjectTo
        // has just given both the same descriptor.
        TParamIterator it(fParams);
        for (it.First(); it.More(); it.Next())
            target->CopyParameter(it.GetType(), to + it.GetOffset(), from + it.GetOffset());
    }
    target->ParametersChanged();
}

// Copies one value by its type code. The fixed-size types are copied as bytes, so 'scen' and
// 'tree' pointers are duplicated without adding a reference; a type not listed leaves the
// destination as it was.
void TExternalComponent::CopyParameter(OSType type, void* destination, const void* source) {
    switch (type) {
    case 'ROTA':
    case 'bool':
    case 'colo':
    case 'dire':
    case 'qfv3':
    case 'qfv2':
    case 'long':
    case 'qfix':
    case 'qf16':
    case 'scen':
    case 'tree':
    case 'shrt':
        std::memcpy(destination, source, static_cast<size_t>(ParamTypeSize(type)));
        break;
    case 'c255': {
        // At most 255 bytes are copied and the NUL follows them, so a full text puts it at index
        // 255 and the destination needs 256 bytes. For "abc", three bytes are copied, index 3
        // becomes NUL and the rest stays.
        const size_t length = FieldLength(source);
        std::memmove(destination, source, length);
        static_cast<char*>(destination)[length] = 0;
        break;
    }
    case 'cstr': {
        // The field holds a pointer to a string object. The text is assigned into the target's own
        // string, because copying the pointer would leave two blocks sharing one string.
        THeapString* to = LoadParamPointer<THeapString>(destination);
        const THeapString* from = LoadParamPointer<THeapString>(source);
        if (to && from) to->Assign(*from);
        break;
    }
    default:
        break;
    }
}

int16_t TExternalComponent::GetViewResourceID() {
    if (fInfo && fInfo->HasViewDescription()) return kViewDescriptionView;
    if (fInfo && !fInfo->HasResourceFile()) return kNoResourceFileView;
    return GetResourceID();
}

// The component's answer counts only from 1 up; 0 or a negative number falls back to the
// descriptor. If the component says 0 and the descriptor holds 128, the result is 128. Without an
// object it is -1, which RunParamsDialog takes as no view.
int16_t TExternalComponent::GetResourceID() {
    if (!fObject) return -1;
    const int16_t id = fMain ? CallInComponent(this, [&] { return fMain->GetViewResourceID(); }) : 0;
    if (id >= 1) return id;
    return fInfo ? fInfo->GetResourceID() : -1;
}

void TExternalComponent::ParametersChanged() {
    if (fObject && fMain) CallInComponent(this, [&] { fMain->ParametersChanged(); });
}

// Passes a view event to the component and, when it is not handled, reports that to the sender.
// IComponentEvents receives every message; a component without it hears only of
// kComponentViewEvent, and gets just the sender's id.
void TExternalComponent::HandleEvent(OSType senderID, KEventHandler* sender, int32_t message) {
    ComponentEventScope scope;
    if (!fObject) return;
    CallInComponent(this, [&] {
        bool handled;
        if (TComHeld<IComponentEvents> events{
                QueryComInterface<IComponentEvents>(fMain, IID_IComponentEvents)}) {
            // A kEventNotHandled message counts as handled whatever the component answers;
            // otherwise it would be sent back to its sender again and again.
            handled = events->HandleEvent(senderID, sender, message) != 0 || message == kEventNotHandled;
        } else {
            // Leaves only the lambda: the message is dropped, and the sender is not told.
            if (message != kComponentViewEvent || !fMain) return;
            handled = fMain->HandleEvent(senderID) != 0;
        }
        if (!handled && sender) sender->DoEvent(kEventNotHandled, sender, nullptr);
    });
}

OSType TExternalComponent::GetComponentID() const {
    return fInfo ? fInfo->GetID() : 0;
}

// The reference points into the descriptor, so it must not be kept longer than the descriptor
// lives.
const TString& TExternalComponent::GetName() const {
    return fInfo ? fInfo->GetName() : static_cast<const TString&>(EmptyString);
}

// Instances are equal when they share a descriptor and their parameter values match. If neither
// has a block they are equal; if just one has, they differ.
bool TExternalComponent::IsEqual(TExternalComponent* other) {
    if (!other || other->fInfo != fInfo) return false;
    const uint8_t* mine = fParams.GetBlock();
    const uint8_t* theirs = other->fParams.GetBlock();
    if (!mine || !theirs) return mine == theirs;
    TParamIterator it(fParams);
    for (it.First(); it.More(); it.Next()) {
        const uint8_t* a = mine + it.GetOffset();
        const uint8_t* b = theirs + it.GetOffset();
        bool equal = true;
        switch (it.GetType()) {
        case 'bool':
            // Any non-zero byte is true, so 1 and 255 compare as equal.
            equal = (*a != 0) == (*b != 0);
            break;
        case 'c255':
            // Bytes after the NUL are ignored; CopyParameter leaves old ones there, and they must
            // not make a copy look different.
            equal = FieldLength(a) == FieldLength(b) && std::memcmp(a, b, FieldLength(a)) == 0;
            break;
        case 'cstr': {
            const THeapString* x = LoadParamPointer<THeapString>(a);
            const THeapString* y = LoadParamPointer<THeapString>(b);
            // Two strings are compared by their text; if either pointer is null, they match only
            // when both are.
            equal = x && y ? x->Equals(*y) : x == y;
            break;
        }
        case 'colo':
            equal = Load<TColor>(a) == Load<TColor>(b);
            break;
        case 'long':
            equal = Load<int32_t>(a) == Load<int32_t>(b);
            break;
        case 'scen':
        case 'tree':
            equal = Load<uintptr_t>(a) == Load<uintptr_t>(b); // interface pointers, whole
            break;
        case 'shrt':
            equal = Load<int16_t>(a) == Load<int16_t>(b);
            break;
        case 'qfix':
            // A floating-point comparison, not a byte one: 0.0 equals -0.0, and a NaN differs even
            // from itself.
            equal = Load<float>(a) == Load<float>(b);
            break;
        case 'qfv2':
            equal = Load<Vector2>(a) == Load<Vector2>(b);
            break;
        case 'qfv3':
            equal = Load<Vector3>(a) == Load<Vector3>(b);
            break;
        default:
            break;
        }
        if (!equal) return false;
    }
    return true;
}

void TExternalComponent::SetParamsFromDialog(TParamDialog& dialog) {
    // The values go into the block first, so the component finds them there when it is notified.
    DialogToParams(fParams, dialog);
    ParametersChanged();
}

// Answers whether the caller may go on. A component with nothing to show, by id -1 or because no
// view was made, counts as confirmed; false means the user left by something other than OK.
bool TExternalComponent::RunParamsDialog() {
    const int16_t id = GetViewResourceID();
    if (id == -1) return true;
    // Declared before the view and the window, so it is destroyed after both and the component
    // outlives them.
    TComponentHold hold(this); // the dialog's events may make the component's holder let go
    // The view tree comes from the component's resources (its own template or description),
    // the window around it from the program's.
    std::unique_ptr<KView> view(CallInComponent(this, [&] {
        return GetViewServer().MakeViewTree(nullptr, nullptr, id, {0, 0}, false);
    }));
    if (!view) return true;
    // The deleter closes the window before deleting it, on normal return and on failure alike. The
    // view still has its own owner here, so a failure to make the window does not leak it.
    std::unique_ptr<KWindow, void (*)(KWindow*)> window(
        FailIfNull(GetViewServer().MakeWindow(kParamsDialogWindow, nullptr)), &CloseAndDelete);
    window->SetFreeOnClose(false); // deleted here on every path, also after a failed pose
    const TExtensionInterfaceHooks& hooks = GetExtensionInterfaceHooks();
    if (hooks.bindComponentView) hooks.bindComponentView(*view, *this);
    // From here the view belongs to the window's tree; `shown` is valid only while the window
    // exists.
    KView* shown = view.release();
    window->AddSubView(shown);
    const Point32 size = FitDialogToView(*window, *shown);
    window->SetTitle(GetName());
    // The client area takes a size once the native window exists; then the window is centred.
    window->Open();
    window->SetSize(size, false);
    window->Center(true, true);
    const bool confirmed = window->PoseModally() == kOKItem;
    // Must happen before the return, which destroys the window and the view holding the entered
    // values.
    if (confirmed && hooks.applyComponentView) hooks.applyComponentView(*shown);
    return confirmed;
}

// The token face -----------------------------------------------------------------------------

void TExternalComponent::WriteParamTokens(TStream& stream) {
    // The qualified call skips TFace's override, which would lead back to the owner instead of
    // writing the block's own tokens.
    fParams.TParamBlock::WriteTokens(stream);
    TComHeld<IComponentPersist> persist(QueryComInterface<IComponentPersist>(fObject, IID_IComponentPersist));
    if (persist) {
        TComHeld<IUnknown> tokenStream(GetStreamExtension(stream));
        // The extra data block is opened only once both the persist interface and the stream
        // extension are there, so no empty block is written.
        if (tokenStream) {
            BeginTokenBlock(stream, kExtraDataKey);
            persist->Save(tokenStream.Get());
            EndTokenBlock(stream);
        }
    }
    WriteBoolToken(stream, kIsExKey, GetIsEx());
}

// Answers whether the key was consumed; keys other than the two written by WriteParamTokens go to
// the parameter block.
bool TExternalComponent::ReadParamToken(OSType key, TStream& stream) {
    if (key == kIsExKey) {
        // Only the low byte is replaced: 0x1200 with a token of 1 becomes 0x1201.
        fIsEx = (fIsEx & ~0xFFu) | (ReadIntToken(stream) & 0xFF);
        return true;
    }
    if (key == kExtraDataKey) {
        TComHeld<IComponentPersist> persist(
            QueryComInterface<IComponentPersist>(fObject, IID_IComponentPersist));
        TComHeld<IUnknown> tokenStream(persist ? GetStreamExtension(stream) : nullptr);
        // The value must be consumed even when the component cannot load it, or the next read
        // would start inside this block.
        if (persist && tokenStream)
            persist->Load(tokenStream.Get());
        else
            SkipTokenValue(stream);
        return true;
    }
    return fParams.TParamBlock::ReadToken(key, stream);
}

// The face is what streams and dialogs see; it hands token work to the owning component, so the
// owner's handling of extra keys takes part.
bool TExternalComponent::TFace::ReadToken(OSType key, TStream& stream) {
    return fOwner.ReadInstanceToken(key, stream);
}

void TExternalComponent::TFace::WriteTokens(TStream& stream) {
    fOwner.WriteInstanceTokens(stream);
}

// The component's id serves as the key, and the readers below use such a code to find the
// component again.
OSType TExternalComponent::TFace::GetTokenKey() {
    return fOwner.GetComponentID();
}

void TExternalComponent::TFace::SetParam(OSType key, const void* source) {
    TParamBlock::SetParam(key, source);
    fOwner.ParametersChanged();
}

// A buffer named by the component comes first. Otherwise the block is taken to start right after
// the interface table pointer, at byte 8 in a 64-bit build, so such an object must keep its
// parameters as its first data.
uint8_t* TExternalComponent::TFace::GetParamBlock() {
    IUnknown* object = fOwner.fObject;
    if (!object) return nullptr;
    if (fOwner.fMain)
        if (void* buffer = fOwner.fMain->GetParameterBuffer()) return static_cast<uint8_t*>(buffer);
    // The object's own data, right after its interface table pointer.
    return reinterpret_cast<uint8_t*>(object) + sizeof(void*);
}

TDynamicArray* TExternalComponent::TFace::GetParamMap() {
    return fOwner.fInfo ? fOwner.fInfo->GetParamMap() : nullptr;
}

// Persistence ---------------------------------------------------------------------------------

namespace {

// A new instance of (family, id) as the registry makes it; null when it cannot.
TExternalComponent* NewStoredComponent(OSType family, OSType id, bool adapt) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return nullptr;
    TExternalComponent* instance = registry->NewComponent(family, id);
    // The adapter may answer a different instance, so only its result is used from here on.
    if (instance && adapt) instance = registry->AdaptComponent(family, instance);
    return instance;
}

// The instance reads its block and hears of it; a failure releases it and passes on.
void ReadStoredBlock(TExternalComponent* instance, TStream& stream) {
    // The frame must be removed on success. On failure the instance's reference is given back and
    // the same failure is raised again, so callers must not release it a second time.
    TFailureFrame frame;
    try {
        instance->GetParams().ReadBlock(stream);
        instance->ParametersChanged();
        frame.Remove();
    } catch (const TFailure& failure) { // nobody else holds the instance yet
        instance->Release();
        Failure(failure.Number(), failure.Message());
    }
}

// Releases entries from the 1-based position `from` to the end, skipping nulls; the list keeps its
// pointers, so it must not be used for them afterwards.
void ReleaseListEntries(TPointerList& list, int32_t from) {
    for (int32_t i = from; i <= list.Count(); ++i)
        if (auto* instance = static_cast<TExternalComponent*>(list.At(i))) instance->Release();
}

} // namespace

// Writes the family code with the component's own block inside it, or 'void' and 0 for no
// component; ReadComponentRef with family and id 0 reads both forms.
void WriteComponentRef(TStream& stream, TExternalComponent* instance) {
    if (!instance || !instance->GetComponentInfo()) {
        WriteIntToken(stream, kNoComponentKey, 0);
        return;
    }
    BeginTokenBlock(stream, instance->GetComponentInfo()->GetFamily());
    instance->GetParams().WriteToStream(stream);
    EndTokenBlock(stream);
}

// A family of 0 is read from the stream, and so is an id of 0. With an id given, the caller has
// already read the code and the stream stands at the component's value; the braces of the family
// block are then the caller's too.
TExternalComponent* ReadComponentRef(TStream& stream, OSType family, OSType id) {
    if (family == 0) family = ReadOSTypeToken(stream);
    if (family == kNoComponentKey) {
        SkipTokenValue(stream);
        return nullptr;
    }
    const bool readID = id == 0;
    if (readID) {
        ExpectOpenBrace(stream);
        char token[256];
        FailIfError(static_cast<int16_t>(ReadNextToken(stream, token, TokenKeep::No)));
        // The closing brace has just been consumed, so the check for it at the end must be
        // skipped.
        if (IsCloseBraceToken(token)) return nullptr; // an empty family block
        id = TextToOSType(token);
    }
    TExternalComponent* instance = NewStoredComponent(family, id, false);
    if (instance)
        ReadStoredBlock(instance, stream);
    else
        SkipTokenValue(stream);
    // The closing brace is expected only when the opening one was read here.
    if (readID) {
        TFailureFrame frame;
        try {
            ExpectCloseBrace(stream);
            frame.Remove();
        } catch (const TFailure& failure) { // the caller never saw the instance
            if (instance) instance->Release();
            Failure(failure.Number(), failure.Message());
        }
    }
    return instance;
}

// A null list gives an empty block. An entry without a component is written as an empty 'void'
// block rather than left out, so the entries after it keep their positions.
void WriteComponentList(TStream& stream, OSType key, TPointerList* list) {
    BeginTokenBlock(stream, key);
    for (int32_t i = 1; list && i <= list->Count(); ++i) {
        auto* instance = static_cast<TExternalComponent*>(list->At(i));
        if (instance && instance->GetComponentInfo()) {
            instance->GetParams().WriteToStream(stream);
        } else {
            BeginTokenBlock(stream, kNoComponentKey);
            EndTokenBlock(stream);
        }
    }
    EndTokenBlock(stream);
}

void WriteComponentAsList(TStream& stream, OSType key, TExternalComponent* instance) {
    TPointerList list;
    list.Append(instance);
    WriteComponentList(stream, key, &list);
}

// Starts at the opening brace, the key having been read already. A 'void' entry becomes null in
// the list, while a component that cannot be made is left out: 'void', a known and an unknown one
// give two entries.
std::unique_ptr<TPointerList> ReadComponentList(TStream& stream, OSType family) {
    std::unique_ptr<TPointerList> list(new TPointerList);
    TFailureFrame frame;
    try {
        ExpectOpenBrace(stream);
        char token[256];
        for (;;) {
            FailIfError(static_cast<int16_t>(ReadNextToken(stream, token, TokenKeep::No)));
            if (IsCloseBraceToken(token)) break;
            const OSType id = TextToOSType(token);
            if (id == kNoComponentKey) {
                list->Append(nullptr);
                SkipTokenValue(stream);
                continue;
            }
            TExternalComponent* instance = NewStoredComponent(family, id, true);
            if (!instance) {
                SkipTokenValue(stream);
                continue;
            }
            // Reading comes before appending: on failure ReadStoredBlock releases this instance
            // itself, and the handler below then releases only the earlier ones.
            ReadStoredBlock(instance, stream);
            list->Append(instance);
        }
        frame.Remove();
    } catch (const TFailure& failure) { // the entries read so far are released
        // The list's owner frees the list but not the references its entries hold, so they are
        // given back before the failure is passed on.
        ReleaseListEntries(*list, 1);
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
    return list;
}

// Reads the whole list, so the stream ends up behind it, and keeps only the first entry, whose
// reference passes to the caller. The result is also null when that entry was 'void'.
TExternalComponent* ReadFirstComponent(TStream& stream, OSType family) {
    std::unique_ptr<TPointerList> list = ReadComponentList(stream, family);
    if (!list || list->Count() == 0) return nullptr;
    ReleaseListEntries(*list, 2);
    return static_cast<TExternalComponent*>(list->At(1));
}
