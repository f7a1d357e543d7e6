// extensions/animation/KeyFrameEngine.cpp
#include "extensions/animation/KeyFrameEngine.h"

#include "interfaces/IHostServices.h"
#include "interfaces/ITokenStream.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace animation {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Render workers read animated values many times at one time of the scene: the answer of
// `IsAnimated` is kept per parameter for the time and the edit count it was worked out at, and a
// worker that finds it current reads it without the lock or a new evaluation. Every operation
// that may change an answer (declarations, keys, tweeners, time managers, key values handed out)
// counts as an edit of every engine, before and after it runs.
std::atomic<uint32_t> gEdits{1};
/// The thread the module was loaded on: it always evaluates, as the program's editing expects.
std::thread::id gLoadingThread = std::this_thread::get_id();

// The count moves on both sides of an edit: from 7 the edit runs at 8 and leaves 9, so an answer
// worked out halfway is kept under 8 and no longer matches afterwards. Methods declare the scope
// after their lock, so the closing step comes before the lock is given up.
struct TEditScope {
    TEditScope() { gEdits.fetch_add(1, std::memory_order_acq_rel); }
    ~TEditScope() { gEdits.fetch_add(1, std::memory_order_acq_rel); }
    TEditScope(const TEditScope&) = delete;
    TEditScope& operator=(const TEditScope&) = delete;
};

/// The edit count and the time with the answer in the lowest bit; 0 is never current.
uint64_t AnswerWord(uint32_t edits, int32_t time, bool answer) {
    // Bits 33 to 63 hold the count, bits 1 to 32 the time and bit 0 the answer: count 3, time 5
    // and true give 3 << 33 | 10 | 1. The time passes through uint32_t so that a negative one does
    // not spread its sign over the count.
    return uint64_t(edits & 0x7FFFFFFFu) << 33 | uint64_t(uint32_t(time)) << 1 | (answer ? 1u : 0u);
}

constexpr OSType kKeyBlock = 'key ';
constexpr OSType kTimeKey = 'time';
constexpr int32_t kErrorBadToken = -36;

/// 'qf16' values are kept as 'qfix'.
OSType SameType(OSType type) {
    // Comparisons apply this to both sides, so keys stored as 'qf16' load into a value declared
    // 'qfix' and the other way round.
    return type == 'qf16' ? 'qfix' : type;
}

ITweener* AsTweener(IUnknown* tweener) {
    return static_cast<ITweener*>(tweener);
}

ITweener* NewLinearTweener() {
    // Null without a host; a key left without a tweener is blended linearly by ValueAt.
    return gHost ? AsTweener(gHost->NewTweener(kLinearTweener)) : nullptr;
}

void Fail(int32_t error) {
    if (gHost) gHost->RaiseFailure(error, 0);
}

/// A stored time (ticks, rate) in ticks at 1800 a second.
int32_t TicksOf(const int32_t stored[2]) {
    // 45 at 30 a second gives 45 * 1800 / 30 = 2700. The product is taken in 64 bits because it
    // can leave the 32-bit range. A rate of zero or less is never divided by; the number then
    // counts as ticks.
    if (stored[1] <= 0 || stored[1] == kTicksPerSecond) return stored[0];
    return int32_t(int64_t(stored[0]) * kTicksPerSecond / stored[1]);
}

/// The token stream interface of `stream` (a reference the holder releases).
class HeldTokenStream {
public:
    explicit HeldTokenStream(IUnknown* stream) {
        void* object = nullptr;
        if (stream && SUCCEEDED(stream->QueryInterface(IID_ITokenStream, &object)))
            fStream = static_cast<ITokenStream*>(object);
    }
    ~HeldTokenStream() {
        if (fStream) fStream->Release();
    }
    // A copy would release the one reference twice.
    HeldTokenStream(const HeldTokenStream&) = delete;
    HeldTokenStream& operator=(const HeldTokenStream&) = delete;
    ITokenStream* Get() const { return fStream; }

private:
    ITokenStream* fStream = nullptr;
};

