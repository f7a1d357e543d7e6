// The map panels made from the program's view resources: the option controls and the change
// event they send up, the options a new map takes over and those a command keeps, the size and
// depth texts, the menus and the map popup, the off-screen preview's reduction, the movie panel's
// frame, and the panel as the map control of a parameter dialog.
#include "shader_editor/TMapPanels.h"

#include "components/tests/ParamTestSupport.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "image_module/KMovieTimeDialog.h"
#include "image_module/TMoviePlayerView.h"
#include "image_store/TSharedImage.h"
#include "imaging/TMovieRef.h"
#include "shader_editor/TMapShView.h"
#include "shader_editor/tests/NodeViewWorld.h"
#include "shader_editor/tests/ShapePort.h"
#include "shading/TImageMap.h"
#include "shading/TMovieMap.h"
#include "shading/TTextureMapParams.h"
#include "shading/tests/MapTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace TMapViewTestFile {

namespace {

/// A 4 x 2 colour map with no users yet.
TImageMap* NewColourMap() {
    auto* map = new TImageMap;
    map_test::MakeRGBMap(*map);
    return map;
}

/// A view that records the events that reach it.
class TEventRecorder final : public KView {
public:
    // The event is not passed on, so the recorder ends the chain. The source is kept as a bare
    // pointer, which the tests compare with the panel that sent the event.
    void DoEvent(int32_t eventNumber, KObject* source, void*) override {
        events.push_back({eventNumber, source});
    }
    struct Event {
        int32_t number;
        KObject* source;
    };
    std::vector<Event> events;
};

/// A movie of 40 frames at 10 frames a second, 2 x 2 pixels, that draws nothing.
class TFortyFrames final : public TMovieRef {
public:
    // The last argument is the length: 4000 ms at 100 ms a frame gives the 40 frames.
    TFortyFrames() { SetFormat(2, 2, 24, 10, 0, 4000); }
    TMovieRef* NewInstance() override { return new TFortyFrames; }
    // The format is set again after the base class has taken the path, so the 40 frames hold
    // whatever that call did to the format.
    void SetPath(const TString& path) override {
        TMovieRef::SetPath(path);
        SetFormat(2, 2, 24, 10, 0, 4000);
    }
    void GetFrame(TTiledImage&, int32_t, bool) override {}
    /// Frames are 1-based, 100 ms each.
    int32_t TimeToFrame(int32_t time) override { return time / 100 + 1; }
    // The inverse of TimeToFrame for the start of a frame: frame 12 starts at (12 - 1) * 100 =
    // 1100 ms, and every time from 1100 to 1199 gives 1100 / 100 + 1 = 12 again.
    int32_t FrameToTime(int32_t frame) override { return (frame - 1) * 100; }
    void DrawFrame(KView&, int32_t) override {}
};

/// Records the commands enabled while menus are set up.
class TEnabledCommands final : public KMenuCommandEnabler {
public:
    void EnableCommand(int32_t command, bool enable) override { enabled[command] = enable; }
    // Keeps the last state given for each command. Reading a command that was never mentioned
    // through operator[] gives false, the same as a disabled one.
    std::map<int32_t, bool> enabled;
};

class MapViewTest : public shader_editor_test::NodeViewWorld {
protected:
    MapViewTest() {
        SetSystemColorTableReader(imaging_test::GreyRamps);
        // The recorder is handed to the window, and the fixture does not delete it. Panels are
        // made beneath it, so what they send up arrives in its DoEvent.
        fRecorder = new TEventRecorder;
        fRecorder->SetFrame({0, 0, 300, 300}, false, false);
        fWindow->AddSubView(fRecorder);
    }
    ~MapViewTest() override { SetSystemColorTableReader(nullptr); }

