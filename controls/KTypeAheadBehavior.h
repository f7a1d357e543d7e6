// controls/KTypeAheadBehavior.h - type-ahead: characters typed in quick succession collect into
// a prefix that the owner (a list) uses to select the first entry it matches.
//
// The owner takes part by implementing `KTypeAheadOwner` beside its handler class: the behaviour
// calls nothing else of it. A key counts as typed when neither Alt nor the extra modifier is held
// and its character code lies from 32 to 127; it extends the prefix while it comes less than the
// timeout (60 ticks at first) after the previous typed key (by the events' time stamps), else it
// starts a new prefix. The prefix holds up to 63 characters; more are dropped.
#pragma once

#include "foundation/KBehavior.h"
#include "foundation/TString.h"

#include <cstdint>

/// What type-ahead asks of the handler it is attached to.
class KTypeAheadOwner {
public:
    /// Selects the first entry that the typed `prefix` (1 to 63 characters, Windows-1252) matches,
    /// as the owner understands matching. Called once per typed key, on the main thread.
    virtual void SelectByTypedText(const TString& prefix) = 0;

protected:
    ~KTypeAheadOwner() = default;
};

/// The default time within which a typed key extends the prefix, in ticks.
constexpr uint32_t kTypeAheadTimeout = 60;

/// The type-ahead behaviour. Registered as "KTypeAheadBehavior"; its 'View' stream record is the
/// behaviour's.
class KTypeAheadBehavior : public KBehavior {
public:
    KTypeAheadBehavior() = default;

    /// A typed key (see the file comment) updates the prefix, `SelectPrefix` runs, the key's
    /// time is kept and the key is taken. Every other key goes on along the chain.
    bool DoKeyEvent(KEvent& event) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The owner's `SelectByTypedText` (prefix); nothing when the owner is no `KTypeAheadOwner`.
    virtual void SelectPrefix(const TString& prefix);
    /// The time within which a typed key extends the prefix, in ticks.
    virtual void SetTimeout(uint32_t ticks);

    const TString63& GetPrefix() const { return fPrefix; }

protected:
    uint32_t fTimeout = kTypeAheadTimeout;
    uint32_t fLastKeyTime = 0; ///< the last typed key's time stamp, in ticks
    TString63 fPrefix;
};
