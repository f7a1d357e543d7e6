// platform/winapi/detail/FileDialog.h: the parts of the open and save dialogs that need no
// window: the filter list, folder listing over POSIX, names typed against the folder shown,
// the request's checks and result buffers, and in-memory dialog templates.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdint>

namespace winapi::fd {

/// One pair of the request's filter: the name shown in the type combo and its patterns.
struct FilterEntry {
    String name;
    String patterns; ///< ';'-separated, e.g. "*.tga;*.bmp"
};

/// The pairs of a filter list (name, 0, patterns, 0, ..., 0). A name without patterns ends the
/// list; null gives none.
Vector<FilterEntry> ParseFilter(const char* filter);

/// Whether the file name matches one of the ';'-separated patterns ('*' and '?', case ignored;
/// "*.*" and "*" match every name, with or without a dot). Empty patterns match nothing.
bool MatchesPatterns(const char* name, const char* patterns);

/// What the dialog shows of one folder.
struct FolderListing {
    Vector<String> files;   ///< matching files, sorted without regard to case
    Vector<String> folders; ///< ".." below the root, then the subfolders, sorted
};

/// Lists `folder` (absolute). Entries whose names start with '.' are hidden, as the system's
/// hidden files are. False when the folder cannot be read.
bool ListFolder(const String& folder, const char* patterns, FolderListing& out);

/// The absolute form of `typed` against `folder` ("." and ".." resolved, separators single, no
/// trailing '/' except the root's).
String ResolveName(const String& folder, const char* typed);
/// The folder holding `path` ("/" for the root's entries).
String FolderOf(const String& path);
/// Whether the path names an existing folder / an existing file (any entry that is no folder).
bool IsFolder(const String& path);
bool IsFile(const String& path);

/// `path` with '.' and `extension` appended when its name has no '.'; unchanged for a null or
/// empty extension.
String AddDefaultExtension(const String& path, const char* extension);

/// 0 when the request can be shown; otherwise its extended error: CDERR_INITIALIZATION (no
/// record, no file buffer), CDERR_STRUCTSIZE, CDERR_NOHOOK, CDERR_NOHINSTANCE,
/// CDERR_NOTEMPLATE, CDERR_FINDRESFAILURE, CDERR_LOADRESFAILURE.
DWORD CheckRequest(const OPENFILENAME* request);

/// The name the request holds at the start: lpstrFile up to its terminator or nMaxFile bytes.
String InitialName(const OPENFILENAME& request);
/// The folder shown first: the folder part of the initial name when it names a folder, else
/// lpstrInitialDir when it names one, else the process's current folder (all absolute).
String InitialFolder(const OPENFILENAME& request);
/// The 0-based entry shown first: nFilterIndex - 1, or 0 when that is no entry.
int InitialFilterIndex(const OPENFILENAME& request, size_t entries);

/// Writes the chosen absolute path into the request: lpstrFile, nFileOffset, nFileExtension,
/// lpstrFileTitle (when given) and OFN_EXTENSIONDIFFERENT against `defaultExtension` (cleared
/// when it is null). Answers 0, or FNERR_BUFFERTOOSMALL when the path (or the name) does not fit
/// its buffer: then nothing else is written and the buffer's first two bytes hold the size
/// needed, terminator included, when the buffer has two bytes.
DWORD WriteResult(OPENFILENAME& request, const String& path, const char* defaultExtension);

/// The WM_NOTIFY record of an Explorer-style notification from `dialog`.
OFNOTIFY MakeNotify(HWND dialog, OPENFILENAME* request, UINT code);

/// Builds an in-memory dialog template: the header with DS_SETFONT, then the items, each on a
/// 4-byte boundary, with UTF-16 texts (Windows-1252 in).
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, short cx, short cy, const char* title, WORD pointSize = 8,
                    const char* face = "MS Sans Serif");
    /// `classOrdinal`: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box.
    TemplateBuilder& Add(WORD classOrdinal, int id, DWORD style, short x, short y, short cx, short cy,
                         const char* text = "");
    const DLGTEMPLATE* Template() const { return reinterpret_cast<const DLGTEMPLATE*>(fWords.data()); }
    const void* Bytes() const { return fWords.data(); }
    size_t Size() const { return fWords.size() * sizeof(uint32_t); }

private:
    void PutWord(WORD w);
    void PutText(const char* text);
    void Align();
    Vector<uint32_t> fWords; ///< 4-byte storage keeps the template aligned
    size_t fBytes = 0;
    WORD fItems = 0;
};

constexpr WORD kButtonClass = 0x80;
constexpr WORD kEditClass = 0x81;
constexpr WORD kStaticClass = 0x82;
constexpr WORD kListBoxClass = 0x83;
constexpr WORD kComboBoxClass = 0x85;

} // namespace winapi::fd
