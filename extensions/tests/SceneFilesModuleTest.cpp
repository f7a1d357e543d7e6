// Tests of the "SceneFiles" module: its importers and exporters found by the scan and listed by
// the application, and scenes saved and opened through them as the scene document does.
#include "app/TSceneApplication.h"
#include "components/ExtensionInterfaces.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/TImageInterfaces.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/scenefiles/SceneFiles.h"
#include "foundation/Failure.h"
#include "foundation/TStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "interfaces/NativeWrappers.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/PaintMapping.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/QuietRenderer.h"
#include "scene/NewMaster.h"
#include "scene/SceneFileVersion.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TValueShader.h"
#include "shading/tests/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace SceneFilesModuleTestFile {

namespace {

using namespace extension_test;
using scene_files::kNativeTypes;

// The file is read in binary mode, so the CR LF pairs the tests search for reach them unchanged on
// every platform. A file that can't be opened gives an empty string, not an error, which is why
// callers check that the text isn't empty before they rely on a comparison.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates an existing file and closes at the end of the statement, so the
// bytes are out before the next statement opens the same path.
void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// A mesh master whose write raises -36 once the stream has passed its first kilobyte: a disk
/// that fills up half-way through a save.
class TFailingMesh final : public TMeshPrimitive {
public:
    void WriteTokens(TStream& stream) override {
        // The mesh is written in full before the position is checked, so the stream already holds
        // part of the scene when the failure is raised. Checking first could let a mesh pass that
        // crosses the limit by its own facets.
        TMeshPrimitive::WriteTokens(stream);
        if (stream.GetPosition() > 1024) Failure(-36, 0);
    }
};

/// The renderer the tests install: it renders nothing; its id and parameters travel in a scene's
/// render settings.
class TStoredRenderer final : public render_test::TQuietRenderer<TStoredRenderer> {
public:
    // The copy constructor below suppresses the implicit default constructor, which
    // `NewTestRenderer` needs, so it is asked for here.
    TStoredRenderer() = default;
    TStoredRenderer(const TStoredRenderer& other) : TQuietRenderer(other) {}
};

// A scene file holds this id as the plain text "tstR", which the test of a renderer that isn't
// installed finds and overwrites in place.
constexpr OSType kTestRendererType = 'tstR';

// The factory registered for `kTestRendererType`: it wraps a new `TStoredRenderer` in a component.
// The cast picks the `IRendererMain` base before the pointer is handed over. The caller receives a
// reference and has to release it, as `MakeScene` does.
TExternalComponent* NewTestRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TStoredRenderer));
    return renderer;
}

/// Releases a shader node at the end of a scope.
struct ShaderRelease {
    // Shader nodes are reference counted, so the holder gives up one reference and never deletes
    // the node; a shape that uses the shader can keep it alive past the scope.
    void operator()(TShaderNode* node) const {
        if (node) node->Release();
    }
};
using HeldShader = std::unique_ptr<TShaderNode, ShaderRelease>;

/// A 4 x 2 image-map shader (`map_test::MakeRGBMap`) with some of its mapping values changed.
HeldShader NewImageMapShader() {
    auto* map = new TImageMap;
    map_test::MakeRGBMap(*map);
    // The cast is unchecked: it relies on 'smap' making a `TMapShader`, and on the fixture having
    // registered the shader components before this runs.
    auto* node = static_cast<TMapShader*>(NewShaderNode('smap'));
    node->SetMap(map);
    // `ExpectPaintedRight` looks for these three values after a round trip, so change them in both
    // places. 0.5 is exact in binary, which lets that check compare floats for equality.
    node->GetParams().SetBrightness(0.5f);
    node->GetParams().SetInvert(true);
    node->GetParams().SetRepeatDown(3);
    return HeldShader(node);
}

