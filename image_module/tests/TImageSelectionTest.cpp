// Tests of the image selection: strokes combined by their modifier keys into the 1-bit mask, the
// bounds that follow, and a new image that keeps or clears the selection.
#include "image_module/TImageSelection.h"

#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImagePort.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace TImageSelectionTestFile {

namespace {

using imaging_test::ImagingTest;

// Colour the test images are filled with. Selected() counts a mask pixel as selected when it is
// not the mask's fill pixel.
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
// Side of the square test images, an int16_t so that it fits the Rect16 initialisers below without
// narrowing.
constexpr int16_t kSize = 16;

// Right and bottom edges are excluded: {2, 2, 8, 8} holds rows and columns 2 to 7, 36 pixels.
bool Inside(const Rect16& r, int32_t h, int32_t v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// Writes the fields in the order Rect16 is initialised: top, left, bottom, right. Comparing texts
// makes a failed expectation show both rectangles.
std::string ToText(const Rect16& r) {
    std::ostringstream out;
    out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
    return out.str();
}

class TImageSelectionTest : public ImagingTest {
protected:
    std::unique_ptr<TPaletteImage> NewImage(int32_t width, int32_t height) {
        auto image = std::make_unique<TPaletteImage>();
        image->Allocate(nullptr, width, height, kWhite, 32);
        return image;
    }
    /// One stroke: the modifier keys, then the rectangle painted (empty: nothing painted).
    static void Stroke(TImageSelection& selection, bool shift, bool ctrl, const Rect16& rect) {
        // The mode has to be set before the edit begins, because without modifiers SetMode drops
        // the old mask at once. The bounds are updated last, when the finished edit has settled
        // the mask.
        selection.SetMode(shift, ctrl);
        TImageSelectionEdit edit(selection);
        if (!rect.IsAllZeros()) edit.GetPort().PaintRect(rect);
        edit.Finish();
        selection.UpdateBounds(rect);
    }
    /// Whether the mask's pixel is selected (not white).
    static bool Selected(TPaletteImage& mask, int32_t h, int32_t v) {
        TPixelAccessor pixels(mask);
        pixels.MoveToForReading(h, v);
        uint32_t pixel = 0;
        pixels.GetPixel(&pixel);
        // The comparison is with the mask's own fill pixel in its stored form, so no colour has to
        // be converted.
        return !mask.IsFillPixel(&pixel);
    }
};

TEST_F(TImageSelectionTest, StrokesCombineByTheirModifierKeys) {
    // The rectangles overlap in rows and columns 5 to 7. Pixel (3, 3) is in a alone, (6, 6) in
    // both and (10, 10) in b alone, so each way of combining gives a different mask.
    const Rect16 a{2, 2, 8, 8}, b{5, 5, 12, 12};
    enum class Keep { None, B, AOrB, AAndB, ANotB };
    struct Case {
        const char* name;
        bool shift, ctrl; // of the second stroke
        Rect16 second;
        Keep selected;
        Rect16 bounds;
        bool mask;
    };
    // Subtracting b cuts a corner out of a, so the box around the rest is still a. Where no pixel
    // is left the mask goes too, and the bounds become the whole image, {0, 0, 16, 16}.
    const Case kCases[] = {
        {"replace by an empty stroke", false, false, {}, Keep::None, {0, 0, kSize, kSize}, false},
        {"replace", false, false, b, Keep::B, b, true},
        {"add", true, false, b, Keep::AOrB, {2, 2, 12, 12}, true},
        {"subtract", false, true, b, Keep::ANotB, a, true},
        {"intersect", true, true, b, Keep::AAndB, {5, 5, 8, 8}, true},
        {"subtract everything", false, true, {0, 0, kSize, kSize}, Keep::None, {0, 0, kSize, kSize}, false},
        {"intersect with nothing in common", true, true, {10, 10, 14, 14}, Keep::None, {0, 0, kSize, kSize}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto image = NewImage(kSize, kSize);
        TImageSelection selection;
        selection.SetImage(image.get());
        Stroke(selection, false, false, a);
        ASSERT_TRUE(selection.HasMask());
        EXPECT_EQ(ToText(selection.GetBounds()), ToText(a));
        Stroke(selection, c.shift, c.ctrl, c.second);
        // Shift counts 1 and ctrl 2, so both keys together give mode 3.
        EXPECT_EQ(selection.GetMode(), (c.shift ? 1 : 0) | (c.ctrl ? 2 : 0));
        EXPECT_EQ(selection.HasMask(), c.mask);
        EXPECT_EQ(ToText(selection.GetBounds()), ToText(c.bounds));
        // Without a mask there is nothing to read pixel by pixel, and GetMask() must not be
        // dereferenced below.
        if (!selection.HasMask()) continue;
        // Counting the mismatches gives one failure per case instead of up to 256.
        int wrong = 0;
        for (int32_t v = 0; v < kSize; ++v)
            for (int32_t h = 0; h < kSize; ++h) {
                const bool inA = Inside(a, h, v), inB = Inside(c.second, h, v);
                bool expected = false;
                switch (c.selected) {
                case Keep::None: break;
                case Keep::B: expected = inB; break;
                case Keep::AOrB: expected = inA || inB; break;
                case Keep::AAndB: expected = inA && inB; break;
                case Keep::ANotB: expected = inA && !inB; break;
                }
                if (Selected(*selection.GetMask(), h, v) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "pixels selected other than the mode says";
    }
}

TEST_F(TImageSelectionTest, AFirstStrokeWithBothKeysSelectsTheStroke) {
    // Nothing selected stands for the whole image: intersecting with it keeps the stroke.
    auto image = NewImage(kSize, kSize);
    TImageSelection selection;
    selection.SetImage(image.get());
    Stroke(selection, true, true, {3, 4, 6, 9});
    ASSERT_TRUE(selection.HasMask());
    EXPECT_EQ(ToText(selection.GetBounds()), ToText({3, 4, 6, 9}));
    // The rectangle has top 3 and left 4, so h 4, v 3 is its first pixel, while h 9 is its right
    // edge and already outside.
    EXPECT_TRUE(Selected(*selection.GetMask(), 4, 3));
    EXPECT_FALSE(Selected(*selection.GetMask(), 9, 3));
}

TEST_F(TImageSelectionTest, ANewImageOfAnotherSizeClearsTheSelection) {
    struct Case {
        int32_t width, height;
        bool kept;
    };
    // One case keeps the size, one changes the width by a pixel and one the height, so a
    // comparison that misses either dimension fails.
    const Case kCases[] = {{kSize, kSize, true}, {kSize + 1, kSize, false}, {kSize, kSize - 1, false}};
    for (const Case& c : kCases) {
        auto image = NewImage(kSize, kSize);
        TImageSelection selection;
        selection.SetImage(image.get());
        Stroke(selection, false, false, {1, 1, 4, 4});
        ASSERT_TRUE(selection.HasMask());
        auto next = NewImage(c.width, c.height);
        selection.SetImage(next.get());
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(selection.GetImage(), next.get());
        EXPECT_EQ(selection.HasMask(), c.kept);
        // Bounds list the height before the width: an image 17 wide and 16 high gives {0, 0, 16,
        // 17}.
        const Rect16 expected = c.kept ? Rect16{1, 1, 4, 4} : Rect16{0, 0, int16_t(c.height), int16_t(c.width)};
        EXPECT_EQ(ToText(selection.GetBounds()), ToText(expected));
    }
}

TEST_F(TImageSelectionTest, AStrokeWithoutModifiersReplacesTheSelection) {
    auto image = NewImage(kSize, kSize);
    TImageSelection selection;
    selection.SetImage(image.get());
    Stroke(selection, false, false, {1, 1, 4, 4});
    // Called without Stroke, so that the state between choosing the mode and painting can be seen.
    selection.SetMode(false, false);
    EXPECT_FALSE(selection.HasMask()) << "cleared before the new stroke";
    EXPECT_EQ(ToText(selection.GetBounds()), ToText({0, 0, kSize, kSize}));
    // With shift the mode adds, yet there is no mask to add to, so the rectangle given to
    // UpdateBounds must not become the bounds.
    selection.SetMode(true, false);
    selection.UpdateBounds({1, 1, 4, 4});
    EXPECT_EQ(ToText(selection.GetBounds()), ToText({0, 0, kSize, kSize})) << "without a mask: the whole image";
}

} // namespace

} // namespace TImageSelectionTestFile
