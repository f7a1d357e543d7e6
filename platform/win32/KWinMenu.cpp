// platform/win32/KWinMenu.cpp - the Win32 menu object, its accelerators, the popups made at a
// point and the owner-drawn menu items.
#include "platform/win32/KWinMenu.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KMenuDef.h"
#include "framework/KMenuView.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"

#include <algorithm>
#include <cctype>

namespace {

// Id of the string list from which `ShortcutText` takes the modifier names; the indices used are 1
// to 4.
constexpr int16_t kShortcutNamesId = 252;
// First byte of a text record. It must not be 0, since a palette record begins with 32 zero bits
// and the item data pointer alone does not tell the two kinds apart.
constexpr char kTextRecord = 1;
constexpr WPARAM kCloseCommand = 0xF060;      // SC_CLOSE
constexpr WPARAM kNextWindowCommand = 0xF040; // SC_NEXTWINDOW
constexpr uint16_t kKeyF6 = 0x75;
constexpr uint16_t kKeyF12 = 0x7B;

/// Every live menu object, in the order they were made: the accelerators of all of them count.
std::vector<KWinMenu*>& LiveMenus() {
    // Made on first use, so the list exists however early the first menu object is constructed.
    static std::vector<KWinMenu*> menus;
    return menus;
}

/// A text record for an owner-drawn item: byte 1, the text, 0 (the string's own end).
std::unique_ptr<std::string> TextRecord(const std::string& text) {
    // The string is held by pointer because the native item keeps the address of its characters: a
    // vector of records may grow and move its pointers, but the string itself, with a short text
    // stored inside it, stays where it is.
    return std::make_unique<std::string>(kTextRecord + text);
}

// The address is good only while the record lives and its string is left unchanged, so a record
// must last as long as the menu may draw the item.
uintptr_t RecordData(const std::unique_ptr<std::string>& record) {
    return reinterpret_cast<uintptr_t>(record->c_str());
}

/// The text of a record handed back by the menu (item data); null when it is no text record.
const char* RecordText(uintptr_t data) {
    const auto* record = reinterpret_cast<const char*>(data);
    return record && record[0] == kTextRecord ? record + 1 : nullptr;
}

/// The font of the owner-drawn items: the plain UI font from Windows 4.00 on, the bold one
/// before; the system font while the shared fonts are not made.
HFONT MenuItemFont() {
    HFONT font = IsNewShell() ? GetUIFont() : GetUIFontEmphasised();
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

/// A text split at its first tab.
struct TabParts {
    std::string before, after;
};
// "Open\tCtrl+O" gives "Open" and "Ctrl+O". Only the first tab splits, later ones stay in `after`;
// without a tab `after` is empty and the callers then draw and measure no right-hand part.
TabParts SplitAtTab(const char* text) {
    const std::string whole(text);
    const size_t tab = whole.find('\t');
    if (tab == std::string::npos) return {whole, {}};
    return {whole.substr(0, tab), whole.substr(tab + 1)};
}

/// An item text without the part from the first tab on and without "&".
void CleanItemText(const char* text, TString& out) {
    out.SetText("");
    for (const char* c = text; *c && *c != '\t'; ++c)
        if (*c != '&') out.AppendChar(*c);
}

bool KeyHeld(int key) {
    // The high bit of the state marks a key that is down and makes the short negative. The state
    // belongs to the last message taken from the queue, not to the key at this instant.
    return GetKeyState(key) < 0;
}

/// Sends the pending WM_COMMAND of the window on (a popup's choice that came as a message).
void DispatchPendingCommand(HWND window) {
    MSG pending{};
    // Takes one message at most and does not wait: when nothing is pending, nothing happens.
    if (PeekMessage(&pending, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessage(&pending);
}

// Falls back to the frame window when the window is null, has no peer or has no native window yet.
HWND NativeWindowOf(KWindow* window) {
    if (window)
        if (KWindowPeer* peer = window->GetWindowPeer())
            if (auto* native = static_cast<HWND>(peer->GetNativeWindowData())) return native;
    return WinState().frameWindow;
}

/// A palette record: 32-bit 0, then the palette view whose item it is.
struct PaletteRecord {
    // Must stay the first member and stay 0: `RecordText` sees its first byte and rejects the
    // record, while `RecordPalette` tests the full 32 bits.
    uint32_t zero = 0;
    KMenuView* palette = nullptr;
};

KMenuView* RecordPalette(uintptr_t data) {
    const auto* record = reinterpret_cast<const PaletteRecord*>(data);
    return record && record->zero == 0 ? record->palette : nullptr;
}

/// The drawing port the palette being drawn holds (made by `DrawMenuItem` on the item's
/// context).
std::unique_ptr<KWinPort>& PalettePort() {
    // The port outlives the draw call because the palette keeps a plain pointer to it. Whoever
    // replaces or resets it must first take it away from the palette with `SetPort(nullptr)`.
    static std::unique_ptr<KWinPort> port;
    return port;
}

/// Whether the owner-drawn item of the menu opens a sub-menu: its itemID is that menu's handle.
bool OpensSubMenu(HMENU menu, UINT itemID) {
    // The handle is compared after being cut to the 32 bits of `itemID`, the same cut the item id
    // has gone through.
    if (!menu) return false;
    for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position)
        if (HMENU sub = GetSubMenu(menu, position); sub && UINT(reinterpret_cast<uintptr_t>(sub)) == itemID)
            return true;
    return false;
}

/// From the port's coordinates to the screen's: the viewport and the context's origin.
POINT PortToScreen(KPort& port) {
    // Without a native context both points stay (0, 0) and port coordinates count as screen
    // coordinates. With a viewport at (10, 20) in a window whose client area starts at (100, 200),
    // the offset is (110, 220).
    void* context = nullptr;
    port.GetNativeContext(context);
    POINT viewport{}, origin{};
    if (auto* dc = static_cast<HDC>(context)) {
        GetViewportOrgEx(dc, &viewport);
        GetDCOrgEx(dc, &origin);
    }
    return {viewport.x + origin.x, viewport.y + origin.y};
}

/// The text style of a menu bar drawn inside a window: plain from Windows 4.00 on.
KFontSpec BarTextStyle(const KFontSpec& textStyle) {
    KFontSpec style = textStyle;
    if (IsNewShell()) style.SetStyle(0);
    return style;
}

void FillWithSystemColor(KPort& port, const Rect16& rect, int index) {
    const RGBColor16 color = ColorRefToRGB(GetSysColor(index));
    port.FillRectRGB(rect, color.red, color.green, color.blue);
}

} // namespace

// One state shared by the popup functions and the menu bars: which bar is current, which title is
// open, and what the tracking loop is to do next.
TPopupMenuState& PopupMenuState() {
    static TPopupMenuState state;
    return state;
}

// The range of `key` picks the modifier name and its place in the range gives the character. 67 is
// index 1 and (67 + 32) % 64 + 32 = 67, "C"; 131, 195 and 3 (taken as 259) give "C" too, with the
// names 2, 3 and 4. These are the codes `TranslateAccelerators` makes for Ctrl with Shift, with
// Alt and with both, so the two must change together.
std::string ShortcutText(int key) {
    if (key < 32) key += 256;
    const int16_t index = key < 96 ? 1 : key < 160 ? 2 : key < 224 ? 3 : 4;
    TString255 name;
    GetIndexedString(name, kShortcutNamesId, index);
    std::string text = "\t";
    text += name.GetText();
    text += char(((key + 32) % 64) + 32);
    return text;
}

// Accelerators -------------------------------------------------------------------------------------

void TranslateAccelerators(MSG& message) {
    // The message is rewritten in place when an accelerator matches and left untouched otherwise,
    // so the caller dispatches it either way.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return;
    const auto virtualKey = static_cast<UINT>(message.wParam);
    // A modifier pressed alone never counts as a key; it is only asked for through `KeyHeld`
    // below.
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) return;

    // The character code the 'CMNU' key bytes name: the unshifted character, changed by the
    // modifiers held.
    UINT character = MapVirtualKey(virtualKey, 2) & 0xFFFF;
    // Keys that map to no character get a second try through `KeyCodeToChar`.
    if (character == 0) {
        uint16_t code = 0, functionKey = 0;
        KeyCodeToChar(virtualKey, false, code, functionKey, true);
        character = code;
    }
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT), alt = KeyHeld(VK_MENU);
    auto code = static_cast<uint8_t>(character);
    // Only Ctrl combinations are matched by character. The arithmetic wraps in 8 bits: for "C"
    // (67) Shift gives 131, Alt 67 - 128 = 195, and both 67 - 64 = 3, the numbers a menu item's
    // key byte holds.
    if (ctrl) {
        if (code >= 'a' && code <= 'z') code = uint8_t(code - 'a' + 'A');
        if (shift && alt) code = uint8_t(code - 64);
        else if (alt) code = uint8_t(code - 128);
        else if (shift) code = uint8_t(code + 64);
    }

