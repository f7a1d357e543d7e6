// framework/KFileType.h - file-type records, the process's file-type table that maps document
// kinds to file types, the type names, the folder listing filtered by file type, and the
// conversions between four-character codes and text.
//
// A file type is a four-character code made from a file's extension (up to three characters,
// high byte first, the low byte 0). A file-type record names a document kind (its key) and the
// file types that hold it. The table is filled from 'FTYP' resources by the application. Main
// thread.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"

#include <cstdint>

class KFileSpec;
class TPointerList;
class TStream;

using OSType = uint32_t;

/// The key that stands for every file type.
constexpr OSType kAnyFileType = '****';

/// A document kind and the file types that hold it.
class KFileType {
public:
    KFileType() = default;
    KFileType(const KFileType&) = delete;
    KFileType& operator=(const KFileType&) = delete;

    OSType GetKey() const { return fKey; }
    void SetKey(OSType key) { fKey = key; }
    int32_t CountTypes() const { return fTypes.Count(); }
    /// Appends a file type.
    void AddType(OSType type);
    /// Whether one of the types is `type`, compared without regard to case (file types are
    /// extensions, which name one type in any case).
    bool HasType(OSType type) const;
    /// File type `index` (1-based); 0 outside.
    OSType GetType(int32_t index) const;
    void GetName(TString& name) const { name.Assign(fName); }
    /// Cut to 31 bytes.
    void SetName(const TString& name);
    /// 0 for records made from resources; the platform's open dialog offers a combined choice
    /// when the records of a list differ in it.
    int32_t GetGroup() const { return fGroup; }
    void SetGroup(int32_t group) { fGroup = group; }
    /// Takes key, types, name and group of the other.
    void CopyFrom(const KFileType& other);
    /// A copy, owned by the caller.
    KFileType* Clone() const;

private:
    OSType fKey = 0;
    TDynamicArray fTypes{sizeof(OSType)};
    TString31 fName;
    int32_t fGroup = 0;
};

// The table ---------------------------------------------------------------------------------------

/// The process's file-type table (a list of `KFileType`, owned); null while there is none.
TPointerList* GetFileTypeTable();
/// Makes the file-type table, empty, unless it exists; answers it.
TPointerList& InitPointerList();
/// Deletes the table's records and the table; there is no table afterwards.
void FreeFileTypeList();

/// Owns the file-type records a list is filled with: they are deleted with it.
class KFileTypeRecords {
public:
    KFileTypeRecords() = default;
    ~KFileTypeRecords();
    KFileTypeRecords(const KFileTypeRecords&) = delete;
    KFileTypeRecords& operator=(const KFileTypeRecords&) = delete;
    TPointerList& List() { return fList; }

private:
    TPointerList fList;
};

/// The first record of `list` whose types hold the file's type; null when none (or no list).
KFileType* FindFileTypeByFile(const TPointerList* list, KFileSpec& file);
/// That record's key; 0 when none.
OSType GetFileTypeKeyOf(const TPointerList* list, KFileSpec& file);
/// The first record of `list` with that key; null when none (or no list).
KFileType* FindFileTypeByKey(const TPointerList* list, OSType key);
/// Whether every record has the same group (true for an empty list).
bool FileTypesShareFlag(const TPointerList& list);
/// The first file type of the key's record in `list` (null: the table) as text, or the key
/// itself when there is no record (`OSTypeToText`).
void GetFileExtensionText(const TPointerList* list, OSType key, TString& text);

// 'FTYP' resources -----------------------------------------------------------------------------------

/// The file type an 'FTYP' extension code stands for: the fourth character is dropped, then the
/// third and the second become zero while they are blanks ('BMP ' gives "BMP", 'AI  ' "AI",
/// 'TIFF' "TIF").
OSType FileTypeFromExtensionCode(OSType code);
/// Appends one record per entry of an 'FTYP' resource read from the stream (big-endian): a
/// 16-bit count, then per entry the key, the name (bytes up to and including a NUL, at most 33
/// read, 31 kept), a 16-bit count of 32-bit values (skipped) and a 16-bit count of extension
/// codes. A resource that ends early raises -39; the records read so far stay in the list.
void ReadFileTypeList(TStream& stream, TPointerList& list);
/// `ReadFileTypeList` of 'FTYP' `id` of the current resource chain; -5 when it is missing.
void ReadFileTypes(int16_t id, TPointerList& list);

// Type names --------------------------------------------------------------------------------------

/// Registers a name for a document kind (the name cut to 31 bytes).
void AddTypeName(OSType key, const TString& name);
/// Whether the kind has a registered name.
bool HasTypeName(OSType key);

// Codes as text -----------------------------------------------------------------------------------

/// The first three characters of the code (up to a zero byte), lower case: a file type's
/// extension.
void OSTypeToText(OSType type, TString& text);
/// Up to four characters of `text` in upper case, packed high byte first; missing characters
/// are zero bytes.
void CStringToOSType(OSType& type, const char* text);
/// The file type of a file name: up to three characters after its last '.', upper-cased and
/// packed high byte first, the low byte 0; 0 when the name has no '.'. Every platform's file spec
/// derives a file's type with it, so that SHOT.TIF and shot.tif are of one type.
OSType GetFileTypeOfName(const char* name);

// Folder listings by file type ----------------------------------------------------------------------

/// What a folder listing hands each entry to.
class KDirVisitor {
public:
    /// The entry's full path and whether it is a folder; the listing answers what this answers.
    virtual bool VisitEntry(const TString& path, bool isFolder) = 0;

protected:
    ~KDirVisitor() = default;
};

/// A folder listing that passes folders and the files whose type the key's record holds. The
/// platform's folder iterator derives from it and does the listing.
class KFileTypeFilter {
public:
    /// Lists `folder` for document kind `key` (`kAnyFileType`: every file).
    KFileTypeFilter(const TString& folder, OSType key);
    virtual ~KFileTypeFilter();
    KFileTypeFilter(const KFileTypeFilter&) = delete;
    KFileTypeFilter& operator=(const KFileTypeFilter&) = delete;

    /// Here `Prepare` only; the platform then lists the first entry that passes and answers
    /// what the visitor answers (false at the end).
    virtual bool First(KDirVisitor& visitor);
    /// The next entry that passes.
    virtual bool Next(KDirVisitor& visitor);
    /// Whether an entry is current.
    virtual bool HasMore();

    /// Finds the key's record in the file-type table (none for `kAnyFileType`); -1 when there
    /// is no table.
    void Prepare();
    /// The record that filters; null for every file.
    const KFileType* GetFilterType() const { return fFileType; }
    OSType GetKey() const { return fKey; }
    const TString255& GetFolder() const { return fFolder; }

protected:
    TString255 fFolder;
    const KFileType* fFileType = nullptr;
    OSType fKey = kAnyFileType;
    bool fFlag = true;
    bool fHasMore = false;
};
