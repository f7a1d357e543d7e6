// The time line window's own views: the range marker drags, the ruler's drawing, the divisions
// list and dialog, the scroller whose bars live elsewhere, the window built from its template
// (with a screen dump) and the floating time controller.
#include "organizer/timeline/TimeLineViews.h"

#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ExtensionScan.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/KButton.h"
#include "controls/KEditTime.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "foundation/CoThreads.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KOffscreen.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TFrameRatePopup.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/tests/HierTestSupport.h"
#include "organizer/tests/TimeLineTestSupport.h"
#include "organizer/timeline/TTimeControllerWindow.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "platform/win32/tests/WindowCapture.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/TRenderSession.h"
#include "scene/TTimeCursorTracker.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TimeLineViewsTestFile {

using timeline_test::TimeLine;
using timeline_test::TTimeLineDouble;

// The divisions list -----------------------------------------------------------------------------

namespace {

/// An 'Xs2n' body: the count, then a name and ticks per entry.
std::vector<uint8_t> DivisionBytes(int16_t count,
                                   const std::vector<std::pair<std::string, int32_t>>& entries) {
    // The count is written as given and not taken from the entries, so a caller can state a count
    // that doesn't match them, as the truncation cases below do.
    std::vector<uint8_t> bytes{uint8_t(count >> 8), uint8_t(count)};
    for (const auto& [name, ticks] : entries) {
        bytes.push_back(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        // Ticks go out high byte first, and the cast to unsigned keeps the shift well defined for
        // negative values. 1800 (0x0708) becomes 00 00 07 08.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(ticks) >> shift));
    }
    return bytes;
}

} // namespace

// The good list is the base for the cut ones. Its size is 2 bytes of count, 1 + 8 + 4 for the
// first entry and 1 + 40 + 4 for the second, 60 in all.
TEST(TimeDivisions, AListThatRunsPastItsEndFailsAndLongNamesAreCut) {
    const std::string longName(40, 'x');
    const std::vector<uint8_t> good = DivisionBytes(2, {{"1 Second", 1800}, {longName, 3600}});
    const std::vector<TimeDivision> read = ReadTimeDivisions(good.data(), int32_t(good.size()));
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("1 Second", read[0].name);
    EXPECT_EQ(1800, read[0].ticks);
    EXPECT_EQ(std::string(31, 'x'), read[1].name);
    // Reading 3600 here shows that the reader still steps over all 40 name bytes although it keeps
    // 31 of them; stepping by the shortened length would read the ticks out of the x's.
    EXPECT_EQ(3600, read[1].ticks);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // One byte short of the good list: both names are whole, but the last entry has three of its
    // four tick bytes.
    std::vector<uint8_t> lastTicksCut = good;
    lastTicksCut.pop_back();
    // The whole body is 16 bytes. Cut to 6, it keeps the count, a length byte of 9 and the three
    // characters "5 S", so the stated name runs past the end of the data.
    std::vector<uint8_t> nameCut = DivisionBytes(1, {{"5 Seconds", 9000}});
    nameCut.resize(6);
    const Case kCases[] = {
        {"the count alone, cut", {0}},
        {"a count beyond the entries", DivisionBytes(3, {{"1 Second", 1800}})},
        {"the last entry's ticks cut", lastTicksCut},
        {"a name longer than what is left", nameCut},
    };
    // Each cut list must raise failure -5 and not return the entries read so far.
    for (const Case& c : kCases) {
        const auto raised =
            CatchRaisedFailure([&] { ReadTimeDivisions(c.bytes.data(), int32_t(c.bytes.size())); });
        ASSERT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(-5, raised->Number()) << c.what;
    }
}

// A second is 1800 ticks, so a frame is 1800 / rate ticks and a division is offered when it is a
// whole number of frames. At 30 a frame is 60 ticks, which leaves out 72; at 25 it is 72, which
// leaves out 60 and 900 (12.5 frames). At 1801 the whole-number quotient is 0, so there are no
// frames to test against and the list stays complete, as for a rate of 0 or below.
TEST(TimeDivisions, ARulerWithoutFramesOffersEveryDivision) {
    const std::vector<TimeDivision> all{{"a", 60}, {"b", 72}, {"c", 900}, {"d", 1800}};
    struct Case {
        int32_t rate;
        std::vector<int32_t> offered;
    };
    const Case kCases[] = {
        {30, {60, 900, 1800}},       {25, {72, 1800}}, {0, {60, 72, 900, 1800}}, {-3, {60, 72, 900, 1800}},
        {1801, {60, 72, 900, 1800}},
    };
    for (const Case& c : kCases) {
        std::vector<int32_t> ticks;
        for (const TimeDivision& division : DivisionsForRate(all, c.rate)) ticks.push_back(division.ticks);
        EXPECT_EQ(c.offered, ticks) << c.rate;
    }
    // Snapping needs frames too.
    EXPECT_EQ(1260, SnapToFrame(1234, 30));
    // With no frame length the time comes back as it is. With one, snapping goes to the nearest
    // frame: 1234 / 60 is 20.6, which gives 21 frames or 1260.
    EXPECT_EQ(1234, SnapToFrame(1234, 0));
    // The same rounding can go down: a frame is 72 ticks, 1300 / 72 is 18.06, and 18 frames are
    // 1296.
    EXPECT_EQ(1296, SnapToFrame(1300, 25));
}

// The range markers ---------------------------------------------------------------------------------

namespace {

/// A ruler 24 high in the fixture's window, a pixel a tick, 30 frames a second.
class RangeMarkers : public TimeLine {
protected:
    // The ruler has its id and its place in the window view before FindTimePanes runs, since the
    // module looks its panes up there. Rectangles are given as top, left, bottom, right, so the
    // frame is 24 high and 4000 wide. A scale of 1 lets the tests use the same number for a pixel
    // and a time.
    RangeMarkers() {
        ruler = new TTimeRulerView;
        ruler->SetId(kRulerId);
        ruler->SetFrame({0, 0, 24, 4000}, false, false);
        module->GetWindowView()->AddSubView(ruler);
        module->FindTimePanes();
        component->scale = 1;
        settings = scene->Scene().GetRenderSession()->GetTimeSettings();
        settings->SetFrameRate(30);
    }
    void SetRange(int32_t start, int32_t end) {
        // The end moves out to the latest range time first, so the new start is never set beyond
        // an old end. Going straight from 300..660 to 1000..1001 would put the start past the end
        // for a moment.
        settings->SetEndTime(kLastRangeTime);
        settings->SetStartTime(start);
        settings->SetEndTime(end);
    }
    /// The drag of `kind` from `from` to `to` (pixels), done.
    std::unique_ptr<TTimeRangeTracker> Drag(int32_t kind, int32_t from, int32_t to) {
        // Points are given vertical first, so the press is at height 10 and horizontal pixel
        // `from`. The kind is 1 for the start marker and 2 for the end marker.
        auto tracker = std::make_unique<TTimeRangeTracker>(*module, *ruler, kind, Point32{10, from}, true);
        Point32 point{10, to}, anchor{10, from}, previous{10, from};
        // One `point` goes through both calls, so the tracking step works on whatever the
        // constraining step leaves in it. DoIt then commits the drag, and the tracker is returned
        // so that a test can undo and redo it.
        tracker->TrackConstrain(1, anchor, previous, point, true);
        tracker->TrackMouse(1, anchor, previous, point, true);
        tracker->DoIt();
        return tracker;
    }

