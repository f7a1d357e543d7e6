// framework/KMenu.h - menus from resources: the abstract native menu object, the set of active
// menus with one vocabulary by command number over all of them, the menu-id table, the readers
// of 'MBAR' and 'CMNU' resources and popup menus made from a 'CMNU'.
//
// Resources (big-endian; counted strings are a length byte and that many characters):
//   'MBAR'  a 16-bit count, then that many 16-bit 'CMNU' ids
//   'CMNU'  menu id (16), width and height (32), procedure id (16), reserved (16), enable flags
//           (32), title (counted string), then items until one with an empty text: text (counted
//           string), icon number (8; 0 none), key equivalent (8), mark (8), style (8), a padding
//           byte when the stream position is then odd, command number (32)
// A resource that ends early, or an 'MBAR' whose count its bytes do not hold, raises -39 before
// anything is built from it; a missing one raises -5.
//
// Item texts: "/" and a character make the character the item's keyboard shortcut, "\" makes the
// next character literal ("\/" shows a slash); a "/" or "\" in the last place, or a zero
// character, ends the text (`ParseMenuItemText`).
//
// Commands that name a menu item directly have bit 15 set, the menu id in bits 8-14 and the item
// number in bits 0-7.
//
// The native menu objects belong to the platform (`KPlatform::NewMenu`). The active set holds
// the menu bar first, then the popup set and the menus windows activate. While a popup made by
// `PopUpMenuFromCMNU` is up, menu setup, enabling and the enabled query reach only that popup.
// `InitMenus` installs the set as the foundation's command enabler (`EnableCommand`). Main
// thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TString.h"

#include <cstdint>

class KFontSpec;
class KMenuDef;
class KPort;
class KWindow;
class TStream;

/// The window menu that the platform's menu bar adds.
constexpr int16_t kWindowMenuId = 5000;
/// Menu ids handed out by the menu-id table: 1 to 127.
constexpr int16_t kMaxMenuID = 127;
/// An item position that appends (bit 15 set).
constexpr int16_t kAppendMenuItem = int16_t(0x8000);

/// The header of a 'CMNU' as read.
struct TMenuResourceHeader {
    int16_t menuId = 0;
    TString255 title;
};

/// One item of a 'CMNU' as read. The text went through `ResolveResourceText`; a first character
/// of 0 became a blank.
struct TMenuResourceItem {
    TString255 text;
    uint8_t icon = 0; ///< 0: none
    uint8_t key = 0;
    uint8_t mark = 0;
    uint8_t style = 0;
    int32_t command = 0;
};

/// Reads the header of a 'CMNU' from the stream's position.
void ReadMenuHeader(TStream& stream, TMenuResourceHeader& header);
/// Reads the next item; false (nothing more read) at the item with an empty text that ends the
/// list.
bool ReadMenuItem(TStream& stream, TMenuResourceItem& item);

/// Copies `text` into `out`; with `parse` a "/" takes the next character as the shortcut (both
/// left out) and a "\" lets the next character through as it is, and a "/" or "\" in the last
/// place ends the copy; a zero character always ends it. Answers whether a shortcut was found
/// (`shortcut` is untouched otherwise). `out` receives what fits its capacity.
bool ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool parse);

/// The abstract native menu object. Menu numbers and ids are 16-bit, item numbers 1-based.
/// Operations in slot order.
class KMenu {
public:
    KMenu() = default;
    /// Leaves the active set (and stops being the menu bar, popup set or modal popup).
    virtual ~KMenu();
    KMenu(const KMenu&) = delete;
    KMenu& operator=(const KMenu&) = delete;

