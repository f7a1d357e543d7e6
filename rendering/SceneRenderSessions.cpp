// rendering/SceneRenderSessions.cpp
#include "rendering/SceneRenderSessions.h"

#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/RenderSessionHooks.h"
#include "scene/TScene.h"

namespace {

// Links scenes to their render sessions through two global registrations: a table of captureless
// lambdas that forward scene requests to a `TRenderSession`, and a probe that tells whether a
// scene is rendering. Both objects have static storage, so the pointers handed over on
// installation stay valid for the program's run.
const TRenderSessionHooks kSessionHooks = {
    [](TScene* scene) { return new TRenderSession(scene); },
    [](TRenderSession* session) { delete session; },
    [](TRenderSession* session, TStream& stream) { session->ReadSettings(stream); },
    [](TRenderSession* session, TStream& stream, OSType key) { session->WriteSettings(stream, key); },
    [](TRenderSession* session) { session->ResetDocumentSettings(); },
    [](TRenderSession* session, float& width, float& height) {
        const TRenderSettings& settings = session->GetDocumentSettings();
        width = settings.GetWidth();
        height = settings.GetHeight();
    },
    [](TRenderSession* session) { return session->GetDocumentSettings().GetResolution(); },
    [](TRenderSession* session, float width, float height) { session->SetDocumentSize(width, height); },
    [](TRenderSession* session, float resolution) { session->SetDocumentResolution(resolution); },
    [](TRenderSession* source, TRenderSession* target) {
        // Only the document settings are assigned; the target keeps the rest of its own session
        // state.
        target->GetDocumentSettings().Assign(source->GetDocumentSettings());
    },
};

/// A scene is being rendered while its session (a nested scene's is its owner's) has its render
/// process.
class TSessionRenderingProbe final : public KRenderingProbe {
public:
    bool IsRendering(TScene* scene) override {
        TRenderSession* session = scene->GetRenderSession();
        // A scene without a session counts as not rendering, so the null test must come first.
        return session && session->IsRendering();
    }
};

TSessionRenderingProbe gSessionProbe;

} // namespace

void InstallRenderSessionHooks() {
    SetRenderSessionHooks(&kSessionHooks);
    SetRenderingProbe(&gSessionProbe);
}

void RemoveRenderSessionHooks() {
    SetRenderSessionHooks(nullptr);
    // The probe is cleared only while it is still this one, so a probe set by other code in the
    // meantime survives; the hook table is cleared unconditionally.
    if (GetRenderingProbe() == &gSessionProbe) SetRenderingProbe(nullptr);
}
