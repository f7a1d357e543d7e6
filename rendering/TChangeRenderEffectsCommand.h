// rendering/TChangeRenderEffectsCommand.h - the undoable record of a change already made to a
// scene's rendering effects (an effect dropped onto the 3D view): the caller hands a copy of the
// effects as they were, the command keeps a copy as they are after, and undo and redo swap them
// back into the scene's record. Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class KCommandHandler;
class TRenderingEffects;

/// The command number of `TChangeRenderEffectsCommand`.
constexpr int32_t kChangeRenderEffectsCommand = 9398;

class TChangeRenderEffectsCommand : public KCommand {
public:
    /// Command 9398 of `handler` (its context, target and changed object); can undo, causes
    /// change. Takes over `before` (the effects as they were, released with the command);
    /// `effects` is the scene's record, already changed (not owned).
    TChangeRenderEffectsCommand(KCommandHandler* handler, TRenderingEffects* before,
                                TRenderingEffects* effects);
    /// Releases the copies from after and before.
    ~TChangeRenderEffectsCommand() override;
    TChangeRenderEffectsCommand(const TChangeRenderEffectsCommand&) = delete;
    TChangeRenderEffectsCommand& operator=(const TChangeRenderEffectsCommand&) = delete;

    /// Keeps a copy of the effects as they are now (components cloned) and sends the scene
    /// 0x8000003c.
    void DoIt() override;
    /// The scene's effects take the copy from before; 0x8000003c.
    void UndoIt() override;
    /// The scene's effects take the copy from after; 0x8000003c.
    void RedoIt() override;

    TRenderingEffects* GetBefore() const { return fBefore; }
    TRenderingEffects* GetAfter() const { return fAfter; }

private:
    /// `copy` into the scene's effects, then the change message.
    void Restore(TRenderingEffects* copy);
    void NotifyScene();

    TRenderingEffects* fAfter = nullptr;
    TRenderingEffects* fBefore;
    TRenderingEffects* fEffects;
};