    /// The panel "MAPV" of node view `viewId` made under the recorder.
    template <class Panel>
    Panel* MakePanel(int16_t viewId) {
        // Builds the whole node view but answers only the map panel inside it. A failure is
        // reported with EXPECT and a null answer, since gtest's ASSERT macros cannot be used in a
        // function that returns a value; the tests assert on the pointer.
        KView* view = GetViewServer().MakeViewTree(nullptr, fRecorder, viewId, {0, 0}, true);
        EXPECT_NE(nullptr, view);
        return view ? dynamic_cast<Panel*>(view->FindSubView(kMapPanelId)) : nullptr;
    }
    /// Event `number` from `panel`'s control `id`; answers the events that reached the recorder.
    std::vector<TEventRecorder::Event> Send(TMapView& panel, OSType id, int32_t number) {
        // Cleared first, so the answer holds just what this one event caused. The event goes
        // straight to the panel with the control as its source and no data, so a new value must
        // already be in the control when Send is called.
        fRecorder->events.clear();
        panel.DoEvent(number, panel.FindSubView(id), nullptr);
        return fRecorder->events;
    }
    static std::string Text(KView& panel, OSType id) {
        TString255 text;
        // A missing control, or one that is not a static text, leaves the text as it was
        // constructed instead of failing here; the comparison in the test then shows it.
        if (auto* shown = dynamic_cast<KStaticText*>(panel.FindSubView(id))) shown->GetText(text);
        return text.GetText();
    }
    // Expected texts are put together from the string resource and not written out in the tests,
    // so a change of wording there does not break them.
    static std::string Item(int16_t index) {
        TString255 text;
        GetIndexedString(text, kMapInfoStrings, index);
        return text.GetText();
    }

