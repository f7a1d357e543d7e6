// scene/TRenderingEffects.cpp
#include "scene/TRenderingEffects.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "interfaces/AmbientInterface.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TScene.h"

namespace {

// The indices the effects' declarations answered; the same for all effects, since every one
// declares in the same order.
int16_t gEffectsAmbientIndex = 0;
// Zero means not declared yet. DeclareParameters stores the real values, and RefreshedEffect
// leaves an effect alone while its index is still 0.
int16_t gEffectsAtmosphereIndex = 0;
int16_t gEffectsBackgroundIndex = 0;
int16_t gEffectsBackdropIndex = 0;
int16_t gEffectsPostFiltersIndex = 0;
int16_t gEffectsDataIndex = 0;

// Display names of the declarations.
constexpr int32_t kAmbientName = 30;
constexpr int32_t kAtmosphereName = 29;
constexpr int32_t kBackgroundName = 28;
constexpr int32_t kBackdropName = 27;
constexpr int32_t kPostFiltersName = 32;
constexpr int32_t kDataComponentsName = 63;

constexpr OSType kAtmosphereFamily = 'atmo';
constexpr OSType kBackgroundFamily = 'back';
constexpr OSType kBackdropFamily = 'drop';
constexpr OSType kPostFilterFamily = 'post';
constexpr OSType kDataFamily = 'data';
/// The scene kind that data components list in their private data when scenes should get them.
constexpr OSType kSceneDataKind = 'sc  ';

/// The instance as a plug-in data component; anything else cannot sit in an effect slot and is
/// released.
TPluginDataComponent* EffectsDataComponentOf(TExternalComponent* instance) {
    // The cast of a null instance is null, so null passes through without a release. For an
    // instance of another class the caller's reference is dropped here, which means callers need
    // to check only the result.
    auto* component = dynamic_cast<TPluginDataComponent*>(instance);
    if (instance && !component) instance->Release();
    return component;
}

/// The object behind the component's 'MAPV' map parameter, or null.
TTokenObject* EffectsMapParameter(TPluginDataComponent& component) {
    TParamBlock& params = component.GetParams();
    OSType type = 0;
    int32_t offset = 0;
    // The offset leads to pointer bytes only for these two parameter types. For any other type the
    // bytes must not be loaded as an object, so the answer is null.
    if (!params.FindParam('MAPV', type, offset) || (type != 'mptr' && type != 'mvtr')) return nullptr;
    const uint8_t* block = params.GetBlock();
    return block ? LoadParamPointer<TTokenObject>(block + offset) : nullptr;
}

/// An effect in the form of files before backdrops had a family of their own:
/// 'back' { 'bmap' { 'bkmp' { the map } } }.
void WriteOldFormBackdrop(TStream& stream, TPluginDataComponent& backdrop) {
    // The backdrop goes under the background's key, one level down under its own type. Without a
    // map the inner block is still written, but empty, and both blocks are closed in reverse
    // order.
    BeginTokenBlock(stream, kBackgroundFamily);
    BeginTokenBlock(stream, backdrop.GetType());
    if (TTokenObject* map = EffectsMapParameter(backdrop)) map->WriteBlock(stream, 'bkmp');
    EndTokenBlock(stream);
    EndTokenBlock(stream);
}

/// Each item of a list as a component reference (family, id and parameters).
void WriteEffectsListItems(TStream& stream, TOwningComponentList* list) {
    // Items count from 1, and a null list writes nothing because the condition tests it first.
    for (int32_t i = 1; list && i <= list->Count(); ++i)
        if (TPluginDataComponent* item = list->ItemAt(i)) WriteComponentRef(stream, item);
}

template <class T>
void ReleaseEffectsPart(T*& part) {
    // The slot is cleared before the release, so that code run by the release finds it empty
    // instead of a pointer to an object that is going.
    T* old = part;
    part = nullptr;
    if (old) old->Release();
}

} // namespace

// Construction --------------------------------------------------------------------------------

