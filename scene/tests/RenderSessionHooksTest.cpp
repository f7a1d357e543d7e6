// The scene's render session, reached through the hooks rendering installs: who makes and
// destroys it, the output size and resolution read and set through the scene, their messages,
// and the settings block of the scene file. Without hooks a scene keeps its fixed defaults.
#include "scene/RenderSessionHooks.h"

#include "foundation/NumberText.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "scene/ChangeQueue.h"
#include "scene/SceneFileVersion.h"
#include "scene/TScene.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RenderSessionHooksTestFile {

namespace {

using node_test::MessageRecorder;

/// A session stand-in: its settings are a size and a resolution kept as a token block, and it
/// counts what the scene asks of it.
class TFakeSession final : public TTokenObject {
public:
    explicit TFakeSession(TScene* owner) : scene(owner) {}

    // The tests search written files for this key to find the settings block.
    OSType GetTokenKey() override { return 'RSet'; }
    void WriteTokens(TStream& stream) override {
        WriteFloatToken(stream, 'widt', width);
        WriteFloatToken(stream, 'heig', height);
        WriteFloatToken(stream, 'dpi ', resolution);
    }
    // Accepts the same three keys that WriteTokens writes, so a block survives a round trip; other
    // keys are left to the base class.
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'widt':
            width = ReadFloatToken(stream);
            return true;
        case 'heig':
            height = ReadFloatToken(stream);
            return true;
        case 'dpi ':
            resolution = ReadFloatToken(stream);
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    TScene* scene;
    // The default size differs from the 100 x 100 of a scene without hooks, so a size read through
    // the scene shows which of the two answered. The resolution of 72 is the same in both.
    float width = 216;
    float height = 144;
    float resolution = 72;
    // The reset hook only raises this count and leaves the settings alone.
    int resets = 0;
};

// The sessions alive now, in the order they were made: the first hook adds to the list and the
// second removes from it.
std::vector<TFakeSession*> gLiveSessions;
// Counts sessions ever made since the last SessionHooks was built; destroying one does not lower
// it.
int gSessionsMade = 0;

// Turns the pointer back into the type it was made from. This holds only for sessions that the
// fake hooks created.
TFakeSession* Fake(TRenderSession* session) {
    return reinterpret_cast<TFakeSession*>(session);
}

// The entries are matched to the struct's members by position, so their order must follow its
// declaration. Some neighbours in kind, such as the destroy and reset hooks, have the same
// signature, and swapping them would still compile.
const TRenderSessionHooks kFakeHooks = {
    [](TScene* scene) {
        ++gSessionsMade;
        gLiveSessions.push_back(new TFakeSession(scene));
        return reinterpret_cast<TRenderSession*>(gLiveSessions.back());
    },
    [](TRenderSession* session) {
        // The pointer leaves the list before the object is deleted, so the list does not hold a
        // dangling entry.
        std::erase(gLiveSessions, Fake(session));
        delete Fake(session);
    },
    [](TRenderSession* session, TStream& stream) { Fake(session)->ReadBlock(stream); },
    [](TRenderSession* session, TStream& stream, OSType key) { Fake(session)->WriteBlock(stream, key); },
    [](TRenderSession* session) { ++Fake(session)->resets; },
    [](TRenderSession* session, float& width, float& height) {
        width = Fake(session)->width;
        height = Fake(session)->height;
    },
    [](TRenderSession* session) { return Fake(session)->resolution; },
    [](TRenderSession* session, float width, float height) {
        Fake(session)->width = width;
        Fake(session)->height = height;
    },
    [](TRenderSession* session, float resolution) { Fake(session)->resolution = resolution; },
    [](TRenderSession* source, TRenderSession* target) {
        // Only the settings are copied. The target keeps its own `scene` and `resets`.
        Fake(target)->width = Fake(source)->width;
        Fake(target)->height = Fake(source)->height;
        Fake(target)->resolution = Fake(source)->resolution;
    },
};

/// Installs the fake hooks for a test (`installed` false: none at all) and checks at its end that
/// every session made was destroyed.
class SessionHooks {
public:
    // The hooks are swapped in the initialiser list, which also keeps the previous ones. Declare
    // this object before the scenes of a test: they then find the hooks when they are built, and
    // are gone before the destructor checks for live sessions.
    explicit SessionHooks(bool installed = true)
        : fPrevious(SetRenderSessionHooks(installed ? &kFakeHooks : nullptr)), fVersion(GetSceneFileVersion()) {
        gSessionsMade = 0;
    }
    ~SessionHooks() {
        SetRenderSessionHooks(fPrevious);
        // Writing a scene also changes the process-wide write version, so it is put back along
        // with the hooks.
        SetSceneFileVersion(fVersion);
        EXPECT_TRUE(gLiveSessions.empty()) << "sessions left alive";
    }
    SessionHooks(const SessionHooks&) = delete;
    SessionHooks& operator=(const SessionHooks&) = delete;

private:
    const TRenderSessionHooks* fPrevious;
    int16_t fVersion;
};

// The stream grows as needed, and its offset after the write gives the length of the text.
std::string WriteScene(TScene& scene, int16_t version) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Test", version, 0, 1.0f);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), static_cast<size_t>(stream.Offset()));
}

