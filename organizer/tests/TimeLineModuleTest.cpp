// The time line module over a component double: the callback table handed over once, the time
// changes and what they broadcast, the trackers' hooks, the item iterator, the commands and the
// baking of keys.
#include "organizer/timeline/TimeLineModule.h"

#include "app/tests/ProgramScreen.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ExtensionInterfaces.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KEditTime.h"
#include "controls/KScrollView.h"
#include "controls/StandardControls.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KMenu.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/hierarchy/HierViews.h"
#include "organizer/tests/HierTestSupport.h"
#include "organizer/tests/TimeLineTestSupport.h"
#include "organizer/timeline/TimeLineBakeKeys.h"
#include "organizer/timeline/TimeLineCallbacks.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TMaster.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"
#include "scene/TTransform.h"
#include "scene/TimeLineHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace TimeLineModuleTestFile {

using hier_test::TTestScene;

using timeline_test::TBroadcastRecorder;
using timeline_test::TimeLine;
using timeline_test::TTimeLineDouble;

// The fixture's constructor has already called SetPlugInObject, so the handover happened before
// this body runs. The double counts non-null tables alone, which means a later call that clears
// the table would not disturb the count of 1.
TEST_F(TimeLine, TheComponentGetsTheCallbackTableOnceAndTheHostObjectIsThatTable) {
    EXPECT_EQ(1, component->handedOver);
    ASSERT_NE(nullptr, component->callbacks);
    // The comparison is by address through void*, so a host object that merely forwards to the
    // table would fail. The component and the module must share one and the same table.
    EXPECT_EQ(static_cast<void*>(component->callbacks), module->GetHostObject());
    EXPECT_EQ(component->callbacks, module->GetCallbacks()) << "made once";
    // The table answers for the module.
    EXPECT_EQ(static_cast<void*>(module->GetEditedObject()), component->callbacks->GetEditedObject());
    EXPECT_EQ(&scene->Scene().GetRenderSession()->GetDocumentSettings() != nullptr, true);
    EXPECT_EQ(scene->Scene().GetRenderSession()->GetFrameRate(), component->callbacks->GetFrameRate());
    EXPECT_EQ(kTimeLineWindowTemplate, module->GetWindowTemplateID());
    EXPECT_EQ(kTimeLineModule, module->GetFamilyKey());
    EXPECT_EQ(3, module->GetDisplayMode());
}

TEST_F(TimeLine, ChangeTimeSetsTheTimeOnlyWhenItMovesOrIsForcedAndBroadcastsAsTheFlagsSay) {
    struct Case {
        const char* what;
        int32_t time;
        uint32_t flags;
        int32_t timeAfter;
        std::vector<uint32_t> broadcasts;
    };
    // The rows build on each other: the scene starts at 0, the first row moves it to 900, and the
    // later rows ask for 900 again. Reordering them would turn a "current time" row into a real
    // change and alter the broadcasts expected of it.
    const Case kCases[] = {
        {"a new time, flags 7", 900, 7, 900, {7}},                // set: the scene's own broadcast
        {"the current time, flags 7", 900, 7, 900, {}},           // only redrawn
        {"the current time, flags 0x80", 900, 0x80, 900, {0x80}}, // unchanged: broadcast once
        {"the current time, flags 0x10", 900, 0x10, 900, {}},
    };
    for (const Case& c : kCases) {
        recorder.flags.clear();
        // The options are passed by address and the recorder reads them while the broadcast runs,
        // so the record has to live until ChangeTime returns.
        const TTimeOptions record{c.flags};
        module->ChangeTime(c.time, &record);
        EXPECT_EQ(c.timeAfter, scene->Scene().GetTime()) << c.what;
        EXPECT_EQ(c.broadcasts, recorder.flags) << c.what;
        // The hold must be back at 0 after each call, whether the time was set, merely redrawn or
        // broadcast unchanged. A leftover count would show up in the row that caused it.
        EXPECT_EQ(0, module->GetRefreshHold()) << c.what;
    }
    // The time field shows a time that was set.
    EXPECT_EQ(900, field->GetTime());
    // A failure inside the scene's time change leaves no refresh hold behind.
    recorder.fail = true;
    const TTimeOptions moved{7};
    // The recorder raises its failure from inside Broadcast, in the middle of ChangeTime. The hold
    // therefore has to be given back while the failure passes through, not just on the normal way
    // out.
    EXPECT_TRUE(CatchRaisedFailure([&] { module->ChangeTime(1800, &moved); }));
    EXPECT_EQ(0, module->GetRefreshHold());
    recorder.fail = false;
    // Nothing without a record.
    module->ChangeTime(3600, nullptr);
    // This one value shows two things. The scene had already taken 1800 when its broadcast failed,
    // and that is not rolled back; the call with a null record then did not move it on to 3600.
    EXPECT_EQ(1800, scene->Scene().GetTime());
}

