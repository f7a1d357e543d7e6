// shape_editor/TShapeEditor.h - the controller of one 2D editing pane: the pane view, its drawing
// port and the edited drawing; its drawing, menus, keys and mouse tools; the factories of its
// commands and trackers, and the hooks through which host editors follow its commands.
//
// Every change is a command (TShapeCommand.h, TShapeListCommands.h) that calls back into the
// controller after it ran; the controller keeps no undo state. Host editors (the modelers' plane
// editors) derive from it and fill in the hooks. Main thread.
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "foundation/Vector.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class KCommand;
class KCommandHandler;
class KEvent;
class KView;
class TDrawingPort;
class TDrawStyle;
class TPathShape;
class TPointMapper;
class TSegment;
class TShape2D;
class TShapeDrawing;
class TShapeEditor;
class TShapeGroup;
class TTextShape;
class TTextStyle;
struct TControlPoint;

/// What the text tool asks of the module that hosts the editor's pane (host editors set it; the
/// free-form modeler answers its section editor and its current editor).
class TShapeEditorHostModule {
public:
    /// The controllers of the module's main pane and of its active pane.
    virtual TShapeEditor* GetMainPaneEditor() = 0;
    virtual TShapeEditor* GetActivePaneEditor() = 0;

protected:
    ~TShapeEditorHostModule() = default;
};

/// Tool modes (`GetToolMode`): none, arrow, pen, text, convert point, split segment, delete,
/// rectangle, oval, polygon, rounded rectangle, rotate.
enum ShapeTool : int16_t {
    kNoTool = 0,
    kArrowTool = 1,
    kPenTool = 2,
    kTextTool = 3,
    kConvertPointTool = 4,
    kSplitTool = 5,
    kDeleteTool = 6,
    kRectangleTool = 7,
    kOvalTool = 8,
    kPolygonTool = 9,
    kRoundRectTool = 10,
    kRotateTool = 11,
};

/// The controller's cursors besides the arrow (`kArrowCursor`): none of its own, the text
/// cursor, the cross hair of the pen and the shape tools, split, delete, rotate.
constexpr int16_t kNoEditorCursor = -1; // 65535
constexpr int16_t kTextCursor = 3;
constexpr int16_t kCrossCursor = 1550;
constexpr int16_t kSplitCursor = 1551;
constexpr int16_t kDeleteCursor = 1552;
constexpr int16_t kRotateCursor = 1553;

/// The commands the controller takes besides the text commands (TextCommands.h).
constexpr int32_t kGroupCommand = 140;
constexpr int32_t kUngroupCommand = 141;
constexpr int32_t kGroupOrUngroupCommand = 142;
constexpr int32_t kReplaceTextCommand = 1519;
constexpr int32_t kFirstTextSubmenuCommand = 1521; // Font, Size, Style, Justification, Leading
constexpr int32_t kLastTextSubmenuCommand = 1525;
constexpr int32_t kSubdivideCommand = 1550;
constexpr int32_t kDeleteShapeCommand = 1552;
constexpr int32_t kSplitSegmentCommand = 1553;
constexpr int32_t kFillGroupCommand = 1563;
constexpr int32_t kUngroupCompoundCommand = 1564;
constexpr int32_t kTextToOutlinesCommand = 1565;
constexpr int32_t kBringToFrontCommand = 1566;
constexpr int32_t kSendToBackCommand = 1567;
constexpr int32_t kScaleCommand = 1568;
constexpr int32_t kRotateCommand = 1569;
constexpr int32_t kCenterDrawingCommand = 1570;
/// The Group/Ungroup tool of the host's tool bar.
constexpr int16_t kGroupTool = 9428;
/// New text outside the host's main pane; the shapes would grow beyond the coordinate limit
/// ('STR#' 1554 item 1).
constexpr int16_t kMainPaneOnlyAlert = 9507;
constexpr int16_t kShapeEditorMessages = 1554;

