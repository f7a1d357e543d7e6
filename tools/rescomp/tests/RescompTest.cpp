// The resource compiler's output read back through the resource file reader, field by field,
// for a fixture with one resource of every type the compiler knows.
#include "foundation/KObject.h"
#include "foundation/ObjectStream.h"
#include "foundation/Rect16.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace RescompTestFile {

namespace {

// Runs the resource compiler as a separate process and checks what it leaves on disk. The fixture
// compiles one source for the whole suite, and each of its tests reopens the result and reads
// fields in stream order, so a skipped field still has to be read or sought past. The
// free-standing tests write small sources of their own and look at generated arrays, packed pixels
// or the exit status. Temporary names carry the process id, which keeps parallel runs apart.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + name;
}

// Runs the compiler; answers its exit status.
int RunCompiler(const std::string& arguments) {
    // Error messages are discarded, because the rejection tests provoke them on purpose and judge
    // by the exit status alone.
    const std::string command = std::string(RESCOMP_PATH) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A compiler ended by a signal gives -1,
    // which matches neither the expected 0 nor the expected 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets unique_ptr release the reader through CloseResourceFile instead of delete, also when an
// assertion leaves a test early.
struct FileCloser {
    void operator()(KResourceFile* file) const { CloseResourceFile(file); }
};

class CompiledFixture : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The path is static because each test gets a
    // fresh fixture object but reads the same compiled file.
    static void SetUpTestSuite() {
        sPath = TempPath("all_types.DTA");
        ASSERT_EQ(0, RunCompiler("--dta " + sPath + " " RESCOMP_FIXTURES "/all_types.r"));
    }
    void SetUp() override {
        fFile.reset(OpenResourceFile(sPath.c_str()));
        // A fatal failure in SetUp keeps the test body from running, so the bodies use fFile
        // without checking it again.
        ASSERT_NE(nullptr, fFile);
    }
    // A stream over the resource; the test fails when it is missing.
    std::unique_ptr<KResourceStream> Open(OSType type, int16_t id) {
        KResourceRef resource = fFile->GetResource(type, id);
        EXPECT_TRUE(resource) << std::hex << type << " " << std::dec << id;
        return std::unique_ptr<KResourceStream>(NewResourceStream(resource));
    }
    // The value starts at zero, so a read that stores nothing still yields a defined number to
    // compare.
    static int16_t Short(TStream& s) {
        int16_t v = 0;
        ReadShort(s, v);
        return v;
    }
    static int32_t Long(TStream& s) {
        int32_t v = 0;
        ReadLong(s, v);
        return v;
    }
    static uint8_t Byte(TStream& s) {
        uint8_t v = 0;
        ReadByte(s, v);
        return v;
    }
    // Copies the text into a std::string, so EXPECT_EQ compares characters and not pointers, and
    // the result outlives the local buffer.
    static std::string PString(TStream& s) {
        TString255 text;
        ReadPString(s, text);
        return text.GetText();
    }
    // The arguments follow the order top, left, bottom, right, so 0, 0, 2, 3 means two rows of
    // three columns.
    static void ExpectRect(TStream& s, int16_t top, int16_t left, int16_t bottom, int16_t right) {
        Rect16 r;
        ReadRect16(s, r);
        EXPECT_EQ(top, r.top);
        EXPECT_EQ(left, r.left);
        EXPECT_EQ(bottom, r.bottom);
        EXPECT_EQ(right, r.right);
    }
    // Checked after the last field, this catches surplus bytes that the field comparisons alone
    // would not notice.
    static bool AtEnd(KResourceStream& s) { return s.GetPosition() == s.GetResource()->GetSize(); }

    static inline std::string sPath;
    std::unique_ptr<KResourceFile, FileCloser> fFile;
};

// Items count from 1. The empty second item must keep its place, and the failing fourth lookup
// shows that the list holds exactly three. 0xE9 and 0x80 are the single Windows-1252 bytes for
// e-acute and the euro sign.
TEST_F(CompiledFixture, StringListHoldsWindows1252Items) {
    TString255 text;
    ASSERT_TRUE(fFile->GetIndexedString(text, 128, 1));
    EXPECT_STREQ("Caf\xE9", text.GetText());
    ASSERT_TRUE(fFile->GetIndexedString(text, 128, 2));
    EXPECT_STREQ("", text.GetText());
    ASSERT_TRUE(fFile->GetIndexedString(text, 128, 3));
    EXPECT_STREQ("two\x80", text.GetText());
    EXPECT_FALSE(fFile->GetIndexedString(text, 128, 4));
}