TRenderingEffects::TRenderingEffects() {
    TFailureFrame frame;
    try {
        // A missing registry or a component that cannot be made leaves fAmbient null, which the
        // rest of the class accepts. The adapted component, not the one first made, is what the
        // slot keeps.
        if (TComponentRegistry* registry = GetComponentRegistry()) {
            TExternalComponent* made = registry->NewComponent(kAmbientFamily, kDefaultAmbientType);
            if (made) made = registry->AdaptComponent(kAmbientFamily, made);
            fAmbient = EffectsDataComponentOf(made);
        }
        // The slots for the data list and the ambient are the only ones this constructor fills,
        // which is why the handler below releases just these two before it raises the same failure
        // again.
        AddDefaultDataComponents();
        frame.Remove();
    } catch (const TFailure& failure) { // the destructor does not run for a half-made object
        ReleaseEffectsPart(fAmbient);
        ReleaseEffectsPart(fDataComponents);
        Failure(failure.Number(), failure.Message());
    }
}

// The owner scene is only pointed at and is not released here. Empty slots are skipped by the
// helper.
TRenderingEffects::~TRenderingEffects() {
    ReleaseEffectsPart(fAtmosphere);
    ReleaseEffectsPart(fBackground);
    ReleaseEffectsPart(fBackdrop);
    ReleaseEffectsPart(fAmbient);
    ReleaseEffectsPart(fPostFilters);
    ReleaseEffectsPart(fDataComponents);
}

// Collects one instance per matching registered component in a local list, in registration order,
// and copies that list into the member through SetDataComponents. Without a registry or a 'data'
// family the local list is empty, but the member list is still made.
void TRenderingEffects::AddDefaultDataComponents() {
    if (fDataComponents && fDataComponents->Count() > 0) return;
    TDataComponentList defaults;
    TComponentRegistry* registry = GetComponentRegistry();
    // The registry test and the lookup are combined, so the loop body may use the registry without
    // testing it again.
    if (const TComponentFamily* family = registry ? registry->FindFamily(kDataFamily) : nullptr) {
        TComponentIterator it(family, TComponentIterator::Order::Registration);
        for (TComponentInfo* info = it.First(); info; info = it.Next()) {
            if (!AcceptsNodeKind(info, kSceneDataKind)) continue;
            if (TPluginDataComponent* component =
                    EffectsDataComponentOf(registry->NewComponent(kDataFamily, info->GetID())))
                defaults.Append(component);
        }
    }
    SetDataComponents(&defaults);
}

// Animatable part -----------------------------------------------------------------------------

TAnimatableComponent* TRenderingEffects::Clone() {
    // The call through the animatable base has no mode argument, so it uses mode 1 and hands the
    // caller the reference from the overload below.
    return Clone(1);
}

// Each run stores its answers in the shared indices, so the order of the declarations must be the
// same for every object. Empty slots are declared too, which keeps the later positions independent
// of the effects that are present. Without animation the method stops after the base part and the
// shared indices keep their values.
void TRenderingEffects::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    if (!GetAnimation()) return;
    BeginParameterGroup('REFF', nullptr);
    gEffectsAmbientIndex = DeclareSubComponent(fAmbient, ParameterName(kAmbientName), 'AMBI');
    gEffectsAtmosphereIndex = DeclareSubComponent(fAtmosphere, ParameterName(kAtmosphereName), 'ATMO');
    gEffectsBackgroundIndex = DeclareSubComponent(fBackground, ParameterName(kBackgroundName), 'BACK');
    gEffectsBackdropIndex = DeclareSubComponent(fBackdrop, ParameterName(kBackdropName), 'DROP');
    gEffectsPostFiltersIndex = DeclareSubComponent(fPostFilters, ParameterName(kPostFiltersName), 'post');
    gEffectsDataIndex = DeclareSubComponent(fDataComponents, ParameterName(kDataComponentsName), 'data');
}

void TRenderingEffects::DeletingDestructor(uint32_t flags) {
    // Bit 0 decides whether the memory is freed as well: with flags 1 the object is deleted, with
    // flags 0 only its destructor runs and the storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TRenderingEffects();
}

// Effects -------------------------------------------------------------------------------------

namespace {

/// An animated effect hears that its parameters changed before it is answered, so that it
/// takes the values of the current time.
TPluginDataComponent* RefreshedEffect(TRenderingEffects& effects, TPluginDataComponent* effect,
                                      int16_t index) {
    // The index test comes before IsAnimated, so an index that was never declared is not looked
    // up.
    if (effect && index > 0 && effects.IsAnimated(index)) effect->ParametersChanged();
    return effect;
}

} // namespace

