// platform/winapi/Edit.cpp: the system class "EDIT", single- and multi-line text fields.
//
// The text is kept as given; in a multi-line field CR LF ends a line. The selection runs from
// an anchor to the insertion point, which the system caret follows while the field has the
// focus. One level of undo holds the text and selection before the last change (a run of typed
// characters counts as one change). The parent chooses the colours through WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC for a disabled or read-only field.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Clipboard.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cstring>

namespace {

using winapi::MallocDelete;
using winapi::MallocNew;
using winapi::String;

// Implements a text field as one window procedure, EditProc, with an EditState for each window
// kept in its extra bytes from WM_NCCREATE to WM_NCDESTROY. Typing, deletion, pasting and
// EM_REPLACESEL change the text through EditReplace, which applies the limit, records undo and
// calls EditMoved to scroll, place the caret and repaint; the caller sends EN_CHANGE when it
// answers true. Line boundaries and pixel positions are not stored: EditLines and EditMeasure work
// them out from the text and font when needed. Painting, caret placement and hit-testing share
// these helpers, so they agree on where a character is.
constexpr size_t kEditDefaultLimit = 32767;
// Given to multi-line fields at creation, and to a field that is sent EM_LIMITTEXT with 0.
constexpr size_t kEditLargestLimit = 0x7FFFFFFE;
constexpr int kEditMargin = 1;

// The character indices count bytes into `text`. The anchor may lie after the caret, so code that
// needs the selected range takes the smaller as its start and the larger as its end; equal values
// mean no selection. The undo fields have a meaning only while canUndo is set.
struct EditState {
    String text;
    size_t anchor = 0, caret = 0;
    String undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    bool canUndo = false;
    bool typingRun = false; ///< the last change was typing that ended at the caret
    size_t limit = kEditDefaultLimit;
    HFONT font = nullptr;
    // Horizontal scrolling counts pixels, while firstLine counts whole lines.
    int scrollX = 0;
    size_t firstLine = 0;
    bool focused = false;
    bool selecting = false;
    mutable String shown; ///< a password field's text as shown: one '*' a character
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared the slot;
// EditProc then leaves the message to DefWindowProc.
EditState* EditOf(HWND w) {
    return reinterpret_cast<EditState*>(GetWindowLongPtr(w, 0));
}

bool EditMultiLine(HWND w) {
    return (GetWindowLong(w, GWL_STYLE) & ES_MULTILINE) != 0;
}

bool EditPassword(HWND w) {
    return (GetWindowLong(w, GWL_STYLE) & ES_PASSWORD) != 0;
}

// The text as drawn and measured: a password field shows one '*' for each character.
const char* EditShown(HWND w, const EditState& e) {
    // Plain text is handed out without a copy. For a password the stars are rebuilt in e.shown, so
    // the pointer holds until the next call for the same field. Star i stands for byte i, which
    // lets callers use text indices on either string.
    if (!EditPassword(w)) return e.text.data();
    e.shown.assign(e.text.size(), '*');
    return e.shown.data();
}

bool EditReadOnly(HWND w) {
    return (GetWindowLong(w, GWL_STYLE) & ES_READONLY) != 0;
}

// The control id goes in the low word and the code in the high word: id 5 with code 0x0300 gives
// 0x03000005. SendMessage waits for the parent's handler, which may send messages back to the
// field, so callers notify after their own state is complete.
void EditNotify(HWND w, WORD code) {
    HWND parent = GetParent(w);
    if (!parent) return;
    WORD id = WORD(GetWindowLongPtr(w, GWLP_ID));
    SendMessage(parent, WM_COMMAND, WPARAM(DWORD(id) | (DWORD(code) << 16)), reinterpret_cast<LPARAM>(w));
}

// Lines: [start, end) of each, without its CR LF. A single-line field has one.
struct EditLine {
    size_t start, end;
};

// Scans for CR LF pairs; a lone CR or LF does not end a line. In a multi-line field "ab\r\ncd"
// gives {0,2} and {4,6}, and "ab\r\n" gives {0,2} and an empty {4,4}. The result has at least one
// line, which callers rely on when they index it.
winapi::Vector<EditLine> EditLines(HWND w, const EditState& e) {
    winapi::Vector<EditLine> lines;
    size_t start = 0;
    if (EditMultiLine(w)) {
        for (size_t i = 0; i + 1 < e.text.size(); ++i) {
            if (e.text[i] == '\r' && e.text[i + 1] == '\n') {
                lines.push_back({start, i});
                start = i + 2;
                ++i;
            }
        }
    }
    lines.push_back({start, e.text.size()});
    return lines;
}

size_t EditLineOf(const winapi::Vector<EditLine>& lines, size_t index) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (index <= lines[i].end) return i;
    return lines.size() - 1;
}

// A context of the field with its font selected, for measuring.
class EditMeasure {
public:
    // The context is borrowed for the object's lifetime, and the destructor puts the old font back
    // before releasing it. A null font means the system font. A height of 16 stands in when the
    // metrics give none, because callers divide by Height().
    EditMeasure(HWND w, const EditState& e) : fWindow(w), fDc(GetDC(w)) {
        fOld = SelectObject(fDc, e.font ? HGDIOBJ(e.font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(fDc, &tm);
        fHeight = tm.tmHeight > 0 ? int(tm.tmHeight) : 16;
    }
    ~EditMeasure() {
        SelectObject(fDc, fOld);
        ReleaseDC(fWindow, fDc);
    }
    EditMeasure(const EditMeasure&) = delete;
    EditMeasure& operator=(const EditMeasure&) = delete;
    int Width(const char* text, size_t count) const {
        if (count == 0) return 0;
        SIZE size{};
        GetTextExtentPoint32(fDc, text, int(count), &size);
        return int(size.cx);
    }
    int Height() const { return fHeight; }

private:
    HWND fWindow;
    HDC fDc;
    HGDIOBJ fOld;
    int fHeight;
};

// The client point of the insertion point's top-left.
POINT EditCaretPoint(HWND w, const EditState& e) {
    auto lines = EditLines(w, e);
    size_t line = EditLineOf(lines, e.caret);
    EditMeasure m(w, e);
    // The text before the caret on its own line is measured, so the result is in client pixels
    // after scrolling. It can lie outside the client area until EditScrollCaret has run.
    int x = kEditMargin + m.Width(EditShown(w, e) + lines[line].start, e.caret - lines[line].start) - e.scrollX;
    int y = (int(line) - int(e.firstLine)) * m.Height();
    return {x, y};
}

// The text index nearest to the client point.
size_t EditHit(HWND w, const EditState& e, int x, int y) {
    auto lines = EditLines(w, e);
    EditMeasure m(w, e);
    int row = y < 0 ? -1 : y / m.Height();
    long line = long(e.firstLine) + row;
    line = std::clamp(line, 0L, long(lines.size()) - 1);
    const EditLine& l = lines[size_t(line)];
    int target = x + e.scrollX - kEditMargin;
    size_t best = l.start;
    for (size_t i = l.start; i < l.end; ++i) {
        int left = m.Width(EditShown(w, e) + l.start, i - l.start);
        int right = m.Width(EditShown(w, e) + l.start, i + 1 - l.start);
        // The character's middle decides which side is hit: for one spanning 10 to 18 the middle
        // is 14, so target 13 answers the index before it and 14 goes on to the next. Right of the
        // last character the loop runs out and `best` is the line's end.
        if (target < (left + right) / 2) return i;
        best = i + 1;
    }
    return best;
}

// The system caret is shared between windows, so a field without the focus must not move it.
void EditPlaceCaret(HWND w, const EditState& e) {
    if (!e.focused) return;
    POINT p = EditCaretPoint(w, e);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the insertion point is inside the client area.
void EditScrollCaret(HWND w, EditState& e) {
    RECT client;
    GetClientRect(w, &client);
    auto lines = EditLines(w, e);
    size_t line = EditLineOf(lines, e.caret);
    EditMeasure m(w, e);
    int x = kEditMargin + m.Width(EditShown(w, e) + lines[line].start, e.caret - lines[line].start);
    int width = int(client.right) - 2 * kEditMargin;
    int before = e.scrollX;
    size_t firstBefore = e.firstLine;
    // A caret outside the view is brought back with a quarter of the width to spare, so that the
    // field does not scroll again at the next character. With width 100 and scrollX 0, x = 150
    // gives 150 - 100 + 25 = 75; going back to x = 61 then gives 61 - 1 - 25 = 35.
    if (x - e.scrollX < kEditMargin) e.scrollX = std::max(0, x - kEditMargin - width / 4);
    if (x - e.scrollX > width) e.scrollX = x - width + width / 4;
    size_t visible = size_t(std::max(1, int(client.bottom) / m.Height()));
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + visible) e.firstLine = line - visible + 1;
    if (before != e.scrollX || firstBefore != e.firstLine) InvalidateRect(w, nullptr, TRUE);
}

// To be called after the text, anchor or caret has changed. Scrolling comes first because the
// caret's client point depends on scrollX and firstLine. The repaint is unconditional, since the
// selection may have changed without any scrolling.
void EditMoved(HWND w, EditState& e) {
    EditScrollCaret(w, e);
    EditPlaceCaret(w, e);
    InvalidateRect(w, nullptr, TRUE);
}

// Must run before the text is touched; it overwrites the one earlier snapshot.
void EditSaveUndo(EditState& e) {
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
}

// Replaces the selection with `insert` (cut to the limit); answers whether the text changed.
bool EditReplace(HWND w, EditState& e, const char* insert, size_t count, bool undoable, bool typing) {
    size_t from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    // Room is counted as if the selection were already gone: limit 10, 8 characters and 3 selected
    // leave 5. The comparison comes before the subtraction because the sizes are unsigned and the
    // text may already exceed a limit that was lowered later.
    size_t room = e.limit > e.text.size() - (to - from) ? e.limit - (e.text.size() - (to - from)) : 0;
    count = std::min(count, room);
    // With a selection the call goes on even when count is 0; deletion is done by inserting
    // nothing over the selection.
    if (from == to && count == 0) return false;
    // The snapshot is skipped when typing continues a run with nothing selected, so one undo takes
    // back the whole run. Typing over a selection starts a new snapshot.
    if (undoable && !(typing && e.typingRun && from == to)) EditSaveUndo(e);
    e.text.replace(from, to - from, insert, count);
    e.anchor = e.caret = from + count;
    e.typingRun = typing;
    EditMoved(w, e);
    return true;
}

// Line ends become CR LF in a multi-line field; a single-line field takes the first line only.
String EditNormalise(HWND w, const char* text, size_t count) {
    String out;
    bool multi = EditMultiLine(w);
    for (size_t i = 0; i < count; ++i) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (!multi) break;
            // CR LF is taken as one line end, so "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n" in a
            // multi-line field and "a" in a single-line one.
            if (ch == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    return out;
}

void EditCopy(HWND w, const EditState& e) {
    size_t from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    // A password never leaves its field through the clipboard.
    if (from == to || EditPassword(w) || !OpenClipboard(w)) return;
    EmptyClipboard();
    // One byte more than the selection, for the terminator that CF_TEXT needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, to - from + 1);
    if (block) {
        auto* p = static_cast<char*>(GlobalLock(block));
        std::memcpy(p, e.text.data() + from, to - from);
        p[to - from] = 0;
        GlobalUnlock(block);
        // Once SetClipboardData succeeds the block belongs to the system and must not be freed
        // here; after a failure it is still ours.
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

bool EditPaste(HWND w, EditState& e) {
    if (!OpenClipboard(w)) return false;
    String text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(block))) {
            size_t size = GlobalSize(block);
            // strnlen stops at the block's size, so text without a terminator is not read past its
            // end. The block stays the clipboard's: it is unlocked but not freed.
            text = EditNormalise(w, p, strnlen(p, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return EditReplace(w, e, text.data(), text.size(), true, false);
}

bool EditIsWordChar(char ch) {
    return ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n';
}

// Selects the word (or the run of blanks) at the index.
void EditSelectWord(HWND w, EditState& e, size_t at) {
    auto lines = EditLines(w, e);
    const EditLine& l = lines[EditLineOf(lines, at)];
    if (l.start == l.end) {
        e.anchor = e.caret = at;
        return;
    }
    // At the end of a line the character before it is probed. In "ab  cd" index 2 selects the
    // blanks 2 to 4, and index 6 probes 5 and selects 4 to 6.
    size_t probe = at < l.end ? at : at - 1;
    bool word = EditIsWordChar(e.text[probe]);
    size_t from = probe, to = probe + 1;
    while (from > l.start && EditIsWordChar(e.text[from - 1]) == word) --from;
    while (to < l.end && EditIsWordChar(e.text[to]) == word) ++to;
    e.anchor = from;
    e.caret = to;
}

// The index one step left or right, never between CR and LF.
size_t EditStep(const EditState& e, size_t at, bool right) {
    if (right) {
        if (at >= e.text.size()) return at;
        // In "a\r\nb" a step right from 1 answers 3, and a step left from 3 answers 1. At either
        // end of the text the index stays where it is.
        if (e.text[at] == '\r' && at + 1 < e.text.size() && e.text[at + 1] == '\n') return at + 2;
        return at + 1;
    }
    if (at == 0) return 0;
    if (at >= 2 && e.text[at - 1] == '\n' && e.text[at - 2] == '\r') return at - 2;
    return at - 1;
}

void EditKey(HWND w, EditState& e, WPARAM key) {
    // GetKeyState sets the high bit of a key that is down, which makes its result negative.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool multi = EditMultiLine(w);
    auto lines = EditLines(w, e);
    size_t line = EditLineOf(lines, e.caret);
    size_t from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    size_t target = e.caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow first collapses a selection to its edge on that side, rather than
        // stepping from the caret.
        target = (!shift && from != to) ? from : EditStep(e, e.caret, false);
        break;
    case VK_RIGHT:
        target = (!shift && from != to) ? to : EditStep(e, e.caret, true);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!multi) {
            target = EditStep(e, e.caret, key == VK_DOWN);
            break;
        }
        bool up = key == VK_UP;
        // On the first or last line the target stays the caret, yet the code after the switch
        // still drops the selection unless Shift is down.
        if ((up && line == 0) || (!up && line + 1 >= lines.size())) break;
        POINT p = EditCaretPoint(w, e);
        // Hit-test the neighbouring line as though it were the top one.
        EditState probe = e;
        // Half a line's height falls in row 0, so EditHit looks in the probe's firstLine. The copy
        // keeps scrollX, so p.x means the same horizontal position, and the field's own scrolling
        // is left to EditMoved.
        probe.firstLine = up ? line - 1 : line + 1;
        EditMeasure m(w, e);
        target = EditHit(w, probe, p.x, m.Height() / 2);
        break;
    }
    case VK_HOME:
        target = control ? 0 : lines[line].start;
        break;
    case VK_END:
        target = control ? e.text.size() : lines[line].end;
        break;
    case VK_DELETE: {
        if (EditReadOnly(w)) return;
        // With nothing selected the next step is selected first, so EditReplace removes one
        // character or a whole CR LF. At the end of the text the step goes nowhere and EditReplace
        // answers false. `from` and `to` keep the earlier selection, so Shift+Delete copies just
        // what had been selected before.
        if (from == to) {
            e.anchor = e.caret;
            e.caret = EditStep(e, e.caret, true);
        }
        if (shift && from != to) {
            EditCopy(w, e);
        }
        if (EditReplace(w, e, "", 0, true, false)) EditNotify(w, EN_CHANGE);
        return;
    }
    default:
        return;
    }
    e.caret = target;
    if (!shift) e.anchor = target;
    // Moving the caret ends the run, so the next typed character takes a new undo snapshot.
    e.typingRun = false;
    EditMoved(w, e);
}

void EditChar(HWND w, EditState& e, WPARAM ch) {
    bool changed = false;
    // These control characters come before the read-only check because copying must work in a
    // read-only field. Cut and paste go through messages, whose handlers make their own read-only
    // checks and send EN_CHANGE.
    switch (ch) {
    case 0x03: // Ctrl-C
        EditCopy(w, e);
        return;
    case 0x18: // Ctrl-X
        SendMessage(w, WM_CUT, 0, 0);
        return;
    case 0x16: // Ctrl-V
        SendMessage(w, WM_PASTE, 0, 0);
        return;
    case 0x1A: // Ctrl-Z
        SendMessage(w, EM_UNDO, 0, 0);
        return;
    }
    if (EditReadOnly(w)) return;
    if (ch == VK_BACK) {
        // Backspace without a selection selects the step to the left, so a CR LF goes as a pair;
        // at index 0 nothing changes and no EN_CHANGE is sent.
        if (e.anchor == e.caret) e.anchor = EditStep(e, e.caret, false);
        changed = EditReplace(w, e, "", 0, true, false);
    } else if (ch == VK_RETURN) {
        if (EditMultiLine(w)) changed = EditReplace(w, e, "\r\n", 2, true, false);
    } else if (ch >= 0x20 || ch == '\t') {
        if (ch == '\t' && !EditMultiLine(w)) return;
        char c = char(ch);
        changed = EditReplace(w, e, &c, 1, true, true);
    }
    if (changed) EditNotify(w, EN_CHANGE);
}

void EditPaint(HWND w, EditState& e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    bool disabled = !IsWindowEnabled(w);
    UINT ask = (disabled || EditReadOnly(w)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // The defaults are set before the parent is asked, so they hold when it leaves the colours
    // alone.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(w))
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    // Set after the parent's answer, so a disabled field is grey whatever text colour the parent
    // chose. The colour is then read back, because highlighted runs replace it and the next line
    // needs it again.
    if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF textColour = GetTextColor(dc);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, brush);
    HGDIOBJ old = SelectObject(dc, e.font ? HGDIOBJ(e.font) : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    auto lines = EditLines(w, e);
    EditMeasure m(w, e);
    size_t from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    bool showSelection = e.focused && from != to;
    for (size_t i = e.firstLine; i < lines.size(); ++i) {
        int y = int(i - e.firstLine) * m.Height();
        if (y >= client.bottom) break;
        const EditLine& l = lines[i];
        int x = kEditMargin - e.scrollX;
        SetTextColor(dc, textColour);
        TextOut(dc, x, y, EditShown(w, e) + l.start, int(l.end - l.start));
        // The selection is clipped to the line: selection 3 to 12 on line {5,10} gives 5 to 10.
        // That part is drawn a second time over the highlight box; a line outside the selection
        // gives a >= b and is skipped.
        size_t a = std::max(from, l.start), b = std::min(to, l.end);
        if (showSelection && a < b) {
            int left = x + m.Width(EditShown(w, e) + l.start, a - l.start);
            int right = x + m.Width(EditShown(w, e) + l.start, b - l.start);
            RECT box{left, y, right, y + m.Height()};
            FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, left, y, EditShown(w, e) + a, int(b - a));
        }
    }
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

// WM_NCCREATE allocates the state before the other messages need it, and WM_NCDESTROY frees it.
// Between the two, each handler works on that one state, and changes end in EditMoved or
// EditScrollCaret so that the view follows.
LRESULT EditProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* e = EditOf(w);
    if (message == WM_NCCREATE) {
        e = MallocNew<EditState>();
        SetWindowLongPtr(w, 0, reinterpret_cast<intptr_t>(e));
        if (EditMultiLine(w)) e->limit = kEditLargestLimit;
        return DefWindowProc(w, message, wParam, lParam);
    }
    if (!e) return DefWindowProc(w, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // The slot is cleared before the state is freed, so a later message finds null instead of
        // a dangling pointer.
        SetWindowLongPtr(w, 0, 0);
        MallocDelete(e);
        return DefWindowProc(w, message, wParam, lParam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A title that is a resource number is not a pointer to text and must not be read.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
        return 0;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<const char*>(lParam);
        e->text = text ? text : "";
        // The old indices and scroll position may lie beyond the new text, so they go back to 0,
        // and the undo snapshot is dropped.
        e->anchor = e->caret = 0;
        e->canUndo = e->typingRun = false;
        e->scrollX = 0;
        e->firstLine = 0;
        EditMoved(w, *e);
        if (!EditMultiLine(w)) EditNotify(w, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // The buffer size includes the terminator: size 5 with "abcdef" copies 4 characters and
        // answers 4.
        size_t count = std::min(size_t(wParam) - 1, e->text.size());
        std::memcpy(buffer, e->text.data(), count);
        buffer[count] = 0;
        return LRESULT(count);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(e->text.size());
    case EM_GETSEL: {
        size_t from = std::min(e->anchor, e->caret), to = std::max(e->anchor, e->caret);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(from);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(to);
        // Each half of the packed answer holds 16 bits, so it is capped at 0xFFFF; larger
        // positions come through the two pointers.
        return MAKELRESULT(int(std::min<size_t>(from, 0xFFFF)), int(std::min<size_t>(to, 0xFFFF)));
    }
    case EM_SETSEL: {
        // The 32-bit cast keeps -1 negative on a 64-bit build. Start 0 with end -1 selects the
        // whole text; a negative start drops the selection at the caret.
        auto start = intptr_t(int32_t(DWORD(wParam)));
        auto end = intptr_t(int32_t(DWORD(lParam)));
        size_t size = e->text.size();
        if (start < 0) {
            e->anchor = e->caret; // takes the selection away
        } else {
            size_t to = end < 0 ? size : std::min(size_t(end), size);
            e->anchor = std::min(size_t(start), size);
            e->caret = to;
        }
        e->typingRun = false;
        EditMoved(w, *e);
        return 0;
    }
    case EM_REPLACESEL: {
        auto* text = reinterpret_cast<const char*>(lParam);
        String insert = text ? text : "";
        if (EditReplace(w, *e, insert.data(), insert.size(), wParam != 0, false)) EditNotify(w, EN_CHANGE);
        return 0;
    }
    case EM_LIMITTEXT:
        // A lower limit does not cut text already there; it takes effect at the next EditReplace.
        e->limit = wParam ? size_t(wParam) : kEditLargestLimit;
        return 0;
    case EM_CANUNDO:
        return e->canUndo ? TRUE : FALSE;
    case EM_UNDO: {
        if (!e->canUndo) return FALSE;
        // Swapping keeps the present text as the new snapshot, so a second EM_UNDO redoes the
        // change.
        std::swap(e->text, e->undoText);
        std::swap(e->anchor, e->undoAnchor);
        std::swap(e->caret, e->undoCaret);
        e->typingRun = false;
        EditMoved(w, *e);
        EditNotify(w, EN_CHANGE);
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return LRESULT(EditLines(w, *e).size());
    case EM_SCROLLCARET:
        EditScrollCaret(w, *e);
        EditPlaceCaret(w, *e);
        return TRUE;
    case WM_CUT:
        if (EditReadOnly(w) || EditPassword(w)) return 0;
        EditCopy(w, *e);
        if (EditReplace(w, *e, "", 0, true, false)) EditNotify(w, EN_CHANGE);
        return 0;
    case WM_COPY:
        EditCopy(w, *e);
        return 0;
    case WM_PASTE:
        if (!EditReadOnly(w) && EditPaste(w, *e)) EditNotify(w, EN_CHANGE);
        return 0;
    case WM_CLEAR:
        if (!EditReadOnly(w) && EditReplace(w, *e, "", 0, true, false)) EditNotify(w, EN_CHANGE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        if (EditMultiLine(w)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFONT:
        e->font = reinterpret_cast<HFONT>(wParam);
        if (e->focused) {
            EditMeasure m(w, *e);
            // The caret's height comes from the font, so a focused field needs a new caret, which
            // is then placed below.
            CreateCaret(w, nullptr, 1, m.Height());
            ShowCaret(w);
        }
        EditScrollCaret(w, *e);
        EditPlaceCaret(w, *e);
        if (LOWORD(uintptr_t(lParam))) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e->font);
    case WM_SETFOCUS: {
        // Set before EditPlaceCaret, which does nothing for a field without the focus.
        e->focused = true;
        EditMeasure m(w, *e);
        CreateCaret(w, nullptr, 1, m.Height());
        EditPlaceCaret(w, *e);
        ShowCaret(w);
        InvalidateRect(w, nullptr, TRUE);
        EditNotify(w, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        e->focused = false;
        e->selecting = false;
        DestroyCaret();
        InvalidateRect(w, nullptr, TRUE);
        EditNotify(w, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        EditKey(w, *e, wParam);
        return 0;
    case WM_CHAR:
        EditChar(w, *e, wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != w) SetFocus(w);
        size_t at = EditHit(w, *e, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        e->caret = at;
        if (!(wParam & MK_SHIFT)) e->anchor = at;
        e->selecting = true;
        e->typingRun = false;
        // Capture keeps mouse moves coming when the drag leaves the window; `selecting` tells them
        // from plain moves.
        SetCapture(w);
        EditMoved(w, *e);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != w) SetFocus(w);
        EditSelectWord(w, *e, EditHit(w, *e, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        e->selecting = false;
        e->typingRun = false;
        EditMoved(w, *e);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e->selecting && GetCapture() == w) {
            e->caret = EditHit(w, *e, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            EditMoved(w, *e);
        }
        return 0;
    case WM_LBUTTONUP:
        if (e->selecting) {
            // Cleared first, because ReleaseCapture brings WM_CAPTURECHANGED back into this
            // procedure.
            e->selecting = false;
            if (GetCapture() == w) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        e->selecting = false;
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        InvalidateRect(w, nullptr, TRUE);
        return DefWindowProc(w, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // painting fills the background with the parent's brush
    case WM_PAINT:
        EditPaint(w, *e);
        return 0;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

namespace winapi::wm {

void RegisterEditClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    // Without CS_DBLCLKS the window gets no WM_LBUTTONDBLCLK, and selecting a word would not work.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    // Room for the one pointer that EditProc keeps at offset 0.
    wc.cbWndExtra = int(sizeof(void*));
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = "Edit";
    RegisterSystemClass(wc);
}

} // namespace winapi::wm
