// framework/KMenu.cpp - menus from resources and the active menu set.
#include "framework/KMenu.h"

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KMenuDef.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

/// What the menu-id table knows of an id.
enum class MenuIdUse : uint8_t { Free = 0, Resource = 1, Reserved = 2 };

/// Enables commands for the foundation's handlers through the active set.
class TMenuSetEnabler final : public KMenuCommandEnabler {
public:
    void EnableCommand(int32_t command, bool enable) override;
};

// The three menu pointers own nothing: `~KMenu` clears whichever names the dying menu. `ids` is
// indexed by the menu id itself, so entry 0 is never used and each access needs the `IsTableId`
// range.
struct TMenuState {
    KMenu* menuBar = nullptr;
    KMenu* popupSet = nullptr;
    KMenu* modalPopup = nullptr;
    TPointerList active;
    MenuIdUse ids[kMaxMenuID + 1] = {};
    TMenuSetEnabler enabler;
    int16_t itemHeight = 0; // 0 until computed
};

// Made on the first call and never deleted, so a menu destroyed late in the process can still
// reach the state from its destructor.
TMenuState& State() {
    static TMenuState* state = new TMenuState; // lives as long as the process
    return *state;
}

// `index` counts from 1, so the loops over the set run from 1 up to and including `Count()`.
KMenu* ActiveAt(int32_t index) {
    return static_cast<KMenu*>(State().active.At(index));
}

/// The menus that setup, enabling and the enabled query reach: the modal popup alone while it is
/// up, else every active menu.
template <class Action>
void ForEachEnablingTarget(Action action) {
    TMenuState& state = State();
    // The modal popup is in the active set as well. Returning here gives it the action once and
    // keeps the menus behind it untouched.
    if (state.modalPopup) {
        action(*state.modalPopup);
        return;
    }
    for (int32_t i = 1; i <= state.active.Count(); ++i) action(*ActiveAt(i));
}

// Unlike `ForEachEnablingTarget`, this takes no notice of the modal popup: texts and item changes
// reach the menus behind it too, so they are up to date when it goes.
template <class Action>
void ForEachActive(Action action) {
    for (int32_t i = 1; i <= State().active.Count(); ++i) action(*ActiveAt(i));
}

// The bounds test for `ids`; larger ids, such as `kWindowMenuId`, have no entry there.
bool IsTableId(int16_t id) {
    return id >= 1 && id <= kMaxMenuID;
}

/// The resource chain whose 'CMNU' ids are never handed out: the application's, or else the
/// current one.
KResourceFile* MenuResourceChain() {
    if (KApplication* application = GetApplication(); application && application->GetResourceChain())
        return application->GetResourceChain();
    KAppContext* context = GetAppContext();
    return context ? context->GetCurrentChain() : nullptr;
}

// Callers still test the answer for null before they use it.
KResourceRef GetMenuResource(OSType type, int16_t id) {
    KResourceRef resource = GetResource(type, id);
    if (!resource) Failure(-5, 0);
    return resource;
}

} // namespace

// The foundation's `EnableCommand` arrives here once `InitMenus` has installed the enabler, and so
// obeys the modal popup like `EnableCheckCommand`.
void TMenuSetEnabler::EnableCommand(int32_t command, bool enable) {
    ForEachEnablingTarget([&](KMenu& menu) { menu.EnableCommand(command, enable); });
}

// Resource readers

void ReadMenuHeader(TStream& stream, TMenuResourceHeader& header) {
    // Only the id and the title are kept. The four locals just carry the stream over the 12 bytes
    // between them (4 + 2 + 2 + 4).
    int32_t size = 0, enableFlags = 0;
    int16_t procedure = 0, reserved = 0;
    ReadShort(stream, header.menuId);
    ReadLong(stream, size);
    ReadShort(stream, procedure);
    ReadShort(stream, reserved);
    ReadLong(stream, enableFlags);
    ReadPString(stream, header.title);
}

