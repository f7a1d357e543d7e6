// Scene streams: header checks, versions, the body round trip, partial writes and file sizes.
#include "scene/TScene.h"

#include "foundation/TCountingStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/NewMaster.h"
#include "scene/SceneFileVersion.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TTreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// The test's window layout record: the number of the capture that made it.
struct TWindowLayout {
    // Defined outside the test's namespaces because it has to be the very type that
    // TScene::GetWindowLayout and the hooks name; inside them it would be a different one.
    int32_t capture = 0;
};

namespace SceneFileTestFile {

namespace {

/// Reads `text` as a scene stream into `scene`.
void ReadScene(TScene& scene, const std::string& text) {
    // The constructor takes a non-const pointer, hence the cast; the stream is opened for reading
    // only.
    TMemoryStream stream(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    scene.ReadFromStream(stream, "Test");
}

/// The whole scene written in `version` as text.
std::string WriteScene(TScene& scene, int16_t version, bool writeCounters = true) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    // The last two arguments are the facet export mode and level; mode 0 exports no facets.
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, writeCounters, "Test", version, 0, 1.0f);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()),
                       static_cast<size_t>(stream.Offset()));
}

/// A new mesh master named `name` with its default shading, as a mesh has once it was read or
/// modelled, added to `scene`.
TMaster* AddMesh(TScene& scene, const char* name) {
    TMaster* mesh = NewMaster('im  ');
    mesh->SetName(TString31(name));
    mesh->CreateDefaultShading();
    scene.AddMaster(mesh);
    return mesh;
}

/// A root group holding "Left" and "Right", instances of the mesh "Vase"; with `secondMesh`,
/// "Right" instances a second mesh of that name.
void MakeInstancedScene(TScene& scene, const char* secondMesh = nullptr) {
    // Without `secondMesh` both instances share one master. With it each has its own, which lets a
    // test tell whose master was written.
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255("Root"));
    root->SetScene(&scene);
    scene.SetTreeRoot(root);
    TMaster* vase = AddMesh(scene, "Vase");
    TMaster* other = secondMesh ? AddMesh(scene, secondMesh) : vase;
    for (const char* name : {"Left", "Right"}) {
        TPrimitiveInstance* instance = NewPrimitiveInstance();
        instance->SetName(TString255(name));
        // Wrapping the name in a string compares the characters; comparing the bare pointers would
        // depend on how literals are stored.
        instance->SetMaster(std::string(name) == "Right" ? other : vase);
        TTreeItem::InsertChild(root, instance);
    }
}

/// Restores the process-wide write version a test changes.
class SceneFileVersionSaver {
public:
    // WriteFile changes this process-wide value by itself: after a write in version 3,
    // GetSceneFileVersion returns 3. Tests that only write a scene can therefore affect later ones
    // unless they hold a saver.
    SceneFileVersionSaver() : fSaved(GetSceneFileVersion()) {}
    ~SceneFileVersionSaver() { SetSceneFileVersion(fSaved); }
    SceneFileVersionSaver(const SceneFileVersionSaver&) = delete;
    SceneFileVersionSaver& operator=(const SceneFileVersionSaver&) = delete;

private:
    int16_t fSaved;
};

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST(SceneFile, HeaderVersionIsComparedAsANumber) {
    struct Case {
        const char* version;
        int16_t failure; // 0: accepted
    };
    // "10.0" is the row that tells numbers from text: compared as text it would sort before "5.0"
    // and be accepted. Older versions pass, and an empty or non-numeric version fails with the
    // same number as one that is too new.
    const Case cases[] = {{"5.0", 0},    {"5", 0},       {"4.0", 0},  {"3.1", 0}, {"1.0", 0},
                          {"5.1", 1009}, {"10.0", 1009}, {"6", 1009}, {"", 1009}, {"abc", 1009}};
    for (const Case& c : cases) {
        const std::string text = std::string("3DC {\r\n vs \"") + c.version + "\"\r\n}\r\n";
        TScene scene;
        if (c.failure)
            EXPECT_FAILURE(ReadScene(scene, text), c.failure);
        else
            EXPECT_NO_FAILURE(ReadScene(scene, text));
        // Runs after accepted and refused headers alike, so the flag is checked on the failing
        // path too.
        EXPECT_FALSE(scene.IsReading()) << c.version << ": the reading flag is cleared on every exit";
    }
}

