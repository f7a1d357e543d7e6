// organizer/OrganizerRegistrations.cpp - the organiser's start-up registrations.
#include "organizer/OrganizerRegistrations.h"

#include "app/TSceneDocument.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/timeline/TimeLineRegistrations.h"

void RegisterTimeLineFamily() {
    RegisterTimeLineFamilyComponent();
}

void RegisterBrowserModule() {}

void RegisterHierarchyModule() {
    RegisterHierComponent();
}

void RegisterTimeLineModule() {
    RegisterTimeLineViews(); // the time controller's class, before the installation opens it
    InstallTimeLine();
}
