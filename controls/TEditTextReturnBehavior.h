// controls/TEditTextReturnBehavior.h - the Return-key behaviour of single-line text fields.
//
// FIXME: only its identity is here, so that a field carries it; validating and committing the
// focused field on Return or Enter is still to be built. Until then every key passes on.
#pragma once

#include "foundation/KBehavior.h"

/// The behaviour's id.
constexpr OSType kEditTextReturnBehaviorId = 'RetB';

/// The Return-key behaviour, id 'RetB'.
class TEditTextReturnBehavior : public KBehavior {
public:
    TEditTextReturnBehavior() : KBehavior(kEditTextReturnBehaviorId) {}
};