TEST_F(TimeLine, TheTrackersReachTheTimeLineThroughTheInstalledHooks) {
    InstallTimeLineHooks();
    const TTimeLineHooks& hooks = GetTimeLineHooks();
    ASSERT_NE(nullptr, hooks.changeTime);
    // A cursor press, move and release: the time at the pixel, snapped, with the cursor's flags.
    for (const auto& [h, flags] : {std::pair{50, kTimeCursorBegin}, std::pair{101, kTimeCursorContinue},
                                   std::pair{151, kTimeCursorEnd}}) {
        recorder.flags.clear();
        const int32_t time = hooks.timeAtPosition(module, h, true);
        EXPECT_EQ(0, time % 60) << h;
        hooks.changeTime(module, time, flags);
        EXPECT_EQ(time, scene->Scene().GetTime()) << h;
        // The list is compared whole, so one drag step must broadcast exactly once and with its
        // own flags. Each step lands on a new time (900, 1800, 2700), so none of them is a call at
        // an unchanged time.
        EXPECT_EQ(std::vector<uint32_t>{flags}, recorder.flags) << h;
    }
    EXPECT_EQ(0, component->snap) << "the component's own snap flag is left as it was";
    // The zoom tracker reads and sets the label interval.
    EXPECT_EQ(1800, hooks.getScale(module));
    // The scale is the component's label interval in ticks, so the new value is looked for in the
    // double itself. The unit width read afterwards is the double's fixed label spacing of 50
    // pixels.
    hooks.setScale(module, 3600);
    EXPECT_EQ(3600, component->interval);
    EXPECT_EQ(50, hooks.getUnitWidth(module));
    // Other modules are no time line: nothing happens.
    auto* other = new HierModule;
    other->AddRef();
    EXPECT_EQ(0, hooks.getScale(other));
    other->Release();
    CloseTimeController();
    RemoveTimeLine();
    // The hooks are reached through a global accessor and would outlast this fixture. Removing
    // them has to leave a null entry, so that later callers do not reach a time line that is gone.
    EXPECT_EQ(nullptr, GetTimeLineHooks().changeTime);
}

TEST_F(TimeLine, TheTrackExtentCoversAnHourAndTheRowsFollowTheComponent) {
    module->Refresh(nullptr);
    // An hour is 3600 seconds of 1800 ticks, or 6480000 ticks. At 18 ticks a pixel that makes
    // 360000 pixels, and the extent adds 10 more, giving 360010.
    EXPECT_EQ(6480000 / 18 + 10, module->GetTrackExtent().h);
    // A node with an animation takes the component's rows; without one, the hierarchy's single row.
    component->rows = 3;
    // The starting values match none of the expected results, so a call that left its output
    // parameters untouched would be noticed.
    Point32 size{10, 20};
    int32_t rows = 0;
    ASSERT_NE(nullptr, a->GetAnimation()) << "the key-frame engine gives nodes their animation";
    // The double answers with a rectangle 16 * 3 = 48 pixels high and 400 wide. At 16 pixels a row
    // that stands for 3 rows, and the width is passed on as it is.
    module->GetNodeRowExtent(a, size, rows);
    EXPECT_EQ(3, rows);
    EXPECT_EQ(400, size.h) << "the track width";
    // The double is still set to 3 rows here, so the answer 1 shows that the component's extent is
    // not used when there is no node.
    module->GetNodeRowExtent(nullptr, size, rows);
    EXPECT_EQ(1, rows);
}