/// The next token as a code; raises the token error at the end of the stream. Answers false for
/// a closing brace.
bool NextKey(ITokenStream& stream, OSType& key) {
    char text[256] = {};
    stream.ReadToken(text);
    if (stream.IsCloseBrace(text)) return false;
    if (!text[0]) Fail(kErrorBadToken);
    // Zeroed first, so that a token the conversion leaves alone does not pass for the previous
    // key.
    key = 0;
    stream.TextToOSType(text, &key);
    return true;
}

} // namespace

// Identity and counting -----------------------------------------------------------------------

TKeyFrameEngine* TKeyFrameEngine::From(IAnimation* animation) {
    if (!animation) return nullptr;
    void* object = nullptr;
    if (FAILED(animation->QueryInterface(IID_KeyFrameEngine, &object)) || !object) return nullptr;
    // QueryInterface stored an IAnimation pointer, so the void pointer must become IAnimation
    // again before the downcast; with several bases the direct cast could give a wrong address.
    auto* engine = static_cast<TKeyFrameEngine*>(static_cast<IAnimation*>(object));
    // The reference goes back at once: the result is borrowed and lasts only as long as the
    // caller's animation object.
    engine->Release();
    return engine;
}

HRESULT TKeyFrameEngine::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Each branch casts to the base asked for, because the bases lie at different addresses in the
    // object. IUnknown is answered through IAnimation every time, as COM compares that pointer to
    // tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_KeyFrameEngine)
        *object = static_cast<IAnimation*>(this);
    else if (iid == IID_IKeyFrameEdits)
        *object = static_cast<IKeyFrameEdits*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TKeyFrameEngine::AddRef() {
    return ++fCount;
}

ULONG TKeyFrameEngine::Release() {
    // Kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --fCount;
    if (left == 0) delete this;
    return left;
}

TKeyFrameEngine::~TKeyFrameEngine() {
    for (TParameter& p : fParameters) FreeParameter(p);
    if (fTimeManager) fTimeManager->Release();
}

// Declarations --------------------------------------------------------------------------------

HRESULT TKeyFrameEngine::AttachOwner(TAnimatableComponent* owner) {
    Lock lock(fLock);
    TEditScope edit;
    fOwner = owner;
    return S_OK;
}

int16_t TKeyFrameEngine::DeclareValue(void* address, const char* name, OSType key, OSType type) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter p;
    p.address = address;
    p.name = name ? name : "";
    p.key = key;
    p.type = type;
    fParameters.push_back(p);
    // Notes the value at its declaration, so that the first recorded change has an earlier value
    // to put at time 0.
    NoteLastSeen(fParameters.back(), CurrentTime());
    // Indices start at 1 and follow the order of declaration, values and parts together; Find
    // takes the one off again.
    return int16_t(fParameters.size());
}

HRESULT TKeyFrameEngine::BeginParameterGroup(OSType, const char*) {
    return S_OK;
}

int16_t TKeyFrameEngine::DeclareSubComponent(TAnimatableComponent* component, const char* name, OSType key) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter p;
    p.isComponent = true;
    p.address = component;
    p.name = name ? name : "";
    p.key = key;
    fParameters.push_back(p);
    LinkSubComponent(component);
    return int16_t(fParameters.size());
}

HRESULT TKeyFrameEngine::SubComponentReplaced(TAnimatableComponent* component, int16_t index) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = Find(index);
    if (!p || !p->isComponent) return E_INVALIDARG;
    p->address = component;
    LinkSubComponent(component);
    return S_OK;
}

// Tells the part's engine which owner declares it and passes the time manager on. AdoptTimeManager
// there calls this for its own parts, so one manager reaches the whole tree. An engine that is its
// own part is passed over, as it would recurse without end.
void TKeyFrameEngine::LinkSubComponent(TAnimatableComponent* component) {
    if (!component) return;
    TKeyFrameEngine* sub = From(component->GetAnimation());
    if (!sub || sub == this) return;
    // Locks are taken from the owner's engine down to the part's, so code holding a part's lock
    // must not wait for the owner's.
    Lock lock(sub->fLock);
    sub->fDeclaredIn = fOwner;
    if (fTimeManager) sub->AdoptTimeManager(fTimeManager);
}

HRESULT TKeyFrameEngine::SetParameterAnimatable(int16_t index, bool on) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = Find(index);
    if (!p) return E_INVALIDARG;
    p->animatable = on;
    return S_OK;
}