/// Paints `instance`: sphere mapping, a rectangle shaded by an image map over a half-opaque blue
/// oval, on the master's base shader.
void Paint(TPrimitiveInstance& instance) {
    // An `EXPECT` doesn't leave the function, so the null case returns by itself below; going on
    // would dereference a null list.
    auto* list = dynamic_cast<TPaintShapeList*>(instance.GetShadingElement());
    EXPECT_NE(nullptr, list) << "new shading elements are painted-shape lists";
    if (!list) return;
    list->SetMappingKind(kSphereMapping);
    auto* blue = static_cast<TPlainColorShader*>(NewShaderNode('sclr'));
    TColor colour;
    colour.SetRGB(0, 0, 1);
    blue->SetColor(colour);
    // The holder takes over the reference that came with the new node and drops it when `Paint`
    // ends. The oval therefore has to hold its own reference for the shader to be there when the
    // scene is exported.
    HeldShader held(blue);
    auto* oval = new TOvalPaintShape;
    oval->SetBounds(0.1f, 0.2f, 0.6f, 0.7f, false);
    oval->SetShader(blue);
    oval->SetOpacity(0.5f);
    list->AddShape(oval);
    HeldShader image = NewImageMapShader();
    auto* rect = new TRectPaintShape;
    rect->SetBounds(0.25f, 0.25f, 0.75f, 0.5f, false);
    rect->SetShader(image.get());
    // The shape added last lies on top and is counted first: read back, the rectangle is shape 1
    // and the oval shape 2. Swapping the two `AddShape` calls would break `ExpectPaintedRight`.
    list->AddShape(rect);
}

/// The scanned program with the application's lists built, the shaders and painted-shape lists
/// started and scenes given render sessions as the program's start-up does, the renderer family
/// holding the test's renderer, and a folder for the files.
class SceneFilesModule : private extension_test::TInterfacesFirst, public ExtensionHost {
protected:
    // The base class has already set up the registry and scanned the modules when this body runs.
    // What follows adds the parts that scenes and the application's lists look up, so all of it
    // has to be in place before a test makes its first scene.
    SceneFilesModule() {
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
        // NOTE: only the renderer family: the host registers its own ambient family above.
        fRegistry->RegisterFamily("Renderers", kRendererFamily, nullptr, &NewRendererComponentInstance,
                                  kZBufferRendererType, nullptr, 1);
        // The component goes into the family registered just above, so that call has to come
        // first. `MakeScene` asks for the renderer by this id, and the importer has to find it
        // again when it reads render settings.
        fRegistry->AddBuiltInComponent(kRendererFamily, "Test renderer", kTestRendererType, &NewTestRenderer,
                                       nullptr, nullptr, 0);
        // `MakeScene` and the round-trip test use `GetRenderSession()` without a null check, so
        // the hooks must be there before any scene is created.
        InstallRenderSessionHooks();
        fApplication.BuildImportExportLists();
        // The scene file version is shared by the whole process and an export changes it, so the
        // value is kept here and put back by the destructor. Otherwise the last version a test
        // wrote would leak into later tests.
        fVersionAtStart = GetSceneFileVersion();
    }
    // The body runs before the members and the base class are destroyed, so the application and
    // the registry still exist while the hooks, the lists and the paint support are taken down.
    ~SceneFilesModule() override {
        RemoveRenderSessionHooks();
        // The tests release the importers they find but not the exporters: the application keeps
        // hold of the exporter, and lets go of it here.
        fApplication.ReleaseExporter();
        SetSceneFileVersion(fVersionAtStart);
        FreeFileTypeList();
        DisposePaint(); // the shaders' registry goes with the test
        // The maker is global too; clearing it keeps scenes of later tests from calling into paint
        // support that has been disposed of.
        InstallShadingElementMaker(nullptr);
    }

