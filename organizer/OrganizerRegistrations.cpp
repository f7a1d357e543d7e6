// organizer/OrganizerRegistrations.cpp - the organiser's start-up registrations.
#include "organizer/OrganizerRegistrations.h"

#include "organizer/hierarchy/HierModule.h"

void RegisterTimeLineFamily() {}

void RegisterBrowserModule() {}

void RegisterHierarchyModule() {
    RegisterHierComponent();
}

void RegisterTimeLineModule() {}
