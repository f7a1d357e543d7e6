// organizer/timeline/TimeLineRegistrations.cpp - the time line's start-up and the answers it
// installs for the time trackers.
#include "organizer/timeline/TimeLineRegistrations.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/Toolbars.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KView.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/timeline/TTimeControllerWindow.h"
#include "organizer/timeline/TimeLineModule.h"
#include "organizer/timeline/TimeLineViews.h"
#include "scene/TScene.h"
#include "scene/TimeLineHooks.h"

#include <utility>

namespace {

constexpr int16_t kModelFamilyNames = 9340; // item 1: the time line's family

// Set by InstallTimeLineHooks and cleared by RemoveTimeLine. InstallTimeLine tests it as well, so
// once the hooks are in, a later call stops after the menu bar.
bool gInstalled = false;
TCreationToolsFiller gCreationToolsFiller = nullptr;

// The hooks receive whatever module the trackers work with; the null for another module turns a
// hook into a no-op or a zero answer.
TimeLineModule* TimeLineOf(ModuleBase* module) {
    return AsTimeLineModule(module);
}

void ChangeTimeHook(ModuleBase* module, int32_t time, uint32_t flags) {
    if (TimeLineModule* line = TimeLineOf(module)) {
        // The record lives on this stack frame, so it is valid for the length of the ChangeTime
        // call.
        const TTimeOptions record{flags};
        line->ChangeTime(time, &record);
    }
}

int32_t TimeAtPositionHook(ModuleBase* module, int32_t h, bool snap) {
    TimeLineModule* line = TimeLineOf(module);
    ITimeLineComponent* component = line ? line->GetComponent() : nullptr;
    if (!component) return 0;
    // Snapping to frames is the component's own flag: it is set for the call.
    const uint8_t before = component->GetSnap();
    // The caller's snap choice must not outlast the question: the flag is also what the divisions
    // dialog shows and sets, so the value read before goes back after the conversion.
    component->SetSnap(snap ? 1 : 0);
    const int32_t time = component->PixelToTime(h, 1);
    component->SetSnap(before);
    return time;
}

// The scale is the label interval in ticks and GetUnitWidthHook gives the pixels it covers. An
// interval of 1800 with a spacing of 60 means 30 ticks a pixel. Both answer 0 without a component,
// so a caller must test before dividing.
int32_t GetScaleHook(ModuleBase* module) {
    TimeLineModule* line = TimeLineOf(module);
    ITimeLineComponent* component = line ? line->GetComponent() : nullptr;
    return component ? component->GetLabelInterval() : 0;
}

void SetScaleHook(ModuleBase* module, int32_t scale) {
    TimeLineModule* line = TimeLineOf(module);
    if (ITimeLineComponent* component = line ? line->GetComponent() : nullptr)
        component->SetLabelInterval(scale);
}

int32_t GetUnitWidthHook(ModuleBase* module) {
    TimeLineModule* line = TimeLineOf(module);
    ITimeLineComponent* component = line ? line->GetComponent() : nullptr;
    return component ? component->GetLabelSpacing() : 0;
}

// The track area is unknown while its page is hidden; the answer is then a default rectangle.
Rect32 GetVisibleRectHook(ModuleBase* module) {
    TimeLineModule* line = TimeLineOf(module);
    KView* area = line ? line->GetTrackArea() : nullptr;
    return area ? area->GetVisibleRect() : Rect32{};
}

// The hook takes the time first, ScrollToTime the pixel first, so the arguments change places
// here.
void ScrollTimeToHook(ModuleBase* module, int32_t time, int32_t h) {
    if (TimeLineModule* line = TimeLineOf(module)) line->ScrollToTime(h, time);
}

void RedrawCursorHook(ModuleBase* module, int32_t time) {
    if (TimeLineModule* line = TimeLineOf(module)) line->DrawTimeMarker(time, false);
}

// The time passed in is ignored: ShowCurrentTime works from the current time, which has to be set
// before this call.
void ShowTimeHook(ModuleBase* module, int32_t) {
    if (TimeLineModule* line = TimeLineOf(module)) line->ShowCurrentTime();
}

void RedrawHook(ModuleBase* module) {
    if (TimeLineModule* line = TimeLineOf(module)) line->RedrawTimePanes(true, true);
}

} // namespace

void RegisterTimeLineFamilyComponent() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TString255 name;
    GetIndexedString(name, kModelFamilyNames, 1);
    registry->RegisterFamily(name.GetText(), kTimeLineModule, nullptr, &NewTimeLineModule, 'void', nullptr);
}

TCreationToolsFiller SetCreationToolsFiller(TCreationToolsFiller filler) {
    return std::exchange(gCreationToolsFiller, filler);
}

// May run more than once. The menu bar is set on each call that finds the component's record,
// while the rest stops at the installed flag, which InstallTimeLineHooks raises. The flag is
// therefore tested before that call.
void InstallTimeLine() {
    TComponentRegistry* registry = GetComponentRegistry();
    auto* info = registry
                     ? dynamic_cast<TModuleInfo*>(registry->FindComponent(kTimeLineModule, kTimeLineFamily))
                     : nullptr;
    if (info) info->SetMenuBarId(kTimeLineMenuBar);
    if (gInstalled) return;
    InstallTimeLineHooks();
    OpenTimeControllerWindow();
    // A record without a tool bar names none (0).
    const int16_t toolbarId = info ? info->GetToolbarId() : int16_t(0);
    // Needs a tool bar id, an installed filler and a tool bar of that id; if one is missing the
    // tools are left out silently. The filler must be set before this runs.
    if (TToolbarView* toolbar = toolbarId != 0 && gCreationToolsFiller ? FindToolbar(toolbarId) : nullptr)
        gCreationToolsFiller(*toolbar, kTimeLineCreationToolsBefore);
}

void InstallTimeLineHooks() {
    if (gInstalled) return;
    gInstalled = true;
    // The controller shows the front document's time and rate: it follows the front document.
    TFloatingWindowHooks windowHooks = GetFloatingWindowHooks();
    // The present hooks are read, one entry is replaced and the set goes back, so that entries
    // installed by others survive.
    windowHooks.frontDocumentChanged = &UpdateTimeControllerForFrontDocument;
    SetFloatingWindowHooks(windowHooks);
    TTimeLineHooks hooks;
    hooks.changeTime = &ChangeTimeHook;
    hooks.timeAtPosition = &TimeAtPositionHook;
    hooks.getScale = &GetScaleHook;
    hooks.setScale = &SetScaleHook;
    hooks.getUnitWidth = &GetUnitWidthHook;
    hooks.getVisibleRect = &GetVisibleRectHook;
    hooks.scrollTimeTo = &ScrollTimeToHook;
    hooks.redrawCursor = &RedrawCursorHook;
    hooks.showTime = &ShowTimeHook;
    hooks.redraw = &RedrawHook;
    SetTimeLineHooks(hooks);
}

void UpdateTimeControllerForFrontDocument() {
    if (TTimeControllerWindow* controller = GetTimeControllerWindow()) controller->Update();
}

void CloseTimeController() {
    delete GetTimeControllerWindow(); // gone already when the quit closed the windows
}

void RemoveTimeLine() {
    // Clearing the flag allows a later installation; the empty table takes all the answers away in
    // one step.
    if (!gInstalled) return;
    gInstalled = false;
    SetTimeLineHooks({});
}

int32_t RegisterTimeLineViews() {
    return RegisterTimeLineViewClasses() + RegisterTimeControllerWindowClass();
}
