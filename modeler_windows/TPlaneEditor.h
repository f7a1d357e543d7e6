// modeler_windows/TPlaneEditor.h - the 2D editor of one pane of the free-form modeler: the
// current section's outline on the section plane, drawn and edited in the modeler's 3D view
// through the plane's projector. It is the 2D shape editor with the modeler's tools, dialogs,
// scrap and hooks: every 2D command brings the extrusion object up to date.
#pragma once

#include "draw2d/TDrawStyle.h"
#include "foundation/Vector.h"
#include "shape_editor/TShapeCommand.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TTextStyle.h"

#include <cstdint>

class EVView;
class FreeFormModelerModule;
class TExtrusionObject;
class TRotateTracker;
class WorkingBoxPlane;

/// The plane editors' menu commands: import a drawing file (38 and 9520), make the current
/// section automatic (9529), make a path point's section manual (9527).
constexpr int32_t kImportOutlineCommand = 38;
constexpr int32_t kImportDrawingCommand = 9520;
constexpr int32_t kMakeSectionAutomaticCommand = 9529;
constexpr int32_t kMakeSectionManualCommand = 9527;
/// The dialogs: size (9522), scale (9514) and rotation. The rotation dialog's view is 16115:
/// 'View' 9515 is the wizard engine's more-information window, which the program's file keeps.
constexpr int16_t kSizeDialogView = 9522;
constexpr int16_t kScaleDialogView = 9514;
constexpr int16_t kRotateDialogView = 16115;
/// The size of text typed in points in modeler units (1 / 28.8).
constexpr float kTextToModelerScale = 0.034722224f;

/// The numeric-view kinds of `TPlaneEditor::GetSelectionKind`: one path with one selected point,
/// one shape, anything else.
constexpr int16_t kSinglePointSelection = 0;
constexpr int16_t kSingleShapeSelection = 1;
constexpr int16_t kOtherSelection = 2;

/// Maps a pane's drawing onto its working plane: a drawing point (x, y) is the plane point
/// (x, y) - the offset, handed to the plane's projector.
class TPlaneLink final : public TPointMapper {
public:
    explicit TPlaneLink(WorkingBoxPlane& plane) : fPlane(plane) {}
    void Map(const float source[3], float result[2], int32_t flag) override;
    void Unmap(const float source[3], float result[2], int32_t flag) override;
    /// The drawing point that stands on the plane's origin.
    void SetOffset(Vector2 offset) { fOffset = offset; }
    Vector2 GetOffset() const { return fOffset; }

private:
    WorkingBoxPlane& fPlane;
    Vector2 fOffset{0, 0};
};

