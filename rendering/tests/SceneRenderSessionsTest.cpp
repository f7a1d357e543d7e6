// Scenes with the render sessions rendering gives them: the scene's output size and resolution
// are its session's document settings, a new scene takes the preferred settings, and the
// settings, renderer included, travel in the scene file of every version.
#include "rendering/SceneRenderSessions.h"

#include "foundation/TMemoryStream.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/RenderTestSupport.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/ChangeQueue.h"
#include "scene/SceneFileVersion.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SceneRenderSessionsTestFile {

namespace {

using namespace render_test;

/// The session hooks installed for a scope.
struct SessionHooksInstalled {
    // Only a scene made while the hooks are in place gets a session, so this object has to exist
    // before the scenes a test wants sessions for.
    SessionHooksInstalled() { InstallRenderSessionHooks(); }
    ~SessionHooksInstalled() { RemoveRenderSessionHooks(); }
    // A copy's destructor would take the hooks away while the first object still counts on them.
    SessionHooksInstalled(const SessionHooksInstalled&) = delete;
    SessionHooksInstalled& operator=(const SessionHooksInstalled&) = delete;
};

/// The rendering environment with the session hooks installed for the test.
class SceneSessions : public ::testing::Test {
protected:
    // Remembers the current scene file version, which outlives a test, so that the destructor can
    // put it back whatever version the test leaves set.
    SceneSessions() : fVersion(GetSceneFileVersion()) {}
    ~SceneSessions() override { SetSceneFileVersion(fVersion); }

    // Writes the tree from its root into a growing memory stream; the stream's offset afterwards
    // gives the text's length, so no terminator is needed.
    static std::string WriteScene(TScene& scene, int16_t version) {
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Test", version, 0, 1.0f);
        return std::string(reinterpret_cast<const char*>(stream.GetStart()), static_cast<size_t>(stream.Offset()));
    }
    static void ReadScene(TScene& scene, const std::string& text) {
        // The stream works on the string's own characters and is opened for reading only, hence
        // the cast; `text` has to outlive it.
        TMemoryStream stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
        scene.ReadFromStream(stream, "Test");
    }
    // Needs a scene made with the hooks installed: without a session the pointer followed here is
    // null.
    static TRenderSettings& SettingsOf(TScene& scene) { return scene.GetRenderSession()->GetDocumentSettings(); }

