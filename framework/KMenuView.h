// framework/KMenuView.h - a view that shows a menu: the base of the tool bar's pop-out menu of
// alternatives. It owns the native menu object it shows. Main thread.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class KMenu;

/// The menu view.
class KMenuView : public KView {
public:
    KMenuView() = default;
    /// Deletes the menu object.
    ~KMenuView() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Draws item `index` with its top-left at `position` (port coordinates).
    virtual void DrawItem(int16_t index, Point16 position, bool highlighted) = 0;
    /// A hook for derived views. Nothing here.
    virtual void MenuViewHook();
    /// The menu object; null when none was given.
    virtual KMenu* GetMenuObject();

    // Not virtual --------------------------------------------------------------------------------

    /// Takes the menu object (owned from now on); a previous one is deleted.
    void SetMenuObject(KMenu* menu);
    bool GetFlag() const { return fFlag; }
    void SetFlag(bool flag) { fFlag = flag; }
    int16_t GetMenuID() const { return fMenuId; }
    void SetMenuID(int16_t id) { fMenuId = id; }
    int16_t GetItem() const { return fItem; }
    void SetItem(int16_t item) { fItem = item; }
    int16_t GetCommand() const { return fCommand; }
    void SetCommand(int16_t command) { fCommand = command; }
    /// The palette layout of a menu view shown as a popup of owner-drawn items: the size of one
    /// item and the number of items (the flag tells a single column from a single row).
    void SetItemLayout(int16_t width, int16_t height, int16_t count) {
        fItemWidth = width;
        fItemHeight = height;
        fItemCount = count;
    }
    int16_t GetItemWidth() const { return fItemWidth; }
    int16_t GetItemHeight() const { return fItemHeight; }
    int16_t GetItemCount() const { return fItemCount; }

protected:
    bool fFlag = true;
    int16_t fMenuId = 0;
    int16_t fItem = 0;
    int16_t fCommand = 0;
    int16_t fItemWidth = 0;
    int16_t fItemHeight = 0;
    int16_t fItemCount = 0;
    KMenu* fMenu = nullptr; ///< owned
};