    // The first entry that fits wins, by age of the menu object and then by order of adding.
    for (KWinMenu* menu : LiveMenus()) {
        for (const TMenuAccelerator& entry : menu->GetAccelerators()) {
            // An entry names one modifier at most and the others are not looked at: an entry with
            // modifier 0 also fits while Shift or Ctrl is held.
            const bool byKey = entry.key == virtualKey && entry.modifier != kCharacterMatch &&
                               (entry.modifier == 0 || KeyHeld(entry.modifier));
            const bool byCharacter = ctrl && entry.modifier == kCharacterMatch && entry.key == code;
            if (!byKey && !byCharacter) continue;
            // A disabled command does not use up the key: the search goes on, and a later entry
            // for the same key may still fit. System commands skip the test.
            if (entry.message != WM_SYSCOMMAND && !IsCommandEnabled(entry.command)) continue;
            message.message = entry.message;
            message.wParam = entry.command;
            message.lParam = 0x10000;
            // A key that arrived at the MDI client itself is meant for the active child, so that
            // Ctrl+F4, for example, closes the child and not the client.
            const HWND client = WinState().mdiClient;
            if (client && message.hwnd == client)
                message.hwnd = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
            return;
        }
    }
}

// Lets the user slide from title to title with the button down. It acts only while
// `TrackMenuBarInWindow` has a popup open, since that sets `barMenu` and `barOwner` and clears
// them at its end; x and y are screen coordinates.
void HoverOpenPopupMenu(int x, int y) {
    TPopupMenuState& popup = PopupMenuState();
    if (!popup.barMenu || !popup.barOwner) return;
    // A release is remembered in `buttonReleased`: pressing again over another title does not
    // switch menus until the tracking starts over or an arrow key clears the flag.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || popup.buttonReleased) {
        popup.buttonReleased = true;
        return;
    }
    const int item = popup.barMenu->BarItemAt({x, y});
    if (item < 0) return;
    // The index of the open title is not in the shared state, so it is found again by testing the
    // middle of its rectangle.
    const POINT center{(popup.barItemRect.left + popup.barItemRect.right) / 2,
                       (popup.barItemRect.top + popup.barItemRect.bottom) / 2};
    if (popup.barMenu->BarItemAt(center) == item) return; // the open one
    POINT at{x, y};
    ScreenToClient(popup.barOwner, &at);
    const LPARAM point = MAKELPARAM(at.x, at.y);
    // The clicks are posted, not sent, so that the open popup's own message loop takes them and
    // ends. `reopen` then sends the tracking loop round again, where the cursor position picks the
    // new title.
    PostMessage(popup.barOwner, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessage(popup.barOwner, WM_LBUTTONUP, 0, point);
    PostMessage(popup.barOwner, WM_LBUTTONDOWN, MK_LBUTTON, point);
    popup.reopen = true;
}

// Owner-drawn items --------------------------------------------------------------------------------

