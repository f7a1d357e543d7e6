// shader_editor/tests/TComponentDocumentTest.cpp - the component documents in the application on
// the virtual screen with the program's resources: their files (preview, header, components),
// their windows and titles, the chooser's changes as undoable commands, and the new-document
// command.
#include "shader_editor/TComponentDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TSceneApplication.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileType.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPixelAccessor.h"
#include "platform/win32/NativeControls.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shader_editor/ComponentDocCommands.h"
#include "shader_editor/ShaderEditorRegistrations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TComponentDocumentTestFile {

/// A component with a picture of the program's own ('PICT' 9400: 48 rows high) and one without.
constexpr OSType kPicturedID = 'glow', kPlainID = 'plai';
constexpr int16_t kOwnPicture = 9400;
// Less than the 64 rows of a preview, so it is the row where the picture ends and the white rest
// begins: rows 0 to 47 are tested for ink, rows 48 to 63 for plain white.
constexpr int32_t kOwnPictureRows = 48;
// The parameter that tells two 'parm' instances apart. Tests write a number under this key and
// read it back after saving, undo or redo.
constexpr OSType kLevelKey = 'trak';

/// What a written document holds, read back.
struct WrittenFile {
    std::vector<OSType> keys; ///< top-level keys in order
    // Stays false when the header has no 'prvw' token, so a missing flag and a false one look the
    // same here.
    bool previewFlag = false;
    OSType kind = 0;
    // Stays null unless a preview block was met at the top level, so test it before dereferencing.
    std::unique_ptr<TStoredImage> preview;
};

// Reads a written document without using the document classes, so the tests check the file itself.
// One class serves two levels: the outer recorder notes top-level keys, and a nested one with
// fInHeader set picks the flag and the kind out of the header. Both fill the same WrittenFile.
class TFileRecorder : public TTokenObject {
public:
    explicit TFileRecorder(WrittenFile& file) : fFile(file) {}
    bool ReadToken(OSType key, TStream& stream) override {
        if (fInHeader) {
            if (key == 'prvw')
                fFile.previewFlag = ReadBoolToken(stream);
            else if (key == 'kind')
                fFile.kind = ReadOSTypeToken(stream);
            else
                return TTokenObject::ReadToken(key, stream);
            return true;
        }
        // The key is noted before it is handled, so component blocks that go on to the base class
        // are recorded too. Keys inside the header never get here, because the fInHeader branch
        // returns first.
        fFile.keys.push_back(key);
        if (key == kLibraryHeaderKey) {
            // The nested recorder reads on from the same stream position and must consume the
            // whole header block, so that the outer one goes on at the next top-level key.
            TFileRecorder header(fFile);
            header.fInHeader = true;
            header.ReadBlock(stream);
            return true;
        }
        if (key == kComponentPreviewKey) {
            fFile.preview = std::make_unique<TStoredImage>();
            fFile.preview->ReadBlock(stream);
            return true;
        }
        return TTokenObject::ReadToken(key, stream);
    }

private:
    // A reference, not a copy: the WrittenFile has to outlive the recorder and is shared with the
    // nested header recorder.
    WrittenFile& fFile;
    bool fInHeader = false;
};

/// The 64 x 64 pixels of an image, row by row (0x00RRGGBB).
std::vector<uint32_t> PixelsOf(TStoredImage& image) {
    std::vector<uint32_t> pixels(64 * 64);
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    // One component of 32 bits makes each pixel a single uint32_t, so a row is 64 * 4 = 256 bytes
    // and pixel (v, h) lies at index v * 64 + h. The tests index the vector in this way.
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = 64 * 4;
    image.ReadRect(Rect32{0, 0, 64, 64}, desc, ChannelRange{0, 0, 1});
    return pixels;
}

/// The pixels of picture `id` drawn into a fresh preview image.
std::vector<uint32_t> DrawnPicture(int32_t id) {
    TStoredImage image;
    image.Allocate(64, 64, 32);
    DrawPictureIntoImage(id, image);
    return PixelsOf(image);
}