    TTimeRulerView* ruler = nullptr;
    // Borrowed from the scene's render session; the fixture doesn't free it.
    TTimeSettings* settings = nullptr;
};

} // namespace

// A frame is 60 ticks here, and this is also the shortest range a drag may leave. With the start
// at 600 the end can't come closer than 660, and with the end at 3600 the start can't pass 3540.
TEST_F(RangeMarkers, DragsSnapToFramesKeepTheRangeAFrameLongAtLeastAndStopBeforeAnHour) {
    struct Case {
        const char* what;
        int32_t start, end; // the range before
        int32_t kind, to;   // the marker dragged, to which pixel
        int32_t startAfter, endAfter;
    };
    const Case kCases[] = {
        {"the end to 1234 snaps to 1260", 0, 3600, 2, 1234, 0, 1260},
        {"the end onto the start: a frame after it", 600, 3600, 2, 600, 600, 660},
        {"the end left of the start stops there", 600, 3600, 2, 100, 600, 660},
        {"the start onto the end: a frame before it", 600, 3600, 1, 3600, 3540, 3600},
        {"the start before 0 stops at 0", 600, 3600, 1, -50, 0, 3600},
        {"the end beyond an hour", 0, 3600, 2, 7000000, 0, kLastRangeTime},
    };
    for (const Case& c : kCases) {
        // The range is set afresh for each case because the drag before it has changed it.
        SetRange(c.start, c.end);
        // The press starts on the dragged marker itself: at a pixel a tick, its time is also its
        // position.
        const int32_t from = c.kind == 1 ? c.start : c.end;
        Drag(c.kind, from, c.to);
        EXPECT_EQ(c.startAfter, settings->GetStartTime()) << c.what;
        EXPECT_EQ(c.endAfter, settings->GetEndTime()) << c.what;
    }
}

TEST_F(RangeMarkers, UndoReturnsToTheFirstPixelUnsnappedAndRedoSnapsAgain) {
    // The end stands one tick off a frame (60 frames are 3600 ticks), so an undo that snapped
    // would give 3600 and be told apart from one that restores 3601.
    SetRange(0, 3601);
    std::unique_ptr<TTimeRangeTracker> drag = Drag(2, 3601, 1234);
    EXPECT_EQ(1260, settings->GetEndTime());
    drag->UndoIt();
    EXPECT_EQ(3601, settings->GetEndTime()) << "the first pixel's time, not snapped to 3600";
    drag->RedoIt();
    EXPECT_EQ(1260, settings->GetEndTime());
}

TEST_F(RangeMarkers, APressNearAMarkerDragsItTheEndWinningElseTheTimeCursorMoves) {
    // The current time is kept a thousand pixels away from both markers, so that a press near them
    // can't be taken for one on the time cursor.
    scene->Scene().SetTime(2000);
    // The markers are one pixel apart, so a press can be within reach of both. The reach is two
    // pixels: at 1000 both qualify and the end is chosen, at 998 the end is three away and the
    // start is left, and at 997 neither qualifies.
    SetRange(1000, 1001);
    struct Case {
        const char* what;
        int32_t h, v;
        int32_t marker; // 0: the time cursor
    };
    const Case kCases[] = {
        {"between two close markers: the end", 1000, 10, 2},
        {"2 pixels left of the start, 3 from the end: the start", 998, 10, 1},
        {"3 pixels left of the start", 997, 10, 0},
        {"above the range band", 1001, 2, 0},
        {"on the current time", 2000, 10, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.marker, ruler->FindMarkerAt({c.v, c.h})) << c.what;
        // The caller owns the tracker. Its type must agree with FindMarkerAt: a range tracker for
        // a marker found, the time cursor's tracker for 0.
        std::unique_ptr<KTracker> tracker(ruler->MakeTracker({c.v, c.h}));
        if (c.marker)
            EXPECT_NE(nullptr, dynamic_cast<TTimeRangeTracker*>(tracker.get())) << c.what;
        else
            EXPECT_NE(nullptr, dynamic_cast<TTimeCursorTracker*>(tracker.get())) << c.what;
    }
    SetRange(300, 3000);
    // One pixel to the right of the start counts as well, so the reach extends to both sides of a
    // marker. The end, far off at 3000, plays no part.
    EXPECT_EQ(1, ruler->FindMarkerAt({10, 301}));
}

TEST(RangeMarkersWithoutTimeSettings, APressOnTheRulerMovesTheTimeCursor) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    // A scene made without render sessions has no time settings.
    hier_test::TTestScene scene;
    ASSERT_EQ(nullptr, scene.Scene().GetRenderSession());
    auto* module = new TimeLineModule;
    // The test holds a reference of its own, given back by the Release at the end.
    module->AddRef();
    auto* component = new TTimeLineDouble;
    component->scale = 1;
    module->SetPlugInObject(static_cast<ITimeLineComponent*>(component));
    module->AttachObject(scene.Root());
    // This ruler is in no window, so it gets its module directly and not through the module's
    // search for its panes.
    TTimeRulerView ruler;
    ruler.SetModule(module);
    ruler.SetFrame({0, 0, 24, 4000}, false, false);
    // Without time settings there is no range to ask for. The search must answer 0 before it reads
    // a start or an end, and the press falls through to the time cursor.
    EXPECT_EQ(0, ruler.FindMarkerAt({10, 0}));
    std::unique_ptr<KTracker> tracker(ruler.MakeTracker({10, 0}));
    EXPECT_NE(nullptr, dynamic_cast<TTimeCursorTracker*>(tracker.get()));
    // The tracker was made for this module's ruler, so it goes before the module's reference is
    // given up.
    tracker.reset();
    module->Release();
}

// The remote scroller --------------------------------------------------------------------------------

