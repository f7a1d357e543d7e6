/*
 * Checks what the port base class works out for itself: shortening text, replaying recorded
 * drawings, placing pixel maps, keeping colours and pen state, and owning its helper object. Most
 * tests draw into a recording port and compare its calls, which come back as lines of text. The
 * last two use a bare KPort, once for the life of the helper and once to show which operations
 * fail until a subclass supplies them.
 */
#include "framework/KPort.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPolygon.h"
#include "framework/tests/MemoryPixMap.h"
#include "framework/tests/RecordingPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace KPortTestFile {

namespace {

using Calls = std::vector<std::string>;

// A recorded drawing of 16-bit values in this machine's byte order.
std::vector<int16_t> Drawing(std::initializer_list<int> values) {
    std::vector<int16_t> words;
    // The cast wraps values above 32767, so 0xFFFF is stored as -1. The replay must read colour
    // words back as unsigned to report 65535.
    for (int v : values) words.push_back(int16_t(v));
    return words;
}

// Plays the words into a fresh port and returns what it recorded. The stream length is in bytes,
// hence two for each word.
Calls Play(std::vector<int16_t> words) {
    TRecordingPort port;
    if (words.empty()) {
        // A memory stream over no bytes is made over null.
        TMemoryStream stream(nullptr, 0, kStreamReadable);
        port.PlayDrawing(&stream);
    } else {
        TMemoryStream stream(words.data(), int32_t(words.size() * 2), kStreamReadable);
        stream.Seek(0, SeekMode::FromEnd); // played from the start wherever the stream stands
        port.PlayDrawing(&stream);
    }
    return port.Calls();
}

// An interface object that counts its references.
class TCountedHelper final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ULONG(++count); }
    ULONG Release() override { return ULONG(--count); }
    // Starts at one, the reference the maker hands to the port. Release only counts and deletes
    // nothing, so the object can live on the test's stack and be examined after the port is gone.
    int count = 1;
};
// MakeHelper gets nothing but the port, so the test passes the object to return, and reads the
// number of calls, through these globals.
TCountedHelper* gHelper = nullptr;
int gHelpersMade = 0;
IUnknown* MakeHelper(KPort&) {
    ++gHelpersMade;
    return gHelper;
}

} // namespace

TEST(KPort, TruncateTextShortensFromTheEndOrTheMiddle) {
    // Characters are 6 pixels wide, "..." is 3.
    struct Case {
        const char* text;
        int16_t width;
        int32_t mode;
        const char* result;
    };
    // At width 40 the ellipsis leaves 37 pixels, enough for six characters of 6 pixels. Cutting
    // from the end keeps the first six; cutting from the middle keeps three on each side. With
    // both flags set the middle wins. Text whose last character would have to go stays as it was,
    // without an ellipsis.
    const Case kCases[] = {
        {"abcdefghij", 40, kTruncateEnd, "abcdef..."},
        {"abcdefghij", 40, kTruncateMiddle, "abc...hij"},
        {"abcdefghij", 40, kTruncateMiddle | kTruncateEnd, "abc...hij"},
        {"abcdefghij", 12, kTruncateEnd, "a..."},      // one character stays
        {"abcdefghij", 12, kTruncateMiddle, "...j"},  // the middle of two is the first
        {"abcdefghij", 61, kTruncateEnd, "abcdefghij"}, // fits: untouched
        {"abc", 40, kTruncateMiddle, "abc"},
        {"abcdefghij", 40, 0, "abcdefghij"},            // neither flag
        {"abcdefghij", 40, 3, "abcdefghij"},
        {"w", 2, kTruncateEnd, "w"},                    // nothing left to remove
    };
    for (const Case& c : kCases) {
        TRecordingPort port;
        TString255 text;
        text.SetText(c.text);
        port.TruncateText(text, c.width, c.mode);
        EXPECT_STREQ(c.result, text.GetText()) << c.text << " " << c.width << " mode " << c.mode;
    }
}

