// organizer/browser/TShaderListDocument.h - the shader list file opened as the application's
// document kind 25: reading it splits the list into shader files ('VTBW', one per named entry)
// in a folder the user chooses, which then joins the browser's shaders page; the document closes
// itself afterwards (it has no window).
//
// Each entry is written to "<base>.tmp" beside its target, which it replaces once complete, so a
// failed write never leaves half a file. A name that could leave the folder ("..", a separator)
// is asked for again like a failed write. Main thread.
#pragma once

#include "framework/KFileDocument.h"

#include <cstdint>
#include <memory>

class TBrowserPage;
class TShaderListReader;
class TShaderPreviewRenderer;

/// The file type of shader list files.
constexpr OSType kShaderListFileType = 'VTSL';
/// The number of the command with which the document closes itself.
constexpr int32_t kShaderListCloseCommand = 31;

/// A shader list file: its entries, read at the open, then split.
class TShaderListDocument : public KFileDocument {
public:
    /// The document for `file` (owned from here on; may be null).
    explicit TShaderListDocument(KFileSpec* file);
    ~TShaderListDocument() override;

    /// True for reading: the whole file is read (and split) by `ReadFile`.
    bool ReadsFileItself(bool reading, OSType type) override;
    /// With the browser's shaders page (-5 without it): reads the entries inside a shared-object
    /// read pass named after the file's path; when there are any and the folder chooser gives a
    /// folder, writes each entry there (progress text 6 of 'STR#' 18005) and rescans that folder
    /// on the page. Then stores the browser's family paths. The document's close is posted in
    /// every case, a failure raised again after it.
    void ReadFile(KFileSpec& file, OSType type) override;

    /// The entries read; null before the read.
    TShaderListReader* GetEntries() const { return fEntries.get(); }

private:
    void Split(const TString& folder, TBrowserPage& page, TShaderPreviewRenderer& renderer);
    /// Writes entry `index` into `folder`, asking for another name while a write fails and the
    /// user gives one; nothing for an entry without a shader or whose target the user refuses.
    void WriteEntry(int32_t index, const TString& folder, TBrowserPage& page,
                    TShaderPreviewRenderer& renderer);

    std::unique_ptr<TShaderListReader> fEntries;
};

/// Enters the maker of `TShaderListDocument` as the application's document kind 25.
void RegisterShaderListDocumentMaker();
