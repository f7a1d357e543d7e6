// organizer/OrganizerRegistrations.cpp - the organiser's start-up registrations.
#include "organizer/OrganizerRegistrations.h"

#include "app/TSceneDocument.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "organizer/hierarchy/HierModule.h"

namespace {
constexpr int16_t kModelFamilyNames = 9340; // item 1: the time line's family
} // namespace

void RegisterTimeLineFamily() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TString255 name;
    GetIndexedString(name, kModelFamilyNames, 1);
    // FIXME(Time line 1): the factory makes the time line module; the plain wrapper until then.
    registry->RegisterFamily(
        name.GetText(), kTimeLineModule, nullptr, [] { return new TExternalComponent; }, 'void', nullptr);
}

void RegisterBrowserModule() {}

void RegisterHierarchyModule() {
    RegisterHierComponent();
}

void RegisterTimeLineModule() {}
