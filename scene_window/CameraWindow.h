// scene_window/CameraWindow.h - the camera window: the floating palette ('CaWi') that works on the
// camera of the active 3D window (its cameras, standard views, saved positions, lights, lens and
// camera tools), brought up to date lazily by one update command per notice. The document
// manager holds it. Main thread only.
#pragma once

#include "controls/TWindowMenu.h"
#include "foundation/KCommand.h"

#include <cstdint>

class KPopupView;
class ModuleBase;
class TCameraCoChView;
class TCameraNode;
class TCameraToolView;
class TScene;

/// The steps dialog, the save dialog and the delete dialog of the window.
constexpr int16_t kCameraStepsView = 9371;
constexpr int16_t kSaveCameraPositionView = 9381;
constexpr int16_t kDeleteCameraPositionsView = 9382;
/// Events of the window's controls: popups, the steps button.
constexpr int32_t kCameraPopupEvent = 11;
constexpr int32_t kCameraStepsEvent = 7;
/// The fixed items of the positions popup: standard views 1 to 8, a blank, save, delete.
constexpr int32_t kFixedPositionItems = 11;
constexpr int32_t kFreeCameraItem = 8;
constexpr int32_t kSavePositionItem = 10;
constexpr int32_t kDeletePositionsItem = 11;

/// The window. Registered as "CameraWindow".
class CameraWindow : public ToggleFloatWindow {
public:
    CameraWindow() = default;
    /// The document manager forgets the window first.
    ~CameraWindow() override;

    /// Sets the program-wide update-pending flag and posts one `TCameraWindowUpdateCommand` with
    /// the notice to the application.
    void NotifyChange(TScene* sender, int32_t code, intptr_t data);
    /// Rebuilds the window from the current selection's module and camera while the flag is set;
    /// skipped notices leave the flag set. `sender` is not used.
    void Update(TScene* sender, int32_t code, intptr_t data);
    /// Selects `tool` in the camera tool bar; without a selected tool afterwards its remembered
    /// tool becomes 0.
    void SetTool(int16_t tool, bool redraw);

    /// When shown, `NotifyChange` (0, 0, 0) first; then the window's.
    void SetShown(bool shown, bool redraw) override;
    /// While the current selection's module answers 'busy', exactly the commands it is not busy
    /// for; else the handler's answer.
    bool AllowsCommand(int32_t command) override;
    /// The window's creation, then 'CaNa', 'CaNT', 'Pos ', 'COCH', 'catl' and 'Expd' (-5 when one
    /// is missing); the expander handles its event once; steps 5.0 degrees and 0.5.
    void DoPostCreate(KContentHandler* document) override;
    /// The camera popup, the positions popup, the steps button and the expander; then the
    /// window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 'AInf' { 'IsEx' expanded }.
    void WriteWindowData(TStream& stream) override;
    /// Reads 'AInf'; a state other than the expander's makes the expander handle its event once.
    void ReadWindowData(TStream& stream) override;

    /// The expander's state.
    bool IsExpanded();
    float GetMoveStep() const { return fMoveStep; }
    float GetAngleStep() const { return fAngleStep; }
    void SetSteps(float moveStep, float angleStep) {
        fMoveStep = moveStep;
        fAngleStep = angleStep;
    }
    KPopupView* GetCameraPopup() const { return fCameraPopup; }
    KPopupView* GetPositionsPopup() const { return fPositionsPopup; }
    TCameraCoChView* GetLensChooser() const { return fLensChooser; }
    TCameraToolView* GetToolBar() const { return fToolBar; }

    /// The program-wide update-pending flag.
    static bool IsUpdatePending();

    /// The save dialog (View 9381) for `camera` of `module`, then `NotifyChange` and 'RBCP'.
    void RunSaveDialog(ModuleBase& module, TCameraNode& camera);
    /// The delete dialog (View 9382) for `camera`'s scene, then `NotifyChange` and 'RBCP'.
    void RunDeleteDialog(ModuleBase& module, TCameraNode& camera);
    /// The steps dialog (View 9371).
    void RunStepsDialog();

private:
    void ChoosePosition(ModuleBase* module, TCameraNode* camera);
    void UpdateLensChooser(TCameraNode& camera);
    void UpdatePositions(TScene& scene);
    /// Shows the expanded part of the window, or not.
    void LayoutExpanded();
    /// The expander handles its own event, as if clicked.
    void ClickExpander();

    float fMoveStep = 0.5f;
    float fAngleStep = 5.0f;
    KPopupView* fCameraPopup = nullptr;
    KView* fCameraTitle = nullptr;
    KPopupView* fPositionsPopup = nullptr;
    TCameraCoChView* fLensChooser = nullptr;
    TCameraToolView* fToolBar = nullptr;
    KView* fExpander = nullptr;
    /// Compared only, never used: the module the window was last filled for.
    ModuleBase* fLastModule = nullptr;
};

/// Posted by `CameraWindow::NotifyChange`: its `DoIt` runs `CameraWindow::Update` with the notice.
/// No context, not undoable. A window gone before the command runs is not updated.
class TCameraWindowUpdateCommand final : public KCommand {
public:
    TCameraWindowUpdateCommand(CameraWindow& window, TScene* sender, int32_t code, intptr_t data);
    ~TCameraWindowUpdateCommand() override;
    void DoIt() override;

private:
    KView* fWindow;
    TScene* fSender;
    int32_t fCode;
    intptr_t fData;
};

/// The entry that links the camera window's classes into the program ("TCPTextListView",
/// "CameraWindow", "TCameraCoChView"; "TNavigationControl" and "TCameraToolView" have entries of
/// their own) and installs the document manager's hook that notifies the window.
int32_t RegisterCameraWindowClasses();

/// The document manager's camera window as a `CameraWindow`; null without one.
CameraWindow* GetCameraWindow();
