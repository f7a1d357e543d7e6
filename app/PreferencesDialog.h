// app/PreferencesDialog.h - the application's preferences dialog and its pane switching.
//
// The dialog (window 10004) shows one pane at a time in its client view 'CliV'; the popup 'PopM'
// above it lists the panes by name and carries a `TPopupBehavior`, which builds the chosen pane.
// The panes, their list and what closing keeps are the document manager's
// (`TDocumentManager::FillPaneList`, `BuildPreferencesDialog`, `ApplyPreferencesDialog`). The
// general pane is 'View' 9020; the pane of a module family or a preference entry shows its
// parameters in the controls that carry their keys (`GetPrefsPaneExchange`). Main thread only.
#pragma once

#include "components/ModuleInfo.h"
#include "components/ParamDialog.h"
#include "foundation/KBehavior.h"

#include <cstdint>

/// The dialog's window and the general pane.
constexpr int16_t kPreferencesDialogView = 10004;
constexpr int16_t kGeneralPrefsPaneView = 9020;
/// The image module's preferences window, whose subview 'PrfV' is the image pane.
constexpr int16_t kImagePrefsPaneSource = 6002;
constexpr OSType kImagePrefsPaneId = 'PrfV';
/// The dialog's pane popup and client view.
constexpr OSType kPanePopupId = 'PopM';
constexpr OSType kPaneClientViewId = 'CliV';
/// The module message that tells an open module that the preferences changed.
constexpr OSType kPreferencesChangedMessage = 'PrCh';

/// The general pane's controls.
constexpr OSType kNewSceneAtStartBox = 'NewS';
constexpr OSType kNewSceneDialogBox = 'Scen';
constexpr OSType kSrmlBox = 'Srml';
constexpr OSType kFirstClickBox = 'FClk';
constexpr OSType kSysMBox = 'SysM';
constexpr OSType kZoomRectsBox = 'ZomE';
constexpr OSType kAfcaBox = 'AFCa';
constexpr OSType kBusyCursorBox = 'Curs';
constexpr OSType kUndoDepthField = 'ulvl';
constexpr OSType kUnit2DPopup = 'un2D';
constexpr OSType kUnit3DPopup = 'un3D';
constexpr OSType kLightConesBox = 'ShLC';
constexpr OSType kToolTipsBox = 'tips';
/// The UI defaults' platform code on which 'SysM' and 'FClk' are live and 'tips' is not.
constexpr OSType kMacPlatformCode = 'MACr';

/// Runs the preferences dialog: window 10004 without a document, its popup filled and the first
/// pane (the general one) built by the document manager, posed modally; the panes close keeping
/// their values only when it ends with 'ok  '. The window is deleted on every path; a failure
/// (also while posing or closing) passes on after the panes are closed. Nothing without a
/// document manager.
void ShowPreferencesDialog();

/// The behaviour of the dialog's pane popup: a choice (event 11 from its popup) empties 'CliV'
/// and has the document manager build the pane of the chosen name; every event then goes on
/// along the behaviour chain. Registered as "TPopupBehavior".
class TPopupBehavior : public KBehavior {
public:
    TPopupBehavior() = default;
    ~TPopupBehavior() override;

    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// The exchange of the panes of module families and preference entries: a pane whose root view
/// is a `TParamDialog` (it decides how its controls show the values) goes through it; any other
/// pane through the standard controls whose ids are the parameters' keys (`TViewParamDialog`).
TPrefsPaneExchange& GetPrefsPaneExchange();

/// A parameter dialog reached under another name than a view's own `FindSubView`, so that a
/// view can be one.
class TParamDialogOfView : public TParamDialog {
public:
    TParamControl* FindSubView(OSType id) final { return FindParamControl(id); }

protected:
    ~TParamDialogOfView() = default;
    /// The control of the parameter `id`; null when there is none.
    virtual TParamControl* FindParamControl(OSType id) = 0;
};
