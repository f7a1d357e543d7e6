// framework/KFileType.cpp - file-type records, the file-type table and the type names.
#include "framework/KFileType.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KFileSpec.h"
#include "framework/KSystem.h"

#include <cstring>
#include <memory>

namespace {

// Null until `InitPointerList` runs and again after `FreeFileTypeList`. Null and empty are
// different states: `KFileTypeFilter::Prepare` raises -1 without a table, but merely finds no
// record in an empty one.
TPointerList* gFileTypes = nullptr;

// A registered type name, as the type-name list keeps it.
struct TypeName {
    // Stays the first member: `HasTypeName` reads an element's first four bytes as its key.
    OSType key;
    char name[32];
};
TDynamicArray* gTypeNames = nullptr; // made on first use

KFileType* RecordAt(const TPointerList& list, int32_t index) {
    return static_cast<KFileType*>(list.At(index));
}

// The code with each of its characters upper-cased in the system code page.
OSType UpperCaseType(OSType type) {
    OSType upper = 0;
    // Each byte is converted as a string of its own, so a zero byte stays zero and does not end
    // the conversion of those after it: 0x64746100 ("dta") becomes 0x44544100.
    for (int shift = 24; shift >= 0; shift -= 8) {
        char character[2] = {static_cast<char>(type >> shift), 0};
        StringToUpper(character);
        upper |= OSType(static_cast<uint8_t>(character[0])) << shift;
    }
    return upper;
}

} // namespace

// KFileType Definition

void KFileType::AddType(OSType type) {
    fTypes.InsertAt(fTypes.Count() + 1, &type);
}

bool KFileType::HasType(OSType type) const {
    // Case is levelled only for the comparison; the stored types keep the case they were added in,
    // and `GetType` answers them so.
    const OSType wanted = UpperCaseType(type);
    for (int32_t i = 1; i <= CountTypes(); ++i)
        if (UpperCaseType(GetType(i)) == wanted) return true;
    return false;
}

OSType KFileType::GetType(int32_t index) const {
    const uint8_t* element = fTypes.Get(index);
    if (!element) return 0;
    OSType type;
    // Copied bytewise because the array hands out plain bytes, with no promise that they are
    // aligned for an `OSType`.
    std::memcpy(&type, element, sizeof type);
    return type;
}

void KFileType::SetName(const TString& name) {
    // Emptied first, since `Append` would add to the previous name.
    fName.SetBytes(nullptr, 0);
    fName.Append(name);
}

void KFileType::CopyFrom(const KFileType& other) {
    if (&other == this) return;
    fKey = other.fKey;
    fTypes.Assign(other.fTypes);
    fName = other.fName;
    fGroup = other.fGroup;
}

KFileType* KFileType::Clone() const {
    auto* copy = new KFileType;
    copy->CopyFrom(*this);
    return copy;
}

// The table

TPointerList* GetFileTypeTable() {
    return gFileTypes;
}

TPointerList& InitPointerList() {
    if (!gFileTypes) gFileTypes = new TPointerList;
    return *gFileTypes;
}

void FreeFileTypeList() {
    TPointerList* table = gFileTypes;
    // The global is cleared before anything is deleted, so `GetFileTypeTable` cannot answer a
    // table whose records are already gone.
    gFileTypes = nullptr;
    if (!table) return;
    for (int32_t i = 1; i <= table->Count(); ++i) delete RecordAt(*table, i);
    delete table;
}

KFileType* FindFileTypeByFile(const TPointerList* list, KFileSpec& file) {
    if (!list) return nullptr;
    OSType type = 0;
    file.GetFileType(type);
    for (int32_t i = 1; i <= list->Count(); ++i) {
        KFileType* record = RecordAt(*list, i);
        // The first match wins: when two records hold the same type, their order in the list
        // decides the document kind.
        if (record && record->HasType(type)) return record;
    }
    return nullptr;
}

OSType GetFileTypeKeyOf(const TPointerList* list, KFileSpec& file) {
    const KFileType* record = FindFileTypeByFile(list, file);
    return record ? record->GetKey() : 0;
}

KFileType* FindFileTypeByKey(const TPointerList* list, OSType key) {
    if (!list) return nullptr;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        KFileType* record = RecordAt(*list, i);
        // Keys must match exactly, unlike the file types in `HasType`, where case does not count.
        if (record && record->GetKey() == key) return record;
    }
    return nullptr;
}

bool FileTypesShareFlag(const TPointerList& list) {
    const KFileType* first = RecordAt(list, 1);
    // With no record or a single one the loop does not run, so `first` is not dereferenced and the
    // answer is true.
    for (int32_t i = 2; i <= list.Count(); ++i)
        if (RecordAt(list, i)->GetGroup() != first->GetGroup()) return false;
    return true;
}

void GetFileExtensionText(const TPointerList* list, OSType key, TString& text) {
    // With neither a list nor a table the lookup answers null and the key itself becomes the text.
    // A record without types gives an empty text, because `GetType(1)` is then 0.
    const KFileType* record = FindFileTypeByKey(list ? list : gFileTypes, key);
    OSTypeToText(record ? record->GetType(1) : key, text);
}

// 'FTYP' resources

OSType FileTypeFromExtensionCode(OSType code) {
    OSType type = code & 0xFFFFFF00u;
    // The second character is tested only after the third proved blank, so an inner blank
    // survives: 'A B ' stays 0x41204200, while 'AI  ' (0x41492020) goes through 0x41492000 to
    // 0x41490000.
    if ((type & 0x0000FF00u) == 0x00002000u) {
        type &= 0xFFFF0000u;
        if ((type & 0x00FF0000u) == 0x00200000u) type &= 0xFF000000u;
    }
    return type;
}