    TEventRecorder* fRecorder = nullptr;
};

TEST_F(MapViewTest, TheOptionControlsChangeTheirOptionsAndEachEventGoesUpAs1600) {
    auto* panel = MakePanel<TTextureMapView>(kImageMapEditorView);
    ASSERT_NE(nullptr, panel);
    TImageMap* map = NewColourMap();
    panel->SetMap(map, nullptr, false, true);
    // With no owner given these are the map's own options. The reference points into the map, so
    // it is used only up to the point where the panel gives the map up.
    TTextureMapParams& params = *map->GetActiveParams();
    // Exactly one event, with the changed number and the panel as its source: the control's own
    // event must not reach the recorder beside it.
    const auto changedOnce = [&](const std::vector<TEventRecorder::Event>& events) {
        return events.size() == 1 && events[0].number == kMapChangedEvent && events[0].source == panel;
    };

    // Each event adds one step and the fourth wraps round: 0 to 1, 2, 3, then back to 0.
    for (int16_t turns : {1, 2, 3, 0}) {
        EXPECT_TRUE(changedOnce(Send(*panel, kRotateId, 3)));
        EXPECT_EQ(turns, params.GetRotation());
    }
    // The flip is a toggle: the event carries no state, so sending it twice restores the option.
    EXPECT_TRUE(changedOnce(Send(*panel, kFlipHorizontalId, 3)));
    EXPECT_TRUE(params.IsFlippedHorizontally());
    Send(*panel, kFlipHorizontalId, 3);
    EXPECT_FALSE(params.IsFlippedHorizontally());

    auto* brightness = dynamic_cast<TSlider*>(panel->FindSubView(kBrightnessId));
    ASSERT_NE(nullptr, brightness);
    EXPECT_EQ(65536, brightness->GetValue()) << "1.0 as 16.16";
    // 98304 / 65536 = 1.5, which is the brightness expected after the event.
    brightness->SetValue(98304, false);
    EXPECT_TRUE(changedOnce(Send(*panel, kBrightnessId, 1)));
    EXPECT_FLOAT_EQ(1.5f, params.GetBrightness());

    auto* across = dynamic_cast<KEditNumber*>(panel->FindSubView(kRepeatAcrossId));
    ASSERT_NE(nullptr, across);
    // The event's data is null, so the panel has to read the 3 from the field itself when event
    // 1500 arrives.
    across->SetNumber(3, false);
    EXPECT_TRUE(changedOnce(Send(*panel, kRepeatAcrossId, 1500)));
    EXPECT_EQ(3, params.GetRepeatAcross());

    // The check boxes count only on event 4; another event still goes up as a change.
    struct Box {
        OSType id;
        // Reads the option that belongs to the box, so that one loop can check all four. The
        // lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        bool (*option)(TTextureMapParams&);
    };
    const Box kBoxes[] = {{kInterpolateId, [](TTextureMapParams& p) { return p.Interpolates(); }},
                          {kInvertId, [](TTextureMapParams& p) { return p.Inverts(); }},
                          {kSeamId, [](TTextureMapParams& p) { return p.HasSeam(); }},
                          {kTileId, [](TTextureMapParams& p) { return p.IsTiled(); }}};
    for (const Box& box : kBoxes) {
        auto* control = dynamic_cast<KCheckBox*>(panel->FindSubView(box.id));
        ASSERT_NE(nullptr, control);
        // Expectations are built from the state found and not from assumed defaults. For an option
        // that starts off, the box is ticked, event 3 leaves the option off, and event 4 turns it
        // on.
        const bool before = box.option(params);
        control->SetChecked(!before, false);
        EXPECT_TRUE(changedOnce(Send(*panel, box.id, 3)));
        EXPECT_EQ(before, box.option(params)) << "not on event 3";
        EXPECT_TRUE(changedOnce(Send(*panel, box.id, 4)));
        EXPECT_EQ(!before, box.option(params)) << "on event 4";
    }
    KView* repeats = panel->FindSubView(kRepeatGroupId);
    ASSERT_NE(nullptr, repeats);
    // The tile box came last in the loop, which switched tiling on, so the repeat fields are
    // available at this point.
    EXPECT_FALSE(repeats->IsDimmed()) << "tile is on";
    // The group is checked after event 4 and not after the box alone, since that event is what
    // carries the box's state into the option and the dimming.
    dynamic_cast<KCheckBox*>(panel->FindSubView(kTileId))->SetChecked(false, false);
    Send(*panel, kTileId, 4);
    EXPECT_TRUE(repeats->IsDimmed());
    dynamic_cast<KCheckBox*>(panel->FindSubView(kTileId))->SetChecked(true, false);
    Send(*panel, kTileId, 4);
    EXPECT_FALSE(repeats->IsDimmed());

    // Without a map nothing changes, and the change still goes up.
    panel->SetMap(nullptr, nullptr, false, true);
    EXPECT_TRUE(panel->IsDimmed()) << "nothing to set options for";
    // The number changes even with no map to rotate: listeners above the panel get 1600 for each
    // event of an option control.
    EXPECT_TRUE(changedOnce(Send(*panel, kRotateId, 3)));
    // Another source's event goes up as it is.
    const auto other = Send(*panel, 'XXXX', 3);
    ASSERT_EQ(1u, other.size());
    EXPECT_EQ(3, other[0].number);
}

TEST_F(MapViewTest, ANewMapTakesTheLayoutOptionsButKeepsItsOwnFlipsAndRotation) {
    auto* panel = MakePanel<TTextureMapView>(kImageMapEditorView);
    ASSERT_NE(nullptr, panel);
    TImageMap* first = NewColourMap();
    // The repeats differ, 3 across and 4 down, so a mix-up of the two directions would show. The
    // flip and the rotation are set as well, to prove that they are not taken over.
    TTextureMapParams& from = first->GetOwnParams();
    from.SetTiled(true);
    from.SetSeam(true);
    from.SetInvert(true);
    from.SetRepeatAcross(3);
    from.SetRepeatDown(4);
    from.SetInterpolate(false);
    from.SetBrightness(0.5f);
    from.SetFlipHorizontal(true);
    from.SetRotation(2);
    panel->SetMap(first, nullptr, false, true);
    first->AddUser(this); // the test's own use, to look at it afterwards
    TImageMap* second = NewColourMap();
    // A flip and a rotation unlike the first map's, horizontal and 2 there, vertical and 1 here,
    // so that a copy in either option would be noticed.
    second->GetOwnParams().SetFlipVertical(true);
    second->GetOwnParams().SetRotation(1);

    panel->SetMap(second, nullptr, true, true);
    const TTextureMapParams& to = second->GetOwnParams();
    EXPECT_TRUE(to.IsTiled());
    EXPECT_TRUE(to.HasSeam());
    EXPECT_TRUE(to.Inverts());
    EXPECT_EQ(3, second->GetOwnParams().GetRepeatAcross());
    EXPECT_EQ(4, second->GetOwnParams().GetRepeatDown());
    EXPECT_FALSE(to.Interpolates());
    EXPECT_FLOAT_EQ(0.5f, to.GetBrightness());
    EXPECT_FALSE(to.IsFlippedHorizontally()) << "flips and rotation stay the new map's";
    EXPECT_TRUE(to.IsFlippedVertically());
    EXPECT_EQ(1, to.GetRotation());
    EXPECT_EQ(1, first->CountUsers()) << "the panel gave up the map it replaced";
    // The controls follow the new map too: the field shows the 4 that was taken over from the
    // first one.
    EXPECT_EQ(4, dynamic_cast<KEditNumber*>(panel->FindSubView(kRepeatDownId))->GetNumber());
    TSharedImage::ReleaseUser(first, this);
}

/// A panel whose file choosing replaces its map at once with `next`.
class TReplacingPanel final : public TTextureMapView {
public:
    // Replaces the map within the call, with no dialog and nothing posted, so HandleMapCommand
    // finds another map in the panel as soon as the choosing returns.
    bool ChooseMapFile() override {
        SetMapAndNotify(next);
        return true;
    }
    TImageMap* next = nullptr;
};

TEST_F(MapViewTest, OptionsSetBeforeACommandThatReplacedTheMapStillHold) {
    TReplacingPanel panel;
    panel.SetMap(NewColourMap(), nullptr, false, true);
    // This refers to the record of the map about to be replaced, which may be gone after the
    // command. The checks below therefore compare with plain numbers and do not read `before`
    // again.
    TTextureMapParams& before = *panel.GetMap()->GetActiveParams();
    before.SetFlipHorizontal(true);
    before.SetRotation(3);
    before.SetRepeatAcross(5);
    panel.next = NewColourMap();
    // Unlike a plain SetMap, where flips and rotation stay the new map's, a command that replaces
    // the map carries them over along with the repeats.
    EXPECT_TRUE(panel.HandleMapCommand(kChooseMapCommand));
    ASSERT_EQ(panel.next, panel.GetMap());
    const TTextureMapParams& after = *panel.GetMap()->GetActiveParams();
    // The options were copied into the new map's own record; its active record does not point back
    // at that of the old map.
    EXPECT_EQ(&after, &panel.GetMap()->GetOwnParams()) << "the map's own record";
    EXPECT_TRUE(after.IsFlippedHorizontally());
    EXPECT_EQ(3, after.GetRotation());
    EXPECT_EQ(5, panel.GetMap()->GetActiveParams()->GetRepeatAcross());
    EXPECT_FALSE(panel.HandleMapCommand(9999)) << "not a map command";
}

TEST_F(MapViewTest, TheOwnersMapInfoBecomesTheMapsActiveOptions) {
    auto* panel = MakePanel<TTextureMapView>(kImageMapEditorView);
    ASSERT_NE(nullptr, panel);
    param_test::TTestBlock owner({{kMapInfoParam, 'minf'}});
    // A local whose address both the block and the map hold, so the map has to let go of it before
    // the test ends.
    TTextureMapParams info;
    info.SetRotation(2);
    owner.Set<TTokenObject*>(kMapInfoParam, &info);
    TImageMap* map = NewColourMap();
    panel->SetMap(map, &owner, false, true);
    EXPECT_EQ(&info, map->GetActiveParams());
    // An option changed in the panel is the owner's.
    Send(*panel, kRotateId, 3);
    // The rotation goes from 2 to 3 in the owner's record, while the map's own record keeps its 0:
    // the panel edits the active options, whichever record they are in.
    EXPECT_EQ(3, info.GetRotation());
    EXPECT_EQ(0, map->GetOwnParams().GetRotation());
    // Two steps in this order: the map first stops pointing at `info`, and only then does the
    // panel give up the map, which may be freed with that.
    map->SetActiveParams(nullptr);
    panel->SetMap(nullptr, nullptr, false, true);
}

TEST_F(MapViewTest, TheInfoTextsShowTheSizeAndDepth) {
    auto* panel = MakePanel<TTextureMapView>(kImageMapEditorView);
    ASSERT_NE(nullptr, panel);
    // Without this check, strings that failed to load would be empty on both sides of the
    // comparisons below, and these could pass with the bare numbers.
    ASSERT_FALSE(Item(kDepthItem).empty()) << "our texts";
    struct Case {
        int32_t width, height;
        int16_t depth; // 0: no map
        std::string sizeText, depthText;
    };
    // A one-bit map has a depth text of its own, not "1" with the usual ending, and having no map
    // reads as size 0 by 0 and depth 0. That case comes last, so texts left over from the earlier
    // maps would show.
    const Case kCases[] = {
        {640, 480, 24, "640" + Item(kAfterWidthItem) + "480" + Item(kAfterHeightItem),
         "24" + Item(kDepthItem)},
        {8, 4, 1, "8" + Item(kAfterWidthItem) + "4" + Item(kAfterHeightItem), Item(kOneBitDepthItem)},
        {0, 0, 0, "0" + Item(kAfterWidthItem) + "0" + Item(kAfterHeightItem), "0" + Item(kDepthItem)}};
    for (const Case& c : kCases) {
        TImageMap* map = nullptr;
        if (c.depth) {
            map = new TImageMap;
            map->AllocateMap(c.width, c.height, c.depth);
        }
        panel->SetMap(map, nullptr, false, true);
        ASSERT_NE(nullptr, panel->GetPreview());
        // In the last case this expects null, so the preview must also drop the map it showed
        // before.
        EXPECT_EQ(map, panel->GetPreview()->GetMap()) << "the preview shows the map";
        EXPECT_EQ(c.sizeText, Text(*panel, kImageSizeTextId));
        EXPECT_EQ(c.depthText, Text(*panel, kImageDepthTextId));
    }
}

TEST_F(MapViewTest, TheMenusWantAMapForSaveExportAndFilter) {
    TEnabledCommands commands;
    // The enabler points at a local object, so it has to be unset again before the test ends.
    SetMenuCommandEnabler(&commands);
    TTextureMapView panel;
    // The pass without a map must come first, since the panel keeps the map given to it in the
    // second.
    for (bool withMap : {false, true}) {
        if (withMap) panel.SetMap(NewColourMap(), nullptr, false, true);
        // States from the first pass would otherwise stay in the map and hide a command that the
        // second pass does not mention.
        commands.enabled.clear();
        panel.SetupMapMenus();
        EXPECT_TRUE(commands.enabled[kChooseMapCommand]);
        EXPECT_TRUE(commands.enabled[kAcquireMapCommand]);
        for (int32_t command : {kSaveMapImageCommand, kExportMapCommand, kFilterMapCommand})
            EXPECT_EQ(withMap, commands.enabled[command]) << command;
    }
    SetMenuCommandEnabler(nullptr);
}

/// A panel that records the commands it is given.
class TCommandPanel final : public TTextureMapView {
public:
    // Answers true as if the command had run, so the popup can be tested without a file dialog or
    // an image module.
    bool HandleMapCommand(int32_t command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<int32_t> commands;
};

TEST_F(MapViewTest, ThePopupOffersTheImageCommandsOnlyForAnImageMapAndSendsItsChoiceToThePanel) {
    // The first half checks the resource itself: the view made from it must be of the popup class
    // and must have found its panel.
    auto* made = dynamic_cast<TMapWithPopupView*>(
        GetViewServer().MakeViewTree(nullptr, fRecorder, kMapPopupViewId, {0, 0}, true));
    ASSERT_NE(nullptr, made) << "the resource holds both subviews";
    ASSERT_NE(nullptr, made->GetPanel());

    // The same layout by hand, around a panel that records its commands.
    TMapWithPopupView view;
    auto* panel = new TCommandPanel;
    panel->SetId(kMapPopupPanelId);
    view.AddSubView(panel);
    auto* popup = new KPopupView;
    popup->SetId(kMapPopupId);
    view.AddSubView(popup);
    TString255 item;
    item.SetText("item");
    for (int i = 1; i <= kPopupItems; ++i) popup->AppendItem(item, false);
    // Comes after the subviews have their ids and the popup its items, so the layout made by hand
    // is complete at this point.
    view.DoPostCreate(nullptr);

    // The movie map gets pixels like any other, so the image commands are refused for its kind and
    // not because it is empty.
    auto* movie = new TMovieMap;
    movie->AllocateMap(2, 2, 24);
    struct Case {
        TImageMap* map;
        bool imageItems;
    };
    for (const Case& c : {Case{nullptr, false}, Case{movie, false}, Case{NewColourMap(), true}}) {
        panel->SetMap(c.map, nullptr, false, true);
        // What is enabled is read after a mouse down, so each pass sends one for the map just set.
        KEvent event(nullptr);
        view.HandleMouseDown({-10, -10}, event, nullptr);
        EXPECT_TRUE(view.IsItemEnabled(1));
        // Items 3 and 6 are not checked here; in the table further down they answer their own
        // numbers.
        for (int32_t item : {2, 4, 5, 7}) EXPECT_EQ(c.imageItems, view.IsItemEnabled(item)) << item;
    }
    // Item 5 is the fifth entry of the table below, 9724, and event 11 from the popup sends that
    // choice to the panel as a command.
    popup->SetCurrentItem(5, false);
    view.DoEvent(11, popup, nullptr);
    EXPECT_EQ(std::vector<int32_t>{kExportMapCommand}, panel->commands);
    // Items count from 1 and the table from 0, hence the index item - 1.
    for (int32_t item = 1; item <= kPopupItems; ++item)
        EXPECT_EQ(std::vector<int32_t>({22, 9722, 3, 9723, 9724, 6, 9726})[item - 1],
                  TMapWithPopupView::ItemCommand(item));
}

TEST(TMapOffscrVw, TheImageIsReducedByAPowerOfTwoToFitTheView) {
    struct Case {
        int32_t imageWidth, imageHeight, viewWidth, viewHeight;
        bool drawn;
        int32_t width, height, scale;
    };
    // 1024 x 256 in a view of 300 is halved twice: 512 is still too wide, 256 fits, so the result
    // is 256 x 64 at scale 4. A side equal to the view's counts as fitting, so 300 x 300 is not
    // reduced. An empty image or view answers false with size 0 x 0 and scale 1.
    const Case kCases[] = {{1024, 256, 300, 300, true, 256, 64, 4}, {200, 100, 300, 300, true, 200, 100, 1},
                           {256, 1024, 300, 300, true, 64, 256, 4}, {300, 300, 300, 300, true, 300, 300, 1},
                           {0, 0, 300, 300, false, 0, 0, 1},        {0, 0, 0, 0, false, 0, 0, 1},
                           {64, 64, 0, 0, false, 0, 0, 1}};
    for (const Case& c : kCases) {
        // Starting at -1 shows that FitImage writes all three results, also when it answers false.
        int32_t width = -1, height = -1, scale = -1;
        EXPECT_EQ(c.drawn, TMapOffscrVw::FitImage(c.imageWidth, c.imageHeight, c.viewWidth, c.viewHeight,
                                                  width, height, scale));
        EXPECT_EQ(c.width, width) << c.imageWidth << "x" << c.imageHeight;
        EXPECT_EQ(c.height, height) << c.imageWidth << "x" << c.imageHeight;
        EXPECT_EQ(c.scale, scale) << c.imageWidth << "x" << c.imageHeight;
    }
}

TEST(TMapOffscrVw, AnEmptyImageOrACollapsedViewDrawsOnlyTheFrame) {
    TImageMap empty; // no pixels
    // An empty image in a view of normal size, then the same in a view without area: neither
    // leaves anything to draw but the frame.
    for (int32_t side : {300, 0}) {
        // A new view for each pass, which is gone before `empty`, the local map it is given.
        TMapOffscrVw view;
        view.SetFrame({0, 0, side, side}, false, false);
        view.SetMap(&empty);
        shader_editor_test::TShapePort port;
        view.Draw(port, {0, 0, side, side});
        ASSERT_EQ(1u, port.records.size()) << side;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the record begins with "FrameRect".
        EXPECT_EQ(0u, port.records[0].rfind("FrameRect", 0)) << port.records[0];
    }
}

TEST_F(MapViewTest, TheMoviePanelFollowsThePlayerAndTheFrameDialog) {
    auto* panel = MakePanel<TMovieMapView>(kMovieMapEditorView);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, panel->GetPlayer());
    EXPECT_EQ(kOpenMapCommand, panel->GetOpenCommand());
    // Starts at 0, so the kind compared below must have come from the call.
    OSType kind = 0;
    panel->GetFileKind(kind);
    EXPECT_EQ(kMovieFileKind, kind);

