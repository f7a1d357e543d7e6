// rendering/SceneRenderSessions.h - gives scenes their render sessions.
//
// A top-level scene owns a render session (TRenderSession.h) but reaches it only through the
// scene's hook table (scene/RenderSessionHooks.h). Installing fills that table with the session's
// own operations and lets the change queue ask whether a scene is being rendered (a scene whose
// session has its render process drops its change messages). The program's start-up installs
// them before the first scene is made.
#pragma once

/// Scenes made from now on get a render session; the change queue asks the sessions whether
/// their scene renders. Main thread.
void InstallRenderSessionHooks();
/// Scenes made from now on have no render session (those that have one keep it until they go)
/// and no scene counts as rendering. Main thread.
void RemoveRenderSessionHooks();
