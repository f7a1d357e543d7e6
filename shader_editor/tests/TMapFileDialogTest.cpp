// The map panels with the image module: the map file dialog run headless (cancelled, or a chosen
// image arriving as the panel's map), its storage options, and a filter command run on the
// panel's image through a temporary document that is finished afterwards.
#include "shader_editor/TMapView.h"

#include "controls/KButton.h"
#include "foundation/KCommand.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "imaging/TMovieRef.h"
#include "shader_editor/TMapOpenEvent.h"
#include "shader_editor/TMapPanels.h"
#include "shading/TImageMap.h"
#include "shading/TMapDocument.h"
#include "shading/TTextureMapParams.h"
#include "shading/tests/HandOverTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TMapFileDialogTestFile {

namespace {

using hand_over_test::HandOverTest;

/// A handler behind a panel: keeps the commands posted to it and the events that reach it.
class TPanelOwner final : public KEventHandler {
public:
    ~TPanelOwner() override {
        for (KCommand* command : posted) delete command;
    }
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    void DoEvent(int32_t eventNumber, KObject*, void*) override { events.push_back(eventNumber); }
    std::vector<KCommand*> posted;
    std::vector<int32_t> events;
};

/// A movie kind whose file type is `key`, named `name`.
class TNamedMovieKind final : public TMovieRef {
public:
    TNamedMovieKind(OSType key, const char* name) {
        KFileType type;
        type.SetKey(key);
        type.AddType(key);
        TString255 text;
        text.SetText(name);
        type.SetName(text);
        SetFileType(type);
    }
};

constexpr OSType kTestMovieType = 'TMV\0', kHiddenMovieType = 'HID\0', kPNGType = 'PNG\0';

class MapFileDialogTest : public HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        fApplication->AddMovieKind(new TNamedMovieKind(kTestMovieType, "Test movie"));
        fApplication->AddMovieKind(new TNamedMovieKind(kHiddenMovieType, "#hidden"));
        fPanel = std::make_unique<TTextureMapView>();
        fPanel->SetNextHandler(&fOwner);
    }
    void TearDown() override {
        SetMapImageCommandMaker(nullptr);
        fPanel.reset();
        HandOverTest::TearDown();
    }
    /// Posts a step that answers the next modal window: `body` sees it, then it is dismissed with
    /// `item`.
    void AnswerNextModal(OSType item, std::function<void(KWindow&)> body) {
        fApplication->PostEvent(new window_test::TTestEvent([this, item, body] {
            KWindow* window = fApplication->GetFrontModalWindow();
            if (!window) return;
            body(*window);
            window->DismissDialog(item, false);
        }));
    }

    TPanelOwner fOwner;
    std::unique_ptr<TTextureMapView> fPanel;
};

TEST_F(MapFileDialogTest, ACancelledDialogAnswersFalseAndChangesNothing) {
    TImageMap* map = new TImageMap;
    map->AllocateMap(2, 2, 24);
    fPanel->SetMap(map, nullptr, false, true);
    EXPECT_FALSE(fPanel->HandleMapCommand(kOpenMapCommand));
    EXPECT_TRUE(fOwner.posted.empty());
    EXPECT_TRUE(fOwner.events.empty());
    EXPECT_EQ(map, fPanel->GetMap());
}

TEST_F(MapFileDialogTest, AChosenImageIsPostedToTheImageModuleAndArrivesAsThePanelsMap) {
    Write(*Filled(4, 2, 0x336699), "wood.png", kPNGType);
    fPlatform->SetOpenChoice(Path("wood.png"), kPNGType);
    EXPECT_TRUE(fPanel->HandleMapCommand(kOpenMapCommand));
    ASSERT_EQ(1u, fOwner.posted.size());
    auto* event = dynamic_cast<TMapOpenEvent*>(fOwner.posted[0]);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(kChooseMapCommand, event->GetCommandNumber());
    EXPECT_EQ(kImageFileKind, event->GetFileKind());
    EXPECT_EQ(0, event->GetStorage());
    EXPECT_EQ(fPanel.get(), event->GetPanel());
    EXPECT_TRUE(fOwner.events.empty()) << "nothing arrived yet";

    EXPECT_NO_FAILURE(event->DoIt());
    TImageMap* map = fPanel->GetMap();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(4, map->GetWidth());
    EXPECT_EQ(2, map->GetHeight());
    EXPECT_EQ(std::vector<uint32_t>(8, 0x336699), Pixels(*map));
    EXPECT_EQ(TImageMap::kStorePixels, map->GetStorageKind());
    EXPECT_EQ(std::vector<int32_t>{kMapChangedEvent}, fOwner.events);
}

