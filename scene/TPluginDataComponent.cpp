// scene/TPluginDataComponent.cpp
#include "scene/TPluginDataComponent.h"

#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TLinkComponent.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Render workers clone components for their threads.
std::atomic<int32_t> gNextSerialNumber = 0;

constexpr int16_t kFeatureNamesList = 5407;

/// The bytes of a value parameter compared and copied by `CopyParameterWithCode`; 0 for the
/// other types.
int32_t ValueSize(OSType type) {
    switch (type) {
    case 'ROTA':
        return 36;
    case 'bool':
        return 1;
    case 'colo':
        return 20;
    case 'dire':
    case 'qfv3':
        return 12;
    case 'long':
    case 'qfix':
    case 'qf16':
        return 4;
    case 'qfv2':
        return 8;
    case 'shrt':
        return 2;
    default:
        return 0;
    }
}

/// The types declared as values.
bool IsDeclaredValueType(OSType type) {
    switch (type) {
    case 'ROTA':
    case 'bool':
    case 'colo':
    case 'dire':
    case 'long':
    case 'qf16':
    case 'qfix':
    case 'qfv2':
    case 'qfv3':
    case 'shrt':
        return true;
    default:
        return false;
    }
}

bool IsObjectType(OSType type) {
    return type == 'minf' || type == 'mptr' || type == 'mvtr';
}

/// The object behind a pointer parameter.
TTokenObject* ObjectAt(const void* slot) {
    return LoadParamPointer<TTokenObject>(slot);
}

void StoreObject(void* slot, TTokenObject* object) {
    StoreParamPointer(slot, object);
}

/// The animatable part of a parameter object (a mapping record or a map), or null.
TAnimatableComponent* AnimatablePartOf(TTokenObject* object) {
    return dynamic_cast<TAnimatableComponent*>(object);
}

/// A plug-in's clone copies its whole buffer, pointers included, so the object slots of the new
/// block name the source's records and maps, which the new block neither owns nor uses. Records,
/// and maps the value copy will bring, are cleared here, so that the copy gives the target its
/// own record or makes it a user of the map; a map the copy leaves out (flag bit 1) stays shared,
/// with the target as one more user.
void DisownClonedParamObjects(TParamBlock& sourceParams, const uint8_t* from, TParamBlock& targetParams,
                              uint8_t* to) {
    TParamIterator it(sourceParams);
    for (it.First(); it.More(); it.Next()) {
        const OSType type = it.GetType();
        if (!IsObjectType(type)) continue;
        uint8_t* slot = to + it.GetOffset();
        TTokenObject* object = ObjectAt(slot);
        if (!object || object != ObjectAt(from + it.GetOffset())) continue;
        if (type != 'minf' && it.GetFlag2()) {
            if (auto* users = dynamic_cast<TSharedObjectUsers*>(object)) users->AddUser(&targetParams);
        } else {
            StoreObject(slot, nullptr);
        }
    }
}

/// The index of an entry among the animatable ones, counting as the walk goes.
struct AnimatableCounter {
    int32_t count = 0;
    int32_t Next(bool animatable) { return animatable ? ++count : 0; }
};

} // namespace

// TPluginDataComponent ------------------------------------------------------------------------

TPluginDataComponent::TPluginDataComponent()
    : fSerialNumber(gNextSerialNumber.fetch_add(1, std::memory_order_relaxed)) {}

TPluginDataComponent::~TPluginDataComponent() {
    DeleteNativeWrapper(fExtensionInterface);
    if (fAnimationClient) {
        fAnimationClient->Release();
        fAnimationClient = nullptr;
    }
    // Let go of the objects behind pointer parameters: records are owned, maps shared.
    TParamBlock& params = GetParams();
    uint8_t* block = fObject ? params.GetBlock() : nullptr;
    if (!block) return;
    TParamIterator it(params);
    for (it.First(); it.More(); it.Next()) {
        if (!IsObjectType(it.GetType())) continue;
        uint8_t* slot = block + it.GetOffset();
        TTokenObject* object = ObjectAt(slot);
        if (!object) continue;
        StoreObject(slot, nullptr);
        if (it.GetType() == 'minf') {
            delete object;
        } else if (auto* users = dynamic_cast<TSharedObjectUsers*>(object)) {
            users->ReleaseUser(&params);
        }
    }
}

