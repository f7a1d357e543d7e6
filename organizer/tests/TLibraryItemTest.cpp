// organizer/tests/TLibraryItemTest.cpp - library items over real library files: names, type
// names and comments, what the header gives (kind, comment, preview icons), the default icons,
// the objects the files hold (scenes as nodes or one instance, shaders), the rendered shader
// preview, renaming through the retry dialog, and the starter library the build writes beside the
// program.
#include "organizer/browser/TLibraryItem.h"

#include "components/ExtensionScan.h"
#include "controls/FileNameDialogs.h"
#include "controls/KButtonDialog.h"
#include "controls/KEditText.h"
#include "foundation/KCommand.h"
#include "foundation/TDynamicArray.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEventQueue.h"
#include "framework/KIconCache.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_store/TSharedImage.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/tests/BrowserItemTestSupport.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "shading/TShaderNode.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace TLibraryItemTestFile {

namespace {

using browser_item_test::BrowserItems;

// Copies the characters into a std::string, so that EXPECT_EQ compares contents instead of
// addresses and prints both texts when they differ.
std::string Text(const TString& text) {
    return text.GetText();
}

// Expected wording is looked up in the string list and not spelled out in the tests, so a reworded
// entry does not break the comparisons that use it.
std::string ListItem(int16_t list, int16_t index) {
    TString255 text;
    GetIndexedString(text, list, index);
    return text.GetText();
}

/// The pixels of a 32 x 32 white offscreen after `draw`.
std::vector<uint8_t> Drawn(const std::function<void(KPort&)>& draw) {
    // The pixel map is declared before the port that draws into it. Locals are destroyed in
    // reverse order, so the port goes first and does not outlive its pixels.
    std::unique_ptr<KPixMap> pixels(NewPixMap());
    pixels->Allocate(32, 32, 32, false);
    std::unique_ptr<KPort> port(NewPort());
    port->AttachPixMap(pixels.get(), 0, 0);
    // The same white ground under every drawing lets two results be compared byte for byte, and a
    // `draw` that paints nothing gives a plain white picture to compare with.
    port->FillRectRGB(Rect16{0, 0, 32, 32}, 0xFFFF, 0xFFFF, 0xFFFF);
    draw(*port);
    int32_t stride = 0;
    const uint8_t* base = pixels->GetBaseAddress(stride);
    std::vector<uint8_t> bytes;
    // Each row adds 32 * 4 = 128 bytes, so the result is 32 * 128 = 4096 bytes whatever the stride
    // is. Padding between rows stays out of it, and the signed index keeps row * stride a signed
    // product.
    for (ptrdiff_t row = 0; row < 32; ++row) // rows may run upwards (a negative stride)
        bytes.insert(bytes.end(), base + row * stride, base + row * stride + 32 * 4);
    // The bits may be let go here because the rows have been copied; `base` must not be read after
    // this.
    pixels->UnlockBits();
    return bytes;
}

/// An item whose icon keys can be set, as a preview that went missing from the cache leaves them.
class TKeyedItem final : public TSceneLibraryItem {
public:
    TKeyedItem() : TSceneLibraryItem(LibraryItemType::kObject, nullptr) {}
    // Writes the keys straight into the item without adding an icon to a cache, so a later draw
    // meets keys that the caches may not know.
    void SetKeys(int32_t small, int32_t large) {
        fSmallIconKey = small;
        fLargeIconKey = large;
    }
};

// Follows the sibling chain from the first child, so it counts direct children and leaves out
// anything deeper. `parent` must not be null.
int32_t CountChildren(TTreeItem* parent) {
    int32_t count = 0;
    for (TTreeItem* child = parent->FirstChild(); child; child = child->NextSibling()) ++count;
    return count;
}

// Ends what GetObject hands out for a scene: the nodes first, then the list that names them. The
// list counts from 1, hence the inclusive bound. Neither the list nor a node in it may be used
// afterwards.
void DisposeNodes(TPointerList* nodes) {
    for (int32_t i = 1; i <= nodes->Count(); ++i) static_cast<TSceneNode*>(nodes->At(i))->Dispose(nullptr);
    delete nodes;
}

// Gives the items icon caches of the test's own in place of a page's, because most items here are
// made with a null page.
class LibraryItems : public BrowserItems {
protected:
    // The 32 and the 64 are the icon widths and heights of the two caches; the test of the
    // rendered preview reads the widths back through GetIconSize.
    LibraryItems() : fSmall(0, 32, 32, 8, 64, false), fLarge(0, 64, 64, 8, 64, false) {}

