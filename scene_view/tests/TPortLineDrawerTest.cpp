// Tests of the line drawer on a port: the pen it sets, the mapping of points to pixels and the
// markers, on a port that records its calls.
#include "scene_view/TPortLineDrawer.h"

#include "framework/tests/RecordingPort.h"
#include "scene_view/LineMarkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TPortLineDrawerTestFile {

namespace {

/// The pixels (h, v) of the 1-pixel FillRectRGB calls recorded, each checked to be one pixel.
std::set<std::pair<int, int>> FilledPixels(const TRecordingPort& port) {
    // A set forgets order and folds a pixel filled twice into one entry, so a test that must
    // notice repeated fills also compares the number of recorded calls.
    std::set<std::pair<int, int>> pixels;
    for (const std::string& call : port.Calls()) {
        int top, left, bottom, right, r, g, b;
        // The port records top, left, bottom, right and then the colour. A call that does not
        // yield all seven numbers, such as a SetPen line, is passed over without a failure.
        if (std::sscanf(call.c_str(), "FillRectRGB %d %d %d %d %d %d %d", &top, &left, &bottom, &right, &r,
                        &g, &b) != 7)
            continue;
        // Bottom and right are exclusive: a fill of the pixel in row 28 is recorded with top 28
        // and bottom 29.
        EXPECT_EQ(top + 1, bottom) << call;
        EXPECT_EQ(left + 1, right) << call;
        pixels.insert({left, top});
    }
    return pixels;
}

/// Releases the drawer at the end of a test that keeps it.
struct DrawerHolder {
    // Create records a SetPen on the port, which is why tests clear the calls after making the
    // holder.
    explicit DrawerHolder(KPort& port) : drawer(TPortLineDrawer::Create(port)) {}
    // The destructor also runs when an ASSERT leaves the test early. The port has to be declared
    // before the holder, since this release still draws on it.
    ~DrawerHolder() { drawer->Release(); }
    TPortLineDrawer* drawer;
};

} // namespace

TEST(TPortLineDrawer, MadeWithABlackCopyPenOfWidthOne) {
    TRecordingPort port;
    DrawerHolder holder(port);
    // The third number is the pen width and the last three are red, green and blue in 16 bits.
    EXPECT_EQ((std::vector<std::string>{"SetPen 4 0 1 0 0 0"}), port.Calls());
}

TEST(TPortLineDrawer, MarkersFillOnePixelPerSetBitAroundTheCurrentPixel) {
    struct Case {
        uint32_t mask;
        std::set<std::pair<int, int>> pixels; // offsets (column, row) from the current pixel
    };
    std::set<std::pair<int, int>> square;
    for (int row = -2; row <= 2; ++row)
        for (int column = -2; column <= 2; ++column) square.insert({column, row});
    // The masks cover a 5 by 5 block, 25 bits, centred on the current pixel: row and column run
    // from -2 to 2, bit 24 is offset (-2, -2), bit 12 the centre and bit 0 offset (2, 2).
    const Case cases[] = {
        {0, {}},
        {kMarkerFilledSquare, square},
        {kMarkerCross, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}},
        // Bit 24 is the top-left pixel, bit 0 the bottom-right.
        {1u << 24, {{-2, -2}}},
        {1u, {{2, 2}}},
    };
    for (const Case& c : cases) {
        TRecordingPort port;
        DrawerHolder holder(port);
        // Different values for h and v, both away from 0, so that swapped coordinates or a missing
        // base would show.
        const Vector3 point{40, 30, 0};
        holder.drawer->MoveTo(&point);
        port.ClearCalls();
        holder.drawer->DrawMarker(c.mask);
        std::set<std::pair<int, int>> expected;
        // Bit 24 alone, for example, must fill pixel (40 - 2, 30 - 2) = (38, 28).
        for (const auto& [column, row] : c.pixels) expected.insert({40 + column, 30 + row});
        EXPECT_EQ(expected, FilledPixels(port)) << std::hex << c.mask;
        // Comparing the counts catches what the set above hides: a pixel filled twice, or a call
        // other than a fill.
        EXPECT_EQ(c.pixels.size(), port.Calls().size()) << std::hex << c.mask << ": only fills";
    }
}

TEST(TPortLineDrawer, MarkersTakeThePenColour) {
    TRecordingPort port;
    DrawerHolder holder(port);
    holder.drawer->SetColor(0, 1, 0, 0.25f, 0);
    port.ClearCalls();
    holder.drawer->DrawMarker(1u << 12);
    // Blue 0.25 becomes 0.25 * 65535 = 16383.75, cut to 16383. No MoveTo came before, so the
    // marker lies on the drawer's initial pixel.
    EXPECT_EQ((std::vector<std::string>{"FillRectRGB 0 0 1 1 65535 0 16383"}), port.Calls())
        << "the centre bit at the current pixel (0, 0)";
}