TEST_F(TimeLine, AnItemsValueRowsAreDrawnAndClickedFromItsOwnRowInTheTree) {
    // The component draws the value names below the node's own row and counts a press in them
    // from that row; the tree pane takes the drag the press may start.
    module->Refresh(nullptr);
    HierNodeData* record = module->GetNodeData(a);
    ASSERT_NE(nullptr, record);
    const Point32 at = record->GetLocation();
    std::vector<std::string> drawn;
    window_test::TWindowPort port(drawn);
    // The unselected pass comes first and the selected one second. The highlight checks below rely
    // on that order when they index drawnRows.
    for (const bool selected : {false, true}) module->DrawNodeTracks(&port, {0, 0, 200, 300}, a, selected);
    ASSERT_EQ(2u, component->drawnRows.size());
    for (const auto& row : component->drawnRows) {
        EXPECT_EQ(at.v, row.top);
        EXPECT_EQ(at.h + 18, row.left) << "where the tracks' hit test starts";
        EXPECT_EQ(at.v + 16, row.bottom);
        // The rectangle handed to DrawNodeTracks is in the order top, left, bottom, right, so 300
        // is its right edge. The row given to the component has to reach at least that far.
        EXPECT_LE(300, row.right);
    }
    EXPECT_EQ(0, component->drawnRows[0].highlight);
    EXPECT_EQ(1, component->drawnRows[1].highlight) << "a selected node's rows are drawn highlighted";

    KEvent event(nullptr);
    // The press is 20 pixels below the top of the node's row. Rows are 16 pixels high, so it falls
    // past the node's own row (0 to 15) into the next one (16 to 31). The vertical value reaches
    // the component relative to the row, while the horizontal one stays in the pane's coordinates.
    module->ClickNodeTracks(a, {at.v + 20, at.h + 30}, event, false);
    ASSERT_EQ(1u, component->clicks.size());
    EXPECT_EQ(20, component->clicks[0].v) << "from the top of the node's row: in its first value row";
    EXPECT_EQ(at.h + 30, component->clicks[0].h);
    EXPECT_EQ(static_cast<void*>(module->GetTreeView()), component->clicks[0].handler);
}

TEST_F(TimeLine, WithTheShippedComponentTheTrackAreaSpansAnHourPlusTen) {
    ASSERT_NE(nullptr, Find(kTimeLineFamily, kTimeLineFamily)) << "scanned: " << fScanned;
    TExternalComponent* shipped = fRegistry->NewComponent(kTimeLineFamily, kTimeLineFamily);
    ASSERT_NE(nullptr, shipped) << "the scan found the time line component";
    IUnknown* object = shipped->GetPlugInObject();
    ASSERT_NE(nullptr, object);
    // The reference is taken before shipped is released, because that release may destroy the
    // component and, with it, the last hold on the object. The order of these two lines matters.
    object->AddRef();
    shipped->Release();
    auto* line = new TimeLineModule;
    line->AddRef();
    line->SetPlugInObject(object);
    ASSERT_NE(nullptr, line->GetComponent());
    line->AttachObject(scene->Root());
    // The shipped component puts an hour at pixel 360000 + 8, so the total is 360018, against
    // 360010 with the double, whose time 0 is at pixel 0. The extent follows the component's own
    // conversion and does not assume an origin.
    EXPECT_EQ(360008 + 10, line->GetTrackExtent().h) << "one hour's pixel (time 0 at pixel 8) and 10 more";
    EXPECT_EQ(line->GetCallbacks(), line->GetHostObject());
    line->Release();
}

TEST_F(TimeLine, TheTimeMessageKeepsTheCurrentTimeVisibleInRulerAndTrackArea) {
    // Ruler and track area, an hour wide, each in a scroller 200 pixels wide.
    std::vector<KScrollView*> scrollers;
    for (const auto& [id, top, height] : {std::tuple{kRulerId, 0, 24}, std::tuple{kTrackAreaId, 24, 200}}) {
        auto* scroller = new KScrollView;
        scroller->SetFrame({top, 0, top + height, 200}, false, false);
        auto* pane = new KView;
        pane->SetId(id);
        pane->SetFrame({0, 0, height, 360010}, false, false);
        scroller->AddSubView(pane);
        scroller->SetScrollLimits({height, 360010}, false);
        module->GetWindowView()->AddSubView(scroller);
        scrollers.push_back(scroller);
    }
    // The fixture looked for the panes once, before these views existed. The search has to be
    // repeated after they have their ids and hang in the window's tree, or the module would know
    // no ruler or track area here.
    module->FindTimePanes();
    ASSERT_NE(nullptr, module->GetRuler());
    struct Case {
        const char* where;
        int32_t time;     // 18 ticks a pixel
        int32_t scrolled; // the scrollers' horizontal position after
    };
    // Each row starts from the scroll position the previous one left. Pixel 500 lies right of 0 to
    // 200, so the view moves to 500 - 25 = 475. Pixel 200 then lies left of 475 to 675 and is
    // placed 25 pixels before the right edge, at 25. Pixels 25 and 225 are the exact edges of that
    // view and count as visible, so nothing scrolls.
    const Case kCases[] = {
        {"right of the visible part: 25 pixels from its left edge", 500 * 18, 475},
        {"left of it: 25 pixels from its right edge", 200 * 18, 200 + 25 - 200},
        {"on its left edge", 25 * 18, 25},
        {"on its right edge", 225 * 18, 25},
        {"inside", 100 * 18, 25},
    };
    const TTimeOptions trackArea{2};
    for (const Case& c : kCases) {
        scene->Scene().SetTime(c.time);
        // The fixture put its recorder in the place of the broadcast target, so the scene's own
        // message ends there. The notice is therefore delivered to the module by hand, after the
        // scene has the new time, with the options' address carried as an integer.
        module->Notify(&scene->Scene(), kTimeChangedNotice, reinterpret_cast<intptr_t>(&trackArea));
        for (KScrollView* scroller : scrollers)
            EXPECT_EQ(c.scrolled, scroller->GetScrollPosition().h) << c.where;
    }
}