HRESULT TKeyFrameEngine::ClearDeclarations() {
    Lock lock(fLock);
    TEditScope edit;
    // The keys go with the declarations. Numbering starts at 1 again, so an index kept from before
    // may now mean another value or none.
    for (TParameter& p : fParameters) FreeParameter(p);
    fParameters.clear();
    return S_OK;
}

int32_t TKeyFrameEngine::GetParameterCount() {
    Lock lock(fLock);
    return int32_t(fParameters.size());
}

// An index out of range gives zeros and a null address instead of an error. For a part the address
// is the component itself, for a value the memory it was declared with.
void* TKeyFrameEngine::GetParameter(int16_t index, int32_t* first, int32_t* identifier, uint8_t* isComponent) {
    Lock lock(fLock);
    TParameter* p = Find(index);
    if (first) *first = p ? int32_t(p->key) : 0;
    if (identifier) *identifier = p ? index : 0;
    if (isComponent) *isComponent = p && p->isComponent;
    return p ? p->address : nullptr;
}

TAnimatableComponent* TKeyFrameEngine::GetOwner() {
    Lock lock(fLock);
    // The owner whose engine declared this one as a part, as LinkSubComponent set it, and not the
    // fOwner given to AttachOwner.
    return fDeclaredIn;
}

// Answers how many of this engine's own parameters have at least one key; keys inside a part's
// engine are not counted.
int32_t TKeyFrameEngine::Query() {
    Lock lock(fLock);
    int32_t count = 0;
    for (const TParameter& p : fParameters)
        if (!p.keys.empty()) ++count;
    return count;
}

// The pointer leads into fParameters, so a later declaration can invalidate it; use it only while
// the lock is held.
TKeyFrameEngine::TParameter* TKeyFrameEngine::Find(int32_t index) {
    if (index < 1 || index > int32_t(fParameters.size())) return nullptr;
    return &fParameters[size_t(index - 1)];
}

// Key operations look values up here, so a part or a value without an address is treated like an
// index that does not exist.
TKeyFrameEngine::TParameter* TKeyFrameEngine::FindValue(int32_t index) {
    TParameter* p = Find(index);
    return p && !p->isComponent && p->address ? p : nullptr;
}

// Time ----------------------------------------------------------------------------------------

HRESULT TKeyFrameEngine::SetTimeManager(IUnknown* timeManager) {
    Lock lock(fLock);
    TEditScope edit;
    AdoptTimeManager(timeManager);
    return S_OK;
}

void TKeyFrameEngine::AdoptTimeManager(IUnknown* timeManager) {
    if (timeManager != fTimeManager) {
        // The new manager is counted before the old one is released, in case only the old one kept
        // it alive.
        if (timeManager) timeManager->AddRef();
        if (fTimeManager) fTimeManager->Release();
        fTimeManager = timeManager;
    }
    // Runs even when the manager is unchanged, which also brings the parts up to date with the
    // current fOwner.
    for (TParameter& p : fParameters)
        if (p.isComponent && p.address) LinkSubComponent(static_cast<TAnimatableComponent*>(p.address));
}

int32_t TKeyFrameEngine::CurrentTime() const {
    // The cast asks nothing of the object: whoever sets the time manager must pass its
    // ITimeManager pointer as the IUnknown. Without a manager the time is 0.
    return fTimeManager ? static_cast<ITimeManager*>(fTimeManager)->GetTime() : 0;
}

bool TKeyFrameEngine::IsRecording() const {
    // Recording is the default: without a manager, or with one that has no mode interface, changes
    // still become keys.
    if (!fTimeManager) return true;
    void* object = nullptr;
    if (FAILED(fTimeManager->QueryInterface(IID_TimeManagerMode, &object)) || !object) return true;
    auto* mode = static_cast<ITimeManagerMode*>(object);
    const bool on = mode->GetMode() != 0;
    mode->Release();
    return on;
}

// Evaluation ----------------------------------------------------------------------------------

