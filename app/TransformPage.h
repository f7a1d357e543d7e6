// app/TransformPage.h - the transform page of the properties palette: where a node sits (box
// centre, hot point, angles, size and scales) in a chosen coordinate system and length unit, in a
// full layout of three sub-views and a compact grid, with its tool bar and icon buttons.
#pragma once

#include "app/TPropPalPage.h"
#include "controls/TFixedNumberText.h"
#include "controls/TNonPlatformButton.h"
#include "controls/Toolbars.h"
#include "foundation/Vector.h"
#include "scene/TTransform.h"

#include <array>
#include <cstdint>

class KCheckBox;
class KPopupView;
class TPropertiesPalette;
class TTransformPage;

/// The smallest size a size field takes (2^-14).
constexpr float kSmallestTransformSize = 0.00006103515625f;
/// The tool bar's commands: the full and the compact layout.
constexpr int16_t kFullLayoutCommand = 8500;
constexpr int16_t kCompactLayoutCommand = 8501;
/// The alert for a node with behaviours (skip flag 'sk67' of the perspective module's
/// preferences) and the dialog for a linked node, with its item that takes the link off.
constexpr int16_t kBehaviorTransformAlert = 9367;
constexpr int16_t kLinkedTransformDialog = 9368;
constexpr OSType kOverrideLinkItem = 'over';
/// Alert 9367 with the skip flag of the perspective module's preferences (shown each time when
/// the module has no preference block); the answer changes nothing. Main thread.
void AlertTransformBehaviors();
/// Dialog 9368, posed modally with the application's target kept; true when closed with 'over'.
bool AskOverrideLink();
/// The event of a toggle button's completed click.
constexpr int32_t kToggleClickEvent = 33;

/// 'CSYS' items.
enum class TransformSystem : int32_t { kWorld = 1, kWorkingBox = 2, kOwnAxes = 3, kParent = 4 };

/// Base of the page's sub-views: finds the page ('TRNS') and the palette (its window) on first
/// use; either may be missing outside the palette.
class TTransformSubView : public KView {
public:
    TTransformPage* GetPage();
    TPropertiesPalette* GetPalette();
    /// The field `id` of this view as a number field; -5 when missing.
    TFixedNumberText* FindField(OSType id);

private:
    TTransformPage* fPage = nullptr;
    TPropertiesPalette* fPalette = nullptr;
    bool fLooked = false;
};

/// A push button drawn as the small icon of its reference value (id + 50 while pressed).
/// Registered as "TIconButton".
class TIconButton : public TNonPlatformButton {
public:
    void Draw(KPort& port, const Rect32& area) override;
    void DrawHilite(KPort& port, const Rect32& area) override;
};

/// A two-state button drawn as an icon in 32 x 32: id + 50 when on or highlighted. Each
/// completed click (event 33) toggles the highlight and the on state. Registered as
/// "TIconToggleButton".
class TIconToggleButton : public KControl {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Sends itself event 33.
    void UpdateHilite() override;
    void Draw(KPort& port, const Rect32& area) override;
    void DrawHilite(KPort& port, const Rect32& area) override;

    bool IsOn() const { return fOn; }
    /// Sets the state and the highlight together.
    void SetOn(bool on, bool redraw);

private:
    bool fOn = false;
};

/// A number field of the page, drawn without the edit frame. Registered as
/// "TPlainTransformNumberText".
class TPlainTransformNumberText : public TFixedNumberText {
public:
    void DoPostCreate(KContentHandler* document) override;
};

/// A label of the page that keeps the defaults of a new view. Registered as
/// "TTransformPageUnitText".
class TTransformPageUnitText : public KView {
public:
    void WindowChanged(KWindow*) override {}
    void ReadFields(TStream&) override {}
};

/// Centre and hot point fields, the 'LOCK' toggle and the 'HPCN' and 'CNHP' buttons.
/// Registered as "TPositionTransformView".
class TPositionTransformView : public TTransformSubView {
public:
    /// Finds its fields and controls (-5 when one is missing); 'LOCK' starts on.
    void DoPostCreate(KContentHandler* document) override;
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Sets the six fields and mirrors them to the compact view.
    void LoadPosition(Vector3 centre, Vector3 hotPoint);
    Vector3 GetCentre();
    Vector3 GetHotPoint();
    void SetCentre(Vector3 centre);
    void SetHotPoint(Vector3 hotPoint);
    bool IsLocked() const;

private:
    std::array<TFixedNumberText*, 3> fCentre{};
    std::array<TFixedNumberText*, 3> fHotPoint{};
    TIconToggleButton* fLock = nullptr;
    KControl* fHotPointToCentre = nullptr;
    KControl* fCentreToHotPoint = nullptr;
};

/// The three angles, 'MIRR' and the rotation-centre popup 'COR '. Registered as
/// "TOrientationTransformView".
class TOrientationTransformView : public TTransformSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Keeps `reference`'s matrix, angles (degrees) and mirror flag and shows them.
    void LoadOrientation(const TTransform& reference);
    /// The angles of the fields in radians, and the mirror flag.
    void GetAngles(float radians[3], bool& mirrored);
    /// Sets the rotation of `transform` from the fields when an angle or the mirror flag differs
    /// from what was loaded (answers true); otherwise writes the kept matrix back.
    bool ApplyOrientation(TTransform& transform);
    /// The angle fields ('PHY ', 'THET', 'PSY ').
    const std::array<TFixedNumberText*, 3>& GetAngleFields() const { return fAngles; }

