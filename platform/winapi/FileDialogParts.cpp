// platform/winapi/FileDialogParts.cpp: the open and save dialogs' work that needs no window.
#include "platform/winapi/detail/FileDialog.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi::fd {
namespace {

// Checks the caller's OPENFILENAME, works out the starting folder, name and filter from it, lists
// folders, and writes the chosen path back into the caller's buffers. CheckRequest has to pass
// first, because WriteResult copies into lpstrFile without testing it for null. Typed text becomes
// an absolute path in ResolveName by string work alone, and IsFolder, IsFile and ListFolder then
// ask the disk about it. TemplateBuilder stands apart: it packs a dialog template in memory, the
// header first and then one item for each Add.
bool LessIgnoringCase(const String& a, const String& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

bool MatchesOnePattern(const char* name, const String& pattern) {
    // "*.*" has to match names without a dot, such as "Makefile", which fnmatch would refuse
    // because it wants a literal '.'.
    if (pattern == "*.*" || pattern == "*") return true;
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD | FNM_PERIOD) == 0;
}

// The offset of the name in an absolute path (after the last '/').
size_t NameOffset(const String& path) {
    size_t slash = path.rfind('/');
    return slash == String::npos ? 0 : slash + 1;
}

// The extension of the name at `nameAt` (after its last '.'); npos when it has no '.'.
size_t ExtensionOffset(const String& path, size_t nameAt) {
    // A dot before the name belongs to a folder: in "/a.d/b" the dot is at 2 and the name at 5, so
    // there is no extension. A name that ends in '.' gives path.size(), which WriteResult treats
    // as a case of its own.
    size_t dot = path.rfind('.');
    return dot == String::npos || dot < nameAt ? String::npos : dot + 1;
}

// Writes the size needed into a buffer too small for it, as two little-endian bytes.
void WriteNeededSize(char* buffer, DWORD size, size_t needed) {
    if (!buffer || size < 2) return;
    // Sizes above 0xFFFF are reported as 0xFFFF. A needed size of 300 (0x012C) is stored as 0x2C,
    // then 0x01.
    WORD n = WORD(std::min<size_t>(needed, 0xFFFF));
    buffer[0] = char(n & 0xFF);
    buffer[1] = char(n >> 8);
}

} // namespace

// The filter is a run of NUL-terminated strings in name and pattern pairs, closed by an empty
// string: "Text\0*.txt\0\0" gives one entry. Without that empty string the loop would read past
// the end of the buffer.
Vector<FilterEntry> ParseFilter(const char* filter) {
    Vector<FilterEntry> out;
    if (!filter) return out;
    while (*filter) {
        FilterEntry entry;
        entry.name = filter;
        filter += entry.name.size() + 1;
        if (!*filter) break; // a name without patterns ends the list
        entry.patterns = filter;
        filter += entry.patterns.size() + 1;
        out.push_back(std::move(entry));
    }
    return out;
}

// Tries the patterns between semicolons in turn, so "*.c; *.h" is tested as "*.c" and then "*.h".
// Empty pieces are skipped, and an empty list matches nothing.
bool MatchesPatterns(const char* name, const char* patterns) {
    if (!name || !patterns) return false;
    String all = patterns;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(';', at);
        if (end == String::npos) end = all.size();
        String pattern = all.substr(at, end - at);
        while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
        while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
        if (!pattern.empty() && MatchesOnePattern(name, pattern)) return true;
        at = end + 1;
    }
    return false;
}

bool ListFolder(const String& folder, const char* patterns, FolderListing& out) {
    // Both lists are emptied before the folder is opened, so a failed call leaves no entries from
    // an earlier folder.
    out.files.clear();
    out.folders.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    String base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    while (dirent* d = readdir(dir)) {
        // Drops "." and ".." along with the hidden names; ".." is put back after the sort.
        if (d->d_name[0] == '.') continue;
        String path = base + d->d_name;
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) continue; // a dangling link shows nothing
        // Folders are listed whatever the patterns say, so the user can still walk through them.
        // As stat follows links, a link to a folder counts as a folder.
        if (S_ISDIR(status.st_mode))
            out.folders.push_back(d->d_name);
        else if (MatchesPatterns(d->d_name, patterns))
            out.files.push_back(d->d_name);
    }
    closedir(dir);
    std::sort(out.files.begin(), out.files.end(), LessIgnoringCase);
    std::sort(out.folders.begin(), out.folders.end(), LessIgnoringCase);
    // Inserted after sorting so that ".." stays at the top. The root has no parent and is
    // recognised by the exact text "/", the form ResolveName gives it.
    if (folder != "/") out.folders.insert(out.folders.begin(), "..");
    return true;
}

