// Tests of the window a shown render opens for its result: the document takes its untitled name
// and opens its window, each finished tile is drawn into the window's image view as it finishes
// while the progress view follows, the window stays with the finished picture, closing it during
// the render asks whether to stop, and a hidden render opens no window.
#include "rendering/TRenderSession.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikView.h"
#include "platform/winapi/Clock.h"
#include "rendering/tests/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ResultWindowTestFile {

namespace {

using namespace session_test;

constexpr OSType kPngType = 0x504E4700; // 'PNG' and a zero byte

/// 256 x 256 pixels: 4 x 4 tiles of 64.
constexpr int16_t kSide = 256;
constexpr int kTiles = 16;

/// A window port with no surface (as the headless platform's) that notes where pixel maps are
/// drawn: the destination rectangles, in the order drawn.
class TPixMapPort final : public THeadlessPort {
public:
    TPixMapPort(std::vector<Rect16>& drawn, int& drawnElsewhere)
        : fDrawn(drawn), fDrawnElsewhere(drawnElsewhere) {}
    void DrawPixMap(KPixMap&, const Rect16&, const Rect16& destination, int16_t) override {
        if (std::this_thread::get_id() != fThread) ++fDrawnElsewhere;
        fDrawn.push_back(destination);
    }
    using KPort::DrawPixMap;

private:
    std::vector<Rect16>& fDrawn;
    int& fDrawnElsewhere;
    const std::thread::id fThread = std::this_thread::get_id(); // the program thread
};

/// A pixel map that takes what it is given and draws nothing: the headless platform makes none,
/// and without one an image draws nothing into a port.
class TNullPixMap final : public KPixMap {
public:
    void AllocateForDevice(intptr_t, intptr_t) override {}
    void SetFontInfo(intptr_t, intptr_t, intptr_t) override {}
    void Reset(intptr_t, intptr_t, intptr_t) override {}
};

/// Gives the output image a pixel map when a frame begins, on the render process, before any
/// tile is taken.
class TPixMapGiver final : public TRenderJobListener {
public:
    explicit TPixMapGiver(TRenderSession& session) : fSession(session) {}
    void OnRenderProgress(const TRenderJobInfo*, int32_t kind, TRendererComponent*, int32_t) override {
        if (kind == 2 && fSession.GetOutputImage()) fSession.GetOutputImage()->SetPixMap(new TNullPixMap);
    }
    void AllocThreadRenderers(int32_t) override {}
    void StoreThreadRenderer(TRendererComponent*, int32_t) override {}
    void RedrawStatusView() override {}

private:
    TRenderSession& fSession;
};

/// A platform whose windows draw into `TPixMapPort`s.
class RecordingPlatform {
public:
    RecordingPlatform() {
        fPlatform.SetPortMaker([this] { return new TPixMapPort(fDrawn, fDrawnElsewhere); });
    }
    THeadlessPlatform& Platform() { return fPlatform; }
    /// Where pixel maps were drawn so far, in order, in every window.
    const std::vector<Rect16>& DrawnRects() const { return fDrawn; }
    /// How many of them were drawn on another thread than the program's.
    int DrawnElsewhere() const { return fDrawnElsewhere; }

private:
    std::vector<Rect16> fDrawn;
    int fDrawnElsewhere = 0;
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

/// The image documents the application holds (the result document stays there once shown).
std::vector<TPlugInImageDocument*> ImageDocuments() {
    std::vector<TPlugInImageDocument*> documents;
    if (KApplication* application = GetApplication())
        for (int32_t i = 1; i <= application->GetDocuments().Count(); ++i)
            if (auto* document = dynamic_cast<TPlugInImageDocument*>(
                    static_cast<KDocument*>(application->GetDocuments().At(i))))
                documents.push_back(document);
    return documents;
}

/// The tiles of the 4 x 4 frame in the order the scan hands them out.
std::vector<Rect16> TilesInScanOrder() {
    std::vector<Rect16> tiles;
    for (int16_t top = 0; top < kSide; top = int16_t(top + 64))
        for (int16_t left = 0; left < kSide; left = int16_t(left + 64))
            tiles.push_back(Rect16{top, left, int16_t(top + 64), int16_t(left + 64)});
    return tiles;
}

/// What the result window showed while the render ran, and at its end.
struct TShown {
    std::vector<std::vector<Rect16>> drawnBeforeTile; // the rects drawn when each tile began
    std::vector<double> progressBeforeTile;           // the progress view's share then
    std::vector<Rect16> drawnAtEnd;
    int drawnElsewhere = 0;
    std::string titleWhileRendering;
    std::string untitledName; // the first name of a new document
    std::string title;
    bool windowOpen = false;
    bool documentIdle = false;
    bool documentKeptImage = false;
    bool sessionForgotDocument = false;
};

/// Renders the 256 x 256 still shown, on one thread or on `processors` workers; with one
/// thread, notes what the window shows when each tile begins.
TShown RenderShown(const char* processors) {
    OSThreadingScope threading(processors);
    RecordingPlatform recording;
    TSessionEnvironment environment;
    TShown shown;
    TRenderSession session(&environment.Scene());
    TPixMapGiver giver(session);
    session.SetJobListener(&giver);
    const auto watch = [&](const Rect16&, int) {
        shown.drawnBeforeTile.push_back(recording.DrawnRects());
        TPlugInImageDocument* document = session.GetResultDocument();
        TProgressView* progress = document ? document->GetProgressView() : nullptr;
        shown.progressBeforeTile.push_back(progress ? double(progress->GetDone()) / progress->GetTotal()
                                                    : -1);
        if (KWindow* window =
                document && document->GetImageView() ? document->GetImageView()->GetWindow() : nullptr) {
            TString255 title;
            window->GetTitle(title);
            shown.titleWhileRendering = title.GetText();
        }
    };
    if (std::string(processors) == "1") gLog.onTile = watch;
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, kSide, kSide, kPngType, environment.File("shown.png"));
    ResetUntitledCounterForTesting();
    EXPECT_NO_FAILURE(session.StartRender(settings, true, true, 0));
    gLog.onTile = nullptr;
    shown.drawnAtEnd = recording.DrawnRects();
    shown.drawnElsewhere = recording.DrawnElsewhere();
    shown.sessionForgotDocument = session.GetResultDocument() == nullptr;
    {
        TString255 untitled;
        ResetUntitledCounterForTesting();
        TPlugInImageDocument(nullptr, nullptr, false).MakeUntitledName(untitled);
        shown.untitledName = untitled.GetText();
    }
    const std::vector<TPlugInImageDocument*> documents = ImageDocuments();
    EXPECT_EQ(documents.size(), 1u) << "the result document stays with the application";
    if (documents.size() == 1) {
        TPlugInImageDocument* document = documents[0];
        TTessikView* view = document->GetImageView();
        KWindow* window = view ? view->GetWindow() : nullptr;
        shown.windowOpen = window && window->IsShown();
        if (window) {
            TString255 title;
            window->GetTitle(title);
            shown.title = title.GetText();
        }
        shown.documentIdle = !document->IsBusy();
        shown.documentKeptImage = document->GetImage() != nullptr;
        // The user closes the window: nothing to save, the window goes with the document.
        EXPECT_EQ(document->GetChangeCount(), 0);
        EXPECT_NO_FAILURE(document->Close());
        document->Free();
        EXPECT_TRUE(recording.Platform().GetPeers().empty());
    }
    return shown;
}

TEST(ResultWindow, AShownRenderOpensItsUntitledWindowAndDrawsEachTileAsItFinishes) {
    const TShown shown = RenderShown("1");
    ASSERT_EQ(shown.drawnBeforeTile.size(), size_t(kTiles));
    const std::vector<Rect16> tiles = TilesInScanOrder();
    for (int k = 0; k < kTiles; ++k) {
        // When tile k begins, exactly the tiles before it have been drawn, in the order they
        // finished: the image view shows the render as it goes.
        const std::vector<Rect16> finished(tiles.begin(), tiles.begin() + k);
        EXPECT_EQ(shown.drawnBeforeTile[size_t(k)], finished) << "when tile " << k << " began";
        // The progress view: pixels done as the dispatcher counted them when it handed out the
        // last finished tile (the pixels before the tile it had handed out before that one).
        if (k >= 2)
            EXPECT_DOUBLE_EQ(shown.progressBeforeTile[size_t(k)], double(k - 2) / kTiles) << "tile " << k;
    }
    EXPECT_EQ(shown.drawnAtEnd.size(), size_t(kTiles)) << "the last tile is drawn too";
    // The window opens with the document's untitled name; the finished still takes the name of
    // its file, and the window stays open showing it.
    EXPECT_EQ(shown.titleWhileRendering, shown.untitledName);
    EXPECT_EQ(shown.title, "shown.png");
    EXPECT_TRUE(shown.windowOpen);
    EXPECT_TRUE(shown.documentIdle);
    EXPECT_TRUE(shown.documentKeptImage);
    EXPECT_TRUE(shown.sessionForgotDocument);
}

TEST(ResultWindow, TilesRenderedOnWorkersAreDrawnOnTheRenderProcessEachOnce) {
    const TShown shown = RenderShown("4");
    // Every tile is drawn once it is done, in the order the workers finish them, and only on the
    // program's thread, where the render process serves the workers' calls.
    std::vector<Rect16> drawn = shown.drawnAtEnd;
    const auto before = [](const Rect16& a, const Rect16& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    };
    std::sort(drawn.begin(), drawn.end(), before);
    EXPECT_EQ(drawn, TilesInScanOrder());
    EXPECT_EQ(shown.drawnElsewhere, 0);
    EXPECT_TRUE(shown.windowOpen);
    EXPECT_TRUE(shown.documentIdle);
}

TEST(ResultWindow, ClosingTheWindowDuringARenderAsksWhetherToStopIt) {
    struct Case {
        const char* name;
        int16_t answer; // the item of alert 5001 the user clicks
        bool stops;
    };
    const Case kCases[] = {{"go on: the render finishes and saves", 1, false},
                           {"stop: the render ends, the window keeps what was rendered", 2, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OSThreadingScope threading("1");
        CooperativeThreads threads;
        RecordingPlatform recording;
        recording.Platform().SetDialogItemHit(c.answer);
        TSessionEnvironment environment;
        const std::string path = environment.File("closed.png");
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, kSide, kSide, kPngType, path);
        // Each tile takes a while: the render process gives the program thread its turn.
        gLog.onTile = [](const Rect16&, int) { winapi::AdvanceClock(100); };
        session.StartRender(settings, true, false, 0);
        CooperativeThreads::YieldUntil([&] { return !gLog.Rects().empty() || !session.IsRendering(); });
        ASSERT_TRUE(session.IsRendering());
        TPlugInImageDocument* document = session.GetResultDocument();
        ASSERT_TRUE(document && document->GetImageView());
        KWindow* window = document->GetImageView()->GetWindow();
        ASSERT_NE(window, nullptr);
        window->CloseRequest();
        EXPECT_EQ(recording.Platform().CallsStartingWith("DialogRun 5001").size(), 1u);
        CooperativeThreads::YieldUntil([&] { return !session.IsRendering(); });
        ASSERT_FALSE(session.IsRendering());
        EXPECT_EQ(gLog.Rects().size() < size_t(kTiles), c.stops);
        EXPECT_EQ(std::filesystem::exists(path), !c.stops);
        // Either way the window stays: a running render is never closed under the user.
        ASSERT_EQ(ImageDocuments().size(), 1u);
        EXPECT_EQ(ImageDocuments()[0], document);
        EXPECT_TRUE(window->IsShown());
        EXPECT_FALSE(document->IsBusy());
        document->SetChangeCount(0);
        EXPECT_NO_FAILURE(document->Close());
        document->Free();
    }
}

TEST(ResultWindow, AHiddenRenderOpensNoWindowAndLetsItsDocumentGo) {
    OSThreadingScope threading("1");
    RecordingPlatform recording;
    TSessionEnvironment environment;
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, kSide, kSide, kPngType, environment.File("hidden.png"));
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
    EXPECT_TRUE(recording.DrawnRects().empty());
    EXPECT_TRUE(recording.Platform().GetPeers().empty());
    EXPECT_EQ(TSessionEnvironment::CountWrongPixels(environment.File("hidden.png"), kSide, kSide), 0);
}

} // namespace

} // namespace ResultWindowTestFile
