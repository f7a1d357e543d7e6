// rendering/RenderEffectComponents.cpp
#include "rendering/RenderEffectComponents.h"

#include "interfaces/AmbientInterface.h"
#include "interfaces/RenderEffectInterfaces.h"

namespace {

/// The main interface of the plug-in object that serves the calling thread (its own clone on a
/// render worker), as the effect's interface: render workers call effects per ray, so nothing
/// here asks for an interface or counts a reference.
template <class Main>
Main* ThreadMain(const TThreadClonedComponent& component) {
    // The cast is unchecked, so Main must be the main interface of the component's own family. The
    // result can be null, and each caller tests it before the call.
    return static_cast<Main*>(component.GetThreadMainInterface());
}

/// A new component of a shading effect's kind with cloning per thread on.
template <class Component>
TExternalComponent* NewThreadClonedInstance() {
    // Component must derive from TThreadClonedComponent, whose Init is run here before the
    // registry's caller sees the object. The NewSameKind overrides below return their objects
    // without that call.
    auto* component = new Component;
    component->Init();
    return component;
}

/// A new table over the family's entry names.
template <int Count>
TPlugInFunctionTable* NewEffectTable(TPlugInModule* module, const char* const (&names)[Count]) {
    // Count is deduced from the array of names, so the table's size follows the list when an entry
    // is added. An entry's position in that list is the index GetEntry takes.
    return new TRenderEffectTable<Count>(module, names);
}

} // namespace

// Shading effects -----------------------------------------------------------------------------

void TAtmosphereComponent::ApplyLocal(const Vector3& start, const Vector3& end, TColor& colour) const {
    // The effect works on the caller's colour in place through its address. The caller must give
    // it a value first, because it stays untouched when the thread has no main interface.
    if (auto* main = ThreadMain<IAtmosphereMain>(*this)) main->ApplyLocal(&start, &end, &colour);
}

void TAtmosphereComponent::ApplyGlobal(const Vector3& origin, const Vector3& direction, TColor& colour) const {
    if (auto* main = ThreadMain<IAtmosphereMain>(*this)) main->ApplyGlobal(&origin, &direction, &colour);
}

// Supplies an empty object of the same class, with no parameters copied here; the override is
// needed because the base class cannot name the concrete type.
TThreadClonedComponent* TAtmosphereComponent::NewSameKind() {
    return new TAtmosphereComponent;
}

void TBackgroundComponent::GetDirectionColor(const Vector3& direction, TColor& colour) const {
    if (auto* main = ThreadMain<IBackgroundMain>(*this)) main->GetDirectionColor(&direction, &colour);
}

TThreadClonedComponent* TBackgroundComponent::NewSameKind() {
    return new TBackgroundComponent;
}

void TAmbientComponent::GetAmbientColor(TColor& colour) const {
    // The interface calls this GetAmbientLight, while the family's entry name is XAmbientGetColor;
    // both stand for the one colour query.
    if (auto* main = ThreadMain<IAmbientMain>(*this)) main->GetAmbientLight(&colour);
}

TThreadClonedComponent* TAmbientComponent::NewSameKind() {
    return new TAmbientComponent;
}

void TBackdropComponent::GetUVColor(const Vector2& point, const BBox2& frame, TColor& colour) const {
    if (auto* main = ThreadMain<IBackdropMain>(*this)) main->GetUVColor(&point, &frame, &colour);
}

TThreadClonedComponent* TBackdropComponent::NewSameKind() {
    return new TBackdropComponent;
}

// Post-render filters -------------------------------------------------------------------------

TPluginDataComponent* TPostFilterComponent::CloneWithMode(int16_t mode) {
    // The new filter is created directly, without Init, and then filled from this one; the
    // arguments run source, mode, destination. The caller receives the new object.
    auto* copy = new TPostFilterComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

// Family factories ----------------------------------------------------------------------------

TExternalComponent* NewAtmosphereComponentInstance() {
    return NewThreadClonedInstance<TAtmosphereComponent>();
}

TExternalComponent* NewBackgroundComponentInstance() {
    return NewThreadClonedInstance<TBackgroundComponent>();
}

TExternalComponent* NewAmbientComponentInstance() {
    return NewThreadClonedInstance<TAmbientComponent>();
}

TExternalComponent* NewBackdropComponentInstance() {
    return NewThreadClonedInstance<TBackdropComponent>();
}

TExternalComponent* NewPostFilterComponentInstance() {
    // The template above does not fit here: this class derives straight from TPluginDataComponent
    // and has no NewSameKind, so a plain new is enough.
    return new TPostFilterComponent;
}

TPlugInFunctionTable* NewAtmosphereFunctionTable(TPlugInModule* module) {
    // Two names give a table of two entries: XAtmosphericLocal at index 0 and XAtmosphericGlobal
    // at index 1.
    return NewEffectTable(module, kAtmosphereEntryNames);
}

TPlugInFunctionTable* NewBackgroundFunctionTable(TPlugInModule* module) {
    return NewEffectTable(module, kBackgroundEntryNames);
}

TPlugInFunctionTable* NewAmbientFunctionTable(TPlugInModule* module) {
    return NewEffectTable(module, kAmbientEntryNames);
}

TPlugInFunctionTable* NewBackdropFunctionTable(TPlugInModule* module) {
    return NewEffectTable(module, kBackdropEntryNames);
}

TPlugInFunctionTable* NewPostFilterFunctionTable(TPlugInModule* module) {
    // Index 0 is the filter call and index 1 the needs query, so reordering the names would change
    // what each index returns.
    return NewEffectTable(module, kPostFilterEntryNames);
}