/// The controller of one 2D editing pane.
class TShapeEditor {
public:
    /// Failure -5 for a null pane view or port. No drawing, an empty excluded-shapes list; the
    /// extra-keys flag is bit value 2 of the UI defaults' look flags; grid at 0, 0 spaced 1, 1.
    TShapeEditor(KView* paneView, TDrawingPort* port);
    TShapeEditor(const TShapeEditor&) = delete;
    TShapeEditor& operator=(const TShapeEditor&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// 1. Leaves the drawing's watcher list.
    virtual ~TShapeEditor();
    /// 2. Hook called with false before and true after every selection change the controller or
    /// a tracker makes; nothing here.
    virtual void UpdateView(bool flag);
    /// 3. Invalidates `GetInvalidRect` (shape) in the pane view.
    virtual void Invalidate(TShape2D* shape);
    /// 4. The shape's bounds grown by half its widest stroke, mapped through the link and the
    /// port, enclosed and grown by 2 pixels; empty without a shape, zero without a drawing or
    /// link.
    virtual Rect16 GetInvalidRect(TShape2D* shape);
    /// 5. The drawing without the excluded shapes into the port, with `withSelection` their
    /// feedback (`DrawSelectionFeedback`); nothing without a drawing.
    virtual void Draw(bool withSelection);
    /// 6. The feedback of every top-level shape not excluded (a selected group's bounds box).
    virtual void DrawSelectionFeedback();
    /// 7. The cursor of the tool mode: 0 none (65535), 2 and 7 to 10 the cross hair 1550, 3 the
    /// text cursor, 5 split 1551, 6 delete 1552, 11 rotate 1553, others the arrow (1).
    virtual int16_t GetCursorID();
    /// 8. `TShapeDocument::GetSingleSelectedText` of the drawing; `applies` tells whether the
    /// text menus apply (true with nothing selected).
    virtual TTextShape* GetTextSelection(bool& applies);
    /// 9. The handler that receives the controller's commands: the pane view's.
    virtual KCommandHandler* GetCommandHandler();
    /// 10. Enables and checks the text menus for the text selection or the current text style;
    /// refills the font menu (112) when its item count is not that of the font list.
    virtual void SetupTextMenus();
    /// 11. Enables the edit and shape commands for the selection.
    virtual void SetupMenus();
    /// 12. Posts the command's command (text commands change the selected text or the current
    /// text style); answers whether it took the command. False for every command without a
    /// drawing.
    virtual bool DoMenuCommand(int32_t command);
    /// 13. A click at `point` (pane view) with the current tool; answers whether a command or
    /// tracker was posted; `hit` tells whether a shape was hit.
    virtual bool DoMouseCommand(Point32 point, KEvent& event, bool& hit);
    /// 14. Home, End, Tab ('+' subdivides) on the first selected path.
    virtual bool DoExtraKey(KEvent& event);
    /// 15. Backspace and Delete clear (106); other keys go to `DoExtraKey` with the extra-keys
    /// flag.
    virtual bool DoKeyEvent(KEvent& event);
    /// 16. False.
    virtual bool DoKeyUp(KEvent& event);
    /// 17. Gives the link to the drawing (`TShapeDrawing::SetLink`); nothing without a drawing.
    virtual void SetLink(TPointMapper* link);
    /// 18. The drawing's link; null without a drawing.
    virtual TPointMapper* GetLink();
    /// 19. The open path the pen extends (`TShapeDocument::GetPathToExtend`); null without a
    /// drawing.
    virtual TPathShape* GetOpenPathEnd(uint8_t& atEnd);
    /// 20. - 22. Hooks that ask the user for a size (the rounded rectangle's radii), a rotation
    /// (radians) or scale factors and answer whether the user confirmed; failure 1022 here.
    virtual bool AskSize(Vector2& size);
    virtual bool AskRotation(float& angle, bool& aboutCentre);
    virtual bool AskScale(Vector2& factors);
    /// 23. Hook that trackers call after they changed the selection; nothing here.
    virtual void SelectionChanged();

    // 24. - 47. Factories: each answers a new command or tracker (owned by the caller), not
    // posted. Trackers start at the mouse-down point `start` of the pane view.

    /// `TReplaceShapesCommand`; the lists (either may be null) are taken.
    virtual KCommand* NewReplaceShapesCommand(int32_t number, KCommandHandler* handler,
                                              std::unique_ptr<TPointerList> oldShapes,
                                              std::unique_ptr<TPointerList> newShapes, bool select);
    virtual KCommand* NewGroupCommand(int32_t number, KCommandHandler* handler);
    virtual KCommand* NewUngroupCommand(int32_t number, KCommandHandler* handler, TShapeGroup* group);
    virtual KCommand* NewFillGroupCommand(int32_t number, KCommandHandler* handler);
    /// Failure 1021 when the shape is not a top-level shape.
    virtual KCommand* NewReorderCommand(int32_t number, KCommandHandler* handler, TShape2D* shape,
                                        bool toFront);
    /// `shapes` is taken; `point`: the point under the mouse, or null.
    virtual KCommand* NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                     std::unique_ptr<TPointerList> shapes, TControlPoint* point);
    virtual KCommand* NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                       TPathShape* path, TControlPoint* handle, int16_t mode);
    virtual KCommand* NewResizeTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                       TShape2D* shape, Vector2 dragged, Vector2 opposite);
    virtual KCommand* NewRotateTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                       TShape2D* shape);
    virtual KCommand* NewCenterDrawingCommand(int32_t number, KCommandHandler* handler);
    /// Replaces the selected top-level shapes by clones scaled by `factors` about the middle of
    /// their bounds (or the origin); null when nothing is selected or when a factor above 1
    /// would take the bounds beyond the coordinate limit (then the message alert shows
    /// 'STR#' 1554 item 1).
    virtual KCommand* NewScaleCommand(int32_t number, KCommandHandler* handler, Vector2 factors,
                                      bool aboutCentre);
    /// Replaces the selected top-level shapes by clones turned by `angle` radians about the
    /// middle of their bounds (or the grid origin); null when nothing is selected.
    virtual KCommand* NewRotateCommand(int32_t number, KCommandHandler* handler, float angle,
                                       bool aboutCentre);
    virtual KCommand* NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start);
    virtual KCommand* NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                             TPathShape* path, TControlPoint* point);
    virtual KCommand* NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                            TPathShape* path, TControlPoint* handle);
    virtual KCommand* NewSplitSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                             TSegment* segment, float t);
    virtual KCommand* NewDeletePointCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                            TControlPoint* point);
    virtual KCommand* NewSubdivideCommand(int32_t number, KCommandHandler* handler, TPathShape* path);
    virtual KCommand* NewOpenAtSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                              TSegment* segment);
    /// Failure -5 when no command results.
    virtual KCommand* NewCutPathCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                        TSegment* segment);
    /// The trackers of tools 7 to 10 (set up after construction).
    virtual KCommand* NewRectangleTracker(int32_t number, KCommandHandler* handler, Point32 start);
    virtual KCommand* NewOvalTracker(int32_t number, KCommandHandler* handler, Point32 start);
    virtual KCommand* NewPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start);
    virtual KCommand* NewRoundRectTracker(int32_t number, KCommandHandler* handler, Point32 start);

    // 48. - 63. Hooks.

    /// 48., 49. The current tool mode (0 here) and making one current (nothing here).
    virtual int16_t GetToolMode();
    virtual void SetToolMode(int16_t mode);
    /// 50., 51. The text style for new text (a fresh one here) and storing it (nothing here).
    virtual void GetTextStyle(TTextStyle& style);
    virtual void SetTextStyle(const TTextStyle& style);
    /// 52., 53. The style for new paths: stroke and fill on, width 1.0, fill grey 0.75; storing
    /// it (nothing here).
    virtual void GetPathStyle(TDrawStyle& style);
    virtual void SetPathStyle(const TDrawStyle& style);
    /// 54. The style of new text: filled black.
    virtual void GetTextFillStyle(TDrawStyle& style);
    /// 55. Nothing (here and in host editors).
    virtual void ReservedHook();
    /// 56. - 58. Hooks every editing command calls at the end of its DoIt, UndoIt and RedoIt
    /// with its command number; nothing here.
    virtual void CommandDone(int32_t command);
    virtual void CommandUndone(int32_t command);
    virtual void CommandRedone(int32_t command);
    /// 59. Hook of a tracker whose mouse went up where it went down (no command); nothing here.
    virtual void CommandAbandoned(int32_t command);
    /// 60. Hook that keeps copies of `shapes` (top-level shapes of the drawing, not handed over)
    /// as the clipboard contents; nothing here.
    virtual void CopyToClipboard(int32_t command, const TPointerList& shapes);
    /// 61. Enables Paste (105).
    virtual void SetupPasteMenu();
    /// 62. A new list of copies of the clipboard shapes (owned by the caller), or null (here).
    virtual std::unique_ptr<TPointerList> GetClipboardShapes();
    /// 63. Adjusts a new text before it is inserted; nothing here.
    virtual void PrepareNewText(TTextShape* shape);

    // Non-virtual operations ---------------------------------------------------------------------

    /// Leaves the previous drawing's watcher list, edits `drawing` (not owned; null for none)
    /// with `link` (`SetLink`) and registers to be detached (`SetDocument`(null, null)) when
    /// the drawing is deleted.
    void SetDocument(TShapeDrawing* drawing, TPointMapper* link);

    /// Posts a `TMarqueeTracker` from the mouse-down point `start`; with `extend` (Shift) the
    /// rectangle toggles the selection. Host editors call it when a click hits nothing.
    void NewMarqueeTracker(Point32 start, bool extend);

    /// Turns snapping to the grid on or off.
    void SetSnap(bool snap) { fSnap = snap ? 1 : 0; }
    bool IsSnapOn() const { return fSnap != 0; }
    void GetGrid(Vector2& origin, Vector2& spacing) const;
    /// When the snap flag and the extra modifier differ, each coordinate goes to the nearest
    /// grid line: origin + spacing * floor((p - origin + spacing / 2) / spacing).
    Vector2 SnapPoint(Vector2 point) const;
    /// The shapes that drawing leaves out while a tracker moves them (owned by the controller).
    TPointerList& GetExcludedShapes() const { return *fExcludedShapes; }

    TShapeDrawing* GetDrawing() const { return fDrawing; }
    KView* GetPaneView() const { return fPaneView; }
    TDrawingPort* GetPort() const { return fPort; }
    /// 1 in host editors: retracted cubics split as cubics (TSplitSegmentCommand).
    bool IsHostEditor() const { return fHostFlag != 0; }
    bool HasExtraKeys() const { return fExtraKeys != 0; }
    /// Set by host editors: Select All is refused with more than one top-level shape and an
    /// arrow click always replaces the selection.
    void SetSingleShape(bool single) { fSingleShape = single ? 1 : 0; }
    /// Set when the controller changed the selection without a command; the host clears it.
    bool HasSelectionChanged() const { return fSelectionChanged != 0; }
    void ClearSelectionChanged() { fSelectionChanged = 0; }

