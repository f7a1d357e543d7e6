// paint_view/TShadingInfoView.h - the paint palette's shading panel: the painted shapes of the
// current object as a layer list (new, delete, forward, back, apply), the current shape's kind,
// position, size, angle and opacity, the mapping kind and the panel of its parameters.
//
// The paint module and the palette's host hand the panel its UV providers, both lists and the
// command context; the panel only reads them. Edits of the shape's fields only mark the panel
// modified until Apply. Main thread only.
#pragma once

#include "controls/KTableView.h"
#include "framework/KView.h"

#include <cstdint>

class PaintViewModule;
class TMaster;
class TPaintShapeBase;
class TPaintShapeList;
class TSceneNode;
struct UVSpaceRecord;

/// The panel's resources: the row icons, the text of a shader without picture and its style,
/// the alerts.
constexpr int16_t kRectRowIcon = 492;
constexpr int16_t kOvalRowIcon = 493;
constexpr int16_t kPolygonRowIcon = 494;
constexpr int16_t kRegionRowIcon = 495;
constexpr int16_t kNoPictureTexts = 9810;
constexpr int16_t kNoPictureTextStyle = 9250;
constexpr int16_t kNoOwnListAlert = 9851;
constexpr int16_t kDiscardEditsAlert = 9863;
constexpr int16_t kChangeKindAlert = 9864;
constexpr int16_t kShaderPictureAlert = 9865;
constexpr int16_t kPaletteRangeTexts = 9852;
/// The row height of the layer list and where a row's shader picture starts.
constexpr int16_t kShapeRowHeight = 36;
constexpr int32_t kShaderPictureLeft = 48;
/// The lists the panel shows.
constexpr int32_t kNodeListChoice = 0;
constexpr int32_t kMasterListChoice = 1;

class TShadingInfoView;

/// One row per painted shape. Registered as "TShShapeListView".
class TShShapeListView : public KTableView {
public:
    /// Stores the list (not owned) and `Refresh`es.
    void SetList(TPaintShapeList* list);
    TPaintShapeList* GetList() const { return fList; }
    /// One row of 36 pixels per shape; with rows and none selected, row 1 is selected.
    void Refresh();
    /// The shape of `row` (null outside).
    TPaintShapeBase* ShapeOfRow(int32_t row) const;
    /// The selected row; 0 when none.
    int32_t GetSelectedRow();
    /// Selects `row` without telling the owner.
    void SelectRow(int32_t row);

    /// The kind icon, then the shader's picture or 'STR#' 9810 item 1.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// A double click right of x = 48 shows alert 9865; a click on another valid row selects it
    /// when the owner lets the edits go.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The base's; a selection tells the owner (`SetCurrentShape`) unless it was made in code.
    void SelectCell(Point16 cell, bool extend, bool redraw, bool select) override;

    void SetOwner(TShadingInfoView* owner) { fOwner = owner; }
    TShadingInfoView* GetOwner() const { return fOwner; }

private:
    TPaintShapeList* fList = nullptr;
    TShadingInfoView* fOwner = nullptr;
    bool fQuiet = false;
};

/// Registered as "TShadingInfoView"; the palette's subview 'SHAD'.
class TShadingInfoView : public KView {
public:
    /// The view's; 'LIST' gets this view as its owner.
    void DoPostCreate(KContentHandler* document) override;

    /// Chooses the node list (0) or the master list (1); -5 when it does not exist.
    void SelectList(int32_t which);
    /// Shows `list`: no current shape, the kind tool and parameter panel of its mapping, APLY
    /// disabled. Nothing when unchanged.
    void SetList(TPaintShapeList* list);
    /// The panel 9841 + `kind` in 'HOST' in place of 'EDIT'; a failure is reported and leaves the
    /// host empty.
    void ShowMappingPanel(int32_t kind);
    /// The shape shown; nothing when unchanged.
    void SetCurrentShape(TPaintShapeBase* shape);
    /// The current shape's ranges, bounds, angle, opacity and kind into the fields.
    void ShowShape();
    /// The ranges and limits of the fields for UV space `uvSpace` (-1: the unit square).
    void ShowRanges(int32_t uvSpace);
    /// The buttons' states from the selected row.
    void UpdateButtons();
    /// True when nothing is modified, else alert 9863's answer.
    bool ConfirmDiscard();
    /// Alert 9864's answer for a change that drops geometry; true otherwise.
    bool ConfirmKindChange(OSType newKind, OSType oldKind);
    /// The current shape replaced by one of `kind` ('srct', 'sovl', 'sply', 'srgn').
    void ChangeKind(OSType kind);
    /// The fields into the current shape; a refused kind change raises the silent failure.
    void ApplyEdits();
    /// `ApplyEdits`; the silent failure is swallowed (APLY stays enabled).
    void Apply();
    /// A rectangle in the middle half of UV space 0 with the new-shape shader, on top.
    void NewShape();
    /// The current shape out of the list; the list's reference is released.
    void DeleteShape();
    /// Posts 9891 (forward) or 9892 and moves the selected row.
    enum class Direction { Back, Forward };
    void MoveShape(Direction direction);

    /// The buttons, popups and settings events (see the file comment); every event goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// True when not visible or the edits may go.
    bool Validate() override;

    /// Handed over by the paint module and the palette's host (none owned).
    void SetProviders(TSceneNode* node, TMaster* master) {
        fProviderNode = node;
        fProviderMaster = master;
    }
    void SetLists(TPaintShapeList* nodeList, TPaintShapeList* masterList) {
        fNodeList = nodeList;
        fMasterList = masterList;
    }
    void SetCommandContext(PaintViewModule* context) { fCommandContext = context; }

    TPaintShapeList* GetList() const { return fList; }
    TPaintShapeBase* GetCurrentShape() const { return fShape; }
    int32_t GetListChoice() const { return fListChoice; }
    bool IsModified() const { return fModified != 0; }
    /// The skip flags of the alerts 9863, 9864 and 9865 (kept for the session).
    static int16_t& DiscardAlertSkip();
    static int16_t& KindAlertSkip();
    static int16_t& PictureAlertSkip();

private:
    /// The UV-space record of `uvSpace` from the providers; (0, 0)-(1, 1) for -1 or without one.
    void GetUVRecord(int32_t uvSpace, UVSpaceRecord& record) const;
    void SetEnabled(OSType id, bool enabled);
    TShShapeListView* ListView();

    TSceneNode* fProviderNode = nullptr;
    TMaster* fProviderMaster = nullptr;
    TPaintShapeBase* fShape = nullptr;
    TPaintShapeList* fList = nullptr;
    int32_t fListChoice = kNodeListChoice;
    PaintViewModule* fCommandContext = nullptr;
    uint8_t fModified = 0;
    TPaintShapeList* fNodeList = nullptr;
    TPaintShapeList* fMasterList = nullptr;
};

/// Registers the panel and its layer list by name again (start-up).
void RegisterShadingInfoClasses();
