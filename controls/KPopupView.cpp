// controls/KPopupView.cpp - the popup menu.
#include "controls/KPopupView.h"

#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"

#include <algorithm>

namespace {

// The floor for a row's height in GetItemHeight; an icon taller than 15 raises its row above it.
constexpr int16_t kMinimumItemHeight = 15;
constexpr int16_t kIconLeft = 3;
constexpr int16_t kTextAfterIcon = 6;
constexpr int16_t kTextOneLineCentred = 2 | 4 | 8;

} // namespace

// The item list exists from construction on, so most methods here use fItems without a null check.
// It starts with -1, the same value fMenuId has before a menu is named.
KPopupView::KPopupView() : fItems(std::make_unique<KMenuDef>(-1)) {
    fMessage = kPopupMessage;
}

KPopupView::~KPopupView() = default;

// The title, font and items are all in place before the base InitWith runs, because that call is
// handed the title and takes the item count as the control's maximum. Loading the items afterwards
// would give it a range of 1 to 0.
void KPopupView::InitWithMenu(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                              int32_t verticalDeterminer, int16_t menuId, int32_t currentItem,
                              int16_t titleListId, int16_t titleIndex, const KFontSpec& font) {
    if (titleListId != -1) GetIndexedString(fTitle, titleListId, titleIndex);
    fFont = font;
    fMenuId = menuId;
    fItems->RemoveAllItems();
    fItems->ReadCMNU(menuId);
    KPlatformControl::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, fTitle,
                               currentItem, 1, fItems->CountItems(), kPopupPeer);
    fAcceptsFocus = false;
}

void KPopupView::LoadMenu(int16_t menuId, bool redraw) {
    fItems->RemoveAllItems();
    fItems->ReadCMNU(menuId);
    // The value goes back to 1 before RebuildPeer, which passes GetValue() on to the new peer. A
    // choice of item 7 in the old menu thus does not carry over into a new menu of 3 items.
    SetValues(1, 1, fItems->CountItems(), redraw);
    RebuildPeer();
}

void KPopupView::RebuildPeer() {
    delete fPeer;
    // Cleared before CreatePeer so that fPeer does not point at the deleted peer while the new one
    // is being made, or if making it fails. Deleting a null peer does nothing, so this also works
    // before the first peer exists.
    fPeer = nullptr;
    CreatePeer(fTitle, GetValue(), 1, fItems->CountItems(), kPopupPeer);
    InvalidateAll();
}

void KPopupView::CreatePeer(const TString& title, int32_t value, int32_t minimum, int32_t maximum, int32_t kind) {
    if (KPort* port = GetPort()) port->SetFont(fFont);
    KPlatformControl::CreatePeer(title, value, minimum, maximum, kind);
    // Set once more after the base call, so the range comes from the item list whatever minimum
    // and maximum the caller passed.
    SetValues(value, 1, fItems->CountItems(), false);
}

int32_t KPopupView::GetCurrentItem() {
    return GetPeerValue();
}

void KPopupView::SetCurrentItem(int32_t item, bool redraw) {
    SetValue(item, redraw);
}

int16_t KPopupView::CountItems() {
    // Capped before narrowing: 40000 items answer 32767, where a bare cast would wrap to -25536.
    return static_cast<int16_t>(std::min<int32_t>(fItems->CountItems(), 0x7FFF));
}

int32_t KPopupView::GetItemCommand(int32_t item) const {
    return fItems ? fItems->GetItemCommandNumber(item) : 0;
}

void KPopupView::GetItemText(int16_t item, TString& text) {
    text.Assign(fItems->GetItemText(item));
}

void KPopupView::SetItemValue(int32_t item, int32_t icon, bool redraw) {
    fItems->SetItemValue(item, icon);
    if (redraw) InvalidateAll();
}