// Both variants are expected with their @ marks, so the compiler stores the text whole and does
// not pick one.
TEST_F(CompiledFixture, StringKeepsItsVariants) {
    auto s = Open('STR ', 150);
    EXPECT_EQ("@Mac text@WWindows text@", PString(*s));
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, TextStyleFields) {
    auto s = Open('TxSt', 2700);
    EXPECT_EQ(1, Byte(*s));
    // Read only to step over the byte; its value is not checked.
    Byte(*s);
    EXPECT_EQ(9, Short(*s));
    EXPECT_EQ(1, Short(*s));
    EXPECT_EQ(2, Short(*s));
    EXPECT_EQ(3, Short(*s));
    EXPECT_EQ("Arial", PString(*s));
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, AlertAndDialogFields) {
    // Only the rectangle and the two shorts behind it are compared here, 12 bytes in all; the end
    // of the resource is not checked.
    auto alert = Open('ALRT', 180);
    ExpectRect(*alert, 10, 20, 110, 320);
    EXPECT_EQ(181, Short(*alert));
    EXPECT_EQ(0x1234, Short(*alert));

    auto dialog = Open('DLOG', 200);
    ExpectRect(*dialog, 40, 50, 240, 450);
    EXPECT_EQ(5, Short(*dialog));
    // One long covers four bytes, 01 00 01 00, so each flag byte is followed by a zero byte.
    EXPECT_EQ(0x01000100, Long(*dialog)); // visible and close-box bytes
    EXPECT_EQ(77, Long(*dialog));
    EXPECT_EQ(201, Short(*dialog));
    EXPECT_EQ("About", PString(*dialog));
    EXPECT_TRUE(AtEnd(*dialog));
}

TEST_F(CompiledFixture, ItemListFieldsByKind) {
    auto s = Open('DITL', 201);
    // Seven items follow: two with text, three with an id, one with three values and one empty.
    EXPECT_EQ(6, Short(*s)); // items minus one
    // Checks the part that the items share: a zero long, the rectangle and the kind byte. The
    // sides count up from `first`, so item(5, ...) expects 5, 6, 7, 8, and successive items start
    // 4 apart, which exposes a swapped side or a misplaced item.
    auto item = [&](int16_t first, uint8_t kind) {
        EXPECT_EQ(0, Long(*s));
        ExpectRect(*s, first, first + 1, first + 2, first + 3);
        EXPECT_EQ(kind, Byte(*s));
    };
    item(1, 4);
    EXPECT_EQ("OK", PString(*s)); // even: no padding
    // The high bit shares the byte with the kind, giving 0x80 | 16 = 0x90.
    item(5, 0x80 | 16);
    EXPECT_EQ("odd", PString(*s));
    // The part before the characters takes 4 + 8 + 1 + 1 = 14 bytes. Three characters make 17, so
    // one zero byte brings the next item to an even offset.
    EXPECT_EQ(0, Byte(*s)); // padding after an odd text
    const uint8_t idKinds[] = {7, 32, 64};
    for (int i = 0; i < 3; ++i) {
        item(static_cast<int16_t>(9 + 4 * i), idKinds[i]);
        // Here the length byte counts the two bytes of the id that follows, not characters.
        EXPECT_EQ(2, Byte(*s));
        EXPECT_EQ(300 + i, Short(*s));
    }
    item(21, 1);
    Byte(*s);
    Byte(*s);
    Short(*s);
    EXPECT_EQ(303, Short(*s)); // the second of three values
    Short(*s);
    item(25, 0);
    EXPECT_EQ(0, Byte(*s));
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, MenuBarAndMenuFields) {
    auto bar = Open('MBAR', 128);
    // The menu count is stored as it is, unlike the item list's count minus one.
    EXPECT_EQ(2, Short(*bar));
    EXPECT_EQ(129, Short(*bar));
    EXPECT_EQ(130, Short(*bar));

    auto s = Open('CMNU', 129);
    EXPECT_EQ(129, Short(*s));
    // These four reads step over 12 unchecked bytes, which puts the title at offset 14.
    Long(*s);
    Short(*s);
    Short(*s);
    Long(*s);
    EXPECT_EQ("File", PString(*s));
    struct Item {
        const char* text;
        uint8_t icon, key, mark, style;
        int32_t command;
    };
    // The texts keep their "/O" and "/Q" endings while the key byte stays 0, so the compiler does
    // not move the shortcut into that byte.
    const Item kItems[] = {
        {"Open.../O", 0, 0, 0, 0, 5100}, {"-", 0, 0, 0, 0, 0}, {"Quit/Q", 2, 0, 18, 1, 5101}};
    for (const Item& expected : kItems) {
        EXPECT_EQ(expected.text, PString(*s));
        EXPECT_EQ(expected.icon, Byte(*s));
        EXPECT_EQ(expected.key, Byte(*s));
        EXPECT_EQ(expected.mark, Byte(*s));
        EXPECT_EQ(expected.style, Byte(*s));
        // The command starts on an even offset. The title ends at 19, "Open.../O" with its length
        // byte at 29 and the four bytes at 33, so one byte is skipped to 34. The "-" item reaches
        // 44 and needs no skip.
        if (s->GetPosition() % 2) Byte(*s);
        EXPECT_EQ(expected.command, Long(*s));
    }
    EXPECT_EQ("", PString(*s)); // the empty text ends the list
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, IconAndCursorBits) {
    KResourceRef icon = fFile->GetResource('ICON', 128);
    ASSERT_TRUE(icon);
    // 32 rows of 32 one-bit pixels, 4 bytes to a row, make 128 bytes.
    ASSERT_EQ(128, icon->GetSize());
    // The leftmost pixel is the high bit. Bytes 0 and 3 hold the two ends of the top row; bytes
    // 124 to 127 are the bottom row, filled except for its last pixel.
    EXPECT_EQ(0x80, icon->GetData()[0]);
    EXPECT_EQ(0x01, icon->GetData()[3]);
    EXPECT_EQ(0xFF, icon->GetData()[124]);
    EXPECT_EQ(0xFE, icon->GetData()[127]);

    auto s = Open('CURS', 10);
    // Two 16 by 16 bit planes of 32 bytes each and two shorts: 32 + 32 + 4 = 68. The first plane
    // ends at byte 31, the second runs from 32 to 63.
    ASSERT_EQ(68, s->GetResource()->GetSize());
    const uint8_t* bytes = s->GetResource()->GetData();
    EXPECT_EQ(0x80, bytes[0]);
    EXPECT_EQ(0x01, bytes[31]);
    EXPECT_EQ(0xC0, bytes[32]);
    EXPECT_EQ(0x03, bytes[63]);
    // An absolute seek, because the planes were checked through the data pointer and the stream
    // has not moved.
    s->Seek(64, SeekMode::FromStart);
    EXPECT_EQ(3, Short(*s));
    EXPECT_EQ(5, Short(*s));
}

