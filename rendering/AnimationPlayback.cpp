// rendering/AnimationPlayback.cpp - playing the animation back in the scene's windows: the
// scene's time steps from frame to frame in a cooperative process of the session, without
// rendering; single steps move it once.
#include "rendering/TRenderSession.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "image_module/ModuleProcesses.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TTimeSettings.h"

#include <memory>

namespace {

/// Change flags of `TScene::SetTime`: a restore, a step of the playback, a forced update.
constexpr TTimeOptions kStepTimeRestore{7};
constexpr TTimeOptions kPlaybackTimeStep{16};
constexpr TTimeOptions kPlaybackTimeForced{263};

/// Whether `frame` has not passed the limit in the direction of `step`.
bool WithinLimit(const TPlaybackState& state, int32_t frame) {
    return state.step > 0 ? frame <= state.limit : frame >= state.limit;
}

} // namespace

void TRenderSession::StartPlayback(PlaybackLoop loop, PlaybackStep step, PlaybackDirection direction,
                                   PlaybackTarget target) {
    TTimeSettings* time = GetTimeSettings();
    if (IsPlaying() || !time || !fScene) return;
    if (time->GetFrameRate() < 1) return Failure(-1);
    const bool forward = direction == PlaybackDirection::Forward;
    const int32_t d = fScene->GetTime();
    const int32_t n = time->FrameCount();
    if (step == PlaybackStep::Single) {
        int32_t targetTime;
        if (target == PlaybackTarget::End)
            targetTime = forward ? time->GetEndTime() : time->GetStartTime();
        else
            targetTime = time->FrameTime(time->FrameOfTime(d, forward ? 1 : -1, ClipFrame::No));
        fScene->SetTime(targetTime, &kStepTimeRestore);
        return;
    }
    // Continuous: from the frame of the current time, wrapping to the other end of the range
    // when the time stands at the end it moves towards.
    auto state = std::make_unique<TPlaybackState>();
    state->session = this;
    state->scene = fScene;
    state->time = time;
    state->first = 1;
    state->last = n + 1;
    state->loop = loop == PlaybackLoop::Yes ? 1 : 0;
    int32_t current = time->FrameOfTime(d, 0, ClipFrame::Yes);
    const bool onFrame = time->FrameTime(current) == d;
    if (forward) {
        // The end time lies after the last whole frame as a rule, so it is tested first: playing
        // on from the end starts again at the start.
        if (d == time->GetEndTime())
            current = time->FrameOfTime(time->GetStartTime(), 0, ClipFrame::No);
        else if (!onFrame)
            ++current;
        state->limit = n + 1;
        state->step = 1;
    } else {
        // The frame of a time between two frames is the earlier one: the first shown backward.
        if (d == time->GetStartTime() && onFrame) current = time->FrameOfTime(time->GetEndTime(), 0, ClipFrame::No);
        state->limit = 1;
        state->step = -1;
    }
    state->current = current;
    TString255 name;
    MakeProcessName(2, name);
    fPlaybackState = state.get();
    TPlaybackState* running = state.release();
    const int32_t process = StartModuleProcess(name.GetText(), kRenderProcessStackSize, &AnimationPlaybackMain, running);
    // Without cooperative threads the body has run (and freed the state) already.
    fPlaybackProcess = CoThreadExists(process) ? process : 0;
    if (!fPlaybackProcess) fPlaybackState = nullptr;
}

void TRenderSession::AnimationPlaybackMain(int32_t processId, void* data) {
    std::unique_ptr<TPlaybackState> state(static_cast<TPlaybackState*>(data));
    state->started = 1;
    // The session forgets the process (when it is still there) and restores the scene.
    auto finish = [&state, processId] {
        TRenderSession* session = state->session;
        if (session) {
            session->fPlaybackProcess = 0;
            session->fPlaybackState = nullptr;
        }
        state.reset();
        if (processId != 0) EndModuleProcess();
        if (session) session->StopPlayback(true);
    };
    TFailureFrame frame;
    try {
        do {
            for (; WithinLimit(*state, state->current); state->current += state->step) {
                state->scene->SetTime(state->time->FrameTime(state->current), &kPlaybackTimeStep);
                CoYieldBackground(0);
            }
            state->current = state->step > 0 ? state->first : state->last;
        } while (state->loop);
        frame.Remove();
    } catch (const TFailure& failure) {
        finish();
        Failure(failure.Number(), failure.Message());
        return;
    }
    finish();
}

void TRenderSession::StopPlayback(bool restore) {
    if (fPlaybackProcess) {
        const int32_t process = fPlaybackProcess;
        TPlaybackState* state = fPlaybackState;
        const bool started = state && state->started;
        fPlaybackProcess = 0;
        if (state) state->session = nullptr;
        fPlaybackState = nullptr;
        if (CoThreadExists(process)) KillCoThread(process, 0);
        // A killed process that never ran never runs its body: the state is still the session's.
        if (state && !started) delete state;
    }
    if (!restore || !fScene) return;
    fScene->SetTime(fScene->GetTime(), &kPlaybackTimeForced);
    // FIXME: the windows that show the selection are refreshed here once the document manager
    // exists.
    if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
}

bool TRenderSession::IsPlaying() const {
    return fPlaybackProcess != 0 && CoThreadExists(fPlaybackProcess);
}

bool IsScenePlaying(TSceneNode* node, bool stop) {
    TScene* scene = node ? node->GetScene() : nullptr;
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    if (!session) return false;
    if (stop && session->IsPlaying()) session->StopPlayback(false);
    return session->IsPlaying();
}
