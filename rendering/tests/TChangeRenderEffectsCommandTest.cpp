// The rendering-effects change command: do keeps the effects after the change, undo and redo swap
// the copies from before and after back into the scene's effects, and each of them tells the
// scene's windows once.
#include "rendering/TChangeRenderEffectsCommand.h"

#include "foundation/KCommand.h"
#include "scene/ChangeQueue.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/tests/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TChangeRenderEffectsCommandTestFile {

namespace {

using namespace effects_test;
using ChangeMessage::kRenderEffectsChanged;

/// Counts the messages broadcast to the windows.
class TBroadcastCounter final : public KChangeBroadcastTarget {
public:
    TBroadcastCounter() : fPrevious(SetChangeBroadcastTarget(this)) {}
    ~TBroadcastCounter() { SetChangeBroadcastTarget(fPrevious); }
    void Broadcast(TScene* sender, uint32_t message, void*, WindowRefresh) override {
        fMessages.push_back(message);
        fSenders.push_back(sender);
    }
    void RefreshSelectionWindows(WindowRefresh) override {}
    std::vector<uint32_t> fMessages;
    std::vector<TScene*> fSenders;

private:
    KChangeBroadcastTarget* fPrevious;
};

/// Whether two effect slots hold equal components (both empty counts as equal).
bool SameEffect(TPluginDataComponent* a, TPluginDataComponent* b) {
    if (!a || !b) return a == b;
    return a->IsEqual(b);
}

/// Whether every effect and every list item of `a` equals that of `b`.
void ExpectEqualEffects(TRenderingEffects& a, TRenderingEffects& b, const char* when) {
    EXPECT_TRUE(SameEffect(a.GetAtmosphere(), b.GetAtmosphere())) << when;
    EXPECT_TRUE(SameEffect(a.GetBackground(), b.GetBackground())) << when;
    EXPECT_TRUE(SameEffect(a.GetBackdrop(), b.GetBackdrop())) << when;
    EXPECT_TRUE(SameEffect(a.GetAmbient(), b.GetAmbient())) << when;
    TOwningComponentList* lists[2][2] = {{a.GetDataComponents(), b.GetDataComponents()},
                                         {a.GetPostFilters(), b.GetPostFilters()}};
    for (auto& pair : lists) {
        const int32_t count = pair[0] ? pair[0]->Count() : 0;
        ASSERT_EQ(count, pair[1] ? pair[1]->Count() : 0) << when;
        for (int32_t i = 1; i <= count; ++i)
            EXPECT_TRUE(SameEffect(pair[0]->ItemAt(i), pair[1]->ItemAt(i))) << when << " item " << i;
    }
}

} // namespace

TEST(TChangeRenderEffectsCommand, UndoAndRedoSwapTheEffectsAroundADrop) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    TScene scene;
    TRenderingEffects* effects = scene.GetEffects();
    ASSERT_NE(nullptr, effects);
    KCommandHandler handler;
    TBroadcastCounter windows;

    // The drop: the caller keeps a copy from before, then adds an atmosphere.
    TRenderingEffects* before = effects->Clone(1);
    HeldEffect fog(environment.New('atmo', 'fog '));
    effects->SetAtmosphere(fog.component);
    TRenderingEffects* dropped = effects->Clone(1); // what the effects hold after the drop
    auto command = std::make_unique<TChangeRenderEffectsCommand>(&handler, before, effects);
    EXPECT_EQ(kChangeRenderEffectsCommand, command->GetCommandNumber());
    EXPECT_TRUE(command->CanUndo());
    EXPECT_TRUE(command->CausesChange());

    command->DoIt();
    ASSERT_NE(nullptr, command->GetAfter());
    EXPECT_NE(effects->GetAtmosphere(), command->GetAfter()->GetAtmosphere()) << "a clone, not a share";
    EXPECT_EQ(std::vector<uint32_t>{kRenderEffectsChanged}, windows.fMessages);
    EXPECT_EQ(std::vector<TScene*>{&scene}, windows.fSenders);

    command->UndoIt();
    EXPECT_EQ(nullptr, effects->GetAtmosphere());
    ExpectEqualEffects(*effects, *command->GetBefore(), "undone");
    EXPECT_EQ(2u, windows.fMessages.size());

    command->RedoIt();
    ASSERT_NE(nullptr, effects->GetAtmosphere());
    ExpectEqualEffects(*effects, *dropped, "redone");
    EXPECT_EQ((std::vector<uint32_t>{kRenderEffectsChanged, kRenderEffectsChanged, kRenderEffectsChanged}),
              windows.fMessages);
    command.reset(); // releases both copies (LeakSanitizer checks)
    dropped->Release();
}

} // namespace TChangeRenderEffectsCommandTestFile