TAnimValue* TKeyFrameEngine::ValueAt(TParameter& p, int32_t time) {
    // The result is borrowed: it is either a key's own value or the parameter's `between`, which
    // the next call may overwrite. Outside the keys the first or last value holds.
    if (p.keys.empty()) return nullptr;
    const TKey* first = p.keys.front();
    const TKey* last = p.keys.back();
    if (time <= first->record.time) return first->record.value;
    if (time >= last->record.time) return last->record.value;
    // The last key at or before the time; a next key exists, as the time lies before the last.
    auto after = std::upper_bound(p.keys.begin(), p.keys.end(), time,
                                  [](int32_t t, const TKey* key) { return t < key->record.time; });
    // With keys at 0, 900 and 1800 and time 1000 the search stops at 1800, and one step back gives
    // the key at 900.
    TKey* key = *(after - 1);
    if (key->record.time == time) return key->record.value;
    // Cloned from a key so that it has the right type, then reused until FreeParameter releases
    // it.
    if (!p.between) p.between = key->record.value->Clone();
    if (key->tweener) {
        key->tweener->DoTween(p.between, time, &key->record);
    } else {
        // Keys at 900 and 1800 and time 1125 give 225 / 900 = 0.25.
        const float factor = LinearFraction(time, key->record.time, key->record.next->time);
        p.between->Interpolate(&factor, key->record.value, key->record.next->value);
    }
    return p.between;
}

bool TKeyFrameEngine::IsAnimated(int16_t index) {
    // Read before evaluating: if an edit comes in meanwhile, the answer is stored under the older
    // count and is not taken for current.
    const uint32_t edits = gEdits.load(std::memory_order_acquire);
    if (std::this_thread::get_id() != gLoadingThread) {
        // A render worker: the declarations do not change while it renders.
        const int32_t time = CurrentTime();
        if (const TParameter* p = Find(index)) {
            const uint64_t kept = __atomic_load_n(&p->answer, __ATOMIC_ACQUIRE);
            // The shift drops the answer bit, so only count and time are compared.
            if (kept >> 1 == AnswerWord(edits, time, false) >> 1) return (kept & 1) != 0;
        }
    }
    Lock lock(fLock);
    TParameter* p = Find(index);
    if (!p) return false;
    const int32_t time = CurrentTime();
    const bool animated = Evaluate(*p, time);
    // Stored after the value has been written to its address; the release order pairs with the
    // acquire load above, so a worker that finds the answer current also sees that value.
    __atomic_store_n(&p->answer, AnswerWord(edits, time, animated), __ATOMIC_RELEASE);
    return animated;
}

// Writes the value for `time` to the declared address. True means that keys drive the parameter,
// not that its value has changed. A value without keys is only noted, ready to become the key at
// time 0.
bool TKeyFrameEngine::Evaluate(TParameter& p, int32_t time) {
    if (!p.animatable || !p.address) return false;
    if (p.isComponent) return EvaluateComponent(p);
    TAnimValue* value = ValueAt(p, time);
    if (!value) {
        NoteLastSeen(p, time);
        return false;
    }
    uint8_t changed = 0;
    value->GetValue(p.address, 0, &changed);
    // Owners that keep state derived from a value refresh it.
    if (changed && fOwner) fOwner->ParameterUpdated(p.key);
    return true;
}

bool TKeyFrameEngine::EvaluateComponent(TParameter& p) {
    auto* component = static_cast<TAnimatableComponent*>(p.address);
    IAnimation* animation = component->GetAnimation();
    if (!animation) return false;
    // A part made after its owner's time manager was handed out takes it now.
    if (TKeyFrameEngine* sub = From(animation); sub && fTimeManager && sub != this) {
        Lock lock(sub->fLock);
        if (!sub->fTimeManager) sub->AdoptTimeManager(fTimeManager);
    }
    bool animated = false;
    const int32_t count = animation->GetParameterCount();
    // All parameters are asked even after one has answered true, because IsAnimated is also what
    // writes the values; stopping early would leave the later ones at an older time.
    for (int32_t i = 1; i <= count; ++i)
        if (animation->IsAnimated(int16_t(i))) animated = true;
    return animated;
}