// The new range makes item 1 current, as do insertion and deletion. A caller that wants to keep
// the choice must note the item beforehand and select it again, allowing for a shift of one after
// an insertion in front.
void KPopupView::AppendItem(const TString& text, bool redraw) {
    fItems->AppendItem(text, 0, false, true);
    SetValues(1, 1, fItems->CountItems(), redraw);
}

void KPopupView::InsertFirstItem(const TString& text, bool redraw) {
    fItems->InsertFirstItem(text, 0, false, true);
    SetValues(1, 1, fItems->CountItems(), redraw);
}

void KPopupView::DeleteItem(int32_t item, bool redraw) {
    fItems->DeleteItem(item);
    SetValues(1, 1, fItems->CountItems(), redraw);
}

void KPopupView::RemoveAllItems(bool redraw) {
    fItems->RemoveAllItems();
    SetValues(1, 0, 0, redraw);
}

bool KPopupView::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != kDownArrowKey) return KView::DoKeyEvent(event);
    DoMouseDown({5, 5}, event, nullptr);
    return true;
}

bool KPopupView::CanBeTarget() {
    if (!KPlatformControl::CanBeTarget()) return false;
    KWindow* window = GetWindow();
    return !(window && window->IsFloating());
}

OSType KPopupView::GetTypeKey() {
    return kPopupTypeKey;
}

void KPopupView::DoPostCreate(KContentHandler* document) {
    KPlatformControl::DoPostCreate(document);
    // ReadFields leaves the list empty, so a popup read from a stream gets the items of fMenuId
    // here. Items added in code before this point are kept, since the count is then not 0.
    if (fItems->CountItems() == 0) LoadMenu(fMenuId, false);
}

void KPopupView::Open() {
    KView::Open();
    RebuildPeer();
}

void KPopupView::WindowChanged(KWindow* window) {
    KView::WindowChanged(window);
    // On leaving a window the argument is null and the present peer is left alone.
    if (window) RebuildPeer();
}

bool KPopupView::Focus(bool setClip, KPort* port) {
    // The base call comes first, so whatever it sets up stays in place even when an empty drawable
    // rectangle turns the answer to false.
    return KPlatformControl::Focus(setClip, port) && !GetDrawableRect().IsEmpty();
}

void KPopupView::Draw(KPort& port, const Rect32& area) {
    port.SetFont(fFont);
    if (fDimmed) port.SetTextColor(GetUIDefaults().light);
    KPlatformControl::Draw(port, area);
}

bool KPopupView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // When focusing fails, the port may still need the popup's font for measuring the items, so it
    // is set here directly.
    if (!Focus(true, nullptr)) {
        if (KPort* port = GetPort()) port->SetFont(fFont);
    }
    KPlatformControl::DoMouseDown(point, event, data);
    // Taken after the base call returns, when the peer holds the final choice. The shift undoes
    // the peer's scaling: with a shift of 0, item 3 stays 3.
    fValue = static_cast<int32_t>(GetPeerValue()) << fRangeShift;
    return true;
}

// The fields are read strictly in sequence. The ignored ones must still be read at their exact
// widths, or the title that follows would start at the wrong byte.
void KPopupView::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    int16_t ignoredShort = 0;
    uint8_t ignoredByte = 0;
    OSType ignoredType = 0;
    ReadShort(stream, fMenuId);
    ReadShort(stream, ignoredShort);
    ReadShort(stream, ignoredShort);
    ReadByte(stream, ignoredByte);
    ReadShort(stream, ignoredShort);
    ReadByte(stream, ignoredByte);
    ReadOSType(stream, ignoredType);
    ReadTitle(stream, fTitle);
    RemoveAllItems(false);
}

