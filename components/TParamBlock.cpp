// components/TParamBlock.cpp
#include "components/TParamBlock.h"

#include "foundation/Failure.h"
#include "foundation/Matrix.h"
#include "foundation/NumberText.h"
#include "foundation/ResourceFile.h"
#include "foundation/TColor.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"

#include <cstring>

// Lays a plug-in's parameter values out in one byte buffer and moves them between that buffer and
// a token stream. The map of entries holds no offsets: the iterator works them out by walking from
// the first entry, so lookup, size, reading, writing and release all depend on entry order and on
// `ParamTypeSize`. Map and buffer are fetched together on first use and kept until
// `ForgetMapAndBlock`. Reading finds an entry by key and stores at its offset; writing walks the
// whole map. For 'str#', 'minf', 'mptr' and 'mvtr' the buffer holds pointers to objects that
// reading creates and `ReleaseObjects` lets go.
static_assert(sizeof(TColor) == 20, "a 'colo' parameter is a colour record of 20 bytes");
// These values are copied to and from the buffer as raw bytes, and their sizes decide where later
// parameters start, so a changed class size would shift the rest of the layout.
static_assert(sizeof(Matrix3) == 36, "a 'ROTA' parameter is nine floats");
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8, "vectors are plain floats");

namespace {

constexpr OSType kNoParam = 'void';
constexpr OSType kAnyKey = '****';
constexpr OSType kListStringKey = 's   ';
// Key written before each string of a 'str#' list. `ReadStringToList` ignores the key it is given.
constexpr int32_t kPMapEntrySize = 44;
// 8 bytes are the key and the type alone; the 44-byte entry adds 4 bytes of flags and a 32-byte
// name field.
constexpr int32_t kShortPMapEntrySize = 8;

// While this is null, `ReadObjectValue` skips the values of 'minf', 'mptr' and 'mvtr' parameters.
ParamObjectMaker gObjectMaker = nullptr;

// Types whose value is a pointer: objects behind the parameter, and the interfaces the host
// hands to the plug-in ('scen' the scene's, 'tree' the node's, 'view' the external view's).
bool IsPointerType(OSType type) {
    switch (type) {
    case 'cstr':
    case 'str#':
    case 'minf':
    case 'mptr':
    case 'mvtr':
    case 'ptr ':
    case 'scen':
    case 'tree':
    case 'view':
        return true;
    default:
        return false;
    }
}

// Objects of these types can have several users, so a block registers with them and later
// withdraws instead of deleting them.
bool IsMapType(OSType type) {
    return type == 'mptr' || type == 'mvtr';
}

// The offset a parameter of `size` bytes starts at after `end`.
int32_t AlignParam(int32_t end, OSType type, int32_t size) {
    int32_t alignment = 1;
    if (IsPointerType(type))
        alignment = static_cast<int32_t>(alignof(void*));
    else if (size >= 4)
        alignment = 4;
    else if (size == 2)
        alignment = 2;
    // Rounds up to a multiple of the alignment, which must be a power of two: a 'long' after a
    // 'bool' has end 1, and (1 + 3) & ~3 gives 4. An end of 8 stays 8.
    return (end + alignment - 1) & ~(alignment - 1);
}

template <class T>
T LoadValue(const uint8_t* value) {
    // Copying the bytes avoids reading the buffer through a pointer of another type.
    T result;
    std::memcpy(&result, value, sizeof result);
    return result;
}

template <class T>
void StoreValue(uint8_t* value, const T& result) {
    std::memcpy(value, &result, sizeof result);
}

// The user a map knows the block by.
TSharedObjectUsers* UsersOf(TTokenObject* object) {
    // Null for a null object and for one that does not derive from `TSharedObjectUsers`.
    return dynamic_cast<TSharedObjectUsers*>(object);
}

// A 'c255' field as a string: at most 255 bytes, whether or not the plug-in ended it.
TString255 FieldText(const uint8_t* field) {
    const void* end = std::memchr(field, 0, 255);
    // With a zero byte at position 5 the length is 5; with none in the first 255 bytes it is 255,
    // so the last byte of the 256-byte field is never examined.
    const int32_t length = end ? static_cast<int32_t>(static_cast<const uint8_t*>(end) - field) : 255;
    return TString255(field, length);
}

void StoreFieldText(uint8_t* field, const TString& text) {
    int32_t length = text.GetByteLength();
    // Leaves room for the closing zero: a 300-byte text is cut to 255 bytes and the zero goes into
    // `field[255]`, the last byte of the field.
    if (length > 255) length = 255;
    std::memcpy(field, text.GetText(), static_cast<size_t>(length));
    field[length] = 0;
}

} // namespace

