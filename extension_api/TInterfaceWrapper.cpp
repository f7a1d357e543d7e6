// extension_api/TInterfaceWrapper.cpp
#include "extension_api/TInterfaceWrapper.h"

#include "scene/TAnimatableComponent.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>

namespace {

// The tables of the wrapper kinds the host made, each with where the wrapper's state lies from the
// interface pointer. Entries are added once per face of a kind (under the lock) and never removed;
// an entry is complete before the count that publishes it, so readers scan without locking.
struct TWrapperTable {
    const void* table;
    // Bytes from the interface pointer to the `TInterfaceWrapper` part of the same object.
    ptrdiff_t stateOffset;
};
// A fixed array never moves its entries, which the lock-free scan and the pointers handed out by
// `FindWrapperTable` rely on.
constexpr int kMaxWrapperTables = 128;
TWrapperTable gWrapperTables[kMaxWrapperTables];
std::atomic<int> gWrapperTableCount{0};
std::mutex gWrapperTableLock;

const TWrapperTable* FindWrapperTable(const void* table) {
    // Acquire pairs with the release store in `RegisterWrapperTable`: a reader that sees count 3
    // also sees entries 0 to 2 filled in.
    const int count = gWrapperTableCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (gWrapperTables[i].table == table) return &gWrapperTables[i];
    return nullptr;
}

const void* TableOf(const IUnknown* object) {
    // The first word of a COM object is its method table pointer. Reading it calls nothing on the
    // object, so it also works for objects the host did not make.
    return *reinterpret_cast<const void* const*>(object);
}

} // namespace

// TInterfaceWrapper ---------------------------------------------------------------------------

TInterfaceWrapper::~TInterfaceWrapper() {
    static_assert(std::is_standard_layout_v<TInterfaceWrapper> && offsetof(TInterfaceWrapper, fNative) == 0,
                  "the native is the first word behind the wrapper's table");
    // The component info wrapper belongs to this one and is deleted outright. Its outer is this
    // wrapper's interface, so counting it down would count this wrapper instead.
    if (fComponentInfo) DeleteInterfaceWrapper(fComponentInfo->GetInterface());
}

void TInterfaceWrapper::SetOuter(IUnknown* outer) {
    // The whole inner chain gets the same outer, so a query or count that enters at any link ends
    // at one object.
    for (TInterfaceWrapper* wrapper = this; wrapper; wrapper = wrapper->fInner) wrapper->fOuter = outer;
}

void TInterfaceWrapper::SetInner(TInterfaceWrapper* inner) {
    fInner = inner;
    // Without an outer of its own, this wrapper becomes the outer of the inner chain. If it is
    // given one later, `SetOuter` passes that on down the chain.
    if (inner) inner->SetOuter(fOuter ? fOuter : fInterface);
}

void TInterfaceWrapper::SetComponentInfo(TInterfaceWrapper* info) {
    TInterfaceWrapper* old = fComponentInfo;
    fComponentInfo = info;
    if (info) info->SetOuter(fInterface);
    if (old) DeleteInterfaceWrapper(old->GetInterface());
}

bool TInterfaceWrapper::AnswerQuery(const IID& iid, void** object, HRESULT& result) {
    if (!object) {
        result = E_POINTER;
        return true;
    }
    *object = nullptr;
    // The native is the one thing not asked of the outer, since the outer would answer with its
    // own native.
    if (fOuter && !IsEqualGUID(iid, IID_NativeObject)) {
        result = fOuter->QueryInterface(iid, object);
        return true;
    }
    // On false, `result` is not set and `*object` is null; the caller has to settle the answer
    // itself.
    return AnswerOwn(iid, object, result);
}

HRESULT TInterfaceWrapper::AnswerOwnQuery(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT result;
    // Skips the outer, so an outer object can ask its wrapper from within its own QueryInterface
    // without being called back endlessly.
    return AnswerOwn(iid, object, result) ? result : E_NOINTERFACE;
}