TEST_F(CompiledFixture, ColorIconAsTheDecoderReadsIt) {
    auto s = Open('cicn', 1700);
    Long(*s);
    // The top bit of the field is a flag that marks a pixel map, so it is masked off. Three
    // one-byte pixels are then padded to an even 4 bytes.
    const int16_t rowBytes = Short(*s) & 0x7FFF;
    EXPECT_EQ(4, rowBytes);
    ExpectRect(*s, 0, 0, 2, 3);
    s->Seek(32, SeekMode::FromStart); // the pixel size
    EXPECT_EQ(8, Short(*s));
    // The pixel map record is 50 bytes long. The two bitmap records behind it take 14 bytes each,
    // a long, the row bytes and a rectangle, and one more long puts the mask bits at 82.
    s->Seek(50, SeekMode::FromStart);
    Long(*s);
    const int16_t maskRowBytes = Short(*s);
    ExpectRect(*s, 0, 0, 2, 3);
    Long(*s);
    const int16_t iconRowBytes = Short(*s);
    ExpectRect(*s, 0, 0, 2, 3);
    Long(*s);
    EXPECT_EQ(2, maskRowBytes);
    // The mask has a bit for each pixel that is not transparent: ".rw" is 011, so the byte is 0110
    // 0000.
    EXPECT_EQ(0x60, Byte(*s)); // mask row 0: ".rw"
    Byte(*s);
    EXPECT_EQ(0xC0, Byte(*s)); // mask row 1: "rr."
    Byte(*s);
    EXPECT_EQ(2, iconRowBytes);
    EXPECT_EQ(0x40, Byte(*s)); // icon row 0: only the red pixel is not white
    // Skips the second byte of icon row 0 and both bytes of row 1, up to the colour table.
    s->Seek(3, SeekMode::FromCurrent);
    Long(*s);
    Short(*s);
    // The table stores its count minus one.
    EXPECT_EQ(2, Short(*s)); // three colours
    struct Rgb {
        uint16_t r, g, b;
    };
    // The transparent key and the opaque white key have separate entries although both are white;
    // only the mask tells their pixels apart. Each 8-bit channel is widened to 16 bits, 0xFF to
    // 0xFFFF.
    const Rgb kColors[] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}};
    for (const Rgb& c : kColors) {
        Short(*s);
        // Short is signed and would give -1 for 0xFFFF, so the cast comes before the comparison.
        EXPECT_EQ(c.r, static_cast<uint16_t>(Short(*s)));
        EXPECT_EQ(c.g, static_cast<uint16_t>(Short(*s)));
        EXPECT_EQ(c.b, static_cast<uint16_t>(Short(*s)));
    }
    // Row ".rw" becomes 0, 1, 2 and row "rr." becomes 1, 1, 0; the fourth byte of each row is
    // padding.
    const uint8_t kPixels[] = {0, 1, 2, 0, 1, 1, 0, 0};
    for (uint8_t p : kPixels) EXPECT_EQ(p, Byte(*s));
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, PaletteIconIndexesTheStandardTable) {
    KResourceRef icon = fFile->GetResource('ics8', 128);
    ASSERT_TRUE(icon);
    // One byte for each of 16 by 16 pixels, so `at` is 16 * row + column: 15 ends the first row
    // and 240 starts the last.
    ASSERT_EQ(256, icon->GetSize());
    const uint8_t* pixels = icon->GetData();
    struct Pixel {
        int at;
        uint8_t index;
        const char* why;
    };
    // The cube index is 36 * red + 6 * green + blue, with levels counted down from 0xFF in steps
    // of 0x33. Pure red is 0, 5, 5 and gives 35. For 0x3366CC the levels are 4, 3, 1, which give
    // 163.
    const Pixel kPixels[] = {
        {0, 0, "white is the cube's first entry"},
        {1, 35, "pure red"},
        {2, 255, "black is the last entry"},
        {3, 249, "grey 0x80 is nearer the grey step 0x88 than the cube's 0x66 and 0x99"},
        {15, 4 * 36 + 3 * 6 + 1, "0x3366CC in the cube (levels 1, 2, 4 of 5 from white)"},
        {240, 255, "last row"},
        {255, 4 * 36 + 3 * 6 + 1, "a colour near 0x3366CC takes that entry"},
    };
    for (const Pixel& p : kPixels) EXPECT_EQ(p.index, pixels[p.at]) << p.why;
}