void SetParamObjectMaker(ParamObjectMaker maker) {
    gObjectMaker = maker;
}

ParamObjectMaker GetParamObjectMaker() {
    return gObjectMaker;
}

// Maps --------------------------------------------------------------------------------------

std::unique_ptr<TDynamicArray> NewParamMap() {
    return std::unique_ptr<TDynamicArray>(new TDynamicArray(sizeof(TParamEntry)));
}

void AppendParamEntry(TDynamicArray& map, OSType key, OSType type, uint32_t flags, const char* name) {
    TParamEntry entry = {};
    entry.key = key;
    entry.type = type;
    entry.flags = flags;
    // The entry was zeroed above and the copy stops one byte short of the field, so a long name is
    // cut but still ends in a zero.
    if (name) std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.minimum = INT32_MIN;
    entry.maximum = INT32_MAX;
    // Positions in the array count from 1, so `Count() + 1` appends. The order of these calls
    // fixes the offsets of the parameters.
    map.InsertAt(map.Count() + 1, &entry);
}

// The sizes are part of the buffer layout shared with the plug-in: changing one moves each
// parameter behind it. Pointer types take the platform's pointer size, so the same map gives
// different offsets in 32-bit and 64-bit builds. An unknown type is a failure, since nothing after
// it could be placed.
int32_t ParamTypeSize(OSType type) {
    switch (type) {
    case 'bool':
        return 1;
    case 'shrt':
        return 2;
    case 'long':
    case 'qfix':
    case 'qf16':
        return 4;
    case 'qfv2':
        return 8;
    case 'qfv3':
    case 'dire':
        return 12;
    case 'colo':
        return static_cast<int32_t>(sizeof(TColor));
    case 'ROTA':
        return static_cast<int32_t>(sizeof(Matrix3));
    case 'c255':
        return 256;
    case 'cstr':
    case 'str#':
    case 'minf':
    case 'mptr':
    case 'mvtr':
    case 'ptr ':
    case 'scen':
    case 'tree':
    case 'view':
        return static_cast<int32_t>(sizeof(void*));
    default:
        Failure(kBadParamType, 0);
        return 0;
    }
}

// Prefers the 'pMAP' resource, which carries flags and names, and falls back to the shorter
// 'PMAP', whose entries keep zero flags and an empty name. Null when neither exists.
std::unique_ptr<TDynamicArray> LoadParamMap(int16_t id) {
    KResourceRef resource = GetResource('pMAP', id);
    const bool full = static_cast<bool>(resource);
    if (!full) resource = GetResource('PMAP', id);
    if (!resource) return nullptr;
    const int32_t entrySize = full ? kPMapEntrySize : kShortPMapEntrySize;
    // The resource has no count of its own; it must hold whole entries. 88 bytes of 'pMAP' are two
    // entries, 90 bytes are a failure.
    if (resource->GetSize() % entrySize != 0) Failure(kResourceFileDamaged, 0);
    std::unique_ptr<TDynamicArray> map = NewParamMap();
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(resource)));
    for (int32_t n = resource->GetSize() / entrySize; n > 0; --n) {
        TParamEntry entry = {};
        ReadOSType(*stream, entry.key);
        ReadOSType(*stream, entry.type);
        if (full) {
            int32_t flags;
            ReadLong(*stream, flags);
            entry.flags = static_cast<uint32_t>(flags);
            // A length byte and up to 31 characters in 32 bytes.
            uint8_t field[32];
            if (stream->Read(field, 32) != 32) Failure(kResourceFileDamaged, 0);
            // The length byte is held to 31 so that a larger value cannot make the name run past
            // the 32-byte field.
            TString31 name(field + 1, field[0] > 31 ? 31 : field[0]);
            ResolveResourceText(name);
            name.CopyToText(entry.name);
        }
        // Neither resource form stores limits, so each loaded entry gets the full integer range.
        entry.minimum = INT32_MIN;
        entry.maximum = INT32_MAX;
        map->InsertAt(map->Count() + 1, &entry);
    }
    return map;
}

// TParamIterator ----------------------------------------------------------------------------

TParamIterator::TParamIterator(TParamBlock& block) : fMap(block.GetMap()) {}

TParamIterator::TParamIterator(const TDynamicArray* map) : fMap(map) {}

// Must run before the first entry is used, since it also works out that entry's size and offset.
void TParamIterator::First() {
    fIndex = 1;
    fOffset = 0;
    fSize = 0;
    Place();
}

