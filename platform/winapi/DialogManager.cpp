// platform/winapi/DialogManager.cpp: dialogs from in-memory templates (classic or extended) and
// RT_DIALOG resources, the dialog class "#32770" with its default procedure, EndDialog and the modal loop.
//
// A template is read whole before anything is made (every read is checked against the bytes
// there are), then the dialog window, its font and its items are created, WM_INITDIALOG is
// sent and the focus goes to the first tab stop unless the procedure answered FALSE.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/Internal.h"
#include "platform/winapi/detail/Utf8.h"
#include "platform/winapi/detail/Window.h"

#include <cstdio>
#include <cstring>

namespace winapi::dlg {
namespace {

using wm::AsWindow;
using wm::Window;

// Reading templates ---------------------------------------------------------------------------

/// A menu, class or title field: none, an ordinal, or a text.
struct NameField {
    // Stays false when the field's first word is zero. ReadTemplate accepts an item without a
    // title but refuses one without a class.
    bool present = false;
    // Chooses which member holds the value: `number` when true, `text` when false.
    bool ordinal = false;
    WORD number = 0;
    String text;
};

// One item as ReadTemplate found it, in either form. Positions and sizes are still dialog units;
// CreateFromTemplate turns them into pixels once the font's base units are known.
struct ItemLayout {
    DWORD helpId = 0, style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0; ///< 16 bits in the classic form, 32 in the extended one
    NameField cls, title;
    // Borrowed from the template's bytes, so these must stay in place until the item's window is
    // made. It points at the count word, not past it, and is null when that count is zero.
    const void* creationData = nullptr;
};

// The common shape into which both template forms are read, so that the code making windows need
// not know which it was. The classic form has no help id, weight, italic flag or character set,
// and leaves those members at the defaults given here.
struct TemplateLayout {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameField menu, cls;
    String title;
    DWORD helpId = 0;
    WORD pointSize = 0;
    WORD weight = FW_NORMAL;
    BYTE italic = FALSE, charSet = DEFAULT_CHARSET;
    String face;
    Vector<ItemLayout> items;
};

// A cursor over the template's bytes. `fPos` is kept at or below `fSize`, so `fSize - fPos` cannot
// wrap around. A failure sticks: later reads yield zeros, which lets callers read several fields
// in a row and ask Fail() once at the end.
class TemplateReader {
public:
    TemplateReader(const uint8_t* bytes, size_t size) : fBytes(bytes), fSize(size) {}
    bool Fail() const { return fFailed; }
    // Neither moves the cursor nor records a failure, so the form can be probed before its header
    // is taken.
    bool Peek(void* out, size_t n) const {
        if (fFailed || fSize - fPos < n) return false;
        std::memcpy(out, fBytes + fPos, n);
        return true;
    }
    // When too few bytes are left, `out` and the position stay as they were; callers therefore
    // clear their variables first.
    bool Take(void* out, size_t n) {
        if (fFailed || fSize - fPos < n) {
            fFailed = true;
            return false;
        }
        std::memcpy(out, fBytes + fPos, n);
        fPos += n;
        return true;
    }
    // A failed read gives 0, which Name takes for an absent field and Text for the end of the
    // string.
    WORD Word() {
        WORD w = 0;
        Take(&w, sizeof w);
        return w;
    }
    // Collects 16-bit units up to the zero word, then narrows them. `out` gets one byte per unit,
    // and the capacity passed on also counts the terminator's place behind them.
    void Text(String& out) {
        Vector<char16_t> chars;
        for (;;) {
            WORD c = Word();
            if (fFailed || c == 0) break;
            chars.push_back(char16_t(c));
        }
        out.assign(chars.size(), '\0');
        if (!chars.empty()) detail::NarrowText(chars.data(), chars.size(), out.data(), out.size() + 1);
    }
    // The first word decides the form: 0 means no field, 0xFFFF means that an ordinal follows, and
    // anything else is already the first character of a text. The words FFFF 0080 thus give
    // ordinal 0x80.
    void Name(NameField& field) {
        WORD first = Word();
        if (first == 0) return;
        field.present = true;
        if (first == 0xFFFF) {
            field.ordinal = true;
            field.number = Word();
            return;
        }
        // That word belongs to the text, so the cursor goes back for Text to read it again.
        fPos -= sizeof(WORD);
        Text(field.text);
    }
    void Skip(size_t n) {
        if (fSize - fPos < n) {
            fFailed = true;
            return;
        }
        fPos += n;
    }
    // At position 30, 30 & 3 is 2 and the pad is 2, which leads to 32. At 32 the inner difference
    // is 4, and the outer mask turns it into 0 so that nothing is skipped.
    void Align() {
        size_t pad = (4 - (fPos & 3)) & 3; // the template itself starts on a 4-byte boundary
        if (fSize - fPos < pad) {
            fPos = fSize; // a last item may end without its padding
            return;
        }
        fPos += pad;
    }
    const uint8_t* Here() const { return fBytes + fPos; }

private:
    const uint8_t* fBytes;
    size_t fSize;
    size_t fPos = 0;
    bool fFailed = false;
};

/// The extended form starts with its version word 1 and the signature 0xFFFF.
constexpr WORD kExtendedVersion = 1, kExtendedSignature = 0xFFFF;

/// The fixed part of an extended template's header and items, as they lie in memory.
#pragma pack(push, 1)
struct ExtendedHeader {
    WORD version, signature;
    DWORD helpId, exStyle, style;
    WORD count;
    short x, y, cx, cy;
};
// Differs from the classic item in more than the id's width: the help id and the extended style
// come before the style.
struct ExtendedItem {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    DWORD id;
};
#pragma pack(pop)
// Without the packing the header would be padded from 26 to 28 bytes, and taking it would swallow
// the word that starts the menu field.
static_assert(sizeof(ExtendedHeader) == 26 && sizeof(ExtendedItem) == 24);

/// Copies the place and size of a header or item of either form.
template <class From, class To>
void CopyPlace(const From& from, To& to) {
    to.x = from.x;
    to.y = from.y;
    to.cx = from.cx;
    to.cy = from.cy;
}

/// Reads the header of either form; the number of items in `count`.
bool ReadHeader(TemplateReader& r, TemplateLayout& layout, WORD& count, bool& extended) {
    // A classic header begins with its 32-bit style, so these two words are its low and high
    // halves there. Only a style of exactly 0xFFFF0001 would be mistaken for the extended form.
    WORD start[2] = {};
    if (!r.Peek(start, sizeof start)) return false;
    extended = start[0] == kExtendedVersion && start[1] == kExtendedSignature;
    if (extended) {
        ExtendedHeader h{};
        if (!r.Take(&h, sizeof h)) return false;
        layout.helpId = h.helpId;
        layout.exStyle = h.exStyle;
        layout.style = h.style;
        count = h.count;
        CopyPlace(h, layout);
    } else {
        DLGTEMPLATE h{};
        if (!r.Take(&h, sizeof h)) return false;
        layout.style = h.style;
        layout.exStyle = h.dwExtendedStyle;
        count = h.cdit;
        CopyPlace(h, layout);
    }
    // The fields have variable lengths and no index, so each can be found only by reading those
    // before it. This order is the format's own; TemplateWriter writes the same one.
    r.Name(layout.menu);
    r.Name(layout.cls);
    r.Text(layout.title);
    // The point size and face are in the bytes only when this style bit is set. Reading them
    // without it would eat into the first item.
    if (layout.style & DS_SETFONT) {
        layout.pointSize = r.Word();
        if (extended) {
            layout.weight = r.Word();
            BYTE italicAndSet[2] = {};
            r.Take(italicAndSet, sizeof italicAndSet);
            layout.italic = italicAndSet[0];
            layout.charSet = italicAndSet[1];
        }
        r.Text(layout.face);
    }
    // One check covers all the fields above, because the reader's failure sticks.
    return !r.Fail();
}

/// Reads the whole template, classic or extended; false when it is cut short.
bool ReadTemplate(const uint8_t* bytes, size_t size, TemplateLayout& layout) {
    // Works in one pass: the header gives the item count, then each item is aligned, read in its
    // form's fixed layout and followed by its class, title and creation data. On false, `layout`
    // may be partly filled and must not be used.
    TemplateReader r(bytes, size);
    WORD count = 0;
    bool extended = false;
    if (!ReadHeader(r, layout, count, extended)) return false;
    layout.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        r.Align();
        ItemLayout s;
        if (extended) {
            ExtendedItem item{};
            if (!r.Take(&item, sizeof item)) return false;
            s.helpId = item.helpId;
            s.style = item.style;
            s.exStyle = item.exStyle;
            CopyPlace(item, s);
            s.id = item.id;
        } else {
            DLGITEMTEMPLATE item{};
            if (!r.Take(&item, sizeof item)) return false;
            s.style = item.style;
            s.exStyle = item.dwExtendedStyle;
            CopyPlace(item, s);
            s.id = item.id;
        }
        r.Name(s.cls);
        r.Name(s.title);
        // Taken before the count word is read, so that the pointer given to the control starts
        // with that word.
        const uint8_t* data = r.Here();
        WORD extra = r.Word();
        if (extra) {
            s.creationData = data;
            r.Skip(extra);
        }
        // Tested per item, so that a template cut short ends the loop at once instead of yielding
        // empty items up to the count.
        if (r.Fail() || !s.cls.present) return false;
        layout.items.push_back(static_cast<ItemLayout&&>(s));
    }
    return true;
}

// An unknown ordinal gives null, which makes CreateFromTemplate give up the whole dialog.
LPCSTR PredefinedClass(WORD ordinal) {
    switch (ordinal) {
    case kButtonOrdinal:
        return "Button";
    case kEditOrdinal:
        return "Edit";
    case kStaticOrdinal:
        return "Static";
    case kListBoxOrdinal:
        return "ListBox";
    case kScrollBarOrdinal:
        return "ScrollBar";
    case kComboBoxOrdinal:
        return "ComboBox";
    }
    return nullptr;
}

// Making dialogs ------------------------------------------------------------------------------

constexpr uint32_t kCreateMagic = 0x444C4743; // 'DLGC'

/// Handed through CreateWindowEx to the dialog's WM_NCCREATE.
struct CreateRecord {
    // Lets DefDlgProc tell this record from another creation parameter, as when a program makes a
    // window of the dialog class with its own CreateWindowEx call.
    uint32_t magic = kCreateMagic;
    DLGPROC proc = nullptr;
    // Null for a modeless dialog; otherwise the state in the stack frame of the DialogBox call
    // that is running.
    ModalState* modal = nullptr;
};

// Finds the average letter width, rounded, and the height of the font. Dividing the width of 52
// letters by 26 gives twice the average, and adding 1 before halving rounds it: 390 pixels give
// 15, then 16 / 2 = 8. If measuring fails, both units keep the caller's values.
void MeasureFont(HFONT font, int& unitX, int& unitY) {
    HDC dc = GetDC(nullptr);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    SIZE size{};
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetrics(dc, &tm) && GetTextExtentPoint32(dc, kAlphabet, 52, &size) && tm.tmHeight > 0 &&
        size.cx > 0) {
        unitX = int((size.cx / 26 + 1) / 2);
        unitY = int(tm.tmHeight);
    }
    // The font must leave the device context before the context is released, or a later
    // DeleteObject could meet a font still selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

// Shared by the modal and modeless entry points. Null `modal` means modeless: the dialog is shown
// here if its style asks for it, whereas a modal one is left hidden for RunModalLoop. Messages
// sent on the way run program code that may destroy the dialog, hence the repeated IsWindow tests;
// null is returned then too.
HWND CreateFromTemplate(HINSTANCE instance, const uint8_t* bytes, size_t size, HWND owner, DLGPROC proc,
                        LPARAM param, ModalState* modal) {
    TemplateLayout layout;
    if (!bytes || !ReadTemplate(bytes, size, layout)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RegisterDialogClass();
    bool child = (layout.style & WS_CHILD) != 0;
    Window* ownerWindow = AsWindow(owner);
    // A child dialog lives inside its parent's client area and cannot be made without one.
    if (child && !ownerWindow) {
        SetLastError(1406); // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    // A control may be given as owner; a popup dialog is owned by the top-level window around it.
    if (!child && ownerWindow) ownerWindow = wm::TopLevelOf(ownerWindow);

    // The font and its base units.
    HFONT font = nullptr;
    // The system's base units serve templates without a font, and remain in use when the font
    // can't be made or measured.
    int unitX = LOWORD(uintptr_t(GetDialogBaseUnits())), unitY = HIWORD(uintptr_t(GetDialogBaseUnits()));
    if ((layout.style & DS_SETFONT) && layout.pointSize != 0) {
        HDC screen = GetDC(nullptr);
        int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        // Points are 1/72 inch, so 8 points at 96 dpi are 8 * 96 / 72, rounded to 11 pixels. The
        // negative sign asks for that character height without the internal leading.
        font = CreateFont(-MulDiv(layout.pointSize, dpi, 72), 0, 0, 0, layout.weight, layout.italic, FALSE, FALSE,
                          layout.charSet, 0, 0, 0, 0, layout.face.c_str());
        if (font) MeasureFont(font, unitX, unitY);
    }

    // The client area in pixels, then the frame around it.
    RECT r{MulDiv(layout.x, unitX, 4), MulDiv(layout.y, unitY, 8), 0, 0};
    // A horizontal dialog unit is a quarter of the average letter width, a vertical one an eighth
    // of the letter height. With units of 6 by 13, a width of 200 becomes 300 pixels and a height
    // of 100 becomes 163, rounded from 162.5.
    r.right = r.left + MulDiv(layout.cx, unitX, 4);
    r.bottom = r.top + MulDiv(layout.cy, unitY, 8);
    // A template's menu is read over and not made: no dialog of the program has one.
    HMENU menu = nullptr;
    // The frame is added outwards, so left and top may move below the template's position while
    // the client area stays where the template put it. DS_SETFONT is masked out because it is a
    // dialog's own bit, not a frame style.
    AdjustWindowRectEx(&r, layout.style & ~DS_SETFONT, FALSE, layout.exStyle);
    // The template's position counts from the owner's client area unless DS_ABSALIGN makes it a
    // screen position. A child dialog's position is already relative to its parent.
    if (!child && !(layout.style & DS_ABSALIGN) && ownerWindow) {
        POINT origin{0, 0};
        ClientToScreen(ownerWindow->Handle(), &origin);
        r.left += origin.x;
        r.right += origin.x;
        r.top += origin.y;
        r.bottom += origin.y;
    }

    LPCSTR className = kDialogClass;
    // A class named by the program must reserve the dialog's window bytes and pass WM_NCCREATE to
    // DefDlgProc, or no dialog data will be found below. An ordinal here is ignored and the
    // standard class used.
    if (layout.cls.present && !layout.cls.ordinal) className = layout.cls.text.c_str();
    // May live on the stack: WM_NCCREATE arrives while CreateWindowEx is still running, and
    // DefDlgProc copies the members out of it.
    CreateRecord record;
    record.proc = proc;
    record.modal = modal;
    // WS_VISIBLE is held back so that the dialog doesn't appear before its items exist and
    // WM_INITDIALOG has been answered.
    HWND dialog = CreateWindowEx(layout.exStyle, className, layout.title.c_str(), layout.style & ~WS_VISIBLE,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 ownerWindow ? ownerWindow->Handle() : nullptr, menu, instance, &record);
    DialogData* data = dialog ? DataOf(dialog) : nullptr;
    if (!data) { // a class of the program's without the dialog's window bytes
        if (dialog) DestroyWindow(dialog);
        if (font) DeleteObject(font);
        return nullptr;
    }
    // From here the dialog owns the font, and DefDlgProc deletes it at WM_NCDESTROY. That is why
    // the failure paths below only destroy the window.
    data->font = font;
    data->unitX = unitX;
    data->unitY = unitY;
    if (font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const ItemLayout& item : layout.items) {
        // The creation and font messages of earlier items may have led the program to destroy the
        // dialog.
        if (!IsWindow(dialog)) return nullptr;
        LPCSTR itemClass = item.cls.ordinal ? PredefinedClass(item.cls.number) : item.cls.text.c_str();
        HWND control = nullptr;
        if (itemClass) {
            const char* text = item.title.present && !item.title.ordinal ? item.title.text.c_str() : "";
            // WS_CHILD is forced whatever the template says, and for a child window the menu
            // argument carries the control's id.
            control = CreateWindowEx(
                item.exStyle, itemClass, text, item.style | WS_CHILD, MulDiv(item.x, unitX, 4),
                MulDiv(item.y, unitY, 8), MulDiv(item.cx, unitX, 4), MulDiv(item.cy, unitY, 8), dialog,
                reinterpret_cast<HMENU>(uintptr_t(item.id)), instance, const_cast<void*>(item.creationData));
        }
        // One item that can't be made fails the whole dialog; destroying it also takes the items
        // made so far.
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        // A static's ordinal title names its icon.
        if (item.title.ordinal && item.cls.ordinal && item.cls.number == kStaticOrdinal)
            SendMessage(control, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIcon(instance, MAKEINTRESOURCE(item.title.number))), 0);
        if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!IsWindow(dialog)) return nullptr;

    // Found before WM_INITDIALOG because that message hands the procedure the control about to
    // receive the focus.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog)) return nullptr;
    // The procedure may have destroyed the control or moved it out of the dialog, so it is checked
    // again. A FALSE answer means that the procedure has set the focus itself.
    if (setFocus && first && IsWindow(first) && IsChild(dialog, first)) FocusControl(dialog, first);
    // A procedure that called EndDialog during WM_INITDIALOG has already had the dialog hidden,
    // and it must not reappear.
    if (!modal && (layout.style & WS_VISIBLE) && !DataOf(dialog)->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Gives a pointer into the loaded resource, not a copy. Unlike an in-memory template it comes with
// its real size, which bounds the reader.
bool FindTemplate(HINSTANCE instance, LPCSTR name, const uint8_t*& bytes, size_t& size) {
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(instance, found);
    bytes = static_cast<const uint8_t*>(LockResource(loaded));
    size = SizeofResource(instance, found);
    return bytes != nullptr;
}

// The default procedure -----------------------------------------------------------------------

/// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    // For these the return value itself carries the answer, such as the brush for the WM_CTLCOLOR
    // messages; DWLP_MSGRESULT would lose it.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
           message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

/// The direct child of the dialog that holds `window`; null when it is not inside the dialog.
HWND OwnControl(HWND dialog, HWND window) {
    // Climbs the parents until one is the dialog. With the focus in the edit field inside a combo
    // box, the result is the combo box. The climb stops at a window that is not a child, so a
    // popup merely owned by the dialog doesn't count.
    Window* w = AsWindow(window);
    Window* d = AsWindow(dialog);
    while (w && w->parent != d) w = (w->IsChild() && w->parent) ? w->parent : nullptr;
    return w ? w->Handle() : nullptr;
}

// Asks the direct children in order and takes the first that reports itself as the default push
// button. The list is copied because the handlers that answer may change it during the loop.
HWND DefaultButton(HWND dialog) {
    Window* d = AsWindow(dialog);
    if (!d) return nullptr;
    Vector<Window*> children = d->children;
    for (Window* c : children)
        if (AsWindow(c->Handle()) && (SendMessage(c->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            return c->Handle();
    return nullptr;
}

// The remembered control may since have been destroyed, disabled, hidden or moved elsewhere; the
// first tab stop stands in for it then.
void FocusSaved(HWND dialog, DialogData* data) {
    HWND target = data->lastFocus;
    if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) FocusControl(dialog, target);
}

// Reached when there is no dialog procedure or it answered 0. Messages without a case here go on
// to DefWindowProc.
LRESULT DefaultHandling(HWND dialog, DialogData* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // The dialog asks itself for the brush by message, so that its procedure can choose the
        // background. A null answer means the standard dialog colour.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
        RECT r;
        GetClientRect(dialog, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_CLOSE: {
        // Closing is turned into a click on Cancel and destroys nothing itself: the procedure
        // decides whether to end the dialog. A disabled Cancel button blocks closing, while a
        // dialog without one still gets the command, with a null control.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFOCUS:
        FocusSaved(dialog, data);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Stored as the direct child of the dialog, so that coming back to a compound control
            // focuses the whole control and not its inner window. If the focus is already
            // elsewhere, the earlier value is kept.
            if (focus && IsChild(dialog, focus)) data->lastFocus = OwnControl(dialog, focus);
        } else {
            FocusSaved(dialog, data);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case DM_GETDEFID: {
        // An id set through DM_SETDEFID wins over the buttons' own styles. The answer has the id
        // in the low word and DC_HASDEFID in the high one; 0 means there is no default.
        if (data->defaultId >= 0) return LRESULT(MAKELPARAM(data->defaultId, DC_HASDEFID));
        HWND button = DefaultButton(dialog);
        return button ? LRESULT(MAKELPARAM(GetDlgCtrlID(button), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
        // Must be looked up before the new button is restyled, since DefaultButton returns the
        // first one it meets and could then find the new button instead.
        HWND old = DefaultButton(dialog);
        HWND next = GetDlgItem(dialog, int(wParam));
        if (old && old != next) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // Only a push button that isn't yet the default is restyled. Another kind of control keeps
        // its look, though its id is still recorded.
        if (next && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        data->defaultId = int(WORD(wParam));
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word of lParam says that wParam is the control itself. Otherwise wParam is
        // a direction: zero goes to the next tab stop, nonzero to the previous one.
        if (LOWORD(uintptr_t(lParam))) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            target = GetNextDlgTabItem(dialog, OwnControl(dialog, GetFocus()), wParam != 0);
        }
        if (target && IsChild(dialog, target)) FocusControl(dialog, target);
        return 0;
    }
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(window, message, wParam, lParam);
}

} // namespace

// Null for a handle that isn't a window, for a class with too few extra bytes, and once
// WM_NCDESTROY has cleared the slot. The pointer lies in plain byte storage, hence memcpy instead
// of a cast.
DialogData* DataOf(HWND dialog) {
    Window* w = AsWindow(dialog);
    if (!w || w->extra.size() < size_t(kDialogExtra)) return nullptr;
    DialogData* data = nullptr;
    std::memcpy(&data, w->extra.data() + kDataOffset, sizeof data);
    return data;
}

void RegisterDialogClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    // DataOf and DefDlgProc keep the data pointer in these bytes and give a window with fewer no
    // dialog data.
    wc.cbWndExtra = kDialogExtra;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterSystemClass(wc);
}

// SetFocus sends messages whose handlers may destroy the control, so it is tested again before its
// text is selected. The direct child is remembered for FocusSaved to return to.
void FocusControl(HWND dialog, HWND control) {
    if (!control || !IsWindow(control)) return;
    SetFocus(control);
    if (!IsWindow(control)) return;
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    if (DialogData* data = DataOf(dialog)) data->lastFocus = OwnControl(dialog, control);
}

// Meant for the end of a check: it returns false so that the caller can pass the refusal straight
// on. TRUE as lParam marks wParam as a control and not a direction.
bool RefuseField(HWND dialog, int id) {
    MessageBeep(0);
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
    return false;
}

namespace {

// Looked at by RunModalLoop, so modeless dialogs are not affected.
bool gUnattended = false;

/// The window's text in UTF-8, as a terminal shows it.
String TextOf(HWND window) {
    // Longer texts are cut to what fits, 1023 bytes and the terminator.
    char text[1024] = {};
    GetWindowText(window, text, int(sizeof text));
    WCHAR wide[1024] = {};
    const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, int(sizeof wide / sizeof wide[0]));
    String out;
    // The converted count includes the terminator, which must not be appended; after a failed
    // conversion it is 0 and the text stays empty.
    for (int i = 0; i + 1 < count; ++i) AppendUtf8(out, wide[i]);
    return out;
}

/// "<caption>: <text> <text>... [<button>] [<button>]" on standard error: what the dialog asks
/// and the answers it offers.
void WriteUnattendedDialog(HWND dialog) {
    // Buttons are gathered apart so that they come last whatever the child order. A caption
    // "Save", a text "Keep changes?" and two buttons give "Save: Keep changes? [Yes] [No]". Hidden
    // children are left out, so the dialog must be shown before this runs.
    String line = TextOf(dialog) + ":";
    String buttons;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const String text = TextOf(child);
        if (text.empty() || !IsWindowVisible(child)) continue;
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            buttons += " [" + text + "]";
        else
            line += " " + text;
    }
    line += buttons + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

/// Answers the dialog as Enter would, else as Escape would; ends it at the latest.
void AnswerUnattended(HWND dialog, ModalState& state) {
    // Written first, since answering may destroy the dialog and its texts.
    WriteUnattendedDialog(dialog);
    const auto defaultId = uintptr_t(SendMessage(dialog, DM_GETDEFID, 0, 0));
    const int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // The procedure may have refused the default answer, for instance because a field is empty.
    // Cancel is tried next, and EndDialog after it keeps the modal loop from waiting for input.
    if (!state.ended && IsWindow(dialog))
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    if (!state.ended && IsWindow(dialog)) EndDialog(dialog, IDCANCEL);
}

} // namespace

// Runs until EndDialog sets `ended`, the window is gone or the queue gives out, then destroys the
// dialog. It returns -1 if the window has no modal state.
INT_PTR RunModalLoop(HWND dialog, HWND owner) {
    DialogData* data = DataOf(dialog);
    if (!data || !data->modal) return -1;
    // Bound to the caller's state and not reached through `data` later, because the dialog data is
    // freed if the dialog is destroyed inside the loop.
    ModalState& state = *data->modal;
    HWND disabled = nullptr;
    // An owner that was already disabled is left alone, so that it isn't wrongly enabled at the
    // end, as with a dialog opened over another modal one.
    if (!state.ended && owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = owner;
        data->disabledOwner = owner;
    }
    // WM_INITDIALOG may already have ended the dialog; then nothing is shown and the loop is
    // skipped.
    if (!state.ended) ShowWindow(dialog, SW_SHOWNORMAL);
    if (!state.ended && gUnattended && IsWindow(dialog)) AnswerUnattended(dialog, state);
    while (!state.ended && IsWindow(dialog)) {
        MSG m;
        BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got == 0) { // the quit goes on to the loop outside
            PostQuitMessage(int(m.wParam));
            break;
        }
        if (got == -1) { // nothing can ever arrive
            state.result = -1;
            break;
        }
        // Tab, Enter, Escape and the like are handled as dialog keys first. Messages for other
        // windows of the thread are taken too and dispatched as usual, so those keep painting.
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Asked before the dialog is destroyed, which would change the active window.
    bool wasActive = GetActiveWindow() == dialog;
    // Detached before DestroyWindow, so that an EndDialog call from a destruction handler neither
    // alters the result nor touches the owner again.
    if (DialogData* still = DataOf(dialog)) {
        still->modal = nullptr;
        still->disabledOwner = nullptr;
    }
    // The owner is enabled before the dialog goes, because a disabled window can't take over the
    // activation and another program's window might get it.
    if (disabled && IsWindow(disabled)) EnableWindow(disabled, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (wasActive && disabled && IsWindow(disabled)) SetActiveWindow(disabled);
    return state.result;
}

// TemplateWriter --------------------------------------------------------------------------------

TemplateWriter::TemplateWriter(DWORD style, int x, int y, int cx, int cy, const char* caption,
                               const char* face, WORD pointSize) {
    // ReadHeader looks for the point size and face only when this bit is set, so the bit and the
    // two fields written below go together.
    if (face) style |= DS_SETFONT;
    // The item count is left at 0 here and filled in by Get.
    DLGTEMPLATE header{style, 0, 0, short(x), short(y), short(cx), short(cy)};
    fWords.resize(sizeof header / 2);
    std::memcpy(fWords.data(), &header, sizeof header);
    Word(0); // no menu
    Word(0); // the dialog class
    Text(caption);
    if (face) {
        Word(pointSize);
        Text(face);
    }
}

void TemplateWriter::Word(WORD w) {
    fWords.push_back(w);
}

// Appends the text as 16-bit units with its terminator: "OK" takes three words. Null, or a text
// that can't be converted, becomes a single zero word, which a reader takes for an empty field.
void TemplateWriter::Text(const char* text) {
    if (!text) text = "";
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    size_t at = fWords.size();
    fWords.resize(at + size_t(n > 0 ? n : 1), 0);
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<WCHAR*>(fWords.data() + at), n);
}

// The buffer counts 16-bit words, so an even count is a 4-byte boundary: 15 words are padded to
// 16.
void TemplateWriter::Align() {
    if (fWords.size() % 2) fWords.push_back(0);
}

// Starts an item; its class, title and creation data must follow at once, as both Item overloads
// do. The id is cut to the 16 bits of the classic form.
void TemplateWriter::ItemHeader(DWORD style, int x, int y, int cx, int cy, int id) {
    Align();
    DLGITEMTEMPLATE item{style, 0, short(x), short(y), short(cx), short(cy), WORD(id)};
    size_t at = fWords.size();
    fWords.resize(at + sizeof item / 2);
    std::memcpy(fWords.data() + at, &item, sizeof item);
    ++fCount;
}

void TemplateWriter::Item(DWORD style, int x, int y, int cx, int cy, int id, WORD classOrdinal,
                          const char* text) {
    ItemHeader(style, x, y, cx, cy, id);
    Word(0xFFFF);
    Word(classOrdinal);
    Text(text);
    Word(0); // no creation data
}

// The class name must not be empty: its lone zero word would read as an absent class, and
// ReadTemplate would refuse the template.
void TemplateWriter::Item(DWORD style, int x, int y, int cx, int cy, int id, const char* className,
                          const char* text) {
    ItemHeader(style, x, y, cx, cy, id);
    Text(className);
    Text(text);
    Word(0);
}

// Writes the current count into the header on each call, so items may still be added and Get
// called again. The pointer leads into the writer's own buffer and is good only until the writer
// grows or is destroyed.
const DLGTEMPLATE* TemplateWriter::Get() {
    std::memcpy(reinterpret_cast<uint8_t*>(fWords.data()) + offsetof(DLGTEMPLATE, cdit), &fCount,
                sizeof fCount);
    return reinterpret_cast<const DLGTEMPLATE*>(fWords.data());
}

} // namespace winapi::dlg

namespace winapi {

// Takes effect for modal loops that start afterwards; one already waiting for messages doesn't
// look at the flag again.
void SetUnattended(bool unattended) {
    dlg::gUnattended = unattended;
}

bool IsUnattended() {
    return dlg::gUnattended;
}

} // namespace winapi

using namespace winapi::dlg;

namespace {

// An in-memory template has no size of its own; its reads are bounded only by the address space.
constexpr size_t kUnboundedTemplate = size_t(1) << 30;

} // namespace

// The modal state lives in this frame for as long as the dialog runs. The owner is raised to its
// top-level window, so that the loop disables the whole window and not just a control in it.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
    ModalState state;
    HWND top = owner;
    if (winapi::wm::Window* w = winapi::wm::AsWindow(owner)) top = winapi::wm::TopLevelOf(w)->Handle();
    HWND dialog = CreateFromTemplate(instance, reinterpret_cast<const uint8_t*>(dialogTemplate),
                                     kUnboundedTemplate, top, proc, param, &state);
    // The procedure may have ended the dialog and destroyed it during creation; its result still
    // counts, and -1 is left for a real failure.
    if (!dialog) return state.ended ? state.result : -1;
    return RunModalLoop(dialog, top);
}

// The owner is passed as given, unlike in the modal calls, since for a WS_CHILD dialog it is the
// parent.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
    return CreateFromTemplate(instance, reinterpret_cast<const uint8_t*>(dialogTemplate), kUnboundedTemplate,
                              owner, proc, param, nullptr);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!FindTemplate(instance, name, bytes, size)) return -1;
    ModalState state;
    HWND top = owner;
    if (winapi::wm::Window* w = winapi::wm::AsWindow(owner)) top = winapi::wm::TopLevelOf(w)->Handle();
    HWND dialog = CreateFromTemplate(instance, bytes, size, top, proc, param, &state);
    if (!dialog) return state.ended ? state.result : -1;
    return RunModalLoop(dialog, top);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!FindTemplate(instance, name, bytes, size)) return nullptr;
    return CreateFromTemplate(instance, bytes, size, owner, proc, param, nullptr);
}

// Doesn't destroy the window: it records the result, gives the owner back and hides the dialog.
// RunModalLoop sees `ended` after the current message and does the rest. A modeless dialog is
// merely marked and hidden.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogData* data = DataOf(dialog);
    if (!data) return FALSE;
    data->ended = true;
    if (data->modal) {
        data->modal->ended = true;
        data->modal->result = result;
    }
    // The owner must be enabled before the dialog is hidden, so that it can take the activation.
    // Clearing the member keeps a second call from enabling it again.
    HWND owner = data->disabledOwner;
    data->disabledOwner = nullptr;
    if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    bool wasActive = GetActiveWindow() == dialog;
    ShowWindow(dialog, SW_HIDE);
    if (wasActive && owner && IsWindow(owner)) SetActiveWindow(owner);
    return TRUE;
}

// Handles creation and destruction itself, then offers each message to the dialog procedure and
// falls back to DefaultHandling if that answers 0. Messages arriving before the data exists or
// after it is freed go to DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* record = cs ? static_cast<const CreateRecord*>(cs->lpCreateParams) : nullptr;
        winapi::wm::Window* w = winapi::wm::AsWindow(dialog);
        // A window without the reserved bytes gets no data, which CreateFromTemplate notices
        // through DataOf.
        if (w && w->extra.size() >= size_t(kDialogExtra)) {
            DialogData* data = winapi::MallocNew<DialogData>();
            if (record && record->magic == kCreateMagic) {
                data->proc = record->proc;
                data->modal = record->modal;
            }
            std::memcpy(w->extra.data() + kDataOffset, &data, sizeof data);
            // The procedure is later read from this slot and not from the data, so a program that
            // replaces DWLP_DLGPROC changes where messages go.
            SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<intptr_t>(data->proc));
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    DialogData* data = DataOf(dialog);
    if (!data) return DefWindowProc(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        winapi::wm::Window* w = winapi::wm::AsWindow(dialog);
        // The slot is cleared before the data is freed, so that DataOf gives null from here on.
        // The dialog procedure doesn't get this message.
        DialogData* none = nullptr;
        std::memcpy(w->extra.data() + kDataOffset, &none, sizeof none);
        if (data->font) DeleteObject(data->font);
        winapi::MallocDelete(data);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc) {
        // Reset for each message, so that a procedure answering TRUE without setting a result
        // returns 0 and not the value of an earlier message.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR answer = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog, and `data` would then point at freed
        // memory.
        if (!IsWindow(dialog) || !DataOf(dialog)) return answer;
        if (answer) return AnswersDirectly(message) ? answer : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    }
    return DefaultHandling(dialog, data, message, wParam, lParam);
}
