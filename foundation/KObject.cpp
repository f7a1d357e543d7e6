// foundation/KObject.cpp - the root object, the class registry and the stream-key table.
#include "foundation/KObject.h"

#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/TPointerList.h"

#include <cstring>

// KObject Definition

KObject::~KObject() = default;

void KObject::Changed(int32_t, KObject*) {}

bool KObject::BooleanQuery() {
    return true;
}

void KObject::ReadFrom(TStream&) {}

// KClassCreator Definition

KClassCreator::KClassCreator(const char* name) : fClassName(name) {
    fClassName.ToUpper();
}

bool KClassCreator::ShouldReregisterClass() const {
    return false;
}

// Class Registry Definition

namespace class_registry_detail {

constexpr int kBucketCount = 256;

/// The buckets, made on the first registration. Static initialisers of other files register
/// classes, so this is a constant-initialised pointer rather than an object with a constructor.
/// The registry lives as long as the program.
TPointerList* gBuckets = nullptr;

TPointerList& BucketOf(const char* upperName) {
    if (!gBuckets) gBuckets = new TPointerList[kBucketCount];
    return gBuckets[ClassNameHash(upperName)];
}

/// The creator of an upper-cased name and its 1-based position in the bucket; null and 0 when
/// none. Answers null before the first registration without making the buckets.
KClassCreator* FindCreator(const char* upperName, int32_t* position = nullptr) {
    if (!gBuckets) return nullptr;
    const TPointerList& bucket = gBuckets[ClassNameHash(upperName)];
    for (int32_t i = 1; i <= bucket.Count(); ++i) {
        auto* creator = static_cast<KClassCreator*>(bucket.At(i));
        if (std::strcmp(creator->GetClassName().GetText(), upperName) == 0) {
            if (position) *position = i;
            return creator;
        }
    }
    return nullptr;
}

/// One stream key and its class name.
struct TClassKeyRecord {
    uint32_t key = 0;
    TString31 className;
};

/// The key table: records in registration order, freed at exit. Made on first use, since static
/// initialisers of other files may register keys.
class TClassKeyTable {
public:
    TClassKeyTable() = default;
    ~TClassKeyTable() {
        fRecords.FreeAll([](void* record) { delete static_cast<TClassKeyRecord*>(record); });
    }
    TClassKeyTable(const TClassKeyTable&) = delete;
    TClassKeyTable& operator=(const TClassKeyTable&) = delete;

    TClassKeyRecord* Find(uint32_t key) const {
        for (int32_t i = 1; i <= fRecords.Count(); ++i) {
            auto* record = static_cast<TClassKeyRecord*>(fRecords.At(i));
            if (record->key == key) return record;
        }
        return nullptr;
    }
    /// The key's record, appended when missing.
    TClassKeyRecord& Obtain(uint32_t key) {
        if (TClassKeyRecord* record = Find(key)) return *record;
        auto record = std::make_unique<TClassKeyRecord>();
        record->key = key;
        fRecords.Append(record.get()); // may raise -108; the record is then freed here
        return *record.release();
    }

private:
    TPointerList fRecords;
};

TClassKeyTable& KeyTable() {
    static TClassKeyTable table;
    return table;
}

} // namespace class_registry_detail

uint8_t ClassNameHash(const char* name) {
    uint16_t sum = 0;
    for (size_t i = 0; name[i] != 0; ++i) {
        const auto widened = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(name[i])));
        const auto shifted = static_cast<uint16_t>(widened << (i % 8));
        const auto high = static_cast<uint16_t>(static_cast<int16_t>(shifted) >> 8);
        sum ^= static_cast<uint16_t>(shifted | high);
    }
    return static_cast<uint8_t>(sum & 0xFF);
}

int32_t RegisterClassCreator(KClassCreator* creator) {
    const char* name = creator->GetClassName().GetText();
    int32_t position = 0;
    if (KClassCreator* registered = class_registry_detail::FindCreator(name, &position)) {
        if (registered == creator || !registered->ShouldReregisterClass()) return position;
        class_registry_detail::BucketOf(name).SetAt(position, creator);
        return position;
    }
    TPointerList& bucket = class_registry_detail::BucketOf(name);
    bucket.Append(creator);
    return bucket.Count();
}

std::unique_ptr<KObject> NewObjectByName(const char* name) {
    if (!name || std::strlen(name) > static_cast<size_t>(kMaxClassNameLength)) return nullptr;
    TString31 upper(name);
    upper.ToUpper();
    const KClassCreator* creator = class_registry_detail::FindCreator(upper.GetText());
    if (!creator) return nullptr;
    return std::unique_ptr<KObject>(FailIfNull(creator->Create()));
}

std::unique_ptr<KObject> NewObjectByClassName(const char* name) {
    std::unique_ptr<KObject> object = NewObjectByName(name);
    if (!object) {
        // The name may be longer than the parameter text holds: keep what fits.
        const size_t length = name ? std::strlen(name) : 0;
        const auto kept = static_cast<int32_t>(length < static_cast<size_t>(FailureParamText().GetCapacity())
                                                   ? length
                                                   : FailureParamText().GetCapacity());
        FailureParamText().SetBytes(name, kept);
        Failure(kClassNotRegistered, 0);
    }
    return object;
}

void RegisterClassKey(const char* name, uint32_t key) {
    if (!name || name[0] == 0) {
        Failure(kEmptyClassName, 0);
        return;
    }
    const TString31 className(name); // -7 for a name over 31 characters, before any change
    class_registry_detail::KeyTable().Obtain(key).className = className;
}

void LookupClassNameByKey(uint32_t key, TString& name) {
    if (const class_registry_detail::TClassKeyRecord* record = class_registry_detail::KeyTable().Find(key))
        name = record->className;
}

std::unique_ptr<KObject> NewObjectByKey(uint32_t key) {
    TString31 name;
    LookupClassNameByKey(key, name);
    if (name.GetByteLength() == 0) {
        Failure(kClassKeyNotRegistered, 0);
        return nullptr;
    }
    return NewObjectByClassName(name.GetText());
}

std::unique_ptr<KObject> NewObjectByKeyOrName(uint32_t key, const char* name) {
    if (name && name[0] != 0) return NewObjectByClassName(name);
    return NewObjectByKey(key);
}