bool TParamIterator::More() const {
    // A null map answers false, so loops over it run zero times.
    return fMap && fIndex >= 1 && fIndex <= fMap->Count();
}

void TParamIterator::Next() {
    // The end of the current entry must be taken before the index moves; `Place` then adds the
    // padding the next type needs. For 'bool', 'long', 'shrt' the offsets are 0, 4 and 8.
    const int32_t end = fOffset + fSize;
    ++fIndex;
    fOffset = end;
    fSize = 0;
    Place();
}

void TParamIterator::Place() {
    // Past the last entry the size stays 0 and the offset stays at the end of the data.
    if (!More()) return;
    const OSType type = GetType();
    fSize = ParamTypeSize(type);
    fOffset = AlignParam(fOffset, type, fSize);
    if (fOffset + fSize > 0xFFFF) Failure(kBadParamType, 0); // offsets are 16-bit
}

// Does not check the index: call it, and the getters built on it, only while `More` answers true.
const TParamEntry& TParamIterator::GetEntry() const {
    return *reinterpret_cast<const TParamEntry*>(fMap->Get(fIndex));
}

OSType TParamIterator::GetKey() const {
    return GetEntry().key;
}
OSType TParamIterator::GetType() const {
    return GetEntry().type;
}
bool TParamIterator::GetFlag() const {
    return (GetEntry().flags & kParamAnimatable) != 0;
}
bool TParamIterator::GetFlag2() const {
    // Affects writing only: `WriteTokens` leaves such an entry out, but `ReadToken` still accepts
    // its key.
    return (GetEntry().flags & kParamNotWritten) != 0;
}
const char* TParamIterator::GetName() const {
    return GetEntry().name;
}
int32_t TParamIterator::GetMinimum() const {
    return GetEntry().minimum;
}
int32_t TParamIterator::GetMaximum() const {
    return GetEntry().maximum;
}

// TParamBlock -------------------------------------------------------------------------------

OSType TParamBlock::GetTokenKey() {
    return 'ca  ';
}

// Both this and `GetParamMap` must be overridden by a block that is really used; the base versions
// only raise a failure.
uint8_t* TParamBlock::GetParamBlock() {
    Failure(-3, 0);
    return nullptr;
}

TDynamicArray* TParamBlock::GetParamMap() {
    Failure(-3, 0);
    return nullptr;
}

void TParamBlock::Prepare() {
    if (fPrepared) return;
    fMap = GetParamMap();
    fBlock = GetParamBlock();
    // Set last, so a failure in either call leaves the block unprepared and the next use tries
    // again. A null answer counts as prepared and is not asked for again.
    fPrepared = true;
}

TDynamicArray* TParamBlock::GetMap() {
    Prepare();
    return fMap;
}

uint8_t* TParamBlock::GetBlock() {
    Prepare();
    return fBlock;
}

void TParamBlock::ReleaseObjects() {
    // Does not fetch map and block itself: if they were never fetched, or have been forgotten,
    // nothing is released.
    if (!fPrepared || !fMap || !fBlock) return;
    TParamIterator it(fMap);
    for (it.First(); it.More(); it.Next()) {
        const OSType type = it.GetType();
        // 'cstr' is left out because its string is never created here; reading only assigns to the
        // one already in place.
        if (type != 'str#' && type != 'minf' && !IsMapType(type)) continue;
        uint8_t* slot = fBlock + it.GetOffset();
        ReleaseParamObject(type, slot);
        // Clears the slot so that a second call, or a later read into it, does not release the
        // same object again.
        StoreParamPointer<void>(slot, nullptr);
    }
}

// Only drops the cached pointers, so the next use fetches both again. `ReleaseObjects` has to come
// first if the objects are to go, as it does nothing afterwards.
void TParamBlock::ForgetMapAndBlock() {
    fMap = nullptr;
    fBlock = nullptr;
    fPrepared = false;
}

// Walks from the start because each offset depends on the entries before it. The first of two
// equal keys wins. On a miss the type is 'void' and the offset is merely that of the last entry
// visited, so check the result before using it.
bool TParamBlock::FindParam(OSType key, OSType& type, int32_t& offset) {
    type = kNoParam;
    offset = 0;
    TParamIterator it(*this);
    for (it.First(); it.More(); it.Next()) {
        offset = it.GetOffset();
        if (it.GetKey() == key) {
            type = it.GetType();
            return true;
        }
    }
    return false;
}

int32_t TParamBlock::GetBlockSize() {
    int32_t end = 0;
    TParamIterator it(*this);
    // The last entry decides the size and no padding follows it: 'long' then 'bool' gives 5, not
    // 8.
    for (it.First(); it.More(); it.Next()) end = it.GetOffset() + it.GetSize();
    return end;
}

