// The render-effect views: the tab view that shows one of its five pages, the chooser that stops
// its movie when hidden, the map component view's panel, the backdrop chooser's none entry, and
// the classes registered by name.
#include "shader_editor/EffectViews.h"

#include "controls/StandardControls.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "image_module/TMoviePlayerView.h"
#include "imaging/TMovieRef.h"
#include "shader_editor/TMapView.h"
#include "shader_editor/tests/NodeViewWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace EffectViewsTestFile {

namespace {

/// The scene settings' tab list: five tabs.
constexpr int16_t kFiveTabs = 19000;

// Notes each event with the id of its source before passing it on, so the player still behaves as
// usual while the test sees what it was told.
class TStopRecordingPlayer final : public TMoviePlayerView {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        fEvents.push_back({eventNumber, GetEventSourceId(source)});
        TMoviePlayerView::DoEvent(eventNumber, source, data);
    }
    std::vector<std::pair<int32_t, OSType>> fEvents;
};

// Replaces the drawing altogether: the base is not called, so the panel needs no map to count its
// updates and keep the last redraw flag.
class TCountingPanel final : public TMapView {
public:
    void UpdatePreview(bool redraw) override {
        ++fUpdates;
        fRedrawn = redraw;
    }
    int fUpdates = 0;
    bool fRedrawn = false;
};

using EffectViewsTest = shader_editor_test::NodeViewWorld;