TEST(TPortLineDrawer, ColourAndWidthSetThePortsPen) {
    struct Case {
        float red, green, blue;
        std::string pen;
    };
    // Components are scaled by 65535 and truncated: 0.5 gives 32767.5 and so 32767, 0.75 gives
    // 49151.25 and so 49151. NAN has to come out as 0.
    const Case cases[] = {
        {1, 0.5f, 0, "SetPen 4 0 1 65535 32767 0"},
        {0.25f, 0.75f, 1, "SetPen 4 0 1 16383 49151 65535"},
        // Out of range is clamped rather than wrapped.
        {2, -1, NAN, "SetPen 4 0 1 65535 0 0"},
    };
    for (const Case& c : cases) {
        TRecordingPort port;
        DrawerHolder holder(port);
        port.ClearCalls();
        holder.drawer->SetColor(0, c.red, c.green, c.blue, 0);
        EXPECT_EQ((std::vector<std::string>{c.pen}), port.Calls());
    }

    TRecordingPort port;
    DrawerHolder holder(port);
    holder.drawer->SetColor(0, 1, 0.5f, 0, 0);
    port.ClearCalls();
    holder.drawer->SetPenWidth(3.9f);
    EXPECT_EQ((std::vector<std::string>{"SetPen 4 0 3 65535 32767 0"}), port.Calls())
        << "the width truncated, the colour kept";
}

TEST(TPortLineDrawer, PointsMapThroughScaleAndOffset) {
    TRecordingPort port;
    DrawerHolder holder(port);
    // Pixel = point * scale + offset, with z ignored: a gives (1 * 2 + 10, 1 * -2 + 20) = (12,
    // 18), and b gives (-5 + 10, -8 + 20) = (5, 12).
    const Vector2 offset{10, 20}, scale{2, -2};
    holder.drawer->SetTransform(&offset, &scale);
    port.ClearCalls();
    const Vector3 a{1, 1, 99}, b{-2.5f, 4, 0};
    holder.drawer->MoveTo(&a);
    holder.drawer->LineTo(&b);
    EXPECT_EQ((std::vector<std::string>{"MoveTo 12 18", "LineTo 5 12"}), port.Calls());
    // The drawer reports its position in pixels after the mapping, not in the units of the point
    // it was given.
    EXPECT_EQ(5, holder.drawer->GetCurrentH());
    EXPECT_EQ(12, holder.drawer->GetCurrentV());

    const Vector2 unitScale{1, 1};
    // With scale 1 and the kept offset (10, 20), point a lands on (11, 21).
    holder.drawer->SetTransform(nullptr, &unitScale);
    port.ClearCalls();
    holder.drawer->MoveTo(&a);
    EXPECT_EQ((std::vector<std::string>{"MoveTo 11 21"}), port.Calls()) << "a null offset keeps the old one";
}

TEST(TPortLineDrawer, TheLastReleaseSetsThePenNormal) {
    TRecordingPort port;
    // No holder here: the test makes both releases itself, and a holder would add a third.
    TPortLineDrawer* drawer = TPortLineDrawer::Create(port);
    drawer->SetColor(0, 1, 0, 0, 0);
    EXPECT_EQ(2u, drawer->AddRef());
    port.ClearCalls();
    EXPECT_EQ(1u, drawer->Release());
    EXPECT_TRUE(port.Calls().empty()) << "not while a reference is left";
    EXPECT_EQ(0u, drawer->Release());
    EXPECT_EQ((std::vector<std::string>{"SetPenNormal"}), port.Calls());
}

TEST(TPortLineDrawer, AnswersOnlyIUnknown) {
    TRecordingPort port;
    DrawerHolder holder(port);
    void* object = &port;
    EXPECT_EQ(S_OK, holder.drawer->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(static_cast<IUnknown*>(holder.drawer), object);
    static_cast<IUnknown*>(object)->Release();
    constexpr IID kOther = {0x5DACCFF0, 0x7EDC, 0x11D0, {0xBF, 0x67, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};
    EXPECT_EQ(E_NOINTERFACE, holder.drawer->QueryInterface(kOther, &object));
    // The pointer still held the drawer's address from the first query, so null here shows that a
    // refusal clears it.
    EXPECT_EQ(nullptr, object);
}

} // namespace TPortLineDrawerTestFile
