// platform/win32/KWinMenu.h - the Win32 menu object and the popup menus of the platform layer.
//
// A menu object builds native menus and sub-menus from 'CMNU' resources, keeps an accelerator
// table from the items' shortcut keys, and draws items owner-drawn where asked (the window menu
// 'CMNU' 5000 that the menu bar adds, and popups made from resources). Key-downs become
// commands through the accelerators of every live menu object. The popups made at a point (from
// a menu definition, from a registered sub-menu) and the owner-drawn item drawing live here too.
// Main thread only.
#pragma once

#include "framework/KMenu.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KMenuDef;
class KMenuView;

/// An accelerator entry: `modifier` is 0 (none), a virtual key that must be held (`VK_CONTROL`
/// ...) or `kCharacterMatch` (Ctrl held, `key` is the character code made by
/// `TranslateAccelerators`); `message` is WM_COMMAND or WM_SYSCOMMAND with `command`.
struct TMenuAccelerator {
    uint16_t modifier = 0;
    uint16_t key = 0;
    uint16_t command = 0;
    uint16_t message = 0;
};
constexpr uint16_t kCharacterMatch = 0xFFFF;

/// The native menu object.
class KWinMenu final : public KMenu {
public:
    /// `menuBar`: the frame's menu bar, which gets Ctrl+F4 (close) and Ctrl+F6 (next window).
    explicit KWinMenu(bool menuBar);
    /// Releases the sub-menus' ids; registered native menus are forgotten (their items stay),
    /// owned ones destroyed; the native menu is taken off the frame when it is its menu.
    ~KWinMenu() override;

    /// `windowValue`: the framework window the menu belongs to (0 none); `ownerDrawn`: items are
    /// appended owner-drawn. A menu-bar object takes over the current menu bar's native menu,
    /// keeping its bitmap items (a maximised MDI child's); others start an empty menu.
    void Reset(intptr_t windowValue, bool ownerDrawn) override;
    /// The menu bar's installation: 'CMNU' 5000 (when present) owner-drawn, the standard
    /// accelerators, the native menu set on the frame window. Nothing for other objects.
    void Finish() override;
    /// Greys and unchecks the items of every sub-menu; a registered native menu only from the
    /// count it had when it was registered on.
    void BeginSetup() override;
    /// Enables the items of owner-drawn menus, the items that open sub-menus and the native
    /// menu's own items.
    void EndSetup() override;
    /// Reads a 'CMNU' stream into the sub-menu of its id (made when there is none); a bar
    /// menu (not `popup`) is inserted into the native menu after the previous one.
    void AddMenuFromStream(TStream& stream, int16_t menuNumber, bool popup) override;
    void DrawItem(void* item) override;
    /// The titles of the native menu as a menu bar: the rectangle filled with the menu colour,
    /// each title from x = left + 3 as wide as its text + 1 and a menu row - 1 high, the next 5
    /// pixels after the text's end (the text style plain from Windows 4.00 on). The titles'
    /// places are kept, on the screen too, for `TrackMenuBarInWindow`.
    void DrawMenuBarInWindow(KPort& port, const KFontSpec& textStyle, const Rect16& rect) override;
    /// Opens the popup of the title under the cursor under it, highlighted meanwhile; arrow keys
    /// and `HoverOpenPopupMenu` move on to other titles; a second click on an open title closes
    /// it. The chosen command is posted to the window as WM_COMMAND. Not re-entered.
    void TrackMenuBarInWindow(KPort& port, const KFontSpec& textStyle) override;
    /// `TrackSubMenu` of the menu id.
    int32_t TrackPopup(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b) override;
    /// Unless `raw`, every "&" is doubled first, so that it shows as typed.
    bool ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool raw) override;
    void EnableCommand(int32_t command, bool enable) override;
    void EnableCheckCommand(int32_t command, bool enable, bool check) override;
    /// Nothing for owner-drawn objects; the shortcut's name follows a tab when an accelerator
    /// has the command.
    void SetCommandText(int32_t command, const TString& text) override;
    /// A command with bit 15 names the item directly: its native text, answer false. Otherwise
    /// the item's text without "&" and the part from the tab on; false when none has it.
    bool GetCommandText(int32_t command, TString& text) override;
    bool IsCommandEnabled(int32_t command, bool& found) override;
    bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) override;
    bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) override;
    /// The keep-initial flag of the sub-menu.
    void SetMenuValue(int16_t menu, intptr_t value) override;
    intptr_t GetMenuValue(int16_t menu) override;
    /// `flags` nonzero: the text's shortcut becomes an accelerator and is shown. Position -1 (or
    /// bit 15) appends; command -1 makes ((menu | 0x80) << 8) | item, -1 raised for a menu id
    /// of 128 or above.
    void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command,
                        int32_t flags) override;
    void InsertMenuSeparator(int16_t menu, int16_t position) override;
    /// `menuId` -1 takes a free id; a new sub-menu reads 'CMNU' of its id when there is one.
    int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) override;
    void DeleteMenuItems(int16_t menu, int16_t fromItem) override;
    int16_t CountMenuItems(int16_t menu) override;
    bool HoldsMenu(int16_t menu) override;

    /// Registers a native menu made elsewhere under `menuId`: its current items are kept out of
    /// the menu setup, and it is never destroyed by this object. -1 raised for a null menu.
    int16_t AddNativeSubMenu(HMENU native, int16_t menuId);
    /// Deletes the 1-based item; a sub-menu it opens goes with all its items and its id.
    void DeleteItem(int16_t menuId, int16_t item);
    /// The native popup of a sub-menu; null when none.
    HMENU GetSubMenuHandle(int16_t menuId);

    /// The title of the drawn menu bar at the screen point; -1 when none.
    int BarItemAt(POINT screen) const;
    bool IsMenuBar() const { return fMenuBar; }
    HMENU GetNativeMenu() const { return fNative; }
    const std::vector<TMenuAccelerator>& GetAccelerators() const { return fAccelerators; }