    /// An item for `path` with the test's caches, loaded (scene items of the objects page).
    template <class Item>
    std::unique_ptr<Item> Load(const std::string& path) {
        // A scene item's constructor takes a library type ahead of the page, the other items take
        // the page alone. The choice has to be `if constexpr`: with a plain `if` both branches
        // would be compiled for every Item, and one of them would not fit.
        std::unique_ptr<Item> item;
        if constexpr (std::is_same_v<Item, TSceneLibraryItem>)
            item = std::make_unique<Item>(LibraryItemType::kObject, nullptr);
        else
            item = std::make_unique<Item>(nullptr);
        // The caches have to be in place before SetFile, because SetFile does the loading and puts
        // the icons it makes into them.
        item->SetIconCaches(&fSmall, &fLarge);
        item->SetFile(*FileOf(path));
        return item;
    }

    // Items made in a test body are destroyed before the fixture is, so the caches outlive them.
    // An item that a browser page owns has no such guarantee and must be removed from the page
    // before the test ends.
    KIconCache fSmall, fLarge;
};

} // namespace

// Names and texts ------------------------------------------------------------------------------------

TEST_F(LibraryItems, ADisplayNameIsCapitalisedUnlessItMixesCapitalsAndSmallLetters) {
    // The extension is cut off first. A name all in capitals or all in small letters becomes one
    // capital followed by small letters, and a mixed one stays as typed. Digits and spaces do not
    // count as mixing, so "OAK 2" becomes "Oak 2"; "x" shows that an extension is not required.
    const struct {
        const char* file;
        const char* shown;
    } kCases[] = {
        {"MYFILE.shd", "Myfile"},
        {"myfile.shd", "Myfile"},
        {"MyFile.shd", "MyFile"},
        {"myFile.shd", "myFile"},
        {"x", "X"},
        {"OAK 2.scn", "Oak 2"},
    };
    for (const auto& c : kCases) {
        TShaderLibraryItem item(nullptr);
        // Setting the path on the item's file goes around SetFile, so nothing is loaded and the
        // file does not have to exist.
        item.GetFile().SetPath(fFolder.File(c.file).c_str(), false);
        TString255 name;
        item.GetDisplayName(name);
        EXPECT_EQ(c.shown, Text(name)) << c.file;
    }
}

TEST_F(LibraryItems, TypeNamesComeFromTheListByTypeAndAnEmptyCommentIsTheDefaultText) {
    // The scene item class serves several library types and is told which one it is, while the
    // filter's class fixes its type. Both ways have to lead to the right entry of the list: 3 for
    // the light, 8 for the filter.
    TSceneLibraryItem light(LibraryItemType::kLight, nullptr);
    TRenderFilterLibraryItem filter(nullptr);
    TString255 text;
    light.GetTypeName(text);
    EXPECT_EQ(ListItem(kBrowserTypeNames, 3), Text(text));
    filter.GetTypeName(text);
    EXPECT_EQ(ListItem(kBrowserTypeNames, 8), Text(text));

    const std::string byDefault = ListItem(kBrowserStrings, 2);
    // Were the default text missing from the resources, the comparisons below would match one
    // empty string with another and prove nothing.
    ASSERT_FALSE(byDefault.empty());
    light.GetComment(text);
    EXPECT_EQ(byDefault, Text(text)) << "no comment read yet";
    light.SetComment(TString255("oak"));
    light.GetComment(text);
    EXPECT_EQ("oak", Text(text));
    light.SetComment(TString255(""));
    light.GetComment(text);
    EXPECT_EQ(byDefault, Text(text)) << "a cleared comment stores the default text";
}

// The header ----------------------------------------------------------------------------------------

