// Tests of the resource table and the calls that read it: strings, icons and the version record
// in the system's binary layouts, as the resource compiler will register them.
#include "platform/winapi/ResourceTable.h"

#include "platform/winapi/Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ResourceTableTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the byte order of the machine, as the binary layouts need.
void PutWord(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutDword(Bytes& b, uint32_t v) {
    PutWord(b, static_cast<uint16_t>(v));
    PutWord(b, static_cast<uint16_t>(v >> 16));
}
// Pads to a multiple of four counted from the start of this vector. That also holds inside a
// finished record, because every child node is placed at an aligned offset of its parent.
void Align(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}
// Overwrites two bytes that must exist already; the vector does not grow.
void SetWord(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One node of a version record: header, key, value, children.
Bytes VersionNode(const char* key, uint16_t type, const Bytes& value, uint16_t valueLength,
                  const std::vector<Bytes>& children) {
    Bytes b;
    // Only a placeholder: the length is not known until value and children are in place.
    PutWord(b, 0);
    PutWord(b, valueLength);
    PutWord(b, type);
    for (const char* c = key; *c; ++c) PutWord(b, static_cast<uint8_t>(*c));
    PutWord(b, 0);
    // The value has to start at a multiple of four. For the key "Translation" the header takes 6
    // bytes and the key 24 with its terminator, so 30 is padded to 32.
    Align(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        // Padding goes in front of each child and not behind it, so a node's own length never
        // includes padding after its end.
        Align(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    // The total covers header, key, value and all children, which lets a reader step over the
    // whole node.
    SetWord(b, 0, static_cast<uint16_t>(b.size()));
    return b;
}

// Two bytes for each character, terminator included. This widening holds for plain ASCII text.
Bytes TextValue(const char* text) {
    Bytes b;
    for (const char* c = text; *c; ++c) PutWord(b, static_cast<uint8_t>(*c));
    PutWord(b, 0);
    return b;
}

Bytes VersionRecord(const std::vector<std::pair<const char*, const char*>>& strings) {
    // Two double words and eleven more make 13 * 4 = 52 bytes, the value length given to the root
    // node below.
    Bytes fixed;
    PutDword(fixed, VS_FFI_SIGNATURE);
    PutDword(fixed, 0x00010000);
    for (int i = 0; i < 11; ++i) PutDword(fixed, i == 0 ? 0x00020001 : 0);
    // Text values give their length in characters with the terminator, "2.1.3b4" as 8, while
    // binary values give bytes: 52 for the fixed part and 4 for the translation.
    std::vector<Bytes> texts;
    for (auto [key, value] : strings)
        texts.push_back(
            VersionNode(key, 1, TextValue(value), static_cast<uint16_t>(std::strlen(value) + 1), {}));
    Bytes table = VersionNode("040904E4", 1, {}, 0, texts);
    Bytes stringInfo = VersionNode("StringFileInfo", 1, {}, 0, {table});
    Bytes translation;
    // Language and code page are the same numbers that form the table's name "040904E4".
    PutWord(translation, 0x0409);
    PutWord(translation, 0x04E4);
    Bytes var = VersionNode("VarFileInfo", 1, {}, 0, {VersionNode("Translation", 0, translation, 4, {})});
    return VersionNode("VS_VERSION_INFO", 0, fixed, 52, {stringInfo, var});
}

// A 32-bit icon image whose pixel (x, y) is `base` + x + 256 y, the left column masked out.
Bytes IconImageBytes(int side, uint32_t base) {
    // The sizes add up to a 40-byte header, then 4 bytes per pixel, then the mask. Side 32 gives
    // 40 + 4096 + 128 = 4264 bytes.
    Bytes b;
    PutDword(b, 40);
    PutDword(b, side);
    // The height in the header is doubled because it counts the colour rows and the mask rows
    // together.
    PutDword(b, side * 2);
    PutWord(b, 1);
    PutWord(b, 32);
    for (int i = 0; i < 6; ++i) PutDword(b, 0);
    for (int row = side - 1; row >= 0; --row) // bottom up
        for (int x = 0; x < side; ++x) PutDword(b, base + x + 256 * row);
    // The mask has one bit per pixel and rows rounded up to 32 bits, so sides 16 and 32 both need
    // 4 bytes a row.
    int andStride = (side + 31) / 32 * 4;
    // The highest bit of the first byte in a row is the leftmost pixel, so 0x80 masks column 0
    // alone.
    for (int row = side - 1; row >= 0; --row)
        for (int i = 0; i < andStride; ++i) b.push_back(i == 0 ? 0x80 : 0);
    return b;
}

// Six bytes of header and 14 for each image. An entry ends with the number of the RT_ICON resource
// that holds the pixels; nothing here checks that it exists, which the malformed cases use.
Bytes IconGroup(const std::vector<std::pair<int, uint16_t>>& sidesAndIds) {
    Bytes b;
    PutWord(b, 0);
    PutWord(b, 1);
    PutWord(b, static_cast<uint16_t>(sidesAndIds.size()));
    for (auto [side, id] : sidesAndIds) {
        b.push_back(static_cast<uint8_t>(side));
        b.push_back(static_cast<uint8_t>(side));
        b.push_back(0);
        b.push_back(0);
        PutWord(b, 1);
        PutWord(b, 32);
        PutDword(b, static_cast<uint32_t>(IconImageBytes(side, 0).size()));
        PutWord(b, id);
    }
    return b;
}

class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        HINSTANCE program = winapi::ProgramInstance();
        Bytes version = VersionRecord({{"FileVersion", "2.1"}, {"ProductVersion", "2.1.3b4"}});
        winapi::RegisterResource(program, RT_VERSION, MAKEINTRESOURCE(1), version.data(), version.size());
        // Different bases let a test tell from one pixel which image it was given.
        Bytes large = IconImageBytes(32, 0x100000), small = IconImageBytes(16, 0x200000);
        winapi::RegisterResource(program, RT_ICON, MAKEINTRESOURCE(1), large.data(), large.size());
        winapi::RegisterResource(program, RT_ICON, MAKEINTRESOURCE(2), small.data(), small.size());
        // The ids 1 and 2 are the names of the two RT_ICON resources registered just above.
        Bytes group = IconGroup({{32, 1}, {16, 2}});
        winapi::RegisterResource(program, RT_GROUP_ICON, "AppIcon", group.data(), group.size());
        // Strings are kept in blocks of 16 ids, so 3 and 20 fall into different blocks.
        winapi::RegisterString(program, 3, "Win32s 1.3 or later is needed \x80");
        winapi::RegisterString(program, 20, "Another block");
    }
    void TearDown() override { winapi::UnregisterResources(winapi::ProgramInstance()); }
};

TEST_F(ProgramResources, VersionQueryAnswersTheProductVersion) {
    char path[1024];
    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSize(path, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(0u, handle);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfo(path, handle, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
    EXPECT_STREQ("2.1.3b4", static_cast<char*>(value));
    // Seven characters and the terminator. The record holds 16-bit text, yet the answer is read as
    // plain char text.
    EXPECT_EQ(8u, length);
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    EXPECT_EQ(VS_FFI_SIGNATURE, static_cast<VS_FIXEDFILEINFO*>(value)->dwSignature);
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(4u, length);
    // A missing key in an existing table and a missing language table must both fail.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\Comments", &value, &length));
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040704E4\\ProductVersion", &value, &length));
}

TEST_F(ProgramResources, VersionOfAnotherFileIsMissing) {
    DWORD handle = 0;
    EXPECT_EQ(0u, GetFileVersionInfoSize("/bin/sh", &handle));
}

TEST_F(ProgramResources, VersionBufferWithoutRoomForTextsAnswersNoText) {
    char path[1024];
    GetModuleFileName(nullptr, path, sizeof path);
    DWORD size = GetFileVersionInfoSize(path, nullptr);
    // The fill value makes any write past the given size visible.
    std::vector<uint8_t> block(size, 0xAA);
    // The record is cut in half, yet the call succeeds; it is the later query for a text that
    // fails.
    ASSERT_TRUE(GetFileVersionInfo(path, 0, size / 2, block.data()));
    EXPECT_EQ(0xAA, block[size / 2 + 8]) << "nothing written past the size given";
    void* value = nullptr;
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, nullptr));
}

TEST_F(ProgramResources, LoadStringAnswersByIdInWindows1252) {
    char text[64];
    // The length leaves out the terminator, and the last character, \x80, counts as one byte
    // because the text is Windows-1252.
    EXPECT_EQ(31, LoadString(winapi::ProgramInstance(), 3, text, sizeof text));
    EXPECT_STREQ("Win32s 1.3 or later is needed \x80", text);
    EXPECT_EQ(13, LoadString(winapi::ProgramInstance(), 20, text, sizeof text));
    // Id 4 shares a block with id 3, so the block is found but its entry is empty; id 999 has no
    // block at all.
    EXPECT_EQ(0, LoadString(winapi::ProgramInstance(), 4, text, sizeof text)) << "same block, no string";
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, LoadString(winapi::ProgramInstance(), 999, text, sizeof text));
    char shortText[6];
    // Six bytes hold five characters and the terminator, and the answer is the shortened length.
    EXPECT_EQ(5, LoadString(winapi::ProgramInstance(), 3, shortText, sizeof shortText));
    EXPECT_STREQ("Win32", shortText);
}

TEST_F(ProgramResources, AppIconHoldsTheLargeAndTheSmallImage) {
    HICON icon = LoadIcon(winapi::ProgramInstance(), "AppIcon");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(icon, LoadIcon(winapi::ProgramInstance(), "appicon")) << "one shared icon, names without case";
    winapi::IconImage large, small;
    ASSERT_TRUE(winapi::GetIconImage(icon, winapi::IconSize::Large, large));
    ASSERT_TRUE(winapi::GetIconImage(icon, winapi::IconSize::Small, small));
    EXPECT_EQ(32, large.width);
    EXPECT_EQ(32, large.height);
    EXPECT_EQ(16, small.width);
    // Pixel (5, 7) counted from the top, though the resource stores its rows bottom up. The mask
    // removes the highest byte, which is not part of the colour compared.
    EXPECT_EQ(0x100000u + 5 + 256 * 7, large.pixels[7 * 32 + 5] & 0xFFFFFF) << "rows top down";
    EXPECT_EQ(0x200000u + 1, small.pixels[1] & 0xFFFFFF);
    // The mask is unpacked to one entry per pixel: index 32 * 3 is row 3, column 0, and the next
    // entry is the first unmasked one.
    EXPECT_EQ(1, large.andMask[32 * 3]) << "left column masked";
    EXPECT_EQ(0, large.andMask[32 * 3 + 1]);
    // An address that is no icon handle must be refused.
    EXPECT_FALSE(winapi::GetIconImage(reinterpret_cast<HICON>(&large), winapi::IconSize::Large, large));
}

TEST_F(ProgramResources, OtherInstancesFindNothing) {
    // A made-up instance with nothing registered under it; it only has to differ from the
    // program's.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
    EXPECT_NE(nullptr, FindResource(winapi::ProgramInstance(), "AppIcon", RT_GROUP_ICON));
    EXPECT_NE(nullptr, FindResource(nullptr, "AppIcon", RT_GROUP_ICON)) << "null is the program";
    EXPECT_EQ(nullptr, FindResource(module, "AppIcon", RT_GROUP_ICON));
    EXPECT_EQ(nullptr, LoadIcon(module, "AppIcon"));
    char text[8];
    EXPECT_EQ(0, LoadString(module, 3, text, sizeof text));
}

TEST_F(ProgramResources, ModuleResourcesJoinUnderTheirInstance) {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
    const uint8_t dialog[] = {1, 2, 3, 4, 5};
    winapi::RegisterResource(module, RT_DIALOG, MAKEINTRESOURCE(130), dialog, sizeof dialog);
    HRSRC found = FindResource(module, MAKEINTRESOURCE(130), RT_DIALOG);
    ASSERT_NE(nullptr, found);
    // "#130" is the text form of the numeric name 130, so both must lead to the same entry.
    EXPECT_EQ(found, FindResource(module, "#130", RT_DIALOG));
    EXPECT_EQ(5u, SizeofResource(module, found));
    EXPECT_EQ(0, std::memcmp(dialog, LockResource(LoadResource(module, found)), 5));
    EXPECT_EQ(nullptr, FindResource(winapi::ProgramInstance(), MAKEINTRESOURCE(130), RT_DIALOG));
    // TearDown clears the program's resources only, so the module's have to be removed here.
    winapi::UnregisterResources(module);
    EXPECT_EQ(nullptr, FindResource(module, MAKEINTRESOURCE(130), RT_DIALOG));
}

TEST_F(ProgramResources, UnregisteringOneResourceKeepsTheOthers) {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1235);
    const uint8_t bytes[] = {1, 2, 3};
    winapi::RegisterResource(module, RT_DIALOG, "VTOPEN", bytes, sizeof bytes);
    winapi::RegisterResource(module, RT_DIALOG, "VTSAVE", bytes, sizeof bytes);
    winapi::RegisterResource(module, RT_MENU, "VTOPEN", bytes, sizeof bytes);
    // The name is given in small letters to show that removing ignores case as finding does.
    winapi::UnregisterResource(module, RT_DIALOG, "vtopen");
    EXPECT_EQ(nullptr, FindResource(module, "VTOPEN", RT_DIALOG));
    EXPECT_NE(nullptr, FindResource(module, "VTSAVE", RT_DIALOG));
    EXPECT_NE(nullptr, FindResource(module, "VTOPEN", RT_MENU)) << "another type of the same name stays";
    winapi::UnregisterResource(module, RT_DIALOG, "VTOPEN"); // gone already: nothing happens
    EXPECT_NE(nullptr, FindResource(module, "VTSAVE", RT_DIALOG));
    winapi::UnregisterResources(module);
}