bool ReadMenuItem(TStream& stream, TMenuResourceItem& item) {
    ReadPString(stream, item.text);
    // The end of the list is judged by the stored length, before the text is resolved, so a text
    // that resolves to nothing does not end the list.
    const int32_t length = item.text.GetByteLength();
    if (length == 0) return false;
    // `ParseMenuItemText` stops at a zero character, so a leading zero would hide the whole text.
    // The bytes 0, 'A', 'b' become " Ab" here.
    if (item.text.GetText()[0] == 0) {
        char bytes[255];
        std::memcpy(bytes, item.text.GetText(), size_t(length)); // whole: the text holds a zero
        bytes[0] = ' ';
        item.text.SetBytes(bytes, length);
    }
    ResolveResourceText(item.text);
    ReadByte(stream, item.icon);
    ReadByte(stream, item.key);
    ReadByte(stream, item.mark);
    ReadByte(stream, item.style);
    // What counts is the position in the stream, not the length of the item. An item "Open"
    // starting at an even position takes 1 + 4 + 4 = 9 bytes, so one padding byte follows and the
    // command starts at offset 10.
    if (stream.GetPosition() % 2 != 0) {
        uint8_t padding = 0;
        ReadByte(stream, padding);
    }
    ReadLong(stream, item.command);
    return true;
}

// With `parse`, "Cut/X" gives "Cut", the shortcut 'X' and true; "R\/W" gives "R/W" and false.
// Without `parse` both markers are copied like other characters. The result is gathered in
// `copied` and `out` is written only after the scan, so `out` may be the same string as `text`.
bool ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool parse) {
    const char* source = text.GetText();
    const int32_t length = text.GetByteLength();
    std::vector<char> copied;
    bool hasShortcut = false;
    for (int32_t i = 0; i < length && source[i] != 0; ++i) {
        const char c = source[i];
        if (parse && (c == '/' || c == '\\')) {
            if (i + 1 >= length) break; // a marker in the last place ends the text
            if (c == '/') {
                // The increment steps over the shortcut so that it is not copied. The scan goes on
                // behind it, so of several shortcuts the last one wins: "Undo/Z/Y" answers 'Y'.
                shortcut = source[++i];
                hasShortcut = true;
                continue;
            }
            copied.push_back(source[++i]);
            continue;
        }
        copied.push_back(c);
    }
    out.SetText("");
    out.Append(TString255(copied.data(), int32_t(std::min<size_t>(copied.size(), 255))));
    return hasShortcut;
}

// KMenu Definition

KMenu::~KMenu() {
    // Clears every role the menu had, so that the state keeps no pointer to a deleted menu.
    // Deleting a popup is therefore enough to end its modal state. `SetMenuActive` calls no method
    // of the menu, which matters because the derived part is already gone.
    TMenuState& state = State();
    if (state.menuBar == this) state.menuBar = nullptr;
    if (state.popupSet == this) state.popupSet = nullptr;
    if (state.modalPopup == this) state.modalPopup = nullptr;
    SetMenuActive(this, false);
}

// The leading `::` picks the free function; without it the call would find this method again and
// recurse without end.
bool KMenu::ParseMenuItemText(TString& out, char& shortcut, const TString& text, bool parse) {
    return ::ParseMenuItemText(out, shortcut, text, parse);
}

bool KMenu::MenuQuery() {
    return false;
}

bool KMenu::HoldsMenu(int16_t menu) {
    // A menu object that cannot tell an empty menu from a missing one.
    return CountMenuItems(menu) != 0;
}

void KMenu::DrawMenuBarInWindow(KPort&, const KFontSpec&, const Rect16&) {}

void KMenu::TrackMenuBarInWindow(KPort&, const KFontSpec&) {}

// The active set

void InitMenus() {
    TMenuState& state = State();
    // Both menus are held by local owners until both exist, so a failure on the second one frees
    // the first and leaves the state as it was.
    std::unique_ptr<KMenu> menuBar(FailIfNull(NewMenu(true)));
    std::unique_ptr<KMenu> popupSet(FailIfNull(NewMenu(false)));
    state.menuBar = menuBar.release();
    state.popupSet = popupSet.release();
    // `menuBar` must be stored before this call: `SetMenuActive` compares with it to put the bar
    // at the front.
    SetMenuActive(state.menuBar, true);
    SetMenuActive(state.popupSet, true);

    // The table starts afresh, so reservations made before this call are forgotten. Then every
    // file of the chain is walked, and ids outside 1 to 127 are passed over.
    for (MenuIdUse& use : state.ids) use = MenuIdUse::Free;
    for (KResourceFile* file = MenuResourceChain(); file; file = file->GetNextFile()) {
        const int32_t count = file->CountResources('CMNU');
        for (int32_t i = 1; i <= count; ++i) {
            KResourceRef menu = file->GetIndexedResource('CMNU', int16_t(i));
            if (menu && IsTableId(menu->GetId())) state.ids[menu->GetId()] = MenuIdUse::Resource;
        }
    }

    state.popupSet->Reset(0, true);
    state.popupSet->Finish();
    // The enabler is part of the process-long state, so the pointer handed over stays valid.
    SetMenuCommandEnabler(&state.enabler);
}

