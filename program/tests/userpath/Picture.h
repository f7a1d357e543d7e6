// program/tests/userpath/Picture.h: pixels read back from the X screen, the questions the flows
// ask of them (a colour's share of an area, how many pixels differ from an earlier picture, the
// raised frames of windows and menus) and the PNG written when a flow fails.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace userpath {

/// A pixel as 0xRRGGBB.
using Rgb = uint32_t;

/// The classic colours the flows look for.
constexpr Rgb kActiveCaption = 0x000080; ///< also a selected menu title
constexpr Rgb kFace = 0xC0C0C0;          ///< menus, dialogs, frames
constexpr Rgb kDesktop = 0x808080;       ///< the empty area behind the document windows
constexpr Rgb kFrameLight = 0xDFDFDF;    ///< the outer top and left line of a raised frame
constexpr Rgb kFrameDark = 0x000000;     ///< the outer bottom and right line of a raised frame

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};
constexpr Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

/// Screen pixels from (left, top) up to but not including (right, bottom).
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr Rect Offset(Point d) const { return {left + d.x, top + d.y, right + d.x, bottom + d.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect Intersection(Rect a, Rect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline std::string ToString(Point p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}
inline std::string ToString(Rect r) {
    return ToString(Point{r.left, r.top}) + "-" + ToString(Point{r.right, r.bottom});
}

/// A window drawn with an active caption: its outer frame and its caption bar.
struct ActiveWindow {
    Rect frame, caption;
};

/// The pixels of a rectangle of the screen, addressed in screen coordinates.
class Picture {
public:
    Picture() = default;
    Picture(Rect bounds, std::vector<Rgb> pixels) : fBounds(bounds), fPixels(std::move(pixels)) {}

    Rect Bounds() const { return fBounds; }
    /// The pixel at `p`, which must lie in Bounds().
    Rgb At(Point p) const {
        return fPixels[size_t(p.y - fBounds.top) * fBounds.Width() + (p.x - fBounds.left)];
    }
    /// The pixel at `p`, or `outside` beyond Bounds().
    Rgb AtOr(Point p, Rgb outside) const { return fBounds.Contains(p) ? At(p) : outside; }

    /// The share of the pixels of `area` (clipped to Bounds()) that are `colour`, 0 to 1.
    double ShareOf(Rgb colour, Rect area) const {
        area = Intersection(area, fBounds);
        if (area.IsEmpty()) return 0;
        long count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += At({x, y}) == colour;
        return double(count) / (double(area.Width()) * area.Height());
    }

    /// How many pixels of `area` differ between this picture and `other`; both must hold `area`.
    long CountDifferences(const Picture& other, Rect area) const {
        long count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += At({x, y}) != other.At({x, y});
        return count;
    }

    /// The windows whose active caption starts in `area`, from the top. A caption is a bar of
    /// kActiveCaption at least `minWidth` pixels wide whose top row is plain; the frame is found
    /// by walking out from it to the frame's outer lines (light top and left, dark right and
    /// bottom). A highlighted menu item below a popup's first has no frame line just above it and
    /// is not taken.
    std::vector<ActiveWindow> FindActiveWindows(Rect area, int minWidth = 100) const {
        std::vector<ActiveWindow> found;
        area = Intersection(area, fBounds);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right;) {
                if (At({x, y}) != kActiveCaption) {
                    ++x;
                    continue;
                }
                int runEnd = x;
                while (runEnd < area.right && At({runEnd, y}) == kActiveCaption) ++runEnd;
                if (runEnd - x >= minWidth && AtOr({x, y - 1}, 0) != kActiveCaption)
                    if (auto window = WindowOfCaption(x, runEnd, y)) found.push_back(*window);
                x = runEnd;
            }
        }
        return found;
    }

    /// The raised frame (a window's, a popup menu's) whose outer top line passes through `p`: the
    /// light line runs left to the frame's corner and right to the dark right line, and the light
    /// left line runs down to the dark bottom line. None when `p` lies on no such line.
    std::optional<Rect> RaisedFrameThrough(Point p) const {
        if (AtOr(p, 0) != kFrameLight) return std::nullopt;
        Rect frame{p.x, p.y, p.x, p.y};
        // The walk left stops at the corner, where the left line goes down: another frame's top
        // line may go on beside it at the same row.
        while (AtOr({frame.left - 1, p.y}, 0) == kFrameLight && AtOr({frame.left, p.y + 1}, 0) != kFrameLight)
            --frame.left;
        while (AtOr({frame.right, p.y}, 0) == kFrameLight) ++frame.right;
        while (AtOr({frame.left, frame.bottom}, 0) == kFrameLight) ++frame.bottom;
        if (AtOr({frame.right, p.y}, kFrameLight) != kFrameDark ||
            AtOr({frame.left, frame.bottom}, kFrameLight) != kFrameDark)
            return std::nullopt;
        ++frame.right;
        ++frame.bottom;
        return frame;
    }

    /// Writes the picture as an RGB PNG file; answers an empty string or what went wrong.
    std::string WritePng(const std::string& path) const {
        std::vector<unsigned char> rgb;
        rgb.reserve(fPixels.size() * 3);
        for (Rgb pixel : fPixels) {
            rgb.push_back((pixel >> 16) & 0xFF);
            rgb.push_back((pixel >> 8) & 0xFF);
            rgb.push_back(pixel & 0xFF);
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = unsigned(fBounds.Width());
        image.height = unsigned(fBounds.Height());
        image.format = PNG_FORMAT_RGB;
        if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) return {};
        return image.message;
    }

private:
    // The frame around the caption whose top row runs from `left` to `right` on row `top`: its
    // outer top line lies a few rows above.
    std::optional<ActiveWindow> WindowOfCaption(int left, int right, int top) const {
        constexpr int kMostFrame = 6; // frame lines and border between the outer line and the caption
        ActiveWindow w;
        int bottom = top;
        while (AtOr({left, bottom}, 0) == kActiveCaption) ++bottom;
        w.caption = {left, top, right, bottom};
        if (w.caption.Height() < 12) return std::nullopt;
        int frameTop = top - 1;
        while (frameTop > top - kMostFrame && AtOr({left, frameTop}, 0) != kFrameLight) --frameTop;
        auto frame = RaisedFrameThrough({left, frameTop});
        if (!frame || frame->left < left - kMostFrame || frame->right > right + kMostFrame)
            return std::nullopt;
        w.frame = *frame;
        return w;
    }

    Rect fBounds;
    std::vector<Rgb> fPixels;
};

} // namespace userpath
