// app/TInternetMenuBehavior.cpp
#include "app/TInternetMenuBehavior.h"

#include "controls/ToolKeys.h"
#include "controls/Toolbars.h"
#include "foundation/KEventHandler.h"
#include "framework/KMenu.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <utility>

namespace {

/// Hands the address to the shell as the one document to open; nothing else is added to it.
void OpenWithShellOpen(const char* address) {
    (void)ShellExecute(GetDesktopWindow(), "open", address, nullptr, nullptr, SW_SHOW);
}

TLinkOpener gLinkOpener = &OpenWithShellOpen;

/// `count` bytes of `text` from the 0-based `from`, cut to what `out` holds.
void CopyBytes(TString& out, const TString& text, int32_t from, int32_t count) {
    out.SetBytes(text.GetText() + from, std::min(count, out.GetCapacity()));
}

} // namespace

void SplitLinkText(const TString& text, TString& name, TString& address) {
    const int32_t length = text.GetByteLength();
    const char* bytes = text.GetText();
    const char* slash = std::find(bytes, bytes + length, '/');
    const int32_t at = int32_t(slash - bytes);
    if (at >= length - 1) { // no '/', or only as the last character
        CopyBytes(name, text, 0, length);
        CopyBytes(address, text, 0, length);
        return;
    }
    CopyBytes(name, text, 0, at);
    CopyBytes(address, text, at + 1, length - at - 1);
}

TLinkOpener SetLinkOpener(TLinkOpener opener) {
    return std::exchange(gLinkOpener, opener ? opener : &OpenWithShellOpen);
}

TInternetMenuBehavior::TInternetMenuBehavior() : KBehavior(kInternetMenuBehaviorId) {
    const KToolIdList tools = MakeToolWindow(kInternetLinksToolbar);
    for (int16_t tool : tools.GetIds()) {
        TString255 text;
        int16_t command = 0;
        if (!GetToolName(tool, text, command)) continue;
        TInternetLink link;
        link.command = tool;
        TString63 name;
        SplitLinkText(text, name, link.address);
        // The name becomes menu text as the menu bar prepares it; no shortcut is taken from it.
        char shortcut = 0;
        if (KMenu* bar = GetMenuBar())
            bar->ParseMenuItemText(link.name, shortcut, name, false);
        else
            link.name.Assign(name);
        fLinks.push_back(link);
    }
}

void TInternetMenuBehavior::InsertItems() {
    int16_t menu = 0, item = 0;
    // Without the anchor's item there is no place for the links (its decoded bits name none).
    if (!CommandToMenuItem(fAnchorCommand, menu, item)) return;
    if (fNeedsPosition) {
        fInsertPosition = int16_t(item + fAnchorOffset);
        fNeedsPosition = 0;
    }
    int16_t position = fInsertPosition;
    for (const TInternetLink& link : fLinks) InsertMenuItem(menu, link.name, position++, link.command, 0);
    if (!fLinks.empty()) InsertMenuSeparator(menu, position);
}

void TInternetMenuBehavior::DoSetupMenus() {
    KBehavior::DoSetupMenus();
    for (const TInternetLink& link : fLinks) EnableCommand(link.command, true);
}

bool TInternetMenuBehavior::DoMenuCommand(int32_t command) {
    for (const TInternetLink& link : fLinks)
        if (link.command == command) {
            gLinkOpener(link.address.GetText());
            return true;
        }
    return KBehavior::DoMenuCommand(command);
}
