// app/TLibraryDocument.h - the library files the browser lists: the document base of the component
// documents (its library kind, the has-preview flag and the user's comment), the header block that
// begins every such file, and the readers of that beginning.
//
// Header block, written first (`WriteLibraryHeader`):
//   3DC { asci <native flag> vs "5.0" sf "<program>" prvw <0|1> kind <4CC> comm "<comment>" }
// 'comm' is written always, empty or not; scene files carry the same block with further keys.
// Readers accept '3DX ' for '3DC ' and skip the keys they do not use. A top-level 'prvw' block
// (a shared image) follows somewhere after the header when the header announces it.
//
// `RewriteLibraryComment` changes the comment of a file in place of a new save: it rewrites the
// 'comm' value of the header block and copies every other byte, so nothing the program could not
// read is lost.
//
// `TLibraryFileInfo` reads only the beginning of a file: it stops by raising failure 0 (no alert)
// as soon as it knows what the browser needs. Main thread.
#pragma once

#include "app/TSceneDocument.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>

class KFileSpec;
class TSharedImage;
class TStream;

/// The key of the header block, and the key readers take for it as well.
constexpr OSType kLibraryHeaderKey = '3DC ';
constexpr OSType kLibraryHeaderAltKey = '3DX ';
/// The top-level key of the preview image.
constexpr OSType kLibraryPreviewKey = 'prvw';
/// The kind of a header that names none: a scene.
constexpr OSType kSceneLibraryKind = 'scn ';

/// Told after a library document was saved under a new name: the document's library kind and
/// its file (the new one). The browser installs it; the shell knows nothing of the browser.
using LibraryFileSavedHook = void (*)(OSType kind, KFileSpec& file);
/// Installs `hook` (null: none), replacing the one installed before.
void SetLibraryFileSavedHook(LibraryFileSavedHook hook);
/// The hook installed; null when none is.
LibraryFileSavedHook GetLibraryFileSavedHook();

/// Rewrites library file `file` with the 'comm' value of its header block replaced by `comment`
/// (an entry is added at the end of a block that has none); every other byte stays as it was.
/// The new file is written completely beside the old one ("<base>.tmp") and then takes its
/// place: after a failure, raised again, the old file is unchanged. -36 when the file holds no
/// header block, -39 when it is too large to be read whole.
void RewriteLibraryComment(KFileSpec& file, const TString& comment);

/// A file document of the library kind. Virtual operations after those of the scene document
/// base, in slot order: `SetComment`, `GetComment`, `WriteLibraryHeader`.
class TLibraryDocument : public TSceneDocumentBase {
public:
    /// The document for `file` (owned from here on; may be null) of library kind `kind`: no
    /// preview, an empty comment.
    TLibraryDocument(KFileSpec* file, OSType kind);
    ~TLibraryDocument() override;

    /// The framework's (no changes, the new name); then the saved-file hook, when one is
    /// installed, hears the library kind and the document's file.
    void SavedAs(const TString& name) override;

    /// Replaces the comment by a copy of `text` (cut to 255 bytes).
    virtual void SetComment(const TString& text);
    /// Copies the comment into `text`.
    virtual void GetComment(TString& text);
    /// Writes the header block (see the file comment) with the kind, the has-preview flag and
    /// the comment.
    virtual void WriteLibraryHeader(TStream& stream);

    OSType GetLibraryKind() const { return fKind; }
    void SetLibraryKind(OSType kind) { fKind = kind; }
    /// Whether a preview block follows the header in the file written next.
    bool HasPreview() const { return fHasPreview != 0; }
    void SetHasPreview(bool hasPreview) { fHasPreview = hasPreview ? 1 : 0; }

private:
    OSType fKind;
    uint8_t fHasPreview = 0;
    TString255 fComment;
};

/// Reader of the header block: 'comm' (a string), 'kind' (a 4CC) and 'prvw' (a boolean); every
/// other key is skipped.
class TLibraryHeader : public TTokenObject {
public:
    bool ReadToken(OSType key, TStream& stream) override;

    /// The comment read; null until one was.
    const TString255* GetComment() const { return fComment.get(); }
    bool HasPreview() const { return fHasPreview != 0; }
    /// 'scn ' when the block names no kind.
    OSType GetKind() const { return fKind; }

private:
    std::unique_ptr<TString255> fComment;
    uint8_t fHasPreview = 0;
    OSType fKind = kSceneLibraryKind;
};

/// What the browser learns of a library file, read from the start of the file (`ReadFromStream`):
/// 1. a top-level header block ('3DC ' or '3DX ') gives comment, preview flag and kind; without
///    a preview announced the read stops there (failure 0);
/// 2. a top-level 'prvw' block is read into a new shared image of which the info is a user, and
///    the read stops (failure 0);
/// 3. any other top-level key is skipped.
/// Failure 0 carries no alert: the caller ends the read there and keeps what was read. Failures
/// inside the blocks go on to the caller. A file that announces a preview and has none is read
/// to its end.
class TLibraryFileInfo : public TTokenObject {
public:
    TLibraryFileInfo() = default;
    /// Lets go of the preview (deleted with its last user).
    ~TLibraryFileInfo() override;
    TLibraryFileInfo(const TLibraryFileInfo&) = delete;
    TLibraryFileInfo& operator=(const TLibraryFileInfo&) = delete;

    bool ReadToken(OSType key, TStream& stream) override;

    /// The header's comment; null when no header (or one without 'comm') was read.
    const TString255* GetComment() const { return fComment.get(); }
    bool HasPreview() const { return fHasPreview != 0; }
    /// The preview image read (the info is one of its users); null when none was.
    TSharedImage* GetPreview() const { return fPreview; }
    /// The header's kind; 0 until a header was read.
    OSType GetKind() const { return fKind; }

private:
    std::unique_ptr<TString255> fComment;
    uint8_t fHasPreview = 0;
    TSharedImage* fPreview = nullptr; ///< one user: this info
    OSType fKind = 0;
};