    // Having a map is not enough for this panel: without a movie in it there are no frames to
    // choose, and it is dimmed as it would be without a map.
    auto* unopened = new TMovieMap;
    panel->SetMap(unopened, nullptr, false, true);
    EXPECT_TRUE(panel->IsDimmed()) << "a movie map whose movie is not open";

    auto* map = new TMovieMap;
    auto* movie = new TFortyFrames;
    map->SetMovie(movie);
    map->AllocateMap(2, 2, 24);
    // The owner's parameter holds the frame number. SetMap moves the map to frame 5 from it, and
    // later changes of the frame are written back to it.
    param_test::TTestBlock owner({{kMovieTimeParam, 'long'}});
    owner.Set<int32_t>(kMovieTimeParam, 5);
    panel->SetMap(map, &owner, true, true);
    EXPECT_FALSE(panel->IsDimmed());
    EXPECT_EQ(5, map->GetFrame()) << "the owner's frame";
    EXPECT_EQ(movie, panel->GetPlayer()->GetMovie());

    // The player's controller moved to frame 12.
    panel->GetPlayer()->SetTime(movie->TimeOfFrame(12));
    // Drops whatever was recorded so far, so the events checked below come from the controller's
    // event.
    fRecorder->events.clear();
    KView* controller = panel->GetPlayer()->FindSubView(kMovieControllerId);
    ASSERT_NE(nullptr, controller);
    // No frame number comes with the event, so the panel has to work it out from the player's
    // time: 1100 ms is frame 12. The map and the owner's parameter both follow.
    panel->DoEvent(kMovieFrameEvent, controller, nullptr);
    EXPECT_EQ(12, map->GetFrame());
    EXPECT_EQ(12, owner.Get<int32_t>(kMovieTimeParam));
    // The last event is checked and not the number of events, because the controller's own event
    // goes up before the change does.
    ASSERT_FALSE(fRecorder->events.empty());
    EXPECT_EQ(kMapChangedEvent, fRecorder->events.back().number) << "after the frame event itself";
    EXPECT_EQ(panel, fRecorder->events.back().source);