TEST_F(MapFileDialogTest, AnOpenEventWhosePanelIsGoneDeliversToNobody) {
    Write(*Filled(2, 2, 0x112233), "wood.png", kPNGType);
    fPlatform->SetOpenChoice(Path("wood.png"), kPNGType);
    ASSERT_TRUE(fPanel->ChooseMapFile());
    ASSERT_EQ(1u, fOwner.posted.size());
    fPanel.reset();
    EXPECT_NO_FAILURE(fOwner.posted[0]->DoIt()); // the image is freed, nothing else happens
    EXPECT_TRUE(fOwner.events.empty());
}

TEST_F(MapFileDialogTest, TheStorageOptionsForceMoviesExternalAndAskForImages) {
    EXPECT_TRUE(IsMovieFileType(kTestMovieType));
    EXPECT_FALSE(IsMovieFileType(kHiddenMovieType)) << "a name beginning with # is skipped";
    EXPECT_FALSE(IsMovieFileType(kPNGType));

    // A movie type selected: the flag becomes external; an image type leaves it.
    int32_t flag = 0;
    EXPECT_EQ(0, MapStorageOptions(&flag, kFileTypeChangedMessage, kPNGType, 0, 0));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(0, MapStorageOptions(&flag, kFileTypeChangedMessage, kTestMovieType, 0, 0));
    EXPECT_EQ(1, flag);

    // The options button with a movie type only tells that movies are stored externally.
    flag = 0;
    EXPECT_EQ(0, MapStorageOptions(&flag, kStorageOptionsMessage, kTestMovieType, 0, 0));
    const std::vector<std::string> alerts = fPlatform->CallsStartingWith("DialogRun");
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find(kMovieStorageText)) << alerts[0];
    EXPECT_EQ(nullptr, fApplication->GetFrontModalWindow()) << "no storage dialog";
    EXPECT_EQ(0, flag);

    // With an image type dialog 6013: "extn" chosen with OK makes the flag 1; Cancel keeps it.
    struct Case {
        OSType item;
        int32_t flag;
    };
    for (const Case& c : {Case{kOKItem, 1}, Case{'cncl', 0}}) {
        flag = 0;
        bool internalOn = false;
        AnswerNextModal(c.item, [&](KWindow& dialog) {
            auto* internal = dynamic_cast<KRadio*>(dialog.FindSubView(kInternalStorageId));
            auto* external = dynamic_cast<KRadio*>(dialog.FindSubView(kExternalStorageId));
            ASSERT_NE(nullptr, internal);
            ASSERT_NE(nullptr, external);
            internalOn = internal->IsOn();
            internal->SetOn(false, false);
            external->SetOn(true, false);
        });
        EXPECT_EQ(0, MapStorageOptions(&flag, kStorageOptionsMessage, kPNGType, 0, 0));
        EXPECT_TRUE(internalOn) << "flag 0 shows internal storage";
        EXPECT_EQ(c.flag, flag);
        EXPECT_EQ(nullptr, fApplication->GetFrontModalWindow()) << "the dialog is closed";
    }
}

/// The filter of the test: records the document it was given and answers a 3 x 3 image through
/// the panel's image-taking operation, as the hand-over filter does.
class TRecordingFilter final : public KCommand {
public:
    TRecordingFilter(TMapDocument* document, TMapView* panel)
        : KCommand(kImageFilterCommand, nullptr, false, false, nullptr), fDocument(document), fPanel(panel) {}
    void DoIt() override {
        ++gRuns;
        gHandedOver = fDocument->GetImage();
        fDocument->SetStaysOpen(gStays);
        fDocument->SetChangeCount(4);
        fPanel->ClearMap(); // the document's image is the map, which the filter disposes of
        delete fDocument->ForgetImage();
        fDocument->SetImage(gProduced.release());
        fPanel->TakeMapImage(*fDocument);
    }
    static KCommand* Make(int32_t number, TMapDocument* document, TMapView* panel) {
        gNumbers.push_back(number);
        return new TRecordingFilter(document, panel);
    }
    static inline std::unique_ptr<TPaletteImage> gProduced;
    static inline int gRuns = 0;
    static inline TPaletteImage* gHandedOver = nullptr;
    static inline bool gStays = false;
    static inline std::vector<int32_t> gNumbers;

private:
    TMapDocument* fDocument;
    TMapView* fPanel;
};