    /// A root group holding "Left" and "Right" (instances of the mesh "Vase"; "Right" painted
    /// with an image map), a group "Lamp" with a spot light, and the default camera; render
    /// settings of 300 x 200 points at 144 dpi, rendered by the test's renderer.
    static std::unique_ptr<TScene> MakeScene() {
        std::unique_ptr<TScene> scene = NewSceneWithRoot();
        TMeshPrimitive* vase = AddGridMesh(*scene, "Vase", 24);
        // No instance uses "Spare". A whole-scene export therefore carries two masters, while
        // exporting the subtree of "Left" must carry just one.
        AddGridMesh(*scene, "Spare", 3);
        for (const char* name : {"Left", "Right"}) {
            TPrimitiveInstance* instance = NewPrimitiveInstance();
            instance->SetName(TString255(name));
            instance->SetMaster(vase);
            // Only the first letter is tested: "Left" goes to x = -2 and keeps its default
            // shading, "Right" goes to x = 2 and is painted.
            instance->SetPosition({name[0] == 'L' ? -2.0f : 2.0f, 0, 0});
            if (name[0] == 'R') Paint(*instance);
            // Children are appended, so "Left" stays the root's first child and "Right" its next
            // sibling. The tests find both by that order, not by name.
            TTreeItem::InsertChild(scene->GetTreeRoot(), instance);
        }
        TGroupNode* lamp = NewGroupNode();
        lamp->SetName(TString255("Lamp"));
        TTreeItem::InsertChild(scene->GetTreeRoot(), lamp);
        TLightNode* light = NewLightNode('spot');
        light->SetName(TString255("Spot"));
        TTreeItem::InsertChild(lamp, light);
        scene->CreateDefaultCamera(false, 'coni');
        scene->SetImageAspect(300, 200, false);
        scene->SetResolution(144);
        TExternalComponent* renderer = GetComponentRegistry()->NewComponent(kRendererFamily, kTestRendererType);
        EXPECT_NE(nullptr, renderer);
        scene->GetRenderSession()->GetDocumentSettings().SetRenderer(dynamic_cast<TRendererComponent*>(renderer));
        // The settings keep their own reference, so the one that came from `NewComponent` is given
        // back. The scene then decides how long the renderer lives.
        if (renderer) renderer->Release();
        return scene;
    }

    /// The exporter of `type` writes `scene` (or `node`'s subtree) to `path`.
    void Export(OSType type, TScene& scene, const std::string& path, TSceneNode* node = nullptr) {
        T3DExportComponent* exporter = fApplication.FindExporter(type);
        // A fatal assertion in a helper leaves the helper alone; the calling test carries on and
        // then fails on the file that wasn't written.
        ASSERT_NE(nullptr, exporter);
        // The application may hand out an exporter that was used before, so a preview set earlier
        // is cleared. A test that wants a preview has to call the exporter directly.
        exporter->SetPreview(nullptr);
        // A null node asks for the whole scene; otherwise the node's subtree is written.
        exporter->Export(path.c_str(), scene.GetExtensionInterface(),
                         node ? node->GetExtensionInterface() : nullptr);
    }

    /// The importer of `type` reads `path` into a new scene, as the scene document does.
    std::unique_ptr<TScene> Import(OSType type, const std::string& path) {
        // The scene starts without the root that `MakeScene` sets up, so whatever the tests find
        // in it afterwards came from the file.
        auto scene = std::make_unique<TScene>();
        T3DImportComponent* importer = fApplication.FindImporter(type);
        EXPECT_NE(nullptr, importer);
        if (!importer) return scene;
        // `FindImporter` hands out a reference that the caller owns. The guard gives it back when
        // the function is left, after the import has finished with the importer.
        struct Release {
            T3DImportComponent* importer;
            ~Release() { importer->Release(); }
        } release{importer};
        // The calls keep the order prepare, ask about options, import. Neither expectation is
        // fatal, so the import is still tried when one fails, and the test then shows both
        // problems.
        EXPECT_TRUE(importer->Prepare(path.c_str(), scene->GetExtensionInterface(), nullptr));
        EXPECT_FALSE(importer->WantsOptionDialog());
        importer->Import(path.c_str(), scene->GetExtensionInterface(), nullptr);
        return scene;
    }

