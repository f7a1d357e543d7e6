// platform/win32/KWinClipboard.cpp - the system clipboard.
#include "platform/win32/KWinClipboard.h"

#include "foundation/Failure.h"
#include "platform/win32/WinPlatformState.h"

#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr OSType kMetafileType = 'WMF ';

// Set while the frame window answers the system's request for announced data.
bool gRendering = false;

/// One entry of the type table.
struct TypeEntry {
    OSType type;
    uint32_t format;
};
static_assert(sizeof(TypeEntry) == 8);

/// Holds the clipboard open for a scope; raises -1 when it cannot be opened.
class OpenClipboardScope {
public:
    OpenClipboardScope() : fOpen(OpenClipboard(WinState().frameWindow) != FALSE) {
        if (!fOpen) Failure(-1, 0);
    }
    ~OpenClipboardScope() {
        if (fOpen) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return fOpen; }

private:
    bool fOpen;
};

/// A global block freed unless it was handed over.
class GlobalBlock {
public:
    explicit GlobalBlock(SIZE_T bytes) : fBlock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {
        if (!fBlock) Failure(-108, 0);
    }
    ~GlobalBlock() {
        if (fBlock) GlobalFree(fBlock);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL Get() const { return fBlock; }
    HGLOBAL Release() {
        HGLOBAL block = fBlock;
        fBlock = nullptr;
        return block;
    }

private:
    HGLOBAL fBlock;
};

/// A 32-bit little-endian field of the metafile-picture header.
LONG ReadLittleLong(const uint8_t* p) {
    return LONG(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24));
}

} // namespace

KWinClipboard* NewClipboard() {
    return new (std::nothrow) KWinClipboard;
}

KWinClipboard::KWinClipboard() : fTypes(sizeof(TypeEntry)) {}

KWinClipboard::RenderingScope::RenderingScope() : fWasRendering(gRendering) {
    gRendering = true;
}

KWinClipboard::RenderingScope::~RenderingScope() {
    gRendering = fWasRendering;
}

bool KWinClipboard::IsRendering() {
    return gRendering;
}

KWinClipboard::~KWinClipboard() {
    if (fOpen) ReleaseData();
}

UINT KWinClipboard::FormatOf(OSType type) const {
    if (type == kMetafileType) return CF_METAFILEPICT;
    for (int32_t i = 1; i <= fTypes.Count(); ++i) {
        TypeEntry entry;
        std::memcpy(&entry, fTypes.Get(i), sizeof entry);
        if (entry.type == type) return entry.format;
    }
    return CF_TEXT;
}

void KWinClipboard::Clear() {
    if (gRendering) return; // the asker holds the clipboard; its contents stay
    OpenClipboardScope open;
    if (!open.IsOpen()) return;
    EmptyClipboard();
}

bool KWinClipboard::CanExport() {
    return true;
}

bool KWinClipboard::HasType(OSType type) {
    return IsClipboardFormatAvailable(FormatOf(type)) != FALSE;
}

void KWinClipboard::GetNativeType(OSType& type) {
    type = kMetafileType;
}

void KWinClipboard::PutData(OSType type, const void* data, int32_t byteCount) {
    const UINT format = FormatOf(type);
    if (data && (byteCount < 0 || (type == kMetafileType && byteCount < kMetafilePictureHeaderSize))) {
        Failure(-1, 0);
        return;
    }
    // While rendering the asker holds the clipboard open and takes the data directly.
    std::optional<OpenClipboardScope> open;
    if (!gRendering) open.emplace();
    if (open && !open->IsOpen()) return;
    if (!data) {
        SetClipboardData(format, nullptr);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (type == kMetafileType) {
        // The header's fields one by one: the record here holds a pointer-sized handle.
        GlobalBlock block(sizeof(METAFILEPICT));
        if (!block.Get()) return;
        HMETAFILE metafile = SetMetaFileBitsEx(UINT(byteCount - kMetafilePictureHeaderSize),
                                               bytes + kMetafilePictureHeaderSize);
        if (!metafile) {
            Failure(-1, 0);
            return;
        }
        auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block.Get()));
        picture->mm = ReadLittleLong(bytes);
        picture->xExt = ReadLittleLong(bytes + 4);
        picture->yExt = ReadLittleLong(bytes + 8);
        picture->hMF = metafile;
        GlobalUnlock(block.Get());
        if (!SetClipboardData(format, block.Get())) {
            DeleteMetaFile(metafile);
            Failure(-1, 0);
            return;
        }
        block.Release(); // the clipboard owns it now
    } else {
        GlobalBlock block{SIZE_T(byteCount)};
        if (!block.Get()) return;
        if (byteCount > 0) {
            std::memcpy(GlobalLock(block.Get()), bytes, size_t(byteCount));
            GlobalUnlock(block.Get());
        }
        if (!SetClipboardData(format, block.Get())) {
            Failure(-1, 0);
            return;
        }
        block.Release(); // the clipboard owns it now
    }
}

void KWinClipboard::GetData(OSType type, void*& data, int32_t& size) {
    data = nullptr;
    size = 0;
    if (fOpen) ReleaseData();
    if (!OpenClipboard(WinState().frameWindow)) return;
    fOpen = true;
    HANDLE handle = GetClipboardData(FormatOf(type));
    if (!handle) return;
    const SIZE_T bytes = GlobalSize(handle);
    // A metafile picture from another program must hold the whole record.
    if (type == kMetafileType && bytes < sizeof(METAFILEPICT)) return;
    void* address = GlobalLock(handle);
    if (!address) return;
    fData = handle;
    data = address;
    size = int32_t(bytes > SIZE_T(INT32_MAX) ? INT32_MAX : bytes);
}

void KWinClipboard::ReleaseData() {
    if (fData) GlobalUnlock(fData);
    fData = nullptr;
    if (fOpen) CloseClipboard();
    fOpen = false;
}

void KWinClipboard::RegisterType(OSType type, const char* name) {
    const TypeEntry entry{type, RegisterClipboardFormat(name)};
    fTypes.InsertAt(fTypes.Count() + 1, &entry);
}
