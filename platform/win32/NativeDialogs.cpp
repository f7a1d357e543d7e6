// platform/win32/NativeDialogs.cpp - dialogs built from classic item lists and their item classes.
#include "platform/win32/NativeDialogs.h"

#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KClassicDialog.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"

#include <cstring>
#include <strings.h>

namespace {

// Turns a classic dialog's item list into a dialog template in memory and runs it as a modal or
// modeless window. `Run` has `BuildTemplate` write the header and append one entry for each item,
// then hands the template to the system, whose WM_INITDIALOG leads through `ClassicDialogProc` to
// `InitDialog`. That step ties the windows to the dialog and its items, and later painting and
// colouring read those ties from window data. The two item classes must be registered before a
// dialog that uses them runs, and the items must outlive its windows.
constexpr const char* kPictureClass = "VTWinBmp";
constexpr const char* kStaticClass = "WVTSTATIC";

// Neither dialog style contains DS_SETFONT (0x40), so no font fields follow the title in the
// template and `InitDialog` gives the controls their font.
constexpr DWORD kModalStyle = 0x90C00081;    // popup, visible, caption, modal frame, absolute
constexpr DWORD kModelessStyle = 0x90800001; // popup, visible, border, absolute
constexpr DWORD kChildVisible = 0x50000000;
constexpr DWORD kChild = 0x40000000;
constexpr DWORD kTabStop = 0x10000;
// Entries and the header start on 4-byte boundaries.
constexpr int32_t kAlignment = 4;
// The longest converted text, its zero included.
constexpr int kMaxTextChars = 256;

// The window-byte offset of "WVTSTATIC"'s item: after the bytes of "STATIC" itself.
int gStaticItemOffset = 0;
// Null until `RegisterDialogItemClasses` has run; `StaticItemProc` passes on to it whatever it
// does not paint itself.
WNDPROC gStaticProc = nullptr;

// For sizes from 0 up: 34 becomes 36, and 36 stays 36.
int32_t AlignUp(int32_t value) {
    return (value + kAlignment - 1) / kAlignment * kAlignment;
}

/// A text as UTF-16 with its zero, cut to `kMaxTextChars` characters with the zero.
struct WideText {
    // At most 255 bytes are converted, which leaves room for the zero. A null or empty text and a
    // failed conversion all give the zero alone, with a count of 1.
    explicit WideText(const char* text) {
        const int bytes = text ? int(strnlen(text, kMaxTextChars - 1)) : 0;
        const int written = bytes > 0 ? MultiByteToWideChar(CP_ACP, 0, text, bytes, chars, kMaxTextChars - 1) : 0;
        count = written > 0 ? written : 0;
        chars[count++] = 0;
    }
    WCHAR chars[kMaxTextChars];
    int count; ///< characters, the zero included
};

// The writers copy bytes because a position need not suit the value's alignment, and return the
// position after it so that calls can be chained.
uint8_t* PutWord(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, 2);
    return at + 2;
}
uint8_t* PutLong(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, 4);
    return at + 4;
}
uint8_t* PutText(uint8_t* at, const WideText& text) {
    std::memcpy(at, text.chars, size_t(text.count) * 2);
    return at + text.count * 2;
}

/// The colour of the frame brush; false without one.
bool FrameBrushColor(COLORREF& color) {
    LOGBRUSH brush{};
    // On false `color` stays as it was, so callers choose their own fallback.
    if (!WinState().frameBrush || !GetObject(WinState().frameBrush, int(sizeof brush), &brush)) return false;
    color = brush.lbColor;
    return true;
}

COLORREF HighBytes(const RGBColor16& color) {
    return RGB(color.red >> 8, color.green >> 8, color.blue >> 8);
}

// Black counts as "no colour set": text with (0, 0, 0) keeps the context's own text colour.
bool IsNonZero(const RGBColor16& color) {
    return color.red != 0 || color.green != 0 || color.blue != 0;
}