/// A tab view of five tabs beside its host in a window, made as a view resource would make it,
/// with five pages in the host.
class RenderEffectsTabsTest : public EffectViewsTest {
protected:
    RenderEffectsTabsTest() {
        RegisterStandardControls();
        auto* frame = new KView;
        frame->InitView(nullptr, fWindow.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        fHost = new KView;
        // Starts 30 below the top of the frame and is 170 high, so it fills the frame's 200 to the
        // bottom, under the 24 high tab strip.
        fHost->InitView(nullptr, frame, {30, 0}, {170, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        fHost->SetId('HOST');
        fTabs = new RenderEffectsTabView;
        fTabs->InitView(nullptr, frame, {0, 0}, {24, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        fTabs->SetReferenceValue(kFiveTabs);
        // Runs once the host has its id and the tab view its list number; the tests expect five
        // tabs and a frame drawer on the host as the result.
        fTabs->DoPostCreate(nullptr);
        for (KView*& page : fPages) {
            // All five pages cover the same area of the host, so a page left shown by mistake
            // would lie over or under the right one.
            page = new KView;
            page->InitView(nullptr, fHost, {0, 0}, {170, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        }
    }
    // One digit for each page, page 1 first: "01001" means that pages 2 and 5 are shown.
    std::string Shown() const {
        std::string shown;
        for (KView* page : fPages) shown += page->IsShown() ? '1' : '0';
        return shown;
    }

    KView* fHost = nullptr;
    RenderEffectsTabView* fTabs = nullptr;
    std::array<KView*, 5> fPages{};
};

} // namespace

TEST_F(RenderEffectsTabsTest, TheStripHasNoArrowsAndThePageAreaIsFramed) {
    EXPECT_EQ(5, fTabs->GetTabCount());
    ASSERT_NE(nullptr, fTabs->GetStrip());
    EXPECT_EQ(nullptr, fTabs->FindSubView('LEFT')) << "strip 557 has no scroll arrows";
    EXPECT_EQ(nullptr, fTabs->FindSubView('RGHT'));
    EXPECT_NE(nullptr, fHost->GetDrawers()) << "the page frame's drawer";
}

TEST_F(RenderEffectsTabsTest, SelectingATabShowsOnlyItsPageOnceTheFirstFourPagesAreKnown) {
    // Three pages known: only the tab view's own behaviour.
    for (int32_t i = 1; i <= 3; ++i) fTabs->SetPage(i, fPages[i - 1]);
    // The current tab changes even though no page is hidden yet: page 4 is still unknown, so all
    // five stay as they were made.
    fTabs->SelectTab(5);
    EXPECT_EQ(5, fTabs->GetCurrentTab());
    EXPECT_EQ("11111", Shown());

    // With the fourth page known the next selection starts to switch pages, although page 5 is
    // still missing.
    fTabs->SetPage(4, fPages[3]);
    fTabs->SelectTab(2);
    EXPECT_EQ("01001", Shown()) << "page 5, not given yet, is left as it is";
    fTabs->SetPage(5, fPages[4]);
    // Passes page 1 under the number 6; if it were taken, `GetPage(6)` would return it.
    fTabs->SetPage(6, fPages[0]); // no such page: ignored
    EXPECT_EQ(nullptr, fTabs->GetPage(6));
    const struct {
        int32_t tab;
        const char* shown;
    } kCases[] = {{5, "00001"}, {1, "10000"}, {4, "00010"}, {0, "00000"}, {6, "00000"}, {3, "00100"}};
    for (const auto& c : kCases) {
        // Tabs 0 and 6 match no page, so every page is hidden, yet the number is still kept as the
        // current tab. Tab 3 comes last to show that a selection after such a number works again.
        fTabs->SelectTab(c.tab);
        EXPECT_EQ(c.shown, Shown()) << "tab " << c.tab;
        EXPECT_EQ(c.tab, fTabs->GetCurrentTab());
    }
}

TEST_F(EffectViewsTest, AHiddenMovieChooserStopsItsPlayerWhenItHoldsAMovie) {
    // Declared outside the loop so that it outlives the chooser and player of each round.
    TMovieRef movie;
    for (bool withMovie : {false, true}) {
        SCOPED_TRACE(withMovie ? "a movie shown" : "no movie");
        TCoChViewWithMoviePrvw chooser;
        chooser.InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* player = new TStopRecordingPlayer;
        player->InitView(nullptr, &chooser, {0, 0}, {40, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
        player->SetId(kMoviePlayerViewId);
        if (withMovie) player->SetMovie(&movie, false, false);
        // Drops whatever the set-up and `SetMovie` sent, so that only events caused by `SetShown`
        // are compared.
        player->fEvents.clear();

        chooser.SetShown(true, false);
        EXPECT_TRUE(player->fEvents.empty()) << "showing stops nothing";
        chooser.SetShown(false, false);
        EXPECT_FALSE(chooser.IsShown());
        // The expected stop is a single event 3 whose source has the id `kStopMovieHandlerId`;
        // without a movie the list must stay empty.
        const std::vector<std::pair<int32_t, OSType>> none, stop{{3, kStopMovieHandlerId}};
        EXPECT_EQ(withMovie ? stop : none, player->fEvents);
        // Takes the movie away from the player before the chooser goes out of scope at the end of
        // the round.
        player->SetMovie(nullptr, false, false);
    }
}

TEST_F(EffectViewsTest, AMapComponentViewRedrawsItsPanelWhenTheComponentIsShown) {
    TMapComponentView view;
    view.InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    view.ComponentShown(); // no panel: nothing
    auto* panel = new TCountingPanel;
    panel->InitView(nullptr, &view, {0, 0}, {60, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The id is what marks this child as the panel for the component view; the count below stays 0
    // if the view does not find it.
    panel->SetId(kMapComponentPanelId);
    view.ComponentShown();
    EXPECT_EQ(1, panel->fUpdates);
    EXPECT_TRUE(panel->fRedrawn);
}

// Both answers are asked of a chooser that was never given a place or a window; the text comes
// from the program's resource file, which the fixture has put in the chain.
TEST_F(EffectViewsTest, TheBackdropChooserOffersNoneFromTheProgramsTextsWithItsOwnView) {
    TBackdropChooserView chooser;
    TString255 text;
    chooser.GetNoneText(text);
    EXPECT_STREQ("None", text.GetText());
    EXPECT_EQ(5108, chooser.GetNoneViewID());
}

// A name that is not registered and a class that is no view both end as a null pointer after the
// cast, so one expectation covers both. Each object is deleted before the next name is tried.
TEST_F(EffectViewsTest, TheViewsAreMadeByTheirNames) {
    RegisterRenderEffectViews();
    RegisterRenderEffectViews(); // harmless again
    for (const char* name : {"TSpotVisuView", "TSpotComponentView", "RenderEffectsTabView",
                             "TMapComponentView", "TCoChViewWithMoviePrvw", "TBackdropChooserView"}) {
        std::unique_ptr<KObject> object = NewObjectByName(name);
        EXPECT_NE(nullptr, dynamic_cast<KView*>(object.get())) << name;
    }
}

} // namespace EffectViewsTestFile