void TKeyFrameEngine::NoteLastSeen(TParameter& p, int32_t time, bool always) {
    if (!gHost || !p.address) return;
    // The first note at a given time stays, so an evaluation that runs between a change and its
    // ValueChanged does not overwrite the earlier value. A static change passes `always` to
    // replace it.
    if (p.lastSeen && p.lastSeenTime == time && !always) return;
    // A drawing value holds a pointer that may not be set yet.
    if (SameType(p.type) == 'T2DP' && !*static_cast<void**>(p.address)) return;
    if (!p.lastSeen) p.lastSeen = gHost->NewAnimValue(p.type);
    if (!p.lastSeen) return;
    p.lastSeen->SetValue(p.address, 0);
    p.lastSeenTime = time;
}

// Recording -----------------------------------------------------------------------------------

HRESULT TKeyFrameEngine::ValueChanged(int32_t index) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = FindValue(index);
    if (!p) return S_OK;
    const int32_t time = CurrentTime();
    // At time 0 a value without keys stays static, so setting up a scene makes no keys; once it
    // has keys, a change at 0 is recorded too.
    if (!IsRecording() || !p->animatable || (p->keys.empty() && time == 0)) {
        // A static change (or one a later evaluation overwrites).
        if (p->keys.empty()) NoteLastSeen(*p, time, true);
        return S_OK;
    }
    if (p->keys.empty()) {
        // Cloned because PutKey takes the reference over while lastSeen stays with the parameter.
        // Without a note the new value has to serve at time 0 as well.
        TAnimValue* before = p->lastSeen ? p->lastSeen->Clone() : NewValueFromAddress(*p);
        PutKey(*p, 0, before, nullptr);
    }
    PutKey(*p, time, NewValueFromAddress(*p), nullptr);
    return S_OK;
}

TAnimValue* TKeyFrameEngine::NewValueFromAddress(const TParameter& p) {
    if (!gHost) return nullptr;
    TAnimValue* value = gHost->NewAnimValue(p.type);
    if (value) value->SetValue(p.address, 0);
    return value;
}

// Takes over the references to `value` and `tweener` in every case, also when it adds nothing, so
// callers must not release them. Keeps the keys sorted by time with at most one key at each time.
void TKeyFrameEngine::PutKey(TParameter& p, int32_t time, TAnimValue* value, ITweener* tweener) {
    if (!value) {
        if (tweener) tweener->Release();
        return;
    }
    auto at = std::lower_bound(p.keys.begin(), p.keys.end(), time,
                               [](const TKey* key, int32_t t) { return key->record.time < t; });
    if (at != p.keys.end() && (*at)->record.time == time) {
        // The key at this time stays in place with its neighbours, so no relinking is needed. It
        // keeps its tweener unless a new one is given.
        TKey* key = *at;
        key->record.value->Release();
        key->record.value = value;
        if (tweener) {
            if (key->tweener) key->tweener->Release();
            key->tweener = tweener;
        }
        return;
    }
    if (!tweener) tweener = NewLinearTweener();
    auto* key = new TKey;
    key->record.value = value;
    key->record.time = time;
    key->tweener = tweener;
    p.keys.insert(at, key);
    Relink(p);
}

// Must follow every insertion and removal, because ValueAt and the smooth tweener walk these
// links. The list holds pointers to the keys, so the records stay where they are when it grows.
void TKeyFrameEngine::Relink(TParameter& p) {
    const size_t count = p.keys.size();
    for (size_t i = 0; i < count; ++i) {
        p.keys[i]->record.previous = i > 0 ? &p.keys[i - 1]->record : nullptr;
        p.keys[i]->record.next = i + 1 < count ? &p.keys[i + 1]->record : nullptr;
    }
}

// Takes out the key at exactly this time and hands it to the caller together with its value and
// tweener references; null when there is none.
TKeyFrameEngine::TKey* TKeyFrameEngine::Unlink(TParameter& p, int32_t time) {
    auto at = std::lower_bound(p.keys.begin(), p.keys.end(), time,
                               [](const TKey* key, int32_t t) { return key->record.time < t; });
    if (at == p.keys.end() || (*at)->record.time != time) return nullptr;
    TKey* key = *at;
    p.keys.erase(at);
    Relink(p);
    // The neighbours may be freed before this key is, so it must not go on pointing at them.
    key->record.previous = key->record.next = nullptr;
    return key;
}

