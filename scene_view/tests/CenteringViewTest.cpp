// Tests of the centring view: its frame follows the scroller and grows with a larger page, and it
// paints the margins around the page grey with a one-pixel black ring around the page.
#include "scene_view/CenteringView.h"

#include "controls/KScrollView.h"
#include "framework/THeadlessSystem.h"
#include "scene_view/tests/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CenteringViewTestFile {

namespace {

using zoom_test::NewView;
using zoom_test::TZoomWorld;

/// A port that paints into a grid of characters: 'g' where a rectangle is filled with the
/// margin grey ('?' in any other colour), '#' where a frame is drawn with the normal pen ('!'
/// with another pen).
class TGridPort final : public THeadlessPort {
public:
    TGridPort(int height, int width) : rows(height, std::string(width, '.')) {}
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override { penNormal = false; }
    void SetPenNormal() override { penNormal = true; }
    void FillRectRGB(const Rect16& r, uint16_t red, uint16_t green, uint16_t blue) override {
        const bool grey = red == 0xC000 && green == 0xC000 && blue == 0xC000;
        Paint(r.top, r.left, r.bottom, r.right, grey ? 'g' : '?', false);
    }
    void FrameRect(const Rect16& r) override {
        Paint(r.top, r.left, r.bottom, r.right, penNormal ? '#' : '!', true);
    }

    std::vector<std::string> rows;
    bool penNormal = true;

private:
    void Paint(int top, int left, int bottom, int right, char c, bool edgeOnly) {
        for (int v = top; v < bottom; ++v)
            for (int h = left; h < right; ++h) {
                const bool edge = v == top || v == bottom - 1 || h == left || h == right - 1;
                if ((edge || !edgeOnly) && v >= 0 && h >= 0 && v < int(rows.size()) &&
                    h < int(rows[0].size()))
                    rows[v][h] = c;
            }
    }
};

} // namespace

TEST(CenteringView, CoversTheScrollerAndGrowsWhereThePageIsLarger) {
    const struct {
        Point32 page;
        Rect32 frame;
    } cases[] = {{{100, 150}, {0, 0, 200, 300}},
                 {{400, 100}, {0, 0, 400, 300}},
                 {{50, 500}, {0, 0, 200, 500}},
                 {{300, 600}, {0, 0, 300, 600}}};
    for (const auto& c : cases) {
        TZoomWorld world;
        auto window = TZoomWorld::NewWindow({40, 40, 340, 440});
        auto* scroller = NewView<KScrollView>(window.get(), 'SCRL', {0, 0, 200, 300});
        auto* centring = NewView<CenteringView>(scroller, 'CENT', {0, 0, 10, 10});
        auto* page = NewView<KView>(centring, 'page', {0, 0, 100, 150});
        centring->AdjustFrames();
        EXPECT_EQ((Rect32{0, 0, 200, 300}), centring->GetFrame());
        page->SetSize(c.page, false);
        EXPECT_EQ(c.frame, centring->GetFrame()) << c.page.v << " x " << c.page.h;
    }
}

TEST(CenteringView, PaintsTheMarginsGreyAndRingsThePage) {
    TZoomWorld world;
    CenteringView centring;
    centring.InitView(nullptr, nullptr, {0, 0}, {12, 16}, kSizeKeepCurrent, kSizeKeepCurrent);
    centring.SetCentring(true);
    NewView<KView>(&centring, 'page', {3, 4, 9, 12});
    TGridPort port(12, 16);
    centring.Draw(port, centring.GetExtent());
    const std::vector<std::string> expected = {
        "gggggggggggggggg", //
        "gggggggggggggggg", //
        "ggg##########ggg", //
        "ggg#........#ggg", //
        "ggg#........#ggg", //
        "ggg#........#ggg", //
        "ggg#........#ggg", //
        "ggg#........#ggg", //
        "ggg#........#ggg", //
        "ggg##########ggg", //
        "gggggggggggggggg", //
        "gggggggggggggggg", //
    };
    EXPECT_EQ(expected, port.rows);
    EXPECT_TRUE(port.penNormal) << "the pen is put back";
}

TEST(CenteringView, APageAsLargeAsTheViewLeavesOnlyItsRing) {
    TZoomWorld world;
    CenteringView centring;
    centring.InitView(nullptr, nullptr, {0, 0}, {6, 8}, kSizeKeepCurrent, kSizeKeepCurrent);
    NewView<KView>(&centring, 'page', {0, 0, 6, 8});
    TGridPort port(6, 8);
    centring.Draw(port, centring.GetExtent());
    // The ring lies one pixel outside the page, off the view: nothing shows.
    EXPECT_EQ(std::vector<std::string>(6, "........"), port.rows);
}

TEST(CenteringView, MarginStripsSurroundTheInnerRectangle) {
    Rect32 strips[4];
    GetMarginStrips({0, 0, 100, 200}, {20, 30, 70, 150}, strips);
    EXPECT_EQ((Rect32{0, 0, 20, 200}), strips[0]);
    EXPECT_EQ((Rect32{20, 0, 70, 30}), strips[1]);
    EXPECT_EQ((Rect32{20, 150, 70, 200}), strips[2]);
    EXPECT_EQ((Rect32{70, 0, 100, 200}), strips[3]);
}

} // namespace CenteringViewTestFile
