// The cursors by id: the planes made from 'CURS' resources, the cache, a missing resource and
// the busy lock.
#include "platform/win32/Cursors.h"

#include "framework/KPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/win32/ToolboxUtilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace CursorsTestFile {

namespace {

using resource_test::Bytes;

constexpr int16_t kCursorId = 300;
constexpr int16_t kShortCursorId = 301; ///< a damaged resource, shorter than a cursor

/// A 'CURS' resource: image rows, mask rows, hot spot (vertical, horizontal).
Bytes CursResource(const uint16_t (&image)[16], const uint16_t (&mask)[16], int16_t hotV, int16_t hotH) {
    Bytes b;
    for (uint16_t row : image) resource_test::Put16(b, row);
    for (uint16_t row : mask) resource_test::Put16(b, row);
    resource_test::Put16(b, uint16_t(hotV));
    resource_test::Put16(b, uint16_t(hotH));
    return b;
}

/// Row 0 holds the four kinds of pixel in columns 0..3: image only, both, mask only, neither.
Bytes FourKindsCursor() {
    uint16_t image[16] = {0xC000};
    uint16_t mask[16] = {0x6000};
    for (int row = 1; row < 16; ++row) mask[row] = 0xFFFF; // the rest black-and-white opaque
    image[15] = 0xFFFF;
    return CursResource(image, mask, 2, 5);
}

bool Bit(const std::vector<uint8_t>& plane, int stride, int row, int column) {
    return (plane[size_t(row * stride + column / 8)] >> (7 - column % 8)) & 1;
}

TEST(MakeCursorPlanes, GivesEachOfTheFourPixelKindsItsAndAndXorBits) {
    const Bytes curs = FourKindsCursor();
    const int size = 32, stride = 4;
    std::vector<uint8_t> andPlane(size_t(CursorPlaneBytes(size, size))), xorPlane(andPlane.size());
    ASSERT_EQ(size * stride, CursorPlaneBytes(size, size));
    MakeCursorPlanes(curs.data(), size, size, andPlane.data(), xorPlane.data());
    struct Case {
        int row, column;
        bool andBit, xorBit;
        const char* kind;
    };
    const Case kCases[] = {
        {0, 0, true, true, "image only: inverted"}, {0, 1, false, false, "mask and image: black"},
        {0, 2, false, true, "mask only: white"},    {0, 3, true, false, "neither: transparent"},
        {15, 7, false, false, "last row, both: black"}, {3, 4, false, true, "mask only: white"},
        {0, 20, true, false, "outside 16 x 16: transparent"}, {20, 0, true, false, "outside 16 x 16: transparent"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.andBit, Bit(andPlane, stride, c.row, c.column)) << c.kind << " at " << c.row << "," << c.column;
        EXPECT_EQ(c.xorBit, Bit(xorPlane, stride, c.row, c.column)) << c.kind << " at " << c.row << "," << c.column;
    }
}

/// The scene with a resource chain that holds the fixture cursor, made before the application.
class CursorScene : public ::testing::Test {
protected:
    CursorScene() {
        wintest::ResetPlatform();
        application = std::make_unique<KApplication>();
        InitPlatformUtilities();
        ShowCursor(TRUE);
    }
    ~CursorScene() override {
        FreePlatformUtilities();
        application.reset();
        wintest::ResetPlatform();
    }

    winapi::testing::VirtualClockScope clock{100000};
    TResourceChain chain{{{'CURS', kCursorId, FourKindsCursor()}, {'CURS', kShortCursorId, Bytes(40, 0xFF)}}};
    KWinPlatform platform;
    std::unique_ptr<KApplication> application;
};

TEST_F(CursorScene, ACursResourceIsShownWithAnInvertingPixelAndItsHotSpot) {
    SetCursorById(kCursorId);
    HCURSOR shown = GetCursor();
    ASSERT_NE(nullptr, shown);
    const winapi::CursorImage& image = winapi::ScreenCursor();
    EXPECT_EQ(32, image.width);
    EXPECT_EQ(5, image.hotX);
    EXPECT_EQ(2, image.hotY);
    EXPECT_EQ(1, image.andMask[0]); // image only: AND 1 ...
    EXPECT_EQ(0xFFFFFFu, image.color[0]); // ... XOR 1, inverting
    EXPECT_EQ(0, image.andMask[1]);
    EXPECT_EQ(0u, image.color[1]);
    // The cache answers the same cursor the next time.
    SetCursorById(1);
    EXPECT_NE(shown, GetCursor());
    SetCursorById(kCursorId);
    EXPECT_EQ(shown, GetCursor());
}

TEST_F(CursorScene, AMissingCursIdChangesNothingAndAnswersNull) {
    SetCursorById(3);
    HCURSOR iBeam = GetCursor();
    ASSERT_NE(nullptr, iBeam);
    EXPECT_EQ(nullptr, ShowCursorById(kCursorId + 2));
    EXPECT_EQ(iBeam, GetCursor());
    EXPECT_EQ(nullptr, ShowCursorById(kShortCursorId)); // read as missing, never past its end
    EXPECT_EQ(iBeam, GetCursor());
}

TEST_F(CursorScene, FreeingTheCachedPlanesKeepsTheCursor) {
    HCURSOR made = ShowCursorById(kCursorId);
    ASSERT_NE(nullptr, made);
    SetCursorById(-2);
    SetCursorById(1);
    EXPECT_EQ(made, ShowCursorById(kCursorId));
}

TEST_F(CursorScene, TheBusyLockKeepsTheWaitCursorUntilItEnds) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
    BeginBusyCursor();
    EXPECT_EQ(wait, GetCursor());
    SetCursorById(3);
    SetCursorById(kCursorId);
    EXPECT_EQ(wait, GetCursor());
    EndBusyCursor();
    EXPECT_EQ(arrow, GetCursor());
    EXPECT_TRUE(application->HasQueuedEvent(kSystemEventNumber, kCursorUpdateEvent));
    SetCursorById(3);
    EXPECT_EQ(LoadCursor(nullptr, IDC_IBEAM), GetCursor());
}

} // namespace

}  // namespace CursorsTestFile
