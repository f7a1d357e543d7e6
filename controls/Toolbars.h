// controls/Toolbars.h - the program-wide tool selection of the toolbars.
//
// FIXME: only the current tool is here; the toolbars themselves, their list, the tool change
// asked of the current target and the button states are still to be built. Main thread only.
#pragma once

#include <cstdint>

/// The current tool; 0 when there is none.
int32_t GetSelectedTool();
/// Makes `tool` the current tool. FIXME: asks no target and redraws no toolbar yet.
void SelectTool(int32_t tool, bool redraw);