void DrawMenuItem(const DRAWITEMSTRUCT& item) {
    // A mere focus change needs no drawing.
    if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    if (KMenuView* palette = RecordPalette(item.itemData)) {
        // The palette draws into a new port on the item's context, which it keeps until the next.
        std::unique_ptr<KWinPort>& port = PalettePort();
        // The palette lets go of the old port before the assignment below destroys it.
        palette->SetPort(nullptr);
        port = std::make_unique<KWinPort>(item.hDC);
        palette->SetPort(port.get());
        palette->DrawItem(int16_t(item.itemID), Point16{int16_t(item.rcItem.left), int16_t(item.rcItem.top)},
                          item.itemState == ODS_SELECTED);
        return;
    }
    const char* text = RecordText(item.itemData);
    // The item data is neither kind of record, so the item is left undrawn.
    if (!text) return;
    HDC dc = item.hDC;
    const SelectedObject font(dc, MenuItemFont());
    const bool selected = item.itemState & ODS_SELECTED;
    const bool grey = item.itemState & (ODS_GRAYED | ODS_DISABLED);
    COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Grey wins over both text colours. On the highlight a fixed dark grey is used instead of the
    // system's grey text colour.
    if (grey) fore = selected ? RGB(0x60, 0x60, 0x60) : GetSysColor(COLOR_GRAYTEXT);
    {
        const OwnedObject fill(CreateSolidBrush(back));
        FillRect(dc, &item.rcItem, static_cast<HBRUSH>(fill.Get()));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);

    const TabParts parts = SplitAtTab(text);
    const RECT& r = item.rcItem;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Centres the line: an item 20 pixels high with a font height of 14 starts its text 3 pixels
    // down.
    const int textTop = r.top + ((r.bottom - r.top) - int(metrics.tmHeight)) / 2;
    // The 12 pixels at the left hold the check mark, which spans 3 to 9. `MeasureMenuItem` counts
    // on this margin and on the 6 pixels at the right, so change them together.
    TextOut(dc, r.left + 12, textTop, parts.before.c_str(), int(parts.before.size()));
    if (item.itemState & ODS_CHECKED) {
        const OwnedObject pen(CreatePen(PS_SOLID, 1, fore));
        // Hides the outer `selected` inside this block only; the arrow below tests the flag again.
        const SelectedObject selected(dc, pen.Get());
        MoveToEx(dc, r.left + 3, r.top + 7, nullptr);
        LineTo(dc, r.left + 6, r.top + 10);
        LineTo(dc, r.left + 9, r.top + 3);
    }
    if (!parts.after.empty()) {
        SIZE size{};
        GetTextExtentPoint32(dc, parts.after.c_str(), int(parts.after.size()), &size);
        // Right-aligned, so the shortcuts of all items end on one line whatever their length.
        TextOut(dc, r.right - 6 - size.cx, textTop, parts.after.c_str(), int(parts.after.size()));
    }
    // The arrow of an item that opens a sub-menu, drawn by the program on Windows NT 4.00 on.
    if (IsWindowsNT() && IsNewShell() && OpensSubMenu(reinterpret_cast<HMENU>(item.hwndItem), item.itemID)) {
        // With the right edge at 200 and the middle at 50 the tip is at (194, 50) and the base
        // runs from (190, 46) to (190, 54).
        const int middle = (r.top + r.bottom) / 2;
        const POINT arrow[3] = {{r.right - 6, middle}, {r.right - 10, middle - 4}, {r.right - 10, middle + 4}};
        const OwnedObject brush(CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
        const SelectedObject selectedBrush(dc, brush.Get());
        const SelectedObject noPen(dc, GetStockObject(NULL_PEN));
        Polygon(dc, arrow, 3);
    }
}

// Gives Windows the size of an item before it is first drawn. It must use the same font and the
// same split at the tab as `DrawMenuItem`, or the texts would not fit their rectangle.
void MeasureMenuItem(MEASUREITEMSTRUCT& item) {
    if (item.CtlType == ODT_COMBOBOX) {
        item.itemHeight = 0;
        return;
    }
    if (KMenuView* palette = RecordPalette(item.itemData)) {
        // Windows adds the width of a check mark to an owner-drawn item, so it is taken off here:
        // a palette 100 wide with a 15 pixel check mark reports 85. The result is kept from going
        // below 0.
        item.itemWidth = UINT(std::max(0, palette->GetItemWidth() - GetSystemMetrics(SM_CXMENUCHECK)));
        item.itemHeight = UINT(palette->GetItemHeight());
        return;
    }
    const char* text = RecordText(item.itemData);
    if (!text) return;
    HDC dc = GetDC(nullptr);
    {
        // The block ends the life of `font` before the context is released.
        const SelectedObject font(dc, MenuItemFont());
        const TabParts parts = SplitAtTab(text);
        SIZE before{}, after{};
        GetTextExtentPoint32(dc, parts.before.c_str(), int(parts.before.size()), &before);
        if (!parts.after.empty()) GetTextExtentPoint32(dc, parts.after.c_str(), int(parts.after.size()), &after);
        // The 24 pixels are the 12 at the left, the 6 at the right and 6 that keep text and
        // shortcut apart. Texts of 60 and 40 give 124.
        item.itemWidth = UINT(before.cx + after.cx + 24);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        item.itemHeight = UINT(metrics.tmHeight);
    }
    ReleaseDC(nullptr, dc);
}

// Popups at a point --------------------------------------------------------------------------------

int32_t TrackNativePopup(HWND window, HMENU menu, int x, int y, bool returnCommand) {
    // Takes x and y in the window's client coordinates and uses the menu up: it is destroyed here,
    // with its submenus, so the caller must not touch the handle afterwards. The answer is the
    // chosen item's id, or 0.
    TWinPlatformState& state = WinState();
    if (!window) window = state.frameWindow;
    POINT at{x, y};
    ClientToScreen(window, &at);
    POINT start{};
    // The cursor is noted before tracking, as it will be elsewhere when the popup closes; the
    // button-up sent below carries this place.
    GetCursorPos(&start);
    TPopupMenuState& popup = PopupMenuState();
    state.popupTracking = true;
    popup.chosenCommand = 0;
    popup.itemSelected = false;
    // From Windows 4.00 on the popup can hand back the id itself. Otherwise the choice is read
    // from the shared state, which has to be filled while the popup is open.
    const bool direct = returnCommand && IsNewShell();
    UINT flags = KeyHeld(VK_RBUTTON) ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON;
    if (direct) flags |= TPM_RETURNCMD;
    const BOOL answer = TrackPopupMenu(menu, flags, at.x, at.y, 0, window, nullptr);
    // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND. It is dispatched now so
    // that the window has dealt with it before this function returns.
    if (!direct && popup.itemSelected) DispatchPendingCommand(window);
    DestroyMenu(menu);
    ScreenToClient(window, &start);
    // The popup's message loop takes the real button-up, so the window that saw the press is sent
    // one of its own and does not go on believing the button is down.
    SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    state.popupTracking = false;
    if (!direct) return popup.itemSelected ? popup.chosenCommand : 0;
    return answer;
}

// The item ids are the 1-based numbers in the definition, and separators use up a number too: with
// a separator as item 2 the entry after it answers 3.
int32_t ShowPopupMenu(const KMenuDef& definition, HWND window, int x, int y) {
    HMENU menu = CreatePopupMenu();
    if (!menu) Failure(-1, 0);
    // Must outlive the tracking, since the native items only point at these texts. They are freed
    // on return, when the menu is already destroyed.
    std::vector<std::unique_ptr<std::string>> texts;
    for (int32_t n = 1; n <= definition.CountItems(); ++n) {
        const TString31 text = definition.GetItemText(n);
        if (std::string(text.GetText()) == "-") {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        texts.push_back(TextRecord(text.GetText()));
        UINT flags = MF_OWNERDRAW;
        if (!definition.IsItemEnabled(n)) flags |= MF_GRAYED;
        if (definition.IsItemChecked(n)) flags |= MF_CHECKED;
        AppendMenu(menu, flags, uintptr_t(n), reinterpret_cast<LPCSTR>(RecordData(texts.back())));
    }
    return TrackNativePopup(window, menu, x, y, false);
}

// Each view item becomes a native item with a palette record. The answer is the 1-based number of
// the chosen item, 0 for none; a count of 0 or less makes an empty popup.
int32_t ShowPalettePopup(KMenuView& palette, HWND window, int x, int y) {
    HMENU menu = CreatePopupMenu();
    if (!menu) Failure(-1, 0);
    const int count = palette.GetItemCount();
    // Sized once, before any address is taken: the menu keeps pointers to the elements, and a
    // vector that grew would leave them dangling.
    std::vector<PaletteRecord> records(size_t(std::max(0, count)), PaletteRecord{0, &palette});
    for (int n = 1; n <= count; ++n) {
        // Without the flag each item after the first opens a new column, so the palette lies in
        // one row; with it the items stand below each other.
        const UINT column = n > 1 && !palette.GetFlag() ? MF_MENUBREAK : 0;
        AppendMenu(menu, MF_OWNERDRAW | column, uintptr_t(n), reinterpret_cast<LPCSTR>(&records[size_t(n - 1)]));
    }
    const int32_t chosen = TrackNativePopup(window, menu, x, y, true);
    // The palette gives up the port before it is destroyed; the item context it was made on is of
    // no use once the menu has closed.
    palette.SetPort(nullptr);
    PalettePort().reset();
    return chosen;
}

namespace {

// Submenus inside submenus: deeper ones are left out of the copy.
constexpr int kMaxSubMenuDepth = 8;

// A copy of a popup's items, its submenus copied with them (a submenu's item keeps its text).
HMENU CopyPopupMenu(HMENU native, int depth) {
    HMENU copy = CreatePopupMenu();
    if (!copy) Failure(-1, 0);
    const int count = GetMenuItemCount(native);
    for (int position = 0; position < count; ++position) {
        const UINT state = GetMenuState(native, UINT(position), MF_BYPOSITION) & 0xFF;
        char text[100] = {};
        GetMenuString(native, UINT(position), text, int(sizeof text), MF_BYPOSITION);
        const UINT flags = state & (MF_GRAYED | MF_CHECKED);
        if (HMENU sub = GetSubMenu(native, position)) {
            // The popup itself is depth 0, so eight levels of submenus are copied; at the next
            // level the item goes too, not just its contents.
            if (depth < kMaxSubMenuDepth)
                AppendMenu(copy, MF_POPUP | flags, uintptr_t(CopyPopupMenu(sub, depth + 1)), text);
        } else if (state & MF_SEPARATOR) {
            AppendMenu(copy, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(copy, MF_STRING | flags, GetMenuItemID(native, position), text);
        }
    }
    return copy;
}

} // namespace

// An id this menu does not hold gives 0, the same answer as a popup closed without a choice. The
// copy keeps the command ids, so the result is a command and not a position.
int32_t TrackSubMenu(KWinMenu& menu, int16_t menuId, KWindow* window, Point16 where) {
    HMENU native = menu.GetSubMenuHandle(menuId);
    if (!native) return 0;
    // Tracking destroys the popup: the menu object tracks a copy of its items.
    return TrackNativePopup(NativeWindowOf(window), CopyPopupMenu(native, 0), where.h, where.v, true);
}

// KWinMenu Definition ------------------------------------------------------------------------------

KWinMenu::KWinMenu(bool menuBar) : fMenuBar(menuBar) {
    // From here on the object's accelerators are searched, and its place in the list decides which
    // menu wins a key that two of them claim.
    LiveMenus().push_back(this);
    if (fMenuBar) AddBarAccelerators();
}

KWinMenu::~KWinMenu() {
    // Out of the list first, so that no key or text search meets a menu that is half taken down.
    std::erase(LiveMenus(), this);
    TPopupMenuState& popup = PopupMenuState();
    if (popup.currentMenuBar == this) popup.currentMenuBar = nullptr;
    // The popups come out of the native menu first, so that each is destroyed once, by its
    // record.
    if (fNative)
        for (int position = GetMenuItemCount(fNative) - 1; position >= 0; --position)
            if (GetSubMenu(fNative, position)) RemoveMenu(fNative, UINT(position), MF_BYPOSITION);
    FreeSubMenus();
    if (fNative) {
        const HWND frame = WinState().frameWindow;
        // The frame lets go of the menu before it is destroyed, so it is not left with a dead
        // handle.
        if (frame && GetMenu(frame) == fNative) SetMenu(frame, nullptr);
        DestroyMenu(fNative);
    }
}

// Needed by every menu bar: the constructor adds them, and `Reset` adds them again after clearing
// the list.
void KWinMenu::AddBarAccelerators() {
    AddAccelerator(VK_CONTROL, VK_F4, uint16_t(kCloseCommand), WM_SYSCOMMAND);
    AddAccelerator(VK_CONTROL, kKeyF6, uint16_t(kNextWindowCommand), WM_SYSCOMMAND);
}

// With `kCharacterMatch` as modifier, `key` is a character code in the sense of `ShortcutText`;
// otherwise it is a virtual key and the modifier is a virtual key too, or 0 for none. Duplicates
// are kept, and the earlier one is tried first.
void KWinMenu::AddAccelerator(uint16_t modifier, uint16_t key, uint16_t command, uint16_t message) {
    fAccelerators.push_back({modifier, key, command, message});
}

// Gives every id back for reuse but destroys only the owned popups; one that came in through
// `AddNativeSubMenu` stays with its maker.
void KWinMenu::FreeSubMenus() {
    for (SubMenu& sub : fSubMenus) {
        ReleaseMenuID(sub.id);
        if (sub.owned) DestroyMenu(sub.native);
    }
    fSubMenus.clear();
}

// The pointer goes into a vector: adding or erasing any record makes it invalid, so callers look
// the id up again after such a step.
KWinMenu::SubMenu* KWinMenu::FindSubMenu(int16_t id) {
    for (SubMenu& sub : fSubMenus)
        if (sub.id == id) return &sub;
    return nullptr;
}

// The new record is owner-drawn only while `Finish` reads the window menu. The reference is good
// until the next record is added or erased.
KWinMenu::SubMenu& KWinMenu::NewSubMenu(int16_t id) {
    HMENU native = CreatePopupMenu();
    if (!native) Failure(-1, 0);
    SubMenu made;
    made.native = native;
    made.id = id;
    made.ownerDrawn = fReadingOwnerDrawn;
    fSubMenus.push_back(std::move(made));
    ReserveMenuID(id);
    return fSubMenus.back();
}

HMENU KWinMenu::GetSubMenuHandle(int16_t menuId) {
    SubMenu* sub = FindSubMenu(menuId);
    return sub ? sub->native : nullptr;
}

// Takes in a popup made elsewhere without owning it. The items it has now count as its initial
// ones, which `BeginSetup` leaves alone. Should the count fail it is -1, and both setup steps then
// skip the menu.
int16_t KWinMenu::AddNativeSubMenu(HMENU native, int16_t menuId) {
    if (!native) Failure(-1, 0);
    SubMenu sub;
    sub.native = native;
    sub.id = menuId;
    sub.owned = false;
    sub.keepInitial = true;
    sub.initialCount = GetMenuItemCount(native);
    fSubMenus.push_back(std::move(sub));
    ReserveMenuID(menuId);
    return menuId;
}

// Starts the menu over, ready for `AddMenuFromStream` and then `Finish`. `windowValue` is read
// later as a `KWindow` pointer, with 0 standing for the frame window.
void KWinMenu::Reset(intptr_t windowValue, bool ownerDrawn) {
    fWindowValue = windowValue;
    fOwnerDrawn = ownerDrawn;
    TPopupMenuState& popup = PopupMenuState();
    const HWND frame = WinState().frameWindow;
    if (!fMenuBar) {
        if (fNative) {
            if (frame && GetMenu(frame) == fNative) SetMenu(frame, nullptr);
            DestroyMenu(fNative);
        }
        FreeSubMenus();
        fAccelerators.clear();
        fNative = CreateMenu();
        if (!fNative) Failure(-1, 0);
        return;
    }

    // A menu bar takes over the current bar's native menu: the items go from the end back,
    // except the bitmap items of a maximised MDI child, after whose first the menus go.
    KWinMenu* previous = popup.currentMenuBar;
    HMENU bar = previous ? previous->fNative : fNative;
    if (previous && previous != this) {
        // The handle changes owner here: the previous bar forgets it, so that its destructor does
        // not destroy the menu now in use. This object's own handle, if it had one, is no longer
        // needed.
        previous->fNative = nullptr;
        if (fNative) DestroyMenu(fNative);
    }
    popup.barInsertIndex = -1;
    if (bar) {
        // Going backwards keeps the positions still to be visited valid while items are removed.
        for (int position = GetMenuItemCount(bar) - 1; position >= 0; --position) {
            if (GetMenuState(bar, UINT(position), MF_BYPOSITION) & MF_BITMAP) {
                // The last value written is the lowest bitmap position. With a bitmap at 0 and
                // another after the titles the index ends at 0, and the first title goes to 1;
                // with none it stays -1 and the first title goes to 0.
                popup.barInsertIndex = position;
                continue;
            }
            RemoveMenu(bar, UINT(position), MF_BYPOSITION); // the popups' records destroy them
        }
    } else {
        bar = CreateMenu();
        if (!bar) Failure(-1, 0);
    }
    // The popups were taken out of the bar by the loop above, so their records can destroy them
    // now.
    if (previous == this) FreeSubMenus();
    fNative = bar;
    fAccelerators.clear();
    AddBarAccelerators();
    popup.currentMenuBar = this;
}

// Comes after the menus have been added, so the window menu stands last in the bar. A menu that is
// no bar needs none of this.
void KWinMenu::Finish() {
    if (!fMenuBar) return;
    // The window menu, owner-drawn.
    if (KResourceRef windowMenu = GetResource('CMNU', kWindowMenuId)) {
        KResourceStream stream(std::move(windowMenu));
        // Makes `NewSubMenu` mark what it creates as owner-drawn. It has to be cleared on failure
        // as well, or every menu made later would be owner-drawn too.
        fReadingOwnerDrawn = true;
        try {
            AddMenuFromCMNU(stream, 0, false);
        } catch (...) {
            fReadingOwnerDrawn = false;
            throw;
        }
        fReadingOwnerDrawn = false;
    }
    // The standard accelerators.
    AddAccelerator(VK_CONTROL, VK_INSERT, 104, WM_COMMAND);
    // These are matched by virtual key and, being WM_COMMAND entries, work only while their
    // command is enabled.
    AddAccelerator(VK_SHIFT, VK_INSERT, 105, WM_COMMAND);
    AddAccelerator(VK_SHIFT, VK_DELETE, 103, WM_COMMAND);
    AddAccelerator(0, kKeyF12, 32, WM_COMMAND);
    AddAccelerator(VK_MENU, VK_BACK, 101, WM_COMMAND);
    AddAccelerator(VK_MENU, VK_RETURN, 101, WM_COMMAND);
    PopupMenuState().currentMenuBar = this;
    if (const HWND frame = WinState().frameWindow) {
        // `SetMenu` does not destroy the menu it replaces; that remains the business of the menu
        // objects.
        SetMenu(frame, fNative);
        DrawMenuBar(frame);
    }
    // Owner-drawn items are made usable at once; `EndSetup` does the same after each setup.
    for (SubMenu& sub : fSubMenus) {
        if (!sub.ownerDrawn) continue;
        for (int position = 0, count = GetMenuItemCount(sub.native); position < count; ++position)
            EnableMenuItem(sub.native, UINT(position), MF_BYPOSITION | MF_ENABLED);
    }
}

// Opens a setup round: everything is greyed and unchecked, the program then enables what applies
// with `EnableCommand` and `EnableCheckCommand`, and `EndSetup` closes the round. A command nobody
// enables therefore stays grey.
void KWinMenu::BeginSetup() {
    for (SubMenu& sub : fSubMenus) {
        if (sub.keepInitial && sub.initialCount < 0) continue;
        // A popup taken in with 3 items keeps the state of positions 0 to 2; only what was added
        // from position 3 on is reset.
        const int from = sub.keepInitial ? sub.initialCount : 0;
        for (int position = from, count = GetMenuItemCount(sub.native); position < count; ++position) {
            EnableMenuItem(sub.native, UINT(position), MF_BYPOSITION | MF_GRAYED);
            CheckMenuItem(sub.native, UINT(position), MF_BYPOSITION | MF_UNCHECKED);
        }
    }
}

void KWinMenu::EndSetup() {
    for (SubMenu& sub : fSubMenus) {
        if (sub.keepInitial && sub.initialCount < 0) continue;
        // `BeginSetup` greyed the submenu titles and the owner-drawn items as well, and no command
        // call is sure to reach them, so they are enabled again here.
        const int from = sub.ownerDrawn ? 0 : sub.keepInitial ? sub.initialCount : 0;
        for (int position = from, count = GetMenuItemCount(sub.native); position < count; ++position)
            if (sub.ownerDrawn || GetSubMenu(sub.native, position))
                EnableMenuItem(sub.native, UINT(position), MF_BYPOSITION | MF_ENABLED);
    }
    if (!fNative) return;
    // A title whose menu holds nothing is dimmed (it would open an empty sliver); the frame's bar
    // is drawn again when a title changed.
    bool changed = false;
    for (int position = 0, count = GetMenuItemCount(fNative); position < count; ++position) {
        const HMENU popup = GetSubMenu(fNative, position);
        const bool empty = popup && GetMenuItemCount(popup) == 0;
        // The call returns the former state, or -1 when the item does not exist. That saves a
        // separate query and allows the bar to be redrawn only when a title really changed.
        const UINT old = EnableMenuItem(fNative, UINT(position), MF_BYPOSITION | (empty ? MF_GRAYED : MF_ENABLED));
        changed |= old != UINT(-1) && ((old & MF_GRAYED) != 0) != empty;
    }
    if (changed && fMenuBar)
        if (const HWND frame = WinState().frameWindow; frame && GetMenu(frame) == fNative) DrawMenuBar(frame);
}

// A popup is passed on as position -1, which keeps it out of the bar; it can still be reached by
// its id.
void KWinMenu::AddMenuFromStream(TStream& stream, int16_t, bool popup) {
    AddMenuFromCMNU(stream, popup ? int16_t(-1) : int16_t(0), false);
}

// Every insertion made here goes through this one place because `texts` must match the native
// positions one to one in an owner-drawn menu; separators get an empty record for that reason. A
// negative or too large position means the end.
void KWinMenu::PutItem(SubMenu& sub, int position, UINT flags, uintptr_t id, const std::string& text) {
    const int count = GetMenuItemCount(sub.native);
    const int at = position < 0 || position > count ? count : position;
    if (sub.ownerDrawn && !(flags & MF_SEPARATOR)) {
        // The record exists before the native item, which stores its address. Moving the pointer
        // into `texts` afterwards does not move the string.
        auto record = TextRecord(text);
        InsertMenu(sub.native, UINT(at), MF_BYPOSITION | MF_OWNERDRAW | flags, id,
                   reinterpret_cast<LPCSTR>(RecordData(record)));
        sub.texts.insert(sub.texts.begin() + std::min<ptrdiff_t>(at, ptrdiff_t(sub.texts.size())), std::move(record));
        return;
    }
    InsertMenu(sub.native, UINT(at), MF_BYPOSITION | flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str());
    if (sub.ownerDrawn)
        sub.texts.insert(sub.texts.begin() + std::min<ptrdiff_t>(at, ptrdiff_t(sub.texts.size())), TextRecord(""));
}

// Reads one menu from the stream. An id already held gets the items appended to its popup, and a
// new one gets a record. Submenus are read through `InsertSubMenu`, which comes back here for each
// of them with position -1.
void KWinMenu::AddMenuFromCMNU(TStream& stream, int16_t position, bool withoutShortcuts) {
    TMenuResourceHeader header;
    ReadMenuHeader(stream, header);
    SubMenu* sub = FindSubMenu(header.menuId);
    if (!sub) {
        sub = &NewSubMenu(header.menuId);
        sub->notInBar = position == -1;
    }
    // The id is what the loop holds on to, as the pointer may go stale.
    const int16_t menuId = header.menuId;
    TMenuResourceItem item;
    while (ReadMenuItem(stream, item)) {
        sub = FindSubMenu(menuId); // a sub-menu made below may move the records
        if (item.text.Equals(TString15("-"))) {
            PutItem(*sub, -1, MF_SEPARATOR, 0, {});
            continue;
        }
        // Key 27 marks an item that opens a submenu; its mark byte is then the id of that menu.
        if (item.key == 27) {
            InsertSubMenu(menuId, item.text, int16_t(item.mark), -1);
            continue;
        }
        std::string text = item.text.GetText();
        const uint8_t key = withoutShortcuts ? 0 : item.key;
        if (key != 0) {
            // The same key number goes to the accelerator and to the text, so what the menu shows
            // is what the keyboard does.
            AddAccelerator(kCharacterMatch, key, uint16_t(item.command), WM_COMMAND);
            text += ShortcutText(key);
        }
        PutItem(*sub, -1, MF_STRING, uintptr_t(uint32_t(item.command)), text);
    }
    if (position == -1 || !fNative) return;
    sub = FindSubMenu(menuId);
    TPopupMenuState& popup = PopupMenuState();
    // The index is raised before use and so always names the last title inserted: starting from -1
    // the titles go to 0, 1, 2, and starting from a bitmap at 0 they go to 1, 2, 3.
    const int at = fMenuBar ? ++popup.barInsertIndex : GetMenuItemCount(fNative);
    InsertMenu(fNative, UINT(at), MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(sub->native),
               header.title.GetText());
    sub->barPosition = int16_t(at);
}

HWND KWinMenu::BarWindow() const {
    return NativeWindowOf(reinterpret_cast<KWindow*>(fWindowValue));
}

// Right and bottom edges are outside, and between titles lie 4 pixels that belong to none. The
// rectangles date from the last `DrawMenuBarInWindow`; before that the answer is -1.
int KWinMenu::BarItemAt(POINT screen) const {
    for (size_t index = 0; index < fBarItems.size(); ++index) {
        const RECT& r = fBarItems[index].onScreen;
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) return int(index);
    }
    return -1;
}

// Draws with the font the port has at the moment, so the caller sets it first; `index` must be a
// valid one.
void KWinMenu::DrawBarItem(KPort& port, size_t index, bool highlighted) {
    const BarItem& item = fBarItems[index];
    FillWithSystemColor(port, item.inPort, highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
    port.SetTextColor(ColorRefToRGB(GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
    port.DrawText(item.inPort, TString255(item.text.c_str()), 0, 2);
}

// Drawing also lays down the title rectangles, so it has to come before any tracking or hit
// testing.
void KWinMenu::DrawMenuBarInWindow(KPort& port, const KFontSpec& textStyle, const Rect16& rect) {
    port.SetFont(BarTextStyle(textStyle));
    FillWithSystemColor(port, rect, COLOR_MENU);
    // Cleared before the early return, so that a menu without a native handle leaves no old titles
    // to hit.
    fBarItems.clear();
    if (!fNative) return;
    const POINT toScreen = PortToScreen(port);
    const auto height = int16_t(GetMenuItemHeight() - 1);
    int x = rect.left + 3;
    for (int position = 0, count = GetMenuItemCount(fNative); position < count; ++position) {
        char text[100] = {};
        GetMenuString(fNative, UINT(position), text, int(sizeof text), MF_BYPOSITION);
        BarItem item;
        item.text = text;
        const int width = port.TextWidth(TString255(text));
        // Left edges start 3 pixels in. A title 20 wide takes 3 to 24, the next begins at 3 + 20 +
        // 5 = 28. One entry is made per native position, so an index here is also a position in
        // `fNative`.
        item.inPort = {rect.top, int16_t(x), int16_t(rect.top + height), int16_t(x + width + 1)};
        item.onScreen = {item.inPort.left + toScreen.x, item.inPort.top + toScreen.y, item.inPort.right + toScreen.x,
                         item.inPort.bottom + toScreen.y};
        fBarItems.push_back(std::move(item));
        DrawBarItem(port, fBarItems.size() - 1, false);
        x += width + 5;
    }
}

// Runs the whole bar interaction: each pass opens one popup and waits for it to close, and another
// pass follows when the mouse or an arrow key moved on to another title. A chosen command is sent
// on only after the last popup has closed.
void KWinMenu::TrackMenuBarInWindow(KPort& port, const KFontSpec& textStyle) {
    TPopupMenuState& popup = PopupMenuState();
    TWinPlatformState& state = WinState();
    // Messages handled while a popup is open could lead back here; the flag keeps a second loop
    // from starting.
    if (popup.barTracking || fBarItems.empty()) return;
    const HWND window = BarWindow();
    // Restores the shared state on every way out, exceptions included. It runs at the very end, so
    // a chosen command is dispatched while the bar still counts as tracking.
    struct Guard {
        TPopupMenuState& popup;
        TWinPlatformState& state;
        ~Guard() {
            popup.barTracking = false;
            popup.barMenu = nullptr;
            popup.barOwner = nullptr;
            state.popupTracking = false;
        }
    } guard{popup, state};
    popup.barTracking = true;

    // The item states are brought up to date before anything opens.
    if (KApplication* application = GetApplication()) application->SetupMenus();
    if (auto* owner = reinterpret_cast<KWindow*>(fWindowValue))
        if (KView* focused = owner->GetFocusedView()) focused->Focus(true, &port);
    // Set after the focus call, so that the titles are redrawn in the font they were laid out
    // with.
    port.SetFont(BarTextStyle(textStyle));

    popup.buttonReleased = false;
    popup.endingArrowKey = 0;
    // Lets the first pass through; afterwards it must be set again while a popup is open.
    popup.reopen = true;
    popup.itemSelected = false;
    const int count = int(fBarItems.size());
    int index = 0;
    bool ended = false; // ended at once, without the pending command
    while (popup.reopen || popup.endingArrowKey) {
        if (popup.endingArrowKey == 0) {
            POINT cursor{};
            GetCursorPos(&cursor);
            const int under = BarItemAt(cursor);
            // The cursor is on no title, so the tracking ends.
            if (under < 0) break;
            if (under == fOpenBarItem && TickCount() - fClosedTick < 10) {
                // A second click on the title whose popup just closed leaves it closed.
                fOpenBarItem = -1;
                ended = true;
                break;
            }
            if (popup.buttonReleased) {
                if (under == fOpenBarItem) fOpenBarItem = -1;
                MSG pending{};
                // Clicks still in the queue are removed, or the window would take them as new
                // presses once the loop is over.
                while (PeekMessage(&pending, window, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE)) {}
                ended = true;
                break;
            }
            index = under;
        } else {
            // Wraps at both ends: with 3 titles, left from 0 goes to 2 and right from 2 goes to 0.
            // The cursor position plays no part in this choice.
            if (popup.endingArrowKey == VK_LEFT) index = index > 0 ? index - 1 : count - 1;
            else index = index + 1 < count ? index + 1 : 0;
            POINT at{fBarItems[size_t(index)].onScreen.left + 5, fBarItems[size_t(index)].onScreen.top + 3};
            ScreenToClient(window, &at);
            for (int twice = 0; twice < 2; ++twice)
                PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            popup.endingArrowKey = 0;
            popup.buttonReleased = false;
        }
        popup.reopen = false;

        // Opens the title's popup under it, the title highlighted meanwhile.
        const BarItem& item = fBarItems[size_t(index)];
        DrawBarItem(port, size_t(index), true);
        fOpenBarItem = index;
        // From here until the popup closes `HoverOpenPopupMenu` can find the bar, its window and
        // the open title.
        popup.barMenu = this;
        popup.barOwner = window;
        popup.barItemRect = item.onScreen;
        state.popupTracking = true;
        popup.chosenCommand = 0;
        if (HMENU sub = GetSubMenu(fNative, index))
            TrackPopupMenu(sub, TPM_LEFTBUTTON, item.onScreen.left, item.onScreen.bottom, 0, window, nullptr);
        // Together with `fOpenBarItem` this lets the next call recognise a click on the title
        // whose popup it has just closed.
        fClosedTick = TickCount();
        POINT cursor{};
        GetCursorPos(&cursor);
        // With the cursor elsewhere the title is forgotten, so a quick click on it opens it again.
        if (BarItemAt(cursor) != index) fOpenBarItem = -1;
        DrawBarItem(port, size_t(index), false);
    }
    if (!ended && popup.itemSelected) {
        DispatchPendingCommand(window);
        if (popup.chosenCommand != 0) PostMessage(window, WM_COMMAND, WPARAM(popup.chosenCommand), 0);
    }
}

void KWinMenu::DrawItem(void* item) {
    if (item) DrawMenuItem(*static_cast<const DRAWITEMSTRUCT*>(item));
}

int32_t KWinMenu::TrackPopup(int16_t menuId, KWindow* window, Point16 where, int32_t, int32_t) {
    return TrackSubMenu(*this, menuId, window, where);
}

// Text that is not raw has each "&" doubled, "R&D" becoming "R&&D", so that the sign is taken
// literally and not as a mnemonic. The `::` calls the free function of the same name, not this
// method.
bool KWinMenu::ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool raw) {
    if (raw) return ::ParseMenuItemText(out, shortcut, text, true);
    TString255 doubled;
    for (const char* c = text.GetText(); *c; ++c) {
        if (*c == '&') doubled.AppendChar('&');
        doubled.AppendChar(*c);
    }
    return ::ParseMenuItemText(out, shortcut, doubled, true);
}

// Tries every menu, as the same command may stand in several; where it is missing the call has no
// effect.
void KWinMenu::EnableCommand(int32_t command, bool enable) {
    for (SubMenu& sub : fSubMenus)
        EnableMenuItem(sub.native, UINT(command), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void KWinMenu::EnableCheckCommand(int32_t command, bool enable, bool check) {
    EnableCommand(command, enable);
    for (SubMenu& sub : fSubMenus)
        CheckMenuItem(sub.native, UINT(command), MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

// Owner-drawn menus are left out because their text lives in records, not in the native item.
void KWinMenu::SetCommandText(int32_t command, const TString& text) {
    if (fOwnerDrawn) return;
    TString255 parsed;
    char shortcut = 0;
    ParseMenuItemText(parsed, shortcut, text, false);
    std::string native = parsed.GetText();
    // The new text replaces the whole string, shortcut included, so the shortcut is added again.
    // The accelerator may have been registered by another menu object, hence the search through
    // all of them.
    for (KWinMenu* menu : LiveMenus()) {
        const auto& entries = menu->fAccelerators;
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const TMenuAccelerator& a) {
            return a.command == uint16_t(command) && a.modifier == kCharacterMatch;
        });
        if (entry == entries.end()) continue;
        native += ShortcutText(entry->key);
        break;
    }
    for (SubMenu& sub : fSubMenus) {
        const UINT state = GetMenuState(sub.native, UINT(command), MF_BYCOMMAND);
        if (state == UINT(-1) || (state & MF_OWNERDRAW)) continue;
        // The call sets the flags anew, so the greyed and checked states are carried over.
        ModifyMenu(sub.native, UINT(command), MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                   uintptr_t(uint32_t(command)), native.c_str());
    }
}

bool KWinMenu::GetCommandText(int32_t command, TString& text) {
    char buffer[100] = {};
    // Commands with this bit come from `InsertMenuItem` and encode their own place: 0x8503 is item
    // 3 of menu 5, native position 2.
    if (command & 0x8000) {
        SubMenu* sub = FindSubMenu(int16_t((command >> 8) & 0x7F));
        if (sub) {
            GetMenuString(sub->native, UINT((command & 0xFF) - 1), buffer, int(sizeof buffer), MF_BYPOSITION);
            text.SetText(buffer);
        }
        return false;
    }
    for (SubMenu& sub : fSubMenus) {
        for (int position = 0, count = GetMenuItemCount(sub.native); position < count; ++position) {
            if (GetMenuItemID(sub.native, position) != UINT(command)) continue;
            if (sub.ownerDrawn && size_t(position) < sub.texts.size()) {
                // The 1 steps over the byte that marks a text record.
                CleanItemText(sub.texts[size_t(position)]->c_str() + 1, text);
            } else {
                GetMenuString(sub.native, UINT(position), buffer, int(sizeof buffer), MF_BYPOSITION);
                CleanItemText(buffer, text);
            }
            return true;
        }
    }
    return false;
}

// The first menu that holds the command decides. `found` tells a greyed command from one that
// stands nowhere, as both answer false.
bool KWinMenu::IsCommandEnabled(int32_t command, bool& found) {
    for (SubMenu& sub : fSubMenus) {
        const UINT state = GetMenuState(sub.native, UINT(command), MF_BYCOMMAND);
        if (state == UINT(-1)) continue;
        found = true;
        return (state & MF_GRAYED) == 0;
    }
    found = false;
    return false;
}

// Item numbers are 1-based, native positions 0-based. When the command is in no menu both results
// are 0.
bool KWinMenu::CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) {
    for (SubMenu& sub : fSubMenus) {
        for (int position = 0, count = GetMenuItemCount(sub.native); position < count; ++position) {
            if (GetMenuItemID(sub.native, position) != UINT(command)) continue;
            menu = sub.id;
            item = int16_t(position + 1);
            return true;
        }
    }
    menu = 0;
    item = 0;
    return false;
}

// The reverse of `CommandToMenuItem`. On false `command` is left as it was; an item that opens a
// submenu has no command and gives -1.
bool KWinMenu::MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub || item < 1 || item > GetMenuItemCount(sub->native)) return false;
    command = int32_t(GetMenuItemID(sub->native, item - 1));
    return true;
}

// Only zero or not zero is kept, so `GetMenuValue` answers 1 or 0 and not the value given here.
void KWinMenu::SetMenuValue(int16_t menu, intptr_t value) {
    if (SubMenu* sub = FindSubMenu(menu)) sub->keepInitial = value != 0;
}

intptr_t KWinMenu::GetMenuValue(int16_t menu) {
    SubMenu* sub = FindSubMenu(menu);
    return sub && sub->keepInitial ? 1 : 0;
}

void KWinMenu::InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t flags) {
    const bool withShortcut = flags != 0;
    TString255 parsed;
    char shortcut = 0;
    const bool hasShortcut = ParseMenuItemText(parsed, shortcut, text, withShortcut);
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    const int count = GetMenuItemCount(sub->native);
    // Settled before the command, because a command made up below contains the final position.
    const int at = position < 0 || position > count ? count : position;
    if (command == -1) {
        // The id must fit in the 7 bits the encoding leaves for it.
        if (menu >= 128 || menu < 0) Failure(-1, 0);
        // Menu 5 with the item at position 2 gives (0x85 << 8) | 3 = 0x8503, which
        // `GetCommandText` takes apart again.
        command = ((menu | 0x80) << 8) | (at + 1);
    }
    std::string native = parsed.GetText();
    if (withShortcut && hasShortcut && !sub->ownerDrawn) {
        // `TranslateAccelerators` turns letters into capitals before comparing, so the entry must
        // hold a capital too.
        const auto key = uint8_t(std::toupper(static_cast<unsigned char>(shortcut)));
        AddAccelerator(kCharacterMatch, key, uint16_t(command), WM_COMMAND);
        native += ShortcutText(key);
    }
    PutItem(*sub, at, MF_STRING, uintptr_t(uint32_t(command)), native);
}

void KWinMenu::InsertMenuSeparator(int16_t menu, int16_t position) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    PutItem(*sub, (position & 0x8000) ? -1 : position, MF_SEPARATOR, 0, {});
}

// Returns the id of the submenu, which is how a caller that passed -1 learns the id chosen, or -1
// when there is no free id or no such parent. A submenu already held is reused and not read again.
int16_t KWinMenu::InsertSubMenu(int16_t parentId, const TString& text, int16_t subId, int16_t position) {
    if (subId == -1) {
        TFailureFrame frame;
        try {
            subId = GetFreeMenuID();
            frame.Remove();
        } catch (const TFailure&) { // no free id: no sub-menu
            return -1;
        }
    }
    if (!FindSubMenu(parentId)) return -1;
    if (!FindSubMenu(subId)) {
        NewSubMenu(subId);
        if (KResourceRef cmnu = GetResource('CMNU', subId)) {
            KResourceStream stream(std::move(cmnu));
            AddMenuFromCMNU(stream, -1, false);
        }
    }
    // Looked up only now: making the submenu and reading its own submenus may have moved the
    // records.
    SubMenu* parent = FindSubMenu(parentId);
    const HMENU native = FindSubMenu(subId)->native;
    PutItem(*parent, position, MF_POPUP, reinterpret_cast<uintptr_t>(native), text.GetText());
    return subId;
}

int16_t KWinMenu::AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) {
    return InsertSubMenu(parent, title, menuId, (position & 0x8000) ? int16_t(-1) : position);
}