TPluginDataComponent* TRenderingEffects::GetAtmosphere() {
    return RefreshedEffect(*this, fAtmosphere, gEffectsAtmosphereIndex);
}

TPluginDataComponent* TRenderingEffects::GetBackground() {
    return RefreshedEffect(*this, fBackground, gEffectsBackgroundIndex);
}

TPluginDataComponent* TRenderingEffects::GetBackdrop() {
    return RefreshedEffect(*this, fBackdrop, gEffectsBackdropIndex);
}

TPluginDataComponent* TRenderingEffects::GetAmbient() {
    return RefreshedEffect(*this, fAmbient, gEffectsAmbientIndex);
}

// The list brings its own animated items up to date, so there is no shared index to test here as
// there is for the single effects.
TPostFilterList* TRenderingEffects::GetPostFilters() {
    if (fPostFilters) fPostFilters->UpdateAnimatedItems();
    return fPostFilters;
}

TDataComponentList* TRenderingEffects::GetDataComponents() {
    if (fDataComponents) fDataComponents->UpdateAnimatedItems();
    return fDataComponents;
}

void TRenderingEffects::SetEffect(TPluginDataComponent** slot, int16_t index,
                                  TPluginDataComponent* component) {
    // The render list goes before the slot changes, so that it does not outlive the effect it was
    // made with. An effect set without an owner scene skips this.
    ReleaseSceneRenderList();
    if (*slot && component) {
        // Copying values into the current effect would keep its map: start from a new copy.
        TTokenObject* current = (*slot)->GetMovieMapParameter();
        TTokenObject* next = component->GetMovieMapParameter();
        // This runs only when both effects have a map and the maps differ. With map A in the slot
        // and map B in the new component, the slot is emptied first and the call below fills an
        // empty slot. With the same map, or with a map on one side only, the current effect stays
        // and is made equal to the new one.
        if (current && next && current != next) SetSubComponent(this, slot, index, nullptr);
    }
    SetSubComponent(this, slot, index, component);
}

void TRenderingEffects::SetAtmosphere(TPluginDataComponent* component) {
    SetEffect(&fAtmosphere, gEffectsAtmosphereIndex, component);
}

void TRenderingEffects::SetBackground(TPluginDataComponent* component) {
    SetEffect(&fBackground, gEffectsBackgroundIndex, component);
}

void TRenderingEffects::SetBackdrop(TPluginDataComponent* component) {
    SetEffect(&fBackdrop, gEffectsBackdropIndex, component);
}

void TRenderingEffects::SetAmbient(TPluginDataComponent* component) {
    SetSubComponent(this, &fAmbient, gEffectsAmbientIndex, component);
}

// The list is made on first use and registered with ReplaceSubComponent, so that the animation
// side knows the new object. Later calls answer the same list, which lets SetPostFilters and
// ReadToken add to it or overwrite it in place.
TPostFilterList* TRenderingEffects::MakePostFilters() {
    if (!fPostFilters) {
        fPostFilters = new TPostFilterList;
        ReplaceSubComponent(fPostFilters, gEffectsPostFiltersIndex);
    }
    return fPostFilters;
}

TDataComponentList* TRenderingEffects::MakeDataComponents() {
    if (!fDataComponents) {
        fDataComponents = new TDataComponentList;
        ReplaceSubComponent(fDataComponents, gEffectsDataIndex);
    }
    return fDataComponents;
}

void TRenderingEffects::SetPostFilters(TPostFilterList* list) {
    // Null means no list at all, not an empty one: the list is released and its sub-component
    // entry is replaced by null.
    if (!list) {
        ReleaseEffectsPart(fPostFilters);
        ReplaceSubComponent(nullptr, gEffectsPostFiltersIndex);
        return;
    }
    MakePostFilters()->CopyFrom(*list);
    // Copying sets the filters' parameters from the source list, so the scene parameter is written
    // again afterwards with this object's owner.
    BindPostFilters();
}

void TRenderingEffects::SetDataComponents(TDataComponentList* list) {
    if (!list) {
        ReleaseEffectsPart(fDataComponents);
        ReplaceSubComponent(nullptr, gEffectsDataIndex);
        return;
    }
    // The contents are copied into the list this object owns. That is why AddDefaultDataComponents
    // may pass a local list that ends with the call.
    MakeDataComponents()->CopyFrom(*list);
}

