// scene/TAnimatableComponent.cpp
#include "scene/TAnimatableComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/Threads.h"
#include "scene/SceneFileVersion.h"
#include "scene/TTimeManager.h"

namespace {

// Raised by ReadAnimation and lowered only by ClearAnimationDataRead, so it covers everything read
// since the last clear, across all components.
bool gAnimationDataRead = false;

constexpr int16_t kFamilyNamesList = 9340;

} // namespace

TAnimatableComponent::TAnimatableComponent() : fLock(NewCriticalSection()) {}

// The animation is let go before the lock is disposed, so the lock still exists during whatever
// the release sets off.
TAnimatableComponent::~TAnimatableComponent() {
    if (fAnimation) {
        IAnimation* animation = fAnimation;
        fAnimation = nullptr;
        animation->Release();
    }
    DisposeCriticalSection(fLock);
}

// IUnknown ------------------------------------------------------------------------------------

HRESULT TAnimatableComponent::QueryInterface(const IID& iid, void** object) {
    // Answers only IID_AnimatablePart, so even a request for IID_IUnknown gets E_NOTIMPL. No
    // reference is added for the pointer handed out, and the callers in DeclareSubComponent and
    // ReplaceSubComponent accordingly never release it.
    if (!IsEqualGUID(iid, IID_AnimatablePart)) return E_NOTIMPL;
    *object = this;
    return S_OK;
}

ULONG TAnimatableComponent::AddRef() {
    return static_cast<ULONG>(AtomicIncrement(&fRefCount));
}

// The decision rests on the value returned by the atomic decrement, not on a second read of the
// count, so only the thread that brings it to 0 destroys the object. A count below 0 means one
// release too many and raises -1.
ULONG TAnimatableComponent::Release() {
    const int32_t count = AtomicDecrement(&fRefCount);
    if (count < 0) Failure(-1);
    if (count == 0) DeletingDestructor(1);
    return static_cast<ULONG>(count);
}

// Operations passed to the owner ---------------------------------------------------------------

int32_t TAnimatableComponent::FindIdentifierInOwner(TAnimatableComponent* owner) {
    // Parameter indices run from 1 to the count inclusive. The match is by address, so this
    // component must be declared in the owner; if it is not, -1 is raised.
    const int32_t count = owner->GetParameterCount();
    for (int32_t i = 1; i <= count; ++i) {
        int32_t first = 0, identifier = 0;
        uint8_t isComponent = 0;
        if (owner->GetParameter(static_cast<int16_t>(i), &first, &identifier, &isComponent) == this)
            return identifier;
    }
    Failure(-1);
    return 0;
}

void TAnimatableComponent::ParameterUpdated(OSType) {}

// The identifier passed in is ignored. The request climbs the ownership chain: the owner gets the
// identifier under which it declared this component, and an owner that keeps this version repeats
// the step with its own owner. A component without an owner ends the climb with false.
bool TAnimatableComponent::EditParameter(int32_t, int32_t code) {
    TAnimatableComponent* owner = GetOwner();
    if (!owner) return false;
    return owner->EditParameter(FindIdentifierInOwner(owner), code);
}

TAnimatableComponent* TAnimatableComponent::Clone() {
    Failure(-1);
    return nullptr;
}

void TAnimatableComponent::Destroy() {
    DeletingDestructor(1);
}

IAnimation* TAnimatableComponent::GetAnimationOf(TAnimatableComponent* component) {
    return component->GetAnimation();
}

bool TAnimatableComponent::SelectNodeParameter(int32_t) {
    TAnimatableComponent* owner = GetOwner();
    if (!owner) return false;
    return owner->SelectNodeParameter(FindIdentifierInOwner(owner));
}

bool TAnimatableComponent::SelectMasterParameter(int32_t) {
    TAnimatableComponent* owner = GetOwner();
    if (!owner) return false;
    return owner->SelectMasterParameter(FindIdentifierInOwner(owner));
}

// Forwarding to the animation -----------------------------------------------------------------

int32_t TAnimatableComponent::ValueChanged(int32_t index) {
    if (fAnimation) fAnimation->ValueChanged(index);
    return 0;
}

bool TAnimatableComponent::IsAnimated(int16_t index) {
    return fAnimation && fAnimation->IsAnimated(index);
}

bool TAnimatableComponent::RefreshesFromAnimation(int16_t index) {
    // The thread test comes first, so off the main thread the animation is not asked at all and
    // the answer is false.
    return IsMainOSThread() && IsAnimated(index);
}