private:
    std::array<TFixedNumberText*, 3> fAngles{};
    KCheckBox* fMirror = nullptr;
    KPopupView* fCentreOfRotation = nullptr;
    std::array<float, 3> fLoadedAngles{};
    bool fLoadedMirror = false;
    Matrix3 fLoadedMatrix;
};

/// Sizes, per-axis and uniform scales, 'PROP' and the size anchor popup 'LOCK'. Registered as
/// "TSizeScalingTransformView".
class TSizeScalingTransformView : public TTransformSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Sizes, then scales (percent) of the page's kept values; mirrored.
    void LoadSizes();
    /// The proportional mode: the per-axis scale fields disabled when on, in both layouts.
    void SetProportional(bool on);
    bool IsProportional() const { return fProportional; }
    /// The kept state of 'PROP'.
    bool GetPropState() const { return fPropState; }
    /// 'PROP' enabled or dimmed.
    void SetPropEnabled(bool enabled);
    /// Per-axis scales (factor) and uniform scale (factor) of the fields.
    Vector3 GetAxisScales();
    float GetUniformScale();

private:
    /// Applies a ratio `r` of axis `axis` (-1 for the uniform scale); false when refused.
    void ApplyRatio(int axis, float r);
    std::array<TFixedNumberText*, 3> fSizes{};
    std::array<TFixedNumberText*, 3> fScales{};
    TFixedNumberText* fUniform = nullptr;
    KCheckBox* fProp = nullptr;
    KPopupView* fAnchor = nullptr;
    bool fPropState = false;
    bool fProportional = false;
};

/// The compact grid: the same fields as the full layout, drawn over etched lines. Registered as
/// "TCompactTransformView".
class TCompactTransformView : public TTransformSubView {
public:
    /// Number-field changes (1500) go to the full layout's field of the same id.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    void Draw(KPort& port, const Rect32& area) override;
};

/// The page's tool bar: 8500 the full layout, 8501 the compact; every tool counts as handled.
/// Registered as "TTransPageToolbarView".
class TTransPageToolbarView : public TToolbarView {
public:
    bool ChooseTool(int16_t tool) override;
    bool TakesPartInToolSelection() override { return false; }
};

/// The transform page. Registered as "TTransformPage".
class TTransformPage : public TPropPalPage {
public:
    /// The page's step, its required subviews (-5 when missing), the eighteen length fields,
    /// then the 'UNIT' popup takes the 3D unit preference and that unit is applied.
    void DoPostCreate(KContentHandler* document) override;
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// -5 for a null node.
    void LoadFromObject(TSceneNode* node) override;
    void ApplyToObject(TSceneNode* node) override;

    /// The transform mapping the node's local coordinates into the chosen system.
    void GetReferenceTransform(TSceneNode* node, TTransform& out);
    /// Builds the transform of the fields into `transform` (the rotation from the angle fields
    /// only with `fromAngles`); answers the local hot point that goes with it.
    Vector3 BuildTransform(TTransform& transform, bool fromAngles = true);
    /// The factor of the 'UNIT' item ('ME3D' item - 1; -5 when missing) to the length fields.
    void ApplyUnit();
    /// The compact view's field `id` takes `value` and the enabled state.
    void MirrorToCompact(OSType id, float value, bool enabled = true);
    /// The full layout's field `id` takes `value` and hears event 1500.
    void MirrorToFull(OSType id, float value);
    /// Rebuilds the working transform and its local hot point from the fields.
    void RebuildWorking();
    /// The working box node of the current selection's editing module; null when none.
    static TSceneNode* FindWorkingBox();

    TSceneNode* GetNode() const { return fNode; }
    TTransform& GetReference() { return fReference; }
    TTransform& GetWorking() { return fWorking; }
    Vector3 GetWorkingHotPoint() const { return fWorkingHotPoint; }
    Vector3& KeptAxisScale() { return fAxisScale; }
    Vector3 GetKeptHotPoint() const { return fHotPoint; }
    /// The centre of the node's local bounding box, and its undeformed extent.
    Vector3 GetBoxCentre();
    Vector3 GetBoxExtent();
    TransformSystem GetSystem();
    TPositionTransformView* GetPositionView() const { return fPosition; }
    TOrientationTransformView* GetOrientationView() const { return fOrientation; }
    TSizeScalingTransformView* GetSizeView() const { return fSize; }
    TCompactTransformView* GetCompactView() const { return fCompact; }
    KPopupView* GetUnitPopup() const { return fUnit; }
    const std::array<TFixedNumberText*, 18>& GetLengthFields() const { return fLengthFields; }

private:
    TSceneNode* fNode = nullptr;
    TTransform fReference;
    Vector3 fAxisScale{1, 1, 1};
    Vector3 fHotPoint;
    TTransform fWorking;
    Vector3 fWorkingHotPoint;
    KPopupView* fSystem = nullptr;
    KPopupView* fUnit = nullptr;
    KView* fFull = nullptr;
    TCompactTransformView* fCompact = nullptr;
    TPositionTransformView* fPosition = nullptr;
    TOrientationTransformView* fOrientation = nullptr;
    TSizeScalingTransformView* fSize = nullptr;
    std::array<TFixedNumberText*, 18> fLengthFields{};
    bool fLoading = false;
};

/// Registers the eleven classes of the transform page.
void RegisterTransformPage();
