// framework/KFileSpec.h - the abstract file spec through which the framework names,
// opens and inspects files; the platform layer implements it (`KPlatform::NewFileSpec`).
//
// The operations are virtual in their slot order. Those the platform must supply raise -3
// (`PureVirtualFailure`) here; the few implemented here (name prefixes and suffixes, free
// space, the document type through the file-type table) are built on them. Paths use '/'
// between folders; ':' is an ordinary character of file names (there are no drive letters).
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class TStream;
class TString;

using OSType = uint32_t;

class KFileSpec;
/// Owns a file spec on every exit path until someone takes it (`release`).
using FileSpecHolder = std::unique_ptr<KFileSpec>;

/// A file or folder named by its path. The caller of `NewFileSpec` owns the object.
class KFileSpec {
public:
    KFileSpec() = default;
    virtual ~KFileSpec();
    KFileSpec(const KFileSpec&) = delete;
    KFileSpec& operator=(const KFileSpec&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Names `path` (folders: `isFolder`); separators are normalised and the path made absolute.
    virtual void SetPath(const char* path, bool isFolder);
    /// Takes the other's path, creator and folder flag.
    virtual void CopyFrom(KFileSpec& other);
    /// The base name becomes `text` + the base name. When that exceeds `GetMaxNameLength`, as
    /// many characters as it exceeds by are first cut from the start of the old base name and
    /// the answer is false; otherwise true.
    virtual bool PrependToName(const TString& text);
    /// As `PrependToName` with the base name + `text` (the excess is also cut from the start of
    /// the old base name).
    virtual bool AppendToName(const TString& text);
    /// The longest file name the platform allows.
    virtual int16_t GetMaxNameLength();
    /// Closes the open stream, if any.
    virtual void Close();
    /// Creates the file empty (or the folder); -36 when that fails.
    virtual void Create();
    /// Deletes the file when it exists; -36 when that fails.
    virtual void Delete();
    /// Opens a stream on the file with the access mode and `bufferSize`; -36 when it cannot.
    virtual void Open(int32_t bufferSize);
    /// Whether the path exists.
    virtual bool Exists();
    /// Seconds of the file's creation (status change); 0 when unknown.
    virtual uint32_t GetCreationTime();
    /// The size in bytes; -36 when it cannot be read.
    virtual int32_t GetSizeOrFail();
    /// The open stream's position; `size` stays as it is without a stream.
    virtual void GetOpenSize(int32_t& size);
    /// Seconds of the last modification; 0 when unknown.
    virtual uint32_t GetModificationTime();
    /// A unique temporary file name with this file's extension.
    virtual void MakeTempName(TString& name);
    /// The full path.
    virtual void GetPathString(TString& path);
    /// The last path component.
    virtual void GetName(TString& name);
    /// The path up to and including the last separator.
    virtual void GetFolder(TString& folder);
    /// The name without its last "." and what follows.
    virtual void GetBaseName(TString& name);
    /// Replaces the name between the last separator and the last "." (or the end).
    virtual void SetBaseName(const TString& name);
    /// The full path.
    virtual void GetFullPath(TString& path);
    /// Replaces the extension (the text after the last "." of the name) by `extension`.
    virtual void SetExtension(const char* extension);
    /// The size in bytes.
    virtual int32_t GetSize();
    /// A slot the framework never calls.
    virtual void ReservedSlot();
    /// Bytes per sector of the file's drive.
    virtual int32_t GetBytesPerSector();
    /// Free sectors of the file's drive.
    virtual int32_t GetFreeSectors();
    /// Free sectors x bytes per sector, at most 0x7FFFFFFF.
    virtual void GetFreeSpace(int32_t& bytes);
    /// Whether both name the same file.
    virtual bool IsSameFile(KFileSpec& other);
    /// Closes the file, renames it to the other's path and takes that path.
    virtual void MoveTo(KFileSpec& other);
    /// The key of the file-type table's record that holds the file's type; without one the
    /// file's own type, where any type beginning with "***" reads as '****'.
    virtual void GetDocumentType(OSType& type);
    /// With a record for `key` in the file-type table: the file's type becomes the record's
    /// first type unless it is one of the record's types already. Without one: `key`.
    virtual void SetDocumentType(OSType key);
    /// A slot that hands a file type on (the platform's sets it).
    virtual void ForwardFileType(OSType type);
    /// The file's type: up to three extension characters, high byte first.
    virtual void GetFileType(OSType& type);
    virtual void SetFileType(OSType type);
    virtual OSType GetCreator();
    virtual void SetCreator(OSType creator);
    /// The key of the file-type table's record that holds the file's type; 0 when none or when
    /// there is no table.
    virtual void GetFileTypeKey(OSType& key);
    /// 1 read, 2 write, 3 and 4 both; -45 when an existing file denies it.
    virtual void SetAccessMode(int32_t mode);
    /// The open read stream; null when none.
    virtual TStream* GetStream();
    /// The open write stream; null when none.
    virtual TStream* GetStream2();
    virtual int32_t GetAccessMode();
    /// Whether the entry is a folder.
    virtual bool IsFolder();
    /// A new file spec (owned by the caller) of the same path with the extension "DTA".
    virtual KFileSpec* NewResourceFileSpec();
    /// A query that answers true.
    virtual bool ReservedQuery();

    // Not virtual --------------------------------------------------------------------------------

    /// Every '\' becomes '/'.
    static void NormalizeSeparators(TString& path);
    /// The 0-based offset of the last component of a '/'-separated path (0 without a '/').
    static size_t FindNameOffset(std::string_view path);
    /// The 0-based offset of the last '.' of the path's last component; `npos` when it has none.
    static size_t FindExtensionDot(std::string_view path);
    /// `SetPath` of `path`; a path written from a base ("\textures\wood.tga", a leading '\') is
    /// joined to `base` (a folder path) without its last character first. A leading '/' names
    /// the root.
    void SetPathRelative(const char* path, const char* base, bool isFolder);
    /// Names the folder of `other` (`SetPath` as a folder).
    void SetToFolderOf(KFileSpec& other);
    /// Becomes other's full path followed by its own name.
    void MoveIntoFolder(KFileSpec& other);
    /// A read or a write stream is open.
    bool IsOpen();

protected:
    bool fFlag = false;
};

/// Clean-up after a failure: closes the file's stream, or deletes the file. A failure of the
/// clean-up itself is dropped, so that the first failure is the one passed on.
void CloseAfterFailure(KFileSpec& file);
void DeleteAfterFailure(KFileSpec& file);

/// Deletes a file spec held as an untyped list item (`TPointerList::FreeAll`, the files of a
/// `KOpenFilesCommand`).
void DeleteFileSpec(void* spec);

/// Copies the data of `source` into `destination` (created, opened for writing) in blocks of
/// 16 384 bytes, then closes both. On a failure each of them that is open is closed and the
/// failure passes on.
void CopyFileContents(KFileSpec& source, KFileSpec& destination);