void ReadScene(TScene& scene, const std::string& text) {
    TMemoryStream stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    scene.ReadFromStream(stream, "Test");
}

/// The header block of a written scene: from its start to the end of 'CamL'.
std::string HeaderOf(const std::string& text) {
    // Without a "CamL" in the text, find returns npos and the whole text comes back.
    return text.substr(0, text.find("CamL"));
}

TEST(RenderSessionHooks, WithoutHooksASceneHasNoSessionAndKeepsItsDefaults) {
    SessionHooks none(false);
    MessageRecorder recorder;
    TScene scene;
    EXPECT_EQ(nullptr, scene.GetRenderSession());
    // Notification is asked for here, so the empty recorder below means that nothing changed and
    // not that the call was a quiet one.
    scene.SetImageAspect(300, 200, true);
    scene.SetResolution(144);
    float width = 0, height = 0;
    scene.GetImageSize(width, height);
    EXPECT_EQ(100, width);
    EXPECT_EQ(100, height);
    EXPECT_EQ(72, scene.GetResolution());
    EXPECT_TRUE(recorder.messages.empty()) << "nothing changed, nothing is reported";
    scene.SetDefaults();
    for (int16_t version : {3, 5}) {
        const std::string text = WriteScene(scene, version);
        EXPECT_EQ(std::string::npos, text.find("RSet")) << version;
        // Version 3 stores the image size in header fields of its own, so the default of 100 is
        // written even without a session; version 5 has no such field.
        EXPECT_EQ(version == 3, text.find("sizh 100") != std::string::npos) << text.substr(0, 300);
    }
    TScene read;
    // The comment stands behind the settings block, so reading it shows that the reader went on
    // after the block's closing brace.
    ReadScene(read, "3DC {\r\n RSet {\r\n  dpi 300\r\n }\r\n comm \"after\"\r\n}\r\n");
    EXPECT_EQ(72, read.GetResolution());
    TString255 comment;
    read.GetComment(comment);
    EXPECT_STREQ("after", comment.GetText()) << "the settings block is skipped whole";
}

TEST(RenderSessionHooks, OnlyATopLevelSceneOwnsASessionAndDestroysIt) {
    SessionHooks hooks;
    TScene owner;
    ASSERT_EQ(1u, gLiveSessions.size());
    EXPECT_EQ(&owner, gLiveSessions[0]->scene);
    EXPECT_EQ(reinterpret_cast<TRenderSession*>(gLiveSessions[0]), owner.GetRenderSession());

    // A new scene belongs to no other yet, so it starts with a session of its own and drops it in
    // SetScene.
    auto* nested = new TScene;
    ASSERT_EQ(2u, gLiveSessions.size());
    nested->SetScene(&owner);
    EXPECT_EQ(1u, gLiveSessions.size()) << "a nested scene gives up its own session";
    EXPECT_EQ(owner.GetRenderSession(), nested->GetRenderSession());
    nested->SetResolution(150);
    EXPECT_EQ(150, owner.GetResolution()) << "a nested scene's settings are its owner's";
    nested->Release();
    EXPECT_EQ(1u, gLiveSessions.size()) << "the owner's session outlives the nested scene";

    // A scene made while the hooks were installed destroys its session through them, whatever is
    // installed when it goes.
    auto* early = new TScene;
    // `early` already has a session when the hooks go, while `late` is built without them and gets
    // none.
    SetRenderSessionHooks(nullptr);
    TScene late;
    EXPECT_EQ(nullptr, late.GetRenderSession());
    early->Release();
    EXPECT_EQ(1u, gLiveSessions.size());
    // The three are those of `owner`, `nested` and `early`.
    EXPECT_EQ(3, gSessionsMade);
}

TEST(RenderSessionHooks, ACopiedSceneTakesTheRenderSettingsIntoItsOwnSession) {
    SessionHooks hooks;
    TScene scene;
    // These values all differ from the fake's defaults, so a copy that merely got a fresh session
    // would fail the checks.
    scene.SetImageAspect(300, 200, false);
    scene.SetResolution(144);
    auto* copy = static_cast<TScene*>(scene.Clone(0));
    ASSERT_NE(nullptr, copy->GetRenderSession());
    EXPECT_NE(scene.GetRenderSession(), copy->GetRenderSession());
    float width = 0, height = 0;
    copy->GetImageSize(width, height);
    EXPECT_EQ(300, width);
    EXPECT_EQ(200, height);
    EXPECT_EQ(144, copy->GetResolution());
    copy->SetResolution(300);
    EXPECT_EQ(144, scene.GetResolution()) << "the copy's settings are its own";
    // The copy has to go before `hooks` does, whose destructor expects no session to be alive.
    copy->Release();
}