/// -1 in the red or the blue component: the item has no background colour.
bool HasBackColor(const RGBColor16& color) {
    // A component of 0xFF00 has the same high byte as 0xFFFF but does count as a colour.
    return color.red != 0xFFFF && color.blue != 0xFFFF;
}

// Valid just for windows of "WVTSTATIC", which have the extra bytes. Null until `InitDialog` has
// stored the item.
const KDialogItem* StaticItemOf(HWND control) {
    return reinterpret_cast<const KDialogItem*>(GetWindowLongPtr(control, gStaticItemOffset));
}

// Window class names do not depend on case, hence the comparison without it.
bool IsClass(HWND window, const char* name) {
    char className[32] = {};
    return GetClassName(window, className, int(sizeof className)) > 0 && strcasecmp(className, name) == 0;
}

/// WM_CTLCOLOR* of the dialog and its static texts.
INT_PTR DialogControlColor(HDC dc, HWND control) {
    COLORREF dialogColor = 0;
    if (!FrameBrushColor(dialogColor)) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // Without a brush of our own, 0 leaves the choice to the system.
        return 0;
    }
    SetBkColor(dc, dialogColor);
    const KDialogItem* item = IsClass(control, kStaticClass) ? StaticItemOf(control) : nullptr;
    // The dialog itself and controls of other classes end here, as do static texts without an
    // item.
    if (!item) return reinterpret_cast<INT_PTR>(WinState().frameBrush);
    if (IsNonZero(item->GetTextColor())) SetTextColor(dc, HighBytes(item->GetTextColor()));
    const RGBColor16 back = item->GetBackColor();
    // Compared after the reduction to 8 bits, so a background that would look the same as the
    // dialog shares its brush.
    if (!HasBackColor(back) || HighBytes(back) == dialogColor) return reinterpret_cast<INT_PTR>(WinState().frameBrush);
    SetBkColor(dc, HighBytes(back));
    SetBkMode(dc, TRANSPARENT);
    // One brush for the coloured items, replaced each time.
    if (WinState().controlBrush) DeleteObject(WinState().controlBrush);
    // The system paints with the brush after this returns, so it is kept in the shared state and
    // deleted when the next one replaces it.
    WinState().controlBrush = CreateSolidBrush(HighBytes(back));
    return reinterpret_cast<INT_PTR>(WinState().controlBrush);
}

/// The 3D frame of the old look on a dialog without a modal frame.
void DrawDialogFrameIfFlat(HWND dialog) {
    if (GetUIDefaults().look3D && !(GetWindowLong(dialog, GWL_STYLE) & DS_MODALFRAME))
        DrawDialogFrame3D(dialog, false, 2);
}

LRESULT StaticItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The item is looked up for WM_PAINT alone. Other messages, including those sent during
    // creation before an item is stored, go straight to the system's procedure.
    const KDialogItem* item = message == WM_PAINT ? StaticItemOf(window) : nullptr;
    if (!item || !item->IsTransparent()) return CallWindowProc(gStaticProc, window, message, wParam, lParam);
    // The item draws its text itself, over what lies behind it.
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    char text[256] = {};
    const int length = GetWindowText(window, text, int(sizeof text));
    auto font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    if (IsNonZero(item->GetTextColor())) SetTextColor(dc, HighBytes(item->GetTextColor()));
    // Drawn as one line from the top left corner, without wrapping; the buffer holds up to 255
    // characters.
    TextOut(dc, 0, 0, text, length);
    if (previous) SelectObject(dc, previous);
    EndPaint(window, &paint);
    return 0;
}

LRESULT PictureItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT; // clicks reach the dialog
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        COLORREF background = 0;
        if (!FrameBrushColor(background)) background = GetSysColor(COLOR_BTNFACE);
        SetBkColor(dc, background);
        HWND dialog = GetParent(window);
        auto* owner = reinterpret_cast<KClassicDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
        // Null until `InitDialog` has stored the owner in the dialog; the picture is then left
        // out.
        if (owner) {
            // The port's scope ends before `EndPaint`, so it never outlives the context it draws
            // on. Catching the failure inside keeps `BeginPaint` and `EndPaint` paired.
            KWinPort port(dc);
            try {
                owner->LoadItemPicture(port, int16_t(GetDlgCtrlID(window)), Rect16{});
            } catch (const TFailure&) { // a missing or damaged picture leaves its place empty
            }
        }
        EndPaint(window, &paint);
        DrawDialogFrameIfFlat(dialog);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// The last value tells `BuildTemplate` whether to pass on the item's text; edit fields, icons and
