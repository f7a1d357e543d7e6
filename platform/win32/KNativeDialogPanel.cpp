// platform/win32/KNativeDialogPanel.cpp - the Win32 dialog panel.
#include "platform/win32/KNativeDialogPanel.h"

#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TColor.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/ToolboxUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The live panels; made with the first panel, freed with the last.
TPointerList* gPanels = nullptr;

// Value transfer ----------------------------------------------------------------------------------

enum class ControlKind { TrackBar, UpDown, Edit, Button, ColorButton, PlainButton, Other };

/// The control's kind by its exact class name.
ControlKind KindOf(HWND control) {
    struct Entry {
        const char* name;
        ControlKind kind;
    };
    // The comparison tells upper from lower case, so "Button" and "BUTTON" are different entries:
    // the first has its check state transferred, the second moves no value.
    static const Entry kClasses[] = {{"msctls_trackbar32", ControlKind::TrackBar},
                                     {"msctls_updown32", ControlKind::UpDown},
                                     {"Edit", ControlKind::Edit},
                                     {"Button", ControlKind::Button},
                                     {"colorbutton", ControlKind::ColorButton},
                                     {"BUTTON", ControlKind::PlainButton}};
    char name[64] = {};
    // A name that cannot be read leaves the zeroed buffer empty; that matches no entry and ends as
    // Other.
    GetClassName(control, name, int(sizeof name));
    for (const Entry& entry : kClasses)
        if (std::strcmp(name, entry.name) == 0) return entry.kind;
    return ControlKind::Other;
}