TEST(RemoteScroller, KeepsItsSecondBarAtTheSameDistanceBelowAfterEveryResize) {
    app_test::TProgramScreen screen;
    KView host;
    host.SetFrame({0, 0, 400, 400}, false, false);
    auto* scroller = new KRemoteScroller;
    // The frame ends at 110 below and at 210 on the right; the distances of the two bars are
    // measured from these edges.
    scroller->SetFrame({10, 10, 110, 210}, false, false);
    host.AddSubView(scroller);
    scroller->SetId('tmSc');
    auto* horizontal = new KScrollViewScrollBar;
    // The horizontal bar's top is at 114, 4 pixels below the scroller's bottom edge at 110. This
    // gap is the one that must survive each resize.
    horizontal->InitWith(&host, {114, 10}, {16, 200}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, 100,
                         scroller);
    // The vertical bar starts 30 pixels right of the scroller's edge (240 against 210). The gap is
    // there to show that it isn't kept: the distance reads 0 and the first resize closes it.
    auto* vertical = new KScrollViewScrollBar;
    vertical->InitWith(&host, {10, 240}, {100, 16}, kSizeKeepCurrent, kSizeKeepCurrent, kVerticalBar, 100,
                       scroller);
    EXPECT_EQ(4, scroller->GetBarDistance(2));
    EXPECT_EQ(0, scroller->GetBarDistance(1)) << "bar 1 keeps no distance";
    // The scroller grows, then moves and changes shape, then returns to its first frame. The
    // horizontal bar's top follows to 264, 309 and back to 114, so no error builds up from one
    // resize to the next. The vertical bar ends at 210, not at its first place, 240.
    for (const Rect32& frame : {Rect32{10, 10, 160, 260}, Rect32{20, 5, 80, 305}, Rect32{10, 10, 110, 210}}) {
        scroller->SetFrame(frame, false, true);
        EXPECT_EQ(frame.bottom + 4, horizontal->GetFrame().top) << frame.bottom;
        // Bar 1 sits where the scroll view puts it: right beside the scroller.
        EXPECT_EQ(frame.right, vertical->GetFrame().left) << frame.right;
    }
}

TEST(RemoteScroller, FindsItsBarsAnywhereInTheWindow) {
    app_test::TProgramScreen screen;
    RegisterTimeLineViews();
    KView root;
    root.SetFrame({0, 0, 300, 300}, false, false);
    auto* strip = new KView;
    strip->SetFrame({0, 0, 300, 300}, false, false);
    root.AddSubView(strip);
    auto* scroller = new KRemoteScroller;
    // The vertical bar's id comes first, then the horizontal one's. No view here has the id
    // 'vbar'.
    scroller->SetBarIds('vbar', 'hbar');
    scroller->SetFrame({0, 0, 200, 200}, false, false);
    strip->AddSubView(scroller);
    auto* bar = new KScrollViewScrollBar;
    // The bar is a child of the root while the scroller sits in the strip, so a search in the
    // scroller's own parent would miss it. The null last argument leaves the two unconnected at
    // first.
    bar->InitWith(&root, {200, 0}, {16, 200}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, 100,
                  nullptr);
    bar->SetId('hbar');
    // This step connects the bars by their ids, so it comes after both views are in the tree and
    // the bar has its id. An id that is not found leaves that bar null and is no failure.
    scroller->DoPostCreate(nullptr);
    EXPECT_EQ(bar, scroller->GetScrollBar(kHorizontalBar));
    EXPECT_EQ(nullptr, scroller->GetScrollBar(kVerticalBar));
}

// In a scene document's window ---------------------------------------------------------------------

namespace {

// The factory handed to the module record below; the manager calls it to make the module when a
// time line window opens.
TExternalComponent* MakeTimeLineModule(TComponentInfo*) {
    return new TimeLineModule;
}

/// The screen with the hierarchy and a time line family registered as at start-up; a scene
/// document, and a time line window on its scene with the component double.
class TimeLineDocument : private extension_test::TInterfacesFirst, public app_test::SceneApplicationWindows {
protected:
    // The order matters: the key-frame engine, the hierarchy, the views and the module family are
    // registered before the document and its window are made, because opening the window looks
    // these up. The component double, the frame rate and the refresh come last, since they need
    // the module the window holds.
    TimeLineDocument() : SceneApplicationWindows({kPerspectiveModule}) {
        extension_test::RegisterModuleFamilies(*GetComponentRegistry());
        LoadKeyFrameEngine();
        InitMenus();
        RegisterHierarchyModule();
        RegisterTimeLineViews();
        GetHierModuleInfo()->ReadDefaultPrefs();
        std::vector<uint8_t> record =
            component_test::MakeModuleRecord('modu', kTimeLineModule, '****', 0, 0, 0);
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &MakeTimeLineModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
        // Installed before the document so that its scene gets a render session and with it time
        // settings. The destructor removes the hooks after the documents are closed.
        InstallRenderSessionHooks();
        document = new TSceneDocument(nullptr, 0);
        document->InitContent();
        document->OpenDocument(false);
        TModuleRequest request;
        request.family = kTimeLineModule;
        // The time line shows the scene from the root of its tree.
        request.object = document->GetScene()->GetTreeRoot();
        window = fManager->OpenModuleWindow(request);
        if (window) window->SetDocument(document); // as the document's own windows
        line = window ? AsTimeLineModule(fManager->FindModuleOfWindow(window)) : nullptr;
        // A constructor can't use the fatal assertions, so a window that failed to open just
        // leaves `line` null. This is why the tests start by checking it.
        if (!line) return;
        line->SetPlugInObject(static_cast<ITimeLineComponent*>(component));
        // 30 frames a second make a frame 60 ticks; the tests below count on this until they
        // change it.
        session()->SetFrameRate(30);
        line->Refresh(nullptr);
    }
    ~TimeLineDocument() override {
        // Gives null when a test opened no controller or has deleted it already, and deleting null
        // does nothing. The same holds for `window` below.
        delete GetTimeControllerWindow();
        RemoveTimeLine(); // the hooks the time line's window installed: later tests install their own
        delete window;    // before the scene it shows
        winapi::testing::RunUntilIdle();
        KApplication& application = Application();
        // The list counts from 1, so At(Count()) is the last document. The loop ends because
        // closing a document takes it off the list.
        while (application.GetDocuments().Count() > 0) {
            auto* open =
                static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()));
            open->SetChangeCount(0); // no question about saving
            open->CloseAndFree();
        }
        // Work queued by the closing documents runs here, while the render session hooks are still
        // installed.
        winapi::testing::RunUntilIdle();
        RemoveRenderSessionHooks();
        ForgetAnimationAvailability();
        delete GetMenuBar();
        delete GetPopupMenus();
    }
    /// The key-frame engine, which keeps the scenes' time: the program's "Animation" module,
    /// scanned from a copy.
    void LoadKeyFrameEngine() {
        // The copy keeps the folder layout, Extensions/Animation, because the scan is given the
        // folder above it. The program's own folder is only read.
        const std::filesystem::path to = std::filesystem::path(fFolder.Path()) / "Extensions" / "Animation";
        std::filesystem::create_directories(to);
        std::filesystem::copy(std::filesystem::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / "Animation", to,
                              std::filesystem::copy_options::recursive);
        ScanExtensionModules(fFolder.Path().c_str(), nullptr);
        // Anything learnt about the engine before the scan is dropped, so the next question sees
        // the module just found. The destructor does the same for the tests that follow.
        ForgetAnimationAvailability();
    }
    // Null without a document, whereas Scene() below dereferences the document and may be called
    // only while there is one.
    TRenderSession* session() { return document ? document->GetScene()->GetRenderSession() : nullptr; }
    TScene& Scene() { return *document->GetScene(); }
    /// Answers the next modal dialog: `fill` sets it up, then `item` dismisses it.
    void Answer(OSType item, std::function<void(KWindow&)> fill = {}) {
        // The answer is posted before the dialog opens, since the call that shows a modal dialog
        // doesn't return until it is dismissed; the event runs inside the dialog's own loop. It
        // serves one dialog, so each dialog needs its own call. The event holds `this` and `fill`,
        // so it must run while the fixture and whatever `fill` refers to still exist.
        Application().PostEvent(new window_test::TTestEvent([this, item, fill] {
            KWindow* dialog = Application().GetFrontModalWindow();
            // Without a modal window the event does nothing and `posed` stays as it was, which
            // lets a test prove that a dialog was never shown.
            if (!dialog) return;
            ++posed;
            if (fill) fill(*dialog);
            dialog->DismissDialog(item, false);
        }));
    }

    // The first member declared is the last destroyed, so the copied extension stays on disk while
    // the other members are taken down.
    TempFolder fFolder{"time-line-views"};
    hier_test::TDefaultViewPortReleased fPortReleased;
    TSceneDocument* document = nullptr;
    KWindow* window = nullptr;
    // Borrowed from the window, and out of date as soon as the window is deleted or shows another
    // module; a test that does either must set it anew.
    TimeLineModule* line = nullptr;
    TTimeLineDouble* component = new TTimeLineDouble;
    // How many dialogs the posted answers have met.
    int32_t posed = 0;
};