KMenu* GetMenuBar() {
    return State().menuBar;
}

KMenu* GetPopupMenus() {
    return State().popupSet;
}

// To get a new bar to the front of the active set, call this first and `SetMenuActive` after it.
// The old bar is not deleted here.
void SetMenuBar(KMenu* menu) {
    State().menuBar = menu;
}

// Only adds menus; `Reset` before and `Finish` after are left to the caller. With a first number
// of 10 and the ids {3, 7}, 'CMNU' 3 becomes menu number 10 and 'CMNU' 7 number 11.
void BuildMenuBar(KMenu& menu, int16_t mbarId, int16_t firstMenuNumber) {
    KResourceRef bar = GetMenuResource('MBAR', mbarId);
    if (!bar) return;
    // The whole list is read before any menu is added.
    std::vector<int16_t> ids;
    {
        KResourceStream stream(bar);
        int16_t count = 0;
        ReadShort(stream, count);
        // Checked before the list is allocated, since a negative count would turn into a huge
        // size. In an 'MBAR' of 8 bytes 6 are left after the count: a count of 3 fits, a count of
        // 4 needs 8 and fails.
        if (count < 0 || int64_t(count) * 2 > int64_t(stream.GetLength()) - stream.GetPosition()) {
            Failure(kResourceFileDamaged, 0);
            return;
        }
        ids.resize(size_t(count));
        for (int16_t& id : ids) ReadShort(stream, id);
    }
    // Menus go in one at a time, so when a later 'CMNU' is missing, those before it are already in
    // `menu`.
    for (size_t i = 0; i < ids.size(); ++i) {
        KResourceRef cmnu = GetMenuResource('CMNU', ids[i]);
        if (!cmnu) return;
        KResourceStream stream(std::move(cmnu));
        menu.AddMenuFromStream(stream, int16_t(firstMenuNumber + int32_t(i)), false);
    }
}

// The order of the set decides who answers first in queries such as `GetCommandText` and
// `CommandToMenuItem`, so the menu bar goes before all others.
void SetMenuActive(KMenu* menu, bool active) {
    TMenuState& state = State();
    // Removing first keeps a menu from being listed twice; activating it again moves it to the
    // end. The menu need not be in the set: `~KMenu` also comes here for popups that were never
    // active.
    state.active.Remove(menu);
    if (!active || !menu) return;
    if (menu == state.menuBar) state.active.InsertAt(1, menu);
    else state.active.Append(menu);
}

bool HasModalPopup() {
    return State().modalPopup != nullptr;
}

// Setup runs in the order `BeginMenuSetup`, enabling calls, `EndMenuSetup`. Items that nobody
// enables in between stay disabled and unchecked.
void BeginMenuSetup() {
    ForEachEnablingTarget([](KMenu& menu) { menu.BeginSetup(); });
}

void EndMenuSetup() {
    ForEachEnablingTarget([](KMenu& menu) { menu.EndSetup(); });
}

void EnableCheckCommand(int32_t command, bool enable, bool check) {
    ForEachEnablingTarget([&](KMenu& menu) { menu.EnableCheckCommand(command, enable, check); });
}

void SetCommandText(int32_t command, const TString& text) {
    ForEachActive([&](KMenu& menu) { menu.SetCommandText(command, text); });
}

bool GetCommandText(int32_t command, TString& text) {
    for (int32_t i = 1; i <= State().active.Count(); ++i)
        if (ActiveAt(i)->GetCommandText(command, text)) return true;
    return false;
}

void SetCommandTextFromList(int32_t command, int16_t listId, int16_t index, int16_t alternative, bool useAlternative) {
    TString255 text;
    GetIndexedString(text, listId, useAlternative ? alternative : index);
    SetCommandText(command, text);
    // While a modal popup is up the new text reaches every active menu, but this enables the
    // command in the popup only.
    EnableCommand(command, true);
}

