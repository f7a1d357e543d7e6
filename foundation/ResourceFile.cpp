// foundation/ResourceFile.cpp - resource files, loaded resources, resource streams and readers.
#include "foundation/ResourceFile.h"

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"

#include <cstring>

namespace {

// Finds resources by type and number in a file and hands them out as reference-counted blocks. A
// lookup by id asks each file of a chain in turn; string lists and text styles go through per-file
// caches, and what is not cached goes to FindResource. That has LoadMap bring the map into memory
// once, then walks from the type entry to the reference entry to the data. Offsets and lengths
// taken from the file are checked before they are used, and a bad one ends in FailDamaged. The
// stream readers treat a short read the same way.
constexpr OSType kStringListType = 'STR#';
constexpr OSType kTextStyleType = 'TxSt';
constexpr OSType kStringType = 'STR ';
constexpr int32_t kFileBufferSize = 4096;
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kMapHeaderSize = 28;

// Callers carry on as if their check had passed, so this must not return.
[[noreturn]] void FailDamaged() {
    Failure(kResourceFileDamaged, 0);
    throw TFailure(kResourceFileDamaged, 0); // only reached without any failure frame
}

void ReadExactly(TStream& stream, void* bytes, int32_t count) {
    if (stream.Read(bytes, count) != count) FailDamaged();
}

// Bounds-checked reads of the map bytes.
class MapReader {
public:
    // The reader only borrows the bytes; they must stay in place for as long as it is used.
    MapReader(const uint8_t* bytes, int64_t size) : fBytes(bytes), fSize(size) {}
    // Positions are 64-bit, so adding a 32-bit offset and length cannot wrap past the check. With
    // a size of 28, two bytes at 26 pass and two at 27 fail; zero bytes at the very end pass.
    void Need(int64_t at, int64_t count) const {
        if (at < 0 || count < 0 || at + count > fSize) FailDamaged();
    }
    uint16_t U16(int64_t at) const {
        Need(at, 2);
        return BigEndian16(fBytes + at);
    }
    uint32_t U32(int64_t at) const {
        Need(at, 4);
        return BigEndian32(fBytes + at);
    }
    uint8_t U8(int64_t at) const {
        Need(at, 1);
        return fBytes[at];
    }

private:
    const uint8_t* fBytes;
    int64_t fSize;
};

} // namespace

// KResource ---------------------------------------------------------------------------------------

KResource::KResource(int32_t size, int16_t id) : fId(id) {
    SetSize(size);
}

// With a size of 0 or less nothing is copied, so bytes may then be null, as when Clone copies an
// empty resource.
KResource::KResource(int32_t size, int16_t id, const void* bytes) : fId(id) {
    SetSize(size);
    if (fSize > 0) std::memcpy(fData, bytes, static_cast<size_t>(fSize));
}

KResource::~KResource() {
    FreeBlock(fData);
}

void KResource::SetSize(int32_t size) {
    FreeBlock(fData);
    // The old contents are dropped, not carried over. Pointer and size are cleared before
    // allocating, so that a failure in AllocBlock leaves an empty resource instead of a pointer to
    // a freed block.
    fData = nullptr;
    fSize = 0;
    if (size > 0) fData = static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(size)));
    fSize = size > 0 ? size : 0;
}

// The copy has its own block, so changing its bytes leaves this resource alone. The caller must
// take over the new object, as GetResourceHere does with Adopt.
KResource* KResource::Clone() const {
    auto* copy = new KResource(fSize, fId, fData);
    copy->fType = fType;
    return copy;
}

int32_t KResource::Release() {
    // The count is kept in a local because the field is gone once the object has deleted itself.
    const int32_t count = --fRefCount;
    if (count == 0) delete this;
    return count;
}

// Streams and readers -------------------------------------------------------------------------------

KResourceStream::KResourceStream(KResourceRef resource)
    : KMemoryStreamBE(resource ? resource->GetData() : nullptr, resource ? resource->GetSize() : 0,
                      kStreamReadable),
      fResource(std::move(resource)) {}

KResourceStream::~KResourceStream() = default;

