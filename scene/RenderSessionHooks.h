// scene/RenderSessionHooks.h - how a scene reaches its render session.
//
// Every top-level scene owns a render session that keeps the scene's render settings (output
// size, resolution, renderer...) and stores them in the scene file. The session belongs to
// rendering, which sits above the scene, so the scene reaches it only through this table of
// operations. Rendering installs its table at start-up (`InstallRenderSessionHooks`); a scene
// made while none is installed has no session: its output image is 100 x 100 at 72 dpi, its
// file carries no render settings, and 'RSet' read from a file is skipped.
//
// A scene keeps the table it made its session with, so that installing another table later never
// hands a session to the wrong owner. Main thread.
#pragma once

#include <cstdint>

class TRenderSession;
class TScene;
class TStream;

using OSType = uint32_t;

/// The operations a scene asks of its render session. Every entry is set.
struct TRenderSessionHooks {
    /// A new session of the top-level `scene` (owned by the scene).
    TRenderSession* (*make)(TScene* scene);
    /// Destroys a session made by `make`, ending its render and playback.
    void (*destroy)(TRenderSession* session);
    /// Reads the settings block that follows 'RSet' in a scene file header.
    void (*readSettings)(TRenderSession* session, TStream& stream);
    /// Writes the settings under `key` as the scene file version being written stores them.
    void (*writeSettings)(TRenderSession* session, TStream& stream, OSType key);
    /// Gives the settings the application's preferred ones, as a new scene has them.
    void (*resetSettings)(TRenderSession* session);
    /// The output image's width and height in points and its resolution in pixels per inch.
    void (*getImageSize)(TRenderSession* session, float& width, float& height);
    float (*getResolution)(TRenderSession* session);
    void (*setImageSize)(TRenderSession* session, float width, float height);
    void (*setResolution)(TRenderSession* session, float resolution);
    /// Gives `target` a copy of the settings of `source` (a scene copied into another).
    void (*copySettings)(TRenderSession* source, TRenderSession* target);
};

/// Installs `hooks` (not owned; it must outlive every scene made while it is installed; null:
/// new scenes have no session). Answers the table installed before.
const TRenderSessionHooks* SetRenderSessionHooks(const TRenderSessionHooks* hooks) noexcept;
/// The installed table; null when there is none.
const TRenderSessionHooks* GetRenderSessionHooks() noexcept;