TEST_F(TimeLine, TheItemIteratorWalksTheShownTreeIntoOpenGroupsOnly) {
    ITimeLineItemIterator* items = NewTimeLineItemIterator(*module);
    struct Expected {
        std::string name;
        int32_t depth;
        TSceneNode* node;
    };
    // A was added as an open group and B as a closed one, so A1 appears at depth 2 while B1 must
    // be absent. The order is depth first: A1 comes before its parent's sibling B.
    const std::vector<Expected> expected{{"Root", 0, scene->Root()}, {"A", 1, a}, {"A1", 2, a1}, {"B", 1, b}};
    selection->SelectOnly(a1, false);
    std::vector<Expected> walked;
    std::vector<uint8_t> selected;
    // The walk ends after the last shown node; a closed group's children are not shown.
    for (int32_t i = 0; i < 8; ++i) {
        // A null from Next() does not by itself mean the end, since it returns an animation and a
        // shown item may have none. The first four steps go on regardless. Next() stands on the
        // left of the || so that the iterator advances on each pass, and the limit of 8 stops a
        // walk that would not end.
        const bool more = items->Next() != nullptr || i < int32_t(expected.size());
        if (!more) break;
        char name[256] = {};
        // Depth starts at -1, which no item has, so a query that failed to write it shows up in
        // the comparison.
        int32_t depth = -1;
        void* node = nullptr;
        uint8_t isSelected = 0;
        if (items->GetInformation(TimeLineItemInfo::kName, name) != S_OK) break;
        items->GetInformation(TimeLineItemInfo::kDepth, &depth);
        items->GetInformation(TimeLineItemInfo::kNode, &node);
        items->GetInformation(TimeLineItemInfo::kSelected, &isSelected);
        walked.push_back({name, depth, static_cast<TSceneNode*>(node)});
        selected.push_back(isSelected);
    }
    ASSERT_EQ(expected.size(), walked.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].name, walked[i].name) << i;
        EXPECT_EQ(expected[i].depth, walked[i].depth) << i;
        EXPECT_EQ(expected[i].node, walked[i].node) << i;
        EXPECT_EQ(expected[i].node == a1 ? 1 : 0, selected[i]) << i;
    }
    items->Release();
}

TEST_F(TimeLine, TheMastersKindAnswersTheScenesMastersByIndex) {
    TMaster* first = extension_test::AddGridMesh(scene->Scene(), "First", 0);
    TMaster* second = extension_test::AddGridMesh(scene->Scene(), "Second", 0);
    // The master pane shown instead of the tree.
    auto* masters = new KView;
    masters->SetId(kMasterPaneId);
    module->GetWindowView()->AddSubView(masters);
    // The kind of items depends on which pane is shown, so the pane is switched before the kind is
    // asked and before the iterator is made.
    module->ShowPane(masters);
    ASSERT_EQ(TimeLineItemKind::kMasters, ItemKindOf(*module));
    ITimeLineItemIterator* items = NewTimeLineItemIterator(*module);
    std::vector<std::string> names;
    // As in the tree walk, a null item is tolerated until both names have been read; after that
    // the next null ends the loop. The check for more than 4 names bounds an iterator that keeps
    // returning items.
    for (IAnimation* item = items->Next(); item || names.size() < 2; item = items->Next()) {
        char name[256] = {};
        if (items->GetInformation(TimeLineItemInfo::kName, name) != S_OK) break;
        names.push_back(name);
        if (names.size() > 4) break;
    }
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), names);
    // Master indices start at 1 here, and the iterator's order First, Second is the order of those
    // indices.
    EXPECT_EQ(first, scene->Scene().GetMaster(1));
    EXPECT_EQ(second, scene->Scene().GetMaster(2));
    items->Release();
}