/// Records the image module's commands made for a panel and the image each document held.
struct TMadeCommands {
    static KCommand* Make(int32_t number, TMapDocument* document, TMapView*) {
        numbers.push_back(number);
        images.push_back(document->GetImage());
        return nullptr;
    }
    static inline std::vector<int32_t> numbers;
    static inline std::vector<TPaletteImage*> images;
};

TEST_F(MapFileDialogTest, AcquireExportAndSaveRunOnTemporaryDocuments) {
    SetMapImageCommandMaker(&TMadeCommands::Make);
    auto* map = new TImageMap;
    map->AllocateMap(2, 2, 24);
    fPanel->SetMap(map, nullptr, false, true);
    const int32_t documents = fApplication->GetDocuments().Count();
    EXPECT_TRUE(fPanel->HandleMapCommand(kAcquireMapCommand));
    EXPECT_TRUE(fPanel->HandleMapCommand(kExportMapCommand));
    EXPECT_EQ(std::vector<int32_t>({kImageAcquireCommand, kImageExportCommand}), TMadeCommands::numbers);
    EXPECT_EQ(std::vector<TPaletteImage*>({nullptr, map}), TMadeCommands::images)
        << "an empty document to acquire into, the map's image to export";
    EXPECT_EQ(map, fPanel->GetMap()) << "the map is not freed with the documents";
    EXPECT_EQ(documents, fApplication->GetDocuments().Count()) << "both closed";

    // Saving asks for a file through the document's save command; cancelled, the silent failure
    // goes on after the document was finished.
    EXPECT_FAILURE(fPanel->HandleMapCommand(kSaveMapImageCommand), 0);
    EXPECT_EQ(1u, fPlatform->CallsStartingWith("ChooseFileToSave").size());
    EXPECT_EQ(map, fPanel->GetMap());
    EXPECT_EQ(documents, fApplication->GetDocuments().Count());
}

TEST_F(MapFileDialogTest, TheFilterTakesTheMapsImageAndItsResultBecomesTheMapWithTheOptionsKept) {
    SetMapImageCommandMaker(&TRecordingFilter::Make);
    for (bool stays : {false, true}) {
        TRecordingFilter::gRuns = 0;
        TRecordingFilter::gNumbers.clear();
        TRecordingFilter::gStays = stays;
        TRecordingFilter::gProduced = Filled(3, 3, 0xABCDEF);
        auto* map = new TImageMap;
        map->AllocateMap(2, 2, 24);
        fPanel->SetMap(map, nullptr, false, true);
        map->GetOwnParams().SetFlipHorizontal(true);
        map->GetOwnParams().SetTiled(true);
        const int32_t documents = fApplication->GetDocuments().Count();

        EXPECT_TRUE(fPanel->HandleMapCommand(kFilterMapCommand));
        ASSERT_EQ(1, TRecordingFilter::gRuns);
        EXPECT_EQ(std::vector<int32_t>{kImageFilterCommand}, TRecordingFilter::gNumbers);
        EXPECT_EQ(static_cast<TPaletteImage*>(map), TRecordingFilter::gHandedOver)
            << "the map's image is handed over";
        TImageMap* result = fPanel->GetMap();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(3, result->GetWidth());
        EXPECT_TRUE(result->GetActiveParams()->IsFlippedHorizontally()) << "the options are kept";
        EXPECT_TRUE(result->GetActiveParams()->IsTiled());
        EXPECT_EQ(nullptr, fPanel->GetLinkedDocument()) << "finished with";
        if (!stays) {
            EXPECT_EQ(documents, fApplication->GetDocuments().Count()) << "closed";
            continue;
        }
        auto* document = dynamic_cast<TMapDocument*>(fApplication->GetMostRecentDocument());
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(nullptr, document->GetImage());
        EXPECT_EQ(0, document->GetChangeCount());
        document->CloseAndFree();
    }
}

} // namespace

} // namespace TMapFileDialogTestFile