// A null resource and a lack of memory both answer null; other failures are raised again with the
// same number and message.
KResourceStream* NewResourceStream(KResourceRef resource) {
    if (!resource) return nullptr;
    TFailureFrame frame;
    try {
        auto* stream = new KResourceStream(std::move(resource));
        frame.Remove();
        return stream;
    } catch (const TFailure& failure) { // out of memory answers null, as documented
        if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
        return nullptr;
    }
}

// The value is assigned only after all four bytes have arrived, so a short read leaves it
// unchanged.
TStream& ReadLong(TStream& stream, int32_t& value) {
    uint8_t b[4];
    ReadExactly(stream, b, 4);
    value = static_cast<int32_t>(BigEndian32(b));
    return stream;
}

// The cast restores the sign: the bytes FF FE read as 65534 and become -2.
TStream& ReadShort(TStream& stream, int16_t& value) {
    uint8_t b[2];
    ReadExactly(stream, b, 2);
    value = static_cast<int16_t>(BigEndian16(b));
    return stream;
}

TStream& ReadByte(TStream& stream, uint8_t& value) {
    ReadExactly(stream, &value, 1);
    return stream;
}

TStream& ReadBoolean(TStream& stream, bool& value) {
    // The byte is read into an integer first, because a bool must not be given a bit pattern other
    // than 0 or 1. Any nonzero byte counts as true.
    uint8_t b = 0;
    ReadExactly(stream, &b, 1);
    value = b != 0;
    return stream;
}

TStream& ReadOSType(TStream& stream, OSType& value) {
    uint8_t b[4];
    ReadExactly(stream, b, 4);
    value = BigEndian32(b);
    return stream;
}

// The innermost call runs first, so the eight bytes are taken as top, left, bottom, right. If the
// data ends midway, the fields already read keep their new values.
TStream& ReadRect16(TStream& stream, Rect16& value) {
    return ReadShort(ReadShort(ReadShort(ReadShort(stream, value.top), value.left), value.bottom),
                     value.right);
}

TStream& ReadPoint32(TStream& stream, Point32& value) {
    return ReadLong(ReadLong(stream, value.v), value.h);
}

TStream& ReadRect32(TStream& stream, Rect32& value) {
    return ReadLong(ReadLong(ReadLong(ReadLong(stream, value.top), value.left), value.bottom), value.right);
}

TStream& ReadPString(TStream& stream, TString& value) {
    uint8_t length = 0;
    ReadByte(stream, length);
    // The length is a single byte, so 255 bytes hold the longest possible string and no further
    // check is needed.
    uint8_t bytes[255];
    ReadExactly(stream, bytes, length);
    value.SetBytes(bytes, length);
    return stream;
}

void ResolveResourceText(TString& text) {
    if (text.GetByteLength() > 0 && text.GetText()[0] == '@') {
        TString15 windowsMark;
        windowsMark.SetText("@W");
        // Positions count from 1 and 0 means not found. In "@MOpen@WStart@X" the mark is at 7, so
        // 8 characters go and "Start@X" is left; the next '@' is then at 6 and the last 2
        // characters go, leaving "Start".
        if (int32_t p = text.Find(windowsMark, 1)) text.Delete(1, p + 1);
        if (int32_t q = text.FindChar('@', 1)) text.Delete(q, text.GetCharCount() - q + 1);
    }
    text.TranslateCharSet(TranslationDirection::Incoming);
}

// KResourceFile -----------------------------------------------------------------------------------

KResourceFile::KResourceFile(const char* path) {
    AddRef(); // made with a count of 1
    Open(path, kStreamReadable, kFileBufferSize, nullptr);
    // Registration comes after Open, so a file that fails to open takes no number and never enters
    // the context's table.
    if (KAppContext* context = GetAppContext()) {
        fContext = context;
        fFileNumber = context->NextFileNumber();
        context->AddFile(fFileNumber, this);
    }
}

KResourceFile::~KResourceFile() {
    // The file leaves the context's table before its buffers go, so a lookup there cannot reach a
    // half-destroyed file.
    if (fContext) fContext->RemoveFile(this);
    delete fMapStream;
    FreeBlock(fDataBuffer);
}

void KResourceFile::SetFileNumber(int16_t number) {
    fFileNumber = number;
    if (fContext) {
        // The table follows, so that a lookup by the new number finds this file.
        fContext->RenumberFile(this, number);
        fContext->GiveBackFileNumber();
    }
}