    // "MORE": the frame dialog, ended with OK on frame 30.
    AnswerNextAlert(kOKItem, [&](KWindow& dialog) {
        // This body runs while the dialog is open, that is inside the DoEvent call below, so it
        // has to be set up before the button's event is sent.
        auto* frames = dynamic_cast<KMovieTimeDialog*>(&dialog);
        ASSERT_NE(nullptr, frames);
        EXPECT_EQ(movie->TimeOfFrame(12), frames->GetTime()) << "on the map's frame";
        // Moves the player of the dialog, not that of the panel. Ending with OK is what brings
        // frame 30 into the map, the owner's parameter and the panel's player.
        frames->GetPlayer()->SetTime(movie->TimeOfFrame(30));
    });
    panel->DoEvent(kButtonEvent, panel->FindSubView(kMovieTimeButtonId), nullptr);
    EXPECT_EQ(30, map->GetFrame());
    EXPECT_EQ(30, owner.Get<int32_t>(kMovieTimeParam));
    EXPECT_EQ(movie->TimeOfFrame(30), panel->GetPlayer()->GetTime());
    EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow()) << "the dialog is closed";

    // The frame is loaded into the map's pixels before the image module gets them (here no image
    // module makes a document).
    EXPECT_FALSE(map->IsFrameLoaded());
    EXPECT_EQ(nullptr, panel->MakeImageDocument(kNewImageDocumentKind));
    EXPECT_TRUE(map->IsFrameLoaded());
    panel->SetMap(nullptr, nullptr, false, true); // before the owner goes
}

