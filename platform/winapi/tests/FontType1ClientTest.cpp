// Tests of the built-in Type 1 client module: loading, families, and glyph outlines.
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace FontType1ClientTestFile {

namespace {

/// The client module, loaded for the test's length.
class Type1Client : public testing::Test {
protected:
    // The module handle is checked before it is used to look up entry points, and all four
    // pointers are checked together. A failed ASSERT here makes GoogleTest skip the test body, so
    // the tests call the pointers without checking them again.
    void SetUp() override {
        fModule = LoadLibrary("TYPE1CLI.DLL");
        ASSERT_NE(nullptr, fModule);
        fLoaded = reinterpret_cast<TYPE1CLIENTLOADEDPROC>(GetProcAddress(fModule, "Type1ClientLoaded"));
        fExists = reinterpret_cast<TYPE1FONTEXISTSPROC>(GetProcAddress(fModule, "Type1FontExists"));
        fIsClientFont = reinterpret_cast<TYPE1ISCLIENTFONTPROC>(GetProcAddress(fModule, "Type1IsClientFont"));
        fOutline = reinterpret_cast<ATMGETOUTLINEPROC>(GetProcAddress(fModule, "ATMGetOutline"));
        ASSERT_TRUE(fLoaded && fExists && fIsClientFont && fOutline);
    }
    void TearDown() override { FreeLibrary(fModule); }
    HMODULE fModule = nullptr;
    TYPE1CLIENTLOADEDPROC fLoaded = nullptr;
    TYPE1FONTEXISTSPROC fExists = nullptr;
    TYPE1ISCLIENTFONTPROC fIsClientFont = nullptr;
    ATMGETOUTLINEPROC fOutline = nullptr;
};

TEST_F(Type1Client, AnswersLoadedAndTheFamiliesFaces) {
    EXPECT_TRUE(fLoaded());
    // Weight 0 is FW_DONTCARE and 700 is FW_BOLD, so the two loops ask for four faces of one
    // family.
    for (int weight : {0, 700})
        for (BOOL italic : {FALSE, TRUE})
            EXPECT_TRUE(fExists("Nimbus Sans", weight, italic)) << weight << italic;
    EXPECT_TRUE(fIsClientFont("Nimbus Sans"));
    EXPECT_FALSE(fIsClientFont("DejaVu Sans")); // TrueType
    EXPECT_FALSE(fExists("DejaVu Sans", 0, FALSE));
    EXPECT_FALSE(fExists("No Such Family", 0, FALSE));
    EXPECT_FALSE(fExists(nullptr, 0, FALSE));
}

// Records the outline as a string of operations; the callbacks receive it through their void
// pointer and append one letter per call.
struct Path {
    std::vector<char> ops; ///< 'M', 'L', 'C', 'Z'
    // A negative value lets the outline run to its end. Otherwise Move answers FALSE once this
    // many operations are recorded: with 1, the first Move makes the size 1, 1 < 1 is false, and
    // the outline is cancelled there.
    int stopAfter = -1;
};

BOOL Move(const ATMFixedPoint*, void* d) {
    auto* p = static_cast<Path*>(d);
    p->ops.push_back('M');
    return p->stopAfter < 0 || int(p->ops.size()) < p->stopAfter;
}
BOOL Line(const ATMFixedPoint*, void* d) {
    static_cast<Path*>(d)->ops.push_back('L');
    return TRUE;
}
BOOL Curve(const ATMFixedPoint*, const ATMFixedPoint*, const ATMFixedPoint*, void* d) {
    static_cast<Path*>(d)->ops.push_back('C');
    return TRUE;
}
BOOL Close(void* d) {
    static_cast<Path*>(d)->ops.push_back('Z');
    return TRUE;
}

TEST_F(Type1Client, OutlineOfOIsTwoClosedContoursOfCurves) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Nimbus Sans");
    HGDIOBJ old = SelectObject(dc, font);
    // The identity matrix in 16.16 fixed point, where 0x10000 is 1.0.
    const ATMFixedMatrix unit{0x10000, 0, 0, 0x10000};
    Path path;
    ASSERT_EQ(ATM_NOERR, fOutline(dc, 'O', &unit, Move, Line, Curve, Close, &path));
    int moves = 0, closes = 0, curves = 0;
    for (size_t i = 0; i < path.ops.size(); ++i) {
        moves += path.ops[i] == 'M';
        closes += path.ops[i] == 'Z';
        curves += path.ops[i] == 'C';
        // Every contour after the first must follow a close. Together with the equal counts and
        // the final 'Z' below, this rules out a contour left open.
        if (path.ops[i] == 'M' && i > 0) {
            EXPECT_EQ('Z', path.ops[i - 1]);
        }
    }
    EXPECT_EQ(2, moves);
    EXPECT_EQ(2, closes);
    EXPECT_GE(curves, 8);
    EXPECT_EQ('Z', path.ops.back());
    // A callback that answers FALSE stops the outline.
    Path stopped;
    stopped.stopAfter = 1;
    EXPECT_EQ(ATM_CANCELLED, fOutline(dc, 'O', &unit, Move, Line, Curve, Close, &stopped));
    EXPECT_EQ(1u, stopped.ops.size());
    // The font has to leave the context before it is deleted, because DeleteObject refuses a
    // selected object.
    SelectObject(dc, old);
    DeleteObject(font);
    // A TrueType font is not the client's.
    HFONT tt = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    old = SelectObject(dc, tt);
    Path none;
    EXPECT_EQ(ATM_BADFONT, fOutline(dc, 'O', &unit, Move, Line, Curve, Close, &none));
    EXPECT_TRUE(none.ops.empty());
    SelectObject(dc, old);
    DeleteObject(tt);
    ReleaseDC(nullptr, dc);
}

} // namespace

}  // namespace FontType1ClientTestFile
