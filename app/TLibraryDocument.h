// app/TLibraryDocument.h - the document base of the library files (the component documents the
// browser lists): its library kind, the has-preview flag and the user's comment, and the header
// block that begins every such file.
//
// Header block, written first (`WriteLibraryHeader`):
//   3DC { asci <native flag> vs "5.0" sf "<program>" prvw <0|1> kind <4CC> comm "<comment>" }
// 'comm' is written always, empty or not. Readers skip the keys they do not use. Main thread.
#pragma once

#include "app/TSceneDocument.h"
#include "foundation/TString.h"

#include <cstdint>

class KFileSpec;
class TStream;

/// The key of the header block.
constexpr OSType kLibraryHeaderKey = '3DC ';

/// A file document of the library kind. Virtual operations after those of the scene document
/// base, in slot order: `SetComment`, `GetComment`, `WriteLibraryHeader`.
/// FIXME(Browser 1): `SavedAs` lets the browser page of the document's kind add or rescan the
/// saved file's folder.
class TLibraryDocument : public TSceneDocumentBase {
public:
    /// The document for `file` (owned from here on; may be null) of library kind `kind`: no
    /// preview, an empty comment.
    TLibraryDocument(KFileSpec* file, OSType kind);
    ~TLibraryDocument() override;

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
