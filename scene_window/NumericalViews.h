// scene_window/NumericalViews.h - the views that the numerical window shows for the 3D window:
// position, size and orientation of one object ('View' 9374), the distance between two objects
// (9378), the hot point of one object (9380), and the chooser of their coordinate system.
//
// Each view works on the document manager's current selection and posts a
// `TNumericalPlacementCommand` to the selection's module. Fields are found by id after creation;
// the window's 'AUTO' box applies every change at once. Main thread only.
#pragma once

#include "controls/KStaticText.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "framework/KView.h"
#include "scene/TTransform.h"
#include "scene_window/NumericalPlacement.h"

#include <array>
#include <cstdint>

class KCheckBox;
class KEditText;
class TFixedNumberText;
class TSelection;

/// The refresh a coordinate-system change asks of its view.
constexpr int32_t kNumericalSystemChangedEvent = 12000;
/// The coordinate systems' popup; their names are items 2 to 4 of 'STR#' 9450.
constexpr int16_t kCoordinateSystemMenu = 9370;
constexpr int16_t kCoordinateSystemNames = 9450;
/// The views' templates.
constexpr int16_t kNumericalPositionView = 9374;
constexpr int16_t kNumericalDistanceView = 9378;
constexpr int16_t kNumericalHotPointView = 9380;
/// Degrees per radian as the numerical views show angles.
constexpr float kNumericalDegreesPerRadian = 57.2957763671875f;
/// Sizes below this (2^-14) cannot be typed: the box is flat on that axis.
constexpr float kSmallestNumericalSize = 0.00006103515625f;

/// The pop-up of the coordinate system: value n (0 to 2, see `ENumericalSystem`) shows item
/// n + 2 of 'STR#' 9450; 1 (global) after creation. Registered as "TCSChooser".
class TCSChooser : public KStaticText {
public:
    TCSChooser();
    int32_t GetChoice() const { return fChoice; }
    /// Stores `choice` and shows its name.
    void SetChoice(int32_t choice, bool redraw);
    /// The choice of item `item` of popup 9370 (1-based; 0 chooses nothing); the numerical view
    /// holding the chooser ('TopV' or 'TopP') then refreshes (12000).
    void Choose(int32_t item);

    /// Shows its name.
    void DoPostCreate(KContentHandler* document) override;
    /// Pops up menu 9370 at the control and takes the chosen item.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

private:
    int32_t fChoice = 1;
};

/// What the numerical views share: the selection, the module, the chooser and 'AUTO'.
class TNumericalViewBase : public KView {
protected:
    /// The document manager's current selection; null without one.
    static TSelection* GetSelection();
    /// The chooser's system; the working box without a chooser.
    ENumericalSystem GetSystem();
    /// The window's 'AUTO' box is on.
    bool IsAutoOn();
    /// The working box of the selection's module.
    static TSceneNode* GetWorkingBox();
    /// Posts the numerical command for `node` when `name` or the global placement of `edited`
    /// differ from the node's, or when `axisScale` (may be null) differs. Fields are validated
    /// first (nothing when one is invalid); refreshes are ignored meanwhile. Answers whether a
    /// command was posted.
    bool PostPlacement(TSceneNode& node, const TTransform& edited, const TString& name,
                       const Vector3* axisScale, bool axisScaleCompared);
    /// A required number field (0 to 32767, as sizes and distances).
    TFixedNumberText* Field(OSType id);
    /// A required number field from -32767 to 32767 (coordinates, angles).
    TFixedNumberText* SignedField(OSType id);
};