TEST_F(TimeLine, TheMenusAndCommandsGoToTheComponentUnlessTheModuleHasThem) {
    // 12153 toggles the frame mode, marks the change and broadcasts flags 5.
    TRenderSession* session = scene->Scene().GetRenderSession();
    ASSERT_NE(nullptr, session);
    const int16_t mode = session->GetFrameMode();
    EXPECT_TRUE(module->DoCommand(kFrameModeCommand));
    EXPECT_EQ(mode == 0 ? 1 : 0, session->GetFrameMode());
    // The list is not cleared beforehand, so it holds whatever was recorded since the fixture
    // installed the recorder. A single entry means that one toggle makes one broadcast.
    EXPECT_EQ(std::vector<uint32_t>{5}, recorder.flags);
    EXPECT_TRUE(module->DoCommand(kFrameModeCommand));
    EXPECT_EQ(mode, session->GetFrameMode());
    // Any other command is the component's (operation 11).
    EXPECT_TRUE(module->DoCommand(4711));
    // The list holds 4711 alone, although the frame mode command was given twice before. The
    // module dealt with those itself and did not pass them on as well.
    EXPECT_EQ(std::vector<int32_t>{4711}, component->commands);
    // Activation reaches the component; emptying the selection too (operations 34, 35).
    module->Activate(true);
    EXPECT_EQ(1, component->activations);
    module->DeselectAll(true, true, true);
    EXPECT_EQ(1, component->emptied);
    EXPECT_EQ(1, component->emptiedAgain);
    // The tree's context menus.
    EXPECT_EQ(kTimeLineTreeMenu, module->HandleMessage(HierMessage::kTreeContextMenu, 0));
    selection->SelectOnly(a, false);
    // A second node is added to the selection without replacing the first. The same message that
    // gave the tree's menu with an empty selection now gives the nodes' menu.
    selection->Select(b, false, false, false);
    EXPECT_EQ(kHierNodesMenu, module->HandleMessage(HierMessage::kTreeContextMenu, 0));
}

TEST(TimeLineWindow, IsBuiltFromItsTemplateWithTheTreeShownFirstAndTheTimePanesFound) {
    app_test::TProgramScreen screen;
    hier_test::TDefaultViewPortReleased portReleased;
    RegisterHierViewClasses(); // as the hierarchy's registration does at start-up
    TDocumentManager manager;
    auto* module = new TimeLineModule;
    module->AddRef();
    {
        KView client;
        client.SetFrame({0, 0, 300, 560}, false, false);
        // No component has been set on this module, so building the views and finding the panes
        // must work without one.
        module->InstallViews(&client);
        EXPECT_TRUE(module->IsTreePaneShown());
        EXPECT_NE(nullptr, module->GetTrackArea());
        EXPECT_NE(nullptr, module->GetRuler());
        EXPECT_NE(nullptr, module->GetTimeField());
        EXPECT_EQ((client.GetSize() + Point32{1, 1}), module->GetWindowView()->GetSize());
        // The views are taken out while the client still exists; it is destroyed at the end of
        // this block, before the module is released. Afterwards the module must not keep pointers
        // to panes that are gone, hence the null checks.
        module->RemoveViews(&client);
        EXPECT_EQ(nullptr, module->GetTrackArea());
        EXPECT_EQ(nullptr, module->GetTimeField());
    }
    // The effects row of the iterator is named by its string.
    TString255 name;
    GetIndexedString(name, kParameterNames, 2);
    EXPECT_STREQ("Rendering Effects", name.GetText());
    module->Release();
}

TEST(TimeLineWindow, AllowsNoSizeBelow275By120AndKeepsTheMaximum) {
    app_test::TProgramScreen screen;
    hier_test::TDefaultViewPortReleased portReleased;
    RegisterHierViewClasses();
    TDocumentManager manager;
    auto* module = new TimeLineModule;
    module->AddRef();
    {
        KWindow window;
        // The window starts with limits of 40 by 30 up to 900 by 700. Installing the views raises
        // the lower limit to 275 by 120 and leaves the upper one alone. The limits are read back
        // as a rectangle, with the minimum in top and left and the maximum in bottom and right.
        window.SetPlacement({.h = 40, .v = 30}, {.h = 900, .v = 700});
        auto* client = new KView;
        client->SetFrame({0, 0, 300, 560}, false, false);
        window.AddSubView(client);
        module->SetWindow(&window);
        module->InstallViews(client);
        Rect16 limits;
        window.GetPlacement(limits);
        EXPECT_EQ(120, limits.top);
        EXPECT_EQ(275, limits.left);
        EXPECT_EQ(700, limits.bottom);
        EXPECT_EQ(900, limits.right);
        module->RemoveViews(client);
        // The window is a local object and ends before the module does, so the module has to let
        // go of its pointer first.
        module->SetWindow(nullptr);
    }
    module->Release();
}

