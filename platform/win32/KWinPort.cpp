// platform/win32/KWinPort.cpp - the port layer's start-up and shut-down and its font
// specifications.
#include "platform/win32/KWinPort.h"

#include "platform/win32/ToolboxUtilities.h"

namespace {
KFontSpec MakeFontSpec(const char* name) {
    KFontSpec spec;
    spec.Set(name, 12, 0);
    return spec;
}
} // namespace

const KFontSpec DefaultFontSpec = MakeFontSpec("A");
const KFontSpec SystemFontSpec = MakeFontSpec("");

void InitGraphicsResources() {
    // FIXME: the user-interface fonts and the pen cache are made with the port layer's work.
}

void FreeGraphicsResources() {
    // FIXME: the ports, the pen cache and the user-interface fonts are freed with their work.
}

// FIXME: the four fonts come with the port layer's work; until then each is the stock font of
// the shell look.
HFONT GetUIFont() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontEmphasised() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontItalic() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontSmall() {
    return GetDefaultGUIFont();
}