/// Whether the pixel is black, red or neither.
bool IsBlack(KPort& port, int32_t h, int32_t v) {
    RGBColor16 colour;
    port.GetPixel(colour, int16_t(h), int16_t(v));
    // Channels have 16 bits, so 0x2000 is an eighth of full strength. The margin accepts a black
    // that isn't exactly 0 but no mid grey.
    return colour.red < 0x2000 && colour.green < 0x2000 && colour.blue < 0x2000;
}
bool IsRed(KPort& port, int32_t h, int32_t v) {
    RGBColor16 colour;
    port.GetPixel(colour, int16_t(h), int16_t(v));
    // Red must be above half strength with the other two channels near 0, so white, which has full
    // red too, doesn't count.
    return colour.red > 0x8000 && colour.green < 0x2000 && colour.blue < 0x2000;
}

} // namespace

TEST_F(TimeLineDocument, TheWindowIsBuiltFromItsTemplateWithTheTimeLinesOwnViews) {
    ASSERT_NE(nullptr, line);
    // The fixture has registered the views already. The same total on both calls shows that a
    // repeated registration adds nothing.
    EXPECT_EQ(6, RegisterTimeLineViews());
    EXPECT_EQ(6, RegisterTimeLineViews()) << "registrations never repeat";
    EXPECT_NE(nullptr, dynamic_cast<TTLAttrView*>(line->GetTrackArea()));
    auto* ruler = dynamic_cast<TTimeRulerView*>(line->GetRuler());
    ASSERT_NE(nullptr, ruler);
    EXPECT_EQ(line, ruler->GetTimeLine());
    EXPECT_NE(nullptr, line->GetTimeField());
    EXPECT_NE(nullptr, dynamic_cast<TTimeLineTabView*>(line->GetTabView()));
    auto* container = dynamic_cast<TTimeLineView*>(line->GetWindowView()->FindSubView('TLVw'));
    ASSERT_NE(nullptr, container);
    auto* tracks = dynamic_cast<KRemoteScroller*>(container->FindSubView('tmSc'));
    ASSERT_NE(nullptr, tracks);
    EXPECT_NE(nullptr, tracks->GetScrollBar(kVerticalBar));
    EXPECT_NE(nullptr, tracks->GetScrollBar(kHorizontalBar));
    // The track area spans the hour the component draws.
    EXPECT_GE(line->GetTrackArea()->GetSize().h, 360010);

    // The bottom strips follow the window's height.
    window->SetSize(window->GetSize() + Point32{60, 40}, true);
    // Read after the window has grown by 60 in height and 40 in width, so the strips are checked
    // at the new size and not where the template put them.
    const int32_t height = container->GetSize().v;
    KView* scale = container->GetStrip('SCAL');
    KView* bottom = container->GetStrip('botS');
    ASSERT_NE(nullptr, scale);
    // The 'SCAL' strip stands directly on the 'botS' strip at the bottom of the container: its top
    // is the container's height less both strips' heights.
    EXPECT_EQ(height - scale->GetSize().v - bottom->GetSize().v, scale->GetFrame().top);
    EXPECT_EQ(0, scale->GetFrame().left);
    EXPECT_EQ(scale->GetFrame().top, container->GetStrip('TTTT')->GetFrame().top);

    // The window on the screen.
    if (!window->GetWindowPeer()) window->Open();
    ASSERT_NE(nullptr, window->GetWindowPeer());
    Scene().SetTime(900);
    line->Refresh(nullptr);
    // Everything is marked for drawing and the queue is run empty, so the picture shows the window
    // with the time and refresh set just before.
    window->InvalidateAll();
    winapi::testing::RunUntilIdle();
    win32_test::DumpWindow(*window, std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/time-line-window.png");
}

TEST_F(TimeLineDocument, TheTimeFieldSetsTheScenesTime) {
    ASSERT_NE(nullptr, line);
    KEditTime* field = line->GetTimeField();
    ASSERT_NE(nullptr, field);
    // The field is filled first and then given the event, because the scene's time is taken from
    // the field's contents. 2700 ticks are a second and a half.
    field->SetTime(2700, false);
    field->HandleEvent(13, field, nullptr);
    EXPECT_EQ(2700, Scene().GetTime());
}

TEST_F(TimeLineDocument, TheRulerDrawsTicksLabelsAndTheCurrentTimeAsItsHeightAndScaleSay) {
    ASSERT_NE(nullptr, line);
    auto* ruler = dynamic_cast<TTimeRulerView*>(line->GetRuler());
    ASSERT_NE(nullptr, ruler);
    // A pixel to look at, horizontal position first, and whether it must be black.
    struct Probe {
        int32_t h, v;
        bool black;
    };
    struct Case {
        const char* what;
        // The scale is ticks to a pixel and the interval is ticks to a label, and the two are
        // chosen together: 900 / 18, 1500 / 30 and 900000 / 18000 all give 50 pixels. A time of
        // 9000 puts the pointer at pixel 500 or 300, well away from the pixels looked at.
        int32_t height, scale, interval, time;
        // At scale 18 a 60-tick frame is 3.3 pixels: tick 180 falls at pixel 10, 240 at 13, 300 at
        // 16. At scale 30 it is 2 pixels, too close for single ticks. At scale 18000 an hour
        // (6480000 ticks) ends at pixel 360, so the label at 358 is drawn and the one at 408 is
        // not.
        std::vector<Probe> probes;
    };
    // Labels every 50 pixels (the double's spacing); 30 frames a second (60 ticks).
    const Case kCases[] = {
        // From the first label (8 pixels, 144 ticks) on: frames at 10, 13, 16... pixels.
        {"frames 3 pixels apart: a tick each from 3 to H - 18",
         40,
         18,
         900,
         9000,
         {{10, 3, true}, {10, 21, true}, {10, 24, false}, {11, 10, false}, {13, 10, true}, {4, 10, false}}},
        {"frames closer than 3 pixels: a solid band",
         40,
         30,
         1500,
         9000,
         {{9, 3, true}, {12, 22, true}, {12, 24, false}, {4, 10, false}}},
        {"a ruler 20 high: ticks down to 5", 20, 18, 900, 9000, {{10, 4, true}, {10, 6, false}}},
        {"no label past an hour", 40, 18000, 900000, 0, {{358, 28, true}, {408, 28, false}}},
    };
    for (const Case& c : kCases) {
        component->scale = c.scale;
        component->interval = c.interval;
        Scene().SetTime(c.time);
        // Only the height changes; the ruler keeps the width that its window gave it.
        ruler->SetFrame({0, 0, c.height, ruler->GetSize().h}, false, false);
        const Rect16 area{0, 0, int16_t(c.height), 600};
        // A new offscreen for each case, so nothing drawn for one case can be seen in the next.
        KOffscreen offscreen(area);
        ruler->DrawRuler(*offscreen.GetPort(), {0, 0, c.height, 600});
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.black, IsBlack(*offscreen.GetPort(), p.h, p.v))
                << c.what << " at " << p.h << ", " << p.v;
    }

    // The current-time pointer while nothing plays: at 9000 ticks, 500 pixels, line and triangle.
    component->scale = 18;
    component->interval = 900;
    ruler->SetFrame({0, 0, 40, ruler->GetSize().h}, false, false);
    Scene().SetTime(9000);
    KOffscreen offscreen(Rect16{0, 0, 40, 600});
    ruler->DrawRuler(*offscreen.GetPort(), {0, 0, 40, 600});
    EXPECT_TRUE(IsRed(*offscreen.GetPort(), 500, 2));
    EXPECT_TRUE(IsRed(*offscreen.GetPort(), 500, 38));
    // 20 pixels to the side of the pointer nothing is red, so the triangle is narrow and the check
    // above didn't just hit a red background.
    EXPECT_FALSE(IsRed(*offscreen.GetPort(), 520, 38));
}