TEST(TimeLineEventRecord, CarriesTheHostsExtensionRecordThenTheFrameworkEvent) {
    KEvent event(nullptr);
    event.fType = 3;
    event.fTime = 4242;
    event.fWhere = {.h = 12, .v = 34};
    event.fSecondPoint = {.h = 56, .v = 78};
    event.fShift = true;
    event.fOptionModifier = true;
    event.fCharacter = 'k';
    event.fKeyCode = 40;
    event.fClickCount = 2;
    event.fMenuCommand = 9369;
    const TimeLineEvent record = MakeTimeLineEvent(event);
    TExtensionEvent host{};
    MakeExtensionEvent(event, host);
    // The bytes are compared raw, so both builders must agree on layout and filling and not just
    // on the named fields. A field moved in one record has to be moved in the other.
    EXPECT_EQ(0, std::memcmp(&record, host.bytes, kTimeLineEventHostBytes)) << "bytes 0-43 as the host's";
    // The record keeps the address of the event, not a copy, so it is valid no longer than the
    // event it was made from.
    EXPECT_EQ(&event, record.frameworkEvent);
    // Field by field at the offsets the component reads.
    EXPECT_EQ(event.GetEventNumber(), record.eventNumber);
    EXPECT_EQ(event.GetPriority(), record.priority);
    EXPECT_EQ(3, record.type);
    EXPECT_EQ(4242u, record.time);
    // Points in the event record have the horizontal value first. The int32_t points given to the
    // component's track calls have the vertical value first, so the two must not be mixed.
    EXPECT_EQ(12, record.where[0]);
    EXPECT_EQ(34, record.where[1]);
    EXPECT_EQ(56, record.second[0]);
    EXPECT_EQ(78, record.second[1]);
    EXPECT_EQ(1, record.shift);
    EXPECT_EQ(1, record.option);
    EXPECT_EQ(0, record.command);
    EXPECT_EQ('k', record.character);
    EXPECT_EQ(40, record.keyCode);
    EXPECT_EQ(2, record.clickCount);
    EXPECT_EQ(9369, record.commandOrData);
}

// Back to the hierarchy, on the program's screen -----------------------------------------------------

namespace {

TExternalComponent* MakeTimeLineModule(TComponentInfo*) {
    return new TimeLineModule;
}

/// The program's screen with the hierarchy registered as at start-up and a time line family.
class TimeLineToHierarchy : public app_test::SceneApplicationWindows {
protected:
    TimeLineToHierarchy() : SceneApplicationWindows({kPerspectiveModule}) {
        InitMenus();
        RegisterHierarchyModule();
        GetHierModuleInfo()->ReadDefaultPrefs();
        std::vector<uint8_t> record =
            component_test::MakeModuleRecord('modu', kTimeLineModule, '****', 0, 0, 0);
        // These bytes must be changed before the record is passed on below, where the module
        // family is made from it.
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &MakeTimeLineModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
        // The list window's family starts as the time line, so that the test can see the command
        // change it. It is global, and the destructor sets it back to the hierarchy for the tests
        // that follow.
        ListWindowFamily = kTimeLineModule;
    }
    ~TimeLineToHierarchy() override {
        // The windows go first, while the scene they show is still alive: members are destroyed
        // after this body has run. Clearing the list leaves no dangling pointers in it, and the
        // idle run then works off what the closing has queued.
        for (KWindow* window : fWindows) delete window;
        fWindows.clear();
        winapi::testing::RunUntilIdle();
        ListWindowFamily = kHierarchyModule;
        delete GetMenuBar();
        delete GetPopupMenus();
    }
    hier_test::TDefaultViewPortReleased fPortReleased;
    TTestScene fScene;
};

} // namespace

TEST_F(TimeLineToHierarchy, TreeDownwardsPutsAHierarchyIntoTheSameWindowAndTheListWindowFollows) {
    TModuleRequest request;
    request.family = kTimeLineModule;
    request.object = fScene.Root();
    KWindow* window = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, window);
    TimeLineModule* line = AsTimeLineModule(fManager->FindModuleOfWindow(window));
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(3, line->GetDisplayMode());
    // The command replaces the window's module, so line is not used after it. The new module is
    // looked up again through the window.
    EXPECT_TRUE(line->DoCommand(kTreeDownCommand));
    auto* hierarchy = dynamic_cast<HierModule*>(fManager->FindModuleOfWindow(window));
    ASSERT_NE(nullptr, hierarchy);
    EXPECT_EQ(nullptr, AsTimeLineModule(hierarchy)) << "a hierarchy module took the window";
    EXPECT_EQ(0, hierarchy->GetDisplayMode());
    EXPECT_EQ(fScene.Root(), hierarchy->GetAttachedNode());
    HierPrefs prefs;
    // The command also stores its choice: the preferences read back have display mode 0 and the
    // time line flag cleared.
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(0, prefs.displayMode);
    EXPECT_EQ(0, prefs.timeLineFlag);
    EXPECT_EQ(kHierarchyModule, ListWindowFamily);
}

