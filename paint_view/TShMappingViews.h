// paint_view/TShMappingViews.h - the mapping part of the paint palette: the mapping kind tools,
// the parameter panels of the spherical, cylindrical and box mappings (which edit the direction,
// the mapn setting of the painted-shape list they are given) and the icon controls the box
// panel's faces are made of. Main thread only.
#pragma once

#include "controls/KIconView.h"
#include "controls/Toolbars.h"
#include "framework/KView.h"
#include "paint/shapes/PaintMapping.h"

#include <cstdint>

class TPaintShapeList;

/// The mapping kind tools: own UV (kind 0), box (1), cylindrical (2), spherical (3); the icon
/// family of the own-UV tool; the view resources of the parameter panels (9841 + kind).
constexpr int16_t kOwnUVTool = 9831;
constexpr int16_t kBoxMappingTool = 9832;
constexpr int16_t kCylindricalMappingTool = 9833;
constexpr int16_t kSphericalMappingTool = 9834;
constexpr int16_t kMappingKindToolbar = 17011;
constexpr int16_t kOwnUVIconVariants = 5;
constexpr int16_t kMappingPanelViews = 9841;
/// The window's subview that hears of mapping kind changes.
constexpr OSType kShadingPanelId = 'SHAD';
/// The events of the icon controls: toggled, chosen, hilite on and off.
constexpr int32_t kIconToggleEvent = 4;
constexpr int32_t kIconChooseEvent = 12;
constexpr int32_t kIconOnEvent = 31;
constexpr int32_t kIconOffEvent = 32;

/// The mapping kind tools. Registered as "TShMappingKindView".
class TShMappingKindView : public TLocalToolbarView {
public:
    /// Loads the icon family 9831 with 5 variants; running out of memory (-108) is ignored.
    TShMappingKindView();

    /// The tool of mapping `kind` (0 9831, 1 9832, 2 9833, 3 9834, any other 9834) and back (-1
    /// for a tool that is none of them).
    static int16_t ToolOfKind(int32_t kind);
    static int32_t KindOfTool(int16_t tool);

    /// Refuses 9831 while own UV is unavailable; else posts 1600 toward the window's 'SHAD'.
    bool AskToolChange(int16_t tool) override;
    /// The tool bar's; the 9831 button gets the disabled look over it while own UV is unavailable.
    void DrawButton(KPort& port, int16_t tool, const KToolButton& button, bool marked, bool dimmed,
                    int32_t icon) override;

    /// Set by the palette's host: the object has no UV spaces of its own.
    void SetOwnUVUnavailable(bool unavailable) { fOwnUVUnavailable = unavailable ? 1 : 0; }
    bool IsOwnUVUnavailable() const { return fOwnUVUnavailable != 0; }

private:
    uint8_t fOwnUVUnavailable = 0;
    int32_t fOwnUVIcon = 0;
};

/// The base of the parameter panels. Registered as "TMappingParamsView".
class TMappingParamsView : public KView {
public:
    /// Stores the list (not owned).
    virtual void SetList(TPaintShapeList* list) { fList = list; }
    TPaintShapeList* GetList() const { return fList; }
    /// 'OTHR' and then 'CUST' shown when `show`, or (without `force`) when the list's mapping
    /// matrix is not the identity; hidden otherwise.
    void UpdateCustom(bool show, bool force);

protected:
    TPaintShapeList* fList = nullptr;
};

/// The axis panel of the spherical and cylindrical mappings: the 'DIR ' group of 'X   ', 'Y   ',
/// 'Z   ' and 'OTHR'.
class TAxisMappingView : public TMappingParamsView {
public:
    /// The base's, `UpdateCustom`(false, false), and 'DIR ' shows the list's direction.
    void SetList(TPaintShapeList* list) override;
    /// 12: the chosen axis becomes the list's direction (1, 2, 4, any other control 64). Every
    /// event goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Registered as "TSphericalMappingView".
class TSphericalMappingView : public TAxisMappingView {};
/// Registered as "TCylindricalMappingView".
class TCylindricalMappingView : public TAxisMappingView {};

/// The box panel: 'BOXM' chooses between the unfolded box ('box ', faces toggled) and a single
/// face ('face', faces chosen); the six faces 'XZ+ ' .. 'YZ- ', 'OTHR' and 'NONM'. Registered as
/// "TBoxMappingView".
class TBoxMappingView : public TMappingParamsView {
public:
    /// 'BOXM' and the mode from the list's direction, the faces from its bits, the base's, then
    /// `UpdateCustom`(single face, true).
    void SetList(TPaintShapeList* list) override;
    /// A change of mode sets the faces' events (4 box, 12 face) and turns all faces on (box) or
    /// only 'YZ+ ' (face); then `UpdateCustom`(false, box).
    void SetMode(bool box);
    bool IsBoxMode() const { return fBoxMode != 0; }
    /// 12: a face chosen (face mode) or the 'BOXM' choice; 4: a face toggled (box mode) or 'NONM'
    /// into the list's mapn. Every event goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    uint8_t fBoxMode = 0;
};

/// The face ids of the box panel with their direction flags ('OTHR' last).
struct BoxFaceControl {
    OSType id;
    int16_t flag;
};
inline constexpr BoxFaceControl kBoxFaceControls[] = {{'XZ+ ', 1}, {'XZ- ', 8},  {'XY+ ', 2}, {'XY- ', 16},
                                                      {'YZ+ ', 4}, {'YZ- ', 32}, {'OTHR', 64}};

/// The common part of the icon controls: an on state and the event a click hands the control.
class TIconToggle : public KIcon {
public:
    bool IsOn() const { return fOn != 0; }
    /// The on state; nothing when unchanged.
    virtual void SetOn(bool on, bool redraw) = 0;
    void Toggle() { SetOn(!IsOn(), true); }
    int32_t GetEventNumber() const { return fEventNumber; }
    void SetEventNumber(int32_t eventNumber) { fEventNumber = eventNumber; }
    /// Hands the control's event number to its own `DoEvent`; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

protected:
    /// The black frame one pixel inside the bounds.
    void DrawOnFrame(KPort& port);

    uint8_t fOn = 0;
    int32_t fEventNumber = kIconToggleEvent;
};

/// An icon that toggles; drawn framed while hilited (on). Registered as "TIconCheckBox".
class TIconCheckBox : public TIconToggle {
public:
    /// The hilite follows the state.
    void SetOn(bool on, bool redraw) override;
    /// The frame in place of the inverted hilite.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// 4 toggles; then on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// An icon of a radio group; drawn framed while on. Registered as "TIconRadio".
class TIconRadio : public TIconToggle {
public:
    /// The icon control's; a click chooses (12).
    void DoPostCreate(KContentHandler* document) override;
    /// Redrawn at once.
    void SetOn(bool on, bool redraw) override;
    void Draw(KPort& port, const Rect32& area) override;
    /// Its event number: 4 toggles, 12 turns it on; 31 and 32 turn it on and off (taken here);
    /// others and the chosen events go on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Registers the mapping kind tools by name again (start-up).
void RegisterMappingKindClass();
