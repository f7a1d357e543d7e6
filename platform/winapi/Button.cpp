// platform/winapi/Button.cpp: the "BUTTON" control: push buttons (default or not), check boxes,
// radio buttons (automatic or not) and group boxes, in the classic look.
//
// A press takes the capture; the button looks pushed while the pointer is on it and a release
// there clicks it: an automatic check box toggles, an automatic radio button checks itself and
// clears the others of its group, and the parent gets WM_COMMAND with BN_CLICKED. Space does the
// same from the keyboard. Before painting, the parent is asked for colours with WM_CTLCOLORBTN.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Controls.h"

#include <cmath>

namespace winapi::wm {
namespace {

// One record per button, fetched by handle. ButtonProc changes it and PaintButton reads it, so a
// change shows only after ButtonChanged has run.
struct ButtonData {
    // Stays BST_UNCHECKED for push buttons and group boxes unless their type is switched, because
    // BM_SETCHECK ignores those kinds.
    LRESULT check = BST_UNCHECKED;
    // The pressed look only. The mouse, the space bar and BM_SETSTATE all set it, so it does not
    // by itself say that a click will follow.
    bool pushed = false;
    bool focus = false;
    bool tracking = false; ///< the mouse button went down on it and the capture is held
    HFONT font = nullptr;
};

constexpr int kCheckBoxSize = 13, kRadioSize = 12, kTextGap = 4;

// The result can be null, so callers test it before use.
ButtonData* ButtonDataOf(HWND handle) {
    return ControlRecord<ButtonData>::Of(handle);
}

// Reads the style afresh on each call, since BM_SETSTYLE can turn one kind of button into another
// during its life.
DWORD ButtonKindOf(HWND handle) {
    return DWORD(GetWindowLongPtr(handle, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsPushKind(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool IsCheckKind(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

bool IsRadioKind(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// A button draws its new state at once, as the system's buttons do: a control that the framework
// parks right after a click (moving it off the screen) would otherwise never show the change.
void ButtonChanged(HWND handle) {
    InvalidateRect(handle, nullptr, TRUE);
    // UpdateWindow has WM_PAINT handled before it returns, so callers must store the new state
    // before they come here. A hidden button keeps its invalid area for a later paint.
    if (IsWindowVisible(handle)) UpdateWindow(handle);
}

// The label, grey and embossed when the button is disabled.
void DrawButtonLabel(HDC dc, const Window* w, RECT r, UINT format, bool enabled, COLORREF colour) {
    // With an opaque background the second drawing of a disabled label would wipe out the light
    // copy beneath it.
    SetBkMode(dc, TRANSPARENT);
    // The light copy goes one pixel down and right and must be drawn first, so that the grey text
    // lies over it. The caller's colour is dropped in this case.
    if (!enabled) {
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, w->text.c_str(), int(w->text.size()), &shadow, format);
        colour = GetSysColor(COLOR_GRAYTEXT);
    }
    SetTextColor(dc, colour);
    DrawText(dc, w->text.c_str(), int(w->text.size()), &r, format);
}

// The box the label takes when drawn at `r` (for the focus rectangle).
RECT ButtonLabelBox(HDC dc, const Window* w, const RECT& r, UINT format) {
    RECT measured = r;
    // DT_CALCRECT only measures: it changes the rectangle and draws nothing. The position is then
    // worked out by hand. With r from 17,0 to 100,20 and left-aligned text of 40 by 16, top is 2
    // and the result is 16,1 to 58,19, one pixel wider on each side.
    DrawText(dc, w->text.c_str(), int(w->text.size()), &measured, format | DT_CALCRECT);
    int width = measured.right - measured.left, height = measured.bottom - measured.top;
    int top = r.top + (r.bottom - r.top - height) / 2;
    int left = (format & DT_CENTER) ? r.left + (r.right - r.left - width) / 2 : r.left;
    return {left - 1, top - 1, left + width + 1, top + height + 1};
}

void DrawCheckMark(HDC dc, int x, int y, int colour) {
    // A tick seven pixels wide and three thick.
    static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    // Each column is a bar one pixel wide and three high, starting at its kTop offset. Column 2
    // covers y + 4 to y + 6, the lowest point of the tick, and column 6 starts at y itself.
    for (int i = 0; i < 7; ++i) FillSysBox(dc, {x + i, y + kTop[i], x + i + 1, y + kTop[i] + 3}, colour);
}

void DrawRadioMark(HDC dc, int x, int y, bool checked, bool pushed) {
    // Rings by distance from the centre; the upper-left half in shadow, the rest lit.
    for (int py = 0; py < kRadioSize; ++py)
        for (int px = 0; px < kRadioSize; ++px) {
            // Measures from the middle of the pixel to the middle of the 12 pixel square. Pixel
            // 0,5 gives -5.5 and -0.5, a distance of about 5.52, so it falls in the outer ring;
            // pixel 0,0 is about 7.78 away and is left untouched, which keeps the corners round.
            double dx = px + 0.5 - kRadioSize / 2.0, dy = py + 0.5 - kRadioSize / 2.0;
            double d = std::sqrt(dx * dx + dy * dy);
            bool upper = px + py < kRadioSize - 1;
            int colour;
            if (d > 6.0) continue;
            if (d > 5.0) {
                colour = upper ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            } else if (d > 4.0) {
                colour = upper ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            } else if (checked && d <= 2.0) {
                colour = COLOR_WINDOWTEXT;
            } else {
                colour = pushed ? COLOR_BTNFACE : COLOR_WINDOW;
            }
            FillSysBox(dc, {x + px, y + py, x + px + 1, y + py + 1}, colour);
        }
}

void PaintButton(HWND handle, HDC dc) {
    Window* w = AsWindow(handle);
    ButtonData* d = ButtonDataOf(handle);
    if (!w || !d) return;
    DWORD kind = w->style & BS_TYPEMASK;
    bool enabled = !(w->style & WS_DISABLED);
    RECT client;
    GetClientRect(handle, &client);
    Box all{client.left, client.top, client.right, client.bottom};
    // The parent may set the text colour on this device context while answering, so the colour is
    // read only afterwards. Its handler may also destroy the button, hence the second window test
    // before the record is used again.
    HBRUSH brush = AskControlColour(handle, dc, WM_CTLCOLORBTN);
    if (!AsWindow(handle)) return;
    COLORREF textColour = GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(d->font));
    if (IsPushKind(kind)) {
        bool framed = kind == BS_DEFPUSHBUTTON || d->focus;
        Box face = all;
        // A default or focused push button gives up its outermost pixel to the frame. A client
        // area of 75 by 23 leaves a face from 1,1 to 74,22, and everything below is placed
        // relative to that face.
        if (framed) {
            RingSysBox(dc, face, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
            face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
        }
        DrawRaisedBox(dc, face, d->pushed);
        // The label moves one pixel down and right while pressed; the focus rectangle stays where
        // it is.
        int shift = d->pushed ? 1 : 0;
        RECT text{face.left + 2 + shift, face.top + 2 + shift, face.right - 2 + shift,
                  face.bottom - 2 + shift};
        UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        DrawButtonLabel(dc, w, text, format, enabled, GetSysColor(COLOR_BTNTEXT));
        if (d->focus) {
            RECT f{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
            DrawFocusRect(dc, &f);
        }
    } else if (IsCheckKind(kind) || IsRadioKind(kind)) {
        FillRect(dc, &client, brush);
        int size = IsRadioKind(kind) ? kRadioSize : kCheckBoxSize;
        // Centres the mark vertically: in a client area 20 high a check box of 13 starts at 3 and
        // a radio mark of 12 at 4.
        int top = (client.bottom - size) / 2;
        if (IsRadioKind(kind)) {
            DrawRadioMark(dc, 0, top, d->check == BST_CHECKED, d->pushed || !enabled);
        } else {
            Box box{0, top, size, top + size};
            // Fills only the inside, leaving a border two pixels wide for the sunken rings.
            FillSysBox(dc, {2, top + 2, size - 2, top + size - 2},
                       d->pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
            DrawSunkenRings(dc, box);
            // The indeterminate state uses the same tick as the checked one, but in the shadow
            // colour, which a disabled button also gets.
            if (d->check != BST_UNCHECKED)
                DrawCheckMark(dc, 3, top + 3,
                              enabled && d->check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
        }
        RECT text{size + kTextGap, client.top, client.right, client.bottom};
        UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        DrawButtonLabel(dc, w, text, format, enabled, textColour);
        if (d->focus && !w->text.empty()) {
            RECT f = ButtonLabelBox(dc, w, text, format);
            DrawFocusRect(dc, &f);
        }
    } else if (kind == BS_GROUPBOX) {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // The top edge of the frame runs through the middle of the caption: a text height of 16
        // puts it at 8.
        int line = tm.tmHeight / 2;
        // An etched frame: a shadow ring and a lit ring one pixel in.
        RingSysBox(dc, {all.left, all.top + line, all.right - 1, all.bottom - 1}, COLOR_BTNSHADOW,
                   COLOR_BTNSHADOW);
        RingSysBox(dc, {all.left + 1, all.top + line + 1, all.right, all.bottom}, COLOR_BTNHIGHLIGHT,
                   COLOR_BTNHIGHLIGHT);
        if (!w->text.empty()) {
            SIZE s{};
            GetTextExtentPoint32(dc, w->text.c_str(), int(w->text.size()), &s);
            // Clears the part of the frame behind the caption, with two pixels to spare on either
            // side. A caption 40 wide clears 8 to 52 and is drawn from 10 to 50.
            RECT back{8, 0, 8 + s.cx + 4, tm.tmHeight};
            FillRect(dc, &back, brush);
            RECT text{10, 0, client.right, tm.tmHeight};
            DrawButtonLabel(dc, w, text, DT_LEFT | DT_TOP | DT_SINGLELINE, enabled, textColour);
        }
    }
    // The old font goes back so that the device context does not keep the button's font selected.
    SelectObject(dc, oldFont);
}

// Checks `self` and clears the other automatic radio buttons of its group: the siblings from
// the nearest WS_GROUP at or before it up to the next WS_GROUP.
void CheckRadioInGroup(Window* self) {
    if (!self->parent) return;
    const Vector<Window*>& siblings = self->parent->children;
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != self) ++at;
    if (at == siblings.size()) return;
    // For siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on B gives first 0 and last 3, so
    // A and C are candidates and D is not. Without an earlier WS_GROUP the walk stops at the first
    // child.
    size_t first = at;
    while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
    // Starts after the button itself, whose own WS_GROUP opens the group and must not end it.
    size_t last = at + 1;
    while (last < siblings.size() && !(siblings[last]->style & WS_GROUP)) ++last;
    // Handles are collected before any message is sent, because a message can run code that
    // destroys windows or alters the list of children. Each is tested again before use.
    Vector<HWND> others;
    for (size_t i = first; i < last; ++i) {
        Window* s = siblings[i];
        // The class must match too, since the low style bits mean something else in other window
        // classes.
        if (s != self && s->cls == self->cls && (s->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            others.push_back(s->Handle());
    }
    SendMessage(self->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    for (HWND o : others)
        if (IsWindow(o)) SendMessage(o, BM_SETCHECK, BST_UNCHECKED, 0);
}

void ClickButton(HWND handle) {
    Window* w = AsWindow(handle);
    ButtonData* d = ButtonDataOf(handle);
    if (!w || !d) return;
    DWORD kind = w->style & BS_TYPEMASK;
    // Anything but checked becomes checked, so an indeterminate box goes to checked first. The
    // state changes before WM_COMMAND is sent, so a parent that asks with BM_GETCHECK sees the new
    // value.
    if (kind == BS_AUTOCHECKBOX)
        SendMessage(handle, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    if (kind == BS_AUTORADIOBUTTON) CheckRadioInGroup(w);
    // The messages above may have destroyed the window, so it is looked up again. The parent's
    // WM_COMMAND handler may destroy it as well, which is why callers do nothing with the button
    // after this function.
    w = AsWindow(handle);
    if (w && w->parent && w->parent != &Desktop())
        SendMessage(w->parent->Handle(), WM_COMMAND, MAKEWPARAM(WORD(w->id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(handle));
}

void SetButtonPushed(HWND handle, ButtonData* d, bool pushed) {
    // Repeated mouse moves and key repeats arrive with the same value and cause no repainting.
    if (d->pushed == pushed) return;
    d->pushed = pushed;
    ButtonChanged(handle);
}

LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT kept = 0;
    // When Keep returns true the message is finished and its answer is in kept.
    if (ControlRecord<ButtonData>::Keep(handle, message, wParam, lParam, kept)) return kept;
    ButtonData* d = ButtonDataOf(handle);
    if (!d) return DefWindowProc(handle, message, wParam, lParam);
    DWORD kind = ButtonKindOf(handle);
    switch (message) {
    case WM_PAINT:
        PaintControl(handle, PaintButton);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting covers what it needs
    // The dialog manager uses these codes to move the default button and to navigate; a group box
    // answers as static text does.
    case WM_GETDLGCODE:
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // A group box frames other controls: clicks go through it to them.
        if (kind == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(handle, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses arrives as this
    // message. Treating it as a press lets both count.
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX) return 0;
        if (GetFocus() != handle) SetFocus(handle);
        // Changing the focus runs other handlers, which may destroy the button and its record.
        if (!IsWindow(handle)) return 0;
        SetCapture(handle);
        d->tracking = true;
        SetButtonPushed(handle, d, true);
        return 0;
    case WM_MOUSEMOVE:
        if (d->tracking) {
            RECT r;
            GetClientRect(handle, &r);
            // With the capture held the pointer can be left of or above the button, so the
            // coordinates must keep their sign. The right and bottom edges are outside: at a width
            // of 75, x = 74 is in and 75 is out.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetButtonPushed(handle, d, p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!d->tracking) return 0;
        RECT r;
        GetClientRect(handle, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        // Cleared before ReleaseCapture, which brings WM_CAPTURECHANGED; that handler then sees no
        // press to cancel. The button is also raised before the click, so it does not look pressed
        // while the parent works.
        d->tracking = false;
        ReleaseCapture();
        SetButtonPushed(handle, d, false);
        if (inside) ClickButton(handle);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture in mid-press cancels it: the later release finds tracking false and
        // clicks nothing.
        if (d->tracking) {
            d->tracking = false;
            SetButtonPushed(handle, d, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX) SetButtonPushed(handle, d, true);
        return 0;
    case WM_KEYUP:
        // Needs a pressed look, so a space pressed in another control and released here does not
        // click. During a mouse press the outcome is left to the mouse release.
        if (wParam == VK_SPACE && d->pushed && !d->tracking) {
            SetButtonPushed(handle, d, false);
            ClickButton(handle);
        }
        return 0;
    case WM_SETFOCUS:
        d->focus = true;
        ButtonChanged(handle);
        return 0;
    case WM_KILLFOCUS:
        d->focus = false;
        // Losing the focus abandons a press made with space, while a mouse press lives on until
        // its release or the loss of the capture.
        if (!d->tracking) d->pushed = false;
        ButtonChanged(handle);
        return 0;
    case WM_ENABLE:
        ButtonChanged(handle);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the text first, so the redraw shows the new label.
        LRESULT r = DefWindowProc(handle, message, wParam, lParam);
        ButtonChanged(handle);
        return r;
    }
    case WM_SETFONT:
        // Only the handle is stored; the font still belongs to the sender and must outlive its use
        // here.
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) ButtonChanged(handle);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(d->font);
    case BM_GETCHECK:
        return IsCheckKind(kind) || IsRadioKind(kind) ? d->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        if (!IsCheckKind(kind) && !IsRadioKind(kind)) return 0;
        // Radio buttons have no indeterminate state, so that value unchecks them, as does any
        // unknown value for either kind.
        LRESULT check = LRESULT(wParam) == BST_CHECKED                              ? BST_CHECKED
                        : LRESULT(wParam) == BST_INDETERMINATE && IsCheckKind(kind) ? BST_INDETERMINATE
                                                                                    : BST_UNCHECKED;
        if (check != d->check) {
            d->check = check;
            ButtonChanged(handle);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value and the flags occupy separate bits: checked, pushed and focused gives 1
        // | 4 | 8 = 13.
        return (IsCheckKind(kind) || IsRadioKind(kind) ? d->check : 0) | (d->pushed ? BST_PUSHED : 0) |
               (d->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes the look alone; no click follows and the parent is not told.
        SetButtonPushed(handle, d, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = DWORD(GetWindowLongPtr(handle, GWL_STYLE));
        // Replaces the type bits only, so flags such as WS_DISABLED and WS_GROUP survive.
        style = (style & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK);
        SetWindowLongPtr(handle, GWL_STYLE, intptr_t(style));
        if (lParam) ButtonChanged(handle);
        return 0;
    }
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

} // namespace

void RegisterButtonClass() {
    static bool registered = false;
    // Later calls return at once, so the class is registered a single time.
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ButtonProc;
    wc.cbWndExtra = int(sizeof(intptr_t));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "Button";
    RegisterSystemClass(wc);
}

} // namespace winapi::wm
