// program/tests/userpath/ScreenUser.h: a user at an X server, who moves the pointer, clicks,
// drags and types through the XTest extension, at one of two speeds, and looks at the screen by
// reading the root window back.
#pragma once

#include "program/tests/userpath/Picture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's macros would hide names of GoogleTest and of the standard library.
#undef Bool
#undef None

#include <chrono>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace userpath {

/// How fast the user's buttons and keys go down and up.
enum class Speed {
    Instant, ///< press and release reach the server together, as a touchpad tap or xdotool sends them
    Held,    ///< the press reaches the server, and the release kHoldTime later
};

inline const char* ToString(Speed speed) {
    return speed == Speed::Instant ? "Instant" : "Held";
}
inline void PrintTo(Speed speed, std::ostream* out) {
    *out << ToString(speed);
}

constexpr auto kHoldTime = std::chrono::milliseconds(120);

/// A connection to the X server `displayName` that sends input and reads the screen. Creates no
/// window, so it never makes the server send an Expose to another client.
class ScreenUser {
public:
    /// Throws std::runtime_error when the display cannot be opened or lacks XTest.
    explicit ScreenUser(const std::string& displayName) : fDisplay(XOpenDisplay(displayName.c_str())) {
        if (!fDisplay) throw std::runtime_error("cannot open the X display " + displayName);
        int event, error, major, minor;
        if (!XTestQueryExtension(fDisplay, &event, &error, &major, &minor)) {
            XCloseDisplay(fDisplay);
            throw std::runtime_error("the X server " + displayName + " lacks the XTest extension");
        }
        fRoot = DefaultRootWindow(fDisplay);
        fScreen = {0, 0, DisplayWidth(fDisplay, DefaultScreen(fDisplay)),
                   DisplayHeight(fDisplay, DefaultScreen(fDisplay))};
    }
    /// A button a failed flow left down goes up: the next flow on this server starts with none.
    ~ScreenUser() {
        if (fButtonDown) ReleaseButton();
        XCloseDisplay(fDisplay);
    }
    ScreenUser(const ScreenUser&) = delete;
    ScreenUser& operator=(const ScreenUser&) = delete;

    Rect Screen() const { return fScreen; }