int16_t TAnimatableComponent::DeclareValue(void* address, const char* name, OSType key, OSType type) {
    return fAnimation ? fAnimation->DeclareValue(address, name, key, type) : 0;
}

// The sub-component is brought to this component's state, on or off, before it is declared to the
// animation. Without an animation here, the sub-component loses its own and the result is index 0.
int16_t TAnimatableComponent::DeclareSubComponent(TAnimatableComponent* component, const char* name,
                                                  OSType key) {
    void* part = nullptr;
    if (component && component->QueryInterface(IID_AnimatablePart, &part) == S_OK)
        static_cast<TAnimatableComponent*>(part)->EnableAnimation(fAnimation != nullptr);
    return fAnimation ? fAnimation->DeclareSubComponent(component, name, key) : 0;
}

int32_t TAnimatableComponent::ClearParameters() {
    if (fAnimation) fAnimation->ClearDeclarations();
    return 0;
}

int32_t TAnimatableComponent::AnimationNotify(int16_t index, bool on) {
    if (fAnimation) fAnimation->SetParameterAnimatable(index, on);
    return 0;
}

// Unlike DeclareSubComponent, this only ever switches the new component on, never off. A null
// component skips that step but is still reported to the animation, so the slot is updated.
void TAnimatableComponent::ReplaceSubComponent(TAnimatableComponent* component, int16_t index) {
    void* part = nullptr;
    if (component && fAnimation && component->QueryInterface(IID_AnimatablePart, &part) == S_OK)
        static_cast<TAnimatableComponent*>(part)->EnableAnimation(true);
    if (fAnimation) fAnimation->SubComponentReplaced(component, index);
}

IAnimation* TAnimatableComponent::GetAnimation() {
    return fAnimation;
}

void TAnimatableComponent::DeletingDestructor(uint32_t flags) {
    this->~TAnimatableComponent();
    // Bit 0 of the flags asks for the memory to be freed as well; with 0 the object is only
    // destroyed in place.
    if (flags & 1) ::operator delete(this);
}

int32_t TAnimatableComponent::GetParameterCount() {
    return fAnimation ? fAnimation->GetParameterCount() : 0;
}

void* TAnimatableComponent::GetParameter(int16_t index, int32_t* first, int32_t* identifier,
                                         uint8_t* isComponent) {
    return fAnimation ? fAnimation->GetParameter(index, first, identifier, isComponent) : nullptr;
}

TAnimatableComponent* TAnimatableComponent::GetOwner() {
    return fAnimation ? fAnimation->GetOwner() : nullptr;
}

int32_t TAnimatableComponent::AnimationQuery() {
    return fAnimation ? fAnimation->Query() : 0;
}

void TAnimatableComponent::DeclareParameters() {}

// Switching animation -------------------------------------------------------------------------

void TAnimatableComponent::EnableAnimation(bool on) {
    // Asking for the state already in force does nothing, so parameters are not declared twice and
    // repeated calls from owners are harmless.
    if ((fAnimation != nullptr) == on) return;
    if (!on) {
        IAnimation* animation = fAnimation;
        // The field is cleared before the release, so a call that comes back into this component
        // meanwhile finds no animation. Sub-components are not switched off here.
        fAnimation = nullptr;
        animation->Release();
        return;
    }
    if (IsAnimationAvailable()) {
        TComponentRegistry* registry = GetComponentRegistry();
        IUnknown* object =
            registry ? registry->NewCOMObject(kAnimationFamily, kAnimationComponentID) : nullptr;
        // The engine's component answers its interface as the made object itself.
        fAnimation = static_cast<IAnimation*>(object);
        // The owner is attached before DeclareParameters runs, because the declarations go through
        // fAnimation. If no animation could be made, DeclareParameters still runs, but
        // DeclareValue and DeclareSubComponent then answer 0.
        if (fAnimation) fAnimation->AttachOwner(this);
    }
    DeclareParameters();
    // The declared sub-components follow.
    const int32_t count = GetParameterCount();
    for (int32_t i = 1; i <= count; ++i) {
        int32_t first = 0, identifier = 0;
        uint8_t isComponent = 0;
        void* parameter = GetParameter(static_cast<int16_t>(i), &first, &identifier, &isComponent);
        // Sub-components that DeclareSubComponent has already switched on return at once from this
        // call.
        if (isComponent && parameter) static_cast<TAnimatableComponent*>(parameter)->EnableAnimation(true);
    }
}

void TAnimatableComponent::SetAnimationTime(TTimeManager* timeManager) {
    if (fAnimation) fAnimation->SetTimeManager(timeManager ? timeManager->GetPlugInObject() : nullptr);
}