TEST_F(TimeLineDocument, TheLabelsReadFrameNumbersInFrameModeElseTimeCodes) {
    ASSERT_NE(nullptr, line);
    auto* ruler = dynamic_cast<TTimeRulerView*>(line->GetRuler());
    ASSERT_NE(nullptr, ruler);
    component->interval = 900;
    ruler->SetFrame({0, 0, 40, ruler->GetSize().h}, false, false);
    // The first label (at 8 pixels, 144 ticks) in its box, drawn by the ruler and by hand.
    struct Case {
        int16_t mode;
        bool frames;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        ruler->SetFrameMode(c.mode, false);
        // The area is 58 wide because the second label starts at 8 + 50 = 58, which leaves the
        // first label alone in it.
        KOffscreen drawn(Rect16{0, 0, 40, 58});
        ruler->DrawRuler(*drawn.GetPort(), {0, 0, 40, 58});
        TString255 text;
        if (c.frames)
            FormatFrameNumber(144, 30, text);
        else
            FormatTimeCode(144, 30, text);
        KOffscreen expected(Rect16{0, 0, 40, 58});
        KPort& port = *expected.GetPort();
        // The label drawn by hand takes the ruler's own font and the standard button text colour.
        // A different font or size would make pixels differ even with the right text.
        port.SetFont(ruler->GetFontSpec());
        port.SetTextColor(GetUIDefaults().buttonText);
        // The box runs from 23 to 37 down and from 16 to 58 across, so the text starts 8 pixels to
        // the right of the label's own line at pixel 8.
        port.DrawText(Rect16{23, 16, 37, 58}, text, 0, 0);
        int32_t differing = 0;
        // The comparison stays inside the text box, from row 24 and column 17 on. The frame ticks
        // end above it and the label's line is left of it, and neither is in the picture drawn by
        // hand.
        for (int32_t v = 24; v < 37; ++v)
            for (int32_t h = 17; h < 50; ++h)
                differing += IsBlack(*drawn.GetPort(), h, v) != IsBlack(port, h, v);
        EXPECT_EQ(0, differing) << "frame mode " << c.mode;
    }
}

// The divisions dialog --------------------------------------------------------------------------------

TEST_F(TimeLineDocument, TheDivisionsDialogOffersTheDivisionsOfTheRateAndHandsTheChoicesOn) {
    ASSERT_NE(nullptr, line);
    session()->SetFrameRate(25);
    // 3600 ticks are 50 frames of 72, so the interval is among the divisions offered and can be
    // shown as selected.
    component->interval = 3600;
    const auto changes = [&] { return document->GetChangeCount(); };

    // What the dialog offers at 25 frames a second (72 ticks a frame), the interval selected.
    std::vector<std::string> offered;
    int32_t selected = 0;
    // The lambda fills locals by reference. This is sound because it runs inside the
    // DivisionsDialog call below, while they are in scope.
    Answer(kCancelItem, [&](KWindow& dialog) {
        auto* divisions = dynamic_cast<KPopupView*>(dialog.FindSubView(kDivisionsPopupId));
        ASSERT_NE(nullptr, divisions);
        // Popup items count from 1, hence the `selected - 1` used further down to index the
        // vector.
        for (int16_t i = 1; i <= divisions->CountItems(); ++i) {
            TString255 name;
            divisions->GetItemText(i, name);
            offered.push_back(name.GetText());
        }
        selected = divisions->GetCurrentItem();
    });
    // Taken just before the dialog, so setting the rate to 25 above doesn't count as a change made
    // by it.
    const int32_t before = changes();
    EXPECT_FALSE(DivisionsDialog(*line)) << "cancelled";
    // One answer ran, so the lists compared below come from a real dialog.
    EXPECT_EQ(1, posed);
    std::vector<std::string> expected;
    for (const TimeDivision& division : GetTimeDivisions())
        if (division.ticks % 72 == 0) expected.push_back(division.name);
    EXPECT_EQ(expected, offered);
    ASSERT_GE(selected, 1);
    EXPECT_EQ("2 Seconds", offered[size_t(selected - 1)]);
    EXPECT_EQ(3600, component->interval);
    EXPECT_EQ(25, session()->GetFrameRate());
    EXPECT_EQ(before, changes()) << "cancelling changes nothing";

    // OK with 30 frames a second, the first division and snapping on.
    Answer(kOKItem, [&](KWindow& dialog) {
        // The popup still holds the list made for 25 frames a second when OK is pressed, so item 1
        // is 72 ticks. It is handed on as it stands although 72 is no whole number of 60-tick
        // frames at the new rate.
        dynamic_cast<KPopupView*>(dialog.FindSubView(kDivisionsPopupId))->SetCurrentItem(1, false);
        dynamic_cast<TFrameRatePopup*>(dialog.FindSubView(kRatePopupId))->SelectValue(30, false);
        dynamic_cast<KCheckBox*>(dialog.FindSubView(kSnapBoxId))->SetChecked(true, false);
    });
    timeline_test::TBroadcastRecorder recorder;
    // The recorder replaces the broadcast target for this one call. It is a local, so the previous
    // target is put back before the test ends and the recorder goes.
    KChangeBroadcastTarget* previous = SetChangeBroadcastTarget(&recorder);
    EXPECT_TRUE(DivisionsDialog(*line));
    SetChangeBroadcastTarget(previous);
    EXPECT_EQ(30, session()->GetFrameRate());
    EXPECT_NE(before, changes()) << "the document changed";
    // A single broadcast, although the rate, the interval and snapping were all set at once.
    EXPECT_EQ(std::vector<uint32_t>{5}, recorder.flags);
    EXPECT_EQ(72, component->interval) << "the first division offered at 25 frames a second";
    EXPECT_EQ(1, component->snap);
}