TEST(SceneFile, HeaderKindGivesTheDocumentKind) {
    struct Case {
        const char* code;
        int16_t kind;
    };
    const Case cases[] = {{"scn", 1}, {"obj", 2}, {"litd", 3}, {"camd", 4}, {"abcd", 1}};
    for (const Case& c : cases) {
        TScene scene;
        // Starting from 3 shows that an unknown code such as "abcd" sets kind 1 and does not just
        // leave the old kind in place.
        scene.SetDocumentKind(3);
        ReadScene(scene, std::string("3DC { kind ") + c.code + " }");
        EXPECT_EQ(c.kind, scene.GetDocumentKind()) << c.code;
    }
}

TEST(SceneFile, DocumentKindAndCommentSurviveARoundTrip) {
    for (int16_t kind = 1; kind <= 4; ++kind) {
        TScene scene;
        scene.SetDocumentKind(kind);
        // Quotation marks also delimit strings in the file, so this comment shows that embedded
        // ones do not end the string early.
        scene.SetComment(TString255("a \"quoted\" note"));
        TScene copy;
        ReadScene(copy, WriteScene(scene, 5));
        EXPECT_EQ(kind, copy.GetDocumentKind());
        TString255 comment;
        copy.GetComment(comment);
        EXPECT_STREQ("a \"quoted\" note", comment.GetText());
    }
}

/// The names of the scene's cameras list, in order.
std::vector<std::string> CameraNames(TScene& scene) {
    std::vector<std::string> names;
    TString255 name;
    // The scene's lists count from 1, so the last valid index is the count itself.
    for (int32_t i = 1; i <= scene.GetCameraCount(); ++i) {
        scene.GetCamera(i)->GetName(name);
        names.emplace_back(name.GetText());
    }
    return names;
}

TEST(SceneFile, CameraNamesAreListedByTheHeaderUntilTheBodyIsRead) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // The third row puts an unknown token inside the camera list, which must be skipped without
    // losing the name after it.
    const Case cases[] = {
        {"3DC { CamL { CamN \"Front\" CamN \"Top view\" } }", {"Front", "Top view"}},
        {"3DC { CamL { } }", {}},
        {"3DC { CamL { note 5 CamN \"Side\" } }", {"Side"}},
        // The body's tree replaces the header's names; a name in the tree block is kept.
        {"3DC { CamL { CamN \"Old\" } } sc { tr { CamN \"Spare\" } }", {"Spare"}},
    };
    for (const Case& c : cases) {
        TScene scene;
        ReadScene(scene, c.text);
        EXPECT_EQ(c.names, CameraNames(scene)) << c.text;
    }
}

TEST(SceneFile, CamerasKeepTheirNamesThroughASaveAndARead) {
    TScene scene;
    MakeInstancedScene(scene);
    for (const char* name : {"Front", "Crane shot"}) {
        TCameraNode* camera = NewCameraNode(0);
        camera->SetName(TString255(name));
        TTreeItem::InsertChild(scene.GetTreeRoot(), camera);
    }
    // Checked before writing, so that a failure further down points at the file and not at the way
    // the scene was built.
    ASSERT_EQ((std::vector<std::string>{"Front", "Crane shot"}), CameraNames(scene));
    const std::string text = WriteScene(scene, 5);
    TScene copy;
    ReadScene(copy, text);
    EXPECT_EQ((std::vector<std::string>{"Front", "Crane shot"}), CameraNames(copy))
        << "each camera once, under its name";
    // What the header alone tells of the file: the same names.
    TScene header;
    // In version 5 the effects block follows the header, so cutting there leaves the header
    // without the body. If "reff {" were not found, substr would return the whole text and the
    // check would no longer be about the header.
    ReadScene(header, text.substr(0, text.find("reff {")));
    EXPECT_EQ((std::vector<std::string>{"Front", "Crane shot"}), CameraNames(header));
}