TEST_F(LibraryItems, LoadingReadsKindCommentAndPreviewAndAnUnreadableFileKeepsKindZero) {
    TShaderNode* withPreview = NewShader('scmp');
    // The image set on a shader is what its file carries as preview, so any small picture will do;
    // it need not come from a render.
    auto* image = new TSharedImage;
    image->Allocate(8, 8, 32);
    withPreview->SetImage(image);
    const std::string shader = WriteShaderFile("Oak.shd", withPreview, "grain");
    const std::string scene = WriteSceneFile("Room.scn");
    struct Case {
        const char* what;
        std::string path;
        OSType kind;
        const char* comment; ///< as GetComment shows it; null: the default
        bool preview;
    };
    // The first two files have a readable header, the last three do not. Kind 0, the default
    // comment and icon keys of -1 together mean that nothing was read. The cut file names a kind
    // and a comment before it breaks off, and neither may survive the failed read.
    const Case kCases[] = {
        {"a shader file with its preview", shader, 'shdr', "grain", true},
        {"a scene file: a header without kind", scene, 'scn ', nullptr, false},
        {"no header", WriteTextFile("plain.txt", "obj  {\r\n a 1\r\n}\r\n"), 0, nullptr, false},
        {"a header that never closes", WriteTextFile("cut.shd", "3DC {\r\n kind shdr\r\n comm \"x\""), 0,
         nullptr, false},
        {"no file", fFolder.File("missing.shd"), 0, nullptr, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TSceneLibraryItem> item;
        // Even a missing or broken file must load without a failure reaching the caller; the item
        // reports it through its kind of 0 instead.
        EXPECT_NO_FAILURE(item = Load<TSceneLibraryItem>(c.path)); // scene items render nothing
        EXPECT_EQ(c.kind, item->GetKind());
        TString255 comment;
        item->GetComment(comment);
        // Both arms of the conditional become std::string, since ListItem returns one, so the
        // comparison is by content.
        EXPECT_EQ(c.comment ? c.comment : ListItem(kBrowserStrings, 2), Text(comment));
        // A key of -1 means the item has no icon of its own. Both sizes are made from the one
        // preview, so either both keys are set or neither is.
        EXPECT_EQ(c.preview, item->GetSmallIconKey() != -1);
        EXPECT_EQ(c.preview, item->GetLargeIconKey() != -1);
    }
}

TEST_F(LibraryItems, LoadingPassesAbortsRaisesOutOfMemoryAndDropsOtherFailures) {
    /// A scene item whose preview step fails with `number`.
    class TFailingItem final : public TSceneLibraryItem {
    public:
        explicit TFailingItem(int16_t number)
            : TSceneLibraryItem(LibraryItemType::kObject, nullptr), fNumber(number) {}
        // Raises in the middle of SetFile, which calls this step for a file without a preview.
        // That gives the load a failure of a chosen number without having to provoke a real one.
        void MakePreview() override { Failure(fNumber, 0); }

    private:
        int16_t fNumber;
    };
    const std::string path = WriteSceneFile("Room.scn"); // no preview: the step runs
    // Two failures must reach the caller: an abort and running out of memory. The -36 stands in
    // the table for any other number, which the load swallows, and nullopt says that nothing is
    // raised.
    const struct {
        int16_t failure;
        std::optional<int16_t> raised;
    } kCases[] = {
        {kAbortFailure, kAbortFailure}, {kOutOfMemoryFailure, kOutOfMemoryFailure}, {-36, std::nullopt}};
    for (const auto& c : kCases) {
        // No caches are set, since the replaced preview step makes no icon to put in them.
        TFailingItem item(c.failure);
        const auto raised = CatchRaisedFailure([&] { item.SetFile(*FileOf(path)); });
        // Whether a failure came out is compared first; the numbers are compared only when both
        // sides hold one, so an empty optional is not dereferenced.
        EXPECT_EQ(c.raised.has_value(), raised.has_value()) << c.failure;
        if (c.raised && raised) EXPECT_EQ(*c.raised, raised->Number());
        // Holds for the swallowed failure as well as for the raised ones: the header in the file
        // is readable, and still the item ends with kind 0.
        EXPECT_EQ(0u, item.GetKind()) << "a failed load lists nothing: " << c.failure;
    }
}

TEST_F(LibraryItems, AFileWithoutPreviewShowsThePagesDefaultIcons) {
    const std::unique_ptr<TSceneLibraryItem> item = Load<TSceneLibraryItem>(WriteSceneFile("Room.scn"));
    // Makes sure the load succeeded. A failed one would also lead to default icons, and the checks
    // below would then pass for the wrong reason.
    ASSERT_EQ(OSType('scn '), item->GetKind());
    // Entry 0 of the page table carries the icons that an object item falls back to. View mode 1
    // asks for the small icon and mode 2 for the large one.
    EXPECT_EQ(kBrowserPages[0].smallIcon, item->GetIconIndex(1));
    EXPECT_EQ(kBrowserPages[0].largeIcon, item->GetIconIndex(2));
    EXPECT_EQ(0, item->GetIconIndex(0)) << "the names mode shows no icon";

    // The item's drawing is compared with the cache drawing the default key itself, so the test
    // does not depend on what the icon looks like.
    const std::vector<uint8_t> drawn = Drawn([&](KPort& port) { item->DrawIcon(port, {0, 0, 32, 32}, 1); });
    const std::vector<uint8_t> icon = Drawn([&](KPort& port) {
        fSmall.DrawIcon(port, {0, 0, 32, 32}, kBrowserPages[0].smallIcon, false);
    });
    // An empty drawing guards the comparison: if the default icon painted nothing, two white
    // pictures would be equal and hide a DrawIcon that does no work.
    const std::vector<uint8_t> white = Drawn([](KPort&) {});
    EXPECT_NE(white, icon) << "the default icon draws something";
    EXPECT_EQ(icon, drawn);
}

TEST_F(LibraryItems, AnIconThatCannotBeDrawnFallsBackToTheDefaultSilently) {
    TKeyedItem item;
    item.SetIconCaches(&fSmall, &fLarge);
    // Any key but -1 counts as an icon of the item's own. DrawIcon therefore tries it first, and
    // it is the failure of that attempt which has to lead to the default.
    item.SetKeys(0x7000, 0x7000); // no such icon in the resources
    const std::vector<uint8_t> icon = Drawn([&](KPort& port) {
        fSmall.DrawIcon(port, {0, 0, 32, 32}, kBrowserPages[0].smallIcon, false);
    });
    // Declared outside the macro so that the pixels can still be compared once the guarded
    // statement is over.
    std::vector<uint8_t> drawn;
    EXPECT_NO_FAILURE(drawn = Drawn([&](KPort& port) { item.DrawIcon(port, {0, 0, 32, 32}, 1); }));
    EXPECT_EQ(icon, drawn);
}

// Shaders -------------------------------------------------------------------------------------------

TEST_F(LibraryItems, AShaderFilesObjectIsItsShader) {
    TShaderNode* shader = NewShader('scmp');
    const std::unique_ptr<TShaderLibraryItem> item =
        Load<TShaderLibraryItem>(WriteShaderFile("Oak.shd", shader, "grain"));
    EXPECT_EQ(OSType('shdr'), item->GetKind());
    // What GetObject returns depends on the item: a component here, a list of nodes for a scene
    // item. The caller has to cast to the type that fits the item, and AsShaderNode then gets the
    // shader out of the component.
    auto* object = static_cast<TExternalComponent*>(item->GetObject());
    ASSERT_NE(nullptr, object);
    TShaderNode* read = AsShaderNode(object);
    ASSERT_NE(nullptr, read);
    // A different object with equal contents shows that the shader was read from the file and not
    // passed along from the test.
    EXPECT_NE(shader, read);
    EXPECT_TRUE(read->IsEqual(shader));
    // The caller holds a reference to the object it was given and has to return it.
    object->Release();
}

TEST_F(LibraryItems, AShaderFileWithoutPreviewGetsARenderedOneInBothCaches) {
    TShaderNode* shader = NewShader('scmp');
    // A shader with an image would be written with a preview, and the load would then take that
    // one and render nothing.
    ASSERT_EQ(nullptr, shader->GetImage());
    const std::string path = WriteShaderFile("Oak.shd", shader);
    // Two in a row: the first render leaves the program's preview free for the next.
    for (int i = 0; i < 2; ++i) {
        const std::unique_ptr<TShaderLibraryItem> item = Load<TShaderLibraryItem>(path);
        EXPECT_EQ(OSType('shdr'), item->GetKind());
        ASSERT_NE(-1, item->GetSmallIconKey());
        ASSERT_NE(-1, item->GetLargeIconKey());
        // With keys of its own the item answers with them in place of the page's defaults.
        EXPECT_EQ(item->GetSmallIconKey(), item->GetIconIndex(1));
        EXPECT_EQ(item->GetLargeIconKey(), item->GetIconIndex(2));
        int16_t width = 0, height = 0;
        // Each key is looked up in the cache of its own size, so a width of 32 from one and 64
        // from the other shows that the two were not mixed up.
        fSmall.GetIconSize(item->GetSmallIconKey(), width, height);
        EXPECT_EQ(32, width);
        fLarge.GetIconSize(item->GetLargeIconKey(), width, height);
        EXPECT_EQ(64, width);
    }
}

TEST_F(LibraryItems, AShaderSavedUnderANewNameRendersItsItemsPreviewAgain) {
    // The browser has to be open because a saved document finds the items to refresh through the
    // browser's pages.
    BrowserModule& module = OpenBrowser();
    TBrowserPage* page = module.FindPage('shdr');
    ASSERT_NE(nullptr, page);
    const std::string path = WriteShaderFile("Oak.shd", NewShader('scmp'));
    std::unique_ptr<KFileSpec> folder(NewFileSpec());
    folder->SetPath(fFolder.Path().c_str(), true);
    // Ownership passes along a chain: the item goes to the family and the family to the page.
    // RemoveFamily at the end therefore clears up both, and the test deletes neither.
    TLibraryFamily* family = page->GetFamilies().AddFamily(new TLibraryFamily(*folder));
    auto* item = new TShaderLibraryItem(page);
    item->SetIconCaches(&fSmall, &fLarge);
    // Setting the path alone skips the load, which would have rendered a preview at once and left
    // nothing to observe.
    item->GetFile().SetPath(path.c_str(), false); // listed before it had a preview
    family->InsertItem(item);
    ASSERT_EQ(-1, item->GetSmallIconKey());

    // release() hands the file over to the document. SavedAs is called directly with no save
    // before it, so the test covers just the matching of a saved file with the listed items:
    // Elm.shd is not in the family, and the item for Oak.shd must keep its key of -1.
    TShaderDocument other(FileOf(fFolder.File("Elm.shd")).release(), kShaderDocumentFamily);
    other.SavedAs(TString255("Elm.shd"));
    EXPECT_EQ(-1, item->GetSmallIconKey()) << "another file's item stays as it is";
    TShaderDocument document(FileOf(path).release(), kShaderDocumentFamily);
    document.SavedAs(TString255("Oak.shd"));
    EXPECT_NE(-1, item->GetSmallIconKey());
    EXPECT_NE(-1, item->GetLargeIconKey());
    page->GetFamilies().RemoveFamily(family); // its items use this test's caches
}

// Scenes --------------------------------------------------------------------------------------------

TEST_F(LibraryItems, ADraggedSceneArrivesAsItsTopLevelNodesPlacedOrAsOneInstance) {
    BrowserModule& module = OpenBrowser();
    const std::string path = WriteSceneFile("ROOM.scn");
    for (const uint8_t asInstance : {0, 1}) {
        SCOPED_TRACE(asInstance);
        // Set ahead of the load, so that the choice holds for the loading as well as for
        // GetObject.
        module.GetPrefs().insertScenesAsInstances = asInstance;
        const std::unique_ptr<TSceneLibraryItem> item = Load<TSceneLibraryItem>(path);
        // The result is a list in both modes; a scene delivered as one instance is a list of
        // length 1.
        auto* nodes = static_cast<TPointerList*>(item->GetObject());
        ASSERT_NE(nullptr, nodes);
        if (asInstance) {
            ASSERT_EQ(1, nodes->Count());
            auto* instance = dynamic_cast<TSceneInstance*>(static_cast<TSceneNode*>(nodes->At(1)));
            ASSERT_NE(nullptr, instance);
            // Fetched while the instance still exists, because the scene has to be released after
            // the instance is gone.
            TScene* scene = instance->GetInstancedScene();
            ASSERT_NE(nullptr, scene);
            ASSERT_NE(nullptr, scene->GetTreeRoot());
            EXPECT_EQ(2, CountChildren(scene->GetTreeRoot()));
            DisposeNodes(nodes);
            // Disposing of the instance does not give back the caller's reference to the scene, so
            // that is done separately, and after the instance that refers to it.
            scene->Release();
        } else {
            ASSERT_EQ(2, nodes->Count());
            auto* left = static_cast<TSceneNode*>(nodes->At(1));
            auto* right = static_cast<TSceneNode*>(nodes->At(2));
            TString255 name;
            left->GetName(name);
            EXPECT_EQ("Left", Text(name));
            // The nodes arrive detached from the root of the file, ready to be inserted into
            // another scene.
            EXPECT_EQ(nullptr, left->Parent());
            // The root of this scene stands at (0, 0, 5), as the next test checks. Detached from
            // it, the nodes would lose that offset, so it is worked into their own positions: both
            // show it as z = 5.
            EXPECT_EQ((Vector3{1, 0, 5}), left->GetPosition()) << "placed by the root";
            EXPECT_EQ((Vector3{0, 1, 5}), right->GetPosition());
            DisposeNodes(nodes);
        }
    }
}

TEST_F(LibraryItems, TheSceneToWriteIsTheWholeSceneAndABrokenFileRaises) {
    const std::unique_ptr<TSceneLibraryItem> item = Load<TSceneLibraryItem>(WriteSceneFile("Room.scn"));
    // Unlike GetObject, this gives the scene with its root, whatever the browser's setting for
    // instances is, and the caller releases it.
    auto* scene = static_cast<TScene*>(item->GetObjectToWrite());
    ASSERT_NE(nullptr, scene);
    ASSERT_NE(nullptr, scene->GetTreeRoot());
    EXPECT_EQ(2, CountChildren(scene->GetTreeRoot()));
    // The root keeps its own position here; nothing is worked into the children.
    EXPECT_EQ((Vector3{0, 0, 5}), scene->GetTreeRoot()->GetPosition());
    scene->Release();

    const std::unique_ptr<TSceneLibraryItem> broken =
        Load<TSceneLibraryItem>(WriteTextFile("Broken.scn", "3DC {\r\n kind scn\r\n}\r\nsc {\r\n nm \"a\""));
    const auto raised = CatchRaisedFailure([&] { broken->GetObject(); });
    EXPECT_TRUE(raised.has_value()) << "the reader's failure reaches the caller";
}

// The starter library ------------------------------------------------------------------------------

TEST_F(LibraryItems, TheStarterLibraryInTheDefaultFoldersIsListedAndReadByItsPages) {
    namespace fs = std::filesystem;
    // The lights, cameras and primitives the files hold are the program's modules' components.
    fs::create_directories(fs::path(fFolder.Path()) / "Extensions");
    // Just the modules these files depend on are copied, and the scan starts from the test's
    // folder. It has to run before any file is read, or the lights, cameras and primitives in them
    // would have no component to be made from.
    for (const char* module : {"Lights", "Cameras", "Primitives"})
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / module,
                 fs::path(fFolder.Path()) / "Extensions" / module, fs::copy_options::recursive);
    ASSERT_TRUE(ScanExtensionModules(fFolder.Path().c_str(), nullptr));
    BrowserModule& module = OpenBrowser();
    struct Case {
        OSType kind;
        std::vector<std::string> names;
        std::vector<OSType> nodes; ///< per top-level node of each file: 'lite', 'came' or 'obj '
    };
    // Names are compared in the order the family lists them, and so is their number, so a file
    // added to the starter library needs an entry here. `nodes` applies to every file of its row:
    // each light file holds one light, while Lit Sphere holds an object followed by a light.
    const Case kCases[] = {{'litd', {"Distant Light", "Point Light", "Spot Light"}, {'lite'}},
                           {'camd', {"Conical Camera", "Parallel Camera"}, {'came'}},
                           {'scn ', {"Lit Sphere"}, {'obj ', 'lite'}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.names.front());
        TBrowserPage* page = module.FindPage(c.kind);
        ASSERT_NE(nullptr, page);
        // The page's default family is the library's folder in the program's folder.
        const TDynamicArray* list = module.GetPrefs().familyPaths[PageListIndex(page->GetPageViewId())];
        ASSERT_EQ(1, list->Count());
        TString255 folder;
        // The default path is stored relative to the program's folder. The page thus reads the
        // library that was built, although the modules were scanned from the test's folder.
        ResolveFamilyPath(reinterpret_cast<const char*>(list->Get(1)), TString255(TESSERA_PROGRAM_FOLDER "/"), folder);
        page->ScanFolder(folder);
        ASSERT_EQ(1, page->GetFamilies().CountFamilies());
        TLibraryFamily* family = page->GetFamilies().GetFamily(1);
        std::vector<std::string> names;
        for (int32_t i = 1; i <= family->CountItems(); ++i) {
            TLibraryItem* item = family->GetItem(i);
            TString255 text;
            item->GetDisplayName(text);
            names.push_back(Text(text));
            EXPECT_EQ(c.kind, item->GetKind());
            item->GetComment(text);
            EXPECT_NE(ListItem(18050, 2), Text(text)) << names.back() << " has a comment of its own";
            // Lights and cameras come as lists of nodes too. The expected kinds rely on the
            // setting left at its default, which delivers a scene as its nodes and not as one
            // instance.
            auto* nodes = static_cast<TPointerList*>(item->GetObject());
            ASSERT_NE(nullptr, nodes) << names.back();
            std::vector<OSType> kinds;
            std::vector<TMaster*> masters; // of the file's scene: whoever inserts the nodes releases them
            for (int32_t n = 1; n <= nodes->Count(); ++n) {
                auto* node = static_cast<TSceneNode*>(nodes->At(n));
                if (auto* light = dynamic_cast<TLightNode*>(node))
                    kinds.push_back(light->GetLightComponent() ? 'lite' : 0);
                else if (auto* camera = dynamic_cast<TCameraNode*>(node))
                    kinds.push_back(camera->GetCameraComponent() ? 'came' : 0);
                else if (auto* object = dynamic_cast<TObjectNode*>(node)) {
                    // A node that came without its master is entered as 0, as are the lights and
                    // cameras without a component. A missing module then shows up as a mismatch
                    // even when the number of nodes is right.
                    kinds.push_back(object->GetMaster() ? 'obj ' : 0);
                    // Noted now because the nodes are disposed of before the masters are released
                    // and cannot be asked for them any more.
                    if (object->GetMaster()) masters.push_back(object->GetMaster());
                } else
                    kinds.push_back(0);
            }
            // EXPECT and not ASSERT, so that a mismatch still lets the nodes and masters below be
            // freed.
            EXPECT_EQ(c.nodes, kinds) << names.back() << ": its nodes, each with its component or master";
            DisposeNodes(nodes);
            for (TMaster* master : masters) master->Release();
        }
        EXPECT_EQ(c.names, names);
        page->GetFamilies().RemoveFamily(family); // its items use the page's caches
    }
}