void TKeyFrameEngine::ClearKeys(TParameter& p) {
    for (TKey* key : p.keys) {
        if (key->record.value) key->record.value->Release();
        if (key->tweener) key->tweener->Release();
        delete key;
    }
    p.keys.clear();
}

void TKeyFrameEngine::FreeParameter(TParameter& p) {
    ClearKeys(p);
    if (p.between) p.between->Release();
    if (p.lastSeen) p.lastSeen->Release();
    p.between = p.lastSeen = nullptr;
}

HRESULT TKeyFrameEngine::SetKeyTweener(int32_t time, int16_t index, TTweener* tweener) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = FindValue(index);
    if (!p) return E_INVALIDARG;
    for (TKey* key : p->keys) {
        if (key->record.time != time) continue;
        ITweener* taken = tweener ? static_cast<ITweener*>(tweener) : nullptr;
        // Counted before the old tweener is released, since both may be the same object. Null is
        // accepted and makes ValueAt blend linearly.
        if (taken) taken->AddRef();
        if (key->tweener) key->tweener->Release();
        key->tweener = taken;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT TKeyFrameEngine::CopyKeysTo(IAnimation* target) {
    TKeyFrameEngine* other = From(target);
    if (!other) return E_INVALIDARG;
    if (other == this) return S_OK;
    Lock lock(fLock);
    Lock otherLock(other->fLock);
    TEditScope edit;
    // Parameters are paired by position, not by name or key code, and those beyond the shorter
    // list are left alone. A pair that includes a part or differs in type is skipped, and the
    // target keeps its keys there.
    const size_t count = std::min(fParameters.size(), other->fParameters.size());
    for (size_t i = 0; i < count; ++i) {
        TParameter& from = fParameters[i];
        TParameter& to = other->fParameters[i];
        if (from.isComponent || to.isComponent || SameType(from.type) != SameType(to.type)) continue;
        // Runs before the copying, so a source value without keys also leaves the target without
        // any.
        ClearKeys(to);
        for (const TKey* key : from.keys) {
            // Tweener and value are cloned so that later edits in one engine do not reach the
            // other.
            ITweener* tweener = key->tweener ? key->tweener->Clone() : nullptr;
            other->PutKey(to, key->record.time, key->record.value->Clone(), tweener);
        }
    }
    return S_OK;
}

// The time line -------------------------------------------------------------------------------

HRESULT TKeyFrameEngine::SampleValues(int16_t index, int32_t start, int32_t end, int32_t step, int32_t* values) {
    Lock lock(fLock);
    TParameter* p = FindValue(index);
    if (!p || step < 1 || !values || SameType(p->type) == 'T2DP') return E_INVALIDARG;
    // Counted in 64 bits, so that adding the step near the top of the 32-bit range cannot wrap
    // round and keep the loop going.
    for (int64_t time = start; time <= end; time += step) {
        alignas(8) uint8_t buffer[128] = {};
        // Takes the same lock again, which the recursive mutex allows.
        const HRESULT result = GetValueAtTime(buffer, index, int32_t(time));
        if (FAILED(result)) return result;
        int32_t sample = 0;
        if (p->type == 'bool')
            sample = buffer[0];
        else if (p->type == 'shrt') {
            // Read as int16_t to keep the sign: the two bytes of -1 copied straight into the
            // zeroed sample would give 65535 on a little-endian machine.
            int16_t half;
            std::memcpy(&half, buffer, sizeof half);
            sample = half;
        } else
            std::memcpy(&sample, buffer, sizeof sample);
        *values++ = sample;
    }
    return S_OK;
}

// Both ends of the range are included. Success answers the number of keys, not S_OK, and null
// arrays only count, so a caller can size them first. The values carry no added reference and
// still belong to the keys.
HRESULT TKeyFrameEngine::GetKeysInRange(int16_t index, int32_t start, int32_t end, void* times, void* values) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = FindValue(index);
    if (!p) return E_INVALIDARG;
    auto* timesOut = static_cast<int32_t*>(times);
    auto* valuesOut = static_cast<TAnimValue**>(values);
    int32_t count = 0;
    for (const TKey* key : p->keys) {
        if (key->record.time < start || key->record.time > end) continue;
        if (timesOut) timesOut[count] = key->record.time;
        if (valuesOut) valuesOut[count] = key->record.value;
        ++count;
    }
    return count;
}

