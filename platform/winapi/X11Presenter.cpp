// platform/winapi/X11Presenter.cpp: the X11 window of the virtual screen and its input.
#include "platform/winapi/X11Presenter.h"

#include "platform/winapi/Kernel.h"
#include "platform/winapi/KeyboardLayout.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#undef None // Xlib's would hide MouseButton::None

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace winapi {

struct X11Presenter::State {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    int width = 0, height = 0;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool usesShm = false;
    Cursor cursor = 0;
    bool keyDown[256] = {};
    uint8_t buttons = 0;
    Vector<ScreenRect> lastUploads;
};

namespace {

X11Presenter* gStarted = nullptr;
Display* gBellDisplay = nullptr;
bool gShmFailed = false;

int NoteShmError(Display*, XErrorEvent*) {
    gShmFailed = true;
    return 0;
}

void RingBell() {
    if (gBellDisplay) {
        XBell(gBellDisplay, 0);
        XFlush(gBellDisplay);
    }
}

// The Windows virtual key of a keysym; 0 when none.
uint8_t VirtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<uint8_t>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<uint8_t>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<uint8_t>(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<uint8_t>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<uint8_t>(VK_NUMPAD0 + (sym - XK_KP_0));
    struct Pair {
        KeySym sym;
        uint8_t key;
    };
    static constexpr Pair kKeys[] = {
        {XK_BackSpace, VK_BACK},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},
        {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},
        {XK_Alt_R, VK_MENU},
        {XK_Meta_L, VK_MENU},
        {XK_ISO_Level3_Shift, VK_MENU},
        {XK_Caps_Lock, VK_CAPITAL},
        {XK_Num_Lock, VK_NUMLOCK},
        {XK_Scroll_Lock, VK_SCROLL},
        {XK_Pause, VK_PAUSE},
        {XK_Print, VK_SNAPSHOT},
        {XK_Home, VK_HOME},
        {XK_End, VK_END},
        {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},
        {XK_Left, VK_LEFT},
        {XK_Right, VK_RIGHT},
        {XK_Up, VK_UP},
        {XK_Down, VK_DOWN},
        {XK_Insert, VK_INSERT},
        {XK_Delete, VK_DELETE},
        {XK_Help, VK_HELP},
        {XK_KP_Home, VK_HOME},
        {XK_KP_End, VK_END},
        {XK_KP_Prior, VK_PRIOR},
        {XK_KP_Next, VK_NEXT},
        {XK_KP_Left, VK_LEFT},
        {XK_KP_Right, VK_RIGHT},
        {XK_KP_Up, VK_UP},
        {XK_KP_Down, VK_DOWN},
        {XK_KP_Insert, VK_INSERT},
        {XK_KP_Delete, VK_DELETE},
        {XK_KP_Begin, VK_CLEAR},
        {XK_KP_Multiply, VK_MULTIPLY},
        {XK_KP_Add, VK_ADD},
        {XK_KP_Subtract, VK_SUBTRACT},
        {XK_KP_Decimal, VK_DECIMAL},
        {XK_KP_Divide, VK_DIVIDE},
        {XK_semicolon, VK_OEM_1},
        {XK_equal, VK_OEM_PLUS},
        {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},
        {XK_period, VK_OEM_PERIOD},
        {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},
        {XK_bracketleft, VK_OEM_4},
        {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6},
        {XK_apostrophe, VK_OEM_7},
    };
    for (const Pair& p : kKeys)
        if (p.sym == sym) return p.key;
    return 0;
}

// The scan code, with the right-hand modifiers told apart.
uint16_t ScanCodeOfKeysym(KeySym sym, uint8_t virtualKey) {
    if (sym == XK_Shift_R) return 0x36;
    if (sym == XK_Control_R) return 0xE01D;
    if (sym == XK_Alt_R || sym == XK_ISO_Level3_Shift) return 0xE038;
    if (sym == XK_KP_Enter) return 0xE01C;
    if (sym >= XK_KP_Home && sym <= XK_KP_Delete)
        return ScanCodeOf(virtualKey) & 0xFF; // keypad: not extended
    return ScanCodeOf(virtualKey);
}

// The Windows-1252 byte a keysym types; false when it types none or one outside the code page.
bool CharacterOf(KeySym sym, char& character) {
    char16_t unicode = 0;
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        unicode = static_cast<char16_t>(sym);
    else if ((sym & 0xFF000000) == 0x01000000 && (sym & 0xFFFFFF) <= 0xFFFF)
        unicode = static_cast<char16_t>(sym & 0xFFFF);
    else if (sym == XK_EuroSign)
        unicode = 0x20AC;
    else if (sym == XK_Return || sym == XK_KP_Enter)
        unicode = '\r';
    else if (sym == XK_Tab || sym == XK_ISO_Left_Tab)
        unicode = '\t';
    else if (sym == XK_BackSpace)
        unicode = '\b';
    else if (sym == XK_Escape)
        unicode = 0x1B;
    else if (sym >= XK_KP_0 && sym <= XK_KP_9)
        unicode = static_cast<char16_t>('0' + (sym - XK_KP_0));
    else if (sym == XK_KP_Decimal)
        unicode = '.';
    else if (sym == XK_KP_Multiply)
        unicode = '*';
    else if (sym == XK_KP_Add)
        unicode = '+';
    else if (sym == XK_KP_Subtract)
        unicode = '-';
    else if (sym == XK_KP_Divide)
        unicode = '/';
    if (!unicode) return false;
    BOOL usedDefault = FALSE;
    char byte = 0;
    WideCharToMultiByte(CP_ACP, 0, &unicode, 1, &byte, 1, nullptr, &usedDefault);
    if (usedDefault) return false;
    character = byte;
    return true;
}

bool CapsLockOn(Display* display, Window window) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & LockMask) != 0;
}