/// The section pane's editor (and the base of the path panes' editors).
class TPlaneEditor : public TShapeEditor {
public:
    /// Edits in `view` (its drawing port) on `plane` (not owned) for `module`, which hosts it.
    TPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane);
    ~TPlaneEditor() override;

    /// When `active` changes: stored, and the plane takes the module's active or inactive plane
    /// colour.
    void SetActive(bool active);
    bool IsActive() const { return fActive; }
    /// The plane view takes the transform and extent of the link's plane and the projector
    /// follows them.
    void SyncPlaneView();
    /// Sets the link again, which syncs the plane view.
    void RefreshLink();
    /// The numeric views' kind of the selection: `kSingleShapeSelection` for one selected shape
    /// that is a group or text, `kSinglePointSelection` for one path with exactly one selected
    /// point, else `kOtherSelection`.
    int16_t GetSelectionKind();
    /// The module's extrusion object.
    TExtrusionObject* GetObject() const;
    /// Whether `tool` is one of the panes' editing tools (a tool with a mode).
    static bool IsEditingTool(int16_t tool);
    /// The tool of a tool mode (0 for none): the inverse of `GetToolMode`.
    static int16_t ToolOfMode(int16_t mode);

    // The dialogs: each answers whether it was confirmed ('ok  ') -----------------------------

    /// View 9522: 'wdth' and 'hght' show and return the two values.
    bool RunSizeDialog(float& width, float& height);
    /// View 9514: 'hori' and 'vert' show the factors in percent and return the entries x 0.01.
    bool RunScaleDialog(float& h, float& v);
    /// The rotation dialog (view 16115): 'angl' the magnitude in degrees with 'rcw ' (at most
    /// 0) or 'rccw'; 'cmrp' / 'cwiv' the about-point flag; 'Twst' the twist option. Confirmed,
    /// the angle (negative with 'rccw') is the last rotation and comes back in radians.
    bool RunRotateDialog(float& angle, bool& aboutPoint);
    /// The 'Twst' box of the last rotation dialog, and its angle in degrees.
    bool GetTwistOption() const { return fTwistOption; }
    float GetLastRotation() const { return fLastRotation; }

    // Overrides, in slot order -----------------------------------------------------------------

    /// After a change, the module's 3D view is drawn at once.
    void UpdateView(bool after) override;
    /// The drawing with its handles only while this editor is the module's current one.
    void Draw(bool withSelection) override;
    void DrawSelectionFeedback() override;
    /// The module's command handler.
    KCommandHandler* GetCommandHandler() override;
    /// The base's menus; 38 and 9520 on; 9529 in the section editor while the object has more
    /// than one manual section.
    void SetupMenus() override;
    /// 38 and 9520 import a drawing file into the section; 9529 makes the current section
    /// automatic; others the base's.
    bool DoMenuCommand(int32_t command) override;
    /// The import's second half, on the imported shapes (taken, with their shapes): the view
    /// goes to its full redraw and the insertion of the shapes is posted.
    void InsertImportedShapes(std::unique_ptr<TPointerList> shapes, int32_t command);
    /// The base's link, then `SyncPlaneView`.
    void SetLink(TPointMapper* link) override;
    bool AskSize(Vector2& size) override;
    bool AskRotation(float& angle, bool& aboutCentre) override;
    bool AskScale(Vector2& factors) override;
    /// The module centres its section plane again.
    void SelectionChanged() override;

    // Factories: the section plane's hooks (the view redraw, the twist of the rotations).
    KCommand* NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                             std::unique_ptr<TPointerList> shapes, TControlPoint* point) override;
    KCommand* NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TPathShape* path,
                               TControlPoint* handle, int16_t mode) override;
    /// Without the module's preferences, or when their first word is 1, the tracker takes its
    /// reference bounds at once.
    KCommand* NewResizeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShape2D* shape,
                               Vector2 dragged, Vector2 opposite) override;
    KCommand* NewRotateTracker(int32_t number, KCommandHandler* handler, Point32 start,
                               TShape2D* shape) override;
    KCommand* NewRotateCommand(int32_t number, KCommandHandler* handler, float angle,
                               bool aboutCentre) override;
    KCommand* NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                     TPathShape* path, TControlPoint* point) override;
    KCommand* NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TPathShape* path,
                                    TControlPoint* handle) override;
    KCommand* NewRectangleTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewOvalTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start) override;
    KCommand* NewRoundRectTracker(int32_t number, KCommandHandler* handler, Point32 start) override;

    /// The module's tool as a tool mode of the 2D editor: 9400 arrow, 9500 pen, 9508 text, 9501
    /// convert, 9503 split, 9502 delete, 9504-9507 the shapes, 9405 rotate; 0 for others.
    int16_t GetToolMode() override;
    /// Selects the tool of `mode` in the module's window.
    void SetToolMode(int16_t mode) override;
    void GetTextStyle(TTextStyle& style) override;
    void SetTextStyle(const TTextStyle& style) override;
    void GetPathStyle(TDrawStyle& style) override;
    void SetPathStyle(const TDrawStyle& style) override;
    /// The module brings the object up to date after the command (`UpdateAfterEdit`, with
    /// refresh); after DoIt the 3D view is asked to redraw (mode 1).
    void CommandDone(int32_t command) override;
    void CommandUndone(int32_t command) override;
    void CommandRedone(int32_t command) override;
    /// The scrap drawing shared by every plane editor: its top-level shapes become clones of
    /// `shapes`.
    void CopyToClipboard(int32_t command, const TPointerList& shapes) override;
    /// Paste (105) on when the scrap has top-level shapes.
    void SetupPasteMenu() override;
    /// Clones of the scrap's top-level shapes (an empty list without a scrap).
    std::unique_ptr<TPointerList> GetClipboardShapes() override;
    /// Text typed in points becomes modeler units: scaled by 1 / 28.8 about the origin.
    void PrepareNewText(TTextShape* shape) override;

    /// The scrap drawing of the plane editors; null before the first copy.
    static TShapeDrawing* GetScrap();
    /// Frees the scrap drawing (the program's end, tests).
    static void FreeScrap();

    WorkingBoxPlane& GetPlaneView() const { return fPlane; }
    TPlaneLink& GetPlaneLink() { return fLink; }
    FreeFormModelerModule& GetModule() const { return fModule; }
    /// The grid the editor snaps to: origin, and the same step on both axes.
    void SetGridOrigin(Vector2 origin);
    /// The grid origin: the section editor's origin offset, which its numeric views count from.
    Vector2 GetGridOrigin() const { return {fGridOrigin[0], fGridOrigin[1]}; }
    void SetGridStep(float step);
    /// Set when an edit moved the current section so that its plane needs centring again; the
    /// module does it before the next click or command and clears the flag.
    bool IsPlaneUpdatePending() const { return fPlaneUpdatePending; }
    void SetPlaneUpdatePending(bool pending) { fPlaneUpdatePending = pending; }