TEST_F(CompiledFixture, PictureIsTheFileBytes) {
    KResourceRef picture = fFile->GetResource('PICT', 128);
    ASSERT_TRUE(picture);
    // The string is built from pointer and size, so the comparison covers the full length,
    // including the final newline.
    EXPECT_EQ("picture bytes\n",
              std::string(reinterpret_cast<char*>(picture->GetData()), picture->GetSize()));
}

TEST_F(CompiledFixture, TranslationMapsAreTransposed) {
    KResourceRef table = fFile->GetResource('TRSL', 128);
    ASSERT_TRUE(table);
    const uint8_t* b = table->GetData();
    // Entry 16 * h + l is stored at byte 16 * l + h. The entries picked here have unequal halves,
    // because one with equal halves, such as 0x11, would sit at the same place without the
    // transposition.
    EXPECT_EQ(0x61, b[16 * 1 + 4]);      // map 0 entry 0x41 = 16*4 + 1 at byte 16*1 + 4
    EXPECT_EQ(0x12, b[16 * 2 + 1]);      // entry 0x12 (16*1 + 2) unchanged
    EXPECT_EQ(27, b[256 + 16 * 9 + 14]); // map 1 entry 0xE9 = 16*14 + 9 replaced
    // The lists start behind the two 256-byte maps. Each begins with its length, so the empty list
    // takes only byte 512, and the second takes 513 to 517, which makes 518 bytes.
    EXPECT_EQ(0, b[512]);                // list 0 empty
    EXPECT_EQ(4, b[513]);                // list 1: 0xE9 "e'" NUL
    EXPECT_EQ(0xE9, b[514]);
    EXPECT_EQ(0, b[517]);
    EXPECT_EQ(518, table->GetSize());
}

TEST_F(CompiledFixture, ErrorRangesAndFileTypes) {
    auto rerr = Open('RERR', 128);
    EXPECT_EQ(2, Short(*rerr));
    // Each entry is first code, last code and a number; a single code is a range whose two ends
    // are equal.
    const int16_t kEntries[] = {-108, -108, 1, 17001, 17004, 2};
    for (int16_t v : kEntries) EXPECT_EQ(v, Short(*rerr));

    auto s = Open('FTYP', 1000);
    EXPECT_EQ(2, Short(*s));
    OSType key = 0;
    ReadOSType(*s, key);
    EXPECT_EQ(OSType('TEXT'), key);
    char name[8] = {};
    // The name is stored with its closing NUL and no length byte: 5 bytes for "Text", 7 for
    // "Bitmap". No padding follows, although the next short then starts on an odd offset.
    s->Read(name, 5);
    EXPECT_STREQ("Text", name);
    // The count 1 announces the single long behind it, and the 2 below announces two codes. In the
    // second record both counts are 0, so nothing follows either.
    EXPECT_EQ(1, Short(*s));
    EXPECT_EQ(7, Long(*s));
    EXPECT_EQ(2, Short(*s));
    ReadOSType(*s, key);
    EXPECT_EQ(OSType('TXT '), key);
    ReadOSType(*s, key);
    EXPECT_EQ(OSType('AI  '), key);
    ReadOSType(*s, key);
    EXPECT_EQ(OSType('BMPf'), key);
    s->Read(name, 7);
    EXPECT_STREQ("Bitmap", name);
    EXPECT_EQ(0, Short(*s));
    EXPECT_EQ(0, Short(*s));
    EXPECT_TRUE(AtEnd(*s));
}

TEST_F(CompiledFixture, ModuleRecordOffsets) {
    KResourceRef module = fFile->GetResource('Modu', 300);
    ASSERT_TRUE(module);
    ASSERT_EQ(452, module->GetSize());
    auto s = std::unique_ptr<KResourceStream>(NewResourceStream(module));
    // Seeks from the start for each field, so the checks may run in any order and a wrong field
    // does not shift the ones after it.
    auto at = [&](int32_t offset) -> TStream& {
        s->Seek(offset, SeekMode::FromStart);
        return *s;
    };
    OSType code = 0;
    ReadOSType(at(0), code);
    EXPECT_EQ(OSType('pers'), code);
    ReadOSType(at(4), code);
    EXPECT_EQ(OSType('ver1'), code);
    // The texts sit in fixed-size fields: the next field starts at 72 whatever the length of the
    // name at 8, and the one after that at 136.
    EXPECT_EQ("Perspective", PString(at(8)));
    EXPECT_EQ("Persp", PString(at(72)));
    const int16_t kShorts[][2] = {{136, 10002}, {138, 128}, {140, 5}, {142, 6},
                                  {144, 7},     {146, 8},   {444, 3}, {450, 1}};
    // The offset is printed on failure, since the loop gives the same source position for each
    // pair.
    for (auto [offset, value] : kShorts) EXPECT_EQ(value, Short(at(offset))) << offset;
    ReadOSType(at(148), code);
    EXPECT_EQ(OSType('****'), code);
    EXPECT_EQ(0x10, Long(at(152)));
    EXPECT_EQ("1.0", PString(at(156)));
    EXPECT_EQ("A window", PString(at(188)));
    // The record is packed: this long starts at 446, which is no multiple of 4, and the last short
    // at 450 ends the 452 bytes.
    EXPECT_EQ(131, Long(at(446)));
}

