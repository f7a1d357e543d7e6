// scene/TLinkComponent.cpp - link components, their module table and family.
#include "scene/TLinkComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

#include <utility>

namespace {

// Null until SetLinkViewsRegistrar stores one. RegisterLinkFamily reads it at its end, so a
// registrar installed later is not run by that registration.
TLinkViewsRegistrar gLinkViewsRegistrar = nullptr;

constexpr int16_t kLinkFamilyNameList = 9340;
constexpr int16_t kLinkFamilyName = 6;

TPlugInFunctionTable* NewLinkModuleTable(TPlugInModule* module) {
    return new TLinkModule(module);
}

TExternalComponent* NewLinkComponentInstance() {
    return new TLinkComponent;
}

} // namespace

TLinkComponent::TLinkComponent() {
    SetSharedParameters(true);
}

ILinkMain* TLinkComponent::GetLinkInterface() const {
    // The object test comes first, so the other methods need only one null check. The cast is
    // unchecked: it relies on a link module's main interface being an ILinkMain.
    if (!GetPlugInObject()) return nullptr;
    return static_cast<ILinkMain*>(GetMainInterface());
}

int16_t TLinkComponent::GetNbrFreedom() {
    ILinkMain* link = GetLinkInterface();
    // Answering 0 keeps a caller's loop from 1 to the count from running at all, so it never asks
    // for the range or derivative of a freedom that does not exist.
    return link ? link->GetNbrFreedom() : 0;
}

void TLinkComponent::GetFreedomRange(int16_t index, float& minimum, float& maximum) {
    if (ILinkMain* link = GetLinkInterface()) link->GetFreedomRange(index, &minimum, &maximum);
}

void TLinkComponent::GetTransform(Matrix3& rotation, Vector3& offset) {
    ILinkMain* link = GetLinkInterface();
    if (!link) {
        // The callers place the node with the answer, so it is always defined.
        rotation.SetIdentity();
        offset = {0, 0, 0};
        return;
    }
    link->GetTransform(&rotation, &offset);
}

void TLinkComponent::GetDerivative(int16_t index, Matrix3& rotation, Vector3& offset) {
    if (ILinkMain* link = GetLinkInterface()) link->GetDerivative(index, &rotation, &offset);
}

void TLinkComponent::IncrementFreedomValue(int16_t index, float increment) {
    // The plug-in gets the address of this call's own copy of the increment, so anything it writes
    // there does not reach the caller.
    if (ILinkMain* link = GetLinkInterface()) link->IncrementFreedomValue(index, &increment);
}

TPluginDataComponent* TLinkComponent::CloneWithMode(int16_t mode) {
    // Makes a plain TLinkComponent whatever the class of this object, so a derived link needs its
    // own override.
    auto* copy = new TLinkComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

void TLinkComponent::DeletingDestructor(uint32_t flags) {
    // Bit 0 decides who frees the memory: with flags 1 the object is destroyed and freed, with
    // flags 0 it is only destroyed and its storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TLinkComponent();
}

const char* const TLinkModule::kEntryNames[5] = {"GetNbrFreedom", "GetFreedomRange", "GetTransform",
                                                 "GetDerivative", "IncrementFreedomValue"};
// The table is indexed by Entry, so names and enumerators must stay in the same order. This check
// notices a changed count but not two swapped names.
static_assert(TLinkModule::kEntryCount == 5);

const char* TLinkModule::EntryName(Entry entry) {
    return kEntryNames[entry];
}

void RegisterLinkFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kLinkFamilyNameList, kLinkFamilyName);
    registry.RegisterFamily(name.GetText(), kLinkFamily, &NewLinkModuleTable, &NewLinkComponentInstance,
                            kDefaultLinkType, nullptr, 1);
    if (gLinkViewsRegistrar) gLinkViewsRegistrar();
}

TLinkViewsRegistrar SetLinkViewsRegistrar(TLinkViewsRegistrar registrar) noexcept {
    // The previous registrar is handed back so that a caller can put it back later.
    return std::exchange(gLinkViewsRegistrar, registrar);
}
