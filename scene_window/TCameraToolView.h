// scene_window/TCameraToolView.h - the camera window's tool bar: a row of camera tools with a
// current tool of its own; choosing one gives it to the 3D module of the current selection.
// Main thread only.
#pragma once

#include "controls/Toolbars.h"

#include <cstdint>

/// Registered as "TCameraToolView" ('View' fields: those of the tool bar).
class TCameraToolView final : public TLocalToolbarView {
public:
    TCameraToolView();
    ~TCameraToolView() override;

    /// The tool bar's own, then laid out as a row, with the remembered tool selected (no
    /// redraw).
    void DoPostCreate(KContentHandler* document) override;
    /// The tool bar's own (event 1600 posted); a tool other than 0 and the remembered one
    /// becomes the remembered tool and goes to the current selection's module ('tool'). True.
    bool AskToolChange(int16_t tool) override;

    int16_t GetRememberedTool() const { return fRememberedTool; }
    void SetRememberedTool(int16_t tool) { fRememberedTool = tool; }

private:
    int16_t fRememberedTool = 0;
};

/// Links "TCameraToolView" into the program (registered already: the registry refuses it).
int32_t RegisterCameraToolViewClass();