protected:
    uint8_t fHostFlag = 0;
    uint8_t fSingleShape = 0;
    uint8_t fExtraKeys = 0;
    uint8_t fSelectionChanged = 0;
    KView* fPaneView;
    TDrawingPort* fPort;
    TShapeDrawing* fDrawing = nullptr;
    std::unique_ptr<TPointerList> fExcludedShapes;
    uint8_t fSnap = 0;
    float fGridOrigin[2] = {0, 0};
    float fGridSpacing[2] = {1.0f, 1.0f};
    /// The module hosting the pane (host editors); none: the pane counts as the module's active
    /// main pane.
    TShapeEditorHostModule* fHostModule = nullptr;

private:
    /// Posts `command` to the command handler; nothing for null.
    void Post(KCommand* command);
    /// Posts the replacement (1519) of `oldText` (null: none) by `newText` (taken).
    void PostTextReplacement(TTextShape* oldText, TTextShape* newText);
    /// The text path of `DoMenuCommand`.
    bool DoTextCommand(int32_t command);
    /// Every shape and point unselected, but `except`.
    void Deselect(TShape2D* except);
    /// The mouse tools of `DoMouseCommand`.
    bool DoArrowClick(Point32 point, KEvent& event, bool& hit);
    bool DoPenClick(Point32 point, KEvent& event);
    bool DoTextClick(Point32 point, KEvent& event, bool& hit);
    bool DoConvertPointClick(Point32 point, KEvent& event);
    bool DoSplitClick(Point32 point, KEvent& event);
    bool DoDeleteClick(Point32 point, KEvent& event);
    bool DoRotateClick(Point32 point, KEvent& event);
};