// Joins `typed` to `folder` unless it is absolute, then rebuilds the path from its parts:
// "/home/u" with "../x//./y" gives "/home/x/y". Links are not followed, so ".." just removes the
// part before it. `folder` must be absolute, as the result is given a leading '/' in any case.
String ResolveName(const String& folder, const char* typed) {
    String joined;
    if (!typed || typed[0] != '/') {
        joined = folder;
        joined += '/';
    }
    if (typed) joined += typed;
    Vector<String> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t end = joined.find('/', at);
        if (end == String::npos) end = joined.size();
        String part = joined.substr(at, end - at);
        if (part == "..") {
            // At the root ".." has nothing to remove and is ignored.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        at = end + 1;
    }
    String out;
    for (const String& part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? String("/") : out;
}

String FolderOf(const String& path) {
    size_t slash = path.rfind('/');
    if (slash == String::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsFolder(const String& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Anything that exists and is not a folder passes, devices and pipes included.
bool IsFile(const String& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

String AddDefaultExtension(const String& path, const char* extension) {
    if (!extension || !*extension) return path;
    // A trailing dot counts as an extension, so "/a/b." stays as typed while "/a/b" with "txt"
    // becomes "/a/b.txt".
    if (ExtensionOffset(path, NameOffset(path)) != String::npos) return path;
    String out = path;
    out += '.';
    out += extension;
    return out;
}

DWORD CheckRequest(const OPENFILENAME* request) {
    if (!request) return CDERR_INITIALIZATION;
    // The size is compared before the other fields are read, since a different size means a
    // different layout.
    if (request->lStructSize != sizeof(OPENFILENAME)) return CDERR_STRUCTSIZE;
    if (!request->lpstrFile || request->nMaxFile == 0) return CDERR_INITIALIZATION;
    if ((request->Flags & OFN_ENABLEHOOK) && !request->lpfnHook) return CDERR_NOHOOK;
    if (request->Flags & OFN_ENABLETEMPLATE) {
        if (!request->hInstance) return CDERR_NOHINSTANCE;
        if (!request->lpTemplateName) return CDERR_NOTEMPLATE;
        HRSRC found = FindResource(request->hInstance, request->lpTemplateName, RT_DIALOG);
        if (!found) return CDERR_FINDRESFAILURE;
        HGLOBAL loaded = LoadResource(request->hInstance, found);
        if (!loaded || !LockResource(loaded) ||
            SizeofResource(request->hInstance, found) < sizeof(DLGTEMPLATE))
            return CDERR_LOADRESFAILURE;
    }
    return 0;
}

String InitialName(const OPENFILENAME& request) {
    if (!request.lpstrFile || request.nMaxFile == 0) return String();
    // strnlen keeps the read inside the caller's buffer even when it holds no terminator.
    return String(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
}

String InitialFolder(const OPENFILENAME& request) {
    char cwd[4096];
    String current = getcwd(cwd, sizeof cwd) ? String(cwd) : String("/");
    String name = InitialName(request);
    size_t slash = name.rfind('/');
    if (slash != String::npos) {
        // The slash is kept in the piece passed on: "/x" yields "/", whereas an empty string would
        // resolve to the current folder. A folder that does not exist falls through to
        // lpstrInitialDir, then to the current folder.
        String folder = ResolveName(current, name.substr(0, slash + 1).c_str());
        if (IsFolder(folder)) return folder;
    }
    if (request.lpstrInitialDir && *request.lpstrInitialDir) {
        String folder = ResolveName(current, request.lpstrInitialDir);
        if (IsFolder(folder)) return folder;
    }
    return ResolveName(current, "");
}

// nFilterIndex counts from 1, so 2 of 3 entries gives 1. Zero or a number past the end selects the
// first entry; the result is also 0 for an empty list.
int InitialFilterIndex(const OPENFILENAME& request, size_t entries) {
    if (request.nFilterIndex == 0 || request.nFilterIndex > entries) return 0;
    return int(request.nFilterIndex) - 1;
}

DWORD WriteResult(OPENFILENAME& request, const String& path, const char* defaultExtension) {
    size_t nameAt = NameOffset(path);
    String name = path.substr(nameAt);
    // The + 1 is for the terminator. The 0xFFFF limit exists because the offsets below are stored
    // in WORDs. Both size checks come before the copies, so a short title buffer leaves lpstrFile
    // unchanged.
    if (path.size() + 1 > request.nMaxFile || path.size() >= 0xFFFF) {
        WriteNeededSize(request.lpstrFile, request.nMaxFile, path.size() + 1);
        return FNERR_BUFFERTOOSMALL;
    }
    if (request.lpstrFileTitle && name.size() + 1 > request.nMaxFileTitle) {
        WriteNeededSize(request.lpstrFileTitle, request.nMaxFileTitle, name.size() + 1);
        return FNERR_BUFFERTOOSMALL;
    }
    std::memcpy(request.lpstrFile, path.c_str(), path.size() + 1);
    if (request.lpstrFileTitle) std::memcpy(request.lpstrFileTitle, name.c_str(), name.size() + 1);
    request.nFileOffset = WORD(nameAt);
    size_t extensionAt = ExtensionOffset(path, nameAt);
    // "/a/b.txt" gives 5, the place after the dot. Without a dot the offset points at the
    // terminator, and a name ending in '.' gives 0.
    if (extensionAt == String::npos)
        request.nFileExtension = WORD(path.size());
    else
        request.nFileExtension = extensionAt == path.size() ? 0 : WORD(extensionAt);
    // Cleared first, because the flag may still be set from the caller or an earlier result.
    request.Flags &= ~OFN_EXTENSIONDIFFERENT;
    if (defaultExtension) {
        const char* extension = extensionAt == String::npos ? "" : path.c_str() + extensionAt;
        if (strcasecmp(extension, defaultExtension) != 0) request.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    return 0;
}

OFNOTIFY MakeNotify(HWND dialog, OPENFILENAME* request, UINT code) {
    OFNOTIFY notify{};
    notify.hdr.hwndFrom = dialog;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lpOFN = request;
    notify.pszFile = nullptr;
    return notify;
}

TemplateBuilder::TemplateBuilder(DWORD style, short cx, short cy, const char* title, WORD pointSize,
                                 const char* face) {
    DLGTEMPLATE header{};
    // DS_SETFONT is forced on because the point size and face are written after the title, and a
    // reader looks for them only when that style is set.
    header.style = style | DS_SETFONT;
    header.cx = cx;
    header.cy = cy;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
    for (size_t i = 0; i < sizeof header; i += 2) PutWord(WORD(bytes[i] | (bytes[i + 1] << 8)));
    PutWord(0); // no menu
    PutWord(0); // the dialog class
    PutText(title);
    PutWord(pointSize);
    PutText(face);
}

TemplateBuilder& TemplateBuilder::Add(WORD classOrdinal, int id, DWORD style, short x, short y, short cx,
                                      short cy, const char* text) {
    // Each item in a dialog template must begin on a 4-byte boundary, and the text before it can
    // end off one.
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = WORD(id);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
    for (size_t i = 0; i < sizeof item; i += 2) PutWord(WORD(bytes[i] | (bytes[i + 1] << 8)));
    // 0xFFFF says that the next word is a class ordinal, not the start of a class name.
    PutWord(0xFFFF);
    PutWord(classOrdinal);
    PutText(text);
    PutWord(0); // no creation data
    ++fItems;
    // The header is looked up again here because PutWord may have grown and moved the storage.
    auto* header = reinterpret_cast<DLGTEMPLATE*>(fWords.data());
    header->cdit = fItems;
    return *this;
}

void TemplateBuilder::PutWord(WORD w) {
    // Storage grows by four bytes for two words written: at fBytes 4 with one element, 6 > 4 adds
    // another, and the next word fits without growth.
    if (fBytes + 2 > fWords.size() * sizeof(uint32_t)) fWords.push_back(0);
    std::memcpy(reinterpret_cast<uint8_t*>(fWords.data()) + fBytes, &w, 2);
    fBytes += 2;
}

void TemplateBuilder::PutText(const char* text) {
    WCHAR wide[256];
    int n = MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, wide, 256);
    // Text that does not convert, or needs more than 256 units with its terminator, becomes an
    // empty string, so the fields after it keep their places.
    if (n <= 0) n = 1, wide[0] = 0;
    for (int i = 0; i < n; ++i) PutWord(WORD(wide[i]));
}

void TemplateBuilder::Align() {
    while (fBytes % 4) PutWord(0);
}

} // namespace winapi::fd