// `found` tells "disabled here" from "not here": the first menu that holds the command ends the
// search, even when its item is disabled. The modal popup's answer is final even if it lacks the
// command.
bool IsCommandEnabled(int32_t command) {
    TMenuState& state = State();
    bool found = false;
    if (state.modalPopup) return state.modalPopup->IsCommandEnabled(command, found);
    for (int32_t i = 1; i <= state.active.Count(); ++i) {
        const bool enabled = ActiveAt(i)->IsCommandEnabled(command, found);
        if (found) return enabled;
    }
    return false;
}

bool IsMenuItemCommand(int32_t command) {
    return (command & 0x8000) != 0;
}

bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) {
    for (int32_t i = 1; i <= State().active.Count(); ++i)
        if (ActiveAt(i)->CommandToMenuItem(command, menu, item)) return true;
    // The outputs are set even though the answer is false. The mask 0x7F drops bit 15: 0x8305
    // gives menu 3, item 5.
    menu = int16_t((command >> 8) & 0x7F);
    item = int16_t(command & 0xFF);
    return false;
}

int32_t MenuItemToCommand(int16_t menu, int16_t item) {
    int32_t command = 0;
    for (int32_t i = 1; i <= State().active.Count(); ++i)
        if (ActiveAt(i)->MenuItemToCommand(menu, item, command)) return command;
    // The reverse of the decoding in `CommandToMenuItem`: menu 3, item 5 gives 0x8305. Only 7 bits
    // of the menu and 8 of the item are kept, so larger numbers do not come back unchanged.
    return 0x8000 | (menu & 0x7F) << 8 | (item & 0xFF);
}

void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t flags) {
    ForEachActive([&](KMenu& m) { m.InsertMenuItem(menu, text, position, command, flags); });
}

void InsertMenuSeparator(int16_t menu, int16_t position) {
    ForEachActive([&](KMenu& m) { m.InsertMenuSeparator(menu, position); });
}

void DeleteMenuItems(int16_t menu, int16_t fromItem) {
    ForEachActive([&](KMenu& m) { m.DeleteMenuItems(menu, fromItem); });
}

int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) {
    const bool chooseId = menuId == -1;
    // The id is only looked up here. It is reserved once a menu has accepted the submenu, so a
    // parent that nobody holds uses up no id. An id chosen by the caller is not reserved.
    if (chooseId) menuId = GetFreeMenuID();
    for (int32_t i = 1; i <= State().active.Count(); ++i) {
        const int16_t answer = ActiveAt(i)->AddSubmenu(parent, title, menuId, position);
        if (answer == -1) continue;
        if (chooseId) ReserveMenuID(answer);
        return answer;
    }
    return -1;
}

// A count of 0 means an empty menu or one the object does not hold, so the search goes on past it.
int16_t CountMenuItems(int16_t menu) {
    for (int32_t i = 1; i <= State().active.Count(); ++i)
        if (const int16_t count = ActiveAt(i)->CountMenuItems(menu)) return count;
    return 0;
}

// Menu ids

void ReserveMenuID(int16_t id) {
    // Ids found in 'CMNU' resources keep their mark whatever is reserved or released, so they are
    // never handed out. The range test must come first, as it guards the index.
    if (IsTableId(id) && State().ids[id] != MenuIdUse::Resource) State().ids[id] = MenuIdUse::Reserved;
}

void ReleaseMenuID(int16_t id) {
    if (IsTableId(id) && State().ids[id] != MenuIdUse::Resource) State().ids[id] = MenuIdUse::Free;
}

// Does not reserve the id: two calls in a row answer the same one, so a caller that keeps it must
// call `ReserveMenuID`.
int16_t GetFreeMenuID() {
    for (int16_t id = 1; id <= kMaxMenuID; ++id)
        if (State().ids[id] == MenuIdUse::Free) return id;
    Failure(-1, 0);
    return -1;
}

int16_t GetMenuItemHeight() {
    TMenuState& state = State();
    // Once a height is stored, later changes to the dialog units or the platform are not seen. The
    // 16 below is deliberately not stored, so the next call asks again.
    if (state.itemHeight == 0) {
        if (!UseDialogUnits()) {
            state.itemHeight = 15;
        } else if (KPlatform* platform = GetPlatform()) {
            int16_t horizontal = 0, vertical = 0;
            platform->GetDialogBaseUnits(horizontal, vertical);
            state.itemHeight = vertical;
        } else {
            return 16; // the standard dialog font's, until a platform answers
        }
    }
    return state.itemHeight;
}

