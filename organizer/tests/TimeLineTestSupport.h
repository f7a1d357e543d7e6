// organizer/tests/TimeLineTestSupport.h - what the time line's tests share: the component
// double, a recorder of the time broadcasts and the fixture of a time line module over a scene.
#pragma once

#include "app/TDocumentManager.h"
#include "components/tests/TestPlugInObject.h"
#include "controls/KEditTime.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "foundation/Failure.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/tests/HierTestSupport.h"
#include "organizer/timeline/TimeLineModule.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/ChangeQueue.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace timeline_test {

using hier_test::TTestScene;

/// The component double: 18 ticks a pixel (100 pixels a second; `scale` changes it), times from
/// pixels snapped to 60 ticks when its snap flag is on; it records the table it was handed and what it was
/// asked.
class TTimeLineDouble final
    : public component_test::TTestPlugInObject<TTimeLineDouble, ITimeLineComponent, 8> {
public:
    HRESULT SetupMenus() override { return S_OK; }
    uint8_t DoCommand(void*, int32_t command) override {
        commands.push_back(command);
        return 1;
    }
    HRESULT SetCallbacks(TimeLineCallbacks* table) override {
        if (table) ++handedOver;
        callbacks = table;
        return S_OK;
    }
    int32_t GetLabelInterval() override { return interval; }
    HRESULT SetLabelInterval(int32_t ticks) override {
        interval = ticks;
        return S_OK;
    }
    int32_t GetLabelSpacing() override { return 50; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    uint8_t GetSnap() override { return snap; }
    HRESULT SetSnap(uint8_t on) override {
        snap = on;
        return S_OK;
    }
    int32_t TimeToPixel(int32_t ticks) override { return ticks / scale; }
    int32_t PixelToTime(int32_t x, uint8_t) override {
        const int32_t time = x * scale;
        return snap ? (time + 30) / 60 * 60 : time;
    }
    HRESULT DrawTracks(IDrawPort*, const int32_t*) override { return S_OK; }
    HRESULT MouseDown(void*, void*, const int32_t*, const TimeLineEvent*, int16_t) override { return S_OK; }
    uint8_t KeyDown(void*, const TimeLineEvent*) override { return 0; }
    uint8_t DoMenuCommand(void*, int32_t) override { return 0; }
    HRESULT SetupTrackMenus() override { return S_OK; }
    HRESULT Activated() override {
        ++activations;
        return S_OK;
    }
    int32_t GetCursor(const int32_t*, const TimeLineEvent*, int32_t) override { return -1; }
    HRESULT GetRowExtent(IAnimation*, const int32_t* point, int32_t* extent) override {
        extent[0] = point[0];
        extent[1] = point[1];
        extent[2] = point[0] + 16 * rows;
        extent[3] = point[1] + 400;
        return S_OK;
    }
    HRESULT DrawItemTracks(IAnimation*, IDrawPort*, const int32_t* firstRow, uint8_t highlight) override {
        drawnRows.push_back({firstRow[0], firstRow[1], firstRow[2], firstRow[3], highlight});
        return S_OK;
    }
    uint8_t AreTracksOpen(IAnimation*) override { return 1; }
    HRESULT SetTracksOpen(IAnimation*, uint8_t) override { return S_OK; }
    HRESULT ClickItemTracks(void* handler, IAnimation*, const int32_t* point, const TimeLineEvent*,
                            int16_t) override {
        clicks.push_back({handler, point[0], point[1]});
        return S_OK;
    }
    HRESULT Reserved33() override { return E_NOTIMPL; }
    HRESULT SelectionEmptied(uint8_t) override {
        ++emptied;
        return S_OK;
    }
    HRESULT SelectionEmptiedAgain(uint8_t) override {
        ++emptiedAgain;
        return S_OK;
    }

    TimeLineCallbacks* callbacks = nullptr;
    int32_t handedOver = 0;
    int32_t interval = 1800;
    int32_t scale = 18;
    uint8_t snap = 0;
    int32_t rows = 1;
    int32_t activations = 0, emptied = 0, emptiedAgain = 0;
    std::vector<int32_t> commands;
    /// Op 29's first row (top, left, bottom, right) and highlight flag, op 32's handler and point.
    struct DrawnRow {
        int32_t top, left, bottom, right, highlight;
    };
    struct Click {
        void* handler;
        int32_t v, h;
    };
    std::vector<DrawnRow> drawnRows;
    std::vector<Click> clicks;
};

/// Records the time messages broadcast, and raises a failure while `fail` is set.
class TBroadcastRecorder final : public KChangeBroadcastTarget {
public:
    void Broadcast(TScene*, uint32_t message, void* data, WindowRefresh) override {
        if (message != uint32_t(kTimeChangedNotice)) return;
        if (fail) Failure(-108, 0);
        flags.push_back(data ? static_cast<const TTimeOptions*>(data)->options : 0);
    }
    void RefreshSelectionWindows(WindowRefresh) override {}
    bool fail = false;
    std::vector<uint32_t> flags;
};

/// The program's extensions scanned (the key-frame engine keeps the scenes' time, the time line
/// component is there), and a time line module showing a scene of the groups A (open, with A1)
/// and B (closed, with B1), with the component double, a time field 'scCT' and a selection; the
/// scene's time broadcasts are recorded.
class TimeLine : private extension_test::TInterfacesFirst, public extension_test::ExtensionHost {
protected:
    TimeLine() {
        ForgetAnimationAvailability();
        InstallRenderSessionHooks();
        scene = std::make_unique<TTestScene>();
        a = scene->AddGroup(scene->Root(), "A");
        a1 = scene->AddGroup(a, "A1");
        b = scene->AddGroup(scene->Root(), "B", false);
        scene->AddGroup(b, "B1");
        module->AddRef();
        module->SetPlugInObject(static_cast<ITimeLineComponent*>(component));
        auto* window = new KView;
        window->SetFrame({0, 0, 400, 600}, false, false);
        auto* tree = new KView;
        tree->SetId(kHierarchyModule);
        window->AddSubView(tree);
        field = new KEditTime;
        field->SetId(kTimeFieldId);
        window->AddSubView(field);
        module->AdoptViewTree(window);
        module->FindTimePanes();
        selection = new TSelection;
        module->SetSelection(selection);
        module->AttachObject(scene->Root());
        previous = SetChangeBroadcastTarget(&recorder);
        scene->Scene().SetTime(0); // the scene has a time from now on
    }
    ~TimeLine() override {
        SetChangeBroadcastTarget(previous);
        module->Release();
        scene.reset();
        RemoveRenderSessionHooks();
        ForgetAnimationAvailability();
    }

    TDocumentManager manager;
    std::unique_ptr<TTestScene> scene;
    TSceneNode *a = nullptr, *a1 = nullptr, *b = nullptr;
    TimeLineModule* module = new TimeLineModule;
    TTimeLineDouble* component = new TTimeLineDouble;
    KEditTime* field = nullptr;
    TSelection* selection = nullptr;
    TBroadcastRecorder recorder;
    KChangeBroadcastTarget* previous = nullptr;
};

} // namespace timeline_test