void TAnimatableComponent::SetKeyTweener(int32_t time, int16_t index, TTweener* tweener) {
    if (fAnimation) fAnimation->SetKeyTweener(time, index, tweener);
}

void TAnimatableComponent::BeginParameterGroup(OSType key, const char* name) {
    if (fAnimation) fAnimation->BeginParameterGroup(key, name);
}

void TAnimatableComponent::CopyAnimationTo(int16_t mode, TAnimatableComponent* target) {
    // Any mode other than 1 copies nothing. For mode 1 the target first takes the source's state,
    // so a source without animation strips the target of its own.
    if (mode != 1) return;
    target->EnableAnimation(fAnimation != nullptr);
    if (fAnimation && target->fAnimation) fAnimation->CopyKeysTo(target->fAnimation);
}

// Persistence ---------------------------------------------------------------------------------

void TAnimatableComponent::EvaluateDeclaredValues() {
    if (!fAnimation) return;
    const int32_t count = GetParameterCount();
    // The answers are dropped: the calls are made for what the animation does when it is asked
    // about each parameter.
    for (int32_t i = 1; i <= count; ++i) IsAnimated(static_cast<int16_t>(i));
}

void TAnimatableComponent::WriteAnimation(TStream& stream, OSType key) {
    // Scene files below version 4 get no animation block, and neither does a component without an
    // animation.
    if (GetSceneFileVersion() < 4 || !fAnimation) return;
    IUnknown* extension = GetStreamExtension(stream);
    if (!extension) return;
    fAnimation->WriteTo(extension, key);
    extension->Release();
}

void TAnimatableComponent::ReadAnimation(TStream& stream) {
    // Set before anything is read, so it also records a block that is then skipped because no
    // animation is available.
    gAnimationDataRead = true;
    if (IsAnimationAvailable()) EnableAnimation(true);
    IUnknown* extension = fAnimation ? GetStreamExtension(stream) : nullptr;
    if (!extension) {
        // Nothing can read the block: keep the stream in step.
        SkipTokenValue(stream);
        return;
    }
    fAnimation->ReadFrom(extension);
    extension->Release();
}

// Evaluation guard ----------------------------------------------------------------------------

bool TEvaluationGuard::Lock(TAnimatableComponent* component, int16_t index) {
    // A guard holds one component at a time. Reusing it must first give up the previous one, since
    // fComponent and fEntered are about to be overwritten.
    Unlock();
    // A component without animation is never evaluated: it is read as it stands, and its busy
    // flag, which every render worker would otherwise write on every read, is left alone.
    if (!component->fAnimation) return false;
    // On a render worker a parameter that is not animated, of a component that no thread is
    // evaluating, is read the same way: the animation answers a worker from what it kept for the
    // frame's time.
    if (!IsMainOSThread() && __atomic_load_n(&component->fBusy, __ATOMIC_ACQUIRE) == 0 &&
        !component->IsAnimated(index))
        return false;
    fComponent = component;
    // The exchange marks the component and tells in one step whether it was already marked.
    // Example: while thread A evaluates an animated parameter, thread B asks for one that is not
    // animated; wasBusy is true, so B waits at the lock until A leaves.
    const bool wasBusy = AtomicExchange(&component->fBusy, 1) != 0;
    const bool animated = component->IsAnimated(index);
    if (wasBusy || animated) {
        EnterCritical(component->fLock);
        fEntered = true;
    }
    if (!animated) AtomicExchange(&component->fBusy, 0);
    // The result says whether the parameter is animated, not whether the lock was taken: a busy
    // component with a parameter that is not animated gives false with the lock held until Unlock.
    return animated;
}

void TEvaluationGuard::Unlock() {
    if (!fComponent) return;
    AtomicExchange(&fComponent->fBusy, 0);
    // The lock is left only if Lock entered it. Calling Unlock again does nothing, because
    // fComponent is null by then.
    if (fEntered) LeaveCritical(fComponent->fLock);
    fComponent = nullptr;
    fEntered = false;
}

// Program-wide state --------------------------------------------------------------------------

void ClearAnimationDataRead() {
    gAnimationDataRead = false;
}

bool WasAnimationDataRead() {
    return gAnimationDataRead;
}

// Registers the family from which EnableAnimation requests its animation object, named by string 2
// of the names list.
void RegisterAnimFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kFamilyNamesList, 2);
    registry.RegisterFamily(name.GetText(), kAnimationFamily, nullptr, nullptr, kNoComponent, nullptr, 1);
}