void ReadFileTypeList(TStream& stream, TPointerList& list) {
    // The longest name field: 31 characters, a NUL and one byte the old writers allowed.
    constexpr int32_t kMostNameBytes = 33;
    int16_t count = 0;
    ReadShort(stream, count);
    // The count is unsigned in the stream: 0xFFFF arrives as -1 in `count` and means 65535
    // entries. The two inner counts are treated alike.
    for (int32_t entry = 0; entry < static_cast<uint16_t>(count); ++entry) {
        auto record = std::make_unique<KFileType>();
        OSType key = 0;
        ReadOSType(stream, key);
        record->SetKey(key);
        char name[kMostNameBytes + 1] = {};
        // Stops after the NUL or after 33 bytes, whichever comes first; the next field starts
        // right there. The buffer has one zeroed byte more, so the name is terminated even when no
        // NUL was read.
        for (int32_t i = 0; i < kMostNameBytes; ++i) {
            uint8_t c = 0;
            ReadByte(stream, c);
            if (c == 0) break;
            name[i] = static_cast<char>(c);
        }
        record->SetName(TString63(name));
        int16_t values = 0;
        ReadShort(stream, values);
        for (int32_t i = 0; i < static_cast<uint16_t>(values); ++i) {
            int32_t skipped = 0;
            // The values are read only to bring the stream to the extension count behind them.
            ReadLong(stream, skipped);
        }
        int16_t extensions = 0;
        ReadShort(stream, extensions);
        for (int32_t i = 0; i < static_cast<uint16_t>(extensions); ++i) {
            OSType code = 0;
            ReadOSType(stream, code);
            record->AddType(FileTypeFromExtensionCode(code));
        }
        // Appended before it is released: if the append fails, the holder still deletes the
        // record.
        list.Append(record.get());
        record.release(); // the list holds it now
    }
}

void ReadFileTypes(int16_t id, TPointerList& list) {
    KResourceRef resource = GetResource('FTYP', id);
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(std::move(resource))));
    ReadFileTypeList(*stream, list);
}

// Type names

void AddTypeName(OSType key, const TString& name) {
    if (!gTypeNames) gTypeNames = new TDynamicArray(sizeof(TypeName));
    TypeName entry{key, {}};
    // At most 31 bytes are copied into the zeroed 32, so the last one remains the terminator. A
    // key registered twice simply gets two entries.
    const int32_t length = std::min<int32_t>(name.GetByteLength(), sizeof entry.name - 1);
    std::memcpy(entry.name, name.GetText(), static_cast<size_t>(length));
    gTypeNames->InsertAt(gTypeNames->Count() + 1, &entry);
}

bool HasTypeName(OSType key) {
    if (!gTypeNames) return false;
    for (int32_t i = 1; i <= gTypeNames->Count(); ++i) {
        OSType entryKey;
        std::memcpy(&entryKey, gTypeNames->Get(i), sizeof entryKey);
        if (entryKey == key) return true;
    }
    return false;
}

// Codes as text

void OSTypeToText(OSType type, TString& text) {
    char characters[4] = {};
    int32_t length = 0;
    // The low byte is never looked at: 'TIFF' gives "tif", and 0x41490000 stops at its third byte
    // and gives "ai". The fourth array element stays zero and ends the string for `StringToLower`.
    for (int shift = 24; shift >= 8; shift -= 8) {
        const auto c = static_cast<char>(type >> shift);
        if (c == 0) break;
        characters[length++] = c;
    }
    StringToLower(characters);
    text.SetBytes(characters, length);
}

void CStringToOSType(OSType& type, const char* text) {
    char characters[5] = {};
    if (text) std::strncpy(characters, text, 4);
    StringToUpper(characters);
    type = 0;
    // Without the cast to `uint8_t`, a character above 0x7F could be sign-extended and overwrite
    // the bytes packed before it. "ai" gives 0x41490000.
    for (int i = 0; i < 4; ++i) type = type << 8 | static_cast<uint8_t>(characters[i]);
}

OSType GetFileTypeOfName(const char* name) {
    // The last '.' of the whole string counts, so callers pass a file name without its folders.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot) return 0;
    char extension[4] = {};
    // Three characters at most, which keeps the low byte 0: "shot.jpeg" is cut to "jpe" and gives
    // 0x4A504500. A name ending in '.' gives 0, just like one without a '.'.
    std::strncpy(extension, dot + 1, 3);
    OSType type = 0;
    CStringToOSType(type, extension);
    return type;
}

// KFileTypeFilter Definition

KFileTypeFilter::KFileTypeFilter(const TString& folder, OSType key) : fKey(key) {
    fFolder.Append(folder);
}

KFileTypeFilter::~KFileTypeFilter() = default;

bool KFileTypeFilter::First(KDirVisitor&) {
    Prepare();
    return false;
}

bool KFileTypeFilter::Next(KDirVisitor&) {
    PureVirtualFailure();
    return false;
}

bool KFileTypeFilter::HasMore() {
    return fHasMore;
}

void KFileTypeFilter::Prepare() {
    // Reset first, so that a record found for an earlier listing does not linger when the lookup
    // is skipped or fails.
    fFileType = nullptr;
    if (fKey == kAnyFileType) return; // every file passes: nothing to look up
    if (!gFileTypes) {
        Failure(-1, 0);
        return;
    }
    fFileType = FindFileTypeByKey(gFileTypes, fKey);
}

KFileTypeRecords::~KFileTypeRecords() {
    // The destructor body runs before `fList` is destroyed, so the list can still be walked here.
    for (int32_t i = 1; i <= fList.Count(); ++i) delete static_cast<KFileType*>(fList.At(i));
}