/// A 'wkmg' block holding one number, as the window side writes and reads its layouts.
class LayoutBlock final : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override {
        // Keys other than 'capt' are left to the base class.
        if (key != 'capt') return TTokenObject::ReadToken(key, stream);
        capture = ReadIntToken(stream);
        return true;
    }
    void WriteTokens(TStream& stream) override { WriteIntToken(stream, 'capt', capture); }
    int32_t capture = 0;
};

// The number of the latest capture; building a LayoutHooks sets it back to 0, so the first capture
// in a test is number 1.
int32_t gLayoutCaptures = 0;

/// Window layout hooks that number each capture, installed while it lives; `read` false: no
/// read hook.
class LayoutHooks {
public:
    // Declare this before the scenes of a test. They are then destroyed first, while the dispose
    // hook that matches their layouts is still installed.
    explicit LayoutHooks(bool read = true) {
        gLayoutCaptures = 0;
        TWindowLayoutHooks hooks;
        // One call both writes the block and returns the layout that the scene keeps, so the file
        // and the scene carry the same number.
        hooks.capture = [](TStream& stream) {
            LayoutBlock block;
            block.capture = ++gLayoutCaptures;
            block.WriteBlock(stream, 'wkmg');
            return new TWindowLayout{block.capture};
        };
        // When `read` is false the member keeps its default, and a scene that meets the block has
        // to pass over it.
        if (read)
            hooks.read = [](TStream& stream) {
                LayoutBlock block;
                block.ReadBlock(stream);
                return new TWindowLayout{block.capture};
            };
        // Both the capture and the read hook make the layout with new, so delete is its
        // counterpart here.
        hooks.dispose = [](TWindowLayout* layout) { delete layout; };
        fPrevious = SetWindowLayoutHooks(hooks);
    }
    ~LayoutHooks() { SetWindowLayoutHooks(fPrevious); }
    LayoutHooks(const LayoutHooks&) = delete;
    LayoutHooks& operator=(const LayoutHooks&) = delete;

private:
    TWindowLayoutHooks fPrevious;
};

TEST(SceneFile, TheWindowLayoutIsCapturedWhenSavedAndKeptWhenRead) {
    LayoutHooks hooks;
    TScene scene;
    scene.SetComment(TString255("laid out"));
    const std::string text = WriteScene(scene, 5);
    ASSERT_TRUE(Holds(text, "wkmg")) << text;
    EXPECT_LT(text.find("wkmg"), text.find("reff")) << "after the header, before the effects";
    ASSERT_NE(nullptr, scene.GetWindowLayout()) << "the written layout is the scene's";
    EXPECT_EQ(1, scene.GetWindowLayout()->capture);

    TScene copy;
    ReadScene(copy, text);
    ASSERT_NE(nullptr, copy.GetWindowLayout()) << "the read layout is kept for the document";
    // A fresh capture would have been number 2, so 1 shows that the layout came from the block in
    // the file.
    EXPECT_EQ(1, copy.GetWindowLayout()->capture);
    TString255 comment;
    copy.GetComment(comment);
    EXPECT_STREQ("laid out", comment.GetText()) << "the rest of the file is read after it";
}

