// framework/KFileSpec.h - the abstract file specification through which the framework names
// files and asks about them; the platform layer implements it (`KPlatform::NewFileSpec`).
//
// FIXME: only the operations that start-up and the main loop use are declared so far; the
// file-specification work adds the others in their slot order, the file-type table and the
// operations implemented here (name prefixes, free space, `CopyFileContents`).
#pragma once

#include <cstdint>

class TString;

using OSType = uint32_t;

/// A file or folder named by its path. Abstract operations raise -3 (`PureVirtualFailure`)
/// unless the platform implements them. The caller of `NewFileSpec` owns the object.
class KFileSpec {
public:
    KFileSpec() = default;
    virtual ~KFileSpec();
    KFileSpec(const KFileSpec&) = delete;
    KFileSpec& operator=(const KFileSpec&) = delete;

    /// Names `path` (folders: `isFolder`); the path is made absolute.
    virtual void SetPath(const char* path, bool isFolder);
    /// Whether the path exists.
    virtual bool Exists();
    /// The full path.
    virtual void GetPathString(TString& path);
    /// The last path component.
    virtual void GetName(TString& name);
    /// The path up to and including the last separator.
    virtual void GetFolder(TString& folder);
    /// Replaces the extension (the text after the last "." of the name) by `extension`.
    virtual void SetExtension(const char* extension);
    /// The file's type: up to three extension characters, high byte first.
    virtual void GetFileType(OSType& type);
    virtual OSType GetCreator();
    virtual void SetCreator(OSType creator);
    /// Whether the entry is a folder.
    virtual bool IsFolder();
    /// A new specification (owned by the caller) of the same path with the extension "DTA".
    virtual KFileSpec* NewResourceFileSpec();

    /// The document kind: the file-type table's key for the file's type, else the file's own
    /// type, where any type beginning with "***" reads as '****'.
    void GetDocumentType(OSType& type);

protected:
    bool fFlag = false;
};
