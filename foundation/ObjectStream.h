// foundation/ObjectStream.h - tagged object references in big-endian streams.
//
// 'View' resources hold trees of objects, each written as a tagged reference: nothing, a back
// reference into the current object table, or a new object of a class named by its class name or
// its stream key, followed by the object's own data. `ReadObjectRef` reads one reference and
// makes the object through the class registry; `TObjectStreamWriter` writes the same layout
// (the resource compiler writes 'View' resources with it).
//
// Reference layout, big-endian: tag (16 bits signed); tag 1: the id (32 bits); tags 2 and 3:
// the key (4CC, only tag 3 interprets it), the length (32 bits: bytes from the first byte of
// the length field to the end of the object's data), the class name (a length byte and that
// many characters, possibly none), then the object's data.
#pragma once

#include "foundation/KObject.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class TStream;
struct Rect16;
struct Point32;
struct Rect32;

/// Tags of a tagged object reference. Any other tag reads as no object.
constexpr int16_t kObjectTagNone = 0;
constexpr int16_t kObjectTagBackReference = 1;
constexpr int16_t kObjectTagClassName = 2;
constexpr int16_t kObjectTagClassKey = 3;

/// Bytes an object's length counts before its data: the length field and the name's length byte.
constexpr int32_t kObjectHeaderBytes = 4 + 1;

/// The deepest nesting of objects a stream may hold: an object at a deeper level is damage.
constexpr int32_t kMaxObjectNesting = 256;

/// Objects by 1-based id, for back references. Does not own its objects.
class KObjectTable {
public:
    /// Whether `AddObject` overwrites the entry of an object already in the table.
    enum class Replace { No, Yes };

    KObjectTable() = default;
    /// Frees the list, not the objects.
    ~KObjectTable() = default;
    KObjectTable(const KObjectTable&) = delete;
    KObjectTable& operator=(const KObjectTable&) = delete;

    /// An object already in the table keeps its id, which is answered; `added` is true only with
    /// `Replace::Yes` (the entry is overwritten with the same object). Otherwise the object is
    /// appended, `added` is true and its id (the new count) is answered.
    int32_t AddObject(KObject* object, Replace replace, bool& added);
    /// The object with that id; null outside 1..count.
    KObject* GetObject(int32_t id) const { return static_cast<KObject*>(fObjects.At(id)); }
    int32_t Count() const { return fObjects.Count(); }

private:
    TPointerList fObjects;
};

/// The process-wide table that back references resolve against (not owned); null except while
/// a drawer list is read.
KObjectTable*& CurrentObjectTable();

/// Whether the object is in the current object table: a back reference shares it, so whoever
/// read the reference does not own it. False without a current table.
bool IsInCurrentObjectTable(const KObject* object);

/// Makes a table current for its lifetime and puts the previous one back, also on failure.
class TCurrentObjectTableScope {
public:
    explicit TCurrentObjectTableScope(KObjectTable* table) : fPrevious(CurrentObjectTable()) {
        CurrentObjectTable() = table;
    }
    ~TCurrentObjectTableScope() { CurrentObjectTable() = fPrevious; }
    TCurrentObjectTableScope(const TCurrentObjectTableScope&) = delete;
    TCurrentObjectTableScope& operator=(const TCurrentObjectTableScope&) = delete;

private:
    KObjectTable* fPrevious;
};

/// Reads one tagged object reference at the stream's position into `object`:
/// - tag 0, or a tag other than 0..3: null; only the two tag bytes are read;
/// - tag 1: the object of that id in the current object table, shared, not owned by the caller;
///   null without a current table or outside 1..count;
/// - tag 2: a new object of the named class (-30011 when not registered); an empty name skips
///   the object's bytes and gives null;
/// - tag 3: a new object of the named class, or of the key's class when the name is empty
///   (-30011, -30012); should none result, the object's bytes are skipped.
/// A new object reads its data with `ReadFrom` and belongs to the caller; it is entered in no
/// table. A failure in `ReadFrom` deletes it, leaves `object` null and passes on unchanged.
/// Damaged input fails before anything is made: a read past the end of the stream raises 17003,
/// a length shorter than the name it covers or reaching past the end of the stream raises 17002,
/// and so does data that `ReadFrom` reads beyond the object's length, or an object nested more
/// than `kMaxObjectNesting` levels deep.
TStream& ReadObjectRef(TStream& stream, KObject*& object);

/// Writes what the big-endian readers and `ReadObjectRef` read, in the same layout. Each field
/// writer mirrors the reader of the same name; objects are written between `BeginObjectByName`
/// or `BeginObjectByKey` and `EndObject`, which fills in the length, and nest freely. Failures
/// of the stream pass on.
class TObjectStreamWriter {
public:
    /// Writes at the stream's position; the stream must be writable and seekable.
    explicit TObjectStreamWriter(TStream& stream);
    TObjectStreamWriter(const TObjectStreamWriter&) = delete;
    TObjectStreamWriter& operator=(const TObjectStreamWriter&) = delete;

    TStream& GetStream() const { return fStream; }

    // Fields -----------------------------------------------------------------------------------

    void WriteLong(int32_t value);
    void WriteShort(int16_t value);
    void WriteByte(uint8_t value);
    /// One byte, 1 or 0.
    void WriteBoolean(bool value);
    void WriteOSType(uint32_t type);
    /// Top, left, bottom, right, 16 bits each.
    void WriteRect16(const Rect16& rect);
    /// Vertical, then horizontal, 32 bits each.
    void WritePoint32(const Point32& point);
    /// Top, left, bottom, right, 32 bits each.
    void WriteRect32(const Rect32& rect);
    /// A length byte and the bytes; a text over 255 bytes raises -7 and writes nothing. Null
    /// writes an empty string.
    void WritePString(const char* text);

    // Tagged references ------------------------------------------------------------------------

    /// Tag 0.
    void WriteNullRef();
    /// Tag 1 and the 1-based id in the object table current when the stream is read.
    void WriteBackRef(int32_t id);
    /// Tag 2, a key of 0, the length (filled in by `EndObject`) and the class name. An empty name
    /// makes an object the reader skips. A name over 31 characters raises -7 and writes nothing.
    void BeginObjectByName(const char* className);
    /// Tag 3, the key, the length and the class name: with a name, the name decides the class;
    /// null or empty leaves it to the key. A name over 31 characters raises -7.
    void BeginObjectByKey(uint32_t key, const char* className = nullptr);
    /// Ends the innermost open object: its length field is filled in and the position returns
    /// to the end of its data.
    void EndObject();
    /// Objects begun and not yet ended.
    int32_t GetOpenObjectCount() const { return fOpenObjects.Count(); }

private:
    void BeginObject(int16_t tag, uint32_t key, const char* className);
    void WriteBytes(const void* bytes, int32_t count);

    TStream& fStream;
    TDynamicArray fOpenObjects{sizeof(int32_t)}; ///< positions of the open length fields
};
