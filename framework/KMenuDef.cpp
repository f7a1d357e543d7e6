// framework/KMenuDef.cpp - menu definitions.
#include "framework/KMenuDef.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KMenu.h"

#include <algorithm>
#include <cstring>

namespace {

/// Icons of 'CMNU' items are icon families from this id on.
constexpr int32_t kMenuIconBase = 256;
constexpr int16_t kMenuIconVariants = kIconNormal | kIconDisabled | kIconSelected;

} // namespace

KMenuDef::KMenuDef(int16_t id) {
    if (id != -1) ReadCMNU(id);
}

KMenuDef::TItem KMenuDef::MakeItem(const TString& text, int32_t value, bool checked, bool enabled,
                                   int32_t command) const {
    TItem item{};
    // The item starts zeroed and at most 31 bytes are copied, so the last of the 32 stays NUL: a
    // 40-byte text keeps its first 31 bytes.
    std::memcpy(item.text, text.GetText(), size_t(std::min(text.GetByteLength(), int32_t(sizeof item.text) - 1)));
    item.value = value;
    item.checked = checked;
    item.enabled = enabled;
    item.command = command;
    return item;
}

KMenuDef::TItem* KMenuDef::Item(int32_t n) const {
    // Setters write through this pointer, so it must address the stored record and not a copy.
    // Callers test it for null, which is how a position outside the list is caught.
    return reinterpret_cast<TItem*>(fItems.Get(n));
}

void KMenuDef::AppendItem(const TString& text, int32_t value, bool checked, bool enabled) {
    const TItem item = MakeItem(text, value, checked, enabled, -1);
    // Positions count from 1, so the slot after the last is Count() + 1: with three items the new
    // one becomes item 4.
    fItems.InsertAt(fItems.Count() + 1, &item);
}

void KMenuDef::InsertFirstItem(const TString& text, int32_t value, bool checked, bool enabled) {
    const TItem item = MakeItem(text, value, checked, enabled, -1);
    // Every later item moves up by one, and with it the command number of those that store -1.
    fItems.InsertFirst(&item);
}

void KMenuDef::DeleteItem(int32_t n) {
    if (Item(n)) fItems.DeleteAt(n);
}

void KMenuDef::SetItemChecked(int32_t n, bool checked) {
    if (TItem* item = Item(n)) item->checked = checked;
}

void KMenuDef::SetItemEnabled(int32_t n, bool enabled) {
    if (TItem* item = Item(n)) item->enabled = enabled;
}

bool KMenuDef::IsItemChecked(int32_t n) const {
    const TItem* item = Item(n);
    return item && item->checked;
}

bool KMenuDef::IsItemEnabled(int32_t n) const {
    const TItem* item = Item(n);
    return item && item->enabled;
}

TString31 KMenuDef::GetItemText(int32_t n) const {
    const TItem* item = Item(n);
    return item ? TString31(item->text) : TString31();
}

int32_t KMenuDef::GetItemValue(int32_t n) const {
    const TItem* item = Item(n);
    return item ? item->value : 0;
}

void KMenuDef::SetItemValue(int32_t n, int32_t value) {
    if (TItem* item = Item(n)) item->value = value;
}

int32_t KMenuDef::GetItemCommandNumber(int32_t n) const {
    const TItem* item = Item(n);
    if (!item) return 0;
    // The position is looked up at query time, not stored: item 3 with -1 answers 3, with command
    // 500 it answers 500.
    return item->command == -1 ? n : item->command;
}

void KMenuDef::ReadCMNU(int16_t id) {
    KResourceRef resource = GetResource('CMNU', id);
    if (!resource) {
        Failure(-5, 0);
        return;
    }
    // The stream takes over the resource here; `resource` must not be used afterwards.
    KResourceStream stream(std::move(resource));
    TMenuResourceHeader header;
    ReadMenuHeader(stream, header);
    TMenuResourceItem read;
    // Each item is appended as soon as it is read, behind those already in the list, so calling
    // this twice adds to the menu and does not replace it.
    while (ReadMenuItem(stream, read)) {
        // Icon 3 loads family 259; icon number 0 means no icon and leaves the cache alone.
        const int32_t value = read.icon ? GetIconCache().LoadIcon(kMenuIconBase + read.icon, kMenuIconVariants) : 0;
        const TItem item = MakeItem(read.text, value, read.mark != 0, true, read.command);
        fItems.InsertAt(fItems.Count() + 1, &item);
    }
}
