// rendering/TChangeRenderEffectsCommand.cpp - the rendering-effects change command.
#include "rendering/TChangeRenderEffectsCommand.h"

#include "scene/ChangeQueue.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

namespace {

/// The copy mode that clones the components.
constexpr int16_t kCloneComponents = 1;

} // namespace

// `effects` is borrowed and must outlive the command's use, since undo and redo write into it.
// `fAfter` stays null until `DoIt` runs.
TChangeRenderEffectsCommand::TChangeRenderEffectsCommand(KCommandHandler* handler, TRenderingEffects* before,
                                                         TRenderingEffects* effects)
    : KCommand(kChangeRenderEffectsCommand, handler, true, true, handler), fBefore(before),
      fEffects(effects) {}

TChangeRenderEffectsCommand::~TChangeRenderEffectsCommand() {
    if (fAfter) fAfter->Release();
    if (fBefore) fBefore->Release();
}

void TChangeRenderEffectsCommand::DoIt() {
    // Running `DoIt` again replaces the earlier copy, whose reference would otherwise leak.
    if (fAfter) fAfter->Release();
    // A clone keeps the redo state apart from later edits to the live record.
    fAfter = fEffects ? fEffects->Clone(kCloneComponents) : nullptr;
    NotifyScene();
}

void TChangeRenderEffectsCommand::UndoIt() {
    Restore(fBefore);
}

void TChangeRenderEffectsCommand::RedoIt() {
    Restore(fAfter);
}

void TChangeRenderEffectsCommand::Restore(TRenderingEffects* copy) {
    // The copy goes into the existing record, so the scene keeps the same object. With a null copy
    // the record stays unchanged, yet the scene is still notified.
    if (copy && fEffects) copy->CopyTo(kCloneComponents, fEffects);
    NotifyScene();
}

void TChangeRenderEffectsCommand::NotifyScene() {
    if (TScene* scene = fEffects ? fEffects->GetOwnerScene() : nullptr)
        scene->Changed(ChangeMessage::kRenderEffectsChanged);
}