TEST(SceneFile, NoLayoutIsWrittenWhenTheSceneSavesNoneAndAnUnreadOneIsSkipped) {
    // Kept outside the inner block because the text has to outlive the first hooks, which are
    // removed before the second set is installed.
    std::string withLayout;
    {
        LayoutHooks hooks;
        TScene scene;
        scene.SetSaveWindowLayout(false);
        EXPECT_FALSE(Holds(WriteScene(scene, 5), "wkmg"));
        // With saving turned off the capture hook is not even called, beyond its block being
        // absent from the text.
        EXPECT_EQ(0, gLayoutCaptures);
        EXPECT_EQ(nullptr, scene.GetWindowLayout());
        scene.SetSaveWindowLayout(true);
        scene.SetComment(TString255("after"));
        withLayout = WriteScene(scene, 5);
    }
    // These hooks can capture but not read, so the block in the text is skipped and the copy ends
    // up without a layout.
    LayoutHooks withoutRead(false);
    TScene copy;
    ReadScene(copy, withLayout);
    EXPECT_EQ(nullptr, copy.GetWindowLayout());
    TString255 comment;
    copy.GetComment(comment);
    EXPECT_STREQ("after", comment.GetText());
}

TEST(SceneFile, VersionDecidesEffectsBlockAndTable) {
    SceneFileVersionSaver saver;
    struct Case {
        int16_t version;
        bool effectsBlock;
        bool table;
        int16_t current; // the write version afterwards
    };
    // The rows depend on their order, since each write also sets the process-wide version. The row
    // for 0 follows one that left it at 5, and expects version 5 output with the version
    // unchanged.
    const Case cases[] = {{3, false, false, 3}, {4, true, true, 4}, {5, true, true, 5}, {0, true, true, 5}};
    for (const Case& c : cases) {
        TScene scene;
        const std::string text = WriteScene(scene, c.version);
        EXPECT_EQ(c.effectsBlock, Holds(text, "reff {")) << c.version;
        EXPECT_EQ(c.table, Holds(text, "TABL {")) << c.version;
        // The key is padded to four characters, and either spelling of it is accepted.
        EXPECT_TRUE(Holds(text, "sc  {") || Holds(text, "sc {")) << c.version;
        EXPECT_EQ(c.current, GetSceneFileVersion());
    }
}

TEST(SceneFile, VersionOutsideThreeToFiveWritesNothing) {
    SceneFileVersionSaver saver;
    // 4 is a valid version that none of the rows try, so a refused write that still changed the
    // setting would show.
    SetSceneFileVersion(4);
    // Version 1 can be read, as the header test shows, but it cannot be written.
    for (int16_t version : {-1, 1, 2, 6, 50}) {
        TScene scene;
        EXPECT_EQ("", WriteScene(scene, version)) << version;
        EXPECT_EQ(4, GetSceneFileVersion()) << version;
    }
}

TEST(SceneFile, KeepCountersFlagSkipsCameraAndLightCounters) {
    struct Case {
        const char* flag;
        int32_t light, camera;
    };
    // The flag stands before the scene block. Only a value of 1 makes the reader ignore the light
    // and camera counters, which then stay at 0; the group and object counters are read in every
    // row.
    const Case cases[] = {{"", 7, 8}, {"clrt 0\r\n", 7, 8}, {"clrt 1\r\n", 0, 0}};
    for (const Case& c : cases) {
        TScene scene;
        ReadScene(scene, std::string(c.flag) + "sc { nxtL 7 nxtC 8 nxtG 9 nxtO 10 }");
        EXPECT_EQ(c.light, scene.GetLightCounter()) << c.flag;
        EXPECT_EQ(c.camera, scene.GetCameraCounter()) << c.flag;
        EXPECT_EQ(9, scene.GetGroupCounter()) << c.flag;
        EXPECT_EQ(10, scene.GetObjectCounter()) << c.flag;
    }
}

TEST(SceneFile, CountersAreWrittenAsAsked) {
    TScene scene;
    // The arguments are the light, camera, group and object counters in that order. Leaving
    // counters out of a write drops the first two only.
    scene.SetCounters(1, 2, 3, 4);
    const std::string withCounters = WriteScene(scene, 5, true);
    const std::string without = WriteScene(scene, 5, false);
    EXPECT_TRUE(Holds(withCounters, "nxtL 1") && Holds(withCounters, "nxtC 2"));
    EXPECT_FALSE(Holds(without, "nxtL") || Holds(without, "nxtC"));
    EXPECT_TRUE(Holds(without, "nxtG 3") && Holds(without, "nxtO 4"));
}