// The destination must have room for the whole type, 256 bytes for a 'c255'. For pointer types
// only the pointer is copied, so the caller sees the same object as the block. With an unknown key
// or no block the destination is left untouched.
void TParamBlock::GetParam(OSType key, void* destination) {
    OSType type;
    int32_t offset;
    uint8_t* block = GetBlock();
    if (!FindParam(key, type, offset) || !block) return;
    std::memcpy(destination, block + offset, static_cast<size_t>(ParamTypeSize(type)));
}

void TParamBlock::SetParam(OSType key, const void* source) {
    OSType type;
    int32_t offset;
    uint8_t* block = GetBlock();
    if (!FindParam(key, type, offset) || !block) return;
    // Reads the full size of the type from the source, so a 'c255' needs 256 readable bytes even
    // for a short text.
    std::memcpy(block + offset, source, static_cast<size_t>(ParamTypeSize(type)));
}

// Reading -----------------------------------------------------------------------------------

bool TParamBlock::ReadToken(OSType key, TStream& stream) {
    OSType type;
    int32_t offset;
    if (!FindParam(key, type, offset)) return TTokenObject::ReadToken(key, stream);
    uint8_t* block = GetBlock();
    if (!block) {
        // The value must still be consumed, or the next read would take it for a key.
        SkipTokenValue(stream);
        return true;
    }
    ReadValue(type, block + offset, stream);
    return true;
}

// The value must point at the parameter's own place in the buffer, with room for its type. Each
// stored case consumes the token's value from the stream, so that the next key can follow.
void TParamBlock::ReadValue(OSType type, uint8_t* value, TStream& stream) {
    switch (type) {
    case 'bool':
        *value = ReadIntToken(stream) != 0 ? 1 : 0;
        break;
    case 'shrt':
        StoreValue(value, static_cast<int16_t>(ReadIntToken(stream)));
        break;
    case 'long':
        StoreValue(value, ReadIntToken(stream));
        break;
    case 'qfix':
    case 'qf16':
        StoreValue(value, ReadFloatToken(stream));
        break;
    case 'qfv2': {
        Vector2 v;
        ReadVector2Value(stream, v);
        StoreValue(value, v);
        break;
    }
    case 'qfv3':
    case 'dire': {
        Vector3 v;
        ReadVector3Value(stream, v);
        StoreValue(value, v);
        break;
    }
    case 'ROTA': {
        Matrix3 m;
        ReadMatrix3Value(stream, m);
        StoreValue(value, m);
        break;
    }
    case 'colo': {
        float r, g, b;
        ReadThreeFloats(stream, r, g, b);
        TColor color;
        color.SetRGB(r, g, b);
        StoreValue(value, color);
        break;
    }
    case 'c255':
        StoreFieldText(value, ReadStringToken(stream));
        break;
    case 'cstr': {
        THeapString text;
        // The text is read before the pointer is checked, so the stream moves on even when the
        // plug-in has no string there. The string object itself is kept and only its contents
        // change.
        ReadLongStringToken(stream, text);
        if (TString* target = LoadParamPointer<THeapString>(value)) target->Assign(text);
        break;
    }
    case 'str#':
    case 'minf':
    case 'mptr':
    case 'mvtr':
        ReadObjectValue(type, value, stream);
        break;
    case 'view':
        // Never written; a stray value is passed over so that the block stays in step.
        SkipTokenValue(stream);
        break;
    default:
        // Reached by 'scen', 'tree' and 'ptr ': they hold host or plug-in pointers that are never
        // written, so a stored value for one is an error.
        Failure(kBadParamToken, 0);
    }
}

