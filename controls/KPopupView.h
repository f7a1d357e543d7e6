// controls/KPopupView.h - the popup menu: a native popup over the items of a 'CMNU' menu (or
// items added in code). Its value is the number of the chosen item (1-based). An item whose value
// is not 0 shows that icon; an item "-" is a separator; the indeterminate state shows an item of
// two blanks.
//
// 'View' stream fields after the control's: menu id (16); a short, a short, a byte and a short
// read and ignored; a flag byte and a 4CC read and ignored; the title ('STR#' id and index). The
// items are loaded after the tree is read. Main thread only.
#pragma once

#include "controls/KPlatformControl.h"
#include "framework/KMenuDef.h"

#include <cstdint>
#include <memory>

constexpr OSType kPopupTypeKey = 'popp';
constexpr int32_t kPopupMessage = 11;
/// The item that shows the indeterminate state.
constexpr const char* kIndeterminateItem = "  ";
/// The key that opens the popup from the keyboard (the down arrow).
constexpr uint16_t kDownArrowKey = 31;

/// The popup menu. Registered as "KPopupView", stream key 'popp'.
class KPopupView : public KPlatformControl {
public:
    /// Message 11; an empty item list.
    KPopupView();
    ~KPopupView() override;

    /// The title (for a list id other than -1), the font and the menu's items; then the peer with
    /// the current item in 1..count. Takes no keyboard focus. A failure deletes the popup and
    /// passes on.
    void InitWithMenu(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                      int32_t verticalDeterminer, int16_t menuId, int32_t currentItem, int16_t titleListId,
                      int16_t titleIndex, const KFontSpec& font);
    /// Replaces the items by those of 'CMNU' `menuId` (-5 when missing), selects item 1 and
    /// remakes the peer.
    void LoadMenu(int16_t menuId, bool redraw);

    // Items --------------------------------------------------------------------------------------

    /// The peer's value.
    int32_t GetCurrentItem();
    /// Clamped to 1..count.
    void SetCurrentItem(int32_t item, bool redraw);
    int16_t CountItems() override;
    /// Empty for an item outside 1..count.
    void GetItemText(int16_t item, TString& text) override;
    /// The item's command number, the item number when it has none; 0 outside 1..count.
    int32_t GetItemCommand(int32_t item) const;
    /// The item's icon id (0: none).
    void SetItemValue(int32_t item, int32_t icon, bool redraw);
    /// An enabled item without icon, at the end or in front; item 1 becomes current.
    void AppendItem(const TString& text, bool redraw);
    void InsertFirstItem(const TString& text, bool redraw);
    /// Nothing outside 1..count; item 1 becomes current.
    void DeleteItem(int32_t item, bool redraw);
    /// Value 1, range 0 to 0.
    void RemoveAllItems(bool redraw);

    // Overrides ----------------------------------------------------------------------------------

    /// The down arrow opens the popup as a click at (5, 5); other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// The platform control's answer; never in a floating window.
    bool CanBeTarget() override;
    OSType GetTypeKey() override;
    /// Loads the menu when there are no items yet.
    void DoPostCreate(KContentHandler* document) override;
    /// Remakes the peer.
    void Open() override;
    /// Remakes the peer on entering a window.
    void WindowChanged(KWindow* window) override;
    /// The platform control's focus and a drawable rectangle that is not empty.
    bool Focus(bool setClip, KPort* port) override;
    /// The font (and, dimmed, the light text colour), then the platform control's drawing.
    void Draw(KPort& port, const Rect32& area) override;
    /// The native popup tracks the choice; the value follows the peer's.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void ReadFields(TStream& stream) override;
    /// Turning on appends the item "  " (unless it is last already) and selects the last item.
    void SetIndeterminate(bool indeterminate, bool redraw) override;
    /// Sets the font on the port first (the native popup measures its items with it); the range
    /// is 1 to the item count.
    void CreatePeer(const TString& title, int32_t value, int32_t minimum, int32_t maximum,
                    int32_t kind) override;

    // Virtual operations added -------------------------------------------------------------------

    /// -1: the content rectangle's height; outside 1..count and separators 0; otherwise the
    /// larger of 15 and the icon's height.
    int16_t GetItemHeight(int16_t item) override;
    /// Draws an item of the open popup (icon and text, selected or dimmed looks).
    void DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) override;
    /// Deletes the peer and makes a new one for the current items.
    virtual void RebuildPeer();

    const TString63& GetTitle() const { return fTitle; }
    int16_t GetMenuId() const { return fMenuId; }

private:
    bool IsSeparator(int16_t item);

    TString63 fTitle;
    int16_t fMenuId = -1;
    std::unique_ptr<KMenuDef> fItems; ///< owned
};
