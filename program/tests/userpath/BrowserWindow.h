// program/tests/userpath/BrowserWindow.h: the floating browser the program shows at start-up,
// found on the screen by its caption bar, and closed by its close box for the flows that look at
// the part of the 3D view it stands over.
#pragma once

#include "program/tests/userpath/FlowRun.h"

#include <optional>
#include <string>

namespace userpath {

// The floating browser: a caption bar of the palettes' (inactive or active caption colour, 10 to
// 14 rows high, narrower than a document window's) 4 pixels in from its frame's top-left corner,
// in a frame of kBrowserSize; its close box at the caption's right end.
constexpr Rgb kInactiveCaption = 0x808080;
constexpr Point kCaptionFromCorner{4, 4};
constexpr int kCaptionMinWidth = 400, kCaptionMaxWidth = 460, kCaptionMinHeight = 10, kCaptionMaxHeight = 14;
constexpr Point kBrowserSize{448, 370};
constexpr Point kBrowserCloseBoxFromTopRight{-10, 10};

/// The floating browser's frame, found by its caption bar; none when no such bar shows.
inline std::optional<Rect> FindBrowser(const Picture& p) {
    for (int y = kMenuBarBottom; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb colour = p.At({x, y});
            if (colour != kInactiveCaption && colour != kActiveCaption) continue;
            if (p.AtOr({x - 1, y}, 0) == colour || p.AtOr({x, y - 1}, 0) == colour) continue;
            int right = x;
            while (right < kScreenWidth && p.At({right, y}) == colour) ++right;
            int bottom = y;
            while (bottom < kScreenHeight && p.At({x, bottom}) == colour) ++bottom;
            if (right - x >= kCaptionMinWidth && right - x <= kCaptionMaxWidth &&
                bottom - y >= kCaptionMinHeight && bottom - y <= kCaptionMaxHeight) {
                const Point corner{x - kCaptionFromCorner.x, y - kCaptionFromCorner.y};
                return Rect{corner.x, corner.y, corner.x + kBrowserSize.x, corner.y + kBrowserSize.y};
            }
            x = right;
        }
    return std::nullopt;
}

/// Waits until the browser shows and its content has settled; answers its frame.
inline Rect WaitForBrowser(FlowRun& run, const std::string& expected) {
    Rect frame;
    run.WaitFor(kBelowMenuBar, expected, [&](const Picture& p) -> std::string {
        const std::optional<Rect> found = FindBrowser(p);
        if (!found) return "no floating browser's caption shows";
        frame = *found;
        return {};
    });
    run.WaitForStill(frame);
    return frame;
}

/// Closes the browser shown at start-up by its close box and waits until it is gone, the window
/// that was active before it (the new scene's) still active; answers the screen then.
inline Picture CloseTheBrowser(FlowRun& run) {
    const Rect browser = WaitForBrowser(run, "the floating browser on the start screen");
    run.Click(Point{browser.right, browser.top} + kBrowserCloseBoxFromTopRight, "the browser's close box");
    run.WaitFor(kBelowMenuBar, "the browser closed, the new scene's window still active",
                [&](const Picture& p) -> std::string {
                    if (FindBrowser(p)) return "the browser still shows";
                    const auto windows = p.FindActiveWindows(kBelowMenuBar);
                    if (windows.size() != 1 || !(windows[0].frame == run.Front().frame))
                        return std::to_string(windows.size()) + " windows with an active caption show";
                    return {};
                });
    return run.WaitForStill(kBelowMenuBar);
}

} // namespace userpath