    TRenderEnvironment fEnvironment;
    // Declared after the environment, so the hooks go in once the application and registry exist
    // and come out before these are torn down.
    SessionHooksInstalled fHooks;
    int16_t fVersion;
};

TEST_F(SceneSessions, TheScenesOutputIsItsSessionsDocumentSettings) {
    TScene scene;
    TRenderSession* session = scene.GetRenderSession();
    ASSERT_NE(nullptr, session);
    EXPECT_EQ(&scene, session->GetScene());
    float width = 0, height = 0;
    scene.GetImageSize(width, height);
    EXPECT_EQ(216, width) << "a new record's size";
    EXPECT_EQ(144, height);
    scene.SetImageAspect(300, 200, true);
    scene.SetResolution(144);
    EXPECT_EQ(300, SettingsOf(scene).GetWidth());
    EXPECT_EQ(200, SettingsOf(scene).GetHeight());
    EXPECT_EQ(144, SettingsOf(scene).GetResolution());
    // Now the other way round: a change made in the session's settings has to show through the
    // scene.
    SettingsOf(scene).SetResolution(96);
    EXPECT_EQ(96, scene.GetResolution());

    // The fixture removes the hooks again at its end, so removing them twice has to be harmless.
    RemoveRenderSessionHooks();
    TScene without;
    EXPECT_EQ(nullptr, without.GetRenderSession());
    EXPECT_EQ(session, scene.GetRenderSession()) << "a scene keeps its session until it goes";
}

TEST_F(SceneSessions, TheDefaultSceneTakesThePreferredSettings) {
    TRenderSettings preferred;
    preferred.SetSize(640, 480);
    preferred.SetResolution(300);
    preferred.SetCameraName(TString31("Camera 9"));
    SetPreferredRenderSettings(&preferred);
    // Declared after `preferred` and therefore destroyed before it, also when a check throws: the
    // preference is reset while the record still exists.
    struct RestorePreferred {
        ~RestorePreferred() { SetPreferredRenderSettings(nullptr); }
    } restore;
    TScene scene;
    // Differs from the preferred "Camera 9", so the empty name expected below shows that neither
    // name survives `SetDefaults`.
    SettingsOf(scene).SetCameraName(TString31("Camera 1"));
    scene.SetDefaults();
    float width = 0, height = 0;
    scene.GetImageSize(width, height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);
    EXPECT_EQ(300, scene.GetResolution());
    EXPECT_STREQ("", SettingsOf(scene).GetCameraName().GetText()) << "a new scene renders its current camera";
}

TEST_F(SceneSessions, TheSettingsAndTheirRendererTravelInTheSceneFile) {
    struct Case {
        int16_t version;
        bool twice; ///< the settings stored as 'PSet' and 'ASet'
    };
    // Version 3 is expected to hold both records and the scene's own `sizh` and `reso` entries;
    // versions 4 and 5 none of these four.
    const Case cases[] = {{3, true}, {4, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TScene scene;
        TRenderSettings& settings = SettingsOf(scene);
        settings.SetName(TString31("Poster"));
        settings.SetAnimation(true);
        TRendererComponent* renderer = NewZBufferRenderer(kRayTracerType);
        settings.SetRenderer(renderer);
        // Gives up the test's own reference; the settings have to keep the renderer alive for the
        // writing below.
        renderer->Release();
        scene.SetImageAspect(300, 200, false);
        scene.SetResolution(144);
        const std::string text = WriteScene(scene, c.version);
        EXPECT_EQ(c.twice, text.find("PSet {") != std::string::npos);
        EXPECT_EQ(c.twice, text.find("ASet {") != std::string::npos);
        EXPECT_EQ(c.version == 3, text.find("sizh 300") != std::string::npos) << text.substr(0, 300);
        EXPECT_EQ(c.version == 3, text.find("reso 144") != std::string::npos);

        TScene read;
        ReadScene(read, text);
        TRenderSettings& back = SettingsOf(read);
        EXPECT_STREQ("Poster", back.GetName().GetText());
        EXPECT_EQ(300, back.GetWidth());
        EXPECT_EQ(200, back.GetHeight());
        EXPECT_EQ(144, back.GetResolution());
        EXPECT_TRUE(back.GetAnimation());
        EXPECT_EQ(kRayTracerType, back.GetRenderer()->GetComponentID());
        // Writing the scene just read has to give the same text again, which also covers values
        // not compared one by one above.
        EXPECT_EQ(text, WriteScene(read, c.version));
    }
}

TEST(SceneRenderSessions, ASceneRefusesNotificationsOnlyWhileItsOwnSessionRenders) {
    session_test::CooperativeThreads threads;
    SessionHooksInstalled hooks;
    {
        // The block ends the environment and its scenes before the hooks are removed below.
        session_test::TSessionEnvironment environment; // its scene is made with a session
        TScene& scene = environment.Scene();
        // Has no tie to the rendering scene, so it shows that the refusal isn't global.
        TScene other;
        auto* nested = new TScene;
        nested->SetScene(&scene);
        ASSERT_NE(nullptr, scene.GetRenderSession());
        EXPECT_TRUE(scene.AcceptsNotifications());
        TRenderSettings settings;
        session_test::TSessionEnvironment::StillSettings(settings, 100, 70, 0x504E4700, environment.File("still.png"));
        // The call returns with the render still under way; it moves on when `YieldUntil` below
        // gives it turns.
        scene.GetRenderSession()->StartRender(settings, false, false, 0);
        ASSERT_TRUE(scene.GetRenderSession()->IsRendering());
        EXPECT_FALSE(scene.AcceptsNotifications());
        EXPECT_FALSE(nested->AcceptsNotifications()) << "a nested scene renders with its owner";
        EXPECT_TRUE(other.AcceptsNotifications());
        session_test::CooperativeThreads::YieldUntil([&] { return !scene.GetRenderSession()->IsRendering(); });
        EXPECT_TRUE(scene.AcceptsNotifications());
        // Released while the scene it was attached to still exists.
        nested->Release();
    }
    RemoveRenderSessionHooks();
    EXPECT_EQ(nullptr, GetRenderingProbe()) << "removing the hooks removes the probe";
}

} // namespace

}  // namespace SceneRenderSessionsTestFile
