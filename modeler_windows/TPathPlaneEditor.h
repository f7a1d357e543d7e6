// modeler_windows/TPathPlaneEditor.h - the editor of one of the free-form modeler's two path
// panes: the path's projection (and the envelope curves) on the side plane (y, z) or on the
// plan plane (x, y).
//
// FIXME(Modelers 6): the path-plane menus, commands and edit hooks are not built yet.
#pragma once

#include "modeler_windows/TPlaneEditor.h"

/// A path pane's editor; the two path editors know each other.
class TPathPlaneEditor final : public TPlaneEditor {
public:
    /// `sidePlane`: the pane of the path's second and third coordinates.
    TPathPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane, bool sidePlane);

    bool IsSidePlane() const { return fSidePlane; }
    void SetTwin(TPathPlaneEditor* twin) { fTwin = twin; }
    TPathPlaneEditor* GetTwin() const { return fTwin; }

private:
    bool fSidePlane;
    TPathPlaneEditor* fTwin = nullptr;
};