void KPopupView::SetIndeterminate(bool indeterminate, bool redraw) {
    if (indeterminate) {
        const int32_t count = fItems->CountItems();
        // An empty list is tested first, so the text of item 0 is not asked for. With 3 items the
        // blank one becomes item 4; a second call finds it last and adds nothing. Turning the
        // state off leaves it in the list, where CountItems still counts it.
        if (count == 0 || !fItems->GetItemText(count).Equals(TString63(kIndeterminateItem))) {
            fItems->AppendItem(TString63(kIndeterminateItem), 0, false, true);
            // Must come before the selection below: CreatePeer widens the range to the new count,
            // and without that the value would be held at the old last item.
            RebuildPeer();
        }
        SetCurrentItem(fItems->CountItems(), false);
    }
    KControl::SetIndeterminate(indeterminate, redraw);
}

bool KPopupView::IsSeparator(int16_t item) {
    return fItems->GetItemText(item).Equals(TString63("-"));
}

int16_t KPopupView::GetItemHeight(int16_t item) {
    if (item == -1) {
        Rect32 content;
        GetContentRect(content);
        return static_cast<int16_t>(content.bottom - content.top);
    }
    // The range is checked before IsSeparator, so the text is read just for items that exist.
    if (item < 1 || item > fItems->CountItems() || IsSeparator(item)) return 0;
    int16_t width = 0, height = 0;
    if (const int32_t icon = fItems->GetItemValue(item)) GetIconCache().GetIconSize(icon, width, height);
    return std::max(kMinimumItemHeight, height);
}

void KPopupView::DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) {
    if (IsSeparator(item)) return;
    const KUIDefaults& defaults = GetUIDefaults();
    const TString31 text = fItems->GetItemText(item);
    // A text that starts with a blank counts as none, which keeps the indeterminate item's two
    // blanks from being drawn as text.
    const bool hasText = text.GetByteLength() > 0 && text.GetText()[0] != ' ';
    Rect16 textRect = rect;
    if (const int32_t icon = fItems->GetItemValue(item)) {
        if (selected)
            port.FillRectRGB(rect, defaults.selection.red, defaults.selection.green, defaults.selection.blue);
        else
            EraseRect(port, rect);
        int16_t width = 0, height = 0;
        GetIconCache().GetIconSize(icon, width, height);
        Rect16 iconRect;
        if (hasText) {
            // Centred vertically: a 16-pixel icon in a 20-pixel row starts 2 below the top. At 16
            // wide it spans left + 3 to left + 19, and the text begins at left + 25.
            const int16_t top = static_cast<int16_t>(rect.top + (rect.bottom - rect.top - height) / 2);
            iconRect = {top, static_cast<int16_t>(rect.left + kIconLeft), static_cast<int16_t>(top + height),
                        static_cast<int16_t>(rect.left + kIconLeft + width)};
            textRect.left = static_cast<int16_t>(iconRect.right + kTextAfterIcon);
        } else {
            const int16_t top = static_cast<int16_t>(rect.top + (rect.bottom - rect.top - height) / 2);
            // Without text the icon is centred both ways: 16 wide in a 100-pixel row, it starts at
            // left + 42.
            const int16_t left = static_cast<int16_t>(rect.left + (rect.right - rect.left - width) / 2);
            iconRect = {top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
        }
        // Dimmed outranks selected for the icon, while the text colour below tests selected first.
        const int16_t variant = fDimmed ? kIconDisabled : selected ? kIconSelected : kIconNormal;
        GetIconCache().DrawIconVariant(port, iconRect, icon, variant, false);
    }
    if (!hasText) return;
    port.SetFont(fFont);
    if (selected)
        port.FillRectRGB(textRect, defaults.selection.red, defaults.selection.green, defaults.selection.blue);
    else
        EraseRect(port, textRect);
    port.SetTextColor(selected ? defaults.selectionText : fDimmed ? defaults.greyText : defaults.buttonText);
    port.DrawText(textRect, text, 0, kTextOneLineCentred);
    // Puts the normal text colour back, so a selected or dimmed item does not colour what is drawn
    // in this port next.
    port.SetTextColor(defaults.buttonText);
}
