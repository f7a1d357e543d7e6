// The movie window: its icon and its grow box, a 15-pixel square from Windows 4.00 on and an empty
// rectangle at the corner before.
#include "image_module/TMovieWindow.h"

#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KObject.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/winapi/Kernel.h"

#include <gtest/gtest.h>

#include <memory>

namespace TMovieWindowTestFile {

using namespace field_screen;

namespace {

// Sizing the window, asking for its grow box and comparing edges needs no screen image, so the
// check rests on the rectangle alone.
TEST(TMovieWindow, ShowsTheMovieIconAndAGrowBoxByTheWindowsVersion) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    std::unique_ptr<KObject> made = NewObjectByClassName("TMovieWindow");
    auto* window = dynamic_cast<TMovieWindow*>(made.get());
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(6011, window->GetIconID());
    window->SetSize({120, 200}, false);
    const Rect16 extent = window->GetPortExtent();
    struct Case {
        DWORD major, minor;
        int16_t side;
    };
    // In both 3.x cases the box has no area: top equals bottom and left equals right. Minor 51
    // shows that a high minor number does not make up for major 3. With a corner at 120, 200, a
    // side of 15 gives {105, 185, 120, 200}.
    const Case kCases[] = {{4, 0, 15}, {5, 1, 15}, {3, 51, 0}, {3, 10, 0}};
    for (const Case& c : kCases) {
        winapi::SetWindowsVersion(c.major, c.minor, 2);
        Rect16 grow;
        window->GetGrowBoxRect(grow);
        EXPECT_EQ((Rect16{int16_t(extent.bottom - c.side), int16_t(extent.right - c.side), extent.bottom,
                          extent.right}),
                  grow)
            << c.major << "." << c.minor;
    }
    // The set version outlasts the loop, so it is put back here; the loop uses EXPECT, not ASSERT,
    // so a mismatch still reaches this line.
    winapi::ResetWindowsVersion();
}

} // namespace

} // namespace TMovieWindowTestFile