// Renaming ------------------------------------------------------------------------------------------

TEST_F(LibraryItems, RenamingMovesTheFileAndABadOrTakenNameGoesToTheRetryDialog) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::pair<OSType, const char*>> answers; ///< retry dialogs, in order
        const char* after;                                   ///< the file's name afterwards
    };
    // A name is given without its extension, and the item keeps the old one: "Pine" becomes
    // "Pine.shd". An answer with a name retries with it, and a cancelled dialog leaves "Oak.shd"
    // as it was.
    const Case kCases[] = {
        {"a plain name", "Pine", {}, "Pine.shd"},
        {"an empty name, then one typed", "", {{kRetryItem, "Elm"}}, "Elm.shd"},
        {"a name leaving the folder, cancelled", "../Evil", {{kCancelItem, nullptr}}, "Oak.shd"},
        {"the name of another file, cancelled", "Other", {{kCancelItem, nullptr}}, "Oak.shd"},
        {"the name of another file, then a free one", "Other", {{kRetryItem, "Ash"}}, "Ash.shd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh folder, since a successful rename would leave the next one
        // without its Oak.shd.
        const TempFolder folder("browser-rename");
        const std::string oak = folder.File("Oak.shd");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is renamed.
        std::ofstream(oak) << "oak";
        std::ofstream(folder.File("Other.shd")) << "other";
        TShaderLibraryItem item(nullptr);
        item.GetFile().SetPath(oak.c_str(), false);
        // The answers are arranged before Rename is called, because a modal dialog keeps Rename
        // from returning until it is answered.
        for (const auto& answer : c.answers)
            window_test::AnswerModalDialog(
                Application(), answer.first, [typed = answer.second](KWindow& dialog) {
                    // A cancelling answer carries no name and leaves the field alone.
                    if (!typed) return;
                    auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(kFileNameFieldId));
                    ASSERT_NE(nullptr, field);
                    field->SetText(TString255(typed), false);
                });
        item.Rename(TString255(c.name));
        TString255 name;
        item.GetFile().GetName(name);
        // The item must follow its file: its own record of the name changes along with the name on
        // disk.
        EXPECT_EQ(c.after, Text(name));
        EXPECT_TRUE(fs::exists(folder.File(c.after)));
        std::ifstream other(folder.File("Other.shd"));
        EXPECT_EQ("other", std::string(std::istreambuf_iterator<char>(other), {})) << "never replaced";
        // Had "../Evil" been accepted, the file would have landed in the parent of the case's
        // folder, so that is where the test looks.
        EXPECT_FALSE(fs::exists(fs::path(folder.Path()).parent_path() / "Evil.shd"));
        EXPECT_EQ(0, Application().GetEventQueue().Count()) << "every dialog was answered";
    }
}

