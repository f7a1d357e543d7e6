// controls/SmallControls.h - small controls used across the program's windows: the switch that
// shrinks a dialog to its easy layout and back, the slider that reports only its final value,
// the text field that reports committed edits, the number field with 3D length units, and the
// guard that puts a window's target view back.
//
// The easy/expert switch is an icon with three icon families: its own id shows the expert
// (full) layout, id + 1 the easy one, and id + 2 is drawn while the switch is pressed.
//
// The 3D units are the items of 'CMNU' 1801; item n has its factor (internal units per shown
// unit) in 'ME3D' n - 1 as a big-endian single-precision float. Main thread only.
#pragma once

#include "controls/KEditText.h"
#include "controls/KIconView.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"

#include <cstdint>

class KViewReference;
class KWindow;

/// The event a `TVEditText` sends before it commits a changed text.
constexpr int32_t kTextCommittedEvent = 1501;
/// The 3D units' menu and factor resource type, and the unit popup's width.
constexpr int16_t k3DUnitMenuId = 1801;
constexpr OSType k3DUnitResourceType = 'ME3D';
constexpr int32_t k3DUnitPopupWidth = 50;
/// How much one pixel of dragging on the arrows changes a 3D length: a quarter of a unit (16.16).
constexpr int32_t k3DUnitDragStep = 0x4000;

/// The program's default 3D unit (an item of 'CMNU' 1801). Until the application's preferences
/// set it, the number in string 2 of 'STR#' 2010 (1 when that is not a unit).
int16_t GetDefaultUnit3D();
/// Set by the application preferences (key 'un3D'); follow it with `ResetAllUnitFields`.
void SetDefaultUnit3D(int16_t item);
/// The factor of 3D unit `item` ('ME3D' item - 1, cut to 16.16 precision toward zero) and its
/// name (item `item` of 'CMNU' 1801; empty when there is none). Raises -5 when the 'ME3D'
/// resource is missing or shorter than 4 bytes.
void Get3DUnit(int16_t item, double& factor, TString& name);

/// Keeps a window's target view: takes a counted reference on the view the window is focused on
/// (none when it has none) and makes it the focused view again on `Restore` or at the end of the
/// scope, when it still exists.
class KTargetViewSaver {
public:
    explicit KTargetViewSaver(KWindow* window);
    ~KTargetViewSaver();
    KTargetViewSaver(const KTargetViewSaver&) = delete;
    KTargetViewSaver& operator=(const KTargetViewSaver&) = delete;

    /// Focuses the kept view again and lets go of it; nothing the second time.
    void Restore();

private:
    KViewReference* fReference = nullptr;
};

/// The easy/expert switch. Registered as "TEasyExpertSwitch" ('View' fields: those of `KIcon`).
class TEasyExpertSwitch : public KIcon {
public:
    /// Expanded (the window shows its expert layout).
    TEasyExpertSwitch();

    /// The switch's own message collapses the window to the easy layout or expands it back (see
    /// the source), then goes to the control like any other event.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// While pressed, icon own id + 1 + (1 when expanded); otherwise the icon's drawing.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// The icon's fields; the families own id + 1 and + 2 are loaded into the icon cache.
    void ReadFields(TStream& stream) override;

    bool IsExpanded() const { return fExpanded != 0; }
    /// The icon id the switch shows now.
    int16_t GetIconId() const { return fIconId; }

private:
    void LoadFamily(int16_t id);

    int16_t fIconId = 0;
    uint8_t fExpanded = 1;
    Point32 fSavedSize;     ///< the window's size before it collapsed
    Rect16 fSavedLimits;    ///< the window's size limits before it collapsed
    bool fSavedResizable = false;
};

/// A slider that sends only the final value of a drag. Registered as "TDifferedSlider".
class TDifferedSlider : public TSlider {
public:
    TDifferedSlider();
};

/// A text field that sends 1501 (itself as the source) before it commits a changed text.
/// Registered as "TVEditText", stream key 'edit'.
class TVEditText : public KEditText {
public:
    void CommitText() override;
};

/// The number field with 3D length units. Registered as "T3DUnitNumberText", stream key 'nmbr'.
class T3DUnitNumberText : public TUnitNumberText {
public:
    /// A quarter of a unit per pixel.
    int32_t GetDragStep() override;
    /// 'ME3D' (item - 1) as a big-endian float; item 0 is the default unit. -5 when missing or
    /// shorter than 4 bytes.
    void GetUnitFactor(int32_t item, double& factor) override;
    using TUnitNumberText::GetUnitFactor;
    /// `GetDefaultUnit3D`.
    int16_t GetDefaultUnit() override;
    /// 1801.
    int16_t GetUnitMenuID() override;
    /// 'ME3D'.
    OSType GetUnitResourceType() override;
    /// 50.
    int32_t GetUnitPopupWidth() override;
};
