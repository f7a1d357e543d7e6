// framework/KMenuDef.h - a menu definition: the items of a menu as popup views and context menus
// keep them, read from a 'CMNU' (see KMenu.h) or built in code.
//
// Each item has a text of at most 31 bytes (longer texts are cut), a 32-bit value, checked and
// enabled flags and a command number (-1: the item's position). Items read from a 'CMNU' keep
// their text as read (the shortcut syntax is the native menu's business), are enabled, checked
// when they carry a mark, and take as value the icon-cache key of icon 256 + their icon number
// with the looks 1, 4 and 64 loaded (0 without an icon). Items are numbered from 1. Main thread.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TString.h"

#include <cstdint>

/// The menu definition.
class KMenuDef {
public:
    /// Empty for -1; otherwise `ReadCMNU`(id).
    explicit KMenuDef(int16_t id);
    KMenuDef(const KMenuDef&) = delete;
    KMenuDef& operator=(const KMenuDef&) = delete;

    int32_t CountItems() const { return fItems.Count(); }
    /// Appends an item whose command is its position.
    void AppendItem(const TString& text, int32_t value, bool checked, bool enabled);
    /// The same, in front of the others.
    void InsertFirstItem(const TString& text, int32_t value, bool checked, bool enabled);
    void RemoveAllItems() { fItems.RemoveAll(); }
    /// Nothing outside 1..count.
    void DeleteItem(int32_t n);
    /// Setters do nothing and queries answer false outside 1..count.
    void SetItemChecked(int32_t n, bool checked);
    void SetItemEnabled(int32_t n, bool enabled);
    bool IsItemChecked(int32_t n) const;
    bool IsItemEnabled(int32_t n) const;
    /// Empty outside 1..count.
    TString31 GetItemText(int32_t n) const;
    /// 0 outside 1..count.
    int32_t GetItemValue(int32_t n) const;
    void SetItemValue(int32_t n, int32_t value);
    /// The item's command number, `n` when it has none; 0 outside 1..count.
    int32_t GetItemCommandNumber(int32_t n) const;
    /// The name later callers know `GetItemCommandNumber` by.
    int32_t GetItemID(int32_t n) const { return GetItemCommandNumber(n); }
    /// Appends the items of 'CMNU' `id`: -5 when it is missing, -39 when it ends early (the
    /// items before stay).
    void ReadCMNU(int16_t id);

private:
    struct TItem {
        char text[32]; // NUL-terminated
        int32_t value;
        uint8_t checked;
        uint8_t enabled;
        int32_t command;
    };
    TItem MakeItem(const TString& text, int32_t value, bool checked, bool enabled, int32_t command) const;
    TItem* Item(int32_t n) const;

    TDynamicArray fItems{sizeof(TItem)};
};
