// organizer/timeline/TimeLineModule.h - the time line window's module (family 'tlin'): the
// hierarchy in display mode 3 with a track area per row, drawn and edited by the time line
// component (`ITimeLineComponent`, interfaces/TimeLineInterface.h) that the module wraps. The
// module calls the component's operations and hands it its callback table; it owns what the
// program decides about time: setting the scene's time with a time-change record, keeping the
// current time visible, baking behaviour motion into keys and switching back to the hierarchy.
// Times are ticks (1800 a second). Main thread only.
#pragma once

#include "app/TSceneDocument.h"
#include "framework/KUIDefaults.h"
#include "organizer/hierarchy/HierModule.h"

#include <cstdint>

class ITimeLineComponent;
class KEditTime;
class TimeLineCallbacks;
struct TTimeOptions;

/// The time line's resources and commands.
constexpr int16_t kTimeLineWindowTemplate = 12010, kTimeLineTitleString = 12002;
constexpr int16_t kTimeLineTreeMenu = 13023, kTimeLineNodeMenu = 13008;
constexpr int16_t kBakeKeysAlert = 9323;
constexpr int32_t kOpenTimeControllerCommand = 5302, kOpenTimeControllerCommand2 = 12052,
                  kTimeLineQuietCommand = 5303, kTreeDownCommand = 9324, kTreeRightCommand = 9325,
                  kBakeKeysCommand = 9369, kDivisionsCommand = 9371, kFrameModeCommand = 12153;
/// The time message every time change broadcasts.
constexpr int32_t kTimeChangedNotice = int32_t(0x80000024);
/// The pen of the current-time marks: red 51200.
constexpr RGBColor16 kTimeMarkerColour{51200, 0, 0};
/// The largest time the ruler shows: one hour.
constexpr int32_t kTimeLineMaxTime = 6480000;
/// The panes the module finds in its window beside the hierarchy's.
constexpr OSType kTrackAreaId = 'time', kRulerId = 'trul', kTimeFieldId = 'scCT';

/// Virtual operations in slot order: those of `HierModule` it overrides (in the base's order),
/// then `SelectNodeParameterOf` and `SelectMasterParameterOf`.
class TimeLineModule : public HierModule {
public:
    /// Display mode 3.
    TimeLineModule();
    /// Frees the callback table (the component lets go of it first).
    ~TimeLineModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    /// The base's, then the component gets the callback table (operation 12).
    void SetPlugInObject(IUnknown* object) override;
    /// The callback table (`GetCallbacks`).
    void* GetHostObject() override;
    /// The hierarchy's, then `Notify` 0x80000024 with flags 1; the ruler takes the session's
    /// frame mode.
    void AttachObject(TSceneNode* object) override;
    /// Builds template 12010 in the window (the tab view 'VBAT' on the partner's tab, else tab 1),
    /// finds the panes and makes the window at least 275 x 120.
    void InstallViews(KView* clientView) override;
    void RemoveViews(KView* clientView) override;
    /// The base's, then the track area, the ruler and the time field are forgotten.
    void SaveViewState() override;
    /// Component operation 10, then tools 9400-9402 enabled.
    void SetupMenus() override;
    /// 5302/12052 (the time controller shown and selected), 5303, 9324/9325 in mode 3, 9369,
    /// 9371 (the divisions dialog; a change refreshes), 12153; anything else operation 11 in the
    /// component's guard.
    bool DoCommand(int32_t command) override;
    /// The base's; activated, operation 26 in the component's guard.
    bool Activate(bool active) override;
    /// Refreshes on scene changes while nothing plays, follows the time message (field, frame
    /// mode, redraws, keeping the current time visible); else the hierarchy's.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'GtMC': 13023, 13008 (13010 without the key-frame engine) or 13018; 'GtMc': 13000 or
    /// 13022; else the hierarchy's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// The hierarchy's, then the tree pane redraws: the names of the unfolded value rows show
    /// whether their item is selected, and the tree inverts only the item's own name.
    void SelectionChanged() override;
    /// The hierarchy's (held while the refresh hold is on), then the track extent and redraws.
    void Refresh(TSceneNode* node) override;
    /// The track hooks: operations 28-32 for an item with an animation, else the hierarchy's.
    void GetNodeRowExtent(TSceneNode* owner, Point32& size, int32_t& rows) override;
    void DrawNodeTracks(KPort* port, const Rect32& area, TSceneNode* owner, bool highlighted) override;
    bool AreNodeTracksOpen(TSceneNode* owner) override;
    void SetNodeTracksOpen(TSceneNode* owner, bool open) override;
    void ClickNodeTracks(TSceneNode* owner, Point32 point, KEvent& event, bool flag) override;
    /// The hierarchy's, then operations 34 and 35 with `b`.
    void DeselectAll(bool a, bool b, bool doIt) override;
    int16_t GetWindowTemplateID() override { return kTimeLineWindowTemplate; }
    int16_t GetTitleStringID() override { return kTimeLineTitleString; }
    OSType GetFamilyKey() override { return kTimeLineModule; }

