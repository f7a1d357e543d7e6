// app/TInternetMenuBehavior.cpp
#include "app/TInternetMenuBehavior.h"

#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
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

/// A tool of a 'TBAR' as the resource holds it: its id and its text, unparsed.
struct TToolText {
    int16_t id = 0;
    TString255 text;
};

/// The tools of 'TBAR' `id` in order, group and alternative markers left out: the name (a
/// length byte and characters), a count, then per tool its id, key and command (16-bit each)
/// and its text. -5 when the resource is missing, -39 when it ends early.
std::vector<TToolText> ReadToolTexts(int16_t id) {
    KResourceRef resource = GetResource('TBAR', id);
    if (!resource) Failure(-5, 0);
    const uint8_t* bytes = resource->GetData();
    const size_t size = size_t(std::max(resource->GetSize(), 0));
    size_t at = 0;
    const auto need = [&](size_t count) {
        if (!bytes || size - at < count || at > size) Failure(-39, 0);
    };
    const auto read16 = [&] {
        need(2);
        const auto value = int16_t(uint16_t(bytes[at] << 8 | bytes[at + 1]));
        at += 2;
        return value;
    };
    const auto readText = [&](TString& text) {
        need(1);
        const size_t length = bytes[at++];
        need(length);
        text.SetBytes(bytes + at, int32_t(length));
        at += length;
    };
    TString255 name;
    readText(name);
    const int16_t count = read16();
    std::vector<TToolText> tools;
    for (int16_t i = 0; i < count; ++i) {
        TToolText tool;
        tool.id = read16();
        (void)read16(); // key
        (void)read16(); // command
        readText(tool.text);
        if (tool.id > 0) tools.push_back(tool);
    }
    return tools;
}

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
    for (const TToolText& tool : ReadToolTexts(kInternetLinksToolbar)) {
        TInternetLink link;
        link.command = tool.id;
        TString63 name;
        SplitLinkText(tool.text, name, link.address);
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