    // The application object stands on a platform; this one shows nothing.
    THeadlessPlatform fPlatform{TESSERA_PROGRAM_FOLDER "/tessera"};
    // Declared after `fPlatform`, so it is built after the platform and destroyed before it.
    // Swapping the two members would leave the application without the platform it stands on.
    TSceneApplication fApplication;
    TempFolder fFolder{"scenefiles"};
    int16_t fVersionAtStart = 4;
};

TEST_F(SceneFilesModule, TheScanRegistersAnImporterPerNativeTypeAndAnExporterPerVersion) {
    ASSERT_TRUE(fScanned);
    EXPECT_EQ(0u, fAlerts.Count());
    // A version of 0 in `kNativeTypes` marks a format that can be read but not written. The
    // comparisons with `type.version != 0` therefore check both directions: a writable type must
    // have an exporter, and a read-only one must not.
    for (const auto& type : kNativeTypes) {
        EXPECT_NE(nullptr, Find('3Din', type.key));
        EXPECT_EQ(type.version != 0, Find('3Dou', type.key) != nullptr);
        EXPECT_TRUE(fApplication.HasImporterFor(type.key));
        EXPECT_TRUE(fApplication.IsPreferredImporter(type.key));
        EXPECT_EQ(type.version != 0, fApplication.HasPreferredExporterFor(type.key));
        EXPECT_FALSE(fApplication.ExporterHasOptions(type.key));
    }
    // The counts follow from the table: four types with an importer each, one of them with version
    // 0 and so without an exporter. A new native type changes these numbers and the loop bound
    // below.
    ASSERT_EQ(4, fApplication.GetImporterCount());
    ASSERT_EQ(3, fApplication.GetExporterCount());
    EXPECT_EQ(OSType('vtl '), fApplication.GetFirstExporterType()) << "the current format is the default";
    // Entries are counted from 1. Each must offer exactly one file type, and that type's key must
    // equal the component's id, which is what lets the other tests use one code for both.
    for (int32_t i = 1; i <= 4; ++i) {
        const TImportExportEntry* entry = fApplication.GetImporterEntry(i);
        EXPECT_EQ(k3DFileTypeGroup, entry->fileType.GetGroup());
        EXPECT_EQ(1, entry->fileType.CountTypes());
        EXPECT_EQ(entry->componentID, entry->fileType.GetKey());
    }
    TString31 extension;
    GetFileExtensionText(nullptr, 'vtl ', extension);
    EXPECT_STREQ("tsc", extension.GetText());
    GetFileExtensionText(nullptr, 'vtl3', extension);
    EXPECT_STREQ("ts3", extension.GetText());
}

/// `file` with the text of each shared-object stamp ('TIME') left out. A stamp is the time of the
/// write that registered the object, so two writes of one scene differ there and nowhere else.
/// With `shared`, the file holds one shared object (the image map), named by one stamp at the
/// reference and at the table's entry; without, none.
std::string WithoutStamps(std::string file, bool shared) {
    const std::string key = "TIME \"";
    std::vector<std::string> stamps;
    // Only the text between the quotes is cut: `TIME "123"` becomes `TIME ""`. The key stays, so a
    // stamp that appears in one file and not in the other still makes the comparison fail. After
    // the erase `at` stands on the closing quote, and the search goes on from there.
    for (size_t at = file.find(key); at != std::string::npos; at = file.find(key, at)) {
        at += key.size();
        const size_t end = file.find('"', at);
        // A stamp without a closing quote ends the search and leaves the rest of the text as it
        // is.
        if (end == std::string::npos) break;
        stamps.push_back(file.substr(at, end - at));
        file.erase(at, end - at);
    }
    // The count is checked as well, since cutting the stamps would otherwise hide an image written
    // twice or a reference without its table entry.
    EXPECT_EQ(shared ? 2u : 0u, stamps.size()) << file;
    if (stamps.size() == 2) {
        EXPECT_EQ(stamps[0], stamps[1]) << "the reference names the table's entry";
    }
    return file;
}

