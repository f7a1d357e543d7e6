// modeler_windows/TPathPlaneEditor.cpp - the path panes' editors.
#include "modeler_windows/TPathPlaneEditor.h"

TPathPlaneEditor::TPathPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane,
                                   bool sidePlane)
    : TPlaneEditor(module, view, plane), fSidePlane(sidePlane) {}