TEST_F(CompiledFixture, ComponentListTokenTextAndRawData) {
    auto req = Open('reqX', 1000);
    ASSERT_EQ(24, req->GetResource()->GetSize());
    OSType family = 0, id = 0;
    // ReadOSType returns its stream, so the inner call reads the family before the outer one reads
    // the id.
    ReadOSType(ReadOSType(*req, family), id);
    EXPECT_EQ(OSType('anim'), family);
    EXPECT_EQ(OSType('ver1'), id);
    EXPECT_EQ(1, Long(*req));

    KResourceRef prfs = fFile->GetResource('prfs', 16000);
    ASSERT_TRUE(prfs);
    // The lines of the token text end in CR LF, the last one included.
    EXPECT_EQ("a 1\r\nb 2\r\n", std::string(reinterpret_cast<char*>(prfs->GetData()), prfs->GetSize()));

    KResourceRef vers = fFile->GetResource('vers', 1);
    ASSERT_TRUE(vers);
    // 'vers' has no row in the compiler's type table, so this covers the raw fallback. The last
    // five bytes are a length of 2, "ab" and two zeros that fill the field.
    const uint8_t kBytes[] = {1,   0,   1,   2, 'a',  'b',  'c',  'd',  3,    '1',
                              '.', '0', 'x', 0, 0xDE, 0xAD, 0xFF, 0xFF, 0xFF, 0xFF,
                              2,   'a', 'b', 0, 0}; // a text in a field of five bytes
    ASSERT_EQ(sizeof kBytes, static_cast<size_t>(vers->GetSize()));
    EXPECT_EQ(0, std::memcmp(kBytes, vers->GetData(), sizeof kBytes));
}

TEST_F(CompiledFixture, CountsEveryTypeOnce) {
    const OSType kTypes[] = {'STR#', 'STR ', 'TxSt', 'ALRT', 'DLOG', 'DITL', 'MBAR', 'CMNU', 'ICON', 'cicn',
                             'CURS', 'PICT', 'TRSL', 'RERR', 'FTYP', 'Modu', 'reqX', 'prfs', 'vers', 'View', 'ics8'};
    // The type list stores each count minus one, so a single resource is written as 0 and has to
    // come back as 1.
    for (OSType type : kTypes) EXPECT_EQ(1, fFile->CountResources(type)) << std::hex << type;
}

/// A view-like node: a number, a short, a name, a child it owns and a link it shares.
class KRescompNode : public KObject {
public:
    // Deletes the child but not the link, which another owner may hold; deleting both could free
    // one object twice.
    ~KRescompNode() override { delete fChild; }
    // The reads must follow the order in which the fixture lists the values, because the stream
    // carries no field names.
    void ReadFrom(TStream& stream) override {
        ReadLong(stream, fValue);
        ReadShort(stream, fSmall);
        ReadPString(stream, fName);
        ReadObjectRef(stream, fChild);
        ReadObjectRef(stream, fLink);
    }
    int32_t fValue = 0;
    int16_t fSmall = 0;
    TString255 fName;
    KObject* fChild = nullptr; // owned
    KObject* fLink = nullptr;  // shared
};
// Registers the class under its name during static initialisation; the test below then ties the
// key 'rnod' to that same name.
TRegisteredClass<KRescompNode> gRescompNodeClass("KRescompNode");

TEST_F(CompiledFixture, ViewTreeReadsBackThroughTheObjectReader) {
    RegisterClassKey("KRescompNode", 'rnod');
    auto s = Open('View', 1000);
    EXPECT_EQ(3, Short(*s));
    KObjectTable table;
    // Declared after the table, so the scope ends before the table it points to is destroyed.
    TCurrentObjectTableScope scope(&table);
    KObject* object = nullptr;
    ReadObjectRef(*s, object);
    // The cast gives null both for a missing object and for one of another class, and the
    // assertion below stops the test in either case. The root owns its child, so this one pointer
    // frees the tree.
    std::unique_ptr<KRescompNode> root(dynamic_cast<KRescompNode*>(object));
    ASSERT_TRUE(root);
    EXPECT_EQ(7, root->fValue);
    // A negative value shows that the sign survives in 16 bits.
    EXPECT_EQ(-2, root->fSmall);
    EXPECT_STREQ("root", root->fName.GetText());
    auto* child = dynamic_cast<KRescompNode*>(root->fChild);
    ASSERT_TRUE(child);
    EXPECT_EQ(8, child->fValue);
    EXPECT_EQ(9, child->fSmall);
    EXPECT_STREQ("child", child->fName.GetText());
    EXPECT_EQ(nullptr, child->fChild);
    EXPECT_EQ(nullptr, child->fLink);
    EXPECT_TRUE(AtEnd(*s));
}