// Popup menus

int32_t PopUpMenuFromCMNU(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b,
                          KPopupMenuCallback callback, void* callbackData) {
    TMenuState& state = State();
    delete state.modalPopup; // clears the modal popup
    std::unique_ptr<KMenu> popup(FailIfNull(NewMenu(false)));
    // Set before the menu is filled, so that the callback and `SetupMenus` below already work on
    // this popup alone.
    state.modalPopup = popup.get();
    // Membership of the active set lets the callback reach the popup through `InsertMenuItem`,
    // `SetCommandText` and the other functions that go over that set.
    SetMenuActive(popup.get(), true);

    popup->Reset(reinterpret_cast<intptr_t>(window), true);
    KResourceRef cmnu = GetMenuResource('CMNU', menuId);
    if (!cmnu) return 0;
    {
        KResourceStream stream(std::move(cmnu));
        popup->AddMenuFromStream(stream, 0, true);
    }
    popup->Finish();

    // The callback comes before the setup, so commands of items it adds are enabled by the same
    // `SetupMenus` call.
    if (callback) callback(callbackData);
    if (KApplication* application = GetApplication()) application->SetupMenus();
    // Whatever happens, the popup goes at the end: it stops being modal and active.
    return TrackSubMenu(*popup, menuId, window, where, a, b);
}

int32_t PopUpMenuFromDef(const KMenuDef& definition, KWindow* window, Point16 where) {
    const int16_t menuId = GetFreeMenuID();
    ReserveMenuID(menuId);
    // Gives the id back on every way out, failures included. It is declared before `popup`, so the
    // native menu is destroyed first and its id becomes free only afterwards.
    struct TReleaseId {
        int16_t id;
        ~TReleaseId() { ReleaseMenuID(id); }
    } release{menuId};

    // The definition as the bytes of a 'CMNU' (see the top of KMenu.h), commands 1 to count.
    std::vector<uint8_t> bytes;
    // Writes the highest byte first, as the resource readers expect: `put(0x1234, 2)` appends
    // 0x12, then 0x34.
    auto put = [&bytes](uint32_t value, int size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
    };
    // The length must fit its one byte, so longer texts are cut at 255 bytes.
    auto putText = [&bytes](const char* text) {
        const size_t length = std::min<size_t>(std::strlen(text), 255);
        bytes.push_back(uint8_t(length));
        bytes.insert(bytes.end(), text, text + length);
    };
    put(uint16_t(menuId), 2);
    put(0, 4);          // width and height
    put(0, 2);          // procedure
    put(0, 2);          // reserved
    put(0xFFFFFFFF, 4); // enable flags
    putText("");
    const int32_t count = definition.CountItems();
    for (int32_t n = 1; n <= count; ++n) {
        putText(definition.GetItemText(n).GetText());
        put(0, 4); // icon, key, mark, style
        // Must match the padding rule of `ReadMenuItem`; the stream starts at the first byte, so
        // the size so far is its position. The header takes 15 bytes and an item "Red" 8 more: 23
        // is odd, so a zero is added and the command starts at 24.
        if (bytes.size() % 2 != 0) bytes.push_back(0);
        put(uint32_t(n), 4);
    }
    // The empty text that ends the item list.
    putText("");

    std::unique_ptr<KMenu> popup(FailIfNull(NewMenu(false)));
    popup->Reset(reinterpret_cast<intptr_t>(window), true);
    {
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), 1);
        popup->AddMenuFromStream(stream, 0, true);
    }
    popup->Finish();
    // Called on the popup itself, because the free `EnableCheckCommand` goes over the active set
    // and would miss it.
    for (int32_t n = 1; n <= count; ++n)
        popup->EnableCheckCommand(n, definition.IsItemEnabled(n), definition.IsItemChecked(n));
    const int32_t chosen = TrackSubMenu(*popup, menuId, window, where, 0, 0);
    // Commands were numbered like the items, so the chosen command is already the answer; anything
    // outside 1 to `count` is answered as no choice.
    return chosen >= 1 && chosen <= count ? chosen : 0;
}
