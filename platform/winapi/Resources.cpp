// platform/winapi/Resources.cpp: the resource table, string tables, icons and version records.
#include "platform/winapi/ResourceTable.h"

#include "platform/winapi/Kernel.h"
#include "platform/winapi/ModuleResourceBlock.h"
#include "platform/winapi/detail/Controls.h"
#include "platform/winapi/detail/Internal.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

namespace {

using winapi::String;
using winapi::Vector;

// A type or name: a numeric id or an upper-cased text.
struct Key {
    // Selects which of the two fields below counts; equality ignores the other one, and an id
    // never equals a text.
    bool isId = false;
    WORD id = 0;
    String text;
    bool operator==(const Key& other) const {
        return isId == other.isId && (isId ? id == other.id : text == other.text);
    }
};

// The id test must come first, because an id passed as a pointer is a small number and not an
// address that can be read.
Key MakeKey(LPCSTR value) {
    Key key;
    if (IS_INTRESOURCE(value)) {
        key.isId = true;
        key.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(value));
        return key;
    }
    if (value[0] == '#') {
        key.isId = true;
        // Parsing stops at the first character that is no digit, and the low 16 bits are kept.
        key.id = static_cast<WORD>(std::strtoul(value + 1, nullptr, 10));
        return key;
    }
    for (const char* c = value; *c; ++c)
        key.text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Upper-casing here lets operator== compare texts exactly and still match without regard to
    // case.
    return key;
}

// The address of an Entry is the HRSRC that FindResource answers, so entries are allocated one by
// one and the table holds pointers; growing the table does not move them.
struct Entry {
    HINSTANCE instance;
    Key type, name;
    Vector<uint8_t> bytes;
};

// The address of an Icon is its HICON. The images are decoded copies, so they do not depend on the
// entries they were read from, and instance and name let LoadIcon find an icon it has already
// built.
struct Icon {
    HINSTANCE instance;
    Key name;
    struct Image {
        int width = 0, height = 0;
        Vector<uint32_t> pixels;
        // One byte per pixel, 0 or 1, unpacked from the one-bit rows of the resource.
        Vector<uint8_t> andMask;
    } large, small;
};

struct ResourceTableData {
    // Recursive because RegisterString holds it while it calls RegisterResource, which locks
    // again; a plain mutex would deadlock there.
    std::recursive_mutex lock;
    Vector<Entry*> entries; // each entry stays where it is while registered
    Vector<Icon*> icons;    // icons live as long as the program, like the system's shared icons
    ~ResourceTableData() {
        for (Entry* e : entries) winapi::MallocDelete(e);
        for (Icon* i : icons) winapi::MallocDelete(i);
    }
};

// Built on first use, so resources can be registered from the initializers of other static
// objects, whatever order those run in.
ResourceTableData& TheTable() {
    static ResourceTableData table;
    return table;
}

// A linear search. The caller holds the table's lock, and the answer is good until that entry is
// unregistered.
Entry* Find(ResourceTableData& table, HINSTANCE instance, const Key& type, const Key& name) {
    for (Entry* e : table.entries)
        if (e->instance == instance && e->type == type && e->name == name) return e;
    return nullptr;
}