/// "Right" of a scene read back holds the painted list `Paint` made: the mapping kind, both
/// shapes, and the image map with its pixels.
void ExpectPaintedRight(TScene& scene, int16_t version) {
    auto* left = static_cast<TSceneNode*>(scene.GetTreeRoot()->FirstChild());
    // `Left` is the first child and `Right` the next one, as `MakeScene` inserted them. A missing
    // first child gives null here and fails the assertion below.
    auto* right = left ? dynamic_cast<TPrimitiveInstance*>(left->NextSibling()) : nullptr;
    ASSERT_NE(nullptr, right) << "version " << version;
    auto* list = dynamic_cast<TPaintShapeList*>(right->GetShadingElement());
    ASSERT_NE(nullptr, list) << "version " << version;
    EXPECT_EQ(kSphereMapping, list->GetMappingKind()) << "version " << version;
    ASSERT_EQ(2, list->CountShapes()) << "version " << version;
    auto* rect = dynamic_cast<TRectPaintShape*>(list->GetShape(1));
    ASSERT_NE(nullptr, rect) << "version " << version;
    auto* shader = dynamic_cast<TMapShader*>(rect->GetShader());
    ASSERT_NE(nullptr, shader) << "version " << version;
    TImageMap* map = shader->GetMap();
    ASSERT_NE(nullptr, map) << "version " << version;
    EXPECT_EQ(4, map->GetWidth());
    EXPECT_EQ(0.5f, shader->GetParams().GetBrightness()) << "version " << version;
    EXPECT_TRUE(shader->GetParams().Inverts()) << "version " << version;
    EXPECT_EQ(3, shader->GetParams().GetRepeatDown()) << "version " << version;
    TPixelAccessor at(*map);
    // Column 3, row 1 is the last pixel of the 4 x 2 map, so a map that was cut short or read with
    // a wrong row length is likely to show here.
    at.MoveTo(3, 1);
    // The expected word has the column's red in bits 16 to 23, the row's green in bits 8 to 15 and
    // no blue. The shifts bind tighter than the `|`, and the mask drops the top byte, which isn't
    // compared.
    EXPECT_EQ(uint32_t(map_test::RedOfColumn(3)) << 16 | uint32_t(map_test::GreenOfRow(1)) << 8,
              at.GetPixel32() & 0xFFFFFF)
        << "version " << version;
    auto* oval = dynamic_cast<TOvalPaintShape*>(list->GetShape(2));
    ASSERT_NE(nullptr, oval) << "version " << version;
    EXPECT_EQ(0.5f, oval->GetOpacity());
}

