// platform/winapi/Clipboard.cpp: the clipboard of global blocks, delayed rendering, registered
// formats and metafiles whose bits are only kept.
//
// One window at a time holds the clipboard open. While the owner answers WM_RENDERFORMAT the
// requester keeps it open: the owner's own opening, emptying and closing then fail and change
// nothing, and its SetClipboardData of the asked format hands the data to the requester.
//
// With a bridge (the X11 presenter) the clipboard follows the one other programs share: new
// contents are offered there when the clipboard closes after being emptied, and while another
// program owns the shared one the clipboard stands for it, holding CF_TEXT fetched on demand.
#include "platform/winapi/detail/Clipboard.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

using winapi::MallocDelete;
using winapi::MallocNew;
using winapi::String;
using winapi::Vector;

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipEntry {
    UINT format = 0;
    HANDLE data = nullptr;  ///< null while delayed
    bool fromOther = false; ///< another program's text, fetched through the bridge
};

struct ClipboardState {
    bool open = false;
    HWND openBy = nullptr;
    HWND owner = nullptr;
    Vector<ClipEntry> entries;
    Vector<String> registered; ///< format kFirstRegisteredFormat + index
    UINT rendering = 0;        ///< the format the owner is asked for, 0 when none
    bool emptied = false;      ///< emptied since it was opened: offer the contents on closing
    bool other = false;        ///< the contents stand for another program's
    winapi::wm::ClipboardBridge* bridge = nullptr;
};

ClipboardState& TheClipboard() {
    static ClipboardState* state = MallocNew<ClipboardState>();
    return *state;
}

struct MetaFileBits {
    Vector<BYTE> bits;
};

Vector<MetaFileBits*>& ClipLiveMetaFiles() {
    static Vector<MetaFileBits*>* live = MallocNew<Vector<MetaFileBits*>>();
    return *live;
}

MetaFileBits* ClipAsMetaFile(HMETAFILE handle) {
    auto* m = reinterpret_cast<MetaFileBits*>(handle);
    const auto& live = ClipLiveMetaFiles();
    return std::find(live.begin(), live.end(), m) != live.end() ? m : nullptr;
}

ClipEntry* ClipFindEntry(UINT format) {
    for (ClipEntry& e : TheClipboard().entries)
        if (e.format == format) return &e;
    return nullptr;
}

// Frees a stored block; a metafile picture's metafile goes with it.
void FreeClipData(UINT format, HANDLE data) {
    if (!data) return;
    if (format == CF_METAFILEPICT && GlobalSize(data) >= sizeof(METAFILEPICT)) {
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(data))) {
            DeleteMetaFile(pict->hMF);
            GlobalUnlock(data);
        }
    }
    GlobalFree(data);
}

void ClipStoreEntry(UINT format, HANDLE data) {
    if (ClipEntry* e = ClipFindEntry(format)) {
        if (e->data != data) FreeClipData(format, e->data);
        e->data = data;
    } else {
        TheClipboard().entries.push_back({format, data});
    }
}

bool ClipHasDelayed() {
    const auto& entries = TheClipboard().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [](const ClipEntry& e) { return !e.data && !e.fromOther; });
}

// Frees every entry; the previous owner is told (WM_DESTROYCLIPBOARD) and `owner` owns it.
void ClipReplaceContents(HWND owner) {
    ClipboardState& c = TheClipboard();
    HWND previous = c.owner;
    c.owner = owner;
    c.other = false;
    if (previous && IsWindow(previous)) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
    Vector<ClipEntry> entries;
    entries.swap(c.entries);
    for (const ClipEntry& e : entries) FreeClipData(e.format, e.data);
}

// Follows the shared clipboard while the clipboard is closed: when another program owns it the
// clipboard holds its CF_TEXT, fetched again after each opening (`reopen`); when nobody does
// any more, nothing is left of it.
void ClipFollowOtherOwner(bool reopen) {
    ClipboardState& c = TheClipboard();
    if (!c.bridge || c.open || c.rendering) return;
    if (c.bridge->OtherOwnerPresent()) {
        if (!c.other) {
            ClipReplaceContents(nullptr);
            c.entries.push_back({CF_TEXT, nullptr, true});
            c.other = true;
        } else if (reopen) {
            for (ClipEntry& e : c.entries) {
                FreeClipData(e.format, e.data);
                e.data = nullptr;
            }
        }
    } else if (c.other) {
        ClipReplaceContents(nullptr);
    }
}

