// platform/win32/Cursors.cpp - the system and 'CURS' cursors and the busy lock.
#include "platform/win32/Cursors.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// One cached cursor; the planes are blocks of the program's allocator (null once freed).
struct CachedCursor {
    int16_t id;
    HCURSOR cursor;
    uint8_t* andPlane;
    uint8_t* xorPlane;
};

// The one record shared by the functions below. `created` is the list that FreeCursors destroys
// cursors from; the cache holds the same handles by id, along with their planes. The three system
// handles are never destroyed here.
struct CursorState {
    std::unique_ptr<TDynamicArray> cache; ///< CachedCursor entries, made on first use
    std::unique_ptr<TPointerList> created; ///< every cursor made from a resource
    HCURSOR arrow = nullptr, wait = nullptr, iBeam = nullptr;
    bool busyLock = false;
};

CursorState& Cursors() {
    static CursorState state;
    return state;
}

// Reads one big-endian word: bytes 0x12, 0x34 give 0x1234. The index counts words, so row 32 reads
// bytes 64 and 65.
uint16_t Row16(const uint8_t* bytes, int row) {
    return uint16_t(bytes[row * 2] << 8 | bytes[row * 2 + 1]);
}

// The pointers are nulled so that a later pass over the same entry does not free the blocks again.
void FreePlanes(CachedCursor& entry) {
    FreeBlock(entry.andPlane);
    FreeBlock(entry.xorPlane);
    entry.andPlane = entry.xorPlane = nullptr;
}

// The entries stay in the cache with their handles, so FindCached goes on serving them without
// planes.
void FreeAllPlanes() {
    if (TDynamicArray* cache = Cursors().cache.get())
        for (int32_t i = 1; i <= cache->Count(); ++i) FreePlanes(*reinterpret_cast<CachedCursor*>(cache->Get(i)));
}

HCURSOR Show(HCURSOR cursor) {
    // SetCursor with null would take the cursor off the screen; skipping it leaves the present one
    // showing.
    if (cursor) SetCursor(cursor);
    return cursor;
}

CachedCursor* FindCached(int16_t id) {
    TDynamicArray* cache = Cursors().cache.get();
    if (!cache) return nullptr;
    for (int32_t i = 1; i <= cache->Count(); ++i) {
        auto* entry = reinterpret_cast<CachedCursor*>(cache->Get(i));
        if (entry->id == id) return entry;
    }
    return nullptr;
}

/// Makes, remembers and answers the cursor of 'CURS' `id`; null when the resource is missing.
HCURSOR MakeResourceCursor(int16_t id) {
    KResourceRef resource = GetResource('CURS', id);
    if (!resource.Get()) return nullptr;
    if (resource->GetSize() < kCursResourceSize) return nullptr; // a damaged resource shows nothing
    const int width = GetSystemMetrics(SM_CXCURSOR), height = GetSystemMetrics(SM_CYCURSOR);
    const int32_t planeBytes = CursorPlaneBytes(width, height);
    CachedCursor entry{id, nullptr, nullptr, nullptr};
    entry.andPlane = static_cast<uint8_t*>(AllocBlock(size_t(planeBytes)));
    entry.xorPlane = static_cast<uint8_t*>(AllocBlock(size_t(planeBytes)));
    TFailureFrame frame;
    try {
        const auto* bytes = static_cast<const uint8_t*>(resource->GetData());
        MakeCursorPlanes(bytes, width, height, entry.andPlane, entry.xorPlane);
        // The hot spot follows the 64 bytes of image and mask, vertical word first, while
        // CreateCursor wants the horizontal value first.
        const int hotV = int16_t(Row16(bytes, 32)), hotH = int16_t(Row16(bytes, 33));
        entry.cursor = CreateCursor(nullptr, hotH, hotV, width, height, entry.andPlane, entry.xorPlane);
        FailIfNull(entry.cursor);
        CursorState& state = Cursors();
        if (!state.created) state.created = std::make_unique<TPointerList>();
        if (!state.cache) state.cache = std::make_unique<TDynamicArray>(int16_t(sizeof(CachedCursor)));
        state.created->Append(entry.cursor);
        state.cache->InsertAt(state.cache->Count() + 1, &entry);
        frame.Remove();
    } catch (const TFailure&) {
        if (entry.cursor) DestroyCursor(entry.cursor);
        FreePlanes(entry);
        throw;
    }
    return entry.cursor;
}

} // namespace