// Removes one item, 1-based, and with it the submenu it opens: that menu's items, its id and its
// record go as well.
void KWinMenu::DeleteItem(int16_t menuId, int16_t item) {
    SubMenu* parent = FindSubMenu(menuId);
    if (!parent || item < 1 || item > GetMenuItemCount(parent->native)) return;
    const int position = item - 1;
    if (HMENU opened = GetSubMenu(parent->native, position)) {
        const auto record = std::find_if(fSubMenus.begin(), fSubMenus.end(),
                                         [&](const SubMenu& sub) { return sub.native == opened; });
        if (record != fSubMenus.end()) {
            const int16_t subId = record->id;
            // From the last to the first, so the remaining numbers stay right; submenus further
            // down are cleared by the same call.
            for (int last = GetMenuItemCount(opened); last >= 1; --last) DeleteItem(subId, int16_t(last));
            parent = FindSubMenu(menuId);
            // Only detaches the popup, where `DeleteMenu` would destroy it at once; whether it is
            // destroyed depends on `owned`.
            RemoveMenu(parent->native, UINT(position), MF_BYPOSITION);
            auto again = std::find_if(fSubMenus.begin(), fSubMenus.end(),
                                      [&](const SubMenu& sub) { return sub.id == subId; });
            ReleaseMenuID(subId);
            if (again->owned) DestroyMenu(again->native);
            fSubMenus.erase(again);
            // Erasing the record shifted the ones behind it, so the parent is looked up once more.
            parent = FindSubMenu(menuId);
            if (size_t(position) < parent->texts.size()) parent->texts.erase(parent->texts.begin() + position);
            return;
        }
    }
    DeleteMenu(parent->native, UINT(position), MF_BYPOSITION);
    // Keeps the texts in step with the positions. The size test passes over menus that are not
    // owner-drawn, which have no texts.
    if (size_t(position) < parent->texts.size()) parent->texts.erase(parent->texts.begin() + position);
}

// Deletes from the end down to `fromItem`, 1-based, so no number shifts before its turn. A value
// below 1 empties the menu.
void KWinMenu::DeleteMenuItems(int16_t menu, int16_t fromItem) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    for (int item = GetMenuItemCount(sub->native); item >= fromItem && item >= 1; --item)
        DeleteItem(menu, int16_t(item));
}

// 0 stands for an empty menu and for an unknown one; `HoldsMenu` tells them apart.
int16_t KWinMenu::CountMenuItems(int16_t menu) {
    SubMenu* sub = FindSubMenu(menu);
    return sub ? int16_t(GetMenuItemCount(sub->native)) : 0;
}

bool KWinMenu::HoldsMenu(int16_t menu) {
    return FindSubMenu(menu) != nullptr;
}