// pictures start without one. Kinds not named here become static texts.
TDialogItemClass MapDialogItemClass(const KDialogItem& item) {
    switch (item.GetKind()) {
    case kButtonItem:
    case kControlItem:
        return {"button", kTabStop | BS_PUSHBUTTON, true};
    case kCheckBoxItem:
        return {"button", kTabStop | BS_AUTOCHECKBOX, true};
    case kRadioButtonItem:
        // Not the automatic style: a click does not change the button's mark by itself.
        return {"button", BS_RADIOBUTTON, true};
    case kEditTextItem:
        return {"edit", kTabStop, false};
    case kIconItem:
        // Ids 0 to 2 stand for system icons, which `InitDialog` sets; other ids are drawn by the
        // picture class. Both places must use the same range.
        if (item.GetResourceId() >= 0 && item.GetResourceId() <= 2) return {"static", SS_ICON, false};
        return {kPictureClass, 0, false};
    case kPictureItem:
        return {kPictureClass, 0, false};
    default:
        return {kStaticClass, SS_LEFT, true};
    }
}

void RegisterDialogItemClasses() {
    HINSTANCE instance = WinState().instance;
    WNDCLASS pictureClass{};
    pictureClass.style = CS_HREDRAW | CS_VREDRAW;
    pictureClass.lpfnWndProc = PictureItemProc;
    pictureClass.hInstance = instance;
    pictureClass.lpszClassName = kPictureClass;
    RegisterClass(&pictureClass);

    WNDCLASS staticClass{};
    if (!GetClassInfo(nullptr, "STATIC", &staticClass)) return;
    gStaticProc = staticClass.lpfnWndProc;
    // Read before the class is enlarged: the item's pointer starts where the system's own bytes
    // end.
    gStaticItemOffset = staticClass.cbWndExtra;
    staticClass.cbWndExtra += int(sizeof(void*));
    staticClass.lpfnWndProc = StaticItemProc;
    staticClass.hInstance = instance;
    staticClass.lpszClassName = kStaticClass;
    RegisterClass(&staticClass);
}

void UnregisterDialogItemClasses() {
    UnregisterClass(kPictureClass, WinState().instance);
    UnregisterClass(kStaticClass, WinState().instance);
}

KClassicDialogPeer* NewWinClassicDialogPeer(KClassicDialog& owner) {
    return new KWinClassicDialogPeer(owner);
}

// KWinClassicDialogPeer Definition

KWinClassicDialogPeer::KWinClassicDialogPeer(KClassicDialog& owner) : fOwner(owner) {
    // The pixel size that dialog units are based on when a template names no font. With a
    // horizontal base of 8, 300 pixels become 300 * 4 / 8 = 150 units, which the system turns back
    // into 300.
    const LONG units = GetDialogBaseUnits();
    fBaseUnitH = int16_t(LOWORD(units));
    fBaseUnitV = int16_t(HIWORD(units));
}

KWinClassicDialogPeer::~KWinClassicDialogPeer() {
    // The window goes before the font, because its controls still use the font.
    if (fDialog && IsWindow(fDialog)) DestroyWindow(fDialog);
    if (fFont) DeleteObject(fFont);
    FreeTemplate();
}

