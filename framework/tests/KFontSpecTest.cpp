/*
 * Tests the font record and the measuring of text with it: default values, the cut of long names,
 * recognition of the application and system fonts, the cached line height, and loading from 'TxSt'
 * resources. The drawing platform counts measurements and ports, which is how the tests see
 * whether a cached value was used or made anew. Failed loads must leave the record as it was.
 */
#include "framework/KFontSpec.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KFontSpecTestFile {

using namespace resource_test;

namespace {

const std::string k40Chars = "0123456789abcdefghijABCDEFGHIJ0123456789";

// Builds a 'TxSt' record: style byte, filler byte, size, three colour words, then the name behind
// its length byte at offset 10. The length is cast to one byte, so names must stay within 255
// characters.
Bytes TextStyle(uint8_t style, uint16_t size, const std::string& name) {
    Bytes b{style, 0};
    Put16(b, size);
    Put16(b, 0x1111); // colour: not interpreted
    Put16(b, 0x2222);
    Put16(b, 0x3333);
    b.push_back(uint8_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

} // namespace

TEST(KFontSpec, NewRecordIsTwelvePointPlainA) {
    KFontSpec font;
    EXPECT_STREQ("A", font.GetName());
    EXPECT_EQ(12, font.GetSize());
    EXPECT_EQ(0, font.GetStyle());
}

TEST(KFontSpec, NamesKeepAtMostTheirFirst31Characters) {
    struct Case {
        std::string name, stored;
    };
    const Case kCases[] = {{k40Chars, k40Chars.substr(0, 31)},
                           {k40Chars.substr(0, 31), k40Chars.substr(0, 31)},
                           {"Arial", "Arial"},
                           {"", ""}};
    for (const Case& c : kCases) {
        KFontSpec font;
        font.SetName(c.name.c_str());
        EXPECT_EQ(c.stored, font.GetName()) << c.name;
        // Set stores the name on its own account, so the cut at 31 is checked for it as well as
        // for SetName.
        KFontSpec set;
        set.Set(c.name.c_str(), 10, 1);
        EXPECT_EQ(c.stored, set.GetName()) << c.name;
    }
}

TEST(KFontSpec, ApplicationAndSystemFontsByNameAndSize) {
    struct Case {
        const char* name;
        int16_t size;
        bool application, system;
    };
    // Size 0 counts as a match for both kinds, and "a" shows that case is ignored for the
    // application font. An empty name stands for the system font at 12 or 0, but not at 10. A new
    // record, "A" at 12, is neither.
    const Case kCases[] = {{"A", 9, true, false},   {"a", 0, true, false},    {"A", 12, false, false},
                           {"B", 9, false, false},  {"", 12, false, true},    {"", 0, false, true},
                           {"Chicago", 12, false, true}, {"Chicago", 9, false, false}, {"", 10, false, false}};
    for (const Case& c : kCases) {
        KFontSpec font;
        font.Set(c.name, c.size, 0);
        EXPECT_EQ(c.application, font.IsApplicationFont()) << c.name << " " << c.size;
        EXPECT_EQ(c.system, font.IsSystemFont()) << c.name << " " << c.size;
    }
}

TEST(KFontSpec, LineHeightIsMeasuredOnceUntilTheSizeOrFontChanges) {
    TDrawingTestPlatform platform;
    KFontSpec font;
    EXPECT_EQ(TDrawingTestPlatform::kLineHeight, font.GetLineHeight());
    EXPECT_EQ(TDrawingTestPlatform::kLineHeight, font.GetLineHeight());
    EXPECT_EQ(1, platform.GetMeasurements());
    // The count tells whether the cached height was dropped: it stays at 1 after a change of style
    // and rises to 2 after SetSize. Set then raises it to 3 although the size is still 14.
    font.SetStyle(1); // the style keeps the measured height
    font.GetLineHeight();
    EXPECT_EQ(1, platform.GetMeasurements());
    font.SetSize(14);
    font.GetLineHeight();
    EXPECT_EQ(2, platform.GetMeasurements());
    font.Set("B", 14, 0);
    font.GetLineHeight();
    EXPECT_EQ(3, platform.GetMeasurements());
}

TEST(KFontSpec, ReadTextStyleTakesStyleSizeAndName) {
    TDrawingTestPlatform platform;
    TResourceChain resources({{'TxSt', 128, TextStyle(3, 18, "Times New Roman")},
                               {'TxSt', 129, TextStyle(0, 9, k40Chars)},
                               {'TxSt', 130, TextStyle(1, 10, "")}});
    struct Case {
        int16_t id;
        uint8_t style;
        int16_t size;
        std::string name;
    };
    const Case kCases[] = {{128, 3, 18, "Times New Roman"}, {129, 0, 9, k40Chars.substr(0, 31)}, {130, 1, 10, ""}};
    for (const Case& c : kCases) {
        KFontSpec font;
        // Fills the cached height first; without this the measurement after the read would happen
        // anyway and prove nothing.
        font.GetLineHeight();
        font.ReadTextStyle(c.id);
        EXPECT_EQ(c.style, font.GetStyle()) << c.id;
        EXPECT_EQ(c.size, font.GetSize()) << c.id;
        EXPECT_EQ(c.name, font.GetName()) << c.id;
        // The platform is shared by the cases, so its count runs on and only the difference can be
        // checked.
        const int before = platform.GetMeasurements();
        font.GetLineHeight(); // cleared by the read: measured again
        EXPECT_EQ(before + 1, platform.GetMeasurements()) << c.id;
    }
}

TEST(KFontSpec, ReadTextStyleFailsForMissingAndCutResources) {
    // The length byte still says 9 while 8 characters follow.
    Bytes cutName = TextStyle(0, 12, "Helvetica");
    cutName.pop_back();
    // Record 201 ends inside the colour words, after a complete size of 12. Reading straight into
    // the font would leave 12 there instead of the 11 checked below, so the resource must be found
    // whole before anything is stored.
    TResourceChain resources({{'TxSt', 200, cutName}, {'TxSt', 201, Bytes{0, 0, 0, 12, 0, 0}}});
    struct Case {
        int16_t id;
        int16_t failure;
    };
    const Case kCases[] = {{199, -5}, {200, kResourceFileDamaged}, {201, kResourceFileDamaged}};
    for (const Case& c : kCases) {
        KFontSpec font;
        font.Set("Kept", 11, 2);
        SCOPED_TRACE(c.id);
        EXPECT_FAILURE(font.ReadTextStyle(c.id), c.failure);
        EXPECT_STREQ("Kept", font.GetName()) << c.id;
        EXPECT_EQ(11, font.GetSize()) << c.id;
    }
}

TEST(MeasureTextWidth, SetsTheFontInOneCachedOffscreenPortAndAnswersItsWidth) {
    TDrawingTestPlatform platform;
    KFontSpec courier, symbol;
    courier.Set("Courier", 10, 0);
    symbol.Set("Symbol", 14, 0);
    TString63 text;
    text.SetText("width");
    EXPECT_EQ(5 * TRecordingPort::kCharWidth, MeasureTextWidth(text, courier));
    // Taken after the first measurement, because an earlier caller in the same process may already
    // have made the port; the count is then not 1 and the detailed checks below are passed over.
    const int portsMade = platform.GetPortsMade();
    text.SetText("w.");
    EXPECT_EQ(TRecordingPort::kCharWidth + TRecordingPort::kDotWidth, MeasureTextWidth(text, symbol));
    EXPECT_EQ(portsMade, platform.GetPortsMade()) << "the port is made once and kept";
    // The port is made on the program's first measurement: when that was this test's, it shows
    // what was asked of it.
    if (portsMade == 1) {
        // Two measurements give one attachment and two font changes: the map stays on the port,
        // while the font is set for each text.
        const std::vector<std::string> expected = {"AttachPixMap 0 0", "SetFont Courier 10", "SetFont Symbol 14"};
        EXPECT_EQ(expected, platform.GetLastPort()->Calls());
        EXPECT_EQ(platform.GetLastPixMap(), platform.GetLastPort()->GetAttachedPixMap());
        int16_t width = 0, height = 0, depth = 0;
        platform.GetLastPixMap()->GetSize(width, height, depth);
        EXPECT_EQ(5, width);
        EXPECT_EQ(5, height);
    }
}

}  // namespace KFontSpecTestFile