// Assembled byte by byte, so the offset needs no alignment and the result does not depend on the
// machine's byte order.
uint16_t ReadWord(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t ReadDword(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void WriteWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// String tables ----------------------------------------------------------------------------

// The 16 strings of a block, as UTF-16; false when the block is malformed.
bool DecodeBlock(const Vector<uint8_t>& block, Vector<char16_t> (&strings)[16]) {
    size_t at = 0;
    for (auto& s : strings) {
        s.clear();
        if (at == block.size()) continue; // a short block: the rest are empty
        // Each string is a 16-bit count of UTF-16 units followed by the units, without a
        // terminator: "Hi" is 02 00 48 00 69 00. Both the count and the units are checked against
        // the block's end before they are read.
        if (at + 2 > block.size()) return false;
        size_t length = ReadWord(&block[at]);
        at += 2;
        if (at + length * 2 > block.size()) return false;
        for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char16_t>(ReadWord(&block[at + i * 2])));
        at += length * 2;
    }
    return true;
}

// Icons ------------------------------------------------------------------------------------

// Reads an icon image (a DIB of the XOR image above the AND mask); false when malformed.
bool ReadIconImage(const Vector<uint8_t>& dib, Icon::Image& image) {
    const uint8_t* p = dib.data();
    size_t size = dib.size();
    if (size < 40) return false;
    uint32_t headerSize = ReadDword(p);
    int32_t width = static_cast<int32_t>(ReadDword(p + 4));
    int32_t doubleHeight = static_cast<int32_t>(ReadDword(p + 8));
    uint16_t bits = ReadWord(p + 14);
    uint32_t compression = ReadDword(p + 16);
    uint32_t colorsUsed = ReadDword(p + 32);
    // The height field covers the XOR image and the AND mask together, so a 32-pixel icon says 64
    // and an odd value cannot be halved. These limits also keep the sizes computed below small.
    if (headerSize < 40 || headerSize > size || width <= 0 || width > 256 || doubleHeight <= 0 ||
        doubleHeight > 512 || doubleHeight % 2 || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    int height = doubleHeight / 2;
    // A zero colour count means the full palette for the depth, such as 16 entries at 4 bits.
    // Depths above 8 bits get no palette here.
    uint64_t paletteCount = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    if (paletteCount > 256) return false;
    // Rows are padded to 4 bytes. At 32 pixels and 4 bits, an XOR row takes (128 + 31) / 32 * 4 =
    // 16 bytes and an AND row takes 4.
    uint64_t xorStride = (uint64_t(width) * bits + 31) / 32 * 4;
    uint64_t andStride = (uint64_t(width) + 31) / 32 * 4;
    uint64_t paletteAt = headerSize, xorAt = paletteAt + paletteCount * 4, andAt = xorAt + xorStride * height;
    // One check covers all the reads below. A 32 × 32 icon at 4 bits with a 40-byte header has its
    // palette at 40, XOR rows at 104 and AND rows at 616, and needs 744 bytes.
    if (andAt + andStride * height > size) return false;

    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height, 0);
    image.andMask.assign(size_t(width) * height, 0);
    bool hasAlpha = false;
    for (int row = 0; row < height; ++row) {
        const uint8_t* xorRow = p + xorAt + xorStride * (height - 1 - row); // bottom up
        const uint8_t* andRow = p + andAt + andStride * (height - 1 - row);
        for (int x = 0; x < width; ++x) {
            uint32_t color = 0;
            if (bits == 32) {
                color = ReadDword(xorRow + x * 4);
                // A single pixel with a nonzero top byte makes the whole image count as having
                // alpha.
                hasAlpha |= (color >> 24) != 0;
            } else if (bits == 24) {
                const uint8_t* px = xorRow + x * 3;
                color = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
            } else {
                size_t bit = size_t(x) * bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12,
                // which is byte 1 shifted by 8 - 4 - 4 = 0, the low half. An index beyond the
                // palette leaves the pixel black.
                unsigned index = (xorRow[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < paletteCount) color = ReadDword(p + paletteAt + index * 4) & 0xFFFFFF;
            }
            size_t at = size_t(row) * width + x;
            image.pixels[at] = color;
            image.andMask[at] = (andRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    // This has to wait until all pixels are read, since the last one may be the first with alpha.
    // Without alpha, the mask decides: 1 gives a transparent pixel, 0 an opaque one.
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (!hasAlpha) image.pixels[i] = (image.pixels[i] & 0xFFFFFF) | (image.andMask[i] ? 0u : 0xFF000000u);
    }
    return true;
}

// Builds the icon of an icon group: the 32 × 32 and 16 × 16 images (or the nearest ones).
bool ReadIconGroup(ResourceTableData& table, HINSTANCE instance, const Vector<uint8_t>& group, Icon& icon) {
    // The group is a 6-byte header (0, then 1 for icons, then the count) followed by 14-byte
    // entries. A count of zero is refused, so pick has at least one entry to choose from.
    if (group.size() < 6 || ReadWord(&group[0]) != 0 || ReadWord(&group[2]) != 1) return false;
    size_t count = ReadWord(&group[4]);
    if (count == 0 || group.size() < 6 + count * 14) return false;
    auto pick = [&](int wanted) {
        int best = -1, bestDistance = 1 << 30;
        for (size_t i = 0; i < count; ++i) {
            // A width byte of 0 stands for 256, which does not fit in a byte.
            int side = group[6 + i * 14] ? group[6 + i * 14] : 256;
            int distance = std::abs(side - wanted);
            // The strict comparison keeps the first of equally near images: for 32 with sides 16
            // and 48 on offer, whichever is listed first wins. Only the width is compared, not the
            // colour depth.
            if (distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        return best;
    };
    auto load = [&](int index, Icon::Image& image) {
        // The last word of a group entry is the id of the image, which is a resource of its own
        // (type 3) under the same instance.
        WORD id = ReadWord(&group[6 + index * 14 + 12]);
        Key type{true, 3, {}}, name{true, id, {}};
        Entry* e = Find(table, instance, type, name);
        return e && ReadIconImage(e->bytes, image);
    };
    // Both sizes must load or the group fails. They may come from the same entry when the group
    // has one image.
    return load(pick(32), icon.large) && load(pick(16), icon.small);
}

// Version records --------------------------------------------------------------------------

constexpr size_t Align4(size_t at) {
    return (at + 3) & ~size_t(3);
}
constexpr char kAnsiSignature[4] = {'A', 'N', 'S', 'I'};

// One node of a version record: its key, value and children.
struct VersionNode {
    // All positions are byte offsets from the start of the record, which is also what the 4-byte
    // alignment is measured from.
    size_t start = 0, end = 0;
    size_t keyAt = 0, keyChars = 0;
    size_t valueAt = 0, valueBytes = 0;
    uint16_t valueLength = 0, type = 0;
    size_t childrenAt = 0;
};

// Reads the node at `at`, which must end by `limit`: three words (length, value length, type), the
// key with its terminator, then the value and the children, each aligned to 4. The minimum length
// of 6 guarantees that a walk over siblings moves forward.
bool ReadNode(const uint8_t* block, size_t at, size_t limit, VersionNode& node) {
    if (at + 6 > limit) return false;
    size_t length = ReadWord(block + at);
    if (length < 6 || at + length > limit) return false;
    node.start = at;
    node.end = at + length;
    node.valueLength = ReadWord(block + at + 2);
    node.type = ReadWord(block + at + 4);
    node.keyAt = at + 6;
    size_t k = node.keyAt;
    while (k + 2 <= node.end && ReadWord(block + k) != 0) k += 2;
    if (k + 2 > node.end) return false;
    node.keyChars = (k - node.keyAt) / 2;
    node.valueAt = Align4(k + 2);
    // Type 1 is text, whose length is counted in UTF-16 units; other values are counted in bytes.
    // A text of length 5 takes 10 bytes.
    node.valueBytes = node.type == 1 ? size_t(node.valueLength) * 2 : node.valueLength;
    // Aligning past the key can step over the end of a node that has no value. That is accepted
    // and the position pulled back to the end; a value that really overruns is refused.
    if (node.valueAt + node.valueBytes > node.end) {
        if (node.valueBytes != 0) return false;
        node.valueAt = node.end;
    }
    node.childrenAt = Align4(node.valueAt + node.valueBytes);
    return true;
}

// Compares without regard to case, and a key holding a character outside ASCII matches nothing.
bool KeyIs(const uint8_t* block, const VersionNode& node, const char* name, size_t nameLength) {
    if (node.keyChars != nameLength) return false;
    for (size_t i = 0; i < nameLength; ++i) {
        char16_t c = ReadWord(block + node.keyAt + i * 2);
        if (c > 0x7F || std::toupper(c) != std::toupper(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

bool IsProgramFile(LPCSTR path) {
    char program[4096];
    if (!path || !winapi::detail::ProgramPath(program, sizeof program)) return false;
    if (std::strcmp(program, path) == 0) return true;
    struct stat a {
    }, b{};
    // The same device and inode mean the same file, so a link to the program or another spelling
    // of its path counts too.
    return stat(program, &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The program's version record, or null; its length is the root node's, within the bytes.
const Entry* ProgramVersion(ResourceTableData& table, size_t& record) {
    // Type 16 is the version resource, looked up under id 1.
    const Entry* e = Find(table, winapi::ProgramInstance(), Key{true, 16, {}}, Key{true, 1, {}});
    if (!e || e->bytes.size() < 6) return nullptr;
    record = ReadWord(e->bytes.data());
    return record >= 6 && record <= e->bytes.size() ? e : nullptr;
}

} // namespace

namespace winapi {

void RegisterResource(HINSTANCE instance, LPCSTR type, LPCSTR name, const void* bytes, size_t size) {
    // Null bytes are accepted only with a size of zero, which registers an empty resource.
    if (!type || !name || (size && !bytes)) return;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    Key typeKey = MakeKey(type), nameKey = MakeKey(name);
    Entry* entry = Find(table, instance, typeKey, nameKey);
    if (!entry) {
        entry = MallocNew<Entry>(Entry{instance, typeKey, nameKey, {}});
        table.entries.push_back(entry);
    }
    const auto* b = static_cast<const uint8_t*>(bytes);
    // Replacing keeps the Entry, so an HRSRC found earlier now leads to the new bytes. An address
    // from LoadResource points into the old ones and must be fetched again.
    entry->bytes.assign(b, b + size);
}

// Strings are stored in blocks of 16, so setting one means decoding its block, changing one slot
// and writing all 16 back. Id 37 goes to block 37 / 16 + 1 = 3, slot 5. A null text stores an
// empty string.
void RegisterString(HINSTANCE instance, UINT id, const char* text) {
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    WORD blockId = static_cast<WORD>(id / 16 + 1);
    Vector<char16_t> strings[16];
    if (Entry* block = Find(table, instance, Key{true, 6, {}}, Key{true, blockId, {}}))
        if (!DecodeBlock(block->bytes, strings))
            for (auto& s : strings) s.clear();
    size_t length = text ? std::strlen(text) : 0;
    strings[id % 16].resize(length);
    if (length)
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), strings[id % 16].data(),
                            static_cast<int>(length));
    Vector<uint8_t> bytes;
    for (const auto& s : strings) {
        size_t at = bytes.size();
        bytes.resize(at + 2 + s.size() * 2);
        WriteWord(&bytes[at], static_cast<uint16_t>(s.size()));
        for (size_t i = 0; i < s.size(); ++i) WriteWord(&bytes[at + 2 + i * 2], s[i]);
    }
    RegisterResource(instance, RT_STRING, MAKEINTRESOURCE(blockId), bytes.data(), bytes.size());
}

// Frees the entry, which ends the life of any HRSRC or data address obtained for it.
void UnregisterResource(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    if (!type || !name) return;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    Entry* entry = Find(table, instance, MakeKey(type), MakeKey(name));
    if (!entry) return;
    std::erase(table.entries, entry);
    MallocDelete(entry);
}

void UnregisterResources(HINSTANCE instance) {
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    // The predicate runs once for each entry, so it can free the entry as it marks it for removal.
    // Icons are left alone because they own their pixels.
    std::erase_if(table.entries, [&](Entry* e) {
        if (e->instance != instance) return false;
        MallocDelete(e);
        return true;
    });
}

namespace {

/// One entry of a module's block, read and checked; the name and data point into the block.
struct BlockEntry {
    // `name` is not terminated and goes with `nameLength`; both pointers hold only while the
    // caller's block does.
    uint32_t type = 0, id = 0;
    const char* name = nullptr;
    uint32_t nameLength = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// Takes `n` bytes and the padding to 4 after them; false when they pass the end.
bool TakePadded(size_t& at, size_t size, uint64_t n) {
    uint64_t padded = (n + 3) & ~uint64_t(3);
    if (padded > size - at) return false;
    at += size_t(padded);
    return true;
}

/// Reads the whole block; false when it is no block of ours or its size disagrees with it.
bool ReadModuleBlock(const uint8_t* b, size_t size, Vector<BlockEntry>& entries) {
    if (!b || size < kModuleBlockHeaderSize) return false;
    if (ReadLittle32(b) != kModuleBlockMagic || ReadLittle32(b + 4) != kModuleBlockVersion) return false;
    uint32_t count = ReadLittle32(b + 8);
    // Bounds the count by what the block could hold if its entries had no names or data, before
    // the loop relies on it.
    if (count > (size - kModuleBlockHeaderSize) / kModuleBlockEntrySize) return false;
    size_t at = kModuleBlockHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < kModuleBlockEntrySize) return false;
        BlockEntry e;
        e.type = ReadLittle32(b + at);
        e.id = ReadLittle32(b + at + 4);
        e.nameLength = ReadLittle32(b + at + 8);
        e.size = ReadLittle32(b + at + 12);
        at += kModuleBlockEntrySize;
        if (e.type == 0 || e.type > 0xFFFF || e.id > 0xFFFF || e.nameLength > 255) return false;
        e.name = reinterpret_cast<const char*>(b + at);
        if (!TakePadded(at, size, e.nameLength)) return false;
        // The name is later passed on as a terminated text, so a zero inside it would cut it short
        // and register the resource under another name.
        if (std::memchr(e.name, 0, e.nameLength)) return false;
        e.data = b + at;
        if (!TakePadded(at, size, e.size)) return false;
        entries.push_back(e);
    }
    // Bytes left over after the last entry also make the size disagree.
    return at == size;
}

} // namespace

bool RegisterModuleResources(HINSTANCE instance, const void* block, size_t size) {
    Vector<BlockEntry> entries;
    // The whole block is read before anything is registered, so a bad last entry leaves the table
    // unchanged.
    if (!ReadModuleBlock(static_cast<const uint8_t*>(block), size, entries)) return false;
    for (const BlockEntry& e : entries) {
        if (e.type == kModuleStringType) {
            // The data carries no terminator, so it is copied into a String to get one; the text
            // ends at its first zero byte.
            String text(reinterpret_cast<const char*>(e.data), e.size);
            RegisterString(instance, e.id, text.c_str());
            continue;
        }
        String name(e.name, e.nameLength);
        // A name of length zero means that the entry goes by its id.
        RegisterResource(instance, MAKEINTRESOURCE(e.type), e.nameLength ? name.c_str() : MAKEINTRESOURCE(e.id),
                         e.data, e.size);
    }
    return true;
}

// The handle is only compared with the known icons and not followed, so a foreign or stale value
// answers false. The pointers handed out stay valid because icons are not removed while the
// program runs.
bool GetIconImage(HICON handle, IconSize size, IconImage& image) {
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    for (Icon* icon : table.icons) {
        if (reinterpret_cast<HICON>(icon) != handle) continue;
        const Icon::Image& i = size == IconSize::Large ? icon->large : icon->small;
        image = {i.width, i.height, i.pixels.data(), i.andMask.data()};
        return true;
    }
    return false;
}

namespace detail {

// Converts at most `size` - 1 characters to leave room for the terminator: "Hello" into 4 bytes
// gives "Hel". The conversion is skipped for no characters, as the call treats a length of zero as
// an error.
void NarrowText(const char16_t* text, size_t chars, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t n = std::min(chars, size - 1);
    if (n)
        WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out, static_cast<int>(n), nullptr, nullptr);
    out[n] = 0;
}

} // namespace detail
} // namespace winapi

extern "C" {

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    // A null module means the program itself, as it does in LoadString.
    HINSTANCE instance = module ? module : winapi::ProgramInstance();
    Entry* entry = Find(table, instance, MakeKey(type), MakeKey(name));
    if (!entry) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return reinterpret_cast<HRSRC>(entry);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) return nullptr;
    auto* entry = reinterpret_cast<Entry*>(resource);
    // An empty resource still answers an address, never a null that reads as failure.
    return entry->bytes.empty() ? static_cast<void*>(entry) : entry->bytes.data();
}

// LoadResource already answers the address of the bytes, so there is nothing left to lock.
LPVOID LockResource(HGLOBAL resource) {
    return resource;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<DWORD>(reinterpret_cast<Entry*>(resource)->bytes.size()) : 0;
}

// The buffer is emptied first, so a missing string or a malformed block leaves "" and answers 0. A
// text that is too long is cut, and the answer is the length after cutting.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    Entry* block = Find(table, instance ? instance : winapi::ProgramInstance(), Key{true, 6, {}},
                        Key{true, static_cast<WORD>(id / 16 + 1), {}});
    Vector<char16_t> strings[16];
    if (!block || !DecodeBlock(block->bytes, strings)) return 0;
    const auto& s = strings[id % 16];
    winapi::detail::NarrowText(s.data(), s.size(), buffer, static_cast<size_t>(size));
    return static_cast<int>(std::strlen(buffer));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    // Without an instance the name refers to one of the system's icons, not to an entry in this
    // table.
    if (!instance) return winapi::wm::SystemIcon(name);
    Key key = MakeKey(name);
    // A second load answers the same handle. An icon already built also stays as it is when its
    // group is registered again or removed.
    for (Icon* icon : table.icons)
        if (icon->instance == instance && icon->name == key) return reinterpret_cast<HICON>(icon);
    Entry* group = Find(table, instance, Key{true, 14, {}}, key);
    if (!group) return nullptr;
    Icon* icon = winapi::MallocNew<Icon>();
    icon->instance = instance;
    icon->name = key;
    // The icon joins the list only after both images have been read, so a failed load is freed
    // here and tried again on the next call.
    if (!ReadIconGroup(table, instance, group->bytes, *icon)) {
        winapi::MallocDelete(icon);
        return nullptr;
    }
    table.icons.push_back(icon);
    return reinterpret_cast<HICON>(icon);
}

DWORD GetFileVersionInfoSize(LPCSTR path, DWORD* handle) {
    if (handle) *handle = 0;
    if (!IsProgramFile(path)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    size_t record = 0;
    if (!ProgramVersion(table, record)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    // The record, then room for the Windows-1252 copies of its texts.
    return static_cast<DWORD>(Align4(record) * 2 + sizeof kAnsiSignature);
}

BOOL GetFileVersionInfo(LPCSTR path, DWORD, DWORD size, LPVOID data) {
    if (!data || !IsProgramFile(path)) return FALSE;
    ResourceTableData& table = TheTable();
    std::lock_guard lock(table.lock);
    size_t record = 0;
    const Entry* version = ProgramVersion(table, record);
    if (!version) return FALSE;
    auto* out = static_cast<uint8_t*>(data);
    // A buffer smaller than the record gets as much of it as fits, and the call still succeeds.
    std::memcpy(out, version->bytes.data(), std::min<size_t>(size, record));
    // The texts' copies go behind the record, marked so only when the caller gave room for them.
    size_t needed = Align4(record) * 2 + sizeof kAnsiSignature;
    if (size >= needed) {
        // Clears the padding and the copy area; VerQueryValue fills in the copies later, one text
        // at a time.
        std::memset(out + record, 0, needed - record);
        std::memcpy(out + Align4(record), kAnsiSignature, sizeof kAnsiSignature);
    }
    return TRUE;
}

// Answers pointers into the caller's buffer, so they last as long as that buffer does. It also
// writes there, which is why the const is cast away: a text is converted when it is asked for.
BOOL VerQueryValue(LPCVOID data, LPCSTR subBlock, LPVOID* value, UINT* length) {
    if (!data || !subBlock || !value) return FALSE;
    auto* block = static_cast<uint8_t*>(const_cast<void*>(data));
    VersionNode node;
    // The record's first word is its total length, which bounds the walk and locates the copy
    // area.
    size_t limit = ReadWord(block);
    if (!ReadNode(block, 0, limit, node)) return FALSE;
    // Walk the path's components down the tree.
    const char* at = subBlock;
    bool walked = false;
    while (*at) {
        while (*at == '\\') ++at;
        if (!*at) break;
        const char* end = std::strchr(at, '\\');
        size_t nameLength = end ? size_t(end - at) : std::strlen(at);
        VersionNode child;
        bool found = false;
        // Siblings start at the next multiple of 4 after the one before. The search ends at the
        // parent's end or at the first child that cannot be read.
        for (size_t c = node.childrenAt; c < node.end && ReadNode(block, c, node.end, child);
             c = Align4(child.end)) {
            if (KeyIs(block, child, at, nameLength)) {
                found = true;
                break;
            }
        }
        if (!found) return FALSE;
        // Descends one level; the next component is looked for among this node's children.
        node = child;
        walked = true;
        at += nameLength;
    }
    if (!walked) { // "\": the fixed record
        if (node.valueBytes < sizeof(VS_FIXEDFILEINFO)) return FALSE;
        *value = block + node.valueAt;
        if (length) *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    // A binary value is answered in place, with its length in bytes.
    if (node.type != 1) {
        *value = block + node.valueAt;
        if (length) *length = node.valueLength;
        return TRUE;
    }
    size_t copies = Align4(limit);
    if (std::memcmp(block + copies, kAnsiSignature, sizeof kAnsiSignature) != 0) return FALSE;
    // The copy sits at the same offset in the copy area as the value has in the record, so
    // different texts do not overlap and asking twice gives the same address.
    char* text = reinterpret_cast<char*>(block + copies + sizeof kAnsiSignature + node.valueAt);
    Vector<char16_t> wide(node.valueLength);
    for (size_t i = 0; i < node.valueLength; ++i) wide[i] = ReadWord(block + node.valueAt + i * 2);
    // The text ends at its first zero, or at the value's length when it holds none.
    size_t chars = std::find(wide.begin(), wide.end(), u'\0') - wide.begin();
    if (chars == 0) {
        static char empty[1] = "";
        *value = empty;
        if (length) *length = 1;
        return TRUE;
    }
    // Two bytes are reserved per UTF-16 unit and one is needed, so with at least one character
    // there is room for the terminator: "1.0" with its zero reserves 8 bytes and uses 4.
    winapi::detail::NarrowText(wide.data(), chars, text, node.valueBytes);
    *value = text;
    // Counts the terminator, as the empty text's length of 1 does.
    if (length) *length = static_cast<UINT>(chars + 1);
    return TRUE;
}

} // extern "C"