ULONG TPluginDataComponent::AddRef() {
    return TAnimatableComponent::AddRef();
}

ULONG TPluginDataComponent::Release() {
    return TAnimatableComponent::Release();
}

HRESULT TPluginDataComponent::QueryInterface(const IID& iid, void** object) {
    if (IsEqualGUID(iid, IID_AnimatablePart)) return TAnimatableComponent::QueryInterface(iid, object);
    return TExternalComponent::QueryInterface(iid, object);
}

namespace {

/// The interface object kind of a component: by its family, or by its class when it has no
/// descriptor; `Count` for components without one.
NativeWrapperKind InterfaceKindOf(TPluginDataComponent* component) {
    struct FamilyKind {
        OSType family;
        NativeWrapperKind kind;
    };
    static constexpr FamilyKind kKinds[] = {
        {'ambi', NativeWrapperKind::Ambient},
        {'atmo', NativeWrapperKind::Atmosphere},
        {'back', NativeWrapperKind::Background},
        {'drop', NativeWrapperKind::Backdrop},
        {'post', NativeWrapperKind::PostFilter},
        {'gel ', NativeWrapperKind::Gel},
        {'shdF', NativeWrapperKind::ShadowFeature},
        {'fleF', NativeWrapperKind::ReflectionFeature},
        {'fraF', NativeWrapperKind::RefractionFeature},
        {'data', NativeWrapperKind::DataComponent},
        {'link', NativeWrapperKind::Link},
        {'treb', NativeWrapperKind::Behavior},
        {'defo', NativeWrapperKind::Deformer},
    };
    if (TComponentInfo* info = component->GetComponentInfo()) {
        for (const FamilyKind& entry : kKinds)
            if (entry.family == info->GetFamily()) return entry.kind;
        return NativeWrapperKind::Count;
    }
    if (dynamic_cast<TLinkComponent*>(component)) return NativeWrapperKind::Link;
    if (dynamic_cast<TDeformerComponent*>(component)) return NativeWrapperKind::Deformer;
    if (dynamic_cast<TBehaviorComponent*>(component)) return NativeWrapperKind::Behavior;
    if (dynamic_cast<TGelComponent*>(component)) return NativeWrapperKind::Gel;
    return NativeWrapperKind::Count;
}

} // namespace

TPluginDataComponent* NewPluginDataComponent(OSType family, OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent(family, id) : nullptr;
    if (!made) return nullptr;
    auto* data = dynamic_cast<TPluginDataComponent*>(made);
    if (!data) made->Release();
    return data;
}

IUnknown* TPluginDataComponent::GetExtensionInterface() {
    if (!fExtensionInterface) {
        const NativeWrapperKind kind = InterfaceKindOf(this);
        if (kind != NativeWrapperKind::Count) fExtensionInterface = MakeNativeWrapper(kind, this);
    }
    return fExtensionInterface;
}

void TPluginDataComponent::SetPlugInObject(IUnknown* object) {
    TExternalComponent::SetPlugInObject(object);
    if (fAnimationClient) {
        fAnimationClient->Release();
        fAnimationClient = nullptr;
    }
    void* client = nullptr;
    if (object && object->QueryInterface(IID_AnimationClient, &client) == S_OK && client) {
        fAnimationClient = static_cast<IAnimationClient*>(client);
        fAnimationClient->SetAnimatable(this);
    }
}

TPluginDataComponent* TPluginDataComponent::Clone() {
    return CloneWithMode(0);
}

void TPluginDataComponent::CopyTo(TExternalComponent* target) {
    // NOTE: the copy operation of the wrapper takes any instance; only plug-in data components
    // can take a copy with change reports and the serial number.
    if (auto* data = dynamic_cast<TPluginDataComponent*>(target))
        CopyParameters(this, 0, data);
    else
        TExternalComponent::CopyTo(target);
}

TPluginDataComponent* TPluginDataComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TPluginDataComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