void TParamBlock::ReadObjectValue(OSType type, uint8_t* slot, TStream& stream) {
    // The new object is read whole before the old one is let go: a failed read leaves the
    // parameter as it was.
    if (type == 'str#') {
        // The smart pointer frees the partly filled list if reading fails; `release` hands it to
        // the slot only once the old list is gone.
        std::unique_ptr<TDynamicArray> list(new TDynamicArray(sizeof(TParamString)));
        ReadFilteredBlock(kAnyKey, stream, list.get());
        ReleaseParamObject(type, slot);
        StoreParamPointer(slot, list.release());
        return;
    }
    TTokenObject* object = gObjectMaker ? gObjectMaker(type) : nullptr;
    // Without an object the value is skipped and the parameter keeps its old one.
    if (!object) {
        SkipTokenValue(stream);
        return;
    }
    TSharedObjectUsers* users = IsMapType(type) ? UsersOf(object) : nullptr;
    TFailureFrame frame;
    try {
        object->ReadBlock(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read object goes before the failure passes on
        // Plain deletion fits shared types here too, because this block is added as a user only
        // after a complete read.
        delete object;
        Failure(failure.Number(), failure.Message());
        return;
    }
    ReleaseParamObject(type, slot);
    StoreParamPointer(slot, object);
    // Pairs with the `ReleaseUser` call in `ReleaseParamObject`, which must be given the same
    // block.
    if (users) users->AddUser(this);
}

// Lets go of the object but leaves the pointer in the slot, so callers must overwrite the slot
// straight afterwards. A null pointer is harmless in each case.
void TParamBlock::ReleaseParamObject(OSType type, const uint8_t* slot) {
    switch (type) {
    case 'str#':
        delete LoadParamPointer<TDynamicArray>(slot);
        break;
    case 'minf':
        delete LoadParamPointer<TTokenObject>(slot);
        break;
    case 'mptr':
    case 'mvtr':
        if (TSharedObjectUsers* users = UsersOf(LoadParamPointer<TTokenObject>(slot)))
            users->ReleaseUser(this);
        break;
    default:
        break;
    }
}

void TParamBlock::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    // The context is the list that `ReadObjectValue` passed to `ReadFilteredBlock`.
    ReadStringToList(key, stream, static_cast<TDynamicArray*>(context));
}

void TParamBlock::ReadStringToList(OSType, TStream& stream, TDynamicArray* list) {
    // Read before the list is checked, so the string is consumed even when there is nowhere to
    // keep it.
    const TString255 text = ReadStringToken(stream);
    if (!list) return;
    TParamString element = {};
    text.CopyToText(element);
    list->InsertAt(list->Count() + 1, element);
}

// Writing -----------------------------------------------------------------------------------

void TParamBlock::WriteTokens(TStream& stream) {
    uint8_t* block = GetBlock();
    if (!block) return;
    TParamIterator it(*this);
    for (it.First(); it.More(); it.Next()) {
        if (it.GetFlag2()) continue;
        WriteValue(it.GetKey(), it.GetType(), block + it.GetOffset(), stream);
    }
}

void TParamBlock::WriteValue(OSType key, OSType type, const uint8_t* value, TStream& stream) {
    switch (type) {
    case 'ROTA':
        WriteMatrix3Token(stream, key, LoadValue<Matrix3>(value));
        break;
    case 'bool':
        WriteBoolToken(stream, key, *value != 0);
        break;
    case 'c255':
        // The temporary string lives until the end of the whole statement, so its text stays valid
        // during the write.
        WriteStringTokenDup(stream, key, FieldText(value).GetText());
        break;
    case 'cstr':
        // A null string writes no token at all, so a later read leaves that parameter as it is.
        if (const THeapString* text = LoadParamPointer<THeapString>(value))
            WriteStringTokenDup(stream, key, text->GetText());
        break;
    case 'colo': {
        float r, g, b;
        LoadValue<TColor>(value).GetRGB(r, g, b);
        WriteThreeFloatsToken(stream, key, r, g, b);
        break;
    }
    case 'dire':
    case 'qfv3':
        WriteVector3Token(stream, key, LoadValue<Vector3>(value));
        break;
    case 'long':
        WriteIntToken(stream, key, LoadValue<int32_t>(value));
        break;
    case 'shrt':
        WriteIntToken(stream, key, LoadValue<int16_t>(value));
        break;
    case 'qfix':
    case 'qf16':
        WriteFloatToken(stream, key, LoadValue<float>(value));
        break;
    case 'qfv2':
        WriteVector2Token(stream, key, LoadValue<Vector2>(value));
        break;
    case 'minf':
    case 'mptr':
    case 'mvtr':
        if (TTokenObject* object = LoadParamPointer<TTokenObject>(value)) object->WriteBlock(stream, key);
        break;
    case 'str#':
        // A null list writes nothing, while an empty one writes an empty block and so reads back
        // as an empty list.
        if (TDynamicArray* list = LoadParamPointer<TDynamicArray>(value)) {
            BeginTokenBlock(stream, key);
            for (int32_t i = 1; i <= list->Count(); ++i)
                WriteStringTokenDup(stream, kListStringKey, FieldText(list->Get(i)).GetText());
            EndTokenBlock(stream);
        }
        break;
    case 'scen':
    case 'tree':
    case 'view':
    case 'ptr ':
        // Not stored.
        break;
    default:
        // Not expected from `WriteTokens`, since the iterator already fails on an unknown type
        // when it asks for its size.
        Failure(kBadParamType, 0);
    }
}
