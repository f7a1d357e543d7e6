// The character translation table and the process's single instance.
#include "foundation/CharTranslation.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <cstring>
#include <optional>

namespace {

constexpr size_t kTranslationMapBytes = 256;

// The process's table. Loaded and disposed at start-up and shut-down, before and after the
// threads that translate text run.
std::optional<TCharTranslation> gCharTranslation;

// Whether `size` bytes hold both maps and both lists.
bool TranslationDataIsComplete(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 2 * kTranslationMapBytes) return false;
    size_t offset = 2 * kTranslationMapBytes;
    for (int list = 0; list < 2; ++list) {
        if (offset >= size || size - offset < size_t{1} + bytes[offset]) return false;
        offset += size_t{1} + bytes[offset];
    }
    return true;
}

} // namespace

TCharTranslation::TCharTranslation(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!TranslationDataIsComplete(bytes, size)) {
        Failure(17002, 0);
        return;
    }
    // Maps: undo the 16 x 16 transposition.
    for (size_t map = 0; map < 2; ++map)
        for (int j = 0; j < 16; ++j)
            for (int k = 0; k < 16; ++k)
                fMaps[map][16 * j + k] = bytes[map * kTranslationMapBytes + 16 * k + j];

    // Lists: a count byte and that many bytes each, list 1 directly behind list 0.
    size_t offset = 2 * kTranslationMapBytes;
    for (List& list : fLists) {
        const size_t stored = size_t{1} + bytes[offset];
        list.Copy(bytes + offset, stored);
        offset += stored;
    }
}

TCharTranslation::List& TCharTranslation::List::operator=(List&& other) noexcept {
    if (this != &other) {
        FreeBlock(fBlock);
        fBlock = other.fBlock;
        other.fBlock = nullptr;
    }
    return *this;
}

TCharTranslation::List::~List() {
    FreeBlock(fBlock);
}

void TCharTranslation::List::Copy(const uint8_t* stored, size_t size) {
    auto* block = static_cast<uint8_t*>(AllocBlock(size + 1));
    std::memcpy(block, stored, size);
    block[size] = 0;
    FreeBlock(fBlock);
    fBlock = block;
}

const char* TCharTranslation::FindReplacement(uint8_t byte, TranslationDirection list) const {
    const uint8_t* entries = fLists[static_cast<int>(list)].Get();
    if (!entries) return nullptr;
    const uint8_t* end = entries + 1 + entries[0];
    for (const uint8_t* p = entries + 1; p < end;) {
        const uint8_t* text = p + 1;
        if (*p == byte) return reinterpret_cast<const char*>(text);
        // Skip the entry up to and including its NUL (the guard NUL ends the last one).
        p = text;
        while (p < end && *p) ++p;
        ++p;
    }
    return nullptr;
}

void LoadCharTranslation(const void* data, size_t size) {
    if (!TranslationDataIsComplete(static_cast<const uint8_t*>(data), size)) {
        Failure(17002, 0);
        return;
    }
    // Build the complete table before dropping the old one, so a failure leaves that in place.
    TCharTranslation table(data, size);
    gCharTranslation = std::move(table);
}

void DisposeCharTranslation() {
    gCharTranslation.reset();
}

const TCharTranslation* GetCharTranslation() {
    return gCharTranslation ? &*gCharTranslation : nullptr;
}