    // New operations, in slot order --------------------------------------------------------------

    /// `HierModule::SelectNodeParameter`.
    virtual void SelectNodeParameterOf(TSceneNode* node, int32_t parameter);
    /// `HierModule::SelectMasterParameter`.
    virtual void SelectMasterParameterOf(TMaster* master, int32_t parameter);

    // Time ----------------------------------------------------------------------------------------

    /// Sets the scene's time to `time` when it differs or the record holds 0x10 or 0x80 (held
    /// refresh, the time field shown; 0x80 with an unchanged time broadcasts 0x80000024); else
    /// redraws the track area (0x2) and the ruler (0x4). Nothing without a scene or a record.
    void ChangeTime(int32_t time, const TTimeOptions* record);
    /// Component operations 19 and 20; 0 without a component.
    int32_t TimeToPixel(int32_t time);
    int32_t PixelToTime(int32_t x, bool round);
    /// The current-time line in the track area and on the ruler, red; pen mode 3 for feedback
    /// (a second drawing removes it), else 4.
    void DrawTimeMarker(int32_t time, bool feedback);
    /// Scrolls ruler and track area so that `time` sits at pixel `pixel`.
    void ScrollToTime(int32_t pixel, int32_t time);
    /// The time field shows `time`.
    void SetControllerTime(int32_t time);
    /// Scrolls ruler and track area when the current time is outside the ruler's visible part:
    /// 25 pixels from the left edge when it lies right of it, else from the right edge.
    void ShowCurrentTime();

    // Parts ---------------------------------------------------------------------------------------

    /// The callback table, made on first use; lives as long as the module.
    TimeLineCallbacks* GetCallbacks();
    /// The component's interface; null without a plug-in object.
    ITimeLineComponent* GetComponent() const;
    /// The track area's content extent: {height, width}, width = time-to-pixel(one hour) + 10.
    Point32 GetTrackExtent() const { return fTrackExtent; }
    KView* GetTrackArea() const { return fTrackArea; }
    KView* GetRuler() const { return fRuler; }
    KEditTime* GetTimeField() const { return fTimeField; }
    /// Finds the track area, the ruler (told this module) and the time field in the window's
    /// view tree again.
    void FindTimePanes();
    /// Forgets the track area, the ruler and the time field.
    void ForgetTimePanes();
    /// Redraws the track area, the ruler or both over their extent now.
    void RedrawTimePanes(bool trackArea, bool ruler);

private:
    KView* fTrackArea = nullptr;
    KView* fRuler = nullptr;
    KEditTime* fTimeField = nullptr;
    Point32 fTrackExtent;
    TimeLineCallbacks* fCallbacks = nullptr;
};

/// A time line module on the scene's render session that scene and module share, for the
/// registry's component factory.
TExternalComponent* NewTimeLineModule();
/// The time line of `module`, or null for another module.
TimeLineModule* AsTimeLineModule(ModuleBase* module);