TEST(SceneFile, MastersAreReadBackUnderTheirNames) {
    TScene scene;
    // The name "Vase" appears twice on purpose: masters that share a name must neither be merged
    // nor renamed, and their order must hold.
    for (const char* name : {"Vase", "Cup", "Vase"}) {
        TMaster* master = NewMaster('im  ');
        master->SetName(TString31(name));
        scene.AddMaster(master);
    }
    TScene copy;
    ReadScene(copy, WriteScene(scene, 5));
    ASSERT_EQ(3, copy.GetMasterCount());
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_STREQ(scene.GetMaster(i)->GetNameText().GetText(), copy.GetMaster(i)->GetNameText().GetText());
        EXPECT_EQ('im  ', copy.GetMaster(i)->GetTokenKey());
    }
}

TEST(SceneFile, NestedSceneMasterKeepsItsTree) {
    TScene scene;
    auto* inner = static_cast<TScene*>(NewMaster('sc  '));
    inner->SetName(TString31("Inner"));
    TGroupNode* innerRoot = NewGroupNode();
    innerRoot->SetName(TString255("Inner root"));
    // The inner root belongs to the nested scene and not to the outer one, so it must travel
    // inside the master's own block.
    innerRoot->SetScene(inner);
    inner->SetTreeRoot(innerRoot);
    scene.AddMaster(inner);
    const std::string text = WriteScene(scene, 5);
    TScene copy;
    ReadScene(copy, text);
    ASSERT_EQ(1, copy.GetMasterCount());
    TMaster* read = copy.GetMaster(1);
    // This has to hold before the cast to TScene below, which is valid only for a scene master.
    ASSERT_TRUE(read->IsSceneMaster());
    EXPECT_STREQ("Inner", read->GetNameText().GetText());
    TSceneNode* readRoot = static_cast<TScene*>(read)->GetTreeRoot();
    ASSERT_NE(nullptr, readRoot);
    TString255 name;
    readRoot->GetName(name);
    EXPECT_STREQ("Inner root", name.GetText());
    // The second write covers whatever the name checks above do not look at.
    EXPECT_EQ(text, WriteScene(copy, 5));
}

TEST(SceneFile, CameraPositionsAreAppendedInFileOrder) {
    TScene scene;
    // The two entries have different keys and both are read, so the key in front of an entry does
    // not matter. The names run against the alphabet to show that the list is not sorted.
    ReadScene(scene, "sc { CPos { @@@@ { nm \"B\" } any { nm \"A\" } } }");
    ASSERT_EQ(2, scene.GetCameraPositionCount());
    EXPECT_STREQ("B", scene.GetCameraPosition(1)->GetName().GetText());
    EXPECT_STREQ("A", scene.GetCameraPosition(2)->GetName().GetText());
}

TEST(SceneFile, InstancedSceneRoundTripIsByteIdentical) {
    SceneFileVersionSaver saver;
    TScene scene;
    MakeInstancedScene(scene);
    const std::string first = WriteScene(scene, 5);
    TScene copy;
    ReadScene(copy, first);
    // Equal bytes mean that what was written was also read back, and that the second write put it
    // in the same order.
    EXPECT_EQ(first, WriteScene(copy, 5));
    EXPECT_EQ(scene.GetObjectCount(), copy.GetObjectCount());
}

TEST(SceneFile, ReadingIntoASceneWithATreeReplacesItsEntries) {
    TScene source;
    MakeInstancedScene(source);
    const std::string text = WriteScene(source, 5);
    TScene scene;
    // The target is filled with the same names as the file, so leftovers cannot be told by name.
    // They would show in the counts instead, for example as two masters where one is expected.
    MakeInstancedScene(scene);
    ReadScene(scene, text);
    // The old tree's object nodes left the list with their tree: only the read ones stay.
    EXPECT_EQ(source.GetObjectCount(), scene.GetObjectCount());
    TSceneNode* root = scene.GetTreeRoot();
    ASSERT_NE(nullptr, root);
    for (int32_t i = 1; i <= scene.GetObjectCount(); ++i)
        EXPECT_EQ(root, scene.GetObject(i)->Parent()) << "entry " << i << " is a node of the read tree";
    // The old tree's master went with it: the read one keeps its name and the read nodes use it.
    ASSERT_EQ(1, scene.GetMasterCount());
    EXPECT_STREQ("Vase", scene.GetMaster(1)->GetNameText().GetText());
    for (int32_t i = 1; i <= scene.GetObjectCount(); ++i)
        EXPECT_EQ(scene.GetMaster(1), scene.GetObject(i)->GetMaster());
}

