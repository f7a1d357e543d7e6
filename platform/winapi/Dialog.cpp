// platform/winapi/Dialog.cpp: the dialog item calls, the tab and group order, and the
// dialog keyboard (IsDialogMessage).
//
// The controls of a dialog are its direct children in creation order. Tab moves over the
// visible, enabled WS_TABSTOP controls and wraps; the arrows move within a group (a control
// with WS_GROUP starts one); Enter sends the focused push button's id, else the DM_GETDEFID item
// or IDOK; Escape sends IDCANCEL; a character marked with '&' in a control's text reaches that
// control (or, for a static, the control after it).
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/Window.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace winapi::dlg {
namespace {

using wm::AsWindow;
using wm::Window;

// Exact ids are tried over all children before the 16-bit spelling, so an exact match wins. With
// duplicate ids the earliest child is returned.
Window* ControlWindow(HWND dialog, int id) {
    Window* d = AsWindow(dialog);
    if (!d) return nullptr;
    for (Window* c : d->children)
        if (int(c->id) == id) return c;
    // A 16-bit id written as a negative number (-1 for 0xFFFF) is found by either spelling.
    for (Window* c : d->children)
        if (int(c->id) == int(short(c->id)) && int(WORD(c->id)) == id) return c;
    return nullptr;
}

bool CanTakeFocus(const Window* w) {
    return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

/// The direct child of the dialog holding `window`, null when it is not inside the dialog.
Window* ChildHolding(Window* dialog, HWND window) {
    // Climbs the parent links until the parent is the dialog, so focus on a window nested inside a
    // control yields that control. A window that is not a child ends the climb with null.
    Window* w = AsWindow(window);
    while (w && w->parent != dialog) w = (w->IsChild() && w->parent) ? w->parent : nullptr;
    return w;
}

// Asks a control which keys it wants to handle itself. With a message the control can decide for
// that key; with null it only describes its general kind, such as button or static.
LRESULT DialogCode(HWND control, const MSG* m) {
    return SendMessage(control, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

// Simulates a space bar press, so the button runs its own click handling. The key down may destroy
// the button, hence the check before the key up.
void PressButton(HWND button) {
    SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
    if (IsWindow(button)) SendMessage(button, WM_KEYUP, VK_SPACE, 0);
}

/// The focus is in a combo box whose list is open: Enter and Escape belong to it.
bool DroppedComboHasFocus(HWND dialog) {
    Window* d = AsWindow(dialog);
    // Going through ChildHolding makes focus on a window inside the combo box count as focus on
    // the combo box itself.
    Window* c = d ? ChildHolding(d, GetFocus()) : nullptr;
    if (!c) return false;
    char name[16] = {};
    GetClassName(c->Handle(), name, int(sizeof name));
    return strcasecmp(name, "COMBOBOX") == 0 && SendMessage(c->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// A disabled item beeps and sends no command. A missing item still sends one, with a null handle,
// so Escape reports IDCANCEL even in a dialog that has no such button.
void SendCommand(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (item && !IsWindowEnabled(item)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
}

// Returns true when the key is used up, which keeps IsDialogMessage from translating and
// dispatching it. False lets the key go on to the focused control as ordinary input.
bool HandleKey(HWND dialog, MSG& m) {
    LRESULT code = DialogCode(m.hwnd, &m);
    if (code & DLGC_WANTALLKEYS) return false;
    switch (m.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool back = GetKeyState(VK_SHIFT) < 0;
        Window* d = AsWindow(dialog);
        Window* current = d ? ChildHolding(d, GetFocus()) : nullptr;
        // With no focused control a null start is passed, so the search begins at the first child,
        // or at the last when Shift is held.
        HWND next = GetNextDlgTabItem(dialog, current ? current->Handle() : nullptr, back);
        if (next) SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        Window* d = AsWindow(dialog);
        Window* current = d ? ChildHolding(d, GetFocus()) : nullptr;
        if (!current) return true;
        bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, current->Handle(), back);
        // A group with no other focusable member returns the current control, and then nothing is
        // focused or pressed again.
        if (next && next != current->Handle()) {
            FocusControl(dialog, next);
            // Moving onto a radio button also selects it. The window is checked again because the
            // focus change runs message handlers that may destroy it.
            if (IsWindow(next) && (DialogCode(next, nullptr) & DLGC_RADIOBUTTON)) PressButton(next);
        }
        return true;
    }
    case VK_RETURN: {
        if (DroppedComboHasFocus(dialog)) return false;
        Window* d = AsWindow(dialog);
        Window* current = d ? ChildHolding(d, GetFocus()) : nullptr;
        int id = IDOK;
        // A focused push button takes precedence over the dialog's default. The default's low word
        // is used only if the high word holds DC_HASDEFID; otherwise id stays IDOK.
        if (current &&
            (DialogCode(current->Handle(), nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            id = GetDlgCtrlID(current->Handle());
        } else {
            auto def = uintptr_t(SendMessage(dialog, DM_GETDEFID, 0, 0));
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
        }
        SendCommand(dialog, id);
        return true;
    }
    case VK_ESCAPE:
        if (DroppedComboHasFocus(dialog)) return false;
        SendCommand(dialog, IDCANCEL);
        return true;
    }
    return false;
}

/// The mnemonic of a text: the character after a single '&', lower-cased; 0 for none.
char MnemonicOf(const char* text) {
    // A doubled '&' is a literal one and is skipped whole: "A && &B" gives 'b'. A lone '&' at the
    // end gives 0, the same as no mnemonic.
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

bool HandleMnemonic(HWND dialog, char typed) {
    Window* d = AsWindow(dialog);
    if (!d || !typed) return false;
    char key = char(std::tolower(static_cast<unsigned char>(typed)));
    // The loop works on a copy because the messages sent below can change the dialog's own child
    // list.
    Vector<Window*> children = d->children;
    size_t count = children.size();
    if (count == 0) return false;
    Window* current = ChildHolding(d, GetFocus());
    // The search starts just after the focused control and wraps, so repeating a key steps through
    // controls that share a mnemonic. With four children and focus on index 1, the order is 2, 3,
    // 0, 1.
    size_t start = 0;
    for (size_t i = 0; i < count; ++i)
        if (children[i] == current) start = i + 1;
    for (size_t n = 0; n < count; ++n) {
        size_t i = (start + n) % count;
        Window* c = children[i];
        if (!AsWindow(c->Handle()) || !CanTakeFocus(c) || MnemonicOf(c->text.c_str()) != key) continue;
        HWND control = c->Handle();
        LRESULT code = DialogCode(control, nullptr);
        if (code & DLGC_STATIC) {
            // A label hands the focus to the control that follows it.
            for (size_t k = i + 1; k < count; ++k) {
                Window* next = children[k];
                if (!AsWindow(next->Handle()) || !CanTakeFocus(next)) continue;
                if (DialogCode(next->Handle(), nullptr) & DLGC_STATIC) continue;
                FocusControl(dialog, next->Handle());
                return true;
            }
            // A label with no usable control after it still uses up the key, and no other control
            // with the same mnemonic is tried.
            return true;
        }
        // Push buttons are pressed without taking the focus first; other buttons, such as check
        // boxes and radio buttons, are focused and then pressed.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            PressButton(control);
        } else if (code & DLGC_BUTTON) {
            FocusControl(dialog, control);
            if (IsWindow(control)) PressButton(control);
        } else {
            FocusControl(dialog, control);
        }
        return true;
    }
    return false;
}

} // namespace
} // namespace winapi::dlg

using winapi::dlg::ControlWindow;
using winapi::wm::AsWindow;
using winapi::wm::Window;

HWND GetDlgItem(HWND dialog, int id) {
    Window* c = ControlWindow(dialog, id);
    return c ? c->Handle() : nullptr;
}

// Returns 0 for an invalid handle and for a window that is not a child.
int GetDlgCtrlID(HWND control) {
    Window* w = AsWindow(control);
    return w && w->IsChild() ? int(w->id) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text ? text : "") : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves an empty string when the item is missing, so the caller never reads stale buffer
        // contents.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", int(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetDlgItemText(dialog, id, text);
}

// Accepts spaces, an optional minus when signed, digits, then spaces; anything else fails. Failure
// returns 0, just as a real zero does, so only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    // A text that fills the buffer may have been cut short, so it is refused rather than read as a
    // smaller number.
    if (!item || GetWindowText(item, text, int(sizeof text)) >= int(sizeof text) - 1) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + unsigned(*p - '0');
        // Testing after every digit stops long input before the 64-bit value itself can overflow.
        if (value > 0xFFFFFFFFull) return 0;
        ++p;
    }
    while (*p == ' ') ++p;
    if (*p) return 0;
    // The negative range reaches one further: "-2147483648" passes while "2147483648" fails when
    // signed. Negation is done unsigned, so "-5" returns 0xFFFFFFFB without signed overflow.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    return negative ? UINT(0u - unsigned(value)) : UINT(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others whose ids lie from first to last; a check outside that
// range clears them all. Handles are gathered first because the messages may change the child
// list.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!AsWindow(dialog) || first > last) return FALSE;
    Window* d = AsWindow(dialog);
    winapi::Vector<HWND> buttons;
    for (Window* c : d->children)
        if (int(c->id) >= first && int(c->id) <= last) buttons.push_back(c->Handle());
    for (HWND b : buttons)
        if (IsWindow(b))
            SendMessage(b, BM_SETCHECK, GetDlgCtrlID(b) == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// Converts dialog units to pixels in place: a horizontal unit is a quarter of unitX, a vertical
// one an eighth of unitY. With unitX 8, a left of 10 becomes 20.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    winapi::dlg::DialogData* data = winapi::dlg::DataOf(dialog);
    if (!data || !rect) return FALSE;
    rect->left = MulDiv(rect->left, data->unitX, 4);
    rect->right = MulDiv(rect->right, data->unitX, 4);
    rect->top = MulDiv(rect->top, data->unitY, 8);
    rect->bottom = MulDiv(rect->bottom, data->unitY, 8);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = AsWindow(dialog);
    if (!d) return nullptr;
    const auto& children = d->children;
    size_t count = children.size();
    if (count == 0) return nullptr;
    Window* from = control ? winapi::dlg::ChildHolding(d, control) : nullptr;
    size_t at = count; // before the first (or after the last) when there is no control
    for (size_t i = 0; i < count; ++i)
        if (children[i] == from) at = i;
    // Runs n up to count, so the starting control is tested last and is returned if it is the only
    // tab stop. Adding count before subtracting n keeps the unsigned index from wrapping below
    // zero.
    for (size_t n = 1; n <= count; ++n) {
        size_t i;
        if (at == count) {
            i = previous ? count - n : n - 1;
        } else {
            i = previous ? (at + count - n) % count : (at + n) % count;
        }
        Window* c = children[i];
        if ((c->style & WS_TABSTOP) && winapi::dlg::CanTakeFocus(c)) return c->Handle();
    }
    return from ? from->Handle() : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = AsWindow(dialog);
    if (!d) return nullptr;
    Window* from = winapi::dlg::ChildHolding(d, control);
    if (!from) return nullptr;
    const auto& children = d->children;
    size_t at = 0;
    while (at < children.size() && children[at] != from) ++at;
    // The group runs from the nearest WS_GROUP control at or before this one, or the first child,
    // up to but excluding the next WS_GROUP control.
    size_t first = at;
    while (first > 0 && !(children[first]->style & WS_GROUP)) --first;
    size_t last = at + 1;
    while (last < children.size() && !(children[last]->style & WS_GROUP)) ++last;
    size_t size = last - first;
    for (size_t n = 1; n < size; ++n) {
        // Wraps within the group: with first 2, size 3 and at 4, forward gives 2 and back gives 3.
        size_t i = first + (previous ? (at - first + size - n) % size : (at - first + n) % size);
        if (winapi::dlg::CanTakeFocus(children[i])) return children[i]->Handle();
    }
    return from->Handle();
}

// TRUE means the message has been dealt with, including ordinary input dispatched at the end, so
// the caller must not dispatch it again. FALSE leaves it to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
    if (!message) return FALSE;
    // Every message the dialog's loop takes reaches the message filter first.
    if (CallMsgFilter(message, MSGF_DIALOGBOX)) return TRUE;
    Window* d = AsWindow(dialog);
    if (!d || !message->hwnd || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) return FALSE;
    switch (message->message) {
    case WM_KEYDOWN:
        if (winapi::dlg::HandleKey(dialog, *message)) return TRUE;
        break;
    case WM_CHAR:
        // A control that wants characters, such as an edit box, keeps plain letters as typing. The
        // WM_SYSCHAR case skips this question, so Alt with a letter reaches mnemonics from there
        // too.
        if (!(winapi::dlg::DialogCode(message->hwnd, message) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) &&
            winapi::dlg::HandleMnemonic(dialog, char(message->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (winapi::dlg::HandleMnemonic(dialog, char(message->wParam))) return TRUE;
        break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}