// Baking keys -----------------------------------------------------------------------------------

TEST(TimeLineBakeSteps, TheFrameStepIsATickCountOnlyForUsableRates) {
    struct Case {
        int32_t rate, step;
    };
    // The step is 1800 ticks divided by the rate, so 30 gives 60 and 25 gives 72. Rates 1 and 1800
    // are the two usable ends. Outside them the step is 0, which tells the caller not to step at
    // all; a loop advancing by 0 would never finish.
    const Case kCases[] = {{30, 60}, {25, 72}, {1, 1800}, {1800, 1}, {0, 0}, {-5, 0}, {1801, 0}, {32767, 0}};
    for (const Case& c : kCases) EXPECT_EQ(c.step, BakeFrameStep(c.rate)) << c.rate;
}

TEST_F(TimeLine, BakingWithoutUsableTimeSettingsOnlyCopiesAndUndoAndRedoSwapTheStates) {
    TTimeSettings* settings = scene->Scene().GetRenderSession()->GetTimeSettings();
    ASSERT_NE(nullptr, settings);
    a->GetLocalTransform()->SetPosition({1, 2, 3});
    selection->SelectOnly(a, false);
    // Both rates lie outside 1 to 1800, one below and one above, and so give no step. Each round
    // leaves x at 1 through its redo, so the second starts from the same state as the first.
    for (const int16_t rate : {int16_t(0), int16_t(2000)}) {
        settings->SetFrameRate(rate);
        scene->Scene().SetTime(120);
        TBakeKeysCommand command(nullptr, &scene->Scene(), selection);
        ASSERT_EQ(a, command.GetNode());
        command.DoIt(); // ends: nothing is stepped
        EXPECT_EQ(120, scene->Scene().GetTime()) << rate;
        ASSERT_NE(nullptr, command.GetBakedCopy());
        // The node is moved away by hand so that undo and redo have something to put right. Undo
        // has to bring back x = 1 from before DoIt, and redo x = 1 from the baked copy; neither
        // may pick up the 9 set in between.
        a->GetLocalTransform()->SetPosition({9, 9, 9});
        command.UndoIt();
        EXPECT_EQ(1, a->GetLocalTransform()->GetPosition().x) << rate;
        EXPECT_TRUE(selection->IsSelected(a));
        command.RedoIt();
        EXPECT_EQ(1, a->GetLocalTransform()->GetPosition().x) << rate;
    }
    // Without exactly one selected node there is nothing to bake.
    selection->Select(b, false, false, false);
    TBakeKeysCommand none(nullptr, &scene->Scene(), selection);
    EXPECT_EQ(nullptr, none.GetNode());
    none.DoIt();
    EXPECT_EQ(nullptr, none.GetBakedCopy());
}

namespace {

/// A behaviour that moves its node along x by one unit a frame of 60 ticks.
class TMovingBehavior final : public component_test::TTestPlugInObject<TMovingBehavior, IBehaviorMain, 8> {
public:
    explicit TMovingBehavior(TSceneNode* node) : fNode(node) {}
    HRESULT Apply(IUnknown*) override {
        if (TScene* scene = fNode->GetScene())
            fNode->GetLocalTransform()->SetPosition({float(scene->GetTime()) / 60, 0, 0});
        return S_OK;
    }

private:
    TSceneNode* fNode;
};

/// A behaviour that records the scene's state flags each time it is applied.
class TStateRecordingBehavior final
    : public component_test::TTestPlugInObject<TStateRecordingBehavior, IBehaviorMain, 8> {
public:
    explicit TStateRecordingBehavior(TSceneNode* node) : fNode(node) {}
    HRESULT Apply(IUnknown*) override {
        if (TScene* scene = fNode->GetScene()) seen.push_back(scene->GetBehaviorState());
        return S_OK;
    }
    std::vector<int32_t> seen;

private:
    TSceneNode* fNode;
};

/// The times of the keys of the x position of `node` from 0 to 1800, asked from its key-frame
/// engine (which writes plain arrays: a count first, then the times).
std::vector<int32_t> PositionKeyTimes(TSceneNode* node) {
    IAnimation* animation = node->GetLocalTransform()->GetPositionPart().GetAnimation();
    if (!animation) return {};
    // The first call passes no buffers and returns the number of keys in its HRESULT. A negative
    // value is a failure, so the test below covers both failure and no keys. The second call must
    // ask for the same range, or the times might not fit the buffer.
    const HRESULT count = animation->GetKeysInRange(1, 0, 1800, nullptr, nullptr);
    if (count <= 0) return {};
    std::vector<int32_t> times(size_t(count), -1);
    animation->GetKeysInRange(1, 0, 1800, times.data(), nullptr);
    return times;
}

} // namespace