// Opening -------------------------------------------------------------------------------------------

TEST_F(LibraryItems, OpeningPostsTheOpenCommandOfTheItemsDocumentsWithACopyOfTheFile) {
    const std::string path = fFolder.File("Oak.lib");
    // Functions and not finished items, so that each item is made inside the loop and freed there.
    // Scene items share command 20 with a kind that names no particular type; the others use
    // command 24 with the kind of their own documents.
    const struct {
        std::function<TLibraryItem*()> make;
        int32_t command;
        int32_t kind;
    } kCases[] = {
        {[] { return new TSceneLibraryItem(LibraryItemType::kCamera, nullptr); }, 20, '****'},
        {[] { return new TShaderLibraryItem(nullptr); }, 24, 'shdr'},
        {[] { return new TDeformerLibraryItem(nullptr); }, 24, 'defo'},
        {[] { return new TBehaviorLibraryItem(nullptr); }, 24, 'treb'},
        {[] { return new TLinkLibraryItem(nullptr); }, 24, 'link'},
        {[] { return new TRenderFilterLibraryItem(nullptr); }, 24, 'post'},
    };
    const KEventQueue& queue = Application().GetEventQueue();
    // Counted beforehand, since the queue may already hold something that is not this test's.
    const int32_t before = queue.Count();
    for (const auto& c : kCases) {
        std::unique_ptr<TLibraryItem> item(c.make());
        item->GetFile().SetPath(path.c_str(), false);
        item->Open();
        // Never run (there is no such file): the application frees them when it goes.
        ASSERT_EQ(before + int32_t(&c - kCases) + 1, queue.Count());
        // The commands of earlier cases stay queued, so the one just posted is the last. The queue
        // counts from 1, which makes Count() its position.
        auto* open = dynamic_cast<KOpenFilesCommand*>(queue.At(queue.Count()));
        ASSERT_NE(nullptr, open);
        EXPECT_EQ(c.command, open->GetCommandNumber());
        ASSERT_EQ(1, open->GetFiles().Count());
        auto* file = static_cast<KFileSpec*>(open->GetFiles().At(1));
        // The item is freed at the end of this pass while the command stays in the queue, so a
        // command that pointed at the item's own file would be left with a dangling pointer.
        EXPECT_NE(&item->GetFile(), file) << "a copy";
        THeapString copied;
        file->GetPathString(copied);
        EXPECT_EQ(path, Text(copied));
        EXPECT_EQ(c.kind, open->GetDocumentKind());
    }
}

} // namespace TLibraryItemTestFile
