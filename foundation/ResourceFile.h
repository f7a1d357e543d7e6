// foundation/ResourceFile.h - resource files in the classic resource-fork layout, the loaded
// resource, resource streams with their big-endian readers, and the lookups of the current chain.
//
// A resource file is a header, a data area (each resource a 32-bit length and its bytes) and a
// map (type list, reference lists), all big-endian. Files form chains: a lookup asks the first
// file and goes on to the next one while the resource is missing. The current chain belongs to
// the calling thread's application context (AppContext.h).
//
// Loaded resources are reference counted: whoever holds a `KResourceRef` keeps the resource
// alive, so a string list handed out from a file's cache stays valid after the cache has moved
// on to other lists. Every count and offset read from a file is checked against the file's size;
// a damaged file raises `kResourceFileDamaged`.
#pragma once

#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <utility>

struct Rect16;
struct Rect32;
struct Point32;
class KResourceFile;
class KAppContext;

/// A four-character code ('STR#'), first character in the high byte.
using OSType = uint32_t;

/// Raised when a count or offset of a resource file, or a length inside a resource, points
/// past the end of its bytes (the end-of-file failure).
constexpr int16_t kResourceFileDamaged = -39;
/// Raised by `KResourceFileScope` for a null file.
constexpr int16_t kNoResourceFile = -30009;

// ------------------------------------------------------------------------------------------------
// KResource
// ------------------------------------------------------------------------------------------------

/// A loaded resource: its bytes (owned, from the program's allocator), size, id and type.
/// Reference counted: made with a count of 1; `Release` to 0 deletes it.
class KResource {
public:
    /// Allocates `size` bytes (none for 0) for resource `id`; type '????'.
    KResource(int32_t size, int16_t id);
    /// A copy of `size` bytes.
    KResource(int32_t size, int16_t id, const void* bytes);
    /// Frees the data.
    virtual ~KResource();
    KResource(const KResource&) = delete;
    KResource& operator=(const KResource&) = delete;

    /// Frees the data and allocates a new block of `size` bytes (none for 0), not cleared.
    virtual void SetSize(int32_t size);
    /// A new resource (count 1) with a copy of data, id and type.
    KResource* Clone() const;

    void AddRef() { ++fRefCount; }
    /// Deletes the resource when the count reaches 0; answers the new count.
    int32_t Release();
    int32_t GetRefCount() const { return fRefCount; }

    uint8_t* GetData() const { return fData; }
    int32_t GetSize() const { return fSize; }
    int16_t GetId() const { return fId; }
    OSType GetType() const { return fType; }
    void SetType(OSType type) { fType = type; }

private:
    uint8_t* fData = nullptr;
    int32_t fSize = 0;
    int16_t fId;
    OSType fType = 0x3F3F3F3F; // '????' until set
    int32_t fRefCount = 1;
};

/// A counted reference to a `KResource`; null when a lookup found nothing.
class KResourceRef {
public:
    KResourceRef() = default;
    /// Takes over one reference that the caller holds (a new resource's first one).
    static KResourceRef Adopt(KResource* resource) { return KResourceRef(resource); }
    /// Adds a reference of its own.
    static KResourceRef Share(KResource* resource) {
        if (resource) resource->AddRef();
        return KResourceRef(resource);
    }
    KResourceRef(const KResourceRef& other) : fResource(other.fResource) {
        if (fResource) fResource->AddRef();
    }
    KResourceRef(KResourceRef&& other) noexcept : fResource(std::exchange(other.fResource, nullptr)) {}
    KResourceRef& operator=(KResourceRef other) noexcept {
        std::swap(fResource, other.fResource);
        return *this;
    }
    ~KResourceRef() {
        if (fResource) fResource->Release();
    }

    KResource* Get() const { return fResource; }
    KResource* operator->() const { return fResource; }
    KResource& operator*() const { return *fResource; }
    explicit operator bool() const { return fResource != nullptr; }
    /// Hands the reference over to the caller.
    KResource* Detach() { return std::exchange(fResource, nullptr); }

private:
    explicit KResourceRef(KResource* resource) : fResource(resource) {}
    KResource* fResource = nullptr;
};

// ------------------------------------------------------------------------------------------------
// Resource streams and the big-endian readers
// ------------------------------------------------------------------------------------------------

/// A memory stream that the big-endian readers below read.
class KMemoryStreamBE : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
};

/// A read stream over a resource's bytes; holds a reference to the resource.
class KResourceStream : public KMemoryStreamBE {
public:
    explicit KResourceStream(KResourceRef resource);
    ~KResourceStream() override;
    KResource* GetResource() const { return fResource.Get(); }

private:
    KResourceRef fResource;
};

/// A new stream over the resource; null when out of memory (or for a null resource).
KResourceStream* NewResourceStream(KResourceRef resource);

