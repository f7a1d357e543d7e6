// platform/win32/KWinMenu.h - the Win32 menu object and the popup menus of the platform layer.
//
// FIXME: the least form until the menus are built: a menu object keeps sub-menu records (a
// native menu with its id), can take a native menu from outside (a window's system menu) and
// append the items of a 'CMNU' resource to a record, and enables and checks items by command for
// the application's menu setup. The menu bar, accelerators, owner-drawn items, hover opening and
// the popups made at a point come with the menus' own work. Main thread only.
#pragma once

#include "framework/KMenu.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>
#include <vector>

/// The native menu object.
class KWinMenu final : public KMenu {
public:
    /// `menuBar`: the frame's menu bar.
    explicit KWinMenu(bool menuBar);
    /// Native menus registered from outside are forgotten (their items stay); owned ones are
    /// destroyed.
    ~KWinMenu() override;

    void Reset(intptr_t windowValue, bool popup) override;
    void Finish() override;
    /// Greys and unchecks the items of every sub-menu; a registered native menu only from the
    /// count it had when it was registered on.
    void BeginSetup() override;
    void EndSetup() override;
    /// Appends the items of the 'CMNU' stream to the sub-menu of its id (made when there is none).
    void AddMenuFromStream(TStream& stream, int16_t menuNumber, bool popup) override;
    void DrawItem(void* item) override;
    int32_t TrackPopup(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b) override;
    void EnableCommand(int32_t command, bool enable) override;
    void EnableCheckCommand(int32_t command, bool enable, bool check) override;
    void SetCommandText(int32_t command, const TString& text) override;
    bool GetCommandText(int32_t command, TString& text) override;
    bool IsCommandEnabled(int32_t command, bool& found) override;
    bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) override;
    bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) override;
    void SetMenuValue(int16_t menu, intptr_t value) override;
    intptr_t GetMenuValue(int16_t menu) override;
    void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command,
                        int32_t flags) override;
    void InsertMenuSeparator(int16_t menu, int16_t position) override;
    int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) override;
    void DeleteMenuItems(int16_t menu, int16_t fromItem) override;
    int16_t CountMenuItems(int16_t menu) override;

    /// Registers a native menu made elsewhere under `menuId`: its current items are kept out of
    /// the menu setup, and it is never destroyed by this object. -1 raised for a null menu.
    int16_t AddNativeSubMenu(HMENU native, int16_t menuId);

    bool IsMenuBar() const { return fMenuBar; }

private:
    struct SubMenu {
        HMENU native = nullptr;
        int16_t id = 0;
        bool owned = true;
        bool keepInitial = false;
        int32_t initialCount = -1; ///< items before this count are left alone by the setup
    };
    SubMenu* FindSubMenu(int16_t id);

    bool fMenuBar;
    std::vector<SubMenu> fSubMenus;
};

/// The state of the popup menu tracked by the platform layer (the tracking flag itself is the
/// platform state's `popupTracking`).
struct TPopupMenuState {
    int32_t chosenCommand = 0; ///< the command a popup's WM_COMMAND brought
    bool itemSelected = false; ///< an item was selected while the popup was tracked
    /// The window whose own menu bar has a popup open (`TrackPopup`); null when none.
    HWND barOwner = nullptr;
    /// The left or right arrow that ended a menu-bar popup (0 none).
    UINT endingArrowKey = 0;
};
TPopupMenuState& PopupMenuState();

/// Rewrites a key-down that is a shortcut of an enabled menu command into its command message.
/// Nothing here.
void TranslateAccelerators(MSG& message);
/// While a menu bar's popup is open, opens the popup of the bar item under the point. Nothing
/// here.
void HoverOpenPopupMenu(int x, int y);
/// WM_DRAWITEM and WM_MEASUREITEM of owner-drawn menu items. Nothing here.
void DrawMenuItem(const DRAWITEMSTRUCT& item);
void MeasureMenuItem(MEASUREITEMSTRUCT& item);