void TRenderingEffects::BindPostFilters() {
    for (int32_t i = 1; fPostFilters && i <= fPostFilters->Count(); ++i)
        BindPostFilter(fPostFilters->ItemAt(i));
}

void TRenderingEffects::BindPostFilter(TPluginDataComponent* filter) {
    if (!filter) return;
    // The filter's parameters are searched by type, not by key, since each filter may use a key of
    // its own. The key found is then used for the write.
    TParamBlock& params = filter->GetParams();
    TParamIterator it(params);
    for (it.First(); it.More(); it.Next()) {
        if (it.GetType() != 'scen') continue;
        // Without an owner scene a null interface is stored, which clears whatever the parameter
        // held before.
        IUnknown* scene = fOwnerScene ? fOwnerScene->GetExtensionInterface() : nullptr;
        params.SetParam(it.GetKey(), &scene);
        // Only the first 'scen' parameter is bound. Later ones of the same type are left as they
        // are.
        return;
    }
}

void TRenderingEffects::ReleaseSceneRenderList() {
    if (fOwnerScene) fOwnerScene->ReleaseRenderList();
}

// The owner is stored before anything else because ReleaseSceneRenderList goes through it. A null
// scene only clears the pointer; the animation and its time stay as they were.
void TRenderingEffects::SetOwnerScene(TScene* scene) {
    fOwnerScene = scene;
    if (!scene) return;
    // Animation is switched on or off before the scene attaches its time manager.
    // TScene::AttachTimeManager passes a time only when the scene itself is animated, so both
    // steps depend on the same condition.
    EnableAnimation(scene->GetAnimation() != nullptr);
    scene->AttachTimeManager(this);
    ReleaseSceneRenderList();
}

// Copies --------------------------------------------------------------------------------------

void TRenderingEffects::CopyTo(int16_t mode, TRenderingEffects* target) {
    if (!target || target == this) return;
    CopyAnimationTo(mode, target);
    // The owner is assigned directly, without SetOwnerScene. BindPostFilters and
    // ReleaseSceneRenderList at the end work on the target through this pointer, so it must be set
    // before them.
    target->fOwnerScene = fOwnerScene;

    // Pairs each source effect with the target's slot and its shared index, so that one loop
    // treats all four alike.
    const struct {
        TPluginDataComponent* source;
        TPluginDataComponent** slot;
        int16_t index;
    } effects[] = {{fAtmosphere, &target->fAtmosphere, gEffectsAtmosphereIndex},
                   {fBackground, &target->fBackground, gEffectsBackgroundIndex},
                   {fBackdrop, &target->fBackdrop, gEffectsBackdropIndex},
                   {fAmbient, &target->fAmbient, gEffectsAmbientIndex}};
    for (const auto& e : effects) {
        // The clone is made before the old effect is released. If cloning raises a failure, the
        // target's slot still holds its previous effect.
        TPluginDataComponent* copy = e.source ? e.source->CloneWithMode(mode) : nullptr;
        ReleaseEffectsPart(*e.slot);
        *e.slot = copy;
        // The entry is replaced even when the copy is null, so the target's sub-components do not
        // go on naming the effect just released.
        target->ReplaceSubComponent(copy, e.index);
    }

    auto* filters = fPostFilters ? static_cast<TPostFilterList*>(fPostFilters->CloneList(mode)) : nullptr;
    ReleaseEffectsPart(target->fPostFilters);
    target->fPostFilters = filters;
    target->ReplaceSubComponent(filters, gEffectsPostFiltersIndex);

    auto* data =
        fDataComponents ? static_cast<TDataComponentList*>(fDataComponents->CloneList(mode)) : nullptr;
    ReleaseEffectsPart(target->fDataComponents);
    target->fDataComponents = data;
    target->ReplaceSubComponent(data, gEffectsDataIndex);

    // Binding waits until the cloned list is in the target, and the render list is dropped last,
    // when all parts have been exchanged.
    target->BindPostFilters();
    target->ReleaseSceneRenderList();
}