TEST_F(SceneFilesModule, ExportingThenImportingAndExportingAgainGivesTheSameBytes) {
    for (const auto& type : kNativeTypes) {
        // Types with version 0 have no exporter, so there is nothing to write for them.
        if (type.version == 0) continue;
        // The names are reused for each version; every file is written again before it is read in
        // that round.
        const std::string first = fFolder.File("first.tsc"), second = fFolder.File("second.tsc"),
                          third = fFolder.File("third.tsc");
        std::unique_ptr<TScene> scene = MakeScene();
        Export(type.key, *scene, first);
        // The export leaves the process-wide version at the one it wrote.
        EXPECT_EQ(type.version, GetSceneFileVersion());
        std::unique_ptr<TScene> read = Import(type.key, first);
        // Both masters come back, "Spare" included, although no instance refers to it.
        EXPECT_EQ(2, read->GetMasterCount());
        EXPECT_EQ(1, read->GetLightCount());
        EXPECT_EQ(1, read->GetCameraCount());
        ExpectPaintedRight(*read, type.version);
        TRenderSettings& settings = read->GetRenderSession()->GetDocumentSettings();
        EXPECT_EQ(kTestRendererType, settings.GetRenderer()->GetComponentID()) << "version " << type.version;
        EXPECT_EQ(300, settings.GetWidth()) << "version " << type.version;
        EXPECT_EQ(144, settings.GetResolution()) << "version " << type.version;
        Export(type.key, *read, second);
        std::unique_ptr<TScene> again = Import(type.key, second);
        Export(type.key, *again, third);
        // From version 4 on the image map is a shared object with a stamp at the reference and one
        // at the table entry; earlier versions must hold no stamps. The flag passes that
        // expectation on.
        const std::string bytes = WithoutStamps(ReadWhole(second), type.version >= 4);
        ASSERT_FALSE(bytes.empty());
        // The second and third files both come from scenes that were read, so equality here means
        // that reading and writing has settled. The comparison with the first file further down is
        // the stricter one: it shows that the first reading lost nothing of the scene built in
        // memory.
        EXPECT_EQ(bytes, WithoutStamps(ReadWhole(third), type.version >= 4)) << "version " << type.version;
        // The header carries "5.0" for each written version, so this text can't tell the formats
        // apart.
        EXPECT_NE(std::string::npos, bytes.find("vs \"5.0\"")) << bytes.substr(0, 200);
        EXPECT_NE(std::string::npos, bytes.find("rbat {")) << bytes.substr(0, 1000);
        EXPECT_EQ(WithoutStamps(ReadWhole(first), type.version >= 4), bytes) << "version " << type.version;
    }
}

TEST_F(SceneFilesModule, ARendererThatIsNotInstalledIsReplacedByTheFamilyDefaultWhenTheSettingsAreRead) {
    const std::string path = fFolder.File("renderer.tsc"), other = fFolder.File("other.tsc");
    std::unique_ptr<TScene> scene = MakeScene();
    Export('vtl ', *scene, path);
    std::string bytes = ReadWhole(path);
    const size_t at = bytes.find("rbat {");
    ASSERT_NE(std::string::npos, at);
    const size_t id = bytes.find("tstR", at);
    ASSERT_NE(std::string::npos, id);
    // The id has to be unique, or replacing one occurrence would leave another that still names an
    // installed renderer.
    ASSERT_EQ(std::string::npos, bytes.find("tstR", id + 1)) << "the renderer is named once";
    // The replacement is four characters as well, so the length of the file and the position of
    // everything after the id stay as they were.
    bytes.replace(id, 4, "gone");
    WriteWhole(path, bytes);
    std::unique_ptr<TScene> read = Import('vtl ', path);
    EXPECT_EQ(2, read->GetMasterCount()) << "the rest of the file is read";
    EXPECT_EQ(144, read->GetResolution()) << "the rest of the settings are read";
    Export('vtl ', *read, other);
    const std::string written = ReadWhole(other);
    EXPECT_NE(std::string::npos, written.find("RSet {"));
    const size_t renderer = written.find("rbat {");
    ASSERT_NE(std::string::npos, renderer) << "a renderer is held";
    // The default renderer's id must start within 16 characters of "rbat {", which itself takes
    // six, so a "zbuf" elsewhere in the file doesn't count. If it is missing, `find` returns the
    // largest `size_t` and the comparison fails.
    EXPECT_LT(written.find("zbuf", renderer), renderer + 16) << "the default renderer stands in: "
                                                             << written.substr(renderer, 40);
    EXPECT_EQ(std::string::npos, written.find("gone"));
    EXPECT_EQ(0u, fAlerts.Count());
}