// The bytes of the exported array `symbol` in a generated source; false when it is missing or
// lists a value that is no byte.
bool ExportedBytes(const std::string& text, const std::string& symbol, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // The brackets are part of the search text, so a constant whose name only begins with
    // `symbol`, such as its Size companion, does not match.
    const size_t open = text.find(symbol + "[] = {");
    if (open == std::string::npos) return false;
    const size_t close = text.find("};", open);
    if (close == std::string::npos) return false;
    const char* p = text.c_str() + text.find('{', open) + 1;
    const char* end = text.c_str() + close;
    while (p < end) {
        char* next = nullptr;
        const long value = std::strtol(p, &next, 10);
        // strtol moved nowhere, so this is a comma or another separator; stepping one character
        // keeps the loop going. For "1, 255" it reads 1, steps over the comma and then reads 255
        // with its leading blank.
        if (next == p) {
            ++p;
            continue;
        }
        // A number too large for long comes back as LONG_MAX or LONG_MIN, so this test rejects it
        // too.
        if (value < 0 || value > 255) return false;
        bytes.push_back(uint8_t(value));
        p = next;
    }
    return true;
}

// A module's resource image holds exactly the bytes of the resource file, and its size.
TEST(ResourceCompiler, ModuleImageHoldsTheResourceFileBytes) {
    const std::string dta = TempPath("image.DTA"), image = TempPath("image.cpp");
    ASSERT_EQ(0, RunCompiler("--dta " + dta + " --image " + image + " " RESCOMP_FIXTURES "/all_types.r"));
    std::ifstream dtaIn(dta, std::ios::binary), imageIn(image);
    const std::string bytes((std::istreambuf_iterator<char>(dtaIn)), std::istreambuf_iterator<char>());
    const std::string text((std::istreambuf_iterator<char>(imageIn)), std::istreambuf_iterator<char>());
    // Two empty results would compare equal below, so an empty resource file has to fail here.
    ASSERT_FALSE(bytes.empty());

    std::vector<uint8_t> listed;
    ASSERT_TRUE(ExportedBytes(text, "TesseraModuleResources", listed));
    EXPECT_EQ(bytes, std::string(listed.begin(), listed.end()));
    EXPECT_NE(std::string::npos,
              text.find("TesseraModuleResourcesSize = " + std::to_string(bytes.size()) + ";"));
    std::remove(dta.c_str());
    std::remove(image.c_str());
}