private:
    struct SubMenu {
        HMENU native = nullptr;
        int16_t id = 0;
        bool ownerDrawn = false;
        bool keepInitial = false;
        int32_t initialCount = -1; ///< items before this count are left alone by the setup
        bool owned = true;
        int16_t barPosition = -1;
        bool notInBar = false;
        /// The owner-drawn items' text records by position (byte 1, the text, 0); empty for
        /// plain items and separators.
        std::vector<std::unique_ptr<std::string>> texts;
    };
    SubMenu* FindSubMenu(int16_t id);
    SubMenu& NewSubMenu(int16_t id);
    void FreeSubMenus();
    void AddBarAccelerators();
    void AddAccelerator(uint16_t modifier, uint16_t key, uint16_t command, uint16_t message);
    /// Puts an item (text with its shortcut name) at `position` (-1 appends).
    void PutItem(SubMenu& sub, int position, UINT flags, uintptr_t id, const std::string& text);
    void AddMenuFromCMNU(TStream& stream, int16_t position, bool withoutShortcuts);
    int16_t InsertSubMenu(int16_t parentId, const TString& text, int16_t subId, int16_t position);
    /// The window that shows the menu bar drawn inside it (the frame when none).
    HWND BarWindow() const;
    void DrawBarItem(KPort& port, size_t index, bool highlighted);

    bool fOwnerDrawn = false;
    intptr_t fWindowValue = 0;
    HMENU fNative = nullptr;
    std::vector<SubMenu> fSubMenus;
    bool fReadingOwnerDrawn = false;
    bool fMenuBar;
    std::vector<TMenuAccelerator> fAccelerators;
    /// The titles of the menu bar drawn inside a window: in the port and on the screen.
    struct BarItem {
        Rect16 inPort;
        RECT onScreen{};
        std::string text;
    };
    std::vector<BarItem> fBarItems;
    int fOpenBarItem = -1;       ///< the title whose popup was opened last (-1 none)
    uint32_t fClosedTick = 0;    ///< when that popup closed
};

/// The state of the popup menu tracked by the platform layer (the tracking flag itself is the
/// platform state's `popupTracking`).
struct TPopupMenuState {
    int32_t chosenCommand = 0; ///< the command a popup's WM_COMMAND brought
    bool itemSelected = false; ///< an item was selected while the popup was tracked
    /// The window whose own menu bar has a popup open; null when none.
    HWND barOwner = nullptr;
    /// The left or right arrow that ended a menu-bar popup (0 none).
    UINT endingArrowKey = 0;
    /// The menu object whose bar (drawn inside `barOwner`) has a popup open, and that title's
    /// screen rectangle.
    KWinMenu* barMenu = nullptr;
    RECT barItemRect{};
    bool buttonReleased = false; ///< the left button went up while the bar popup was open
    bool reopen = false;         ///< a bar popup is to be opened (again) under the cursor
    bool barTracking = false;    ///< `TrackMenuBarInWindow` runs
    /// The frame's current menu bar object; null when none.
    KWinMenu* currentMenuBar = nullptr;
    /// Where the next bar menu goes in the menu bar (-1: first).
    int barInsertIndex = -1;
};
TPopupMenuState& PopupMenuState();

/// "\t", item 1 to 4 of 'STR#' 252 chosen by the key (below 32 counts as key + 256: 32-95 item
/// 1, 96-159 item 2, 160-223 item 3, from 224 item 4), then ((key + 32) mod 64) + 32.
std::string ShortcutText(int key);
/// Rewrites a key-down that is a shortcut of a menu command into its command message (a
/// disabled command only when the message is WM_SYSCOMMAND); one for the MDI client goes to the
/// active MDI child.
void TranslateAccelerators(MSG& message);
/// While the popup of a menu bar drawn inside a window is open: notes a released left button;
/// with the button held over another title (screen point), closes the popup by clicks posted
/// there so that the bar's loop opens that title's popup.
void HoverOpenPopupMenu(int x, int y);
/// WM_DRAWITEM and WM_MEASUREITEM of owner-drawn menu items (text and palette records); an
/// owner-drawn combo box item is measured 0 high.
void DrawMenuItem(const DRAWITEMSTRUCT& item);
void MeasureMenuItem(MEASUREITEMSTRUCT& item);
/// Tracks the native popup at the window's client point (null: the frame) and destroys it.
/// With `returnCommand` (from Windows 4.00 on) the command is answered directly; otherwise it
/// comes as WM_COMMAND. 0 when nothing was chosen.
int32_t TrackNativePopup(HWND window, HMENU menu, int x, int y, bool returnCommand);
/// A popup of the definition's items at the window's client point (null: the frame); answers
/// the chosen 1-based item, 0 when none.
int32_t ShowPopupMenu(const KMenuDef& definition, HWND window, int x, int y);
/// Tracks sub-menu `menuId` of the menu object at the point in the window (null: the frame);
/// answers the chosen command, 0 when nothing was chosen or the sub-menu does not exist.
int32_t TrackSubMenu(KWinMenu& menu, int16_t menuId, KWindow* window, Point16 where);
/// A popup of the palette view's items (owner-drawn by the view, ids from 1; one column when the
/// view's flag is set, else one row) at the window's client point (null: the frame); answers
/// the chosen item, 0 when none.
int32_t ShowPalettePopup(KMenuView& palette, HWND window, int x, int y);