TEST_F(SceneFilesModule, ExportingASubtreeWritesOnlyItsMastersInsideTheDefaultSceneGroup) {
    std::unique_ptr<TScene> scene = MakeScene();
    auto* left = static_cast<TSceneNode*>(scene->GetTreeRoot()->FirstChild());
    const std::string path = fFolder.File("part.tsc");
    Export('vtl ', *scene, path, left);
    std::unique_ptr<TScene> read = Import('vtl ', path);
    // `Left` uses "Vase", so "Spare" must be left out although it belongs to the same scene.
    ASSERT_EQ(1, read->GetMasterCount());
    TString255 name;
    read->GetMaster(1)->GetName(name);
    EXPECT_STREQ("Vase", name.GetText());
    TSceneNode* root = read->GetTreeRoot();
    ASSERT_NE(nullptr, root);
    TString255 defaultName;
    TScene::GetDefaultSceneName(defaultName);
    root->GetName(name);
    // The exported node doesn't become the root of the file. It is put inside a new group with the
    // default scene name, and is that group's single child.
    EXPECT_STREQ(defaultName.GetText(), name.GetText());
    auto* only = static_cast<TSceneNode*>(root->FirstChild());
    ASSERT_NE(nullptr, only);
    EXPECT_EQ(nullptr, only->NextSibling());
    only->GetName(name);
    EXPECT_STREQ("Left", name.GetText());
    // The scene's own tree is as it was.
    EXPECT_EQ(scene->GetTreeRoot(), left->Parent());
}

TEST_F(SceneFilesModule, DiskSpaceIsTheSizeOfAWholeExportInTheVersionLastWritten) {
    for (const auto& type : kNativeTypes) {
        if (type.version == 0) continue;
        std::unique_ptr<TScene> scene = MakeScene();
        const std::string path = fFolder.File("sized.tsc");
        // The export has to come first: it sets the version for which `NeedDiskSpace` then works
        // out the size.
        Export(type.key, *scene, path);
        T3DExportComponent* exporter = fApplication.FindExporter(type.key);
        // Starts at a size no file can have, so a call that leaves it untouched fails the
        // comparison.
        int32_t space = -1;
        exporter->NeedDiskSpace(path.c_str(), scene->GetExtensionInterface(), nullptr, space);
        EXPECT_EQ(static_cast<int32_t>(std::filesystem::file_size(path)), space) << "version " << type.version;
    }
}

TEST_F(SceneFilesModule, AnExportThatFailsHalfWayLeavesThePreviousFileAsItWas) {
    std::unique_ptr<TScene> scene = MakeScene();
    const std::string path = fFolder.File("kept.tsc");
    Export('vtl ', *scene, path);
    const std::string before = ReadWhole(path);
    // The kept file is longer than the kilobyte at which the failing mesh gives up, so there is
    // real content that a broken save could damage.
    ASSERT_GT(before.size(), 1024u);
    // Its facets take the stream past the first kilobyte before it fails.
    AddGridMesh(*scene, "Failing", 40, 100, 1, new TFailingMesh);
    EXPECT_FAILURE(Export('vtl ', *scene, path), -36);
    EXPECT_EQ(before, ReadWhole(path));
    // The count is needed besides the name check, because the loop would pass without a word in an
    // empty folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fFolder.File(""))) {
        ++files;
        EXPECT_EQ("kept.tsc", entry.path().filename().string()) << "the unfinished file is removed";
    }
    EXPECT_EQ(1, files);
}

TEST_F(SceneFilesModule, PrepareAnswersWhetherTheFileBeginsWithTheHeader) {
    struct Case {
        const char* content; // null: no file
        bool prepared;
    };
    // Leading white space is skipped, and the first word must be exactly 3DC or 3DX, followed by
    // white space and a brace. "3DC{" lacks the space, and "3DCX" is a different word. An empty or
    // missing file is answered with false and raises no failure.
    const Case kCases[] = {{"3DC {\r\n vs \"5.0\"\r\n}\r\n", true},
                           {"\r\n  3DX\t{", true},
                           {"3DC{", false},
                           {"3DCX {", false},
                           {"sc  {\r\n}", false},
                           {"", false},
                           {nullptr, false}};
    const std::string path = fFolder.File("probe.tsc");
    for (const Case& c : kCases) {
        // Removing a file that doesn't exist is no error, so this also works in the first round;
        // in the last one it makes sure that no file is there.
        std::filesystem::remove(path);
        if (c.content) WriteWhole(path, c.content);
        T3DImportComponent* importer = fApplication.FindImporter('vtl ');
        ASSERT_NE(nullptr, importer);
        TScene scene;
        EXPECT_EQ(c.prepared, importer->Prepare(path.c_str(), scene.GetExtensionInterface(), nullptr))
            << (c.content ? c.content : "(no file)");
        EXPECT_FALSE(importer->WantsTopScene());
        // Each round finds the importer anew and so owns a new reference to give back.
        importer->Release();
    }
}

