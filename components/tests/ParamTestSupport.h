// Test helpers for parameter blocks: a block over its own buffer, stand-ins for the objects
// behind map parameters (counted, so that leaks and double releases show), and 'pMAP' bytes.
#pragma once

#include "components/TParamBlock.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TTokenObject.h"
#include "foundation/tests/ResourceFileBuilder.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace param_test {

inline int gLiveObjects = 0;

/// The object behind a 'minf' parameter: one integer under 'valu'.
class TTestRecord : public TTokenObject {
public:
    TTestRecord() { ++gLiveObjects; }
    ~TTestRecord() override { --gLiveObjects; }
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'valu') return TTokenObject::ReadToken(key, stream);
        fValue = ReadIntToken(stream);
        return true;
    }
    void WriteTokens(TStream& stream) override { WriteIntToken(stream, 'valu', fValue); }
    int32_t fValue = 0;
};

/// The object behind an 'mptr' or 'mvtr' parameter: a record with a user list.
class TTestMap final : public TTestRecord, public TSharedObjectUsers {
public:
    explicit TTestMap(OSType type) : fType(type) {}
    void* CloneForUser() override {
        auto* copy = new TTestMap(fType);
        copy->fValue = fValue;
        return copy;
    }
    void* TakeOver() override { return this; }
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }
    OSType fType;
};

inline TTokenObject* NewTestObject(OSType type) {
    switch (type) {
    case 'minf':
        return new TTestRecord;
    case 'mptr':
    case 'mvtr':
        return new TTestMap(type);
    default:
        return nullptr;
    }
}

/// Installs the stand-ins for a test and removes them after it.
class ObjectMakerScope {
public:
    ObjectMakerScope() { SetParamObjectMaker(&NewTestObject); }
    ~ObjectMakerScope() { SetParamObjectMaker(nullptr); }
};

struct Param {
    OSType key;
    OSType type;
    uint32_t flags = 0;
};

inline std::unique_ptr<TDynamicArray> MakeMap(const std::vector<Param>& params) {
    std::unique_ptr<TDynamicArray> map = NewParamMap();
    for (const Param& p : params) AppendParamEntry(*map, p.key, p.type, p.flags);
    return map;
}

/// A block over its own zeroed, pointer-aligned buffer.
class TTestBlock final : public TParamBlock {
public:
    explicit TTestBlock(const std::vector<Param>& params) : fMapOwned(MakeMap(params)) {
        std::memset(fBuffer, 0, sizeof fBuffer);
    }
    uint8_t* GetParamBlock() override { return fBuffer; }
    TDynamicArray* GetParamMap() override { return fMapOwned.get(); }
    /// The value at the offset of `key`.
    template <class T>
    T Get(OSType key) {
        T value{};
        GetParam(key, &value);
        return value;
    }
    template <class T>
    void Set(OSType key, const T& value) {
        SetParam(key, &value);
    }
    uint8_t* Slot(OSType key) {
        OSType type;
        int32_t offset;
        return FindParam(key, type, offset) ? fBuffer + offset : nullptr;
    }

private:
    std::unique_ptr<TDynamicArray> fMapOwned;
    alignas(8) uint8_t fBuffer[2048];
};

/// A 'pMAP' resource: 44-byte entries of key, type, flags and a length-prefixed name.
inline resource_test::Bytes PMapBytes(const std::vector<Param>& params, const std::string& name = "") {
    resource_test::Bytes b;
    for (const Param& p : params) {
        resource_test::Put32(b, p.key);
        resource_test::Put32(b, p.type);
        resource_test::Put32(b, p.flags);
        b.push_back(static_cast<uint8_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        b.insert(b.end(), 31 - name.size(), 0);
    }
    return b;
}

} // namespace param_test