void TPluginDataComponent::ParameterUpdated(OSType key) {
    if (fAnimationClient) fAnimationClient->ParameterUpdated(key);
}

void TPluginDataComponent::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    BeginParameterGroup(GetType(), GetDescriptorName());
    TParamBlock& params = GetParams();
    if (uint8_t* block = fObject ? params.GetBlock() : nullptr) {
        TParamIterator it(params);
        for (it.First(); it.More(); it.Next()) {
            if (!it.GetFlag()) continue;
            uint8_t* value = block + it.GetOffset();
            const OSType type = it.GetType();
            if (IsDeclaredValueType(type)) {
                DeclareValue(value, it.GetName(), it.GetKey(), type);
            } else if (IsObjectType(type)) {
                TTokenObject* object = ObjectAt(value);
                DeclareSubComponent(object ? AnimatablePartOf(object) : nullptr, it.GetName(), it.GetKey());
            }
        }
    }
    if (fAnimationClient) fAnimationClient->EndDeclaration();
}

void TPluginDataComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPluginDataComponent();
}

// Copying -------------------------------------------------------------------------------------

void TPluginDataComponent::RenewSerialNumber() {
    fSerialNumber = gNextSerialNumber.fetch_add(1, std::memory_order_relaxed);
}

void TPluginDataComponent::CopyParameters(TPluginDataComponent* source, int16_t mode,
                                          TPluginDataComponent* target) {
    if (source == target) return;
    target->fSerialNumber = source->fSerialNumber;
    const bool shareObject = source->fSharedParameters && mode == 2;

    if (source->fObject && target->fObject && source->GetType() == target->GetType()) {
        // The same kind of plug-in: copy value by value, every change reported.
        source->CopyAnimationTo(mode, target);
        uint8_t* from = source->GetParams().GetBlock();
        uint8_t* to = target->GetParams().GetBlock();
        if (from && to) {
            TParamIterator it(source->GetParams());
            AnimatableCounter counter;
            for (it.First(); it.More(); it.Next()) {
                const int32_t index = counter.Next(it.GetFlag());
                target->CopyParameterWithCode(it.GetType(), to + it.GetOffset(), from + it.GetOffset(),
                                              3 * 65536 + index);
            }
        }
        target->SetIsEx(source->GetIsEx());
        target->ParametersChanged();
        return;
    }

    // Another plug-in: the target takes the source's object (cloned, shared or new).
    IUnknown* previous = target->fObject;
    if (shareObject) {
        IUnknown* lost = target->fObject;
        if (source->fObject) source->fObject->AddRef();
        target->SetComponentInfo(source->GetComponentInfo());
        target->SetPlugInObject(source->fObject);
        if (lost) lost->Release();
    } else {
        source->CopyObjectTo(target, true);
    }
    target->GetParams().ForgetMapAndBlock();
    uint8_t* from = !shareObject && source->fObject ? source->GetParams().GetBlock() : nullptr;
    uint8_t* to = !shareObject && target->fObject ? target->GetParams().GetBlock() : nullptr;
    // A new object's block is set straight before anything else can fail.
    if (from && to && from != to && target->fObject != previous)
        DisownClonedParamObjects(source->GetParams(), from, target->GetParams(), to);
    source->CopyAnimationTo(mode, target);
    target->SetIsEx(source->GetIsEx());
    // Unless the object is shared, the values go in one by one.
    if (from && to && from != to) {
        TParamIterator it(source->GetParams());
        AnimatableCounter counter;
        for (it.First(); it.More(); it.Next()) {
            const int32_t index = counter.Next(it.GetFlag());
            if (it.GetFlag2()) continue;
            target->CopyParameterWithCode(it.GetType(), to + it.GetOffset(), from + it.GetOffset(),
                                          mode * 65536 + index);
        }
    }
    if (mode == 1 && source->fAnimationClient && target->fObject)
        source->fAnimationClient->SetCopyTarget(target->fObject);
    target->ParametersChanged();
}

