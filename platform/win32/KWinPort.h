// platform/win32/KWinPort.h - the GDI drawing port layer: its start-up and shut-down and the
// two font specifications the user interface starts from. Main thread only.
//
// FIXME: the GDI drawing port itself, its register of ports, its pen cache and the four
// user-interface fonts come with the port layer's work; until then start-up and shut-down do
// nothing.
#pragma once

#include "framework/KFontSpec.h"

/// The font specification views use by default: "A", size 12, plain.
extern const KFontSpec DefaultFontSpec;
/// The font specification of the user-interface metrics: no name, size 12, plain.
extern const KFontSpec SystemFontSpec;

/// Creates the four user-interface fonts and an empty pen cache.
void InitGraphicsResources();
/// Deletes every port still registered, the cached pens and the user-interface fonts.
void FreeGraphicsResources();