TEST_F(TimeLine, BakingANodeMovedByABehaviourKeysItsPlacementAtEveryFrame) {
    TTimeSettings* settings = scene->Scene().GetRenderSession()->GetTimeSettings();
    ASSERT_NE(nullptr, settings);
    settings->SetStartTime(0);
    settings->SetEndTime(1800);
    settings->SetFrameRate(30);
    auto* behavior = new TBehaviorComponent;
    behavior->SetPlugInObject(static_cast<IBehaviorMain*>(new TMovingBehavior(a)));
    a->AddBehavior(behavior);
    selection->SelectOnly(a, false);
    scene->Scene().GetTimeManager()->SetMode(true); // changes make keys, as in animation mode
    TBakeKeysCommand command(nullptr, &scene->Scene(), selection);
    command.DoIt();

    std::vector<int32_t> everyFrame;
    for (int32_t time = 0; time <= 1800; time += 60) everyFrame.push_back(time);
    // At 30 frames a second the step is 60 ticks, and 1800 / 60 = 30 steps plus the start make 31
    // times. Both ends of the range are keyed.
    ASSERT_EQ(31u, everyFrame.size());
    EXPECT_EQ(everyFrame, PositionKeyTimes(a));
    // The keys hold the placement the behaviour gave at their time.
    scene->Scene().SetTime(600);
    EXPECT_FLOAT_EQ(10, a->GetLocalTransform()->GetPosition().x);

    // Undo gives back the node as it was (moved by its behaviour, no keys); redo the baked one.
    command.UndoIt();
    EXPECT_EQ(std::vector<int32_t>{}, PositionKeyTimes(a));
    command.RedoIt();
    EXPECT_EQ(everyFrame, PositionKeyTimes(a));
}

TEST_F(TimeLine, BakingStepsEveryFrameOfTheRangeAndComesBackToTheTime) {
    TTimeSettings* settings = scene->Scene().GetRenderSession()->GetTimeSettings();
    ASSERT_NE(nullptr, settings);
    settings->SetStartTime(0);
    settings->SetEndTime(1800);
    settings->SetFrameRate(30);
    selection->SelectOnly(a, false);
    // Time 300 is neither the start nor the end of the range, so a bake that stayed at its first
    // or last frame would fail the check below.
    scene->Scene().SetTime(300);
    TBakeKeysCommand command(nullptr, &scene->Scene(), selection);
    command.DoIt();
    EXPECT_EQ(31, command.GetStepCount());
    EXPECT_EQ(300, scene->Scene().GetTime());
}

TEST_F(TimeLine, CallbackFourteenReevaluatesTheSceneMarkedChangedOrYields) {
    auto* recording = new TStateRecordingBehavior(a);
    auto* behavior = new TBehaviorComponent;
    behavior->SetPlugInObject(static_cast<IBehaviorMain*>(recording));
    a->AddBehavior(behavior);
    scene->Scene().SetTime(600);
    // Setting the time and adding the behaviour may already have applied it and broadcast. The
    // lists are emptied after that, so what follows comes from the callback alone.
    recording->seen.clear();
    recorder.flags.clear();
    ASSERT_NE(nullptr, component->callbacks);

    // Re-evaluation: the behaviours run at the same time on a scene marked changed, with the
    // forced record 144; the passes clear the mark again.
    component->callbacks->YieldOrUpdate(0);
    EXPECT_EQ(600, scene->Scene().GetTime());
    EXPECT_EQ(std::vector<int32_t>{kSceneStateChanged}, recording->seen);
    // 144 is 0x80 + 0x10. The time does not change here, and in the ChangeTime cases above 0x80 is
    // the flag that still broadcasts at an unchanged time, while 0x10 alone stays silent.
    EXPECT_EQ(std::vector<uint32_t>{144}, recorder.flags);
    EXPECT_EQ(0, scene->Scene().GetBehaviorState());

    // Yielding leaves the scene alone.
    recording->seen.clear();
    recorder.flags.clear();
    // The argument picks the branch: 0 re-evaluates the scene, 1 yields. Both lists were emptied
    // again just before, because the first call left an entry in each.
    component->callbacks->YieldOrUpdate(1);
    EXPECT_TRUE(recording->seen.empty());
    EXPECT_TRUE(recorder.flags.empty());
}

} // namespace TimeLineModuleTestFile