int16_t KWinClassicDialogPeer::Run() {
    // Sets `fModal` and `fPosition` too, which `InitDialog` needs while the dialog is being
    // created.
    BuildTemplate(fOwner.IsModal());
    ComponentEventGuard componentEvent(true);
    const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(fTemplate);
    int16_t answer = 0;
    if (fModal) {
        // Returns when `ClassicDialogProc` ends the dialog, with the id it passed to `EndDialog`.
        // `this` travels as the parameter of WM_INITDIALOG.
        const INT_PTR result = DialogBoxIndirectParam(WinState().instance, dialogTemplate, GetActiveWindow(),
                                                      ClassicDialogProc, reinterpret_cast<LPARAM>(this));
        fDialog = nullptr; // the dialog lived inside the call
        answer = int16_t(result);
    } else if (!fDialog) {
        // The result is not needed, since `InitDialog` sets `fDialog` during the call. A dialog
        // that still has its window is not made twice, and a modeless run answers 0.
        CreateDialogIndirectParam(WinState().instance, dialogTemplate, GetDesktopWindow(), ClassicDialogProc,
                                  reinterpret_cast<LPARAM>(this));
        if (fDialog && !IsNewShell()) SetWindowPos(fDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // The system no longer needs the template once the windows exist.
    FreeTemplate();
    return answer;
}

void KWinClassicDialogPeer::Close() {
    if (!fDialog) return;
    // Takes the same path as a cancel click. `EndDialog` does not destroy a modeless window, so
    // `DestroyWindow` follows.
    SendMessage(fDialog, WM_COMMAND, IDCANCEL, 0);
    DestroyWindow(fDialog);
    fDialog = nullptr;
}

void KWinClassicDialogPeer::SetItemText(int16_t item, const TString& text) {
    // Without a window the text is dropped, not kept for later.
    if (fDialog) SetDlgItemText(fDialog, item, text.GetText());
}

void KWinClassicDialogPeer::BuildTemplate(bool modal) {
    FreeTemplate();
    // 1. Centred on the screen.
    const Rect16 bounds = fOwner.GetRect();
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // On a screen 1024 pixels wide, a dialog of 300 starts at (1024 - 300) / 2 = 362.
    fPosition = {int16_t((GetSystemMetrics(SM_CXSCREEN) - width) >> 1),
                 int16_t((GetSystemMetrics(SM_CYSCREEN) - height) >> 1)};
    fModal = modal;
    // 2. The title, or the program's name.
    TString255 title;
    title.Assign(fOwner.GetTitle());
    if (title.GetByteLength() == 0)
        if (KApplication* application = GetApplication()) application->GetProgramName(title);
    // 3. The header: style, extended style, item count, rectangle (18 bytes), no menu, the
    // dialog class, the title.
    const WideText wideTitle(title.GetText());
    // The title "About" has 6 characters with its zero: 18 + 2 + 2 + 12 = 34 bytes, rounded up to
    // 36.
    const int32_t headerBytes = AlignUp(18 + 2 + 2 + 2 * wideTitle.count);
    // Movable so that `Grow` can enlarge it, and zeroed so that the padding needs no writing.
    fTemplateBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(headerBytes));
    fTemplate = fTemplateBlock ? static_cast<uint8_t*>(GlobalLock(fTemplateBlock)) : nullptr;
    if (!fTemplate) {
        FreeTemplate();
        Failure(-5, 0);
        return;
    }
    fTemplateSize = headerBytes;
    uint8_t* at = fTemplate;
    at = PutLong(at, modal ? kModalStyle : kModelessStyle);
    at = PutLong(at, 0);
    // Must equal the number of entries that follow. The two passes below together add each item
    // exactly once.
    at = PutWord(at, uint16_t(fOwner.CountItems()));
    at = PutWord(at, uint16_t(MulDiv(fPosition.h, 4, fBaseUnitH)));
    at = PutWord(at, uint16_t(MulDiv(fPosition.v, 8, fBaseUnitV)));
    at = PutWord(at, uint16_t(MulDiv(width, 4, fBaseUnitH)));
    at = PutWord(at, uint16_t(MulDiv(height, 8, fBaseUnitV)));
    at = PutWord(at, 0); // no menu
    at = PutWord(at, 0); // the dialog class
    PutText(at, wideTitle);
    fWritePosition = fTemplateSize;

    // 4. Pictures first, then the other items, each in list order.
    for (const bool pictures : {true, false}) {
        // Item numbers start at 1.
        for (int32_t i = 1; i <= fOwner.CountItems(); ++i) {
            const KDialogItem& item = *fOwner.GetItem(i);
            if ((item.GetKind() == kPictureItem) != pictures) continue;
            // 5. Class, style and text; a modeless dialog's buttons are made hidden.
            const TDialogItemClass itemClass = MapDialogItemClass(item);
            const bool hidden = !modal && item.GetKind() == kButtonItem;
            Rect16 rect = item.GetRect();
            if (item.GetKind() == kButtonItem) {
                int32_t buttonWidth = GetUIDefaults().metricA, buttonHeight = GetUIDefaults().metricB;
                ScaleFromDialogFont(buttonWidth, buttonHeight);
                // Centres a button of standard size in the item's rectangle. From 100 to 200 a
                // button 80 wide starts at 110; one 120 wide starts at 90 and sticks out equally
                // on both sides.
                const int32_t left = rect.left + (rect.right - rect.left - buttonWidth) / 2;
                const int32_t top = rect.top + (rect.bottom - rect.top - buttonHeight) / 2;
                rect = {int16_t(top), int16_t(left), int16_t(top + buttonHeight), int16_t(left + buttonWidth)};
            }
            // The item's index becomes the control id, which links everything later: the answer of
            // `Run`, the lookup in `InitDialog` and the picture to load.
            AddItem(itemClass.style | (hidden ? kChild : kChildVisible), rect, item.GetIndex(), itemClass.className,
                    itemClass.usesText ? item.GetText().GetText() : "");
        }
    }
}

void KWinClassicDialogPeer::AddItem(DWORD style, const Rect16& rect, int16_t id, const char* className,
                                    const char* text) {
    const WideText wideClass(className), wideText(text);
    // 6. Two bytes a character of both texts (their zeros among the 24 fixed bytes).
    const int32_t bytes = AlignUp(2 * (wideClass.count - 1 + wideText.count - 1) + 24);
    // Good only until the next `Grow`, which may move the block.
    uint8_t* at = Grow(bytes);
    at = PutLong(at, style);
    at = PutLong(at, 0);
    at = PutWord(at, uint16_t(MulDiv(rect.left, 4, fBaseUnitH)));
    at = PutWord(at, uint16_t(MulDiv(rect.top, 8, fBaseUnitV)));
    at = PutWord(at, uint16_t(MulDiv(rect.right - rect.left, 4, fBaseUnitH)));
    at = PutWord(at, uint16_t(MulDiv(rect.bottom - rect.top, 8, fBaseUnitV)));
    at = PutWord(at, uint16_t(id));
    at = PutText(at, wideClass);
    at = PutText(at, wideText);
    PutWord(at, 0); // no creation data; the padding after it is zero already
}

uint8_t* KWinClassicDialogPeer::Grow(int32_t bytes) {
    if (!fTemplateBlock) {
        Failure(-5, 0);
        return nullptr;
    }
    // A locked block cannot be moved, so it is unlocked for the resize; the old address is void
    // from here on.
    GlobalUnlock(fTemplateBlock);
    fTemplate = nullptr;
    HGLOBAL grown = GlobalReAlloc(fTemplateBlock, SIZE_T(fTemplateSize + bytes), GMEM_MOVEABLE | GMEM_ZEROINIT);
    // When the resize fails the old block still exists, and keeping its handle lets `FreeTemplate`
    // release it.
    if (grown) fTemplateBlock = grown;
    fTemplate = static_cast<uint8_t*>(GlobalLock(fTemplateBlock));
    if (!grown || !fTemplate) {
        FreeTemplate();
        Failure(-5, 0);
        return nullptr;
    }
    // The new entry starts at the old end: after a header of 36 bytes, an entry of 44 begins at 36
    // and the size becomes 80.
    uint8_t* at = fTemplate + fTemplateSize;
    fTemplateSize += bytes;
    fWritePosition = fTemplateSize;
    return at;
}

void KWinClassicDialogPeer::FreeTemplate() {
    if (fTemplateBlock) {
        // `fTemplate` is null while the block is unlocked, so the lock is released just once.
        // Calling this without a block is harmless.
        if (fTemplate) GlobalUnlock(fTemplateBlock);
        GlobalFree(fTemplateBlock);
    }
    fTemplateBlock = nullptr;
    fTemplate = nullptr;
    fTemplateSize = 0;
    fWritePosition = 0;
}

void KWinClassicDialogPeer::InitDialog(HWND dialog) {
    fDialog = dialog;
    // Places a modal dialog to the exact pixel, which dialog units cannot always do: with a base
    // of 8, position 363 rounds to 182 units and comes back as 364.
    if (fModal)
        SetWindowPos(dialog, HWND_TOPMOST, fPosition.h, fPosition.v, 0, 0, SWP_NOSIZE);
    // `PictureItemProc` fetches the owner from here; it is the framework's dialog, not this peer.
    SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<intptr_t>(&fOwner));
    // The dialog font: the template's (never set here), else the GUI font of the shell.
    if (fFont) DeleteObject(fFont);
    fFont = nullptr;
    LOGFONT description{};
    if (auto templateFont = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0))) {
        GetObject(templateFont, int(sizeof description), &description);
    } else if (IsNewShell()) {
        GetObject(GetStockObject(DEFAULT_GUI_FONT), int(sizeof description), &description);
    } else {
        GetObject(GetDefaultGUIFont(), int(sizeof description), &description);
        description.lfHeight = 8;
        description.lfWeight = FW_BOLD;
    }
    // A font of the peer's own, since WM_SETFONT does not hand over ownership. It stays in `fFont`
    // until the next call or the destructor.
    fFont = CreateFontIndirect(&description);
    for (int32_t i = 1; i <= fOwner.CountItems(); ++i) {
        const KDialogItem& item = *fOwner.GetItem(i);
        HWND control = GetDlgItem(dialog, item.GetIndex());
        if (!control) continue;
        // From now on `StaticItemProc` and `DialogControlColor` find the item's colours and
        // transparency.
        if (IsClass(control, kStaticClass)) SetWindowLongPtr(control, gStaticItemOffset, reinterpret_cast<intptr_t>(&item));
        if (item.GetKind() == kIconItem && item.GetResourceId() >= 0 && item.GetResourceId() <= 2) {
            static const LPCSTR kSystemIcons[3] = {IDI_HAND, IDI_ASTERISK, IDI_QUESTION};
            // Icons loaded without an instance are shared system icons and are not destroyed.
            SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, kSystemIcons[item.GetResourceId()])), 0);
        }
        if (fFont) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(fFont), FALSE);
    }
    if (IsCTL3DActive()) CTL3DSubclassDialog(dialog);
}

INT_PTR ClassicDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        reinterpret_cast<KWinClassicDialogPeer*>(lParam)->InitDialog(dialog);
        // TRUE lets the system put the focus on the first suitable control.
        return TRUE;
    case WM_COMMAND:
        // A click, a menu command or the dialog's Enter and Escape end the dialog; the notices of
        // its edit items (focus, change) do not, or the dialog would end when one is focused.
        if (HIWORD(wParam) != 0) return FALSE;
        // The control's id becomes the answer of `Run`: Escape sends IDCANCEL, so a modal dialog
        // then answers 2.
        EndDialog(dialog, INT_PTR(LOWORD(wParam)));
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // For the colour messages the brush is returned directly as the procedure's result.
        return DialogControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        if (KPaletteManager* palettes = GetPaletteManager()) palettes->HandlePaletteMessage(dialog, message, wParam);
        return TRUE;
    case WM_PAINT:
        DrawDialogFrameIfFlat(dialog);
        return FALSE; // the system paints the rest
    default:
        return FALSE;
    }
}