bool TInterfaceWrapper::AnswerOwn(const IID& iid, void** object, HRESULT& result) {
    if (IsEqualGUID(iid, IID_NativeObject)) {
        *object = fNative;
        result = S_OK;
        return true;
    }
    IUnknown* found = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || (fIdentity && IsEqualGUID(iid, *fIdentity))) {
        found = fInterface;
    } else if (IsEqualGUID(iid, IID_IComponentInfo)) {
        if (fComponentInfo) found = fComponentInfo->GetInterface();
    } else if (IsEqualGUID(iid, IID_AnimatableComponent)) {
        found = fAnimatable;
    } else {
        // The first match along the chain wins: with A linked to B and B to C, asking A for C's
        // identity passes B and finds C.
        for (TInterfaceWrapper* inner = fInner; inner && !found; inner = inner->fInner)
            if (inner->fIdentity && IsEqualGUID(iid, *inner->fIdentity)) found = inner->fInterface;
    }
    if (!found) return false;
    // Counted through the interface handed out, which may be another object than this one. The
    // native above is returned without a reference.
    found->AddRef();
    *object = found;
    result = S_OK;
    return true;
}

ULONG TInterfaceWrapper::CountUp() {
    if (fOuter) return fOuter->AddRef();
    // The wrapper keeps no count here: the outer comes first, then the animatable component. With
    // neither, nothing is counted and the answer is 0.
    return fAnimatable ? fAnimatable->AddRef() : 0;
}

ULONG TInterfaceWrapper::CountDown() {
    if (fOuter) return fOuter->Release();
    return fAnimatable ? fAnimatable->Release() : 0;
}

// Host-made wrappers ----------------------------------------------------------------------------

void RegisterWrapperTable(const IUnknown* face, const TInterfaceWrapper& wrapper) {
    const void* table = TableOf(face);
    std::lock_guard<std::mutex> lock(gWrapperTableLock);
    // Looked up again under the lock, so two threads registering the same kind add one entry. The
    // lookup itself takes no lock and cannot deadlock here.
    if (FindWrapperTable(table)) return;
    const int count = gWrapperTableCount.load(std::memory_order_relaxed);
    // More kinds than the table holds would be our bug; their wrappers would then only be taken
    // for objects of an extension (the host-made-only operations ignore them).
    if (count == kMaxWrapperTables) return;
    // The offset is measured on a live object and holds for every object with this table: a face
    // at 0x1000 with its state at 0x1008 gives 8.
    gWrapperTables[count] = {table,
                             reinterpret_cast<const char*>(&wrapper) - reinterpret_cast<const char*>(face)};
    gWrapperTableCount.store(count + 1, std::memory_order_release);
}

bool IsHostWrapper(const IUnknown* object) {
    return object && FindWrapperTable(TableOf(object));
}

TInterfaceWrapper* AsHostWrapper(IUnknown* object) {
    if (!object) return nullptr;
    const TWrapperTable* entry = FindWrapperTable(TableOf(object));
    if (!entry) return nullptr;
    return reinterpret_cast<TInterfaceWrapper*>(reinterpret_cast<char*>(object) + entry->stateOffset);
}

void* GetHostWrapperNative(IUnknown* object) {
    TInterfaceWrapper* wrapper = AsHostWrapper(object);
    // Reads the native without calling the object, so an object with an unregistered table gives
    // null, whereas `QueryNativeObject` lets any object answer.
    return wrapper ? wrapper->GetNative() : nullptr;
}

void* QueryNativeObject(IUnknown* object) {
    void* native = nullptr;
    if (!object || object->QueryInterface(IID_NativeObject, &native) != S_OK) return nullptr;
    return native;
}

void DeleteInterfaceWrapper(IUnknown* wrapper) {
    // Deletes whatever the counts are. `fDelete` receives the state part, not the interface
    // pointer.
    if (TInterfaceWrapper* state = AsHostWrapper(wrapper)) state->fDelete(state);
}

void SetInterfaceWrapperOuter(IUnknown* wrapper, IUnknown* outer) {
    if (TInterfaceWrapper* state = AsHostWrapper(wrapper)) state->SetOuter(outer);
}

HRESULT QueryInterfaceWrapperOwn(IUnknown* wrapper, const IID& iid, void** object) {
    if (TInterfaceWrapper* state = AsHostWrapper(wrapper)) return state->AnswerOwnQuery(iid, object);
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

void LinkInterfaceWrappers(IUnknown* wrapper, IUnknown* inner) {
    TInterfaceWrapper* outerState = AsHostWrapper(wrapper);
    TInterfaceWrapper* innerState = AsHostWrapper(inner);
    // Both ends must be host wrappers, since the link lives in their state; otherwise nothing
    // changes.
    if (outerState && innerState) outerState->SetInner(innerState);
}
