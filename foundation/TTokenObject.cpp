// The token-object root class and the read scope.
#include "foundation/TTokenObject.h"

#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/detail/TokenScanner.h"

using namespace token_detail;

namespace {

// Reader flags: one set per process, main thread only. The nested flag is the unknown-seen flag
// that nested scopes hand on to their outer scope instead of hiding.
uint8_t gSkipUnknown = 1;
// Covers the innermost open scope only: a new scope clears it and its end puts the outer value
// back.
uint8_t gUnknownSeen = 0;
uint8_t gNestedUnknownSeen = 0;

constexpr OSType kAnyKey = '****';

// Runs `read` under a failure frame; a failure ends the scope and passes on.
template <class Read>
void ReadInScope(TTokenReadScope& scope, Read&& read) {
    // The scope is ended on both paths, because the flags are process-wide and would otherwise
    // keep this scope's values for the reads that follow.
    TFailureFrame frame;
    try {
        read();
        frame.Remove();
    } catch (const TFailure& failure) { // the flags go back before the failure passes on
        scope.End();
        Failure(failure.Number(), failure.Message());
        return;
    }
    scope.End();
}

// Reads "{" entries "}", handing each key to `entry`.
template <class Entry>
void ReadEntries(TStream& stream, Entry&& entry) {
    // `entry` must consume the key's whole value, nested braces included; a brace left over from
    // the value would be taken here as the end of this block.
    char token[256];
    for (;;) {
        const TokenKind kind = ScanToken(stream, token, TokenKeep::No);
        // The stream ending before the closing brace is a failure, unlike in `ReadFromStream`,
        // where it is the normal end.
        if (kind == TokenKind::End) return FailIfError(-1);
        if (kind == TokenKind::CloseBrace) return;
        entry(TextToOSType(token));
    }
}

} // namespace

// TTokenReadScope --------------------------------------------------------------------------------

TTokenReadScope::TTokenReadScope(bool skipUnknown)
    : fSavedSkip(gSkipUnknown), fSavedSeen(gUnknownSeen), fSavedNestedSeen(gNestedUnknownSeen) {
    gSkipUnknown = skipUnknown;
    gUnknownSeen = 0;
    gNestedUnknownSeen = 0;
}

void TTokenReadScope::End() {
    // A second call must not restore again, since it would overwrite flags that have changed since
    // the first.
    if (fEnded) return;
    fSeenAtEnd = gUnknownSeen;
    fNestedSeenAtEnd = gNestedUnknownSeen;
    gSkipUnknown = fSavedSkip;
    gUnknownSeen = fSavedSeen;
    // The outer scope's own flag is restored as it was, while the nested one is merged. If a known
    // key's block holds one unknown key, the outer `AllKeysKnown` stays true but its
    // `AllNestedKeysKnown` turns false.
    gNestedUnknownSeen = fSavedNestedSeen | fNestedSeenAtEnd;
    fEnded = 1;
}

bool TTokenReadScope::AllKeysKnown() const {
    return !(fEnded ? fSeenAtEnd : gUnknownSeen);
}

bool TTokenReadScope::AllNestedKeysKnown() const {
    return !(fEnded ? fNestedSeenAtEnd : gNestedUnknownSeen);
}

// TTokenObject ---------------------------------------------------------------------------------

void TTokenObject::SetDefaults() {}

void TTokenObject::ReadFromStream(TStream& stream) {
    TTokenReadScope scope(true);
    ReadInScope(scope, [&] {
        char token[256];
        while (ReadNextToken(stream, token, TokenKeep::No) != -1) ReadToken(TextToOSType(token), stream);
    });
}

void TTokenObject::ReadBlock(TStream& stream) {
    // Checked before the scope opens, so a missing brace fails with the flags untouched.
    ExpectOpenBrace(stream);
    TTokenReadScope scope(true);
    ReadInScope(scope, [&] { ReadEntries(stream, [&](OSType key) { ReadToken(key, stream); }); });
}

// The fallback for keys nobody handled. True means the value has been skipped; false means it is
// still in the stream and the caller must consume it.
bool TTokenObject::ReadToken(OSType, TStream& stream) {
    if (gSkipUnknown) SkipTokenValue(stream);
    gUnknownSeen = 1;
    gNestedUnknownSeen = 1;
    return gSkipUnknown;
}

// Opens no scope, and the keys it filters out do not count as unknown.
void TTokenObject::ReadFilteredBlock(OSType filter, TStream& stream, void* context) {
    ExpectOpenBrace(stream);
    ReadEntries(stream, [&](OSType key) {
        if (filter == kAnyKey || key == filter) {
            ReadFilteredToken(key, stream, context);
        } else {
            SkipTokenValue(stream);
        }
    });
}

void TTokenObject::ReadFilteredToken(OSType, TStream& stream, void*) {
    SkipTokenValue(stream);
}

void TTokenObject::WriteToStream(TStream& stream) {
    WriteBlock(stream, GetTokenKey());
}

void TTokenObject::WriteTokens(TStream&) {}

void TTokenObject::WriteList(OSType key, TStream& stream, TPointerList* list) {
    BeginTokenBlock(stream, key);
    // A null list gives an empty block.
    const int32_t count = list ? list->Count() : 0;
    for (int32_t i = 1; i <= count; ++i) WriteListItem(key, stream, list, i);
    EndTokenBlock(stream);
}

void TTokenObject::WriteListItem(OSType, TStream&, TPointerList*, int32_t) {}

void TTokenObject::WriteIndexed(OSType key, TStream& stream, int32_t count) {
    BeginTokenBlock(stream, key);
    // `WriteListItem` gets a null list here and has only the key and the 1-based index to find its
    // item.
    for (int32_t i = 1; i <= count; ++i) WriteListItem(key, stream, nullptr, i);
    EndTokenBlock(stream);
}

OSType TTokenObject::GetTokenKey() {
    return '@@@@';
}

void TTokenObject::WriteBlock(TStream& stream, OSType key) {
    BeginTokenBlock(stream, key);
    WriteTokens(stream);
    EndTokenBlock(stream);
}

void TTokenObject::ReadKeyAndBlock(TStream& stream) {
    char token[256];
    // The key is read and dropped without being compared with `GetTokenKey`; only the block behind
    // it is used.
    if (ReadNextToken(stream, token, TokenKeep::No) == -1) return FailIfError(-1);
    ReadBlock(stream);
}