// Reads the low byte first, the reverse of the resource file's order. Each byte is widened before
// the shift, because a byte of 0x80 or more shifted by 24 would overflow a signed int. The caller
// makes sure that at + 3 is inside the vector.
uint32_t Little32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A module's `win32` dialog: an extended template in the module's Win32 block, exported beside
// its resource image (and alone with --win32), in the block's layout.
TEST(ResourceCompiler, ModuleWin32DialogIsAnExtendedTemplateInTheExportedBlock) {
    const std::string source = TempPath("win32.r"), image = TempPath("win32_image.cpp"),
                      alone = TempPath("win32_alone.cpp");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // source before the compiler opens it.
    std::ofstream(source) << "resource 'STR ' 1 { \"x\" }\n"
                             "win32 dialog 300 { rect 1 2 160 84  font 8 \"Face\" weight 700 italic charset 2\n"
                             "  control \"msctls_trackbar32\" 'trak' \"\" { rect 4 4 100 16 style 0x10000 help 9 }\n"
                             "  control \"Static\" -1 \"Hi\" { rect 4 24 80 8 hidden } }\n"
                             "win32 string 12 \"twelve\"\n";
    ASSERT_EQ(0, RunCompiler("--image " + image + " --win32 " + alone + " " + source));
    const std::string text = ReadText(image);
    std::vector<uint8_t> block, blockAlone, imageBytes;
    ASSERT_TRUE(ExportedBytes(text, "TesseraModuleWin32Resources", block));
    ASSERT_TRUE(ExportedBytes(ReadText(alone), "TesseraModuleWin32Resources", blockAlone));
    EXPECT_EQ(block, blockAlone);
    ASSERT_TRUE(ExportedBytes(text, "TesseraModuleResources", imageBytes));
    EXPECT_FALSE(imageBytes.empty());
    // Three header words take 12 bytes and the first entry's type, id, name and size 16, so its
    // data starts at 28.
    ASSERT_GE(block.size(), 28u);
    EXPECT_NE(std::string::npos,
              text.find("TesseraModuleWin32ResourcesSize = " + std::to_string(block.size()) + ";"));
    EXPECT_EQ(0x52323357u, Little32(block, 0)); // "W32R"
    EXPECT_EQ(1u, Little32(block, 4));
    EXPECT_EQ(2u, Little32(block, 8)); // the dialog and the string
    EXPECT_EQ(5u, Little32(block, 12));
    EXPECT_EQ(300u, Little32(block, 16));
    EXPECT_EQ(0u, Little32(block, 20)); // known by its id
    const uint32_t size = Little32(block, 24);
    // Widened to size_t, so that a huge size cannot wrap around in 32 bits and pass.
    ASSERT_LE(28 + size_t(size), block.size());
    const std::vector<uint8_t> t(block.begin() + 28, block.begin() + 28 + size);
    // The header: version 1, signature, help id, extended style, style (child, control, 3D, font).
    EXPECT_EQ(0xFFFF0001u, Little32(t, 0));
    // 0x40000000 is child, 0x400 control, 0x40 the font that follows and 0x4 the 3D look.
    EXPECT_EQ(0x40000444u, Little32(t, 12));
    EXPECT_EQ(2, t[16] | t[17] << 8); // items
    EXPECT_EQ(1, t[18] | t[19] << 8); // x
    // No menu, the dialog class, an empty title, then 8 points, weight 700, italic, set 2, "Face".
    const size_t font = 26 + 6;
    // The fixed header ends at 26. Menu, class and title are one zero 16-bit word each, so the
    // font data starts at 32.
    EXPECT_EQ(8, t[font] | t[font + 1] << 8);
    EXPECT_EQ(700, t[font + 2] | t[font + 3] << 8);
    EXPECT_EQ(1, t[font + 4]);
    EXPECT_EQ(2, t[font + 5]);
    EXPECT_EQ('F', t[font + 6]);
    // The first item on its 4-byte boundary: help 9, no extended style, child visible tab stop,
    // the rectangle, the 32-bit id 'trak', the class by name.
    size_t item = (font + 6 + 5 * 2 + 3) & ~size_t(3);
    // "Face" with its terminator takes 10 bytes from 38, so the item starts at 48, already a
    // multiple of 4.
    EXPECT_EQ(9u, Little32(t, item));
    EXPECT_EQ(0u, Little32(t, item + 4));
    // Child 0x40000000 and visible 0x10000000 are added to the 0x10000 given in the source.
    EXPECT_EQ(0x50010000u, Little32(t, item + 8));
    EXPECT_EQ(0x7472616Bu, Little32(t, item + 20)); // 'trak'
    EXPECT_EQ('m', t[item + 24]);
    // The second: hidden (child only), id -1 as 32 bits.
    item = t.size() - 2 /* no creation data */ - 3 * 2 /* "Hi" */ - 7 * 2 /* "Static" */ - 4 - 8 - 12;
    // Counted back from the end: 2 + 6 + 14 + 4 + 8 + 12 = 46 bytes. This holds because the size
    // excludes any padding behind the template.
    EXPECT_EQ(0x40000000u, Little32(t, item + 8));
    EXPECT_EQ(0xFFFFFFFFu, Little32(t, item + 20));
    // The string follows the dialog.
    const size_t string = 28 + ((size_t(size) + 3) & ~size_t(3));
    // Type 6 is the string. Its recorded size is 6, the bytes of "twelve" without terminator,
    // while the data is padded to 8, where the block ends.
    EXPECT_EQ(6u, Little32(block, string));
    EXPECT_EQ(12u, Little32(block, string + 4));
    EXPECT_EQ(6u, Little32(block, string + 12));
    EXPECT_EQ('t', block[string + 16]);
    EXPECT_EQ(block.size(), string + 16 + 8);

    // Sources without `win32` entries: no block at all.
    std::ofstream(source) << "resource 'STR ' 1 { \"x\" }\n";
    ASSERT_EQ(0, RunCompiler("--image " + image + " --win32 " + alone + " " + source));
    EXPECT_EQ(std::string::npos, ReadText(image).find("Win32"));
    EXPECT_EQ(std::string::npos, ReadText(alone).find("TesseraModuleWin32Resources"));
    for (const std::string& path : {source, image, alone}) std::remove(path.c_str());
}

// A 4-bit icon: pixels packed two to a byte from the high half, rows padded to an even length.
TEST(ResourceCompiler, PacksAFourBitColorIcon) {
    const std::string source = TempPath("depth4.r"), output = TempPath("depth4.DTA");
    std::ofstream(source)
        << "resource 'cicn' 2 { size 5 2 depth 4\n"
           "  colors { \"0\" 0 \"1\" 1 \"2\" 2 \"3\" 3 \"4\" 4 \"5\" 5 \"6\" 6 \"7\" 7\n"
           "           \"8\" 8 \"9\" 9 \"a\" 10 \"b\" 11 \"c\" 12 \"d\" 13 \"e\" 14 \"f\" 15 }\n"
           "  rows { \"12345\" \"f0e0d\" } }\n";
    ASSERT_EQ(0, RunCompiler("--dta " + output + " " + source));
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(output.c_str()));
    ASSERT_NE(nullptr, file);
    KResourceRef icon = file->GetResource('cicn', 2);
    ASSERT_TRUE(icon);
    const uint8_t* bytes = icon->GetData();
    // Five 4-bit pixels are 20 bits, or 3 bytes, and rows have even length. The 0x8000 is the
    // pixel map flag.
    EXPECT_EQ(0x8004, bytes[4] << 8 | bytes[5]) << "row bytes: 20 bits round up to 4 bytes";
    EXPECT_EQ(4, bytes[33]) << "pixel size";
    EXPECT_EQ(4, bytes[37]) << "component size";
    // The pixel rows end the resource: 2 rows of 4 bytes.
    const uint8_t kRows[] = {0x12, 0x34, 0x50, 0x00, 0xF0, 0xE0, 0xD0, 0x00};
    // Without this, a resource shorter than the rows would place the pointer before its first
    // byte.
    ASSERT_GE(icon->GetSize(), int32_t(sizeof kRows));
    const uint8_t* rows = bytes + icon->GetSize() - sizeof kRows;
    for (size_t i = 0; i < sizeof kRows; ++i) EXPECT_EQ(kRows[i], rows[i]) << "byte " << i;
    // Closes the reader before its file is removed.
    file.reset();
    for (const std::string& path : {source, output}) std::remove(path.c_str());
}