TEST_F(TimeLineDocument, ADivisionsDialogWithoutItsSnapBoxFailsAndIsFreed) {
    ASSERT_NE(nullptr, line);
    // A resource file in front of the program's holds dialog 12003 with 'SNAP' renamed.
    KResourceFile* program = GetAppContext()->GetCurrentChain();
    KResourceRef view = program->GetResource('View', kDivisionsDialog);
    ASSERT_NE(nullptr, view.Get());
    // The edit is made on a copy, so the resource loaded from the program's file stays whole for
    // later tests.
    resource_test::Bytes bytes(view->GetData(), view->GetData() + view->GetSize());
    // Both names are four letters, so the replacement shifts nothing and every size and offset in
    // the view's data stays valid.
    const std::string snap = "SNAP", other = "SNAX";
    auto at = std::search(bytes.begin(), bytes.end(), snap.begin(), snap.end());
    ASSERT_NE(bytes.end(), at);
    std::copy(other.begin(), other.end(), at);
    const std::string path = resource_test::WriteTempFile(
        resource_test::BuildResourceFile({{'View', kDivisionsDialog, bytes}}), "divisions.OVR");
    KResourceFile* overlay = OpenResourceFile(path.c_str());
    ASSERT_NE(nullptr, overlay);
    // The overlay holds just this one dialog; a lookup of any other resource goes on to the
    // program's file behind it.
    overlay->SetNextFile(program);
    GetAppContext()->SetCurrentChain(overlay);

    // Counted before the call, so that a dialog left behind by the failure would show as one
    // window too many.
    const int32_t windows = GetWindowList().Count();
    // Had the dialog been shown, this answer would have dismissed it with OK and counted it in
    // `posed`.
    Answer(kOKItem);
    const auto raised = CatchRaisedFailure([&] { DivisionsDialog(*line); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(-5, raised->Number());
    EXPECT_EQ(0, posed) << "never shown";
    EXPECT_EQ(windows, GetWindowList().Count()) << "the dialog was freed";
    EXPECT_EQ(30, session()->GetFrameRate());

    // The program's chain is put back first, then the overlay is unlinked and closed; closing it
    // while it still heads the chain would leave lookups going to a closed file.
    GetAppContext()->SetCurrentChain(program);
    overlay->SetNextFile(nullptr);
    CloseResourceFile(overlay);
    std::remove(path.c_str());
    winapi::testing::RunUntilIdle(); // the unanswered question goes
}

// The time controller ----------------------------------------------------------------------------------

TEST_F(TimeLineDocument, TheControllerFollowsAndSetsTheFrontScenesTimeAndRate) {
    ASSERT_NE(nullptr, line);
    TTimeControllerWindow& controller = OpenTimeControllerWindow();
    EXPECT_EQ(&controller, &OpenTimeControllerWindow()) << "made once";
    ASSERT_NE(nullptr, controller.GetTimeField());
    ASSERT_NE(nullptr, controller.GetRatePopup());
    // The controller works on the front document, so the document's window is selected and the
    // queue run before anything is sent to it.
    window->Select();
    winapi::testing::RunUntilIdle();
    ASSERT_EQ(document, GetFrontSceneDocument());

    // A time change in the time line reaches its 'time' field, with the session's frame mode.
    session()->SetFrameMode(1);
    const TTimeOptions seven{7};
    line->ChangeTime(3600, &seven);
    EXPECT_EQ(3600, controller.GetTimeField()->GetTime());
    EXPECT_EQ(1, controller.GetTimeField()->GetFrameMode());

    // Typing a time sets the scene's.
    controller.GetTimeField()->SetTime(5400, false);
    controller.GetTimeField()->HandleEvent(13, controller.GetTimeField(), nullptr);
    EXPECT_EQ(5400, Scene().GetTime());

    // Choosing the rate set already does nothing; another marks the document changed.
    timeline_test::TBroadcastRecorder recorder;
    KChangeBroadcastTarget* previous = SetChangeBroadcastTarget(&recorder);
    // Counted after the typed time, so only the two rate choices below are measured.
    const int32_t changes = document->GetChangeCount();
    // The session is at 30 already, so this event must leave both the change count and the
    // recorder untouched.
    controller.GetRatePopup()->SelectValue(30, false);
    controller.GetRatePopup()->HandleEvent(11, controller.GetRatePopup(), nullptr);
    EXPECT_EQ(changes, document->GetChangeCount());
    EXPECT_TRUE(recorder.flags.empty());
    controller.GetRatePopup()->SelectValue(25, false);
    controller.GetRatePopup()->HandleEvent(11, controller.GetRatePopup(), nullptr);
    SetChangeBroadcastTarget(previous);
    EXPECT_EQ(25, session()->GetFrameRate());
    EXPECT_NE(changes, document->GetChangeCount());
    // Two events were handled but one broadcast was recorded: the one for the rate that really
    // changed.
    EXPECT_EQ(std::vector<uint32_t>{5}, recorder.flags);
    EXPECT_EQ(25, controller.GetTimeField()->GetFramesPerSecond());

    // Its transport tools reach the front document: Go to End moves the scene to the range's end.
    session()->GetTimeSettings()->SetEndTime(1800 * 60);
    // The end of the range was just set to 60 seconds of 1800 ticks, 108000, and the scene must
    // land exactly there.
    EXPECT_TRUE(controller.DoMenuCommand(kToEndCommand));
    EXPECT_EQ(1800 * 60, Scene().GetTime());

    // The controller on the screen.
    controller.InvalidateAll();
    winapi::testing::RunUntilIdle();
    ASSERT_NE(nullptr, controller.GetWindowPeer());
    auto* native = static_cast<HWND>(controller.GetWindowPeer()->GetNativeWindowData());
    // Draws at once whatever is still waiting to be painted, so the capture of the screen below
    // doesn't show a stale window.
    UpdateWindow(native);
    RECT rect{};
    GetWindowRect(native, &rect);
    // The folder may not exist yet on a new build, and the picture is written straight into it.
    std::filesystem::create_directories(TESSERA_ORGANIZER_DUMP_DIR);
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(
        std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/time-controller.png",
        winapi::testing::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)}),
        &error))
        << error;
}

