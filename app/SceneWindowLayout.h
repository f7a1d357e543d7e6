// app/SceneWindowLayout.h - the window side of a scene file's saved window layout: the program's
// workspaces capture, read and destroy the layout records a scene keeps, and a scene document
// applies the one its file held when it opens its windows.
#pragma once

class KWorkspace;
struct TWindowLayout;

/// Installs the scene's window layout hooks: a save captures the front document's windows as the
/// workspace "Document Windows" ('wkmg'), a read keeps the file's as a workspace; both through the
/// program's workspace manager (without one nothing is captured and a saved layout is skipped).
/// Main thread, at start-up.
void InstallSceneWindowLayoutHooks();

/// The workspace a scene's layout record is.
KWorkspace* GetLayoutWorkspace(TWindowLayout* layout);