/// The application with the program's resources and the component document classes, the families
/// 'defo', 'link', 'post' and 'treb', each with the resource test module's parameter component
/// 'parm' (its parameter 'trak'; module resources without pictures), a built-in component with
/// the program's picture 9400 and one without a picture.
class ComponentDocuments : private extension_test::TInterfacesFirst,
                           public app_test::SceneApplicationWindows {
protected:
    // TInterfacesFirst is named first among the bases, so it is constructed before the application
    // base and destroyed after it. The body below then runs with the application already in place.
    ComponentDocuments() : SceneApplicationWindows({}) {
        TComponentRegistry& registry = *GetComponentRegistry();
        extension_test::RegisterResourceTestModule(registry, [] { return new TExternalComponent; });
        const std::pair<OSType, const char*> kFamilies[] = {
            {'defo', "Deformer"}, {'link', "Link"}, {'post', "Post-render filter"}, {'treb', "Motion"}};
        // Needs the registration above: the module is taken from the component which that call
        // entered, and the lookup result is dereferenced at once.
        TPlugInModule* module = registry.FindComponent(kParamTestFamily, kParamTestComponentID)->GetModule();
        for (const auto& [family, name] : kFamilies) {
            registry.RegisterFamily(
                name, family, nullptr, [] { return new TExternalComponent; }, 'void', nullptr);
            // The four families share one module and one component ID; the family is what tells
            // the entries apart. The resource ID is set in a second step, through a lookup that
            // needs the entry to exist.
            registry.AddPlugInComponent(family, "Parametric", kParamTestComponentID, module,
                                        &IID_IComponentMain, &CLSID_ParamTestComponent, nullptr, nullptr, 0);
            registry.FindComponent(family, kParamTestComponentID)->SetResourceID(kParamTestResourceID);
            registry.AddBuiltInComponent(family, "Glow", kPicturedID, &NewBuiltIn, "", nullptr, 0);
            registry.FindComponent(family, kPicturedID)->SetResourceID(kOwnPicture);
            // No SetResourceID follows, unlike for 'glow' above: this is the component without a
            // picture that the preview tests rely on.
            registry.AddBuiltInComponent(family, "Plain", kPlainID, &NewBuiltIn, "", nullptr, 0);
        }
        RegisterColorButtonClass(); // the parameter component's panel has a colour button
        RegisterComponentDocWindows();
    }
    ~ComponentDocuments() override {
        KApplication& application = Application();
        while (application.GetDocuments().Count() > 0) {
            // Lists count from 1, so At(Count()) is the last document. The loop ends because
            // closing takes the document out of the application's list, and the count is therefore
            // read anew each time round.
            auto* document =
                static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()));
            document->SetChangeCount(0); // closed without asking
            document->CloseAndFree();
        }
        // Gives back the references taken in New, after the documents that were shown in windows
        // are gone. The message loop then runs until idle while the application base still exists.
        for (TExternalComponent* component : fHeld) component->Release();
        winapi::testing::RunUntilIdle();
    }
    static TExternalComponent* NewBuiltIn(TComponentInfo*) { return new TExternalComponent; }

    /// A new instance held to the end of the test; 'parm' instances get `level`.
    TExternalComponent* New(OSType family, OSType id, int32_t level = 0) {
        // NewComponent hands over a reference, which goes to fHeld and is released in the
        // destructor. Callers can therefore pass the result on without releasing it. The check is
        // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        TExternalComponent* component = GetComponentRegistry()->NewComponent(family, id);
        EXPECT_NE(nullptr, component);
        if (!component) return nullptr;
        fHeld.push_back(component);
        if (id == kParamTestComponentID) component->GetParams().SetParam(kLevelKey, &level);
        return component;
    }
    static int32_t LevelOf(TExternalComponent* component) {
        // The answer for a null component, and for a parameter that GetParam leaves unwritten. No
        // test uses -1 as a level, so it cannot be mistaken for a real one.
        int32_t level = -1;
        if (component) component->GetParams().GetParam(kLevelKey, &level);
        return level;
    }
    /// A new document of the application's kind 12 or 13 with its window, then `family`.
    TComponentDocument& NewDocument(int16_t kindIndex, OSType family) {
        // The command returns no document, so the result is fetched as the application's most
        // recent one. In the tests below, index 1 leads to a TDeformLinkDocument and index 2 to a
        // TFilterBehaviorDocument.
        TNewComponentDocumentCommand command(kindIndex, family);
        command.DoIt();
        auto* document = dynamic_cast<TComponentDocument*>(Application().GetMostRecentDocument());
        EXPECT_NE(nullptr, document);
        return *document;
    }
    static std::unique_ptr<TMemoryStream> Written(TComponentDocument& document) {
        auto stream = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, 0);
        document.WritePrintSettings(*stream, 0, false); // what a save writes: no print settings
        // Writing leaves the position at the end; without the rewind a reader would find nothing.
        stream->Seek(0, SeekMode::FromStart);
        return stream;
    }
    static WrittenFile Read(TComponentDocument& document) {
        WrittenFile file;
        TFileRecorder recorder(file);
        // The temporary stream lives until the end of this full expression, so it is still there
        // for the whole read. The recorder fills `file` through its reference.
        recorder.ReadFromStream(*Written(document));
        return file;
    }

    TAlertRecorder fAlerts; // the test module's deliberately refused records
    // Holds one reference for each component made by New.
    std::vector<TExternalComponent*> fHeld;
};