// The controller follows the front document: a document made current shows its own rate, which the
// controller would otherwise show only after the next time change.
TEST_F(TimeLineDocument, TheControllerShowsTheRateOfTheDocumentMadeCurrent) {
    ASSERT_NE(nullptr, line);
    // Saved before the installation replaces them, so that the very same hooks can be put back.
    const TFloatingWindowHooks before = GetFloatingWindowHooks();
    InstallTimeLineHooks();
    // The installation is process-wide: later tests start without it.
    struct TRemove {
        // The clean-up sits in a destructor because a failed ASSERT returns from the test early
        // and would skip ordinary code at its end. The time line's hooks are removed first, and
        // then the saved ones are restored over whatever that leaves.
        TFloatingWindowHooks hooks;
        ~TRemove() {
            RemoveTimeLine();
            SetFloatingWindowHooks(hooks);
        }
    } remove{before};
    EXPECT_EQ(&UpdateTimeControllerForFrontDocument, GetFloatingWindowHooks().frontDocumentChanged);
    TTimeControllerWindow& controller = OpenTimeControllerWindow();
    window->Select();
    winapi::testing::RunUntilIdle();
    ASSERT_EQ(document, GetFrontSceneDocument());
    ASSERT_EQ(30, controller.GetRatePopup()->GetValue());
    // The rate is set on the session itself and no time change follows, so the controller has had
    // no notice of it yet.
    session()->SetFrameRate(24);
    // Clearing the selection and setting it again makes the document current anew, which is what
    // calls the front-document hook. The scene's time never changes, so the 24 shown below must
    // come from that hook.
    fManager->SetCurrentSelection(nullptr);
    fManager->SetCurrentSelection(document->GetSelection());
    EXPECT_EQ(24, controller.GetRatePopup()->GetValue());
    EXPECT_EQ(24, controller.GetTimeField()->GetFramesPerSecond());
}

namespace {

/// Cooperative threads on a clock that stands still unless moved: playback, a process of its
/// own, shows one frame each time the program thread yields.
class CooperativeThreads {
public:
    CooperativeThreads() {
        // The clock is replaced before the threads start and the system clock returns after they
        // are disposed, so no thread sees the time jump from one clock to the other.
        winapi::UseVirtualClock(uint64_t{1} << 24);
        InitCoThreads();
    }
    ~CooperativeThreads() {
        DisposeCoThreads();
        winapi::UseSystemClock();
    }
    // The destructor undoes process-wide set-up, so a copy would undo it twice.
    CooperativeThreads(const CooperativeThreads&) = delete;
    CooperativeThreads& operator=(const CooperativeThreads&) = delete;
    /// The program thread yields until `done` holds (a bounded number of turns).
    template <class Test>
    static void YieldUntil(Test done) {
        // The limit turns a playback that never gets there into a failed check after the call and
        // not into an endless loop.
        for (int i = 0; i < 10000 && !done(); ++i) CoYield(0);
    }
};

/// While it lives, passes the scene's messages on and moves the clock on at every time change,
/// so that the playback process gives up its turn after each frame.
class TClockPerFrame final : public KChangeBroadcastTarget {
public:
    // Takes the place of the current target and keeps it, to pass messages on and to put it back.
    // Such targets must therefore go in the reverse order of their making.
    TClockPerFrame() : fNext(SetChangeBroadcastTarget(this)) {}
    ~TClockPerFrame() { SetChangeBroadcastTarget(fNext); }
    TClockPerFrame(const TClockPerFrame&) = delete;
    TClockPerFrame& operator=(const TClockPerFrame&) = delete;
    void Broadcast(TScene* scene, uint32_t message, void* data, WindowRefresh refresh) override {
        // The virtual clock stands still by itself, so without this step the playback process
        // would see no time pass after a frame. Other messages leave the clock alone.
        if (message == uint32_t(kTimeChangedNotice)) winapi::AdvanceClock(160);
        // The target before this one may be null; the message then ends here.
        if (fNext) fNext->Broadcast(scene, message, data, refresh);
    }
    void RefreshSelectionWindows(WindowRefresh refresh) override {
        if (fNext) fNext->RefreshSelectionWindows(refresh);
    }

private:
    KChangeBroadcastTarget* fNext;
};

} // namespace

TEST_F(TimeLineDocument, TheControllersPlayToolPlaysTheFrontDocumentWhileTheRulerHidesItsPointer) {
    ASSERT_NE(nullptr, line);
    // Declared before the clock helper, so the helper goes first and its advances always act on
    // the virtual clock.
    CooperativeThreads threads;
    TClockPerFrame clock;
    TTimeControllerWindow& controller = OpenTimeControllerWindow();
    window->Select();
    winapi::testing::RunUntilIdle();
    ASSERT_EQ(document, GetFrontSceneDocument());
    auto* ruler = dynamic_cast<TTimeRulerView*>(line->GetRuler());
    ASSERT_NE(nullptr, ruler);
    ruler->SetFrame({0, 0, 40, ruler->GetSize().h}, false, false);
    // At 18 ticks a pixel the range ends at pixel 100, which is where the pointer must stand once
    // playback stops.
    session()->GetTimeSettings()->SetEndTime(1800);
    Scene().SetTime(900); // 50 pixels
    // Draws the ruler afresh at each call, so the answer reflects whether the scene plays at that
    // moment and not an earlier drawing.
    const auto pointerAt = [&](int32_t h) {
        KOffscreen offscreen(Rect16{0, 0, 40, 200});
        ruler->DrawRuler(*offscreen.GetPort(), {0, 0, 40, 200});
        return IsRed(*offscreen.GetPort(), h, 2);
    };
    ASSERT_TRUE(pointerAt(50));

    EXPECT_TRUE(controller.DoMenuCommand(kPlayForwardCommand));
    ASSERT_TRUE(session()->IsPlaying()) << "5342 reached the scene document";
    // Waits for the first frame past the starting time; playback has then run at least one turn
    // and is still going.
    CooperativeThreads::YieldUntil([&] { return Scene().GetTime() > 900; });
    EXPECT_TRUE(session()->IsPlaying());
    // The scene's time turned into a pixel. The pointer must be missing both here, where it would
    // now be, and at pixel 50, where it stood before.
    const int32_t playing = Scene().GetTime() / 18;
    EXPECT_FALSE(pointerAt(playing)) << "no pointer while the scene plays";
    EXPECT_FALSE(pointerAt(50));

    CooperativeThreads::YieldUntil([&] { return !session()->IsPlaying(); });
    ASSERT_FALSE(session()->IsPlaying());
    EXPECT_EQ(1800, Scene().GetTime()) << "played to the end of the range";
    EXPECT_TRUE(pointerAt(100));
}

