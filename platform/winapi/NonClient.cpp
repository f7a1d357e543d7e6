// platform/winapi/NonClient.cpp: the non-client area by style (layout, hit testing, painting
// in the classic look), the moving and sizing loops, the caption buttons and what the default
// window procedure does with system commands and system keys.
#include "platform/winapi/detail/NonClient.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/detail/Controls.h"
#include "platform/winapi/detail/Menu.h"

#include <algorithm>

namespace winapi::wm {
namespace {

// Computes where the frame, caption, buttons, menu bar and scroll bars of a window lie, and uses
// that one layout for painting, for hit testing and for the client area. DefNonClient is the entry
// for messages: a press on the frame becomes a hit code, then usually a WM_SYSCOMMAND sent back to
// the window, which SysCommand carries out. Moving, sizing and caption buttons run their own
// message loops under mouse capture. Sent or dispatched messages can destroy the window, so code
// that goes on afterwards keeps the handle and asks AsWindow before it touches the Window again.
// Layout boxes count from the window's top left corner, while w->rect and w->client are in screen
// coordinates.
Box Inset(const Box& b, int d) {
    return {b.left + d, b.top + d, b.right - d, b.bottom - d};
}

Box Offset(const Box& b, int dx, int dy) {
    return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be set; a plain
// non-zero test would give a caption to a window that has just a border.
bool HasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// Cells are cut from the right end: close, then maximise, then minimise. With a caption from 0 to
// 200 and cells of 18, close is 182 to 200, maximise 164 to 182 and minimise 146 to 164. Intersect
// keeps them inside a caption that is too narrow.
void LayoutButtons(FrameLayout& l, DWORD style) {
    if (l.caption.IsEmpty() || !(style & WS_SYSMENU)) return;
    const Box& c = l.caption;
    int bw = GetSystemMetrics(SM_CXSIZE);
    l.sysBox = Intersect(c, {c.left, c.top, c.left + bw, c.bottom});
    l.closeBox = Intersect(c, {c.right - bw, c.top, c.right, c.bottom});
    // Either style reserves both cells; the one whose style is missing is drawn greyed by
    // DrawCaption and ignored by TrackCaptionButton.
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        int right = c.right - bw;
        l.maxBox = Intersect(c, {right - bw, c.top, right, c.bottom});
        l.minBox = Intersect(c, {right - 2 * bw, c.top, right - bw, c.bottom});
    }
}

// Drawing ---------------------------------------------------------------------------------------

void Fill(HDC dc, const Box& b, int colour) {
    if (b.IsEmpty()) return;
    RECT r{b.left, b.top, b.right, b.bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// A one-pixel ring: `topLeft` along the top and left, `bottomRight` along the bottom and right.
void Ring(HDC dc, const Box& b, int topLeft, int bottomRight) {
    if (b.IsEmpty()) return;
    // The two topLeft strips stop one pixel short, so the top right and bottom left corner pixels
    // belong to the bottomRight colour.
    Fill(dc, {b.left, b.top, b.right - 1, b.top + 1}, topLeft);
    Fill(dc, {b.left, b.top, b.left + 1, b.bottom - 1}, topLeft);
    Fill(dc, {b.left, b.bottom - 1, b.right, b.bottom}, bottomRight);
    Fill(dc, {b.right - 1, b.top, b.right, b.bottom}, bottomRight);
}

// Created on the first call and kept from then on, so callers select it but must not delete it.
// The negative height asks for a character height of 11 rather than a cell height.
HFONT CaptionFont() {
    static HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

// Measures with whatever font is selected in the DC, so the caller selects the drawing font first,
// as DrawCaption does before it calls ShortenToFit.
int TextWidth(HDC dc, const String& text) {
    SIZE s{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &s);
    return s.cx;
}

// The text shortened with "..." to fit `width` pixels (empty when not even that fits).
String ShortenToFit(HDC dc, const String& text, int width) {
    if (TextWidth(dc, text) <= width) return text;
    // Drops one character at a time from the end: "Notes" is tried as "Note...", "Not..." and so
    // on down to "..." alone, when n is 0.
    for (size_t n = text.size(); n-- > 0;) {
        String t = text.substr(0, n) + "...";
        if (TextWidth(dc, t) <= width) return t;
    }
    return String();
}

// The window's own icons win over those of its class, and a small one wins over a big one at
// either level. Null when neither has one.
HICON WindowIcon(const Window* w) {
    if (w->smallIcon) return w->smallIcon;
    if (w->bigIcon) return w->bigIcon;
    if (w->cls && w->cls->smallIcon) return w->cls->smallIcon;
    return w->cls ? w->cls->icon : nullptr;
}

// The window's small icon at (x, y), 16 × 16; a plain window picture when it has none.
void DrawSmallIcon(HDC dc, const Window* w, int x, int y) {
    HICON icon = WindowIcon(w);
    IconImage image;
    if (icon && GetIconImage(icon, IconSize::Small, image) && image.width > 0 && image.height > 0) {
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 16; ++px) {
                // Nearest-pixel scaling to 16 by 16: in an image 32 wide, column 5 reads source
                // column 10. The division also keeps sx and sy below the image's width and height.
                int sx = px * image.width / 16, sy = py * image.height / 16;
                size_t i = size_t(sy) * size_t(image.width) + size_t(sx);
                // A set mask entry means transparent, so the caption colour already painted there
                // shows through.
                if (image.andMask[i]) continue;
                uint32_t p = image.pixels[i];
                SetPixel(dc, x + px, y + py, RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
            }
        return;
    }
    // There is an icon but no usable small image, so DrawIcon draws it at its own size and the
    // clip cuts it to 16 by 16. Restoring the DC removes that clip, which would otherwise hide the
    // title and buttons drawn next.
    if (icon) {
        int saved = SaveDC(dc);
        IntersectClipRect(dc, x, y, x + 16, y + 16);
        DrawIcon(dc, x, y, icon);
        RestoreDC(dc, saved);
        return;
    }
    Box b{x + 1, y + 2, x + 15, y + 14};
    Fill(dc, b, COLOR_WINDOW);
    Ring(dc, b, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT);
    Fill(dc, {b.left + 1, b.top + 1, b.right - 1, b.top + 3}, COLOR_ACTIVECAPTION);
}

enum class Glyph { Minimize, Maximize, Restore, Close };

// Here (x, y) is the top left corner of the button's face, or one pixel further in for the pressed
// and highlight copies, and the offsets are fixed for a face of 16 by 14.
void DrawGlyph(HDC dc, Glyph g, int x, int y, int colour) {
    switch (g) {
    case Glyph::Close:
        // Two strokes, two pixels wide, run in opposite directions over seven rows. In row 0 they
        // start at x + 4 and x + 10, in row 3 both are at x + 7, and in row 6 they have changed
        // places.
        for (int i = 0; i < 7; ++i) {
            Fill(dc, {x + 4 + i, y + 3 + i, x + 6 + i, y + 4 + i}, colour);
            Fill(dc, {x + 10 - i, y + 3 + i, x + 12 - i, y + 4 + i}, colour);
        }
        break;
    case Glyph::Minimize:
        Fill(dc, {x + 4, y + 9, x + 10, y + 11}, colour);
        break;
    case Glyph::Maximize:
        Fill(dc, {x + 3, y + 2, x + 12, y + 4}, colour);
        Fill(dc, {x + 3, y + 2, x + 4, y + 11}, colour);
        Fill(dc, {x + 11, y + 2, x + 12, y + 11}, colour);
        Fill(dc, {x + 3, y + 10, x + 12, y + 11}, colour);
        break;
    case Glyph::Restore:
        Fill(dc, {x + 5, y + 1, x + 11, y + 3}, colour);
        Fill(dc, {x + 10, y + 1, x + 11, y + 7}, colour);
        Fill(dc, {x + 5, y + 1, x + 6, y + 4}, colour);
        Fill(dc, {x + 8, y + 6, x + 11, y + 7}, colour);
        Fill(dc, {x + 2, y + 4, x + 8, y + 10}, COLOR_BTNFACE);
        Fill(dc, {x + 2, y + 4, x + 8, y + 6}, colour);
        Fill(dc, {x + 2, y + 4, x + 3, y + 10}, colour);
        Fill(dc, {x + 7, y + 4, x + 8, y + 10}, colour);
        Fill(dc, {x + 2, y + 9, x + 8, y + 10}, colour);
        break;
    }
}

// A caption button of 16 × 14 pixels inside its 18-pixel cell.
void DrawButton(HDC dc, const Box& cell, Glyph g, bool pressed, bool enabled) {
    if (cell.IsEmpty()) return;
    // A cell starting at 182 gives a face from 183 to 199. Intersect trims the face when the
    // caption is narrower or lower than that.
    Box b{cell.left + 1, cell.top + 2, cell.left + 17, cell.top + 16};
    b = Intersect(b, cell);
    Fill(dc, b, COLOR_BTNFACE);
    if (pressed) {
        // Pressed swaps the light and dark sides of both rings, and d below moves the glyph one
        // pixel down and right, so the button seems to sink.
        Ring(dc, b, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
        Ring(dc, Inset(b, 1), COLOR_BTNSHADOW, COLOR_3DLIGHT);
    } else {
        Ring(dc, b, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Ring(dc, Inset(b, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    int d = pressed ? 1 : 0;
    // A disabled glyph is drawn twice: a highlight copy one pixel down and right, then the grey
    // one over it, which makes it look engraved. The order matters, as the grey copy has to stay
    // on top.
    if (!enabled) DrawGlyph(dc, g, b.left + 1, b.top + 1, COLOR_BTNHIGHLIGHT);
    DrawGlyph(dc, g, b.left + d, b.top + d, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

Glyph MinGlyph(const Window* w) {
    return (w->style & WS_MINIMIZE) ? Glyph::Restore : Glyph::Minimize;
}

Glyph MaxGlyph(const Window* w) {
    return (w->style & WS_MAXIMIZE) ? Glyph::Restore : Glyph::Maximize;
}

// `pressed` is the hit code of the button to show as held down; HTNOWHERE matches none of them.
void DrawCaption(Window* w, HDC dc, const FrameLayout& l, LRESULT pressed) {
    if (l.caption.IsEmpty()) return;
    bool active = w->captionActive;
    const Box& c = l.caption;
    Fill(dc, c, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    if (!l.sysBox.IsEmpty()) DrawSmallIcon(dc, w, l.sysBox.left + 1, c.top + (c.bottom - c.top - 16) / 2);
    // The title, shortened to fit between the system box and the buttons.
    int left = l.sysBox.IsEmpty() ? c.left + 2 : l.sysBox.right + 1;
    // The minimise cell is the leftmost button when it exists, so it limits the title; otherwise
    // the close cell does, or the caption's own end. Two pixels are kept free before it.
    int right = (!l.minBox.IsEmpty() ? l.minBox.left : !l.closeBox.IsEmpty() ? l.closeBox.left : c.right) - 2;
    if (right > left && !w->text.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        String title = ShortenToFit(dc, w->text, right - left);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        RECT clip{left, c.top, right, c.bottom};
        ExtTextOut(dc, left, c.top + (c.bottom - c.top - tm.tmHeight) / 2, ETO_CLIPPED, &clip, title.c_str(),
                   UINT(title.size()), nullptr);
        SelectObject(dc, oldFont);
    }
    // DrawButton ignores empty cells, so a caption without buttons needs no test here. The last
    // argument greys a button whose command the class or style does not allow.
    DrawButton(dc, l.closeBox, Glyph::Close, pressed == HTCLOSE, !(w->cls && (w->cls->style & CS_NOCLOSE)));
    DrawButton(dc, l.maxBox, MaxGlyph(w), pressed == HTMAXBUTTON, (w->style & WS_MAXIMIZEBOX) != 0);
    DrawButton(dc, l.minBox, MinGlyph(w), pressed == HTMINBUTTON, (w->style & WS_MINIMIZEBOX) != 0);
}

// Paints the whole frame in one pass through a window DC, whose origin is the window's top left
// corner. LayoutFrame's boxes can therefore be used as they are, while w->client has to be shifted
// by w->rect.
void DrawFrameWith(Window* w, LRESULT pressed) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (width <= 0 || height <= 0) return;
    FrameLayout l = LayoutFrame(w, width, height);
    HDC dc = GetWindowDC(w->Handle());
    if (!dc) return;
    // The non-client area only: a window that lays out its own client area keeps it.
    ExcludeClipRect(dc, w->client.left - w->rect.left, w->client.top - w->rect.top,
                    w->client.right - w->rect.left, w->client.bottom - w->rect.top);
    Box all{0, 0, width, height};
    if (l.frame == 1) {
        Ring(dc, all, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    } else if (l.frame > 1) {
        Ring(dc, all, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        Ring(dc, Inset(all, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        int face = !l.thick ? COLOR_BTNFACE : w->captionActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
        // The two rings above take the outer two pixels, and this fills the rest of the frame's
        // width: a frame of 4 gets rings 2 and 3.
        for (int k = 2; k < l.frame; ++k) Ring(dc, Inset(all, k), face, face);
    }
    // LayoutFrame makes the caption one pixel lower in height than the space it takes, and this
    // line fills the pixel left over. A minimised window has no such gap.
    if (!l.caption.IsEmpty() && !(w->style & WS_MINIMIZE))
        Fill(dc, {l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, COLOR_BTNFACE);
    DrawCaption(w, dc, l, pressed);
    if (!l.menuBar.IsEmpty()) {
        Fill(dc, l.menuBar, COLOR_MENU);
        PaintMenuBar(w, dc, l.menuBar);
    }
    if (!l.edge.IsEmpty()) {
        Ring(dc, l.edge, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Ring(dc, Inset(l.edge, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    DrawWindowScrollBar(w, dc, l.vScroll, SB_VERT);
    DrawWindowScrollBar(w, dc, l.hScroll, SB_HORZ);
    Fill(dc, l.sizeBox, COLOR_BTNFACE);
    ReleaseDC(w->Handle(), dc);
}

// Moving and sizing -----------------------------------------------------------------------------

// The outline on the screen within `clip`, inverted (drawing it twice takes it away).
void InvertOutline(const Box& clip, const Box& r, int thickness) {
    HDC dc = GetDC(nullptr);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    // The strips must not overlap, because a pixel inverted twice is back to what it was. For a
    // rectangle 6 high and a thickness of 4, t becomes 3 and the side strips below have no height
    // left.
    int t = std::max(1, std::min({thickness, (r.right - r.left) / 2, (r.bottom - r.top) / 2}));
    int width = r.right - r.left, height = r.bottom - r.top;
    PatBlt(dc, r.left, r.top, width, t, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - t, width, t, DSTINVERT);
    PatBlt(dc, r.left, r.top + t, t, height - 2 * t, DSTINVERT);
    PatBlt(dc, r.right - t, r.top + t, t, height - 2 * t, DSTINVERT);
    ReleaseDC(nullptr, dc);
}

// The rectangle for the pointer at (dx, dy) from where the drag began, limited by the
// tracking sizes.
Box TrackedRect(const Box& start, LRESULT hit, int dx, int dy, const MINMAXINFO& mmi) {
    // The offset is the total since the drag began and is applied to the starting rectangle, not
    // to the last one, so clamping leaves no error behind when the pointer comes back. A move
    // keeps the size and ignores the limits.
    if (hit == HTCAPTION) return Offset(start, dx, dy);
    Box r = start;
    bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    int minW = mmi.ptMinTrackSize.x, minH = mmi.ptMinTrackSize.y;
    // std::clamp needs its lower bound not to exceed the upper one, and the window may have put
    // any numbers into the structure, so the maximum is raised to the minimum if needed.
    int maxW = std::max(minW, int(mmi.ptMaxTrackSize.x)), maxH = std::max(minH, int(mmi.ptMaxTrackSize.y));
    int width = std::clamp(r.right - r.left, minW, maxW);
    int height = std::clamp(r.bottom - r.top, minH, maxH);
    // Clamping moves the dragged side and leaves the opposite one in place. Dragging the left side
    // of 100 to 300 by 150 gives a width of 50; with a minimum of 100 the left side stops at 200
    // and the right stays at 300.
    if (left) {
        r.left = r.right - width;
    } else {
        r.right = r.left + width;
    }
    if (top) {
        r.top = r.bottom - height;
    } else {
        r.bottom = r.top + height;
    }
    return r;
}

// Keyboard, mouse and non-client mouse messages; the 3 extends the last range over the middle
// button's messages. The tracking loops swallow those they don't handle, so that no window reacts
// to input during a drag.
bool IsInput(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONDBLCLK + 3);
}

// SC_MOVE and SC_SIZE: an outline follows the pointer (or the arrow keys) until the button goes
// up or Enter is pressed; Escape leaves the window where it was.
void TrackMoveSize(Window* w, WPARAM command, LPARAM lParam) {
    // Kept apart from w, which may no longer exist after any message sent or dispatched below.
    HWND handle = w->Handle();
    bool sizing = (command & 0xFFF0) == SC_SIZE;
    if (w->style & WS_MAXIMIZE) return;
    if (sizing && (!(w->style & WS_THICKFRAME) || (w->style & WS_MINIMIZE))) return;
    int code = int(command & 0x000F);
    // The low four bits name the side, as DefNonClient packs them: 1 is HTLEFT, 2 is HTRIGHT, up
    // to 8 for HTBOTTOMRIGHT. Sizing without a side gives HTNOWHERE, which means the keyboard, and
    // the first arrow key then picks one.
    LRESULT hit = sizing ? (code >= 1 && code <= 8 ? HTLEFT + code - 1 : HTNOWHERE) : HTCAPTION;
    bool mouse = sizing ? hit != HTNOWHERE : code == HTCAPTION;
    POINT anchor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // With the keyboard lParam is not used as the start; the drag counts from where the pointer is
    // now.
    if (!mouse) GetCursorPos(&anchor);
    MINMAXINFO mmi = MinMaxInfo(w);
    // MinMaxInfo sends WM_GETMINMAXINFO, so the window's own code has run and may have destroyed
    // it.
    if (!AsWindow(handle)) return;
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
    if (!AsWindow(handle)) return;
    SetCapture(handle);
    int thickness = std::max(FrameWidth(w->style, w->exStyle, w->IsChild()), GetSystemMetrics(SM_CXFRAME));
    Box start = w->rect, current = start;
    // A child's outline stays inside its parent's client area.
    Box clip = w->IsChild() ? w->parent->client : Box{0, 0, ScreenWidth(), ScreenHeight()};
    POINT last = anchor;
    // From here on an inverted outline is on the screen, so each way out has to invert `current`
    // once more, with the same clip and thickness, or it stays there.
    InvertOutline(clip, current, thickness);
    bool done = false, cancel = false;
    while (!done && !cancel) {
        MSG m;
        BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got == 0) {
            // This loop has taken WM_QUIT from the queue, so it is posted again for the loop
            // outside; the window stays where it was.
            PostQuitMessage(int(m.wParam));
            cancel = true;
            break;
        }
        if (got < 0) break; // nothing will ever come: keep what the pointer did so far
        if (!AsWindow(handle)) {
            InvertOutline(clip, current, thickness);
            return;
        }
        POINT p = last;
        bool track = false;
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_NCMOUSEMOVE:
            // m.pt is in screen coordinates, like the anchor, whichever window the message was
            // meant for. The button's release is tracked too, so the final position counts.
            p = m.pt;
            track = true;
            done = m.message == WM_LBUTTONUP;
            break;
        case WM_LBUTTONDOWN:
            // In a keyboard drag no button is held, so a click accepts the position; in a mouse
            // drag the button is already down.
            done = !mouse;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            int step = 8;
            switch (m.wParam) {
            case VK_ESCAPE:
                cancel = true;
                break;
            case VK_RETURN:
                done = true;
                break;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                // The first arrow of a keyboard sizing chooses the side, and the same key press
                // also moves that side by one step.
                if (hit == HTNOWHERE)
                    hit = m.wParam == VK_LEFT    ? HTLEFT
                          : m.wParam == VK_RIGHT ? HTRIGHT
                          : m.wParam == VK_UP    ? HTTOP
                                                 : HTBOTTOM;
                // Arrow keys move a virtual pointer that starts from `last`, so they add up with
                // each other and with earlier mouse movement.
                p.x += m.wParam == VK_LEFT ? -step : m.wParam == VK_RIGHT ? step : 0;
                p.y += m.wParam == VK_UP ? -step : m.wParam == VK_DOWN ? step : 0;
                track = true;
                break;
            }
            break;
        }
        default:
            // Painting, timers and the like still reach their windows, so the rest of the program
            // goes on during the drag.
            if (!IsInput(m.message)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
                if (!AsWindow(handle)) {
                    InvertOutline(clip, current, thickness);
                    return;
                }
            }
            break;
        }
        if (GetCapture() != handle && !done) cancel = true; // someone took the pointer away
        if (track && hit != HTNOWHERE) {
            Box next = TrackedRect(start, hit, p.x - anchor.x, p.y - anchor.y, mmi);
            // The outline is redrawn just when the rectangle changes, which avoids flicker, for
            // example while a limit holds the side still.
            if (!(next == current)) {
                InvertOutline(clip, current, thickness);
                current = next;
                InvertOutline(clip, current, thickness);
            }
            last = p;
        }
    }
    // Takes the outline away before the window moves; afterwards the pixels beneath would differ
    // and inverting them would leave marks.
    InvertOutline(clip, current, thickness);
    if (GetCapture() == handle) ReleaseCapture();
    if (!cancel && !(current == w->rect)) {
        const Box& pc = w->parent->client;
        // `current` is in screen coordinates, while PlaceWindow is given a position relative to
        // the parent's client area.
        PlaceWindow(w, Offset(current, -pc.left, -pc.top));
    }
    if (AsWindow(handle)) Send(w, WM_EXITSIZEMOVE, 0, 0);
}

// A press on a caption button: it looks pressed while the pointer is on it; releasing it there
// sends the button's command.
void TrackCaptionButton(Window* w, LRESULT hit) {
    HWND handle = w->Handle();
    // Chosen from the style at the time of the press: a maximised or minimised window's button
    // sends SC_RESTORE instead.
    WPARAM command = hit == HTCLOSE       ? SC_CLOSE
                     : hit == HTMAXBUTTON ? ((w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE)
                                          : ((w->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE);
    if (hit == HTMAXBUTTON && !(w->style & WS_MAXIMIZEBOX)) return;
    if (hit == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)) return;
    if (hit == HTCLOSE && w->cls && (w->cls->style & CS_NOCLOSE)) return;
    SetCapture(handle);
    // The press that led here was on the button, so it starts as pressed and is drawn so before
    // the first message arrives.
    bool pressed = true;
    DrawFrameWith(w, hit);
    bool released = false;
    while (!released) {
        MSG m;
        BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(m.wParam));
            pressed = false;
            break;
        }
        if (got < 0 || !AsWindow(handle)) break;
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            // Tested afresh for each movement, so the button springs up when the pointer leaves it
            // and goes down again when it returns. Drawing happens just on a change.
            bool on = HitTestFrame(w, m.pt) == hit;
            if (on != pressed) {
                pressed = on;
                DrawFrameWith(w, pressed ? hit : HTNOWHERE);
            }
            released = m.message == WM_LBUTTONUP;
        } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            pressed = false;
            break;
        } else if (!IsInput(m.message)) {
            DispatchMessage(&m);
        }
        // Capture can be lost while a message is dispatched; the press then counts as given up.
        if (GetCapture() != handle) {
            pressed = false;
            break;
        }
    }
    if (!AsWindow(handle)) return;
    if (GetCapture() == handle) ReleaseCapture();
    DrawFrameWith(w, HTNOWHERE);
    // Both are needed: leaving the loop through Escape, WM_QUIT or lost capture sends nothing, and
    // neither does a release away from the button. This comes last because the command may destroy
    // the window.
    if (pressed && released) Send(w, WM_SYSCOMMAND, command, 0);
}

// SC_NEXTWINDOW and SC_PREVWINDOW among the top-level windows that can be activated.
void ActivateNeighbour(Window* w, bool next) {
    Vector<Window*> candidates;
    for (Window* t : Desktop().children)
        if ((t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->owner) candidates.push_back(t);
    // With fewer than two windows there is nothing to switch to.
    if (candidates.size() < 2) return;
    Window* top = TopLevelOf(w);
    if (next) {
        // The window goes to the bottom; the one beneath it comes up.
        auto it = std::find(candidates.begin(), candidates.end(), top);
        // The target is picked before SetWindowPos reorders the windows. From the last candidate,
        // or a window not in the list, it wraps round to the first.
        Window* target =
            (it == candidates.end() || it + 1 == candidates.end()) ? candidates.front() : *(it + 1);
        SetWindowPos(top->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetActiveWindow(target->Handle());
    } else {
        // Going back brings up the last candidate and leaves the current window directly in the
        // order, without sending it to the bottom.
        SetActiveWindow(candidates.back()->Handle());
    }
}

// Keys: Alt pressed and released alone enters the menu bar on the key-up.
bool gAltAlone = false;
// The same for F10. Both flags are shared by all windows, and another key going down in between
// clears them.
bool gF10Alone = false;

// The menu gets the first chance at the key. What it leaves is used to recognise Alt or F10
// pressed alone, Alt with F4, and Alt with a character.
LRESULT SysKey(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandleMenuKey(w, message, wParam, lParam)) return 0;
    bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
    switch (message) {
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
        // Auto-repeat keeps the flag as it was instead of setting it: Alt down gives true, another
        // key gives false, and a repeated Alt leaves it false, so releasing Alt after a key
        // combination does not open the menu.
        gAltAlone = wParam == VK_MENU && message == WM_SYSKEYDOWN && (repeat ? gAltAlone : true);
        gF10Alone = wParam == VK_F10 && (repeat ? gF10Alone : true);
        // VK_F1 + 3 is F4, and bit 29 says that Alt is held. The close goes to the top-level
        // window, even when a child has the focus.
        if (message == WM_SYSKEYDOWN && wParam == VK_F1 + 3 && (lParam & (LPARAM(1) << 29))) {
            Window* top = TopLevelOf(w);
            Send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP: {
        bool enter = (wParam == VK_MENU && gAltAlone) || (wParam == VK_F10 && gF10Alone);
        // Cleared before the send, since entering the menu can run code that handles keys of its
        // own.
        gAltAlone = gF10Alone = false;
        if (enter && message == WM_SYSKEYUP) Send(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    case WM_SYSCHAR:
        gAltAlone = false;
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
        // The character travels in lParam; the key-up case above sends 0 there, which enters the
        // menu bar without choosing an item.
        if (lParam & (LPARAM(1) << 29)) Send(w, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    }
    return 0;
}

LRESULT SysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
    HWND handle = w->Handle();
    // The low four bits carry the part of the frame that was hit, so they are masked off before
    // comparing and the full wParam is handed on.
    switch (wParam & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE:
        TrackMoveSize(w, wParam, lParam);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(handle, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(handle, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(handle, SW_RESTORE);
        return 0;
    case SC_CLOSE:
        Send(w, WM_CLOSE, 0, 0);
        return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        // A child without a system menu of its own passes the menu to its parent.
        if (w->IsChild() && !(HasCaption(w->style) && (w->style & WS_SYSMENU)) && w->parent != &Desktop())
            return Send(w->parent, WM_SYSCOMMAND, wParam, lParam);
        TrackMenuBar(w, wParam, lParam);
        return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        ActivateNeighbour(w, (wParam & 0xFFF0) == SC_NEXTWINDOW);
        return 0;
    case SC_TASKLIST:
        return 0; // there is no task list to show
    }
    return 0;
}

// `handled` false leaves the cursor to the caller; it becomes true when the parent has set one or
// a sizing arrow is shown here.
LRESULT CursorFor(Window* w, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = false;
    // The hit code is a signed 16-bit value, and some codes are negative, so it is sign-extended
    // before the comparison.
    auto hit = LRESULT(int16_t(LOWORD(uintptr_t(lParam))));
    // A child passes WM_SETCURSOR up with its own handle in wParam, so a parent that gets here for
    // its child's border declines instead of showing its own cursor.
    if (hit == HTCLIENT || reinterpret_cast<HWND>(wParam) != w->Handle()) return 0;
    LPCSTR name = IDC_ARROW;
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        name = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        name = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        name = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        name = IDC_SIZENESW;
        break;
    default:
        return 0; // the rest of DefWindowProc shows the arrow
    }
    // A child asks its parent first, as for any other cursor.
    if (w->IsChild() && w->parent != &Desktop() && Send(w->parent, WM_SETCURSOR, wParam, lParam)) {
        handled = true;
        return TRUE;
    }
    SetCursor(LoadCursor(nullptr, name));
    handled = true;
    return TRUE;
}

// Sets the text and background colours in the control's DC and returns the matching brush, so that
// the background behind letters agrees with the rest of the control.
LRESULT ControlColour(UINT message, WPARAM wParam) {
    auto dc = reinterpret_cast<HDC>(wParam);
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    if (message == WM_CTLCOLORSCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Values of WM_SHOWWINDOW's lParam that tell an owned window its owner is being minimised or
// restored.
constexpr LPARAM kParentClosing = 1, kParentOpening = 3;

} // namespace

// The first match wins, so a sizing border outranks a dialog frame and that outranks a thin
// border. WS_CAPTION contains WS_DLGFRAME, so a captioned window that cannot be sized gets the
// dialog frame. DS_MODALFRAME is not tested for a child, because controls use the low style bits
// for meanings of their own.
int FrameWidth(DWORD style, DWORD exStyle, bool child) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME) || (!child && (style & DS_MODALFRAME)))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Works from the given size and not from w->rect, because WM_NCCALCSIZE asks about a size the
// window does not have yet. Parts are cut from `inner` one after another, from the outside in, and
// what is left is the client area; changing the order moves the parts.
FrameLayout LayoutFrame(Window* w, int width, int height) {
    FrameLayout l;
    Box all{0, 0, std::max(width, 0), std::max(height, 0)};
    if (w->style & WS_MINIMIZE) {
        // A minimised window is its caption in a dialog frame.
        l.frame = GetSystemMetrics(SM_CXDLGFRAME);
        l.caption = Inset(all, l.frame);
        if (l.caption.IsEmpty()) l.caption = {};
        // WS_SYSMENU is added so that a minimised window has its icon and close box whatever its
        // own style says.
        LayoutButtons(l, w->style | WS_SYSMENU);
        // A client area with no width or height, at the bottom left corner inside the frame.
        l.client = {l.frame, all.bottom - l.frame, l.frame, all.bottom - l.frame};
        return l;
    }
    l.frame = FrameWidth(w->style, w->exStyle, w->IsChild());
    l.thick = (w->style & WS_THICKFRAME) != 0;
    Box inner = Inset(all, l.frame);
    if (HasCaption(w->style)) {
        int ch = GetSystemMetrics(SM_CYCAPTION);
        // The caption box is one pixel less than the space it takes. With inner.top at 4 and a
        // height of 19, the box is 4 to 22 and the next part starts at 23, which leaves row 22 for
        // the separating line.
        l.caption = Intersect(inner, {inner.left, inner.top, inner.right, inner.top + ch - 1});
        inner.top += ch;
    }
    if (!w->IsChild() && w->menu) {
        int mh = MenuBarHeight(w, std::max(inner.right - inner.left, 0));
        l.menuBar = Intersect(inner, {inner.left, inner.top, inner.right, inner.top + mh});
        inner.top += mh;
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        l.edge = inner.IsEmpty() ? Box{} : inner;
        // Two pixels for the two rings that DrawFrameWith draws in l.edge.
        inner = Inset(inner, 2);
    }
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_VSCROLL) {
        l.vScroll = Intersect(inner, {inner.right - sb, inner.top, inner.right, inner.bottom});
        inner.right -= sb;
    }
    if (w->style & WS_HSCROLL) {
        l.hScroll = Intersect(inner, {inner.left, inner.bottom - sb, inner.right, inner.bottom});
        inner.bottom -= sb;
    }
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        l.sizeBox = Intersect(all, {inner.right, inner.bottom, inner.right + sb, inner.bottom + sb});
    // A window too small for its parts would end up with a negative client size; it gets an empty
    // one instead.
    inner.right = std::max(inner.right, inner.left);
    inner.bottom = std::max(inner.bottom, inner.top);
    l.client = inner;
    LayoutButtons(l, w->style);
    return l;
}

// Takes a point in screen coordinates. The order of the tests decides wherever boxes overlap.
LRESULT HitTestFrame(Window* w, POINT p) {
    if (!Contains(w->rect, p)) return HTNOWHERE;
    // The actual client area is tested before the computed one, since a window may have answered
    // WM_NCCALCSIZE with a layout of its own.
    if (Contains(w->client, p)) return HTCLIENT;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    FrameLayout l = LayoutFrame(w, width, height);
    POINT q{p.x - w->rect.left, p.y - w->rect.top};
    if (Contains(l.client, q)) return HTCLIENT;
    if (Contains(l.vScroll, q)) return HTVSCROLL;
    if (Contains(l.hScroll, q)) return HTHSCROLL;
    if (Contains(l.sizeBox, q)) return HTGROWBOX;
    if (Contains(l.menuBar, q)) return HTMENU;
    Box band = l.caption;
    if (!band.IsEmpty() && !(w->style & WS_MINIMIZE)) band.bottom += 1; // the line below it
    if (Contains(band, q)) {
        if (Contains(l.sysBox, q)) return HTSYSMENU;
        if (Contains(l.closeBox, q)) return HTCLOSE;
        // Greyed buttons are reported too; TrackCaptionButton is what refuses to act on them.
        if (Contains(l.maxBox, q)) return HTMAXBUTTON;
        if (Contains(l.minBox, q)) return HTMINBUTTON;
        return HTCAPTION;
    }
    // The frame of a minimised window counts as caption as well, so pressing it starts a move and
    // never a sizing.
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    int f = l.frame;
    bool inFrame = q.x < f || q.y < f || q.x >= width - f || q.y >= height - f;
    if (inFrame && l.thick && !(w->style & WS_MAXIMIZE)) {
        // Corners reach further along the sides than the frame is wide, so they are easier to hit.
        // With 18 and a frame of 4 that is 22 pixels: on the top edge of a window 200 wide, 0 to
        // 21 is the top left corner and 178 to 199 the top right.
        int corner = GetSystemMetrics(SM_CXSIZE) + f;
        bool nearLeft = q.x < corner, nearRight = q.x >= width - corner;
        bool nearTop = q.y < corner, nearBottom = q.y >= height - corner;
        if (q.y < f) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
        if (q.y >= height - f) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
        if (q.x < f) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
        return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    return HTBORDER;
}

void DrawFrame(Window* w) {
    DrawFrameWith(w, HTNOWHERE);
}

// Goes through WM_NCPAINT rather than calling DrawFrame, so that a window procedure can paint its
// own frame. A wParam of 1 asks for the whole frame, and a window whose client area fills it has
// none to paint.
void PaintFrame(Window* w) {
    if (!w || !IsShown(w) || w->rect == w->client || w->destroying) return;
    Send(w, WM_NCPAINT, 1, 0);
}

// Paints the parent's frame before those of its visible children, going down the tree. The handle
// is read first because painting runs window code that may destroy w.
void PaintFrames(Window* w) {
    HWND handle = w->Handle();
    PaintFrame(w);
    if (!AsWindow(handle)) return;
    Vector<Window*> children = w->children;
    for (Window* c : children)
        if (AsWindow(c->Handle()) && (c->style & WS_VISIBLE)) PaintFrames(c);
}

// Fills in defaults and then lets the window change them. The result is a local copy that stays
// valid even if the window is gone afterwards, but callers must check before they use w again.
MINMAXINFO MinMaxInfo(Window* w) {
    MINMAXINFO m{};
    int f = FrameWidth(w->style, w->exStyle, w->IsChild());
    Box work = Desktop().client;
    if (w->IsChild() && w->parent != &Desktop()) {
        work = w->parent->client;
    } else {
        RECT r;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
        work = {r.left, r.top, r.right, r.bottom};
    }
    int ww = work.right - work.left, wh = work.bottom - work.top;
    // A maximised window is larger than the work area by its frame on each side, and starts that
    // far outside it, so the frame is out of view. With a frame of 4 and an area of 800 by 600
    // that is 808 by 608 at (-4, -4).
    m.ptMaxSize = {ww + 2 * f, wh + 2 * f};
    m.ptMaxPosition = {-f, -f};
    m.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    m.ptMaxTrackSize = {std::max(ScreenWidth() + 2 * f, ww + 2 * f),
                        std::max(ScreenHeight() + 2 * f, wh + 2 * f)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&m));
    return m;
}

// Tries places from the bottom left of the parent's client area, along the row and then upwards,
// and takes the first one free. With four to a row, slot 5 is the second place in the second row
// from the bottom.
Box MinimizedPlace(Window* w) {
    const Box& p = w->parent->client;
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    // At least one to a row, or a narrow parent would lead to a division by zero below.
    int perRow = std::max(1, (p.right - p.left) / cx);
    for (int slot = 0;; ++slot) {
        int col = slot % perRow, row = slot / perRow;
        Box b{p.left + col * cx, p.bottom - (row + 1) * cy, p.left + (col + 1) * cx, p.bottom - row * cy};
        bool taken = false;
        for (Window* s : w->parent->children)
            if (s != w && (s->style & WS_MINIMIZE) && (s->style & WS_VISIBLE) &&
                !Intersect(s->rect, b).IsEmpty())
                taken = true;
        // The limit ends the search in a parent crowded with minimised windows; the place returned
        // may then be occupied.
        if (!taken || slot > 1000) return b;
    }
}

// Returns true when the message is dealt with, with its answer in `result`; false leaves it to the
// caller.
bool DefNonClient(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND handle = w->Handle();
    result = 0;
    switch (message) {
    case WM_NCCALCSIZE: {
        // With wParam 0 lParam points to a single RECT. The structure begins with its rectangles,
        // so rgrc[0] is right for both forms.
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (!p) return true;
        RECT& r = p->rgrc[0];
        FrameLayout l = LayoutFrame(w, r.right - r.left, r.bottom - r.top);
        // Turns the client box from window-relative into the coordinates of r. The whole right
        // side is worked out before r is assigned, so each use of r.left and r.top reads the old
        // value.
        r = {r.left + l.client.left, r.top + l.client.top, r.left + l.client.right, r.top + l.client.bottom};
        return true;
    }
    case WM_NCHITTEST:
        result = HitTestFrame(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return true;
    case WM_NCPAINT:
        DrawFrame(w);
        return true;
    case WM_NCACTIVATE:
        w->captionActive = wParam != 0;
        if (IsShown(w) && !(w->rect == w->client)) DrawFrame(w);
        result = TRUE;
        return true;
    case WM_NCLBUTTONDOWN: {
        auto hit = LRESULT(wParam);
        if (hit == HTCAPTION) {
            if (w->IsChild())
                SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // The HTCAPTION in the low bits tells TrackMoveSize that the mouse is dragging; a bare
            // SC_MOVE means the keyboard.
            if (AsWindow(handle)) Send(w, WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), lParam);
        } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
            // Maps HTLEFT to HTBOTTOMRIGHT onto 1 to 8, which TrackMoveSize turns back into the
            // hit code.
            Send(w, WM_SYSCOMMAND, SC_SIZE | WPARAM(hit - HTLEFT + 1), lParam);
        } else if (hit == HTSYSMENU || hit == HTMENU) {
            Send(w, WM_SYSCOMMAND, SC_MOUSEMENU | WPARAM(hit), lParam);
        } else if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE) {
            TrackCaptionButton(w, hit);
        } else if (hit == HTVSCROLL || hit == HTHSCROLL) {
            TrackWindowScrollBar(w, hit == HTVSCROLL ? SB_VERT : SB_HORZ,
                                 POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        return true;
    }
    case WM_NCLBUTTONDBLCLK: {
        auto hit = LRESULT(wParam);
        if (hit == HTCAPTION) {
            if (w->style & WS_MINIMIZE) {
                Send(w, WM_SYSCOMMAND, SC_RESTORE, lParam);
            } else if (w->style & WS_MAXIMIZEBOX) {
                Send(w, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            }
        } else if (hit == HTSYSMENU) {
            Send(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            // Any other part takes the second press as a press.
            return DefNonClient(w, WM_NCLBUTTONDOWN, wParam, lParam, result);
        }
        return true;
    }
    case WM_SYSCOMMAND:
        result = SysCommand(w, wParam, lParam);
        return true;
    case WM_SETCURSOR: {
        bool handled;
        result = CursorFor(w, wParam, lParam, handled);
        return handled;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
        result = SysKey(w, message, wParam, lParam);
        return true;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        // A minimised window shows its title whatever its caption style, so it is repainted as
        // well.
        if (HasCaption(w->style) || (w->style & WS_MINIMIZE)) PaintFrame(w);
        result = TRUE;
        return true;
    case WM_GETICON:
        result = reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->smallIcon : w->bigIcon);
        return true;
    case WM_SETICON: {
        // Answers with the icon that was there before and does not destroy it, so the sender can
        // put it back or free it.
        HICON& slot = wParam == ICON_SMALL ? w->smallIcon : w->bigIcon;
        result = reinterpret_cast<LRESULT>(slot);
        slot = reinterpret_cast<HICON>(lParam);
        if (HasCaption(w->style)) PaintFrame(w);
        return true;
    }
    case WM_SHOWWINDOW:
        // Owned windows hide while their owner is minimised and come back with it.
        if (lParam == kParentClosing && (w->style & WS_VISIBLE)) {
            // Marks just windows that were visible, so one that was already hidden is not shown
            // when the owner comes back.
            w->hiddenByOwner = true;
            ShowWindow(handle, SW_HIDE);
        } else if (lParam == kParentOpening && w->hiddenByOwner) {
            w->hiddenByOwner = false;
            // Shows the window without activating it, so restoring the owner does not take
            // activation away from it.
            ShowWindow(handle, SW_SHOWNA);
        }
        return true;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        result = ControlColour(message, wParam);
        return true;
    }
    return false;
}

// After this, releasing an Alt or F10 that is still held no longer enters the menu bar;
// auto-repeat does not set the flags again.
void ResetMenuKeys() {
    gAltAlone = gF10Alone = false;
}

} // namespace winapi::wm