TEST_F(MapViewTest, AsTheMapControlOfAParameterDialogThePanelShowsTheMapAndTheBlockFollowsANewOne) {
    auto* panel = MakePanel<TTextureMapView>(kImageMapEditorView);
    ASSERT_NE(nullptr, panel);
    // The panel takes the id of the block's parameter, since controls and parameters are paired by
    // it when values go into the dialog and back.
    panel->SetId('MAP1');
    param_test::TTestBlock block({{'MAP1', 'mptr'}});
    TImageMap* old = NewColourMap();
    // The block's use of the old map is added by hand, so that there is one to give up when
    // DialogToParams puts the new map in its place.
    old->AddUser(&block);
    block.Set<TTokenObject*>('MAP1', old);

    // The dialog works on the recorder's subviews, among which the panel was made.
    TViewParamDialog dialog(*fRecorder);
    ParamsToDialog(block, dialog, Redraw::No);
    EXPECT_EQ(old, panel->GetMap());
    EXPECT_EQ(&block, panel->GetOwner());
    old->AddUser(this); // to count its users afterwards

    TImageMap* chosen = NewColourMap();
    panel->SetMapAndNotify(chosen);
    DialogToParams(block, dialog);
    EXPECT_EQ(static_cast<TTokenObject*>(chosen), block.Get<TTokenObject*>('MAP1'));
    EXPECT_EQ(2, chosen->CountUsers()) << "the panel and the block";
    // The old map had three users: the block, the panel and the test. SetMapAndNotify removed the
    // panel's use and DialogToParams the block's.
    EXPECT_EQ(1, old->CountUsers()) << "only the test's use is left";
    TSharedImage::ReleaseUser(old, this);
    panel->SetMap(nullptr, nullptr, false, true);
    // DialogToParams made the block a user of the new map, and that use is given back by hand
    // under the block's address, after the panel has let go of the map.
    TSharedImage::ReleaseUser(chosen, &block);
}

} // namespace

} // namespace TMapViewTestFile