void TPluginDataComponent::CopyParameterWithCode(OSType type, void* target, const void* source,
                                                 int32_t code) {
    const int32_t mode = code >> 16;
    const int16_t index = static_cast<int16_t>(code & 0xFFFF);
    // Reported by the entry's index; entries that are not animatable have none to report.
    const bool report = (mode == 0 || mode == 3) && index != 0;
    if (const int32_t size = ValueSize(type)) {
        if (std::memcmp(target, source, static_cast<size_t>(size)) == 0) return;
        std::memmove(target, source, static_cast<size_t>(size));
        if (report) ValueChanged(index);
        return;
    }
    if (type == 'mptr' || type == 'mvtr') {
        TTokenObject* from = ObjectAt(source);
        TTokenObject* to = ObjectAt(target);
        if (from == to) return;
        TParamBlock& params = GetParams();
        if (!to) {
            // Share the source's map as one more user.
            if (auto* users = dynamic_cast<TSharedObjectUsers*>(from)) users->AddUser(&params);
            StoreObject(target, from);
        } else if (!from) {
            StoreObject(target, nullptr);
            if (auto* users = dynamic_cast<TSharedObjectUsers*>(to)) users->ReleaseUser(&params);
        } else {
            // FIXME: the content of the source map goes into the target's (the map's own
            // assignment or copy with the mode) once the image and movie maps exist.
        }
        TTokenObject* now = ObjectAt(target);
        ReplaceSubComponent(now ? AnimatablePartOf(now) : nullptr, index);
        // FIXME: in mode 2 a movie map is tied to the component's 'mtim' parameter once movie
        // maps exist.
        return;
    }
    if (type == 'minf') {
        TTokenObject* from = ObjectAt(source);
        TTokenObject* to = ObjectAt(target);
        if (from == to) return;
        if (!from) {
            StoreObject(target, nullptr);
            delete to;
        } else {
            // FIXME: a copy of the source's texture-mapping record (made in mode 2 unless the
            // mode is 0, else its content copied) once the records exist.
        }
        TTokenObject* now = ObjectAt(target);
        ReplaceSubComponent(now ? AnimatablePartOf(now) : nullptr, index);
        return;
    }
    TExternalComponent::CopyParameter(type, target, source);
}

int32_t TPluginDataComponent::AnimatableIndex(OSType key) {
    TParamIterator it(GetParams());
    AnimatableCounter counter;
    for (it.First(); it.More(); it.Next()) {
        const int32_t index = counter.Next(it.GetFlag());
        if (it.GetKey() == key) return index;
    }
    return 0;
}

void TPluginDataComponent::SetParameter(OSType key, const void* value) {
    GetParams().SetParam(key, value);
    if (const int32_t index = AnimatableIndex(key)) ValueChanged(index);
}

void TPluginDataComponent::GetTemplateParameter(OSType key, void* value) {
    GetParams().GetParam(key, value);
}

OSType TPluginDataComponent::GetType() const {
    return GetComponentID();
}

const char* TPluginDataComponent::GetDescriptorName() const {
    return GetName().GetText();
}

TTokenObject* TPluginDataComponent::GetMovieMapParameter() {
    TParamBlock& params = GetParams();
    OSType timeType = 0, mapType = 0;
    int32_t timeOffset = 0, mapOffset = 0;
    if (!params.FindParam('mtim', timeType, timeOffset) || timeType != 'long') return nullptr;
    if (!params.FindParam('MAPV', mapType, mapOffset) || mapType != 'mvtr') return nullptr;
    uint8_t* block = params.GetBlock();
    return block ? ObjectAt(block + mapOffset) : nullptr;
}

void TPluginDataComponent::AdoptAnimation(TPluginDataComponent* other) {
    TPluginDataComponent* values = CloneWithMode(0);
    CopyParameters(other, 1, this);
    CopyParameters(values, 3, this);
    ParametersChanged();
    values->Release();
}

// Persistence ---------------------------------------------------------------------------------

bool TPluginDataComponent::ReadInstanceToken(OSType key, TStream& stream) {
    switch (key) {
    case 'ACom':
        ReadAnimation(stream);
        return true;
    case 'bkmp':
    case 'glmp':
        return ReadParamToken('MAPV', stream);
    default:
        return ReadParamToken(key, stream);
    }
}