// Copies bytes instead of dereferencing, because the untyped field need not be aligned for T; T
// must be trivially copyable.
template <class T>
T Load(const void* field) {
    T value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

// Writes exactly sizeof(T) bytes, so callers cast to the field's width first; a wider T would
// overrun a 'shrt' or 'bool' field.
template <class T>
void Store(void* field, const T& value) {
    std::memcpy(field, &value, sizeof value);
}

// Takes 64-bit input so that a product can be formed before it is limited: 40000 * 65536 =
// 2621440000 comes back as 2147483647.
int32_t Saturate(int64_t value, int64_t low = INT32_MIN, int64_t high = INT32_MAX) {
    return int32_t(std::clamp(value, low, high));
}

/// A float field as 16.16 fixed point, saturated; NaN is 0.
int32_t ToFixed(float value) {
    if (std::isnan(value)) return 0;
    // Double holds the scaled float exactly, so 1.5 gives 98304. The limits are tested before the
    // cast because converting an out-of-range double to int32_t is undefined; infinities end at
    // the limits too.
    const double scaled = std::round(double(value) * 65536.0);
    if (scaled >= double(INT32_MAX)) return INT32_MAX;
    if (scaled <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(scaled);
}

// Takes 64 bits because a position scaled back up by FromPosition can exceed 32.
float FromFixed(int64_t fixed) {
    return float(double(fixed) / 65536.0);
}

/// Up-down positions and limits are 16-bit.
constexpr int32_t kUpDownLimit = 32767;

int32_t ClampUpDown(int32_t value) {
    return std::clamp(value, -kUpDownLimit, kUpDownLimit);
}

/// The signed position in the low word of UDM_GETPOS's answer (the high word flags an error).
int32_t UpDownPosition(HWND control) {
    // The cast to int16_t restores the sign: a low word of 0xFFFF reads as -1, not 65535.
    return int16_t(LOWORD(uintptr_t(SendMessage(control, UDM_GETPOS, 0, 0))));
}

/// The right shift from a 16.16 value to the control's position: 'qf16' 8; 'qfix' 0 on a track
/// bar, 16 (the integer part) on an up-down control.
int FixedShift(ControlKind kind, OSType type) {
    // For 1.5, which is 98304 in 16.16, 'qf16' gives position 384, and 'qfix' gives 98304 on a
    // track bar but 1 on an up-down control. Reading and writing must use the same shift.
    if (type == 'qf16') return 8;
    return type == 'qfix' && kind == ControlKind::UpDown ? 16 : 0;
}

/// The control position for the field; false for a type that has none.
bool ToPosition(OSType type, int shift, const void* field, int32_t& position) {
    switch (type) {
    case 'long':
        position = Load<int32_t>(field);
        return true;
    case 'shrt':
        position = Load<int16_t>(field);
        return true;
    case 'qfix':
    case 'qf16':
        // The shift rounds towards minus infinity, not towards zero: -1.5 is -98304, and shifted
        // by 16 it becomes -2.
        position = ToFixed(Load<float>(field)) >> shift;
        return true;
    default:
        // The position is left untouched here, so the caller must test the result before sending
        // anything to the control.
        return false;
    }
}

// The reverse of ToPosition. Bits shifted out on the way in do not return: 1.5 set as 'qfix' on an
// up-down control reads back as 1.0. An unlisted type leaves the field as it was.
void FromPosition(OSType type, int shift, int32_t position, void* field) {
    switch (type) {
    case 'long':
        Store(field, position);
        break;
    case 'shrt':
        Store(field, int16_t(position));
        break;
    case 'qfix':
    case 'qf16':
        // Multiplies in 64 bits rather than shifting left, which also handles negative positions
        // and cannot overflow: 384 * 256 = 98304, which is 1.5.
        Store(field, FromFixed(int64_t(position) * (int64_t(1) << shift)));
        break;
    default:
        break;
    }
}

void GetButton(HWND control, OSType type, void* field) {
    // The raw state is passed on, so an indeterminate three-state button would give 2 rather than
    // 1.
    const auto check = int32_t(SendMessage(control, BM_GETCHECK, 0, 0));
    switch (type) {
    case 'bool':
        Store(field, uint8_t(check));
        break;
    case 'long':
        Store(field, check);
        break;
    case 'shrt':
        Store(field, int16_t(check));
        break;
    default:
        break;
    }
}

void SetButton(HWND control, OSType type, const void* field) {
    bool checked = false;
    switch (type) {
    case 'bool':
        checked = Load<uint8_t>(field) != 0;
        break;
    case 'long':
        checked = Load<int32_t>(field) != 0;
        break;
    case 'shrt':
        checked = Load<int16_t>(field) != 0;
        break;
    default:
        // Leaves before the message is sent, so a field of another type does not uncheck the
        // button.
        return;
    }
    SendMessage(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

/// The swatch's record: {0, red, green, blue, 0}, 16-bit components.
void GetSwatch(HWND control, void* field) {
    // The address of this local record goes to the control; SendMessage returns only after the
    // message is handled, so the record outlives its use.
    uint32_t record[kSwatchExtraBytes / 4] = {};
    SendMessage(control, kGetSwatchMessage, 0, reinterpret_cast<LPARAM>(record));
    TColor color;
    color.SetRGB16(uint16_t(record[1]), uint16_t(record[2]), uint16_t(record[3]));
    Store(field, color);
}

void SetSwatch(HWND control, const void* field) {
    uint16_t red = 0, green = 0, blue = 0;
    Load<TColor>(field).GetRGB16(red, green, blue);
    uint32_t record[kSwatchExtraBytes / 4] = {0, red, green, blue, 0};
    SendMessage(control, kSetSwatchMessage, 0, reinterpret_cast<LPARAM>(record));
}

/// Clears the setting-values flag on every way out of `SetValue`.
class SettingValues {
public:
    // Raises the flag at once; the destructor lowers it, which also covers early returns and
    // exceptions. The flag is held by reference and must outlive this object.
    explicit SettingValues(bool& flag) : fFlag(flag) { fFlag = true; }
    ~SettingValues() { fFlag = false; }
    SettingValues(const SettingValues&) = delete;
    SettingValues& operator=(const SettingValues&) = delete;

private:
    bool& fFlag;
};

} // namespace

INT_PTR DialogPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    bool changed = false;
    if (message == WM_COMMAND)
        changed = HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == 0;
    else if (message == WM_HSCROLL || message == WM_VSCROLL)
        changed = LOWORD(wParam) == TB_ENDTRACK; // SB_ENDSCROLL has the same value
    // Answering 0 leaves the message to the dialog manager's default handling, also after the
    // owner has been told.
    if (!changed) return 0;
    if (KNativeDialogPanel* panel = FindDialogPanel(dialog)) {
        KView* view = panel->GetOwnerView();
        view->DoEvent(kDialogPanelChangedEvent, view, nullptr);
    }
    return 0;
}

// A linear search by window handle. While CreateDialogParam is still running the panel has no
// handle stored yet, so messages sent during creation find no panel and raise no event.
KNativeDialogPanel* FindDialogPanel(HWND dialog) {
    if (!gPanels) return nullptr;
    // The list counts from 1, so the last valid index is Count() itself.
    for (int32_t i = 1; i <= gPanels->Count(); ++i) {
        auto* panel = static_cast<KNativeDialogPanel*>(gPanels->At(i));
        if (panel->GetDialogWindow() == dialog) return panel;
    }
    return nullptr;
}

// The pointer must not be kept: the list is deleted with the last panel, and a later panel makes a
// new one.
const TPointerList* GetLiveDialogPanels() {
    return gPanels;
}

// KNativeDialogPanel Definition

KNativeDialogPanel* KNativeDialogPanel::Make(KView& view, int16_t templateId, bool clip) {
    // Construction and opening are separate steps because the destructor runs only for a fully
    // constructed object; a failure inside the constructor would skip the cleanup of the windows.
    // The constructor is private, so make_unique cannot be used.
    std::unique_ptr<KNativeDialogPanel> panel(new KNativeDialogPanel(view));
    panel->Open(templateId, clip); // a failure destroys what was made
    return panel.release();
}

KNativeDialogPanel::KNativeDialogPanel(KView& view) : fView(&view) {
    if (!gPanels) gPanels = new TPointerList;
    gPanels->Append(this);
}

void KNativeDialogPanel::Open(int16_t templateId, bool clip) {
    HWND parent = GetNativeParentWindow(fView->GetWindowPeer());
    if (clip) {
        // Stored in the member before the dialog is made, so that the destructor finds the clipper
        // if the next step fails.
        fOuter = NewClipperWindow(parent);
        parent = fOuter;
    }
    fDialog = CreateDialogParam(GetCurrentInstance(), MAKEINTRESOURCE(WORD(templateId)), parent, DialogPanelProc, 0);
    if (!fDialog) Failure(-5, 0);
    // Without clipping both members name the same window, and Focus can place fOuter in either
    // case. The destructor compares them so as not to destroy one window twice.
    if (!fOuter) fOuter = fDialog;
}

KNativeDialogPanel::~KNativeDialogPanel() {
    if (fOuter && fOuter != fDialog && IsWindow(fOuter)) DestroyWindow(fOuter);
    // Destroying a window destroys its children, so a dialog inside the clipper is normally gone
    // by now; IsWindow catches that.
    if (fDialog && IsWindow(fDialog)) DestroyWindow(fDialog);
    // Deleted after the windows, because the dialog was given this font by WM_SETFONT.
    if (fFont) DeleteObject(fFont);
    gPanels->Remove(this);
    if (gPanels->Count() == 0) {
        delete gPanels;
        gPanels = nullptr;
    }
}

void KNativeDialogPanel::DoMouseDown(Point16 point, KEvent& event) {
    HWND child = ChildWindowFromPoint(fDialog, POINT{point.h, point.v});
    // ChildWindowFromPoint answers the dialog itself for a point on its bare background and null
    // for one outside it; in both cases only the caret is dealt with.
    if (child && child != fDialog) {
        POINT local{point.h, point.v};
        // Mouse messages carry coordinates relative to the receiving window: a click at (50, 30)
        // on a child placed at (40, 20) arrives as (10, 10).
        MapWindowPoints(fDialog, child, &local, 1);
        const LPARAM packed = MAKELPARAM(local.x, local.y);
        // A click already over still reaches the control whole.
        if (!IsMouseStillDown()) PostMessage(child, WM_LBUTTONUP, 0, packed);
        SendMessage(child, event.fClickCount == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, packed);
        // The control tracks the mouse while the thread's messages are dispatched.
        for (MSG message{};;) {
            // WM_QUIT makes GetMessage return 0 and is consumed by that. It is posted again with
            // its exit code so that the outer message loop ends as well.
            if (GetMessage(&message, nullptr, 0, 0) <= 0) {
                PostQuitMessage(int(message.wParam));
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
            // Tested after the dispatch, so the control has received the ending message before the
            // loop stops.
            if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_LBUTTONUP) break;
        }
    }
    ShowCaret();
}

void KNativeDialogPanel::DoKeyEvent(KEvent& event) {
    // The caret is an inversion of the pixels below it. It must be undone before the control
    // repaints, or the later inversion would leave a mark.
    HideCaret();
    // An event without a native message sends nothing on, but the focus and the display are still
    // refreshed.
    if (auto* native = dynamic_cast<KWinEvent*>(&event)) {
        const MSG& key = native->fMessage;
        SendMessage(fFocusedChild ? fFocusedChild : fDialog, key.message, key.wParam, key.lParam);
    }
    // Read again because the key may have moved the focus. The result can be null or lie outside
    // the dialog, which is why ShowCaret checks with IsChild.
    fFocusedChild = GetFocus();
    Rect32 around = fView->GetExtent();
    around.top -= 2;
    around.left -= 2;
    around.bottom += 2;
    around.right += 2;
    fView->InvalidateViewRect(around);
    // Paints now, so that the caret is inverted over finished pixels and not painted over
    // afterwards.
    fView->UpdateNow();
    ShowCaret();
}

void KNativeDialogPanel::Draw(const Rect16&) {
    HideCaret();
    const Rect32 extent = fView->GetExtent();
    // The rectangle is in the dialog's own coordinates, so only the view's size counts: an extent
    // from 10 to 110 becomes 0 to 100. The area passed in is not used.
    const RECT area{0, 0, LONG(extent.right - extent.left), LONG(extent.bottom - extent.top)};
    InvalidateRect(fDialog, &area, TRUE);
    UpdateWindow(fDialog);
}

void KNativeDialogPanel::Focus(KWindowPeer* peer) {
    const bool target = IsOwnerTarget() && GetApplication()->CanInteract();
    // Must come before the placement, since parking the dialog can take the focus away from its
    // child.
    if (!peer && target) fFocusedChild = GetFocus();
    PlaceNativeControl(fOuter, fDialog, *fView, peer, 0, true, false, false);
    // Only after the placement, when the dialog is back in the view's window. The child may have
    // been destroyed in the meantime, hence IsWindow.
    if (peer && target && fFocusedChild && IsWindow(fFocusedChild)) SetFocus(fFocusedChild);
}

void KNativeDialogPanel::SetActive(bool active) {
    const Rect16 content = fView->GetPortExtent();
    // With the child forgotten, a later Focus has nothing to restore, and DoKeyEvent sends its
    // message to the dialog itself.
    if (!active) fFocusedChild = nullptr;
    Draw(content);
    if (!active) HideCaret();
}

void KNativeDialogPanel::DoIdle() {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 512 milliseconds.
    if (GetTickCount() - fCaretTick < GetCaretBlinkTime()) return;
    if (fCaretShown)
        HideCaret();
    else
        ShowCaret();
}

void KNativeDialogPanel::DoEditCommand(int32_t command) {
    UINT message = 0;
    switch (command) {
    case 101:
        message = EM_UNDO;
        break;
    case 103:
        message = WM_CUT;
        break;
    case 104:
        message = WM_COPY;
        break;
    case 105:
        message = WM_PASTE;
        break;
    default:
        return;
    }
    // Without a focused child the command is dropped.
    if (fFocusedChild) SendMessage(fFocusedChild, message, 0, 0);
}

void KNativeDialogPanel::HideCaret() {
    if (!fCaretShown) return;
    // Inverting the same pixels a second time restores them. The stored place is used because the
    // native caret may have moved since it was drawn.
    if (HDC dc = CaretContext()) PatBlt(dc, fCaretLeft, fCaretTop, fCaretWidth, fCaretHeight, DSTINVERT);
    fCaretShown = false;
    fCaretTick = GetTickCount();
}

void KNativeDialogPanel::ShowCaret() {
    if (fFocusedChild) {
        // EM_GETSEL packs the start into the low word and the end into the high word; equal words
        // mean a bare insertion point.
        const auto selection = DWORD(SendMessage(fFocusedChild, EM_GETSEL, 0, 0));
        if (LOWORD(selection) != HIWORD(selection)) return;
    }
    if (fCaretShown || !IsOwnerTarget()) return;
    // The native caret lies in its own window: into the dialog, then into the port.
    POINT at{};
    GetCaretPos(&at);
    // A caret in the dialog itself is already in dialog coordinates. A focused window outside the
    // dialog is not mapped.
    if (fFocusedChild && fFocusedChild != fDialog && IsChild(fDialog, fFocusedChild))
        MapWindowPoints(fFocusedChild, fDialog, &at, 1);
    const Rect16 content = fView->GetPortExtent();
    // With the caret at 5 in a child whose client area starts at 40 in the dialog, and
    // content.left at 100, the left edge is 145.
    const RECT caret{at.x + content.left, at.y + content.top, at.x + content.left + fCaretWidth,
                     at.y + content.top + fCaretHeight};
    HDC dc = CaretContext();
    RECT clip{};
    const bool emptyClip = !dc || GetClipBox(dc, &clip) == NULLREGION || clip.right <= clip.left ||
                           clip.bottom <= clip.top;
    // Strict comparisons: a caret from 10 to 12 does not meet a clip box that starts at 12.
    const bool meets = caret.left < clip.right && caret.right > clip.left && caret.top < clip.bottom &&
                       caret.bottom > clip.top;
    if (dc && (emptyClip || meets)) {
        PatBlt(dc, caret.left, caret.top, fCaretWidth, fCaretHeight, DSTINVERT);
        // Remembered only when the inversion was done, so that HideCaret undoes exactly this
        // rectangle.
        fCaretLeft = caret.left;
        fCaretTop = caret.top;
        fCaretShown = true;
    }
    // Restarted even when nothing was drawn, so DoIdle waits a full blink time before trying
    // again.
    fCaretTick = GetTickCount();
}

void KNativeDialogPanel::SetEnabled(bool enabled) {
    // Disabling the dialog also keeps input from its child controls, so they need no calls of
    // their own.
    EnableWindow(fDialog, enabled);
}

bool KNativeDialogPanel::GetValue(OSType key, OSType type, void* value) {
    // The key serves directly as the control's id in the dialog template. A missing control is
    // reported even while values are being set.
    HWND control = GetDlgItem(fDialog, int(key));
    if (!control) return false;
    // The controls tell of changes while they are being set: nothing is read back then.
    if (fSettingValues) return true;
    const ControlKind kind = KindOf(control);
    switch (kind) {
    case ControlKind::TrackBar:
        FromPosition(type, FixedShift(kind, type), int32_t(SendMessage(control, TBM_GETPOS, 0, 0)), value);
        break;
    case ControlKind::UpDown:
        FromPosition(type, FixedShift(kind, type), UpDownPosition(control), value);
        break;
    case ControlKind::Edit:
        // The 256 includes the terminating zero, so the field must have room for 256 bytes.
        if (type == 'c255') SendMessage(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(value));
        break;
    case ControlKind::Button:
        GetButton(control, type, value);
        break;
    case ControlKind::ColorButton:
        if (type == 'colo') GetSwatch(control, value);
        break;
    case ControlKind::PlainButton:
    case ControlKind::Other:
        break;
    }
    return true;
}

bool KNativeDialogPanel::SetValue(OSType key, OSType type, void* value) {
    // Stands before any message to a control. WM_SETTEXT, for one, makes an edit control send
    // EN_CHANGE at once; DialogPanelProc passes that to the owner view, and a GetValue from there
    // must not overwrite the caller's fields.
    SettingValues setting(fSettingValues);
    HWND control = GetDlgItem(fDialog, int(key));
    if (!control) return true;
    const ControlKind kind = KindOf(control);
    switch (kind) {
    case ControlKind::TrackBar:
    case ControlKind::UpDown: {
        int32_t position = 0;
        if (!ToPosition(type, FixedShift(kind, type), value, position)) break;
        // The up-down message carries only 16 bits, hence the clamp: 40000 becomes 32767 instead
        // of wrapping to -25536.
        if (kind == ControlKind::TrackBar)
            SendMessage(control, TBM_SETPOS, TRUE, LPARAM(position));
        else
            SendMessage(control, UDM_SETPOS, 0, MAKELPARAM(ClampUpDown(position), 0));
        break;
    }
    case ControlKind::Edit:
        if (type == 'c255') {
            // The field holds at most 255 bytes before its end.
            char text[256] = {};
            const auto* bytes = static_cast<const char*>(value);
            // Looks at 255 bytes at most, so a field without a terminator is not read beyond them.
            // "abc" copies 3 bytes; a full field copies 255, and the last byte of text stays zero.
            const void* end = std::memchr(bytes, 0, 255);
            std::memcpy(text, bytes, end ? size_t(static_cast<const char*>(end) - bytes) : 255);
            SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        }
        break;
    case ControlKind::Button:
        SetButton(control, type, value);
        break;
    case ControlKind::ColorButton:
        if (type == 'colo') SetSwatch(control, value);
        break;
    case ControlKind::PlainButton:
    case ControlKind::Other:
        break;
    }
    return true;
}

bool KNativeDialogPanel::SetRange(OSType key, OSType type, int32_t minimum, int32_t maximum) {
    HWND control = GetDlgItem(fDialog, int(key));
    if (!control) return true;
    switch (KindOf(control)) {
    case ControlKind::TrackBar: {
        // The limits are positions: scaled as the key's values are.
        const int64_t scale = type == 'qfix' ? 65536 : type == 'qf16' ? 256 : 1;
        // A 'qfix' limit of 100 becomes 6553600, the same position ToPosition gives for 100.0. The
        // scale is 64-bit, so the product is formed without overflow and then saturated.
        SendMessage(control, TBM_SETRANGEMIN, FALSE, LPARAM(Saturate(minimum * scale)));
        SendMessage(control, TBM_SETRANGEMAX, FALSE, LPARAM(Saturate(maximum * scale)));
        break;
    }
    case ControlKind::UpDown:
        // UDM_SETRANGE expects the maximum in the low word and the minimum in the high word.
        SendMessage(control, UDM_SETRANGE, 0, MAKELPARAM(ClampUpDown(maximum), ClampUpDown(minimum)));
        break;
    default:
        break;
    }
    return true;
}

void KNativeDialogPanel::SetFont(const KFontSpec& font) {
    if (fFont) DeleteObject(fFont);
    fFont = nullptr;
    HFONT native = nullptr;
    // Only a font that was reported as made is kept, and so later deleted by the panel.
    if (MakeNativeFont(font, native)) fFont = native;
    SendMessage(fDialog, WM_SETFONT, reinterpret_cast<WPARAM>(native), 0);
    HDC dc = GetDC(fDialog);
    // A null font in WM_SETFONT means the system font, so that one is measured for the caret.
    HGDIOBJ previous = SelectObject(dc, native ? HGDIOBJ(native) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The earlier font must be selected back before the device context is released.
    SelectObject(dc, previous);
    ReleaseDC(fDialog, dc);
    fCaretWidth = 2;
    fCaretHeight = int32_t(metrics.tmHeight);
}

void KNativeDialogPanel::GetSize(int16_t& height, int16_t& width) {
    RECT bounds{};
    // The rectangle is in screen coordinates and includes the window's frame; only the differences
    // are used.
    GetWindowRect(fDialog, &bounds);
    height = int16_t(bounds.bottom - bounds.top);
    width = int16_t(bounds.right - bounds.left);
}

// The context stays null without a port, so callers test the result before drawing.
HDC KNativeDialogPanel::CaretContext() {
    void* context = nullptr;
    if (KPort* port = fView->GetPort()) port->GetNativeContext(context);
    return static_cast<HDC>(context);
}

bool KNativeDialogPanel::IsOwnerTarget() {
    KApplication* application = GetApplication();
    // The cast turns the view into its event handler base, so both sides of the comparison point
    // to the same kind of object.
    return application && application->GetTarget() == static_cast<KEventHandler*>(fView);
}
