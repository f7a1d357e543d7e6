// foundation/ObjectStream.cpp - reading and writing tagged object references.
#include "foundation/ObjectStream.h"

#include "foundation/Failure.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"

#include <cassert>
#include <cstring>
#include <memory>

namespace object_stream_detail {

// Object streams keep readers of their own: a stream that ends inside an object fails 17003
// (nothing left to read), where the resource file's big-endian readers raise -39.

/// Reads exactly `count` bytes; a stream that ends first raises 17003. Without a failure frame
/// the missing bytes read as zeros.
void ReadExactly(TStream& stream, uint8_t* bytes, int32_t count) {
    std::memset(bytes, 0, static_cast<size_t>(count));
    if (stream.Read(bytes, count) != count) stream.Fail(kStreamNothingLeft);
}

int16_t ReadBigEndianShort(TStream& stream) {
    uint8_t b[2];
    ReadExactly(stream, b, 2);
    return static_cast<int16_t>((b[0] << 8) | b[1]);
}

uint32_t ReadBigEndianUnsigned(TStream& stream) {
    uint8_t b[4];
    ReadExactly(stream, b, 4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

int32_t ReadBigEndianLong(TStream& stream) {
    return static_cast<int32_t>(ReadBigEndianUnsigned(stream));
}

/// A length byte and that many characters.
void ReadCountedString(TStream& stream, TString255& text) {
    uint8_t length = 0;
    ReadExactly(stream, &length, 1);
    uint8_t bytes[255];
    ReadExactly(stream, bytes, length);
    text.SetBytes(bytes, length);
}

/// The end of an object's data, p + length, after checking that the length covers the header
/// and the name it holds and stays within the stream. Raises 17002 for a damaged length; answers
/// -1 when the failure returned (no frame installed).
int32_t CheckedObjectEnd(TStream& stream, int32_t lengthPosition, int32_t length, int32_t nameLength) {
    const int64_t end = int64_t{lengthPosition} + length;
    if (length < kObjectHeaderBytes + nameLength || end > stream.GetLength()) {
        stream.Fail(kStreamOutOfRange);
        return -1;
    }
    return static_cast<int32_t>(end);
}

/// Objects whose data the calling thread is reading, outermost first.
thread_local int32_t gNesting = 0;

/// Counts one level of nesting while alive.
class TNestingLevel {
public:
    TNestingLevel() { ++gNesting; }
    ~TNestingLevel() { --gNesting; }
    TNestingLevel(const TNestingLevel&) = delete;
    TNestingLevel& operator=(const TNestingLevel&) = delete;
};

/// Lets the new object read its data; on failure deletes it and passes the failure on. Data
/// read beyond the object's end means the stream is damaged (17002).
KObject* ReadObjectData(TStream& stream, std::unique_ptr<KObject> object, int32_t end) {
    TNestingLevel level;
    TFailureFrame frame;
    try {
        object->ReadFrom(stream);
        if (stream.GetPosition() > end) stream.Fail(kStreamOutOfRange);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read object is ours to delete
        object.reset();
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
    return object.release();
}

void PutBigEndian(uint8_t* bytes, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

} // namespace object_stream_detail

// KObjectTable Definition

int32_t KObjectTable::AddObject(KObject* object, Replace replace, bool& added) {
    if (const int32_t id = fObjects.IndexOf(object)) {
        added = replace == Replace::Yes;
        if (added) fObjects.SetAt(id, object);
        return id;
    }
    fObjects.Append(object);
    added = true;
    return fObjects.Count();
}

KObjectTable*& CurrentObjectTable() {
    static KObjectTable* current = nullptr;
    return current;
}

bool IsInCurrentObjectTable(const KObject* object) {
    const KObjectTable* table = CurrentObjectTable();
    if (!table) return false;
    for (int32_t id = 1; id <= table->Count(); ++id)
        if (table->GetObject(id) == object) return true;
    return false;
}

// Reading

TStream& ReadObjectRef(TStream& stream, KObject*& object) {
    namespace detail = object_stream_detail;
    object = nullptr;

    // Tag: nothing, a back reference, or a new object.
    const int16_t tag = detail::ReadBigEndianShort(stream);
    if (tag == kObjectTagBackReference) {
        const int32_t id = detail::ReadBigEndianLong(stream);
        if (const KObjectTable* table = CurrentObjectTable()) object = table->GetObject(id);
        return stream;
    }
    if (tag != kObjectTagClassName && tag != kObjectTagClassKey) return stream;

    // Header: key, length and class name, checked against the stream.
    const uint32_t key = detail::ReadBigEndianUnsigned(stream);
    const int32_t lengthPosition = stream.GetPosition();
    const int32_t length = detail::ReadBigEndianLong(stream);
    TString255 className;
    detail::ReadCountedString(stream, className);
    const int32_t end = detail::CheckedObjectEnd(stream, lengthPosition, length, className.GetByteLength());
    if (end < 0) return stream;
    if (detail::gNesting >= kMaxObjectNesting) {
        // Only damage nests this deep; reading on would exhaust the stack.
        stream.Fail(kStreamOutOfRange);
        return stream;
    }

    // The object, by name or by key; without one its bytes are skipped.
    std::unique_ptr<KObject> made;
    if (tag == kObjectTagClassKey) {
        made = NewObjectByKeyOrName(key, className.GetText());
    } else if (className.GetByteLength() != 0) {
        made = NewObjectByClassName(className.GetText());
    }
    if (!made) {
        stream.Seek(end, SeekMode::FromStart);
        return stream;
    }

    // Its data.
    object = detail::ReadObjectData(stream, std::move(made), end);
    return stream;
}

// TObjectStreamWriter Definition

TObjectStreamWriter::TObjectStreamWriter(TStream& stream) : fStream(stream) {}

void TObjectStreamWriter::WriteBytes(const void* bytes, int32_t count) {
    fStream.Write(bytes, count);
}

void TObjectStreamWriter::WriteLong(int32_t value) {
    uint8_t b[4];
    object_stream_detail::PutBigEndian(b, static_cast<uint32_t>(value), 4);
    WriteBytes(b, 4);
}

void TObjectStreamWriter::WriteShort(int16_t value) {
    uint8_t b[2];
    object_stream_detail::PutBigEndian(b, static_cast<uint16_t>(value), 2);
    WriteBytes(b, 2);
}

void TObjectStreamWriter::WriteByte(uint8_t value) {
    WriteBytes(&value, 1);
}

void TObjectStreamWriter::WriteBoolean(bool value) {
    WriteByte(value ? 1 : 0);
}

void TObjectStreamWriter::WriteOSType(uint32_t type) {
    WriteLong(static_cast<int32_t>(type));
}

void TObjectStreamWriter::WriteRect16(const Rect16& rect) {
    WriteShort(rect.top);
    WriteShort(rect.left);
    WriteShort(rect.bottom);
    WriteShort(rect.right);
}

void TObjectStreamWriter::WritePoint32(const Point32& point) {
    WriteLong(point.v);
    WriteLong(point.h);
}

void TObjectStreamWriter::WriteRect32(const Rect32& rect) {
    WriteLong(rect.top);
    WriteLong(rect.left);
    WriteLong(rect.bottom);
    WriteLong(rect.right);
}

void TObjectStreamWriter::WritePString(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length > 255) {
        Failure(-7, 0);
        return;
    }
    uint8_t bytes[256];
    bytes[0] = static_cast<uint8_t>(length);
    if (length) std::memcpy(bytes + 1, text, length);
    WriteBytes(bytes, static_cast<int32_t>(length + 1));
}

void TObjectStreamWriter::WriteNullRef() {
    WriteShort(kObjectTagNone);
}

void TObjectStreamWriter::WriteBackRef(int32_t id) {
    WriteShort(kObjectTagBackReference);
    WriteLong(id);
}

void TObjectStreamWriter::BeginObjectByName(const char* className) {
    BeginObject(kObjectTagClassName, 0, className);
}

void TObjectStreamWriter::BeginObjectByKey(uint32_t key, const char* className) {
    BeginObject(kObjectTagClassKey, key, className);
}

void TObjectStreamWriter::BeginObject(int16_t tag, uint32_t key, const char* className) {
    if (className && std::strlen(className) > static_cast<size_t>(kMaxClassNameLength)) {
        Failure(-7, 0); // no class of that name can be registered
        return;
    }
    WriteShort(tag);
    WriteOSType(key);
    const int32_t lengthPosition = fStream.GetPosition();
    fOpenObjects.InsertAt(fOpenObjects.Count() + 1, &lengthPosition);
    WriteLong(0); // filled in by EndObject
    WritePString(className);
}

void TObjectStreamWriter::EndObject() {
    assert(fOpenObjects.Count() > 0 && "EndObject without an open object");
    int32_t lengthPosition = 0;
    std::memcpy(&lengthPosition, fOpenObjects.LastElement(), sizeof lengthPosition);
    fOpenObjects.DeleteAt(fOpenObjects.Count());

    const int32_t end = fStream.GetPosition();
    fStream.Seek(lengthPosition, SeekMode::FromStart);
    WriteLong(end - lengthPosition);
    fStream.Seek(end, SeekMode::FromStart);
}