// The constructor fills the new object with a default ambient and default data components. CopyTo
// then replaces every slot, putting null where this object has nothing, so no default survives
// beside the copied parts.
TRenderingEffects* TRenderingEffects::Clone(int16_t mode) {
    auto* copy = new TRenderingEffects;
    TFailureFrame frame;
    try {
        CopyTo(mode, copy);
        frame.Remove();
    } catch (const TFailure& failure) { // nobody else holds the half-made copy
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

// Tokens --------------------------------------------------------------------------------------

OSType TRenderingEffects::GetTokenKey() {
    return 'REFF';
}

void TRenderingEffects::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    // Version 3 files know only colour and gradient backgrounds, and bitmap backdrops in the
    // background's place.
    const bool oldForm = GetSceneFileVersion() < 4;
    if (fBackground) {
        const OSType type = fBackground->GetType();
        // A 'bmap' background, for example, is written in version 4 and left out in version 3,
        // while a 'colo' background is written in both.
        if (!oldForm || type == 'colo' || type == 'bigr')
            WriteComponentAsList(stream, kBackgroundFamily, fBackground);
    }
    if (fBackdrop) {
        if (!oldForm)
            WriteComponentAsList(stream, kBackdropFamily, fBackdrop);
        else if (fBackdrop->GetType() == 'bmap')
            WriteOldFormBackdrop(stream, *fBackdrop);
    }
    if (fAtmosphere) WriteComponentAsList(stream, kAtmosphereFamily, fAtmosphere);
    // The atmosphere is the last part a version 3 file receives. The ambient, the filters and the
    // data components follow only in the newer form.
    if (oldForm) return;
    if (fAmbient) WriteComponentAsList(stream, kAmbientFamily, fAmbient);
    WriteEffectsListItems(stream, fPostFilters);
    WriteEffectsListItems(stream, fDataComponents);
}

void TRenderingEffects::ReadEffect(TStream& stream, OSType key, TPluginDataComponent** slot, int16_t index) {
    // Reading comes first, so a failure in it leaves the slot untouched. When nothing usable was
    // read the result is null and the slot ends up empty.
    TPluginDataComponent* read = EffectsDataComponentOf(ReadFirstComponent(stream, key));
    ReleaseEffectsPart(*slot);
    *slot = read;
    ReplaceSubComponent(read, index);
}

void TRenderingEffects::ReadBlock(TStream& stream) {
    // The destructor clears the flag on every way out, including a failure thrown while reading. A
    // flag left set would make a later 'data' key discard the list.
    struct PendingScope {
        bool& flag;
        ~PendingScope() { flag = false; }
    } pending{fDataReplacePending};
    fDataReplacePending = true;
    TTokenObject::ReadBlock(stream);
}

bool TRenderingEffects::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case kAmbientFamily:
        ReadEffect(stream, key, &fAmbient, gEffectsAmbientIndex);
        return true;
    case kAtmosphereFamily:
        ReadEffect(stream, key, &fAtmosphere, gEffectsAtmosphereIndex);
        return true;
    case kBackgroundFamily:
        ReadEffect(stream, key, &fBackground, gEffectsBackgroundIndex);
        return true;
    case kBackdropFamily:
        ReadEffect(stream, key, &fBackdrop, gEffectsBackdropIndex);
        return true;
    case kPostFilterFamily: {
        TPostFilterList* filters = MakePostFilters();
        // The list takes over the reader's reference.
        if (TPluginDataComponent* filter = EffectsDataComponentOf(ReadComponentRef(stream, key))) {
            // The filter is appended first and bound afterwards, so it belongs to the list while
            // its parameters are changed. An instance of another class has already been released
            // and adds nothing.
            filters->Append(filter);
            BindPostFilter(filter);
        }
        return true;
    }
    case kDataFamily: {
        // Only the first 'data' key of a block discards the current list. With defaults A and B
        // and a block holding C and D, C releases the old list and starts a new one, and D joins
        // it, giving C, D. A block without data components leaves A and B in place.
        if (fDataReplacePending) {
            fDataReplacePending = false;
            ReleaseEffectsPart(fDataComponents);
        }
        // When the old list was just released, this call makes the new one and also replaces the
        // sub-component entry, so the release above needs no separate call for that.
        TDataComponentList* data = MakeDataComponents();
        if (TPluginDataComponent* component = EffectsDataComponentOf(ReadComponentRef(stream, key)))
            data->Append(component);
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}
