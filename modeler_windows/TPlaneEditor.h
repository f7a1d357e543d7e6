// modeler_windows/TPlaneEditor.h - the 2D editor of one pane of the free-form modeler: the
// current section's outline on the section plane, drawn and edited in the modeler's 3D view
// through the plane's projector.
//
// FIXME(Modelers 6): the pane's mouse, key and menu handling, its hooks, dialogs and scrap are
// not built yet: clicks, keys and commands are answered "not taken", menus set nothing up.
#pragma once

#include "foundation/Vector.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TControlPoint.h"

#include <cstdint>

class EVView;
class FreeFormModelerModule;
class WorkingBoxPlane;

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
    /// The plane view follows the editor's link. FIXME(Modelers 6): nothing yet.
    void SyncPlaneView();
    /// Sets the link again. FIXME(Modelers 6): nothing yet.
    void RefreshLink();
    /// The numeric views' kind of the selection. FIXME(Modelers 6): always `kOtherSelection`.
    int16_t GetSelectionKind();
    /// The module's tool as a tool mode of the 2D editor: 9400 arrow, 9500 pen, 9508 text, 9501
    /// convert, 9503 split, 9502 delete, 9504-9507 the shapes, 9405 rotate; 0 for others.
    int16_t GetToolMode() override;
    /// Whether `tool` is one of the panes' editing tools (a tool with a mode).
    static bool IsEditingTool(int16_t tool);

    /// FIXME(Modelers 6): not taken.
    bool DoMouseCommand(Point32 point, KEvent& event, bool& hit) override;
    bool DoKeyEvent(KEvent& event) override;
    bool DoMenuCommand(int32_t command) override;
    /// FIXME(Modelers 6): sets up nothing.
    void SetupMenus() override;

    WorkingBoxPlane& GetPlaneView() const { return fPlane; }
    TPlaneLink& GetPlaneLink() { return fLink; }
    FreeFormModelerModule& GetModule() const { return fModule; }
    /// The grid the editor snaps to: origin, and the same step on both axes.
    void SetGridOrigin(Vector2 origin);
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
};