private:
    FreeFormModelerModule& fModule;
    WorkingBoxPlane& fPlane;
    TPlaneLink fLink;
    bool fActive = false;
    bool fPlaneUpdatePending = false;
    TTextStyle fTextStyle;
    TDrawStyle fDrawStyle;
    bool fTwistOption = false;
    float fLastRotation = 0;
};

/// The hooks of the section plane's products ------------------------------------------------------

/// Keeps the module's 3D view redrawn while a tracker changes the section: at phase 1 the object
/// is brought up to date, then the view follows the drag.
class TViewRedrawHook final : public TShapeEditObserver {
public:
    explicit TViewRedrawHook(TPlaneEditor& editor) : TShapeEditObserver(0), fEditor(editor) {}
    void TrackMouseHook(int32_t phase, Point32 anchor, Point32 previous, Point32 current,
                        bool moved) override;

private:
    TPlaneEditor& fEditor;
};

/// The twist of the dialog rotation: with the editor's twist option the current section turns
/// by minus the last rotation (DoIt and RedoIt; UndoIt turns it back).
class TTwistDialogHook final : public TShapeEditObserver {
public:
    explicit TTwistDialogHook(TPlaneEditor& editor);
    void AfterDo() override;
    void AfterUndo() override;
    void AfterRedo() override;

private:
    TPlaneEditor& fEditor;
    bool fTwist;
    float fDegrees;
};

/// The twist of the rotation tracker: with Alt held when it is done, the current section turns
/// by minus the tracker's angle; UndoIt turns it back, RedoIt again.
class TTwistTrackHook final : public TShapeEditObserver {
public:
    TTwistTrackHook(TPlaneEditor& editor, const TRotateTracker& tracker)
        : TShapeEditObserver(0), fEditor(editor), fTracker(tracker) {}
    void AfterDo() override;
    void AfterUndo() override;
    void AfterRedo() override;

private:
    TPlaneEditor& fEditor;
    const TRotateTracker& fTracker;
    float fDegrees = 0;
    bool fTwisted = false;
};