TEST(RenderSessionHooks, SizeAndResolutionGoToTheSessionAndReportTheirChanges) {
    SessionHooks hooks;
    TScene scene;
    struct Step {
        const char* what;
        float width, height, resolution; // the call's arguments (resolution 0: a size call)
        bool notify;
        uint32_t message; // 0: none
    };
    // The steps build on each other. "A new height" repeats the width of 300 set by the step
    // before, so that only the height changes, and the resolution steps must leave the size at 640
    // x 480.
    const Step steps[] = {
        {"the same size", 216, 144, 0, true, 0},
        {"a new width", 300, 144, 0, true, ChangeMessage::kImageSizeChanged},
        {"a new height", 300, 200, 0, true, ChangeMessage::kImageSizeChanged},
        {"a new size, quietly", 640, 480, 0, false, 0},
        {"the same resolution", 0, 0, 72, false, 0},
        {"a new resolution", 0, 0, 144, false, ChangeMessage::kResolutionChanged},
    };
    float width = 216, height = 144, resolution = 72;
    for (const Step& s : steps) {
        // A new recorder for each step keeps the messages of earlier steps out of the count.
        MessageRecorder recorder;
        if (s.resolution == 0) {
            scene.SetImageAspect(s.width, s.height, s.notify);
            width = s.width;
            height = s.height;
        } else {
            scene.SetResolution(s.resolution);
            resolution = s.resolution;
        }
        float w = 0, h = 0;
        scene.GetImageSize(w, h);
        EXPECT_EQ(width, w) << s.what;
        EXPECT_EQ(height, h) << s.what;
        EXPECT_EQ(resolution, scene.GetResolution()) << s.what;
        // Looks at the fake directly, to make sure that the value reached the session and was not
        // just kept by the scene.
        TFakeSession* session = Fake(scene.GetRenderSession());
        EXPECT_EQ(width, session->width) << s.what;
        EXPECT_EQ(resolution, session->resolution) << s.what;
        if (s.message == 0) {
            EXPECT_TRUE(recorder.messages.empty()) << s.what;
        } else {
            ASSERT_EQ(1u, recorder.messages.size()) << s.what;
            EXPECT_EQ(s.message, recorder.messages[0].code) << s.what;
            EXPECT_EQ(&scene, recorder.messages[0].sender) << s.what;
        }
    }
}

TEST(RenderSessionHooks, TheDefaultSceneResetsTheSettings) {
    SessionHooks hooks;
    TScene scene;
    // Building a scene does not reset its session; only the SetDefaults call below does, and
    // exactly once.
    EXPECT_EQ(0, Fake(scene.GetRenderSession())->resets);
    scene.SetDefaults();
    EXPECT_EQ(1, Fake(scene.GetRenderSession())->resets);
}

TEST(RenderSessionHooks, TheSettingsTravelInTheHeaderBetweenCommentAndCameras) {
    SessionHooks hooks;
    for (int16_t version : {3, 4, 5}) {
        TScene scene;
        scene.SetComment(TString255("note"));
        scene.SetImageAspect(300, 200, false);
        scene.SetResolution(144);
        const std::string text = WriteScene(scene, version);
        const std::string header = HeaderOf(text);
        const size_t comment = header.find("comm "), settings = header.find("RSet {");
        ASSERT_NE(std::string::npos, settings) << text.substr(0, 400);
        EXPECT_LT(comment, settings) << version;
        // The search starts at the settings block, so it succeeds only when the camera list comes
        // after it.
        EXPECT_NE(std::string::npos, text.find("CamL", settings)) << version;
        // Version 3 repeats the size and resolution as header fields next to the settings block;
        // versions 4 and 5 hold them in the block alone.
        EXPECT_EQ(version == 3, header.find("sizh 300") != std::string::npos) << header;
        EXPECT_EQ(version == 3, header.find("sizv 200") != std::string::npos) << header;
        EXPECT_EQ(version == 3, header.find("reso 144") != std::string::npos) << header;

        TScene read;
        ReadScene(read, text);
        float width = 0, height = 0;
        read.GetImageSize(width, height);
        EXPECT_EQ(300, width) << version;
        EXPECT_EQ(200, height) << version;
        EXPECT_EQ(144, read.GetResolution()) << version;
        // Writing the scene that was read must give the same text, which also covers the parts not
        // compared one by one above.
        EXPECT_EQ(text, WriteScene(read, version)) << version;
    }
}

} // namespace

}  // namespace RenderSessionHooksTestFile