int32_t CursorPlaneBytes(int width, int height) {
    // A width of 33 gives (33 + 15) / 16 = 3 words, so 6 bytes per row, and 192 bytes at height
    // 32.
    return (width + 15) / 16 * 2 * height;
}

void MakeCursorPlanes(const uint8_t* curs, int width, int height, uint8_t* andPlane, uint8_t* xorPlane) {
    const int32_t bytes = CursorPlaneBytes(width, height);
    const int stride = (width + 15) / 16 * 2;
    // Every pixel starts transparent, so the area beyond the 16 x 16 image stays clear when the
    // system cursor is larger.
    std::memset(andPlane, 0xFF, size_t(bytes));
    std::memset(xorPlane, 0, size_t(bytes));
    const uint8_t* image = curs;
    const uint8_t* mask = curs + 32;
    for (int row = 0; row < 16 && row < height; ++row) {
        const uint16_t imageRow = Row16(image, row), maskRow = Row16(mask, row);
        for (int column = 0; column < 16 && column < width; ++column) {
            const int bit = 15 - column;
            const bool maskBit = (maskRow >> bit) & 1, imageBit = (imageRow >> bit) & 1;
            // Column 10, for example, is bit 5 of the source word and mask 0x20 in byte 1 of the
            // plane row.
            const uint8_t pixel = uint8_t(0x80 >> (column % 8));
            uint8_t& andByte = andPlane[row * stride + column / 8];
            uint8_t& xorByte = xorPlane[row * stride + column / 8];
            if (maskBit) andByte &= uint8_t(~pixel);
            if (maskBit != imageBit) xorByte |= pixel;
        }
    }
}

void InitCursors() {
    CursorState& state = Cursors();
    if (!state.created) state.created = std::make_unique<TPointerList>();
    state.arrow = LoadCursor(nullptr, IDC_ARROW);
    state.wait = LoadCursor(nullptr, IDC_WAIT);
    state.iBeam = LoadCursor(nullptr, IDC_IBEAM);
}

void FreeCursors() {
    CursorState& state = Cursors();
    // The planes are reached through the cache, so they must go before the cache does.
    FreeAllPlanes();
    state.cache.reset();
    if (state.created) {
        for (int32_t i = 1; i <= state.created->Count(); ++i) DestroyCursor(static_cast<HCURSOR>(state.created->At(i)));
        state.created.reset();
    }
    state.busyLock = false;
}

HCURSOR ShowCursorById(int16_t id) {
    CursorState& state = Cursors();
    // The lock turns away every id, even -2, so such a call frees no planes either.
    if (state.busyLock) return nullptr;
    switch (id) {
    case -2:
        FreeAllPlanes();
        return nullptr;
    case 1:
        // The fallback covers a call made before InitCursors has filled the handles.
        return Show(state.arrow ? state.arrow : LoadCursor(nullptr, IDC_ARROW));
    case 2:
        return Show(state.wait ? state.wait : LoadCursor(nullptr, IDC_WAIT));
    case 3:
        return Show(state.iBeam ? state.iBeam : LoadCursor(nullptr, IDC_IBEAM));
    default:
        if (CachedCursor* cached = FindCached(id)) return Show(cached->cursor);
        return Show(MakeResourceCursor(id));
    }
}

void BeginBusyCursor() {
    // The cursor is shown before the lock is set, because ShowCursorById does nothing under the
    // lock.
    ShowCursorById(2);
    Cursors().busyLock = true;
}

void EndBusyCursor() {
    // The lock is a flag, not a count: one call ends any number of BeginBusyCursor calls. It must
    // be cleared before the arrow can be shown.
    Cursors().busyLock = false;
    if (KApplication* application = GetApplication()) application->PostCursorEvent();
    ShowCursorById(1);
}