// Files ------------------------------------------------------------------------------------------

TEST_F(ComponentDocuments, TheFileCarriesTheComponentsPictureOrTheListsPictureAsItsPreview) {
    struct Case {
        const char* what;
        OSType family;
        std::vector<OSType> ids;
        int32_t picture; ///< 0: no preview
    };
    // The two-behaviour case puts the plain component first and the two-filter case puts it last,
    // so the list's picture is shown not to depend on which entry comes first. The last two cases
    // reach "no preview" by different ways: a component without a picture, and no component at
    // all.
    const Case kCases[] = {
        {"one filter: its own picture", 'post', {kPicturedID}, kOwnPicture},
        {"two filters: the filters' picture", 'post', {kPicturedID, kPlainID}, 18110},
        {"two behaviours: the behaviours' picture", 'treb', {kPlainID, kPicturedID}, 18109},
        {"a filter without picture id", 'post', {kPlainID}, 0},
        {"no filters", 'post', {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TFilterBehaviorDocument document(nullptr, c.family);
        TPointerList list;
        for (OSType id : c.ids) list.Append(New(c.family, id));
        document.SetComponents(list);
        const WrittenFile file = Read(document);
        EXPECT_EQ(c.picture != 0, file.previewFlag);
        EXPECT_EQ(c.family, file.kind);
        std::vector<OSType> keys = {kLibraryHeaderKey};
        if (c.picture != 0) keys.push_back(kComponentPreviewKey);
        // One family key per component, after the header and the optional preview. Two filters
        // give header, preview, 'post', 'post'; an empty list adds nothing and leaves the header
        // alone.
        keys.insert(keys.end(), c.ids.size(), c.family);
        EXPECT_EQ(keys, file.keys);
        // The remaining checks need a preview image, which this case does not have.
        if (c.picture == 0) continue;
        ASSERT_NE(nullptr, file.preview);
        EXPECT_EQ(64, file.preview->GetWidth());
        EXPECT_EQ(64, file.preview->GetHeight());
        EXPECT_EQ(DrawnPicture(c.picture), PixelsOf(*file.preview));
    }
    // The pictures differ from each other, so that the cases above tell them apart.
    EXPECT_NE(DrawnPicture(18110), DrawnPicture(18109));
    EXPECT_NE(DrawnPicture(18110), DrawnPicture(kOwnPicture));
}

TEST_F(ComponentDocuments, APictureShorterThanThePreviewLeavesTheRowsBelowWhite) {
    const std::vector<uint32_t> pixels = DrawnPicture(kOwnPicture);
    int32_t nonWhite = 0;
    for (int32_t v = 0; v < kOwnPictureRows; ++v)
        for (int32_t h = 0; h < 64; ++h) nonWhite += pixels[size_t(v) * 64 + size_t(h)] != 0xFFFFFFu;
    // Without this check an image left entirely white would pass the test of the lower rows below.
    EXPECT_GT(nonWhite, 0);
    // Covers 16 rows of 64 pixels, 1024 in all. The ASSERT stops at the first wrong pixel and
    // reports its row and column instead of listing them all.
    for (int32_t v = kOwnPictureRows; v < 64; ++v)
        for (int32_t h = 0; h < 64; ++h)
            ASSERT_EQ(0xFFFFFFu, pixels[size_t(v) * 64 + size_t(h)]) << v << " " << h;
}

TEST_F(ComponentDocuments,
       ADeformerWithoutPictureIsWrittenWithoutPreviewAndAFailedPictureLeavesTheResources) {
    // 'plai' names no picture; 'parm' names 420, which its module's resources do not hold: the
    // failure is caught inside the module's resources, which are left again.
    for (OSType id : {kPlainID, OSType(kParamTestComponentID)}) {
        SCOPED_TRACE(id == kPlainID ? "no picture id" : "missing picture");
        TDeformLinkDocument document(nullptr, 'defo');
        document.SetComponent(New('defo', id, 5));
        // Both are noted before writing and compared afterwards. If the failed picture load left
        // the module's resources current, later lookups would go to the wrong place.
        KResourceFile* chain = GetAppContext()->GetCurrentChain();
        const HINSTANCE instance = GetCurrentInstance();
        const WrittenFile file = Read(document);
        EXPECT_EQ(chain, GetAppContext()->GetCurrentChain());
        EXPECT_EQ(instance, GetCurrentInstance());
        EXPECT_FALSE(file.previewFlag);
        EXPECT_EQ((std::vector<OSType>{kLibraryHeaderKey, 'defo'}), file.keys);
    }
}

TEST_F(ComponentDocuments, APictureIdAbove65535NamesTheResourceFileInItsHighWord) {
    // A second copy of the program's resource file, outside the current chain.
    KResourceFile* file = OpenResourceFile(TESSERA_DTA_PATH);
    ASSERT_NE(nullptr, file);
    // The file number goes into the high word and the picture number into the low one: file number
    // 3 would give 3 * 65536 + 18110 = 214718. The number is narrowed to 16 unsigned bits first,
    // so that no sign bits spread into the result.
    const int32_t inFile = int32_t(uint32_t(uint16_t(file->GetFileNumber())) << 16) | 18110;
    // Drawn while the normal chain is still current, because the plain number 18110 cannot be
    // found once the chain is cleared.
    const std::vector<uint32_t> expected = DrawnPicture(18110);
    KAppContext& context = *GetAppContext();
    KResourceFile* chain = context.GetCurrentChain();
    context.SetCurrentChain(nullptr); // nothing but the named file can answer now
    std::vector<uint32_t> fromFile;
    // An exception caught here is reported as a failure and the test goes on to restore the chain.
    // If it escaped, the application would be left without its resources.
    EXPECT_NO_THROW(fromFile = DrawnPicture(inFile));
    EXPECT_THROW(DrawnPicture(18110), TFailure);
    context.SetCurrentChain(chain);
    EXPECT_EQ(expected, fromFile);
    CloseResourceFile(file);
    // A file number no open file has: the current chain.
    EXPECT_EQ(expected, DrawnPicture(int32_t(0x7FF0u << 16) | 18110));
}

TEST_F(ComponentDocuments, EachWrittenDocumentReadsBackIntoAnEqualComponentOrList) {
    // A list, read by a document made without a family: it takes the header's kind.
    TFilterBehaviorDocument filters(nullptr, 'treb');
    TPointerList list;
    list.Append(New('treb', kParamTestComponentID, 40));
    list.Append(New('treb', kPlainID));
    // The levels 40 and 70 differ and a plain component stands between them, so a lost, swapped or
    // doubled entry shows up in the comparison by position.
    list.Append(New('treb', kParamTestComponentID, 70));
    filters.SetComponents(list);
    filters.SetComment(TString255("three"));
    TFilterBehaviorDocument filtersRead(nullptr, 0);
    filtersRead.ReadPrintSettings(*Written(filters), 0, 0); // what an open reads
    EXPECT_EQ(OSType('treb'), filtersRead.GetFamily());
    EXPECT_EQ(OSType('treb'), filtersRead.GetLibraryKind());
    ASSERT_EQ(3, filtersRead.GetComponents().Count());
    ASSERT_EQ(3, filtersRead.GetKeptCopies().Count());
    for (int32_t i = 1; i <= 3; ++i) {
        auto* read = static_cast<TExternalComponent*>(filtersRead.GetComponents().At(i));
        EXPECT_TRUE(read->IsEqual(static_cast<TExternalComponent*>(list.At(i)))) << i;
        EXPECT_TRUE(read->IsEqual(static_cast<TExternalComponent*>(filtersRead.GetKeptCopies().At(i)))) << i;
        EXPECT_NE(read, filtersRead.GetKeptCopies().At(i)) << "the kept copy is a clone";
    }
    EXPECT_EQ(70, LevelOf(static_cast<TExternalComponent*>(filtersRead.GetComponents().At(3))));
    TString255 comment;
    filtersRead.GetComment(comment);
    EXPECT_STREQ("three", comment.GetText());

    // One component, read by a document of its family.
    TDeformLinkDocument link(nullptr, 'link');
    TExternalComponent* original = New('link', kParamTestComponentID, 33);
    link.SetComponent(original);
    TDeformLinkDocument linkRead(nullptr, 'link');
    linkRead.ReadBody(*Written(link));
    ASSERT_NE(nullptr, linkRead.GetComponent());
    EXPECT_TRUE(linkRead.GetComponent()->IsEqual(original));
    EXPECT_EQ(33, LevelOf(linkRead.GetComponent()));
    ASSERT_NE(nullptr, linkRead.GetKeptCopy());
    EXPECT_NE(linkRead.GetComponent(), linkRead.GetKeptCopy());
}

TEST_F(ComponentDocuments, ASecondComponentUnderTheKeyReplacesTheFirst) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    WriteComponentRef(stream, New('defo', kParamTestComponentID, 1));
    WriteComponentRef(stream, New('defo', kParamTestComponentID, 2));
    stream.Seek(0, SeekMode::FromStart);
    TComponentReader reader('defo');
    reader.ReadFromStream(stream);
    // TakeComponent passes the reader's reference to the caller. This component did not come from
    // New, so fHeld does not know it and the test has to release it itself.
    TExternalComponent* kept = reader.TakeComponent();
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(2, LevelOf(kept));
    EXPECT_EQ(1, kept->GetRefCount());
    kept->Release(); // the first one read was released by the reader (ASan sees a leak otherwise)
}

// Windows ----------------------------------------------------------------------------------------

TEST_F(ComponentDocuments, ABehaviourDocumentsWindowIsTitledWithTheFamilyNameAndTheDocumentName) {
    TComponentDocument& document = NewDocument(2, 'treb');
    ASSERT_NE(nullptr, document.GetWindow());
    TString255 name, title;
    document.GetName(name);
    document.GetWindow()->GetTitle(title);
    // "Motion" is the name under which the fixture registered 'treb'; the title is built from that
    // name, not from the four-letter code.
    EXPECT_EQ("Motion Behavior: " + std::string(name.GetText()), title.GetText());
    EXPECT_NE(nullptr, dynamic_cast<TComponentDocWindow*>(document.GetWindow()));
    EXPECT_NE(nullptr, dynamic_cast<TFilterBehaviorDocument&>(document).GetListChooser());

    // No family is registered under this code, so there is no name to give and the call fails with
    // -5.
    TFilterBehaviorDocument unknown(nullptr, 'zzzz');
    EXPECT_FAILURE(unknown.GetFamilyName(title), -5);
}

TEST_F(ComponentDocuments, TheNewDocumentCommandAndTheApplicationMakeTheDocumentsOfTheirKinds) {
    TComponentDocument& filters = NewDocument(2, 'post');
    EXPECT_NE(nullptr, dynamic_cast<TFilterBehaviorDocument*>(&filters));
    EXPECT_EQ(kFilterBehaviorKind, filters.GetDocumentKind());
    EXPECT_EQ(OSType('post'), filters.GetFamily());
    EXPECT_EQ(OSType('post'), filters.GetLibraryKind());

    std::unique_ptr<KDocument> behaviours(
        Application().NewDocumentObject(kComponentFamilyKind, nullptr, 'treb'));
    auto* made = dynamic_cast<TFilterBehaviorDocument*>(behaviours.get());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(OSType('treb'), made->GetFamily());
    // Checked straight after the document is made, since the next one made takes over as the most
    // recent.
    EXPECT_EQ(behaviours.get(), Application().GetMostRecentDocument());
    std::unique_ptr<KDocument> kind13(Application().NewDocumentObject(kFilterBehaviorKind, nullptr, 'treb'));
    ASSERT_NE(nullptr, dynamic_cast<TFilterBehaviorDocument*>(kind13.get()));
    EXPECT_EQ(kind13.get(), Application().GetMostRecentDocument());
    std::unique_ptr<KDocument> deformer(Application().NewDocumentObject(kDeformLinkKind, nullptr, '****'));
    auto* single = dynamic_cast<TDeformLinkDocument*>(deformer.get());
    ASSERT_NE(nullptr, single);
    // The wildcard '****' is not stored as a family: the document starts with family 0.
    EXPECT_EQ(OSType(0), single->GetFamily());
    EXPECT_EQ(deformer.get(), Application().GetMostRecentDocument());
}

TEST_F(ComponentDocuments, OnlyTheControlChangeEventsMarkTheDocumentChangedAndCommit) {
    auto& document = dynamic_cast<TFilterBehaviorDocument&>(NewDocument(2, 'post'));
    // Opening the window may leave events in the queue. They are handled now so that the first
    // case does not count them as its own.
    Application().ProcessQueuedEvents();
    KWindow* window = document.GetWindow();
    struct Case {
        int32_t event;
        bool commits;
    };
    // Several refused numbers stand right beside accepted ones (5, 13, 41, 45 and 1601), so a
    // range that reaches one too far is noticed.
    const Case kCases[] = {{3, true},   {4, true},   {11, true},   {12, true},    {20, true},   {42, true},
                           {43, true},  {44, true},  {1500, true}, {1600, true},  {1, false},   {5, false},
                           {13, false}, {41, false}, {45, false},  {1601, false}, {1700, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.event);
        document.SetChangeCount(0);
        // The change count is reset for each case but the commands pile up, so the expected number
        // is relative: event 1500 must give before + 1, event 1700 exactly before.
        const int32_t before = document.CountCommands();
        window->DoEvent(c.event, window, nullptr);
        Application().ProcessQueuedEvents();
        EXPECT_EQ(c.commits, document.HasChanges());
        EXPECT_EQ(before + (c.commits ? 1 : 0), document.CountCommands());
    }
    // The document's files are the library types: the component documents' own, then the
    // scene and library-item types the browser scans.
    TPointerList types;
    // The list receives pointers to file type objects that the test has to delete. Their keys are
    // copied out first, and the objects are freed at the end.
    document.GetFileTypes(2, types);
    std::vector<OSType> keys;
    for (int32_t i = 1; i <= types.Count(); ++i)
        keys.push_back(static_cast<KFileType*>(types.At(i))->GetKey());
    EXPECT_EQ((std::vector<OSType>{'VTDF', 'VTLK', 'VTPF', 'VTBH', 'VT3F', 'VT4F', 'VTSF', 'VTBW'}), keys);
    for (int32_t i = 1; i <= types.Count(); ++i) delete static_cast<KFileType*>(types.At(i));
}

TEST_F(ComponentDocuments, AChangeInTheChooserIsOneUndoableCommandThatUndoAndRedoShow) {
    auto& document = dynamic_cast<TDeformLinkDocument&>(NewDocument(1, 'defo'));
    document.SetComponent(New('defo', kParamTestComponentID, 10));
    TSingleComponentChooser* chooser = document.GetSingleChooser();
    ASSERT_NE(nullptr, chooser);
    ASSERT_NE(nullptr, chooser->GetInstance());
    ASSERT_EQ(10, LevelOf(chooser->GetInstance()));
    KWindow* window = document.GetWindow();
    // Filling the chooser's controls sends change events: they are not the user's.
    Application().ProcessQueuedEvents();
    EXPECT_FALSE(document.HasChanges());
    const int32_t commandsBefore = document.CountCommands();

    // An event that is no control change changes nothing.
    window->DoEvent(1601, chooser, nullptr);
    Application().ProcessQueuedEvents();
    EXPECT_FALSE(document.HasChanges());
    EXPECT_EQ(commandsBefore, document.CountCommands());

    // The chooser's component view changes the parameter and tells its window.
    const int32_t changed = 60;
    // Setting the parameter directly tells nobody, so the event sent next plays the part of the
    // component view reporting the change.
    chooser->GetInstance()->GetParams().SetParam(kLevelKey, &changed);
    window->DoEvent(1600, chooser, nullptr);
    Application().ProcessQueuedEvents();
    EXPECT_TRUE(document.HasChanges());
    ASSERT_EQ(commandsBefore + 1, document.CountCommands());
    EXPECT_EQ(kComponentEditCommand, document.GetLastCommand()->GetCommandNumber());
    // The kept copy has moved on to the committed state, so the next change is compared with 60
    // and not with 10.
    EXPECT_EQ(60, LevelOf(document.GetKeptCopy()));

    document.UndoRedo(kUndoCommand);
    Application().ProcessQueuedEvents(); // showing the old state leaves the redo step in place
    EXPECT_EQ(10, LevelOf(chooser->GetInstance()));
    EXPECT_EQ(10, LevelOf(document.GetComponent()));
    // Undoing does not remove the command: it stays counted, ready for the redo below.
    EXPECT_EQ(commandsBefore + 1, document.CountCommands());
    document.UndoRedo(kRedoCommand);
    EXPECT_EQ(60, LevelOf(chooser->GetInstance()));
    EXPECT_EQ(60, LevelOf(document.GetComponent()));
}

TEST_F(ComponentDocuments, AChangeInTheListChooserIsOneUndoableCommandToo) {
    auto& document = dynamic_cast<TFilterBehaviorDocument&>(NewDocument(2, 'post'));
    TPointerList list;
    list.Append(New('post', kParamTestComponentID, 10));
    document.SetComponents(list);
    TMultipleComponentChooser* chooser = document.GetListChooser();
    ASSERT_NE(nullptr, chooser);
    ASSERT_EQ(1, chooser->GetInstances().Count());
    // Fetches the instance from the chooser at every call, so the checks still hold if undo or
    // redo puts another instance in its place.
    auto shown = [chooser] {
        return LevelOf(static_cast<TExternalComponent*>(chooser->GetInstances().At(1)));
    };
    const int32_t changed = 80;
    static_cast<TExternalComponent*>(chooser->GetInstances().At(1))
        ->GetParams()
        .SetParam(kLevelKey, &changed);
    const int32_t commandsBefore = document.CountCommands();
    document.GetWindow()->DoEvent(1600, chooser, nullptr);
    Application().ProcessQueuedEvents();
    ASSERT_EQ(commandsBefore + 1, document.CountCommands());
    EXPECT_EQ(kComponentEditCommand, document.GetLastCommand()->GetCommandNumber());

    document.UndoRedo(kUndoCommand);
    EXPECT_EQ(10, shown());
    document.UndoRedo(kRedoCommand);
    EXPECT_EQ(80, shown());
    // What is saved is what the chooser shows.
    TFilterBehaviorDocument read(nullptr, 0);
    // The reading document has no family of its own and takes it from the header. Level 80 shows
    // that the redone state was written, not the 10 the list was first given.
    read.ReadBody(*Written(document));
    ASSERT_EQ(1, read.GetComponents().Count());
    EXPECT_EQ(80, LevelOf(static_cast<TExternalComponent*>(read.GetComponents().At(1))));
}

} // namespace TComponentDocumentTestFile