    /// Discards the native menu and starts an empty one (`popup`: a popup menu).
    virtual void Reset(intptr_t windowValue, bool popup) = 0;
    /// Completes the menu: the menu bar adds the window menu and is drawn.
    virtual void Finish() = 0;
    /// Disables and unchecks every item.
    virtual void BeginSetup() = 0;
    virtual void EndSetup() = 0;
    /// Adds the menu of a 'CMNU' stream under the menu number; every item text goes through
    /// `ParseMenuItemText`.
    virtual void AddMenuFromStream(TStream& stream, int16_t menuNumber, bool popup) = 0;
    /// Draws an owner-drawn item (the platform's record of it).
    virtual void DrawItem(void* item) = 0;
    /// Tracks the menu as a popup at the point; answers the chosen command, 0 for none.
    virtual int32_t TrackPopup(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b) = 0;
    /// `ParseMenuItemText` (above).
    virtual bool ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool parse);
    virtual void EnableCommand(int32_t command, bool enable) = 0;
    virtual void EnableCheckCommand(int32_t command, bool enable, bool check) = 0;
    virtual void SetCommandText(int32_t command, const TString& text) = 0;
    /// False when the menu holds no item of the command.
    virtual bool GetCommandText(int32_t command, TString& text) = 0;
    /// `found` tells whether the menu holds an item of the command.
    virtual bool IsCommandEnabled(int32_t command, bool& found) = 0;
    virtual bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) = 0;
    virtual bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) = 0;
    virtual void SetMenuValue(int16_t menu, intptr_t value) = 0;
    virtual intptr_t GetMenuValue(int16_t menu) = 0;
    /// Inserts an item into the menu `menu` (nothing when this object does not hold it).
    /// `position` counts the items that stay in front of the new one, as the native menus count
    /// places: 0 puts it first, n puts it after item n, so that it becomes item `position` + 1;
    /// a negative position (-1, or any with bit 15 set) or one past the last item appends. A
    /// `command` of -1 names the item by its menu and its new item number.
    virtual void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command,
                                int32_t flags) = 0;
    /// A separator at `position`, counted as for `InsertMenuItem`.
    virtual void InsertMenuSeparator(int16_t menu, int16_t position) = 0;
    /// The submenu's item goes into `parent` at `position`, counted as for `InsertMenuItem`.
    /// The submenu's id, or -1 when this menu does not hold the parent.
    virtual int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) = 0;
    /// Deletes the items from item `fromItem` (1-based) on.
    virtual void DeleteMenuItems(int16_t menu, int16_t fromItem) = 0;
    /// 0 when the menu is not one of this object's.
    virtual int16_t CountMenuItems(int16_t menu) = 0;
    /// Whether `menu` is one of this object's, empty or not.
    virtual bool HoldsMenu(int16_t menu);
    /// False.
    virtual bool MenuQuery();
    /// Draws the menu's titles as a menu bar inside a window, in the rectangle of the port with
    /// the text style. Nothing here.
    virtual void DrawMenuBarInWindow(KPort& port, const KFontSpec& textStyle, const Rect16& rect);
    /// Tracks the menu bar drawn by `DrawMenuBarInWindow` from a click on it: opens the popup of
    /// the title under the cursor and posts the chosen command. Nothing here.
    virtual void TrackMenuBarInWindow(KPort& port, const KFontSpec& textStyle);
};

// The active set ----------------------------------------------------------------------------------