TEST_F(TimeLineDocument, WithNoDocumentTheControllerChangesNothingAndOnceGoneTheCommandsDoNothing) {
    ASSERT_NE(nullptr, line);
    TTimeControllerWindow& controller = OpenTimeControllerWindow();
    // The commands show it.
    controller.SetShown(false, false);
    // Hidden just before, the controller must be shown again by the command; the window is the
    // same one, not a new one.
    EXPECT_TRUE(line->DoCommand(kOpenTimeControllerCommand));
    EXPECT_TRUE(controller.IsShown());
    // With no document open, typing a time or choosing a rate does nothing.
    KApplication& application = Application();
    const int32_t rate = session()->GetFrameRate();
    TScene* scene = document->GetScene();
    // An extra reference keeps the scene alive after its document closes, so its time and rate can
    // still be read. The matching Release follows the last check.
    scene->AddRef();
    delete window; // the time line window goes first, as its document's would
    // Cleared so that the fixture's destructor doesn't delete the window a second time.
    window = nullptr;
    while (application.GetDocuments().Count() > 0) {
        auto* open =
            static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()));
        open->SetChangeCount(0);
        open->CloseAndFree();
    }
    document = nullptr;
    line = nullptr;
    winapi::testing::RunUntilIdle();
    ASSERT_EQ(nullptr, GetFrontSceneDocument());
    const int32_t time = scene->GetTime();
    // A second later than the scene's time, so an unwanted write would be seen. The rate below is
    // likewise picked to differ from the one set.
    controller.GetTimeField()->SetTime(time + 1800, false);
    controller.GetTimeField()->HandleEvent(13, controller.GetTimeField(), nullptr);
    controller.GetRatePopup()->SelectValue(rate == 25 ? 30 : 25, false);
    controller.GetRatePopup()->HandleEvent(11, controller.GetRatePopup(), nullptr);
    EXPECT_EQ(time, scene->GetTime());
    EXPECT_EQ(rate, scene->GetRenderSession()->GetFrameRate());
    scene->Release();

    // Once destroyed, 5302 and 12052 do nothing.
    delete &controller;
    EXPECT_EQ(nullptr, GetTimeControllerWindow());
    // A module in no window at all. Both commands must count as handled, yet they neither make a
    // new controller nor reach for the deleted one.
    auto* orphan = new TimeLineModule;
    orphan->AddRef();
    EXPECT_TRUE(orphan->DoCommand(kOpenTimeControllerCommand));
    EXPECT_TRUE(orphan->DoCommand(kOpenTimeControllerCommand2));
    EXPECT_EQ(nullptr, GetTimeControllerWindow());
    orphan->Release();
}

TEST_F(TimeLineDocument, TheHierarchysTimeLineCommandBringsTheTimeLineBackIntoTheSameWindow) {
    ASSERT_NE(nullptr, line);
    ASSERT_TRUE(line->DoCommand(kTreeRightCommand));
    // The command has replaced the module in the window, so `line` no longer stands for what it
    // shows and the module is asked for again. It must be a hierarchy and not a time line.
    auto* hierarchy = dynamic_cast<HierModule*>(fManager->FindModuleOfWindow(window));
    ASSERT_NE(nullptr, hierarchy);
    ASSERT_EQ(nullptr, AsTimeLineModule(hierarchy));
    EXPECT_EQ(kHierarchyModule, ListWindowFamily);

    ASSERT_TRUE(hierarchy->DoCommand(9326));
    TimeLineModule* again = AsTimeLineModule(fManager->FindModuleOfWindow(window));
    ASSERT_NE(nullptr, again) << "the time line in the hierarchy's own window";
    EXPECT_EQ(3, again->GetDisplayMode());
    EXPECT_EQ(kTimeLineModule, ListWindowFamily);
    HierPrefs prefs;
    // The switch is also written to the hierarchy's preferences, so the display mode read back
    // must agree with the one the new module reports.
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(3, prefs.displayMode);
    EXPECT_EQ(1, prefs.timeLineFlag);
    // The first time line module left the window with the first command; the fixture's pointer
    // moves on to the one now there.
    line = again;
}

TEST_F(TimeLineDocument, TheTrackAreaAndItsScrollBarsFollowTheWindowsSize) {
    ASSERT_NE(nullptr, line);
    auto* container = dynamic_cast<TTimeLineView*>(line->GetWindowView()->FindSubView('TLVw'));
    ASSERT_NE(nullptr, container);
    KView* tracks = container->FindSubView('tmSc');
    ASSERT_NE(nullptr, tracks);
    // The scroller and both bars share this parent, so their frames are in the same coordinates
    // and can be compared directly.
    KView* side = tracks->GetSuperView();
    KView* vertical = side->FindSubView('rghS');
    KView* horizontal = side->FindSubView('timS');
    ASSERT_TRUE(vertical && horizontal);
    // First larger, then smaller, by height and then width. The second step takes back less than
    // the first gave, 200 of 300 and 300 of 500, so the window stays larger than it was at the
    // start.
    for (const Point32 change : {Point32{300, 500}, Point32{-200, -300}}) {
        window->SetSize(window->GetSize() + change, true);
        const Rect32 area = tracks->GetFrame(), bar = vertical->GetFrame(), lower = horizontal->GetFrame();
        const Point32 room = side->GetSize();
        const std::string label = std::to_string(room.v) + " x " + std::to_string(room.h);
        // The vertical bar stands at the right edge along the whole track area, the horizontal one
        // at the bottom below it, a pixel past either end; the track area takes the rest.
        EXPECT_EQ(room.h, bar.right) << label;
        EXPECT_EQ(area.right, bar.left) << label;
        EXPECT_EQ(area.top - 1, bar.top) << label;
        EXPECT_EQ(area.bottom + 1, bar.bottom) << label;
        EXPECT_EQ(room.v, lower.bottom) << label;
        EXPECT_EQ(area.bottom, lower.top) << label;
        EXPECT_EQ(area.left - 1, lower.left) << label;
        EXPECT_EQ(area.right + 1, lower.right) << label;
        // Length(1) is a frame's width and Length(0) its height. The track area thus ends one
        // bar's width short of the right edge and one bar's height short of the bottom.
        EXPECT_EQ(room.h - bar.Length(1), area.right) << label;
        EXPECT_EQ(room.v - lower.Length(0), area.bottom) << label;
    }
}

} // namespace TimeLineViewsTestFile