void KResourceFile::ReadAt(int64_t offset, void* bytes, int32_t count) {
    // The range is checked in 64 bits before seeking. An offset that passes is no greater than the
    // 32-bit file length, which makes the narrowing cast below lossless.
    if (offset < 0 || count < 0 || offset + count > GetFileLength()) FailDamaged();
    Seek(static_cast<int32_t>(offset), SeekMode::FromStart);
    ReadExactly(*this, bytes, count);
}

// The two steps are independent and each is done once. If fPreloadData is set after the map was
// loaded, the next call still reads the data area.
void KResourceFile::LoadMap() {
    if (!fMapStream) {
        const int32_t fileLength = GetFileLength();
        uint8_t header[kHeaderSize];
        ReadAt(0, header, kHeaderSize);
        const int64_t dataOffset = BigEndian32(header), mapOffset = BigEndian32(header + 4);
        // Neither area may start inside the 16-byte header, and at least 28 bytes must remain for
        // the map, which covers the type list offset that FindResource reads at byte 24.
        if (dataOffset < kHeaderSize || dataOffset > fileLength || mapOffset < kHeaderSize ||
            mapOffset + kMapHeaderSize > fileLength)
            FailDamaged();
        fDataOffset = static_cast<int32_t>(dataOffset);
        fMapOffset = static_cast<int32_t>(mapOffset);
        // The map is taken to run to the end of the file.
        fMapLength = static_cast<int32_t>(fileLength - mapOffset);
        KResourceRef map = KResourceRef::Adopt(new KResource(fMapLength, 0));
        ReadAt(mapOffset, map->GetData(), fMapLength);
        // The stream is set only after the whole map has been read, so a failed attempt is started
        // afresh by the next call.
        fMapStream = new KResourceStream(std::move(map));
    }
    if (fPreloadData && !fDataBuffer) {
        // The data area runs from its offset up to the map.
        const int32_t size = fMapOffset - fDataOffset;
        if (size < 0) FailDamaged();
        // The extra byte makes an empty data area still ask for a real block; a non-null
        // fDataBuffer is what marks the data as loaded.
        auto* buffer = static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(size) + 1));
        TFailureFrame frame;
        try {
            ReadAt(fDataOffset, buffer, size);
            frame.Remove();
        } catch (const TFailure& failure) { // the buffer is not kept
            FreeBlock(buffer);
            Failure(failure.Number(), failure.Message());
        }
        fDataBuffer = buffer;
        fDataBufferSize = size;
    }
}