TEST_F(ProgramResources, MalformedIconsAnswerNull) {
    HINSTANCE program = winapi::ProgramInstance();
    // Cutting 10 bytes leaves header and colours whole, so the missing part lies in the mask.
    Bytes truncated = IconImageBytes(32, 0);
    truncated.erase(truncated.end() - 10, truncated.end());
    winapi::RegisterResource(program, RT_ICON, MAKEINTRESOURCE(7), truncated.data(), truncated.size());
    Bytes group = IconGroup({{32, 7}});
    winapi::RegisterResource(program, RT_GROUP_ICON, "Broken", group.data(), group.size());
    EXPECT_EQ(nullptr, LoadIcon(program, "Broken"));
    // Id 99 is not registered, so the group points to an image that cannot be found.
    Bytes missing = IconGroup({{32, 99}});
    winapi::RegisterResource(program, RT_GROUP_ICON, "Missing", missing.data(), missing.size());
    EXPECT_EQ(nullptr, LoadIcon(program, "Missing"));
    Bytes empty = IconGroup({});
    winapi::RegisterResource(program, RT_GROUP_ICON, "Empty", empty.data(), empty.size());
    EXPECT_EQ(nullptr, LoadIcon(program, "Empty"));
}

TEST_F(ProgramResources, MalformedVersionRecordAnswersNothing) {
    Bytes version = VersionRecord({{"ProductVersion", "1.0"}});
    // The length in the root node now claims 100 bytes more than the resource has.
    SetWord(version, 0, static_cast<uint16_t>(version.size() + 100)); // longer than its bytes
    // The type and name are those of the record from SetUp, so the lookup has to meet this one.
    winapi::RegisterResource(winapi::ProgramInstance(), RT_VERSION, MAKEINTRESOURCE(1), version.data(),
                             version.size());
    char path[1024];
    GetModuleFileName(nullptr, path, sizeof path);
    EXPECT_EQ(0u, GetFileVersionInfoSize(path, nullptr));
}

} // namespace

}  // namespace ResourceTableTestFile
