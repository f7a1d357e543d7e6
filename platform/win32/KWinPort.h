// platform/win32/KWinPort.h - the GDI drawing port layer: its start-up and shut-down and the
// two font specifications the user interface starts from. Main thread only.
//
// FIXME: the GDI drawing port itself, its register of ports, its pen cache and the four
// user-interface fonts come with the port layer's work; until then start-up and shut-down do
// nothing.
#pragma once

#include "framework/KFontSpec.h"
#include "platform/winapi/WinApi.h"

/// The font specification views use by default: "A", size 12, plain.
extern const KFontSpec DefaultFontSpec;
/// The font specification of the user-interface metrics: no name, size 12, plain.
extern const KFontSpec SystemFontSpec;

/// Creates the four user-interface fonts and an empty pen cache.
void InitGraphicsResources();
/// Deletes every port still registered, the cached pens and the user-interface fonts.
void FreeGraphicsResources();

/// The four shared user-interface fonts (never owned by a port): standard, emphasised, italic
/// and small.
// FIXME: until the port layer makes its own four fonts these are the default GUI font.
HFONT GetUIFont();
HFONT GetUIFontEmphasised();
HFONT GetUIFontItalic();
HFONT GetUIFontSmall();