TEST_F(SceneFilesModule, ImportingANewerVersionFailsWith1009) {
    const std::string path = fFolder.File("newer.tsc");
    WriteWhole(path, "3DC {\r\n vs \"5.1\"\r\n}\r\nsc {\r\n}\r\n");
    T3DImportComponent* importer = fApplication.FindImporter('vtl ');
    ASSERT_NE(nullptr, importer);
    TScene scene;
    // `Prepare` looks at the header word and not at the version, so a newer file is still accepted
    // here; the version is refused by the import itself.
    EXPECT_TRUE(importer->Prepare(path.c_str(), scene.GetExtensionInterface(), nullptr));
    EXPECT_FAILURE(importer->Import(path.c_str(), scene.GetExtensionInterface(), nullptr), 1009);
    // The same importer is used again after its failure, without a `Prepare` for the missing file,
    // and must report that file's own error instead of the earlier one.
    EXPECT_FAILURE(importer->Import(fFolder.File("missing.tsc").c_str(), scene.GetExtensionInterface(), nullptr),
                   -43);
    importer->Release();
}

TEST_F(SceneFilesModule, TheExporterWantsASquarePreviewAndNoDialog) {
    T3DExportComponent* exporter = fApplication.FindExporter('vtl4');
    ASSERT_NE(nullptr, exporter);
    EXPECT_TRUE(exporter->WantsPreview());
    EXPECT_FALSE(exporter->WantsOptionDialog(nullptr, nullptr));
    // The sizes start at 0, so 64 can only come from the call.
    int16_t width = 0, height = 0;
    exporter->GetPreviewSize(width, height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(64, height);
}

TEST_F(SceneFilesModule, APreviewIsWrittenWhenItIsAStoredImage) {
    struct Case {
        TTiledImage* image;
        bool written;
    };
    // The two cases differ in the class of the image. Each image is wrapped once, and its wrapper
    // then owns it, so an image must not be listed in two cases.
    auto* stored = new TStoredImage;
    stored->Allocate(8, 8, 32);
    const Case kCases[] = {{stored, true}, {new TPaletteImage, false}};
    for (const Case& c : kCases) {
        std::unique_ptr<TScene> scene = MakeScene();
        T3DExportComponent* exporter = fApplication.FindExporter('vtl ');
        ASSERT_NE(nullptr, exporter);
        auto* image = new TImageInterface(c.image); // owns the image
        exporter->SetPreview(image);
        image->Release(); // the exporter keeps its own reference
        const std::string path = fFolder.File("preview.tsc");
        // The exporter is called directly because the `Export` helper would clear the preview
        // first.
        exporter->Export(path.c_str(), scene->GetExtensionInterface(), nullptr);
        // Clearing the preview makes the exporter drop its reference to the wrapper, so the image
        // doesn't outlive this round.
        exporter->SetPreview(nullptr);
        const std::string bytes = ReadWhole(path);
        // The file mentions a preview twice: a flag line and the block with the image. Both must
        // be there or both missing, since a flag without its block would mislead a reader.
        EXPECT_EQ(c.written, bytes.find(" prvw 1\r\n") != std::string::npos);
        EXPECT_EQ(c.written, bytes.find("\nprvw {") != std::string::npos);
        std::unique_ptr<TScene> read = Import('vtl ', path);
        EXPECT_EQ(2, read->GetMasterCount()) << "the reader skips the preview";
    }
}

} // namespace

}  // namespace SceneFilesModuleTestFile
