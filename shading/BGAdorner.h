// shading/BGAdorner.h - the background-drawing adorner of preview views: a drawer that lets a
// view whose drawing takes long draw in a cooperative thread of its own while the user
// interface goes on.
//
// FIXME(Shader editor 5): the drawing thread and its queue are not built yet: every area is drawn
// at once in the foreground, `IsRunning` answers false and `Stop` has nothing to stop. Main thread
// only.
#pragma once

#include "framework/KDrawer.h"

/// The id a background adorner starts with and answers.
constexpr OSType kBGAdornerId = 'bgad';

/// The background adorner. Registered as "BGAdorner".
class BGAdorner : public KDrawer {
public:
    /// Id "bgad", owned.
    BGAdorner();

    /// The view draws `area` (view coordinates); with `WantsBackground` it is meant to be drawn
    /// by the adorner's thread, which for now draws it at once as well.
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    /// The base behaviour, then `Stop`.
    void DrawerRemoved(KView& view) override;
    /// "bgad".
    OSType GetId() override;

    /// Whether `area` of `view` is drawn in the background: true here.
    virtual bool WantsBackground(KView& view, const Rect32& area);

    /// Whether the drawing thread runs (false while there is no thread).
    bool IsRunning() const;
    /// Ends the drawing thread.
    void Stop();
};

/// Registers "BGAdorner" (idempotent).
void RegisterBGAdornerClass();
