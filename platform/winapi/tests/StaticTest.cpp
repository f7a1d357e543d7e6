// Tests of the "STATIC" control (alignment, colours from the parent, icons) and the system
// icons of LoadIcon.
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <set>
#include <string>

namespace StaticTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// The parent window sits at the screen's origin, so the coordinates a test passes to Static are
// also the screen coordinates it captures and checks.
class StaticTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fParent = Popup(0, 0, 320, 240);
    }
    HWND Static(const char* text, DWORD style, int x, int y, int w, int h) {
        return CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, fParent, nullptr,
                              Instance(1), nullptr);
    }
    HWND fParent = nullptr;
};

// The leftmost and rightmost columns of the rectangle holding a pixel other than `background`.
std::pair<int, int> InkColumns(const Image& image, uint32_t background) {
    // Both stay -1 when every pixel is background, so callers must check `first` before they use
    // the pair.
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height; ++y)
            if (image.At(x, y) != background) {
                if (first < 0) first = x;
                // Columns are scanned left to right, so the last one written is the rightmost.
                last = x;
            }
    return {first, last};
}

TEST_F(StaticTest, TextIsAlignedByStyle) {
    struct Case {
        DWORD style;
        int inkFrom, inkTo; // where the ink must lie, in thirds of the 150-pixel width
    };
    // For SS_CENTER the thirds 1 and 2 mean ink from column 50 up to, but not including, column
    // 100.
    const Case kCases[] = {{SS_LEFT, 0, 1}, {SS_CENTER, 1, 2}, {SS_RIGHT, 2, 3}};
    for (const Case& c : kCases) {
        HWND s = Static("Ab", c.style, 10, 10, 150, 20);
        Drain();
        // Right and bottom are exclusive: 10 to 160 is the control's 150 columns, and the image
        // counts them from 0.
        Image image = CaptureScreen({10, 10, 160, 30});
        auto [first, last] = InkColumns(image, 0xC0C0C0);
        // A control without text gives {-1, -1}, which would pass the upper bound below, so it has
        // to stop here.
        ASSERT_GE(first, 0) << c.style;
        EXPECT_GE(first, c.inkFrom * 50) << c.style;
        EXPECT_LT(last, c.inkTo * 50) << c.style;
        DestroyWindow(s);
        Drain();
    }
}

TEST_F(StaticTest, UsesTheParentsTextColourAndBrush) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HWND s = Static("MMMM", SS_LEFT, 10, 10, 100, 20);
    Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        // Only this control's colour request is answered here; for any other message the handler
        // returns false.
        if (w != fParent || m != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lp) != s) return false;
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 0));
        r = reinterpret_cast<LRESULT>(blue);
        return true;
    };
    // The control was created before the answer was installed, so it is made to erase and paint
    // again.
    InvalidateRect(s, nullptr, TRUE);
    Drain();
    Image image = CaptureScreen({10, 10, 110, 30});
    std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
    EXPECT_TRUE(colours.count(0x0000FF));
    EXPECT_TRUE(colours.count(0xFFFF00));
    // The bottom right pixel of the 100 × 20 control lies beyond the text, so the brush must fill
    // the whole control and not just the text's cell.
    EXPECT_EQ(0x0000FFu, image.At(99, 19));
    // The handler holds references to `s` and `blue`, which are locals of this test, so it is
    // removed before they go.
    Answer() = nullptr;
    DestroyWindow(s);
    DeleteObject(blue);
}

TEST_F(StaticTest, SystemIconsAreDistinctAndKept) {
    const LPCSTR kIds[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
    std::set<HICON> icons;
    for (LPCSTR id : kIds) {
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(icon, LoadIcon(nullptr, id));
        icons.insert(icon);
    }
    EXPECT_EQ(5u, icons.size());
    EXPECT_EQ(nullptr, LoadIcon(nullptr, MAKEINTRESOURCE(32600)));
}

TEST_F(StaticTest, IconStaticDrawsTheIconItIsGiven) {
    HWND s = Static("", SS_ICON, 20, 20, 32, 32);
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    // The message answers the icon it replaces: none here, and the hand at the second call.
    EXPECT_EQ(0, SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(hand), 0));
    Drain();
    // The stop sign is a red disc with a white cross over its middle.
    EXPECT_TRUE(ScreenPixelsAre({{36, 24, 0xFF0000}, {36, 36, 0xFFFFFF}}));
    HICON warning = LoadIcon(nullptr, IDI_EXCLAMATION);
    EXPECT_EQ(reinterpret_cast<LRESULT>(hand),
              SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(warning), 0));
    Drain();
    EXPECT_TRUE(ScreenPixelsAre({{36, 48, 0xFFFF00}, {36, 44, 0x000000}}));
    EXPECT_EQ(DLGC_STATIC, SendMessage(s, WM_GETDLGCODE, 0, 0));
}

TEST_F(StaticTest, SystemIconsMatchTheGolden) {
    const LPCSTR kIds[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
    int x = 10;
    for (LPCSTR id : kIds) {
        HWND s = Static("", SS_ICON, x, 10, 32, 32);
        SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, id)), 0);
        // Steps of 40 leave 8 pixels between icons; the fifth starts at 170 and ends at 202, the
        // golden rectangle's right edge.
        x += 40;
    }
    Drain();
    EXPECT_TRUE(
        ScreenMatchesGolden(std::string(TESSERA_GDI_GOLDEN_DIR) + "/SystemIcons.png", {10, 10, 202, 42}));
}

} // namespace

}  // namespace StaticTestFile