TEST(SceneFile, PartialWriteWrapsTheSubtreeWithItsMastersAndLeavesTheTreeAsItWas) {
    TScene scene;
    // "Left" uses "Vase" and "Right" uses "Cup", so writing just the second child should bring
    // along "Cup" alone.
    MakeInstancedScene(scene, "Cup");
    TSceneNode* root = scene.GetTreeRoot();
    TTreeItem* first = root->FirstChild();
    ASSERT_NE(nullptr, first);
    TTreeItem* second = first->NextSibling();
    ASSERT_NE(nullptr, second);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    // Passing a node other than the tree's root writes only what hangs below it, the node
    // included. The checks that follow compare its parent and sibling links with those from before
    // the write.
    scene.WriteFile(static_cast<TSceneNode*>(second), stream, nullptr, false, "Part", 5, 0, 1.0f);
    EXPECT_EQ(root, second->Parent());
    EXPECT_EQ(first, second->PreviousSibling());
    EXPECT_EQ(nullptr, second->NextSibling());
    EXPECT_EQ(second, root->LastChild());
    // The wrapper holds one child: the partial stream reads back as a tree of one instance.
    TScene copy;
    ReadScene(copy, std::string(reinterpret_cast<const char*>(stream.GetStart()), stream.Offset()));
    ASSERT_NE(nullptr, copy.GetTreeRoot());
    ASSERT_NE(nullptr, copy.GetTreeRoot()->FirstChild());
    // The first and last child being the same node means that there is exactly one.
    EXPECT_EQ(copy.GetTreeRoot()->FirstChild(), copy.GetTreeRoot()->LastChild());
    // Only the master the subtree uses was written, and the read instance uses it.
    ASSERT_EQ(1, copy.GetMasterCount());
    EXPECT_STREQ("Cup", copy.GetMaster(1)->GetNameText().GetText());
    ASSERT_EQ(1, copy.GetObjectCount());
    EXPECT_EQ(copy.GetMaster(1), copy.GetObject(1)->GetMaster());
}

TEST(SceneFile, FileSizeIsTheLengthOfAWholeWrite) {
    SceneFileVersionSaver saver;
    for (int16_t version : {3, 5}) {
        TScene scene;
        MakeInstancedScene(scene);
        // ComputeFileSize takes no version, so the process-wide one is set to match the write it
        // is compared with.
        SetSceneFileVersion(version);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Size", version, 0, 1.0f);
        // The call adds to the value it is given and does not replace it. Starting from 100 makes
        // that visible: the result must be 100 plus the length of the stream.
        int32_t size = 100;
        scene.ComputeFileSize(size);
        EXPECT_EQ(100 + stream.Offset(), size) << version;
    }
}

/// A master that notes the facet-export mode its scene shows while it writes itself, and can be
/// told to fail its write.
class TExportWatchingMaster final : public TMaster {
public:
    OSType GetTokenKey() override { return 'xpw '; }
    void WriteTokens(TStream& stream) override {
        TMaster::WriteTokens(stream);
        // -1 stands for a master without a scene. It is also the starting value, so a 0 or 3
        // proves that the write got this far.
        modeSeen = GetScene() ? GetScene()->GetFacetExportMode() : -1;
        // Fails after the base class has written its tokens, so the scene's write breaks off
        // halfway through a master.
        if (failWrite) Failure(-43);
    }

    int32_t modeSeen = -1;
    bool failWrite = false;
};