// Answers an empty reference when the type or resource is absent, while a damaged map or length
// raises a failure. The key is an id or an index counted from 1, depending on the mode; Refill
// ignores it and looks for the id of the resource passed in.
KResourceRef KResourceFile::FindResource(OSType type, int16_t key, FindMode mode, KResource* refill,
                                         int32_t* count) {
    if (count) *count = 0;
    LoadMap();
    const MapReader map(fMapStream->GetStart(), fMapLength);

    // The type's entry.
    const int64_t typeList = map.U16(24);
    // Counts are stored as one less than the number: a stored 2 means three types, and 0xFFFF,
    // read as -1, means none.
    const int32_t types = static_cast<int16_t>(map.U16(typeList)) + 1;
    int32_t resources = 0;
    int64_t references = -1;
    for (int32_t t = 0; t < types; ++t) {
        // Type entries are 8 bytes each and follow the 2-byte count. With the type list at 28, the
        // second entry is at 28 + 2 + 8 = 38.
        const int64_t entry = typeList + 2 + 8 * int64_t(t);
        if (map.U32(entry) != type) continue;
        resources = static_cast<int16_t>(map.U16(entry + 4)) + 1;
        // The offset of the reference list counts from the start of the type list, not of the map.
        references = typeList + map.U16(entry + 6);
        break;
    }
    if (references < 0) return {};
    if (resources < 0) resources = 0;
    if (mode == FindMode::CountOnly) {
        if (count) *count = resources;
        return {};
    }
    // The whole reference list is checked here, before the search. CountOnly has already returned
    // by now, so a count does not depend on this check.
    map.Need(references, 12 * int64_t(resources));

    // The matching reference entry.
    int64_t dataAt = -1;
    int16_t id = 0;
    for (int32_t i = 0; i < resources; ++i) {
        const int64_t entry = references + 12 * int64_t(i);
        const int16_t entryId = static_cast<int16_t>(map.U16(entry));
        // The first match wins, so of two entries with the same id the later one can be reached
        // only by index.
        const bool match = (mode == FindMode::ById && entryId == key) ||
                           (mode == FindMode::ByIndex && i + 1 == key) ||
                           (mode == FindMode::Refill && refill && entryId == refill->GetId());
        if (!match) continue;
        id = entryId;
        // Only the low 24 bits are the offset into the data area: 0x20000100 gives 0x100, or 256.
        dataAt = map.U32(entry + 4) & 0xFFFFFF;
        break;
    }
    if (dataAt < 0) return {};

    // The data: a 32-bit length and the bytes.
    KResourceRef resource;
    // With preloaded data the bytes are copied into a new resource in every mode. Refill then
    // leaves the caller's object untouched, so callers must use the answer and not the object they
    // passed.
    if (fDataBuffer) {
        const MapReader data(fDataBuffer, fDataBufferSize);
        const int64_t length = data.U32(dataAt);
        data.Need(dataAt + 4, length);
        resource =
            KResourceRef::Adopt(new KResource(static_cast<int32_t>(length), id, fDataBuffer + dataAt + 4));
    } else {
        uint8_t lengthBytes[4];
        const int64_t at = int64_t(fDataOffset) + dataAt;
        ReadAt(at, lengthBytes, 4);
        const int64_t length = BigEndian32(lengthBytes);
        // This comes before the allocation and the cast, since a stored length can be anything up
        // to 32 bits. In a file of 1000 bytes with the length at 900, at most 96 bytes can follow.
        if (length > GetFileLength() - at - 4) FailDamaged();
        if (mode == FindMode::Refill) {
            // The old bytes are gone from here on, even if the read below fails.
            refill->SetSize(static_cast<int32_t>(length));
            resource = KResourceRef::Share(refill);
        } else {
            resource = KResourceRef::Adopt(new KResource(static_cast<int32_t>(length), id));
        }
        ReadAt(at + 4, resource->GetData(), static_cast<int32_t>(length));
    }
    resource->SetType(type);
    return resource;
}

// An id counts only in a slot that holds a resource, so an unused slot cannot match. The pointer
// is borrowed; GetCached shares it before handing it out.
KResource* KResourceFile::Cache::Find(int16_t id) const {
    for (int i = 0; i < size; ++i)
        if (entries[i].resource && entries[i].id == id) return entries[i].resource.Get();
    return nullptr;
}

void KResourceFile::Cache::Put(KResourceRef resource) {
    // The list that held the slot lives on as long as anyone still holds it.
    entries[next].id = resource->GetId();
    // The id was taken first because this move empties the parameter.
    entries[next].resource = std::move(resource);
    // Slots are reused in turn, so the resource put in earliest is replaced, however recently it
    // was asked for.
    next = (next + 1) % size;
}

// The cache compares ids but not types, so each cache must serve a single type, as GetResourceHere
// arranges.
KResourceRef KResourceFile::GetCached(Cache& cache, OSType type, int16_t id) {
    if (KResource* cached = cache.Find(id)) return KResourceRef::Share(cached);
    KResourceRef fresh = KResourceRef::Adopt(new KResource(0, id));
    KResourceRef found = FindResource(type, id, FindMode::Refill, fresh.Get());
    // A miss is not remembered: an absent id is searched for again at each request.
    if (!found) return {};
    // What FindResource answered is stored, not the fresh object, because with preloaded data the
    // two differ.
    cache.Put(found);
    return found;
}

KResourceRef KResourceFile::GetResourceHere(OSType type, int16_t id) {
    if (type == kStringListType) return GetCached(fStringListCache, type, id);
    if (type == kTextStyleType) {
        KResourceRef style = GetCached(fTextStyleCache, type, id);
        // Styles are handed out as copies, so a caller can change one without altering the cached
        // style. String lists are shared with the cache, so a change to one would be seen by later
        // callers.
        return style ? KResourceRef::Adopt(style->Clone()) : KResourceRef();
    }
    return FindResource(type, id, FindMode::ById);
}