MouseButton ButtonOf(unsigned button) {
    switch (button) {
    case Button1:
        return MouseButton::Left;
    case Button2:
        return MouseButton::Middle;
    case Button3:
        return MouseButton::Right;
    default:
        return MouseButton::None; // wheel steps and extra buttons
    }
}

uint8_t BitOf(MouseButton button) {
    return button == MouseButton::Left    ? kLeftButton
           : button == MouseButton::Right ? kRightButton
                                          : kMiddleButton;
}

} // namespace

X11Presenter* X11Presenter::Open(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return nullptr;
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || ImageByteOrder(display) != LSBFirst) {
        XCloseDisplay(display);
        return nullptr;
    }
    if (!ScreenPixels()) {
        int width = 0, height = 0;
        ChooseScreenSize(DisplayWidth(display, screen), DisplayHeight(display, screen), width, height);
        InitScreen(width, height);
    }
    State* s = MallocNew<State>();
    s->display = display;
    s->width = ScreenWidth();
    s->height = ScreenHeight();

    // The window: fixed at the screen's size, black until the first upload.
    Window root = RootWindow(display, screen);
    s->window = XCreateSimpleWindow(display, root, 0, 0, unsigned(s->width), unsigned(s->height), 0,
                                    BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, s->window, "Tessera");
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize | PPosition;
    hints->min_width = hints->max_width = s->width;
    hints->min_height = hints->max_height = s->height;
    XSetWMNormalHints(display, s->window, hints);
    XFree(hints);
    s->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, s->window, &s->deleteWindow, 1);
    XSelectInput(display, s->window,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | FocusChangeMask | StructureNotifyMask);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    s->gc = XCreateGC(display, s->window, 0, nullptr);

    // The upload image: shared memory when the server offers it, else the framebuffer itself.
    if (XShmQueryExtension(display)) {
        s->image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &s->shm, unsigned(s->width),
                                   unsigned(s->height));
        if (s->image) {
            s->shm.shmid =
                shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * s->height, IPC_CREAT | 0600);
            if (s->shm.shmid >= 0) {
                s->shm.shmaddr = s->image->data = static_cast<char*>(shmat(s->shm.shmid, nullptr, 0));
                s->shm.readOnly = False;
                gShmFailed = false;
                auto previous = XSetErrorHandler(&NoteShmError);
                bool attached = s->shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &s->shm);
                XSync(display, False);
                XSetErrorHandler(previous);
                shmctl(s->shm.shmid, IPC_RMID, nullptr); // gone once both sides detach
                s->usesShm = attached && !gShmFailed;
                if (!s->usesShm && s->shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(s->shm.shmaddr);
            }
            if (!s->usesShm) {
                s->image->data = nullptr;
                XDestroyImage(s->image);
                s->image = nullptr;
            }
        }
    }
    if (!s->image) {
        s->image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(ScreenPixels()),
                                unsigned(s->width), unsigned(s->height), 32, s->width * 4);
    }

    XMapWindow(display, s->window);
    XEvent event;
    XWindowEvent(display, s->window, StructureNotifyMask, &event);
    while (event.type != MapNotify) XWindowEvent(display, s->window, StructureNotifyMask, &event);
    gBellDisplay = display;
    SetBeepHandler(&RingBell);
    void* memory = std::malloc(sizeof(X11Presenter));
    if (!memory) std::abort();
    auto* presenter = ::new (memory) X11Presenter(s);
    presenter->CursorChanged();
    return presenter;
}

