// controls/TEditTextReturnBehavior.h - the Return-key behaviour of single-line text fields: on
// Return or Enter it validates and commits the focused text or number field under its owner
// before the key goes on (so that the dialog's default button still sees an accepted key).
#pragma once

#include "foundation/KBehavior.h"

class KView;

/// The behaviour's id.
constexpr OSType kEditTextReturnBehaviorId = 'RetB';

/// The Return-key behaviour. Registered as "TEditTextReturnBehavior", id 'RetB'.
class TEditTextReturnBehavior : public KBehavior {
public:
    TEditTextReturnBehavior() : KBehavior(kEditTextReturnBehaviorId) {}

    /// Return (13) or Enter (3) with an owner: the first view, depth first from the owner (itself
    /// first), with stream key 'edit' or 'nmbr' that is the application's target and enabled is
    /// revealed and validated. An error is reported with the field's `ReportResignError` and the
    /// key goes no further (false). Otherwise a modified field sends 1500, gets its whole text
    /// selected and is no longer modified, and the key goes on. Other keys go on at once.
    bool DoKeyEvent(KEvent& event) override;

    /// The field the key applies to under `owner`; null when none.
    static KView* FindFocusedField(KView* owner);
};