/// Name, position, size, orientation and mirror flag of the single selected node. Registered as
/// "NumericalPView".
class NumericalPView : public TNumericalViewBase {
public:
    NumericalPView();
    /// Finds the subviews; the lock boxes take the perspective preferences (1 and 0 without).
    void DoPostCreate(KContentHandler* document) override;
    /// 4002 and 12000 refresh, 4003 applies, 1500 and 1501 a field, 4 a box, 3 'Rst '.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    const TTransform& GetEdited() const { return fEdited; }
    Vector3 GetEditedAxisScale() const { return fAxisScale; }
    bool IsProportional() const { return fProportional; }
    /// Applies for the first selected node; `withAxisScale` gives the command the axis scale
    /// also in proportional mode. Answers whether a command was posted.
    bool Apply(bool withAxisScale);

private:
    void Refresh();
    void ShowSizes(TSceneNode& node);
    void ChangeSize(TSceneNode& node, int axis);
    void RebuildMatrix();
    void ClickLock(KCheckBox* clicked);
    void ShowProportional(bool dimLocks);
    void ResetSize(TSceneNode& node);
    /// The global uniform scale that the edited placement stands for.
    float GetEditedGlobalScale(TSceneNode& node);

    TTransform fEdited;
    TString31 fName;
    Vector3 fAxisScale{1, 1, 1};
    bool fProportional = false;
    KEditText* fNameField = nullptr;
    std::array<TFixedNumberText*, 3> fPosition{}, fSize{}, fAngles{};
    KCheckBox *fProp = nullptr, *fMirror = nullptr, *fLockHotPoint = nullptr, *fLockCentre = nullptr;
    KView *fLink1 = nullptr, *fLink2 = nullptr, *fReset = nullptr;
};

/// One of two selected nodes placed at a distance from the other, or at typed coordinates.
/// Registered as "NumericalDistView".
class NumericalDistView : public TNumericalViewBase {
public:
    NumericalDistView();
    void DoPostCreate(KContentHandler* document) override;
    /// 4002 and 12000 refresh, 4003 applies, 1500 and 1501 a field, 3 swaps the moving node.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// 0: the first node moves, 1: the second.
    int16_t GetMovingIndex() const { return fMoving; }
    const TTransform& GetEdited() const { return fEdited; }
    /// Posts the command for the node; answers whether one was posted.
    bool Apply();

private:
    void Refresh();
    TSceneNode* GetMovingNode();
    Vector3 ReadPosition(int16_t which);
    void ShowPosition(int16_t which, Vector3 position);
    void ShowDistance();

    TTransform fEdited;
    TString31 fName;
    int16_t fMoving = 0;
    bool fFresh = true;
    std::array<KEditText*, 2> fNames{};
    std::array<std::array<TFixedNumberText*, 3>, 2> fPositions{};
    TFixedNumberText* fDistance = nullptr;
    std::array<KView*, 2> fMarkers{};
};

/// The hot point of the single selected node. Registered as "NumericalHPView".
class NumericalHPView : public TNumericalViewBase {
public:
    NumericalHPView();
    void DoPostCreate(KContentHandler* document) override;
    /// 4002 and 12000 refresh, 4003 applies, 1500 and 1501 a field, 3 'Sd2C'.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    const TTransform& GetEdited() const { return fEdited; }
    /// Posts the command for the node; answers whether one was posted.
    bool Apply();

private:
    void Refresh();
    void ShowHotPoint();
    bool IsLocked();

    TTransform fEdited;
    TString31 fName;
    KEditText* fNameField = nullptr;
    std::array<TFixedNumberText*, 3> fPosition{};
    KCheckBox* fLock = nullptr;
};

/// The perspective module's answer to 'NumV' (the position view for one selected node, the
/// distance view for two) and 'NumP' (the hot-point view for one); null otherwise. The views are
/// made on first need and kept for the program.
KView* AnswerNumericalView(OSType message, const TSelection* selection);
/// Frees the kept views (taken out of their superviews first).
void DeleteNumericalViews();

/// The entries that link the classes into the program ("NumericalPView", "NumericalDistView",
/// "NumericalHPView", "TCSChooser"): registered already, so the registry refuses them.
int32_t RegisterNumericalPViewClass();
int32_t RegisterNumericalDistViewClass();
int32_t RegisterNumericalHPViewClass();
int32_t RegisterCSChooserClass();