// Fills the caller's memory, which must have room for the declared type, and unlike Evaluate
// leaves the declared address alone.
HRESULT TKeyFrameEngine::GetValueAtTime(void* value, int16_t index, int32_t time) {
    Lock lock(fLock);
    TParameter* p = FindValue(index);
    if (!p || !value) return E_INVALIDARG;
    if (TAnimValue* at = ValueAt(*p, time)) {
        at->GetValue(value, 0, nullptr);
        return S_OK;
    }
    // Without keys the value is the one at the declared address.
    TAnimValue* copy = NewValueFromAddress(*p);
    if (!copy) return E_FAIL;
    copy->GetValue(value, 0, nullptr);
    copy->Release();
    return S_OK;
}

HRESULT TKeyFrameEngine::Reserved() {
    return E_NOTIMPL;
}

// The time line's key edits ---------------------------------------------------------------------

HRESULT TKeyFrameEngine::GetValueName(int16_t index, char* name) {
    Lock lock(fLock);
    TParameter* p = FindValue(index);
    if (!p || !name) return E_INVALIDARG;
    // `name` needs room for 256 characters: up to 255 of the name and the closing zero.
    const size_t length = std::min<size_t>(p->name.size(), 255);
    std::memcpy(name, p->name.data(), length);
    name[length] = 0;
    return S_OK;
}

HRESULT TKeyFrameEngine::MoveKey(int16_t index, int32_t from, int32_t to, IUnknown** replacedValue,
                                 IUnknown** replacedTweener) {
    Lock lock(fLock);
    TEditScope edit;
    if (replacedValue) *replacedValue = nullptr;
    if (replacedTweener) *replacedTweener = nullptr;
    TParameter* p = FindValue(index);
    if (!p) return E_INVALIDARG;
    // Taken out before the target time is looked up, so that moving a key onto its own time
    // replaces nothing and simply puts it back.
    TKey* moved = Unlink(*p, from);
    if (!moved) return E_INVALIDARG;
    if (TKey* replaced = Unlink(*p, to)) {
        // The caller takes the replaced key's objects, or they go with it.
        if (replacedValue)
            *replacedValue = replaced->record.value;
        else if (replaced->record.value)
            replaced->record.value->Release();
        if (replacedTweener)
            *replacedTweener = replaced->tweener;
        else if (replaced->tweener)
            replaced->tweener->Release();
        delete replaced;
    }
    PutKey(*p, to, moved->record.value, moved->tweener);
    // Only the empty record goes; PutKey has taken over its value and tweener.
    delete moved;
    return S_OK;
}

HRESULT TKeyFrameEngine::TakeKey(int16_t index, int32_t time, IUnknown** value, IUnknown** tweener) {
    Lock lock(fLock);
    TEditScope edit;
    if (!value || !tweener) return E_POINTER;
    *value = *tweener = nullptr;
    TParameter* p = FindValue(index);
    TKey* key = p ? Unlink(*p, time) : nullptr;
    if (!key) return E_INVALIDARG;
    *value = key->record.value;
    *tweener = key->tweener;
    // Both references now belong to the caller, who must release them even after RestoreKey, since
    // that works on clones. The tweener can be null.
    delete key;
    return S_OK;
}

HRESULT TKeyFrameEngine::RestoreKey(int16_t index, int32_t time, IUnknown* value, IUnknown* tweener) {
    Lock lock(fLock);
    TEditScope edit;
    TParameter* p = FindValue(index);
    if (!p || !value) return E_INVALIDARG;
    auto* held = static_cast<TAnimValue*>(value);
    // A key of another type would make the evaluation write the wrong kind of data to the declared
    // address.
    if (SameType(held->GetType()) != SameType(p->type)) return E_INVALIDARG;
    TAnimValue* copy = held->Clone();
    if (!copy) return E_OUTOFMEMORY;
    // Always a tweener, so that a key replaced at that time does not keep its own.
    ITweener* tweenerCopy = tweener ? AsTweener(tweener)->Clone() : NewLinearTweener();
    PutKey(*p, time, copy, tweenerCopy);
    return S_OK;
}

