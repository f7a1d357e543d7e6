// shape_editor/TShapeEditor.h - the controller of one 2D editing pane: the pane view, its drawing
// port and the edited drawing, and the hooks through which host editors follow its commands.
//
// Every change is a command (TShapeCommand.h, TShapeListCommands.h) that calls back into the
// controller after it ran; the controller keeps no undo state. Host editors (the modelers' plane
// editors) derive from it and fill in the hooks. Main thread.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>

class KCommandHandler;
class KView;
class TDrawingPort;
class TDrawStyle;
class TPathShape;
class TPointMapper;
class TShapeDrawing;

// FIXME(2D shapes 9): drawing, menus, keys, the mouse tools, the factory operations and the
// remaining hooks of the controller.
class TShapeEditor {
public:
    /// Failure -5 for a null pane view or port. No drawing, an empty excluded-shapes list; the
    /// extra-keys flag is bit value 2 of the UI defaults' look flags; grid at 0, 0 spaced 1, 1.
    TShapeEditor(KView* paneView, TDrawingPort* port);
    TShapeEditor(const TShapeEditor&) = delete;
    TShapeEditor& operator=(const TShapeEditor&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Leaves the drawing's watcher list.
    virtual ~TShapeEditor();
    /// The handler that receives the controller's commands: the pane view's.
    virtual KCommandHandler* GetCommandHandler();
    /// Gives the link to the drawing (`TShapeDrawing::SetLink`); nothing without a drawing.
    virtual void SetLink(TPointMapper* link);
    /// The drawing's link; null without a drawing.
    virtual TPointMapper* GetLink();
    /// Hooks every editing command calls at the end of its DoIt, UndoIt and RedoIt with its
    /// command number; nothing here.
    virtual void CommandDone(int32_t command);
    virtual void CommandUndone(int32_t command);
    virtual void CommandRedone(int32_t command);
    /// Hook of a tracker whose mouse went up where it went down (no command); nothing here.
    virtual void CommandAbandoned(int32_t command);
    /// Hook that keeps copies of `shapes` (top-level shapes of the drawing, not handed over) as
    /// the clipboard contents; nothing here.
    virtual void CopyToClipboard(int32_t command, const TPointerList& shapes);
    /// Hook called with false before and true after every selection change the controller or
    /// a tracker makes; nothing here.
    virtual void UpdateView(bool flag);
    /// Hook that trackers call after they changed the selection; nothing here.
    virtual void SelectionChanged();
    /// The open path the pen extends (`TShapeDocument::GetPathToExtend`); null without a drawing.
    virtual TPathShape* GetOpenPathEnd(uint8_t& atEnd);
    /// The style for new paths: stroke and fill on, width 1.0, fill grey 0.75.
    virtual void GetPathStyle(TDrawStyle& style);
    /// Hook that asks the user for a size (the rounded rectangle's radii) and answers whether
    /// the user confirmed; failure 1022 here.
    virtual bool AskSize(Vector2& size);

    // Non-virtual operations ---------------------------------------------------------------------

    /// Leaves the previous drawing's watcher list, edits `drawing` (not owned; null for none)
    /// with `link` (`SetLink`) and registers to be detached (`SetDocument`(null, null)) when
    /// the drawing is deleted.
    void SetDocument(TShapeDrawing* drawing, TPointMapper* link);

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
};
