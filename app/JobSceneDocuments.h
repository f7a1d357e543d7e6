// app/JobSceneDocuments.h - the scene documents the render queue's jobs read their scenes
// through: made by the application as documents of kind 23 (read without windows), read through
// the scene's importer, discarded without questions. Installed at start-up. Main thread only.
#pragma once

class TJobSceneDocuments;

/// The application's documents for render jobs (one object for the program's life).
TJobSceneDocuments& GetApplicationJobSceneDocuments();
/// Installs them for the render jobs.
void InstallJobSceneDocuments();