    void MovePointer(Point to) {
        XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), to.x, to.y, CurrentTime);
        XFlush(fDisplay);
    }

    /// Moves the pointer to `at` and clicks the left button there.
    void Click(Point at, Speed speed) {
        MovePointer(at);
        Button(true);
        Pause(speed);
        Button(false);
        XFlush(fDisplay);
    }

    /// Presses the left button at `from`, moves to `to` and releases it there.
    void Drag(Point from, Point to, Speed speed) {
        MovePointer(from);
        Button(true);
        Pause(speed);
        XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), to.x, to.y, CurrentTime);
        Pause(speed);
        Button(false);
        XFlush(fDisplay);
    }

    /// Presses the keys in order (modifiers first) and releases them in reverse order.
    void Type(std::initializer_list<KeySym> chord, Speed speed) {
        std::vector<KeyCode> codes;
        for (KeySym key : chord) {
            KeyCode code = XKeysymToKeycode(fDisplay, key);
            if (code == 0) throw std::runtime_error(std::string("no key for ") + XKeysymToString(key));
            codes.push_back(code);
        }
        for (KeyCode code : codes) XTestFakeKeyEvent(fDisplay, code, True, CurrentTime);
        Pause(speed);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(fDisplay, *code, False, CurrentTime);
        XFlush(fDisplay);
    }

    /// Types `text` (printable ASCII) key by key, with Shift where the character needs it.
    void TypeText(const std::string& text, Speed speed) {
        KeyCode shift = XKeysymToKeycode(fDisplay, XK_Shift_L);
        for (char c : text) {
            KeySym key = KeySymOf(c);
            KeyCode code = XKeysymToKeycode(fDisplay, key);
            if (code == 0) throw std::runtime_error(std::string("no key for '") + c + "'");
            // The keysym sits in the key's second column when it needs Shift.
            bool shifted = XkbKeycodeToKeysym(fDisplay, code, 0, 0) != key;
            if (shifted) XTestFakeKeyEvent(fDisplay, shift, True, CurrentTime);
            XTestFakeKeyEvent(fDisplay, code, True, CurrentTime);
            Pause(speed);
            XTestFakeKeyEvent(fDisplay, code, False, CurrentTime);
            if (shifted) XTestFakeKeyEvent(fDisplay, shift, False, CurrentTime);
        }
        XFlush(fDisplay);
    }

    /// Returns once the server has taken everything sent so far (and sent the events it made).
    void Sync() { XSync(fDisplay, False); }

    /// The pixels of `area` of the screen as the server shows them now.
    Picture Look(Rect area) {
        area = Intersection(area, fScreen);
        if (area.IsEmpty()) return Picture(area, {});
        XImage* image = XGetImage(fDisplay, fRoot, area.left, area.top, unsigned(area.Width()),
                                  unsigned(area.Height()), AllPlanes, ZPixmap);
        if (!image) throw std::runtime_error("cannot read the screen at " + ToString(area));
        if (image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 || image->blue_mask != 0xFF) {
            XDestroyImage(image);
            throw std::runtime_error("the screen is not 24-bit RGB");
        }
        std::vector<Rgb> pixels(size_t(area.Width()) * area.Height());
        bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x) {
                Rgb pixel;
                if (plain)
                    pixel =
                        reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line)[x];
                else
                    pixel = Rgb(XGetPixel(image, x, y));
                pixels[size_t(y) * area.Width() + x] = pixel & 0xFFFFFF;
            }
        XDestroyImage(image);
        return Picture(area, std::move(pixels));
    }
    Picture LookAtScreen() { return Look(fScreen); }

    // --- Presses held and drags as a hand makes them ------------------------------------------
    /// Moves the pointer to `at` and presses the left button there, leaving it down.
    void PressAndHold(Point at) {
        MovePointer(at);
        Button(true);
        XFlush(fDisplay);
    }
    /// Releases the left button where the pointer is.
    void ReleaseButton() {
        Button(false);
        XFlush(fDisplay);
    }
    /// Presses the left button at `from`, holds it `hold`, moves to `to` in `steps` equal steps
    /// `hold` apart and releases it there `hold` later: a drag that a program busy with the press
    /// still sees moving (a quick drag may end before the program starts following it).
    void DragByHand(Point from, Point to, int steps, std::chrono::milliseconds hold) {
        MovePointer(from);
        Button(true);
        XFlush(fDisplay);
        std::this_thread::sleep_for(hold);
        for (int step = 1; step <= steps; ++step) {
            MovePointer({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
            std::this_thread::sleep_for(hold);
        }
        Button(false);
        XFlush(fDisplay);
    }

private:
    static KeySym KeySymOf(char c) {
        if (c == ' ') return XK_space;
        if (c == '\n') return XK_Return;
        if (c == '\t') return XK_Tab;
        // Latin-1 keysyms are the characters' codes.
        if (c > ' ' && c < 0x7F) return KeySym(c);
        throw std::runtime_error(std::string("cannot type '") + c + "'");
    }

    void Button(bool down) {
        XTestFakeButtonEvent(fDisplay, 1, down, CurrentTime);
        fButtonDown = down;
    }

    // A held press reaches the server now and what follows it kHoldTime later; an instant one
    // goes with what follows in one flush.
    void Pause(Speed speed) {
        if (speed == Speed::Held) {
            XFlush(fDisplay);
            std::this_thread::sleep_for(kHoldTime);
        }
    }

    Display* fDisplay;
    Window fRoot = 0;
    Rect fScreen;
    bool fButtonDown = false;
};

} // namespace userpath