void TPluginDataComponent::WriteInstanceTokens(TStream& stream) {
    WriteParamTokens(stream);
    if (GetAnimation()) WriteAnimation(stream, 'ACom');
}

// Sub-components ------------------------------------------------------------------------------

void SetSubComponent(TAnimatableComponent* owner, TPluginDataComponent** slot, int16_t index,
                     TPluginDataComponent* source) {
    TPluginDataComponent* current = *slot;
    if (current == source) return;
    if (!source) {
        if (current) current->Release();
        *slot = nullptr;
        owner->ReplaceSubComponent(nullptr, index);
        return;
    }
    if (current && current->GetType() != source->GetType()) {
        current->Release();
        *slot = current = nullptr;
    }
    if (!current) {
        *slot = current = source->CloneWithMode(2);
        owner->ReplaceSubComponent(current, index);
    }
    TPluginDataComponent::CopyParameters(source, 3, current);
}

// TThreadClonedComponent ----------------------------------------------------------------------

// A thread not started by `StartOSThread` (a raster pool's, a test's) has no per-thread globals,
// so it cannot keep its clones in the owners' slots: it keeps them in a thread-local list,
// searched by owner, and destroys them when it ends. An owner's destructor first takes its
// clones out of such lists. One lock guards every list and the clones' links to them, so that an
// owner destroyed while such a thread ends never meets a list or a clone the other has freed.
struct TThreadClonedComponent::TOtherThreadClones {
    std::vector<TThreadClonedComponent*> clones;
    ~TOtherThreadClones();
};

namespace {
std::mutex gOtherThreadClonesLock;
} // namespace

TThreadClonedComponent::TOtherThreadClones::~TOtherThreadClones() {
    std::vector<TThreadClonedComponent*> ending;
    {
        std::lock_guard<std::mutex> hold(gOtherThreadClonesLock);
        ending.swap(clones);
        for (TThreadClonedComponent* clone : ending) {
            clone->fOtherThread = nullptr;
            TThreadClonedComponent* owner = clone->fOwner;
            TLockGuard lock(owner->fLock);
            owner->fClones->Remove(clone);
        }
    }
    for (TThreadClonedComponent* clone : ending) clone->DeletingDestructor(1);
}

TThreadClonedComponent::~TThreadClonedComponent() {
    if (fClones) {
        {
            std::lock_guard<std::mutex> hold(gOtherThreadClonesLock);
            for (int32_t i = 1; i <= fClones->Count(); ++i) {
                auto* clone = static_cast<TThreadClonedComponent*>(fClones->At(i));
                if (TOtherThreadClones* list = clone->fOtherThread) {
                    std::erase(list->clones, clone);
                    clone->fOtherThread = nullptr;
                }
            }
        }
        while (fClones->Count() > 0) {
            auto* clone = static_cast<TThreadClonedComponent*>(fClones->Pop());
            clone->DeletingDestructor(1);
        }
        delete fClones;
    }
    DeleteThreadGlobal(fSlot);
    DisposeCriticalSection(fLock);
}

void TThreadClonedComponent::Init() {
    if (!fSlot) fSlot = NewThreadGlobalWith(&ReleaseThreadClone);
    if (!fLock) fLock = NewCriticalSection();
    if (!fClones) fClones = new TPointerList;
    fCloning = true;
}

int32_t TThreadClonedComponent::CountClones() const {
    return fClones ? fClones->Count() : 0;
}

const TThreadClonedComponent* TThreadClonedComponent::ThreadComponent() const {
    if (!fCloning || fIsClone || IsMainOSThread() || !fSlot) return this;
    auto* self = const_cast<TThreadClonedComponent*>(this);
    if (!HasThreadGlobalTable()) return self->OtherThreadClone();
    auto* clone = reinterpret_cast<TThreadClonedComponent*>(GetThreadGlobal(fSlot));
    return clone ? clone : self->MakeThreadClone();
}

IUnknown* TThreadClonedComponent::GetPlugInObject() const {
    return ThreadComponent()->TPluginDataComponent::GetPlugInObject();
}

