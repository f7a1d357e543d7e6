// The character translation table: maps text between the stored character set (files,
// resources) and the system character set. One table exists per process, built at start-up from
// resource 'TRSL' 128 and deleted at shut-down; while none exists, translation does nothing.
#pragma once

#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>

/// Two 256-byte maps and two replacement lists; map and list 0 translate incoming text, map and
/// list 1 outgoing text. A list is a count byte n and n bytes of entries, each entry one
/// character byte, the bytes of its replacement and a NUL.
class TCharTranslation {
public:
    /// The map value that replaces a byte by its entry of the direction's replacement list.
    static constexpr uint8_t kReplace = 27;

    /// Builds the table from 'TRSL' bytes: map 0 and map 1 of 256 bytes each, stored as 16 x 16
    /// tables transposed (entry 16j + k at byte 16k + j), then list 0 and list 1 (a count byte and
    /// that many bytes each). Raises 17002 when `size` ends before the data does; bytes behind
    /// list 1 are ignored.
    TCharTranslation(const void* data, size_t size);
    TCharTranslation(TCharTranslation&&) = default;
    TCharTranslation& operator=(TCharTranslation&&) = default;

    /// The map value for `byte`: 0 removes it, `kReplace` replaces it from the list, any other
    /// value replaces it.
    uint8_t Map(TranslationDirection direction, uint8_t byte) const {
        return fMaps[static_cast<int>(direction)][byte];
    }
    /// The NUL-terminated replacement of `byte` in the direction's list; null when none.
    const char* FindReplacement(uint8_t byte, TranslationDirection list) const;

private:
    // A list as stored, with its count byte, in an allocator block of its own; one NUL more
    // behind it ends an entry that the data left open.
    class List {
    public:
        List() = default;
        List(List&& other) noexcept : fBlock(other.fBlock) { other.fBlock = nullptr; }
        List& operator=(List&& other) noexcept;
        ~List();
        void Copy(const uint8_t* stored, size_t size);
        const uint8_t* Get() const { return fBlock; }

    private:
        uint8_t* fBlock = nullptr;
    };

    uint8_t fMaps[2][256] = {};
    List fLists[2];
};

/// Builds the process's translation table from 'TRSL' resource bytes, replacing any previous one.
/// A failure (17002 for data too short) leaves the previous table in place.
void LoadCharTranslation(const void* data, size_t size);
/// Deletes the process's translation table; translation then does nothing.
void DisposeCharTranslation();
/// The process's translation table; null when none is loaded.
const TCharTranslation* GetCharTranslation();