// By pixels alone 14 characters fit, since 14 * 6 + 3 is 87. A string limited to 15 characters
// must also hold the three dots, so only 12 letters stay. The heap string has no such limit and
// keeps all 14, ending up 17 characters long.
TEST(KPort, TruncateTextKeepsRoomForTheEllipsisInAFixedString) {
    TRecordingPort port;
    TString15 full;
    full.SetText("aaaaaaaaaaaaaaa"); // 15 characters, 90 pixels
    port.TruncateText(full, 88, kTruncateEnd);
    EXPECT_STREQ("aaaaaaaaaaaa...", full.GetText());
    THeapString grows;
    grows.SetText("aaaaaaaaaaaaaaa");
    port.TruncateText(grows, 88, kTruncateEnd);
    EXPECT_STREQ("aaaaaaaaaaaaaa...", grows.GetText());
}

TEST(KPort, PlayDrawingReplaysCommandsUntilTheEnd) {
    struct Case {
        const char* name;
        std::vector<int16_t> words;
        Calls calls;
    };
    // Each command is an opcode word followed by its operands. Opcode 0 carries only three colour
    // words; the replay adds the pen arguments 4, 0, 1 itself. A -1 stops the replay, so the line
    // command after it in the first case is not drawn, but the end of the data stops it just as
    // well. An unknown opcode is skipped as a single word, which is why 9 is passed over and the 2
    // after it is read as the next command.
    const Case kCases[] = {
        {"pen, move, line, end and more data",
         Drawing({0, 0xFFFF, 0x8000, 0, 2, 10, 20, 3, 30, 40, -1, 4, 1, 2, 3, 4, 3, 7, 7}),
         {"SetPen 4 0 1 65535 32768 0", "MoveTo 10 20", "LineTo 30 40"}},
        {"empty", {}, {}},
        {"normal pen and a line", Drawing({1, 4, 1, 2, 3, 4, -1}), {"SetPenNormal", "DrawLine 1 2 3 4"}},
        {"filled rectangle", Drawing({5, 10, 20, 30, 40, 1, 2, 3}), {"FillRectRGB 10 20 30 40 1 2 3"}},
        {"unknown opcodes carry no operands", Drawing({9, 2, 5, 6, 77}), {"MoveTo 5 6"}},
        {"a command cut short is dropped", Drawing({2, 5, 6, 3, 7}), {"MoveTo 5 6"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.calls, Play(c.words)) << c.name;
}

TEST(KPort, PlayDrawingOfNoStreamDoesNothing) {
    TRecordingPort port;
    port.PlayDrawing(nullptr);
    EXPECT_TRUE(port.Calls().empty());
}

TEST(KPort, PenAndTextColourState) {
    TRecordingPort port;
    EXPECT_EQ(RGBColor16{}, port.GetTextColor());
    port.SetTextColor({1, 2, 3});
    EXPECT_EQ((RGBColor16{1, 2, 3}), port.GetTextColor());
    // SetPenNormal is a drawing operation of the recording port, so unlike the setters around it
    // this call appears in the record checked below.
    port.SetPenNormal(); // here: black text
    EXPECT_EQ(RGBColor16{}, port.GetTextColor());
    port.SetPenState(kPenModeInvert, kPenDotted, 3, {4, 5, 6});
    EXPECT_EQ(kPenModeInvert, port.GetPenMode());
    EXPECT_EQ(kPenDotted, port.GetPenStyle());
    EXPECT_EQ(3, port.GetPenWidth());
    EXPECT_EQ((RGBColor16{4, 5, 6}), port.GetPenColor());
    EXPECT_EQ(Calls{"SetPenNormal"}, port.Calls()) << "the state setters draw nothing";

    EXPECT_EQ(Point32{}, port.GetOffset());
    // 70000 does not fit in 16 bits, so this also shows that the offset is kept in 32.
    port.SetOffset({70000, -5});
    EXPECT_EQ((Point32{70000, -5}), port.GetOffset());
}

TEST(KPort, RGBEqualAndDiffer) {
    const RGBColor16 a{1, 2, 3};
    // One equal colour, then one that differs in each component alone, so a comparison that leaves
    // out a component is caught.
    for (const RGBColor16& b : {RGBColor16{1, 2, 3}, RGBColor16{0, 2, 3}, RGBColor16{1, 0, 3}, RGBColor16{1, 2, 0}}) {
        const bool same = a.red == b.red && a.green == b.green && a.blue == b.blue;
        EXPECT_EQ(same, RGBEqual(a, b));
        EXPECT_EQ(!same, RGBDiffer(a, b));
    }
}

TEST(KPort, DrawPixMapPlacesTheWholeMapOrTheSourceCentred) {
    TMemoryPixMap map;
    map.Allocate(8, 30, 20, false); // 30 wide, 20 high
    struct Case {
        const char* name;
        Rect16 source, destination;
        int16_t placement;
        const char* call;
    };
    // Placement 0 draws the whole map at its own size and takes only the top-left corner from the
    // source, ignoring the destination: 5, 7 plus 20 high and 30 wide ends at 25, 37. Placement 1
    // draws the source part centred in the destination: the margins are (40 - 10) / 2 = 15 and (60
    // - 20) / 2 = 20, giving 115, 220. Halves round down even when negative, so -5 becomes -3 and
    // -13 becomes -7.
    const Case kCases[] = {
        {"whole map at the source's top-left", {5, 7, 9, 9}, {0, 0, 100, 100}, 0, "DrawPixMap 0 0 20 30 5 7 25 37 8"},
        {"centred", {0, 0, 10, 20}, {100, 200, 140, 260}, 1, "DrawPixMap 0 0 10 20 115 220 125 240 8"},
        {"centred with negative margins", {0, 0, 10, 20}, {0, 0, 5, 7}, 1, "DrawPixMap 0 0 10 20 -3 -7 7 13 8"},
        {"odd margins round down", {0, 0, 10, 20}, {0, 0, 11, 23}, 1, "DrawPixMap 0 0 10 20 0 1 10 21 8"},
    };
    for (const Case& c : kCases) {
        TRecordingPort port;
        port.DrawPixMapIn(map, c.source, c.destination, c.placement, 8);
        EXPECT_EQ(Calls{c.call}, port.Calls()) << c.name;
    }
    TRecordingPort port;
    // The point is h, v but the recorded rectangle is top, left, bottom, right, so -4, 6 shows up
    // as 6, -4.
    port.DrawPixMap(map, Point16{-4, 6}, 1);
    EXPECT_EQ(Calls{"DrawPixMap 0 0 20 30 6 -4 26 26 1"}, port.Calls());
    // Any placement other than those in the table must be refused; 2 stands for the rest.
    EXPECT_FAILURE(port.DrawPixMapIn(map, {0, 0, 1, 1}, {0, 0, 1, 1}, 2, 8), -1);
}

// The port lives in an inner block so that its destructor runs while the helper still exists and
// its count can be read.
TEST(KPort, GetHelperMakesTheInterfaceObjectOnceAndTheDestructorReleasesIt) {
    TCountedHelper helper;
    gHelper = &helper;
    gHelpersMade = 0;
    {
        KPort port;
        // The null answer is not remembered: the same port asks again once a maker is installed.
        EXPECT_EQ(nullptr, port.GetHelper()) << "no maker installed";
        const KPortInterfaceMaker previous = SetPortInterfaceMaker(MakeHelper);
        EXPECT_EQ(&helper, port.GetHelper());
        EXPECT_EQ(&helper, port.GetHelper());
        EXPECT_EQ(1, gHelpersMade);
        // The maker is shared by all ports, so the earlier one is put back before other tests run.
        // The port keeps the object it already has.
        SetPortInterfaceMaker(previous);
        // Still one after two calls: GetHelper lends the pointer without adding a reference, so
        // callers must not release it.
        EXPECT_EQ(1, helper.count);
    }
    // The port gave back the single reference it received from the maker.
    EXPECT_EQ(0, helper.count);
    gHelper = nullptr;
}

TEST(KPort, AbstractOperationsRaiseMinus30010AndTheOthersHaveTheirBaseAnswers) {
    KPort port;
    const Rect16 r{0, 0, 1, 1};
    RGBColor16 color;
    int16_t h, v;
    TString15 text;
    KFontSpec font;
    KPolygon polygon;
    TMemoryPixMap map;
    // The lambdas capture the locals above by reference and run in the loop below. The arguments
    // only need to be valid enough to make the call, because the base operation fails before it
    // would use them. A new operation without a base implementation belongs in this table.
    const std::vector<std::pair<const char*, std::function<void()>>> kAbstract = {
        {"SetOrigin", [&] { port.SetOrigin(1, 2); }},
        {"GetOrigin", [&] { port.GetOrigin(h, v); }},
        {"SetClipRegion", [&] { port.SetClipRegion(); }},
        {"ClipRect", [&] { port.ClipRect(r); }},
        {"ExcludeClipRect", [&] { port.ExcludeClipRect(r); }},
        {"GetClipRect", [&] { Rect16 out; port.GetClipRect(out); }},
        {"GetPixel", [&] { port.GetPixel(color, 0, 0); }},
        {"SetPen", [&] { port.SetPen(4, 0, 1, 0, 0, 0); }},
        {"SetFillPattern", [&] { port.SetFillPattern(0, 0, 0, 0); }},
        {"SetFillNormal", [&] { port.SetFillNormal(); }},
        {"DrawLine", [&] { port.DrawLine(0, 0, 1, 1); }},
        {"MoveTo", [&] { port.MoveTo(0, 0); }},
        {"LineTo", [&] { port.LineTo(0, 0); }},
        {"EraseRect", [&] { port.EraseRect(r); }},
        {"InvertRect", [&] { port.InvertRect(r); }},
        {"FrameRect", [&] { port.FrameRect(r); }},
        {"FillRectRGB", [&] { port.FillRectRGB(r, 0, 0, 0); }},
        {"PaintRect", [&] { port.PaintRect(r); }},
        {"DimRect", [&] { port.DimRect(r); }},
        {"FrameRoundRect", [&] { port.FrameRoundRect(r, 2); }},
        {"FillRoundRect", [&] { port.FillRoundRect(r, 0, 0, 0, 2); }},
        {"PaintRoundRect", [&] { port.PaintRoundRect(r, 2); }},
        {"FrameOval", [&] { port.FrameOval(r); }},
        {"FillOval", [&] { port.FillOval(r, 0, 0, 0); }},
        {"PaintOval", [&] { port.PaintOval(r); }},
        {"FrameArc", [&] { port.FrameArc(r, 0, 1); }},
        {"Polyline", [&] { port.Polyline(polygon); }},
        {"FillPolygon", [&] { port.FillPolygon(polygon, 0, 0, 0); }},
        {"FramePolygon", [&] { port.FramePolygon(polygon); }},
        {"DrawText", [&] { port.DrawText(r, text, 0, 0); }},
        {"TextWidth", [&] { port.TextWidth(text); }},
        {"SetFont", [&] { port.SetFont(font); }},
        {"SetBackColor", [&] { port.SetBackColor(color); }},
        {"DrawPixMap", [&] { port.DrawPixMap(map, r, r, 0); }},
        {"CopyBits", [&] { port.CopyBits(port, r); }},
        {"GetNearestColor", [&] { port.GetNearestColor(color, color); }},
        {"AttachPixMap", [&] { port.AttachPixMap(&map, 0, 0); }},
        {"SetPixel", [&] { port.SetPixel(0, 0, color); }},
        {"FloodFill", [&] { port.FloodFill(0, 0, color, color); }},
    };
    for (const auto& operation : kAbstract) {
        SCOPED_TRACE(operation.first);
        EXPECT_FAILURE(operation.second(), kPortNotImplemented);
    }

    EXPECT_FALSE(port.HasPixMap());
    // From here on the base class answers quietly instead of failing: it draws no pixels, reports
    // no line points and has no native context.
    port.DrawPixels({0, 0}, nullptr, 0, 0, 0);
    port.LineDDA(0, 0, 5, 5, KLineDDARecord{[](int16_t, int16_t, void*) { FAIL() << "no points here"; }, nullptr});
    // Starts out non-null so that the check proves GetNativeContext writes null.
    void* context = &port;
    port.GetNativeContext(context);
    EXPECT_EQ(nullptr, context);
}

}  // namespace KPortTestFile
