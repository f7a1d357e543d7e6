// modeler_windows/TmtxtView.h - the root view of the 3D text editor's views ('View' 9500): every
// event of its controls passes it on the way up, so it tells the editor's command handler of
// each edit and keeps the bevel settings dimmed while neither bevel is on. Main thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

/// The events that edit the editor's values: a check box, a popup choice, a radio button, a
/// committed number, and the edits of a text field.
constexpr int32_t kTextEditorEditEvents[] = {4, 11, 12, 1500, 1600, 1602};

/// Registered as "TmtxtView".
class TmtxtView : public KView {
public:
    /// The view's handling first. Then an editing event tells the command handler of the module
    /// that owns the window of a change, when that module is a 3D text editor with its object;
    /// an event of 'FChk' or 'BChk' updates the dimming of the bevel settings.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 'BvMn' and 'BvM2' (below this view) are dimmed while neither 'FChk' nor 'BChk' is on, and
    /// 'BvMn' is redrawn. Nothing for a view that is missing.
    void UpdateBevelDimming();
};

/// Links this file, whose class registers itself by name.
void RegisterTmtxtViewClass();
