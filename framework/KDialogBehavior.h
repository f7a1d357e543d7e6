// framework/KDialogBehavior.h - the behaviours that make a window a dialog: accelerator keys,
// and the dialog behaviour with its default and cancel items and its modal loop.
//
// A dialog is an ordinary window with a dialog behaviour attached (`KWindow::SetDialogItems`,
// `KWindow::MakeDialogBehavior`): Return and Enter press the default item, Escape (and Ctrl+.)
// the cancel item, and a pressed control (event 34) dismisses the dialog with its id, after
// every view validated unless it was the cancel item. A modal dialog runs nested event
// processing (`RunModal`) until it is dismissed.
//
// Stream record of the dialog behaviour, after the behaviour's (big-endian): modal (8), default
// item (4CC), cancel item (4CC). A short stream raises -39. Main thread only.
#pragma once

#include "foundation/KBehavior.h"

#include <cstdint>

class KView;

/// The id of the dialog behaviour.
constexpr OSType kDialogBehaviorId = 'dlog';
/// Events of a dialog.
constexpr int32_t kControlPressedEvent = 34;      ///< a control was pressed (its id dismisses)
constexpr int32_t kDefaultItemTargetEvent = 38;   ///< a view became the target
constexpr int32_t kDefaultItemSelectorEvent = 39; ///< a view became the target by the selector
/// The ids of the standard dialog's items.
constexpr OSType kOKItem = 'ok  ';
constexpr OSType kCancelItem = 'cncl';

/// Raises the silent failure: code 0, message 0x820000, which no alert reports (returns only
/// when no failure frame is installed, as `Failure`).
void FailSilently();

/// Offers letters (upper-cased) and digits to the owner view's subviews (`OfferKey`) while the
/// owner is visible. Registered as "KAcceleratorKeyBehavior".
class KAcceleratorKeyBehavior : public KBehavior {
public:
    KAcceleratorKeyBehavior() = default;
    explicit KAcceleratorKeyBehavior(OSType id) : KBehavior(id) {}

    /// True when a view took the key; otherwise the chain goes on.
    bool DoKeyEvent(KEvent& event) override;
};

/// The dialog behaviour (id 'dlog'). Registered as "KDialogBehavior" and "TDialogBehavior".
class KDialogBehavior : public KAcceleratorKeyBehavior {
public:
    /// Not modal, no default or cancel item, dismissed until started.
    KDialogBehavior();

    /// The behaviour's fields, then modal, default and cancel item.
    void ReadFrom(TStream& stream) override;
    /// While the owner is enabled: Ctrl+Tab goes to the subview 'TABV' as a key (taken also
    /// without one), Ctrl+. acts like Escape when there is a cancel item, other keys go to the
    /// accelerator keys, as are all Ctrl keys of a disabled dialog.
    bool DoCommandKey(KEvent& event) override;
    /// 34: the default item's view becomes the target, then the dialog is dismissed with the
    /// source's id (validating unless the source is the cancel item). 37: the default item's
    /// view gets 38. 40: the default item's view, unless it is the application's target or the
    /// source, gets 39. Others go along the chain.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// While the owner is enabled: Return or Enter with a default item press its view when it
    /// exists and is enabled (it becomes the target first); Escape with a cancel item presses its
    /// view when enabled, or sends the window event 21 when it has none; both answer true.
    /// Anything else: the accelerator keys.
    bool DoKeyEvent(KEvent& event) override;

    // Added slots --------------------------------------------------------------------------------

    /// When the owner exists and, with `validate`, its tree validates: dismissed, with `item`
    /// as the dismissing item.
    virtual void DismissDialog(OSType item, bool validate);
    /// Restarts, then runs `ModalStep` until dismissed.
    virtual void RunModal();

    // Not virtual --------------------------------------------------------------------------------

    /// Once dismissed raises the silent failure; otherwise processes one event of the
    /// application.
    void ModalStep();
    /// Not dismissed, dismissing item '    '.
    void Restart();

    bool IsModal() const { return fModal; }
    void SetModal(bool modal) { fModal = modal; }
    OSType GetDefaultItem() const { return fDefaultItem; }
    OSType GetCancelItem() const { return fCancelItem; }
    void SetDefaultItem(OSType item) { fDefaultItem = item; }
    void SetItems(OSType defaultItem, OSType cancelItem) {
        fDefaultItem = defaultItem;
        fCancelItem = cancelItem;
    }
    OSType GetDismissingItem() const { return fDismissingItem; }
    bool IsDismissed() const { return fDismissed; }

private:
    /// The owner as a view; null when the owner is none.
    KView* GetOwnerView() const;
    /// The owner's subview with that id; null for '    ' or when missing.
    KView* FindItemView(OSType item) const;
    /// Escape: the cancel item's view is pressed when enabled, or the window gets event 21.
    void PressCancelItem();

    bool fModal = false;
    OSType fDefaultItem = kBlankId;
    OSType fCancelItem = kBlankId;
    OSType fDismissingItem = kBlankId;
    bool fDismissed = true;
};
