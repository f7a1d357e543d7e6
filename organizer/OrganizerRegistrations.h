// organizer/OrganizerRegistrations.h - what the program's start-up registers of the hierarchy,
// the browser and the time line.
#pragma once

/// The time line family 'tlin', named by 'STR#' 9340 item 1, its factory making the time line
/// module, default component 'void'.
void RegisterTimeLineFamily();

/// The browser module 'bwsr': the view classes of its window and pages, the button dialogs, the
/// family 'bwsr' named by 'STR#' 18050 item 1 (default component 'void', flag 1), the module of
/// 'Modu' 18000 with its default preferences, the document manager's module family; then the
/// shader document's maker for 'shdr' and the hook through which a saved library file reaches
/// the browser (`AddSavedLibraryFile`).
void RegisterBrowserModule();

/// The hierarchy module 'hier' (`RegisterHierComponent`): its family, its module from 'Modu'
/// 9300, the document manager's module family and the popup menu 'CMNU' 9350.
void RegisterHierarchyModule();

/// The time line's installation (`InstallTimeLine`: menu bar, the time trackers' hooks) and its
/// views, after the extension scan.
void RegisterTimeLineModule();
