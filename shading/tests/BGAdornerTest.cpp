// The background adorner: the queue drawn last-first on a thread of its own, one stack for all
// its threads, the suspended start, and the failure rule (a text each time, an alert once).
#include "shading/BGAdorner.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "framework/KView.h"

#include <gtest/gtest.h>

#include <vector>

namespace BGAdornerTestFile {

namespace {

/// A port that records where text is drawn.
class TTextPort : public KPort {
public:
    void SetFont(const KFontSpec& font) override { fBold = (font.GetStyle() & 1) != 0; }
    void DrawText(const Rect16& rect, const TString&, int16_t, int16_t) override {
        fTextBoxes.push_back(rect);
    }
    std::vector<Rect16> fTextBoxes;
    bool fBold = false;
};

/// A view that records the areas it draws and fails while told to, drawing into a port of its
/// own.
class TRecordingView : public KView {
public:
    KPort* GetPort() override { return &fPort; }
    bool IsVisible() override { return true; }
    void Draw(KPort&, const Rect32& area) override {
        if (fFailWith) Failure(fFailWith, 0);
        fDrawn.push_back(area);
    }
    TTextPort fPort;
    std::vector<Rect32> fDrawn;
    int16_t fFailWith = 0;
};

/// An adorner that counts its failure texts and may draw in the foreground.
class TCountingAdorner : public BGAdorner {
public:
    bool WantsBackground(KView&, const Rect32&) override { return fBackground; }
    void DrawFailureText(KView& view) override {
        ++fFailureTexts;
        BGAdorner::DrawFailureText(view);
    }
    bool fBackground = true;
    int fFailureTexts = 0;
};

class BGAdornerTest : public ::testing::Test {
protected:
    BGAdornerTest() {
        InitCoThreads();
        fView.InitView(nullptr, nullptr, {0, 0}, {40, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    ~BGAdornerTest() override { DisposeCoThreads(); }

    void Draw(BGAdorner& adorner, const Rect32& area) {
        KPort* port = fView.GetPort();
        ASSERT_NE(nullptr, port);
        adorner.Draw(*port, fView, area);
    }
    /// The program thread yields until the adorner's thread has gone (at most 200 turns).
    static void RunUntilDone(BGAdorner& adorner) {
        for (int i = 0; i < 200 && adorner.IsRunning(); ++i) CoYield(0);
    }

    TRecordingView fView;
};

} // namespace

TEST_F(BGAdornerTest, AreasQueuedBeforeTheThreadRunsAreDrawnLastFirstOnOneStack) {
    TCountingAdorner adorner;
    EXPECT_EQ(kBGAdornerId, adorner.GetId());
    EXPECT_TRUE(adorner.IsOwned());
    const Rect32 first{0, 0, 10, 10};
    const Rect32 second{10, 10, 30, 40};
    Draw(adorner, first);
    Draw(adorner, second);
    EXPECT_TRUE(fView.fDrawn.empty()) << "nothing is drawn before the thread runs";
    EXPECT_EQ(2, adorner.CountQueued());
    ASSERT_TRUE(adorner.IsRunning()) << "one thread for both areas";
    const void* stack = adorner.GetStack();
    ASSERT_NE(nullptr, stack);

    RunUntilDone(adorner);
    EXPECT_FALSE(adorner.IsRunning()) << "the thread ends with its queue";
    ASSERT_EQ(2u, fView.fDrawn.size());
    EXPECT_EQ(second, fView.fDrawn[0]);
    EXPECT_EQ(first, fView.fDrawn[1]);

    // A later draw starts a new thread on the same stack.
    Draw(adorner, first);
    ASSERT_TRUE(adorner.IsRunning());
    EXPECT_EQ(stack, adorner.GetStack());
    RunUntilDone(adorner);
    EXPECT_EQ(3u, fView.fDrawn.size());
    EXPECT_EQ(stack, adorner.GetStack());
}

TEST_F(BGAdornerTest, AThreadStartedWhileSuspendedRunsOnlyAfterResume) {
    TCountingAdorner adorner;
    adorner.Suspend();
    Draw(adorner, {0, 0, 5, 5});
    for (int i = 0; i < 20; ++i) CoYield(0);
    EXPECT_TRUE(adorner.IsRunning());
    EXPECT_TRUE(fView.fDrawn.empty()) << "suspended";
    adorner.Resume();
    RunUntilDone(adorner);
    EXPECT_EQ(1u, fView.fDrawn.size());
}

TEST_F(BGAdornerTest, RemovingTheDrawerOrStoppingEndsTheThread) {
    struct Case {
        const char* what;
        void (*end)(BGAdorner&, KView&);
    };
    const Case cases[] = {
        {"DrawerRemoved", [](BGAdorner& a, KView& v) { a.DrawerRemoved(v); }},
        {"Stop", [](BGAdorner& a, KView&) { a.Stop(); }},
    };
    for (const Case& c : cases) {
        TCountingAdorner adorner;
        adorner.Suspend(); // it would otherwise finish at the first yield
        Draw(adorner, {0, 0, 5, 5});
        ASSERT_TRUE(adorner.IsRunning()) << c.what;
        c.end(adorner, fView);
        EXPECT_FALSE(adorner.IsRunning()) << c.what;
        EXPECT_EQ(0, adorner.GetThreadId()) << c.what;
    }
    EXPECT_TRUE(fView.fDrawn.empty());
}

TEST_F(BGAdornerTest, AFailureShowsItsTextEachTimeButIsRaisedOnceUntilADrawingCompletes) {
    TCountingAdorner adorner;
    adorner.fBackground = false;
    fView.fFailWith = 7;
    EXPECT_FAILURE(Draw(adorner, {0, 0, 5, 5}), 7);
    EXPECT_NO_FAILURE(Draw(adorner, {0, 0, 5, 5}));
    EXPECT_EQ(2, adorner.fFailureTexts) << "the text is drawn each time";
    ASSERT_EQ(2u, fView.fPort.fTextBoxes.size());
    EXPECT_EQ(10, fView.fPort.fTextBoxes[0].top) << "10 pixels below the extent's top";
    EXPECT_EQ(60, fView.fPort.fTextBoxes[0].right);
    EXPECT_TRUE(fView.fPort.fBold);

    // A complete drawing on the thread clears the reported flag.
    fView.fFailWith = 0;
    adorner.fBackground = true;
    Draw(adorner, {0, 0, 5, 5});
    RunUntilDone(adorner);
    ASSERT_EQ(1u, fView.fDrawn.size());
    adorner.fBackground = false;
    fView.fFailWith = 7;
    EXPECT_FAILURE(Draw(adorner, {0, 0, 5, 5}), 7); // raised again after a complete drawing
    EXPECT_EQ(3, adorner.fFailureTexts);
}

TEST_F(BGAdornerTest, TheStoppedThreadFailureIsRaisedAtOnceWithoutText) {
    TCountingAdorner adorner;
    adorner.fBackground = false;
    fView.fFailWith = kAbortFailure;
    for (int i = 0; i < 2; ++i) EXPECT_FAILURE(Draw(adorner, {0, 0, 5, 5}), kAbortFailure);
    EXPECT_EQ(0, adorner.fFailureTexts);
}

} // namespace BGAdornerTestFile