// Storage -------------------------------------------------------------------------------------
//
//   <key> {
//     <value key> {
//       <type> <number of keys>
//       key {
//         time <ticks>,1800
//         <type> <value text>
//         <tweener as a component reference, or void 0>
//       }
//       ...
//     }
//     ...
//   }

HRESULT TKeyFrameEngine::WriteTo(IUnknown* stream, OSType key) {
    HeldTokenStream held(stream);
    ITokenStream* out = held.Get();
    if (!out || !gHost) return E_INVALIDARG;
    Lock lock(fLock);
    out->BeginBlock(key);
    for (const TParameter& p : fParameters) {
        // A part's keys live in its own engine and are not written here.
        if (p.isComponent || p.keys.empty()) continue;
        out->BeginBlock(p.key);
        out->WriteKey(p.type);
        out->WriteLong(int32_t(p.keys.size()));
        for (const TKey* k : p.keys) {
            out->BeginBlock(kKeyBlock);
            out->WriteKey(kTimeKey);
            const int32_t time[2] = {k->record.time, kTicksPerSecond};
            out->WriteLongs(2, time);
            gHost->WriteAnimValue(k->record.value, out);
            gHost->WriteTweener(k->tweener, out);
            out->EndBlock();
        }
        out->EndBlock();
    }
    out->EndBlock();
    return S_OK;
}

HRESULT TKeyFrameEngine::ReadFrom(IUnknown* stream) {
    HeldTokenStream held(stream);
    ITokenStream* in = held.Get();
    if (!in || !gHost) return E_INVALIDARG;
    Lock lock(fLock);
    TEditScope edit;
    // Stored keys replace the present ones, so a value the stream does not name ends up with none.
    // Emptying all of them first also lets the search below see which values are already filled.
    for (TParameter& p : fParameters) ClearKeys(p);
    in->ReadOpenBrace();
    OSType key = 0;
    while (NextKey(*in, key)) {
        TParameter* found = nullptr;
        // Several values may share a key code: the first block fills the first of them, and as
        // that one then has keys, the next block goes to the second.
        for (TParameter& p : fParameters)
            if (!p.isComponent && p.address && p.key == key && p.keys.empty()) {
                found = &p;
                break;
            }
        if (found)
            ReadValueBlock(*in, found);
        else
            in->SkipValue();
    }
    return S_OK;
}

void TKeyFrameEngine::ReadValueBlock(ITokenStream& in, TParameter* p) {
    in.ReadOpenBrace();
    OSType type = 0;
    if (!NextKey(in, type)) return;
    int32_t count = 0;
    in.ReadLong(&count); // the number of keys, for readers; the blocks tell
    // With another type the loop still runs to the closing brace and skips each entry, which
    // leaves the stream at the start of the next value.
    const bool sameType = SameType(type) == SameType(p->type);
    OSType key = 0;
    while (NextKey(in, key)) {
        if (sameType && key == kKeyBlock)
            ReadKeyBlock(in, *p);
        else
            in.SkipValue();
    }
}

void TKeyFrameEngine::ReadKeyBlock(ITokenStream& in, TParameter& p) {
    in.ReadOpenBrace();
    OSType key = 0;
    if (!NextKey(in, key) || key != kTimeKey) Fail(kErrorBadToken);
    int32_t stored[2] = {0, kTicksPerSecond};
    in.ReadLongs(2, stored);
    // Value, tweener and closing brace are read before the type is judged, so that a key that does
    // not fit still leaves the stream at the next one.
    TAnimValue* value = gHost->ReadAnimValue(&in);
    ITweener* tweener = AsTweener(gHost->ReadTweener(&in));
    in.ReadCloseBrace();
    if (value && SameType(value->GetType()) == SameType(p.type)) {
        // PutKey takes both references, supplies a linear tweener if none was read and sorts the
        // key in, so the blocks need not be in time order. Of two with the same time the later
        // value wins.
        PutKey(p, TicksOf(stored), value, tweener);
        return;
    }
    // The key was not used, so both references are still held here.
    if (value) value->Release();
    if (tweener) tweener->Release();
}

} // namespace animation