/// Makes the menu bar (`NewMenu`(true)) and the popup set (`NewMenu`(false)), activates both,
/// fills the menu-id table with the ids below 128 of every 'CMNU' of the application's resource
/// chain, resets and finishes the popup set, and installs the set as the command enabler. -5
/// when the platform makes no menus.
void InitMenus();
/// The menu bar and the popup set (owned by the application); null before `InitMenus`.
KMenu* GetMenuBar();
KMenu* GetPopupMenus();
/// Makes `menu` the menu bar (a rebuilt bar takes the place of the old one, which stays active
/// until `SetMenuActive` takes it out); the active set is not changed.
void SetMenuBar(KMenu* menu);
/// For each 'CMNU' id i (0-based) of 'MBAR' `mbarId`: `AddMenuFromStream`(its stream, first
/// menu number + i, false). -5 for a missing 'MBAR' or 'CMNU'.
void BuildMenuBar(KMenu& menu, int16_t mbarId, int16_t firstMenuNumber);
/// Takes the menu out of the active set; with `active` puts it back, the menu bar at the front,
/// any other at the end.
void SetMenuActive(KMenu* menu, bool active);
/// Whether a modal popup menu is up (menu setup then reaches only it).
bool HasModalPopup();
/// `BeginSetup` / `EndSetup` of the modal popup, or else of every active menu.
void BeginMenuSetup();
void EndMenuSetup();
/// The modal popup, or else every active menu. (`EnableCommand` is the foundation's.)
void EnableCheckCommand(int32_t command, bool enable, bool check);
/// Every active menu.
void SetCommandText(int32_t command, const TString& text);
/// From the first active menu that holds the command; false (text untouched) when none does.
bool GetCommandText(int32_t command, TString& text);
/// The item text becomes item (`useAlternative` ? `alternative` : `index`) of 'STR#' `listId` in
/// every active menu, and the command is enabled.
void SetCommandTextFromList(int32_t command, int16_t listId, int16_t index, int16_t alternative, bool useAlternative);
/// The modal popup's answer, else that of the first active menu that holds the command; false
/// when none does.
bool IsCommandEnabled(int32_t command);
/// Bit 15 set.
bool IsMenuItemCommand(int32_t command);
/// From the first active menu that holds the command (true), else decoded from its bits (false).
bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item);
/// From the first active menu that holds the item, else 0x8000 | menu x 256 | item.
int32_t MenuItemToCommand(int16_t menu, int16_t item);
/// Every active menu; `position` counts the items in front of the new one (`KMenu::InsertMenuItem`:
/// 0 first, n after item n; negative or bit 15 set appends).
void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t flags);
void InsertMenuSeparator(int16_t menu, int16_t position);
void DeleteMenuItems(int16_t menu, int16_t fromItem);
/// The first active menu that answers an id; `menuId` -1 takes (and reserves) a free id. -1 when
/// no menu holds the parent.
int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position);
/// The first non-zero answer of the active menus.
int16_t CountMenuItems(int16_t menu);

// Menu ids ----------------------------------------------------------------------------------------

/// Ids 1..127 that no 'CMNU' uses are marked reserved or free; others are left alone.
void ReserveMenuID(int16_t id);
void ReleaseMenuID(int16_t id);
/// The lowest id 1..127 that no 'CMNU' uses and nobody reserved; -1 raised when none is left.
int16_t GetFreeMenuID();
/// The height of a menu row in pixels: 15, or in dialog units the system's vertical dialog base
/// unit (computed once).
int16_t GetMenuItemHeight();

// Popup menus -------------------------------------------------------------------------------------

/// Called while a popup is being made, after its items are in, so that the caller adjusts them.
using KPopupMenuCallback = void (*)(void* data);

/// Shows 'CMNU' `menuId` as a popup at the point in the window (null: the frame) and answers the
/// chosen command, 0 for none. The popup is the modal popup while it is up: the callback (may be
/// null) and the application's menu setup adjust and enable its items only. -5 when the 'CMNU'
/// is missing or the platform makes no menus.
int32_t PopUpMenuFromCMNU(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b,
                          KPopupMenuCallback callback, void* callbackData);

/// Shows the items of `definition` as a popup at the point in the window (null: the frame), each
/// with its text, check mark and enabled state, and answers the number of the chosen item (1 to
/// count), 0 for none. The popup is a native menu of its own under a menu id taken for the time
/// (-1 when none is free), outside the active set, so menu setup leaves its items alone. -5 when
/// the platform makes no menus.
int32_t PopUpMenuFromDef(const KMenuDef& definition, KWindow* window, Point16 where);