// 16 rows of 16 `key` characters.
std::string SmallRows(char key) {
    // Builds a full 16 by 16 picture, so that a case using it fails for its pixels and not for a
    // wrong size.
    std::string rows;
    for (int i = 0; i < 16; ++i) rows += " \"" + std::string(16, key) + "\"";
    return rows;
}

// The text is a std::string because one case is put together at run time; `why` names the broken
// rule when a check fails.
struct BadSource {
    std::string text;
    const char* why;
};

TEST(ResourceCompiler, RejectsBadSourcesAndWritesNothing) {
    // Each source breaks the rule named beside it. In the second, for example, the euro sign has a
    // Windows-1252 byte but the snowman behind it has none.
    const BadSource kCases[] = {
        {"resource 'STR#' 1 { \"a\" }\nresource 'STR#' 1 { \"b\" }", "defined twice"},
        {"resource 'STR ' 1 { \"\xE2\x82\xAC\xE2\x98\x83\" }", "no Windows-1252 byte"},
        {"resource 'DITL' 1 { button { rect 1 2 3 } }", "short rectangle"},
        {"resource 'ICON' 1 { rows { \"#\" } }", "short row"},
        {"resource 'RERR' 1 { range 5 1 1 }", "range ending below its start"},
        {"resource 'STR#' 70000 { }", "id outside 16 bits"},
        {"resource 'STR' 1 { }", "three-character type"},
        {"resource 'abcd' 1 { pstring 4 \"abcd\" }", "text longer than its field"},
        {"win32 dialog \"P\" child { rect 0 0 10 10 slider 1 \"a\" { rect 0 0 1 1 } }", "unknown dialog item"},
        {"win32 dialog \"P\" popup \"T\" { rect 0 0 10 10 edit 1 { rect 0 0 1 1 wide } }", "unknown item option"},
        {"win32 menu \"M\" { popup \"a\" { } }", "empty menu level"},
        {"win32 dialog \"P\" { rect 0 0 10 10 }", "dialog without its kind"},
        {"win32 dialog 3 { rect 0 0 10 10 control \"\" 1 \"\" { rect 0 0 1 1 } }", "control without a class"},
        {"win32 dialog 3 { rect 0 0 10 10 control \"Edit\" 1 \"\" { rect 0 0 1 1 wide } }",
         "unknown control option"},
        {"win32 dialog 3 { rect 0 0 10 10 }\nwin32 dialog 3 { rect 0 0 10 10 }", "dialog id defined twice"},
        {"win32 dialog 0 { rect 0 0 10 10 }", "dialog id 0"},
        {"resource 'cicn' 1 { size 1 1 colors palette \"nowhere\" rows { \"k\" } }", "palette never defined"},
        {"palette \"p\" { \"k\" 0 }\npalette \"p\" { \"w\" 0xFFFFFF }", "palette defined twice"},
        {"palette \"p\" { \"k\" 0  \"k\" 0xFFFFFF }", "one key for two colours"},
        {"resource 'ics8' 1 { colors { \".\" none } rows {" + SmallRows('.') + " } }",
         "transparent pixel in an icon without mask"},
        {"resource 'cicn' 1 { size 1 1 depth 3 colors { \"k\" 0 } rows { \"k\" } }", "depth 3"},
        {"resource 'cicn' 1 { size 1 1 depth 1 colors { \"a\" 0 \"b\" 1 \"c\" 2 } rows { \"a\" } }",
         "three colours in one bit"},
    };
    for (const BadSource& c : kCases) {
        const std::string source = TempPath("bad.r"), output = TempPath("bad.DTA");
        std::ofstream(source) << c.text;
        // Removes what an earlier run may have left, so a file found afterwards can only come from
        // this one.
        std::remove(output.c_str());
        // Exactly 1 is expected: 2 would mean a bad command line and -1 a crash, neither of which
        // shows that the source was rejected. EXPECT lets the remaining cases run after a failure.
        EXPECT_EQ(1, RunCompiler("--dta " + output + " " + source)) << c.why;
        EXPECT_FALSE(std::ifstream(output).good()) << c.why;
        std::remove(source.c_str());
    }
}

} // namespace

}  // namespace RescompTestFile