void X11Presenter::Close(X11Presenter* presenter) {
    if (!presenter) return;
    State* s = presenter->fState;
    if (GetScreenPresenter() == presenter) SetScreenPresenter(nullptr);
    if (GetInputSource() == presenter) SetInputSource(nullptr);
    if (gBellDisplay == s->display) {
        SetBeepHandler(nullptr);
        gBellDisplay = nullptr;
    }
    if (s->usesShm) {
        XShmDetach(s->display, &s->shm);
        XSync(s->display, False);
        shmdt(s->shm.shmaddr);
    }
    s->image->data = nullptr; // the framebuffer or the detached segment: not XLib's to free
    XDestroyImage(s->image);
    if (s->cursor) XFreeCursor(s->display, s->cursor);
    XFreeGC(s->display, s->gc);
    XDestroyWindow(s->display, s->window);
    XCloseDisplay(s->display);
    MallocDelete(s);
    presenter->fState = nullptr;
    presenter->~X11Presenter();
    std::free(presenter);
}

void X11Presenter::Present(const ScreenRect* rects, size_t count) {
    State* s = fState;
    s->lastUploads.assign(rects, rects + count);
    const uint32_t* pixels = ScreenPixels();
    // The window keeps the size it was opened with; a screen made anew since is not shown.
    if (!pixels || ScreenWidth() != s->width || ScreenHeight() != s->height) return;
    if (!s->usesShm) s->image->data = reinterpret_cast<char*>(ScreenPixels());
    for (size_t i = 0; i < count; ++i) {
        ScreenRect r = rects[i];
        r.right = std::min(r.right, s->width);
        r.bottom = std::min(r.bottom, s->height);
        if (r.IsEmpty()) continue;
        unsigned w = unsigned(r.right - r.left), h = unsigned(r.bottom - r.top);
        if (s->usesShm) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(s->image->data + size_t(y) * s->image->bytes_per_line + size_t(r.left) * 4,
                            pixels + size_t(y) * ScreenWidth() + r.left, size_t(w) * 4);
            XShmPutImage(s->display, s->window, s->gc, s->image, r.left, r.top, r.left, r.top, w, h, False);
        } else {
            XPutImage(s->display, s->window, s->gc, s->image, r.left, r.top, r.left, r.top, w, h);
        }
    }
    XFlush(s->display);
}

