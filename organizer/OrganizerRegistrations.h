// organizer/OrganizerRegistrations.h - what the program's start-up registers of the hierarchy,
// the browser and the time line.
//
// FIXME: least forms; each does nothing until the organiser's work builds it. Header-only while
// this folder has no library.
#pragma once

/// The time line family 'tlin'.
/// FIXME: the time line registers its family.
inline void RegisterTimeLineFamily() {}

/// The browser module 'bwsr' with its views (its module family goes to the document manager).
/// FIXME: the browser registers its module.
inline void RegisterBrowserModule() {}

/// The hierarchy module 'hier' with its views.
/// FIXME: the hierarchy registers its module.
inline void RegisterHierarchyModule() {}

/// The time line module with its views.
/// FIXME: the time line registers its module.
inline void RegisterTimeLineModule() {}