TEST(SceneFile, FacetExportModeHoldsOnlyWhileTheSceneIsWritten) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed write" : "whole write");
        TScene scene;
        auto* master = new TExportWatchingMaster;
        // The master looks up the mode through its scene, so without this link it could not see
        // it.
        master->SetScene(&scene);
        scene.AddMaster(master);
        master->failWrite = fail;
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        if (fail) {
            // Mode 3 and level 0.5 differ from what the other tests write with. The failing pass
            // checks that the mode is cleared when the write is left by a failure.
            EXPECT_FAILURE(scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Export", 5, 3, 0.5f), -43);
        } else {
            scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Export", 5, 3, 0.5f);
        }
        EXPECT_EQ(3, master->modeSeen) << "the masters see the mode while the scene writes them";
        // Written on its own afterwards (as for the clipboard), the master exports nothing.
        EXPECT_EQ(0, scene.GetFacetExportMode());
        // Must be cleared before the next two writes, which would otherwise fail as well. Setting
        // modeSeen back to -1 keeps the 3 seen earlier from passing for a new result.
        master->failWrite = false;
        master->modeSeen = -1;
        TMemoryStream alone(TMemoryStream::Growing::Yes, 0);
        master->WriteToStream(alone);
        EXPECT_EQ(0, master->modeSeen);
        // The file size counts a write with the options of the last one.
        int32_t size = 0;
        // Counting the size runs the master's WriteTokens again, this time under the remembered
        // mode 3, although the getter gives 0 before and after.
        scene.ComputeFileSize(size);
        EXPECT_EQ(3, master->modeSeen);
        EXPECT_EQ(0, scene.GetFacetExportMode());
        // Unlike the mode, the level is not put back after a write.
        EXPECT_EQ(0.5f, scene.GetFacetExportLevel());
    }
}

TEST(SceneFile, MalformedStreamsFailWithATokenError) {
    // Each fails with one of the token reader's errors: -1 the stream ends where a token is
    // required, -36 a malformed token, -39 data past the end, 17001 a number that is no number.
    const char* const cases[] = {
        "3DC vs",                   // a header without its block
        "3DC { vs \"5.0\"",         // a header that never ends
        "sc { ob { im { nm \"a\"",  // a master cut short
        "sc { tr { gr { nm \"r\" ", // a tree cut short
        "sc { CPos { @@@@ { nm",    // a camera position cut short
        "sc { nxtG }",              // a counter without its value
        "sc { TMgr",                // a time manager without its block
        "3DC { kind }",             // a kind without its code
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TScene scene;
        // The failure is caught by hand because several numbers are acceptable, whereas
        // EXPECT_FAILURE is given a single one.
        auto raised = CatchRaisedFailure([&] { ReadScene(scene, text); });
        ASSERT_TRUE(raised.has_value());
        const int16_t number = raised->Number();
        EXPECT_TRUE(number == -1 || number == -36 || number == -39 || number == 17001) << number;
        // Reading stopped midway in each of these cases, and the flag must be cleared all the
        // same.
        EXPECT_FALSE(scene.IsReading());
    }
}

TEST(SceneFile, UnskippableTopLevelValueFailsWithItsOwnError) {
    TScene scene;
    // Two blocks are opened and only one is closed, so the stream ends while the unknown value is
    // being skipped. That has a number of its own, outside the set accepted by the test above.
    EXPECT_FAILURE(ReadScene(scene, "zzzz { a { b 1 }"), -30009);
}

TEST(SceneFile, UnknownTopLevelKeysAndPreviewsAreSkipped) {
    TScene scene;
    // The counter comes last, so it is reached only if the three blocks before it are skipped to
    // their exact end. This test installs no layout hooks, which is why 'wkmg' is among them.
    ReadScene(scene, "zzzz { q 1 } prvw { data 1 } wkmg { a { } } sc { nxtO 3 }");
    EXPECT_EQ(3, scene.GetObjectCounter());
}

} // namespace

}  // namespace SceneFileTestFile