void X11Presenter::CursorChanged() {
    State* s = fState;
    const CursorImage& c = ScreenCursor();
    if (c.width <= 0 || c.height <= 0) {
        XUndefineCursor(s->display, s->window);
        return;
    }
    // Two bitmaps: the shape (1 black, 0 white) and the mask (1 drawn).
    int stride = (c.width + 7) / 8;
    char source[kMaxCursorSize * kMaxCursorSize / 8] = {};
    char mask[kMaxCursorSize * kMaxCursorSize / 8] = {};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            size_t at = size_t(y) * kMaxCursorSize + x;
            uint32_t color = c.color[at] & 0xFFFFFF;
            bool drawn = !c.andMask[at] || color != 0;
            bool black =
                c.andMask[at] ? true : ((color >> 16) + ((color >> 8) & 0xFF) + (color & 0xFF)) < 384;
            char bit = static_cast<char>(1 << (x % 8));
            if (drawn) mask[y * stride + x / 8] |= bit;
            if (drawn && black) source[y * stride + x / 8] |= bit;
        }
    Pixmap sourceMap =
        XCreateBitmapFromData(s->display, s->window, source, unsigned(c.width), unsigned(c.height));
    Pixmap maskMap =
        XCreateBitmapFromData(s->display, s->window, mask, unsigned(c.width), unsigned(c.height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    Cursor cursor = XCreatePixmapCursor(s->display, sourceMap, maskMap, &black, &white,
                                        unsigned(std::clamp(c.hotX, 0, c.width - 1)),
                                        unsigned(std::clamp(c.hotY, 0, c.height - 1)));
    XFreePixmap(s->display, sourceMap);
    XFreePixmap(s->display, maskMap);
    XDefineCursor(s->display, s->window, cursor);
    if (s->cursor) XFreeCursor(s->display, s->cursor);
    s->cursor = cursor;
    XFlush(s->display);
}

void X11Presenter::WaitForInput(int milliseconds) {
    State* s = fState;
    if (!XPending(s->display)) {
        pollfd fd{ConnectionNumber(s->display), POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }
    PumpInput();
}

void X11Presenter::PumpInput() {
    State* s = fState;
    while (XPending(s->display)) {
        XEvent event;
        XNextEvent(s->display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.xany.window != s->window) continue;
        uint64_t now = Now();
        switch (event.type) {
        case Expose: {
            ScreenRect r{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height};
            Vector<ScreenRect> kept = s->lastUploads; // answering Expose is no flush
            Present(&r, 1);
            s->lastUploads = kept;
            break;
        }
        case KeyPress:
        case KeyRelease: {
            XKeyEvent& key = event.xkey;
            bool down = event.type == KeyPress;
            // Without detectable auto-repeat a repeat is a release followed at once by a press.
            if (!down && XEventsQueued(s->display, QueuedAfterReading)) {
                XEvent next;
                XPeekEvent(s->display, &next);
                if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
                    break;
            }
            char text[8] = {};
            KeySym typed = NoSymbol;
            int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
            KeySym base = XLookupKeysym(&key, 0);
            bool keypad = typed >= XK_KP_Space && typed <= XK_KP_9;
            KeySym named = keypad ? typed : base;
            uint8_t virtualKey = VirtualKeyOf(named);
            if (!virtualKey) break;
            unsigned code = key.keycode & 0xFF;
            RawEvent raw = RawEvent::Key(virtualKey, ScanCodeOfKeysym(named, virtualKey), down, now);
            if (down) {
                raw.repeat = s->keyDown[code];
                char character = 0;
                if (length == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)) {
                    raw.hasCharacter = true; // control characters (Ctrl+letter, Return, Tab...)
                    raw.character = text[0];
                } else if (CharacterOf(typed, character)) {
                    raw.hasCharacter = true;
                    raw.character = character;
                }
            }
            s->keyDown[code] = down;
            PostRawEvent(raw);
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            MouseButton button = ButtonOf(event.xbutton.button);
            if (button == MouseButton::None) break;
            bool down = event.type == ButtonPress;
            if (down)
                s->buttons |= BitOf(button);
            else
                s->buttons &= static_cast<uint8_t>(~BitOf(button));
            PostRawEvent(RawEvent::Mouse(down ? MouseAction::Down : MouseAction::Up, button, event.xbutton.x,
                                         event.xbutton.y, s->buttons, now));
            break;
        }
        case MotionNotify:
            PostRawEvent(RawEvent::Mouse(MouseAction::Move, MouseButton::None, event.xmotion.x,
                                         event.xmotion.y, s->buttons, now));
            break;
        case FocusIn:
            if (event.xfocus.detail == NotifyPointer) break;
            PostRawEvent(RawEvent::Screen(ScreenAction::FocusGained, CapsLockOn(s->display, s->window), now));
            break;
        case FocusOut:
            if (event.xfocus.detail == NotifyPointer) break;
            std::fill(std::begin(s->keyDown), std::end(s->keyDown), false);
            PostRawEvent(RawEvent::Screen(ScreenAction::FocusLost, false, now));
            break;
        case ClientMessage:
            if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == s->deleteWindow)
                PostRawEvent(RawEvent::Screen(ScreenAction::Closed, false, now));
            break;
        default:
            break;
        }
    }
}

void* X11Presenter::XDisplay() const {
    return fState->display;
}

unsigned long X11Presenter::XWindow() const {
    return fState->window;
}

bool X11Presenter::UsesSharedMemory() const {
    return fState->usesShm;
}

size_t X11Presenter::LastUploads(ScreenRect* rects, size_t capacity) const {
    std::copy_n(fState->lastUploads.begin(), std::min(capacity, fState->lastUploads.size()), rects);
    return fState->lastUploads.size();
}

X11Presenter* StartScreen() {
    const char* headless = std::getenv("TESSERA_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    bool wantDisplay = display && *display && !(headless && *headless && std::strcmp(headless, "0") != 0);
    if (wantDisplay) gStarted = X11Presenter::Open(nullptr);
    if (gStarted) {
        SetScreenPresenter(gStarted);
        SetInputSource(gStarted);
        FlushScreen();
        return gStarted;
    }
    if (!ScreenPixels()) {
        int width = 0, height = 0;
        ChooseScreenSize(0, 0, width, height);
        InitScreen(width, height);
    }
    return nullptr;
}

void StopScreen() {
    X11Presenter::Close(gStarted);
    gStarted = nullptr;
}

} // namespace winapi