/// Byte order reversal.
constexpr uint32_t SwapLong(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
constexpr uint16_t SwapShort(uint16_t value) {
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}
/// The big-endian value at `p` (resource data is big-endian); the caller checked the bytes exist.
constexpr uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
constexpr uint16_t BigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Each reader takes the stream and an out value and answers the stream. A read that finds too
// few bytes left raises `kResourceFileDamaged`.
TStream& ReadLong(TStream& stream, int32_t& value);
TStream& ReadShort(TStream& stream, int16_t& value);
TStream& ReadByte(TStream& stream, uint8_t& value);
TStream& ReadBoolean(TStream& stream, bool& value);
TStream& ReadOSType(TStream& stream, OSType& value);
/// Top, left, bottom, right (16 bits each).
TStream& ReadRect16(TStream& stream, Rect16& value);
/// Vertical, horizontal (32 bits each).
TStream& ReadPoint32(TStream& stream, Point32& value);
/// Top, left, bottom, right (32 bits each).
TStream& ReadRect32(TStream& stream, Rect32& value);
/// A length byte and that many characters; empty for length 0. A text longer than the string's
/// capacity raises -7 (as `TString::SetBytes`).
TStream& ReadPString(TStream& stream, TString& value);

/// The text as the platform shows it: a text that begins with "@" keeps only the part after
/// "@W" up to the next "@" (empty without "@W"); then every character goes through the incoming
/// character translation.
void ResolveResourceText(TString& text);

// ------------------------------------------------------------------------------------------------
// KResourceFile
// ------------------------------------------------------------------------------------------------

/// How `KResourceFile::FindResource` matches a reference entry.
enum class FindMode : int32_t {
    ById = 1,      ///< the key is the id
    ByIndex = 2,   ///< the key is the 1-based position in the type's list
    CountOnly = 4, ///< answers only the count of the type
    Refill = 5,    ///< reads into the given resource, found by its id
};

/// A resource file opened for reading. Reference counted like every stream: made with a count
/// of 1 and deleted when `Release` brings it to 0. Registers itself under its file number in the
/// application context of the thread that makes it. Used by one thread at a time.
class KResourceFile : public TFileStream {
public:
    static constexpr int kStringListCacheSize = 200;
    static constexpr int kTextStyleCacheSize = 100;

    /// Opens `path` for reading (raises -43 when it cannot be opened).
    explicit KResourceFile(const char* path);
    ~KResourceFile() override;

    /// The item `index` (1-based) of 'STR#' `listId` found through `GetResource`, through
    /// `ResolveResourceText`; false (`text` untouched) when the list is missing or the index is
    /// outside 1..count.
    virtual bool GetIndexedString(TString& text, int16_t listId, int16_t index);

    /// Looks the resource up in this file only (see `FindMode`). `refill` is the resource that
    /// `FindMode::Refill` resizes and fills; `count` receives the count for `FindMode::CountOnly`.
    /// Answers null when nothing matches (and for CountOnly).
    KResourceRef FindResource(OSType type, int16_t key, FindMode mode, KResource* refill = nullptr,
                              int32_t* count = nullptr);
    /// The resource from this file or, when missing, from the next files of the chain. 'STR#'
    /// lists come from the file's cache of 200 (the same object for every reader); 'TxSt'
    /// styles through the cache of 100 as a fresh copy for each caller.
    KResourceRef GetResource(OSType type, int16_t id);
    /// The `index`-th (1-based) resource of the type in this file only.
    KResourceRef GetIndexedResource(OSType type, int16_t index);
    /// How many resources of the type this file holds (0 when the type is absent).
    int32_t CountResources(OSType type);

    /// Takes `number` (lookups by number find the file under it from now on) and gives one
    /// number back to the context's counter (unless it is 0).
    void SetFileNumber(int16_t number);
    int16_t GetFileNumber() const { return fFileNumber; }
    /// The next file of the chain (not owned); null at the end.
    KResourceFile* GetNextFile() const { return fNextFile; }
    void SetNextFile(KResourceFile* next) { fNextFile = next; }
    /// When on, the whole data area is read into memory on the next lookup. Off at start.
    void SetPreloadData(bool on) { fPreloadData = on; }

private:
    friend class KAppContext;
    struct CacheEntry {
        int16_t id = -1;
        KResourceRef resource;
    };
    struct Cache {
        CacheEntry* entries;
        int size;
        int next = 0; // the slot replaced next, round-robin in the order of filling
        KResource* Find(int16_t id) const;
        void Put(KResourceRef resource);
    };
    KResourceRef GetCached(Cache& cache, OSType type, int16_t id);
    KResourceRef GetResourceHere(OSType type, int16_t id);
    void LoadMap();
    void ReadAt(int64_t offset, void* bytes, int32_t count);

    KResourceStream* fMapStream = nullptr;
    bool fKeepMapInMemory = true;
    bool fPreloadData = false;
    uint8_t* fDataBuffer = nullptr;
    int32_t fDataBufferSize = 0;
    int32_t fMapOffset = 0;
    int32_t fDataOffset = 0;
    int32_t fMapLength = 0;
    KResourceFile* fNextFile = nullptr;
    int16_t fFileNumber = 0;
    KAppContext* fContext = nullptr; // where the file registered itself
    CacheEntry fStringLists[kStringListCacheSize];
    CacheEntry fTextStyles[kTextStyleCacheSize];
    Cache fStringListCache{fStringLists, kStringListCacheSize};
    Cache fTextStyleCache{fTextStyles, kTextStyleCacheSize};
};

/// Makes a resource file of `path`; null when it cannot be opened.
KResourceFile* OpenResourceFile(const char* path);
/// `Release` (null is ignored).
void CloseResourceFile(KResourceFile* file);

// ------------------------------------------------------------------------------------------------
// Lookups of the calling thread's current chain
// ------------------------------------------------------------------------------------------------

/// From the first file of the current chain on; null when no chain is current.
KResourceRef GetResource(OSType type, int16_t id);
/// The first file of the chain only.
KResourceRef GetIndexedResource(OSType type, int16_t index);
/// The first file of the chain only; 0 without a chain.
int32_t CountResources(OSType type);
/// The first file's `GetIndexedString`; `text` is empty when there is no chain or no such item.
void GetIndexedString(TString& text, int16_t listId, int16_t index);
/// The counted string of 'STR ' `id` through `ResolveResourceText`; empty when missing.
void GetResourceString(TString& text, int16_t id);
