/*
 * Checks the bevel frames by drawing them into a recording port and comparing the list of port
 * calls, order included. The first test spells out the lines and pens of `DrawBevelRect`. The
 * second then uses that function to build the expected calls for the named frames, so it checks
 * their colours and ring choices and relies on the first for the geometry. Each named frame is
 * drawn once with the 3D look and once with the flat look.
 */
#include "framework/BevelFrames.h"

#include "framework/tests/RecordingPort.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BevelFramesTestFile {

namespace {

using Calls = std::vector<std::string>;

// Equal components make a pen easy to read in the recorded calls: "SetPen 4 0 1 3 3 3" is the
// shadow colour.
constexpr RGBColor16 kHighlight{1, 1, 1}, kLight{2, 2, 2}, kShadow{3, 3, 3}, kDarkShadow{4, 4, 4};

// Distinct system colours and the look for the life of the object; the defaults come back after.
class TUIColours : private TSavedUIDefaults {
public:
    // The base class is constructed before this body runs, so it has saved the defaults before
    // they are overwritten.
    explicit TUIColours(bool look3D) {
        KUIDefaults& ui = GetUIDefaults();
        ui.highlight = kHighlight;
        ui.light = kLight;
        ui.shadow = kShadow;
        ui.darkShadow = kDarkShadow;
        ui.look3D = look3D;
    }
};

// A new port for each recording, so that two lists can be compared from their first call on.
Calls Record(const std::function<void(KPort&)>& draw) {
    TRecordingPort port;
    draw(port);
    return port.Calls();
}

} // namespace

TEST(DrawBevelRect, DrawsTheOuterRingThenTheInnerRing) {
    const Rect16 r{10, 20, 40, 60}; // t, l, b, r
    // The right column is 60 - 1 = 59 and the bottom row 40 - 1 = 39; the inner ring lies one
    // pixel further in, from 21, 11 to 58, 38. Bottom and right lines run one past the corner. The
    // outer ring goes top left then bottom right, the inner one bottom right then top left, so the
    // pens come in the order 1, 4, 3, 2.
    const Calls closed = {"SetPen 4 0 1 1 1 1", "DrawLine 20 10 59 10", "DrawLine 20 10 20 39",
                          "SetPen 4 0 1 4 4 4", "DrawLine 20 39 60 39", "DrawLine 59 10 59 40",
                          "SetPen 4 0 1 3 3 3", "DrawLine 21 38 59 38", "DrawLine 58 11 58 39",
                          "SetPen 4 0 1 2 2 2", "DrawLine 21 11 58 11", "DrawLine 21 11 21 38"};
    EXPECT_EQ(closed, Record([&](KPort& p) {
                  DrawBevelRect(p, r, InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow, OpenTop::No);
              }));
    // An open top drops the line along row 10 but keeps the left one, and without the inner ring
    // the second half of the calls is gone.
    const Calls openOuterOnly = {"SetPen 4 0 1 1 1 1", "DrawLine 20 10 20 39", "SetPen 4 0 1 4 4 4",
                                 "DrawLine 20 39 60 39", "DrawLine 59 10 59 40"};
    EXPECT_EQ(openOuterOnly, Record([&](KPort& p) {
                  DrawBevelRect(p, r, InnerRing::No, kHighlight, kLight, kShadow, kDarkShadow, OpenTop::Yes);
              }));
}

TEST(BevelFrames, EachFrameDrawsItsRowOfTheColourTable) {
    const Rect16 r{0, 0, 20, 30};
    // The expected drawing: a bevel of the table's colours, or the flat look's plain frame.
    auto bevel = [&r](InnerRing inner, RGBColor16 outerTL, RGBColor16 innerTL, RGBColor16 innerBR,
                      RGBColor16 outerBR, OpenTop top = OpenTop::No) {
        // The colours are passed in as constants, so the expected calls can be built before any
        // defaults are changed.
        return Record([=](KPort& p) { DrawBevelRect(p, r, inner, outerTL, innerTL, innerBR, outerBR, top); });
    };
    const Calls plain = {"SetPenNormal", "FrameRect 0 0 20 30"};
    // The flat tab is open at the top too: down the left side, along the bottom row 19, then up
    // the right column 29.
    const Calls flatTab = {"SetPenNormal", "DrawLine 0 0 0 19", "DrawLine 0 19 29 19", "DrawLine 29 19 29 0"};
    struct Case {
        const char* name;
        std::function<void(KPort&)> draw;
        Calls look3D, flat;
    };
    // The first five frames expect the same bevel in both looks; the last four turn into plain
    // lines when the look is flat.
    const std::vector<Case> kCases = {
        {"sunken with ring", [&](KPort& p) { DrawSunkenFrame(p, r, InnerRing::Yes); },
         bevel(InnerRing::Yes, kShadow, kDarkShadow, kLight, kHighlight),
         bevel(InnerRing::Yes, kShadow, kDarkShadow, kLight, kHighlight)},
        {"sunken without ring", [&](KPort& p) { DrawSunkenFrame(p, r, InnerRing::No); },
         bevel(InnerRing::No, kShadow, kDarkShadow, kLight, kHighlight),
         bevel(InnerRing::No, kShadow, kDarkShadow, kLight, kHighlight)},
        {"raised", [&](KPort& p) { DrawRaisedFrame(p, r, InnerRing::Yes); },
         bevel(InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow),
         bevel(InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow)},
        {"deep sunken", [&](KPort& p) { DrawDeepSunkenFrame(p, r); },
         bevel(InnerRing::Yes, kDarkShadow, kShadow, kLight, kHighlight),
         bevel(InnerRing::Yes, kDarkShadow, kShadow, kLight, kHighlight)},
        {"raised ring", [&](KPort& p) { DrawRaisedFrameRing(p, r); },
         bevel(InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow),
         bevel(InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow)},
        {"field", [&](KPort& p) { DrawFieldFrame(p, r); },
         bevel(InnerRing::Yes, kShadow, kDarkShadow, kLight, kHighlight), plain},
        {"etched", [&](KPort& p) { DrawEtchedFrame(p, r); },
         bevel(InnerRing::Yes, kShadow, kHighlight, kShadow, kHighlight), plain},
        {"thin sunken", [&](KPort& p) { DrawThinSunkenFrame(p, r); },
         bevel(InnerRing::No, kShadow, kShadow, kHighlight, kHighlight), plain},
        {"tab", [&](KPort& p) { DrawTabFrame(p, r); },
         bevel(InnerRing::Yes, kHighlight, kLight, kShadow, kDarkShadow, OpenTop::Yes), flatTab},
    };
    for (const Case& c : kCases) {
        {
            // The inner block ends this object, and so restores the defaults, before the flat one
            // below saves them again.
            TUIColours colours(true);
            EXPECT_EQ(c.look3D, Record(c.draw)) << c.name << ", 3D look";
        }
        TUIColours colours(false);
        EXPECT_EQ(c.flat, Record(c.draw)) << c.name << ", flat look";
    }
}

}  // namespace BevelFramesTestFile
