// The root of every class that stores itself as token text: an object writes itself as its key
// and a block of entries, and reads a block by handing each key to `ReadToken`, which each class
// overrides for its own keys and passes on to its base class for the others. The root skips the
// value of a key nobody knows and notes that an unknown key was met; `TTokenReadScope` keeps the
// reader flags consistent across nested reads and failures.
#pragma once

#include "foundation/TokenText.h"

#include <cstdint>

class TPointerList;
class TStream;

/// A persistent object: override `GetTokenKey`, `WriteTokens` (the base class's entries first)
/// and `ReadToken` (own keys answer true; others go to the base class).
class TTokenObject {
public:
    TTokenObject() = default;
    TTokenObject(const TTokenObject&) = default;
    TTokenObject& operator=(const TTokenObject&) = default;

    /// Builds default content; nothing in the root.
    virtual void SetDefaults();
    /// Reads a stream of top-level entries up to its end, skipping unknown keys. An empty stream
    /// changes nothing.
    virtual void ReadFromStream(TStream& stream);
    /// Reads "{" entries "}" (-36 without "{", -1 when the stream ends inside), skipping unknown
    /// keys, under a read scope of its own.
    virtual void ReadBlock(TStream& stream);
    /// The root's answer for a key nobody knows: notes it (`TTokenReadScope`) and, when skipping is
    /// on, skips its value (`SkipTokenValue`). Answers the skip flag: false means the value is
    /// still in the stream.
    virtual bool ReadToken(OSType key, TStream& stream);
    /// Reads "{" entries "}" and hands the entries whose key is `filter` (every entry for '****')
    /// to `ReadFilteredToken`; the values of the others are skipped.
    virtual void ReadFilteredBlock(OSType filter, TStream& stream, void* context);
    /// Reads one filtered entry's value. The root skips it, so that the block stays in step.
    virtual void ReadFilteredToken(OSType key, TStream& stream, void* context);
    /// `WriteBlock` under `GetTokenKey`.
    virtual void WriteToStream(TStream& stream);
    /// Writes the entries of the block; nothing in the root.
    virtual void WriteTokens(TStream& stream);
    /// A block under `key` holding `WriteListItem` for items 1..count of `list` (null: none).
    virtual void WriteList(OSType key, TStream& stream, TPointerList* list);
    /// Writes item `index` (1-based) of `list`, which is null for `WriteIndexed`; nothing in the
    /// root.
    virtual void WriteListItem(OSType key, TStream& stream, TPointerList* list, int32_t index);
    /// A block under `key` holding `WriteListItem` (null list) for indices 1..count.
    virtual void WriteIndexed(OSType key, TStream& stream, int32_t count);
    /// The object's key; '@@@@' in the root.
    virtual OSType GetTokenKey();
    virtual ~TTokenObject() = default;

    /// `BeginTokenBlock`(key), `WriteTokens`, `EndTokenBlock`.
    void WriteBlock(TStream& stream, OSType key);
    /// Reads the object's key (-1 at the end of the stream) and then `ReadBlock`.
    void ReadKeyAndBlock(TStream& stream);
};

/// Saves the reader flags, sets skip-unknown and clears unknown-seen; `End` puts the saved flags
/// back. Callers end the scope themselves (also on failure): the destructor does nothing.
///
/// Two answers: `AllKeysKnown` counts the keys handed to the root `ReadToken` at the scope's own
/// level, as a class reading a few entries of its own needs it (every `ReadBlock` opens its own
/// scope, so the keys of blocks read inside do not count). `AllNestedKeysKnown` counts every
/// unknown key met inside the scope, in nested blocks too, so that a scope around `ReadBlock`
/// tells whether the block held keys nobody knew.
class TTokenReadScope {
public:
    explicit TTokenReadScope(bool skipUnknown);
    TTokenReadScope(const TTokenReadScope&) = delete;
    TTokenReadScope& operator=(const TTokenReadScope&) = delete;

    /// Keeps what was seen, puts the saved flags back and marks the scope ended; a second call
    /// does nothing.
    void End();
    /// No unknown key was handed to the root `ReadToken` at this level (so far, before `End`).
    bool AllKeysKnown() const;
    /// No unknown key was met inside the scope, at any depth (so far, before `End`).
    bool AllNestedKeysKnown() const;

private:
    uint8_t fSavedSkip;
    uint8_t fSavedSeen;
    uint8_t fSavedNestedSeen;
    uint8_t fSeenAtEnd = 0;
    uint8_t fNestedSeenAtEnd = 0;
    uint8_t fEnded = 0;
};
