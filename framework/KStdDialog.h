// framework/KStdDialog.h - the standard dialog: a window whose content gets the standard button
// row ('View' 510 + the dialog's reference value, or 500 + it on Win32) to its right or below it.
//
// The button placement is the UI defaults' style: 1 puts the buttons to the right of the content
// (the dialog grows in width by the button tree's width), any other placement below it (the
// dialog grows in height), and 2 moves them right so that they end at the dialog's right edge.
// The button tree's root is 'StBt'; its 'ok  ' and 'cncl' items become the default and cancel
// items. Main thread only.
#pragma once

#include "framework/KWindow.h"

/// The id of the standard button tree's root.
constexpr OSType kStandardButtonsId = 'StBt';

/// The standard dialog. Registered as "KStdDialog" and "TStdDialog".
class KStdDialog : public KWindow {
public:
    /// The window's, then the button tree is read from the application's resource file (the
    /// current chain without an application; -5 when missing) into the dialog, which takes its
    /// full size; default item 'ok  ', cancel item 'cncl'.
    void DoPostCreate(KContentHandler* document) override;
    /// Sizes the dialog for a new content size (height, width), moving the button tree by the
    /// change of the full size (only horizontally with placement 1). -5 without 'StBt'.
    virtual void SetContentSize(Point32 contentSize, bool invalidate);
};
