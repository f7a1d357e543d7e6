// controls/Toolbars.cpp - the program-wide tool selection of the toolbars.
#include "controls/Toolbars.h"

namespace {

int32_t gSelectedTool = 0;

} // namespace

int32_t GetSelectedTool() {
    return gSelectedTool;
}

void SelectTool(int32_t tool, bool) {
    gSelectedTool = tool;
}