// Another program's text as a global block; null when it offers none.
HANDLE ClipFetchOtherText() {
    winapi::String text;
    ClipboardState& c = TheClipboard();
    if (!c.bridge || !c.bridge->FetchOtherText(text)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (!block) return nullptr;
    auto* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

} // namespace

namespace winapi::wm {

void ClipboardNoteDestroy(HWND window) {
    ClipboardState& c = TheClipboard();
    if (c.owner == window && window) {
        if (ClipHasDelayed()) SendMessage(window, WM_RENDERALLFORMATS, 0, 0);
        std::erase_if(c.entries, [](const ClipEntry& e) { return !e.data && !e.fromOther; });
        c.owner = nullptr;
    }
    if (c.open && c.openBy == window && window) {
        c.open = false;
        c.openBy = nullptr;
        if (c.emptied) {
            c.emptied = false;
            if (c.bridge) c.bridge->OfferClipboard();
        }
    }
}

void SetClipboardBridge(ClipboardBridge* bridge) {
    ClipboardState& c = TheClipboard();
    if (c.bridge == bridge) return;
    if (c.other && !c.open && !c.rendering) ClipReplaceContents(nullptr);
    c.bridge = bridge;
}

ClipboardBridge* GetClipboardBridge() {
    return TheClipboard().bridge;
}

bool ClipboardTextForBridge(String& text) {
    ClipboardState& c = TheClipboard();
    if (c.open || c.rendering || c.other || !ClipFindEntry(CF_TEXT)) return false;
    c.open = true; // held by no window while the owner renders
    c.openBy = nullptr;
    HANDLE data = GetClipboardData(CF_TEXT);
    bool found = false;
    if (data) {
        if (auto* p = static_cast<const char*>(GlobalLock(data))) {
            text.assign(p, strnlen(p, GlobalSize(data)));
            GlobalUnlock(data);
            found = true;
        }
    }
    c.open = false;
    return found;
}

} // namespace winapi::wm

extern "C" {

BOOL OpenClipboard(HWND window) {
    ClipboardState& c = TheClipboard();
    if (c.rendering) return FALSE; // the requester holds it open
    if (c.open && c.openBy != window) return FALSE;
    ClipFollowOtherOwner(true);
    c.open = true;
    c.openBy = window;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& c = TheClipboard();
    if (!c.open || c.rendering) return FALSE;
    c.open = false;
    c.openBy = nullptr;
    if (c.emptied) {
        c.emptied = false;
        if (c.bridge) c.bridge->OfferClipboard();
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& c = TheClipboard();
    if (!c.open || c.rendering) return FALSE;
    ClipReplaceContents(c.openBy);
    c.emptied = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& c = TheClipboard();
    if (format == 0) return nullptr;
    if (c.rendering) {
        // Only the asked format, and only with data, while the owner renders.
        if (format != c.rendering || !data) return nullptr;
        ClipStoreEntry(format, data);
        return data;
    }
    if (!c.open) return nullptr;
    if (!data && !c.owner) c.owner = c.openBy; // delayed data needs someone to render it
    ClipStoreEntry(format, data);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& c = TheClipboard();
    if (!c.open) return nullptr;
    ClipEntry* e = ClipFindEntry(format);
    if (!e) return nullptr;
    if (!e->data && e->fromOther) {
        e->data = ClipFetchOtherText();
    } else if (!e->data && !c.rendering && c.owner && IsWindow(c.owner)) {
        c.rendering = format;
        SendMessage(c.owner, WM_RENDERFORMAT, WPARAM(format), 0);
        c.rendering = 0;
        e = ClipFindEntry(format); // the owner may have changed the list
    }
    return e ? e->data : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipFollowOtherOwner(false);
    return ClipFindEntry(format) ? TRUE : FALSE;
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name) return 0;
    auto& names = TheClipboard().registered;
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return kFirstRegisteredFormat + UINT(i);
    if (names.size() >= 0x3FFF) return 0;
    names.emplace_back(name);
    return kFirstRegisteredFormat + UINT(names.size() - 1);
}

HWND GetClipboardOwner() {
    HWND owner = TheClipboard().owner;
    return owner && IsWindow(owner) ? owner : nullptr;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bits) {
    if (!bits && size) return nullptr;
    auto* m = MallocNew<MetaFileBits>();
    m->bits.assign(bits, bits + size);
    ClipLiveMetaFiles().push_back(m);
    return reinterpret_cast<HMETAFILE>(m);
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID bits) {
    MetaFileBits* m = ClipAsMetaFile(metafile);
    if (!m) return 0;
    UINT count = UINT(m->bits.size());
    if (!bits) return count;
    if (size < count) return 0;
    if (count) std::memcpy(bits, m->bits.data(), count);
    return count;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    MetaFileBits* m = ClipAsMetaFile(metafile);
    if (!m) return FALSE;
    std::erase(ClipLiveMetaFiles(), m);
    MallocDelete(m);
    return TRUE;
}

} // extern "C"
