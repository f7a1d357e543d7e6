// controls/KButtonDialog.h - a modal message window whose buttons come from a 'BUTS' list and
// are laid out when the window is made, in a strip added along one edge of the window.
//
// 'BUTS' (big-endian): a 16-bit count, then per button a 16-bit 'View' id (a view tree holding
// the button: its first control, the root included) and a 16-bit flag, not 0 for the default
// button. The list has the id of
// the window's own 'View' resource; since the view server names a window only after it is
// built, the window's description carries that number as its view id (`long 18014` in place of
// '****'). The strip is as high (row layout) or as wide (column layout) as the platform's
// standard button tree, the 'View' of the UI defaults' `metric0`; the UI defaults' `style` 2
// selects the row layout: the window grows by that height and the buttons fill the strip from
// the right edge leftwards, each centred across it; any other style selects the column layout:
// the window grows by that width and the buttons fill the strip from the top downwards, each
// centred across it. Main thread only.
#pragma once

#include "framework/KWindow.h"

#include <cstdint>

/// The resource type of the button lists.
constexpr OSType kButtonListType = 'BUTS';
/// The UI defaults' `style` that lays the buttons out in a row below the window's content.
constexpr int16_t kButtonRowLayout = 2;

/// The button dialog. Registered as "KButtonDialog" (`RegisterButtonDialogs`).
class KButtonDialog : public KWindow {
public:
    ~KButtonDialog() override;

    /// The window's post-create, then the buttons: the standard button tree is built apart,
    /// measured and deleted; the window grows by the strip; each 'BUTS' entry's tree is built
    /// into the window (it must exist, -5) and moved into the strip; then the button of the last
    /// flagged entry becomes the dialog's default item. Raises -5 when the list is missing,
    /// when the view id names no list (not a number from 0 to 32767), or when its count or an
    /// entry runs past its end; nothing is built then.
    void DoPostCreate(KContentHandler* document) override;

    /// Where the next button would go: an x coordinate (row layout) or a y coordinate (column
    /// layout).
    int32_t GetNextPosition() const { return fNextPosition; }
    /// The height (row layout) or width (column layout) of the platform's standard button tree.
    int32_t GetButtonExtent() const { return fButtonExtent; }
    /// The id of the default button; 0 when no entry is flagged.
    OSType GetDefaultButton() const { return fDefaultButton; }

private:
    int32_t fNextPosition = 0;
    int32_t fButtonExtent = 0;
    OSType fDefaultButton = 0;
};

/// Enters "KButtonDialog" in the class registry, so that 'View' resources can make it. The
/// browser's start-up registration calls it; calling it again changes nothing.
void RegisterButtonDialogs();