// The search starts at this file and the first hit wins, so a resource here hides one with the
// same type and id further down the chain.
KResourceRef KResourceFile::GetResource(OSType type, int16_t id) {
    for (KResourceFile* file = this; file; file = file->fNextFile)
        if (KResourceRef found = file->GetResourceHere(type, id)) return found;
    return {};
}

// Looks in this file only and bypasses the caches.
KResourceRef KResourceFile::GetIndexedResource(OSType type, int16_t index) {
    return FindResource(type, index, FindMode::ByIndex);
}

int32_t KResourceFile::CountResources(OSType type) {
    int32_t count = 0;
    FindResource(type, 0, FindMode::CountOnly, nullptr, &count);
    return count;
}

// On false the text is left as it was. The first file in the chain that has the list decides: an
// index beyond its end is not looked for in later files.
bool KResourceFile::GetIndexedString(TString& text, int16_t listId, int16_t index) {
    KResourceRef list = GetResource(kStringListType, listId);
    if (!list) return false;
    const MapReader bytes(list->GetData(), list->GetSize());
    const int32_t count = static_cast<int16_t>(bytes.U16(0));
    if (index < 1 || index > count) return false;
    int64_t at = 2;
    // Each item is a length byte and its text, so earlier items must be stepped over. For the
    // bytes 00 02, 02 'N' 'o', 03 'Y' 'e' 's', index 2 gives at = 2 + 1 + 2 = 5, where the length
    // 3 is found.
    for (int32_t i = 1; i < index; ++i) at += 1 + bytes.U8(at);
    const uint8_t length = bytes.U8(at);
    bytes.Need(at + 1, length);
    TString255 item;
    item.SetBytes(list->GetData() + at + 1, length);
    ResolveResourceText(item);
    text.Assign(item);
    return true;
}

// The map is not read here, so a file with a damaged map can still open and fails only at its
// first lookup.
KResourceFile* OpenResourceFile(const char* path) {
    TFailureFrame frame;
    try {
        auto* file = new KResourceFile(path);
        frame.Remove();
        return file;
    } catch (const TFailure& failure) { // a file that cannot be opened answers null
        PassOnAbort(failure);
        return nullptr;
    }
}

void CloseResourceFile(KResourceFile* file) {
    if (file) file->Release();
}

// The current chain -------------------------------------------------------------------------------

namespace {
// Without a context there is no chain, and the functions below then answer empty, zero or an empty
// string.
KResourceFile* CurrentChain() {
    KAppContext* context = GetAppContext();
    return context ? context->GetCurrentChain() : nullptr;
}
} // namespace

KResourceRef GetResource(OSType type, int16_t id) {
    KResourceFile* file = CurrentChain();
    return file ? file->GetResource(type, id) : KResourceRef();
}

// Only the first file of the chain is asked, unlike GetResource; CountResources has the same
// reach, so its count fits these indexes.
KResourceRef GetIndexedResource(OSType type, int16_t index) {
    KResourceFile* file = CurrentChain();
    return file ? file->GetIndexedResource(type, index) : KResourceRef();
}

int32_t CountResources(OSType type) {
    KResourceFile* file = CurrentChain();
    return file ? file->CountResources(type) : 0;
}

void GetIndexedString(TString& text, int16_t listId, int16_t index) {
    KResourceFile* file = CurrentChain();
    // Unlike the method, which leaves the text alone on a miss, this empties it.
    if (!file || !file->GetIndexedString(text, listId, index)) text.SetText("");
}

void GetResourceString(TString& text, int16_t id) {
    // Clearing first means that a missing resource leaves an empty string and not the caller's old
    // text.
    text.SetText("");
    KResourceRef resource = GetResource(kStringType, id);
    if (!resource) return;
    const MapReader bytes(resource->GetData(), resource->GetSize());
    const uint8_t length = bytes.U8(0);
    // The length byte must agree with the resource's size: a length of 5 needs at least 6 bytes.
    // An empty resource already fails at the read of the length.
    bytes.Need(1, length);
    TString255 item;
    item.SetBytes(resource->GetData() + 1, length);
    ResolveResourceText(item);
    text.Assign(item);
}