IComponentMain* TThreadClonedComponent::GetThreadMainInterface() const {
    return ThreadComponent()->GetMainInterface();
}

TThreadClonedComponent* TThreadClonedComponent::OtherThreadClone() {
    thread_local TOtherThreadClones list;
    {
        // Every owner in the list is alive: a destroyed one took its clone out under this lock.
        std::lock_guard<std::mutex> hold(gOtherThreadClonesLock);
        for (TThreadClonedComponent* clone : list.clones)
            if (clone->fOwner == this) return clone;
        list.clones.reserve(list.clones.size() + 1);
    }
    TThreadClonedComponent* clone = MakeThreadClone();
    std::lock_guard<std::mutex> hold(gOtherThreadClonesLock);
    clone->fOtherThread = &list;
    list.clones.push_back(clone);
    return clone;
}

TThreadClonedComponent* TThreadClonedComponent::MakeThreadClone() {
    TThreadClonedComponent* clone = NewSameKind();
    clone->fIsClone = true;
    clone->fOwner = this;
    clone->fBeingCopied = true;
    {
        TLockGuard lock(fLock);
        CopyParameters(this, 0, clone);
        fClones->Append(clone);
    }
    clone->fBeingCopied = false;
    SetThreadGlobal(&fSlot, reinterpret_cast<intptr_t>(clone));
    return clone;
}

void TThreadClonedComponent::ReleaseThreadClone(intptr_t value) {
    auto* clone = reinterpret_cast<TThreadClonedComponent*>(value);
    if (!clone) return;
    TThreadClonedComponent* owner = clone->fOwner;
    {
        TLockGuard lock(owner->fLock);
        owner->fClones->Remove(clone);
    }
    clone->DeletingDestructor(1);
}

TThreadClonedComponent* TThreadClonedComponent::NewSameKind() {
    return new TThreadClonedComponent;
}

TPluginDataComponent* TThreadClonedComponent::CloneWithMode(int16_t mode) {
    TThreadClonedComponent* copy = NewSameKind();
    if (fCloning) copy->Init();
    CopyParameters(this, mode, copy);
    return copy;
}

void TThreadClonedComponent::ParametersChanged() {
    if (fIsClone && !fBeingCopied) {
        if (fOwner) fOwner->ParametersChanged();
        return;
    }
    TExternalComponent::ParametersChanged();
    if (!fCloning || !fClones) return;
    for (int32_t i = 1; i <= fClones->Count(); ++i)
        static_cast<TThreadClonedComponent*>(fClones->At(i))->TExternalComponent::ParametersChanged();
}

void TThreadClonedComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TThreadClonedComponent();
}

// Feature families ----------------------------------------------------------------------------

namespace {

class TFeatureComponent final : public TThreadClonedComponent {
public:
    TFeatureComponent() { Init(); }

protected:
    TThreadClonedComponent* NewSameKind() override { return new TFeatureComponent; }
};

class TDataComponent final : public TPluginDataComponent {
public:
    TPluginDataComponent* CloneWithMode(int16_t mode) override {
        auto* copy = new TDataComponent;
        CopyParameters(this, mode, copy);
        return copy;
    }
};

TExternalComponent* NewFeatureComponent() {
    return new TFeatureComponent;
}

TExternalComponent* NewDataComponent() {
    return new TDataComponent;
}

TExternalComponent* SameComponent(TExternalComponent* instance) {
    return instance;
}

} // namespace

void RegisterFeatureFamilies(TComponentRegistry& registry) {
    struct Family {
        OSType family;
        int16_t nameIndex;
        InstanceFactory factory;
    };
    const Family families[] = {{'shdF', 9, &NewFeatureComponent},
                               {'fleF', 10, &NewFeatureComponent},
                               {'fraF', 11, &NewFeatureComponent},
                               {'data', 12, &NewDataComponent}};
    for (const Family& f : families) {
        TString63 name;
        GetIndexedString(name, kFeatureNamesList, f.nameIndex);
        registry.RegisterFamily(name.GetText(), f.family, nullptr, f.factory, kNoDefaultComponent,
                                &SameComponent);
    }
}
