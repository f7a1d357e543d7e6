// app/TInternetMenuBehavior.h - the application behaviour that adds web links to a menu.
//
// The links are the tools of 'TBAR' 3010, read as the resource holds them: each tool's text is
// split at its first '/' into the item name (before) and the address (after); a text without
// '/', or whose only '/' ends it, is both name and address. After each menu-bar build the names
// are inserted, with the tools' ids as their commands, after the item that follows the anchor
// command's item (its separator in the program's menu), followed by a separator. Every link is
// enabled in each menu setup; choosing one hands its address to the link opener, which by
// default gives it to the shell as one argument. Main thread.
#pragma once

#include "foundation/KBehavior.h"
#include "foundation/TString.h"

#include <cstdint>
#include <vector>

/// The behaviour's id.
constexpr OSType kInternetMenuBehaviorId = 'inet';
/// The tool bar that lists the links.
constexpr int16_t kInternetLinksToolbar = 3010;

/// One link: its menu command, the address it opens and its item name.
struct TInternetLink {
    int16_t command = 0;
    TString63 address;
    TString63 name;
};

/// Splits a link text at its first '/': the part before is the name, the part after the
/// address. A text without '/', or with '/' only as its last character, is both.
void SplitLinkText(const TString& text, TString& name, TString& address);

/// Opens an address; the default hands it to the shell's "open" as one argument.
using TLinkOpener = void (*)(const char* address);
/// Installs the opener (null: the default); answers the previous one.
TLinkOpener SetLinkOpener(TLinkOpener opener);

class TInternetMenuBehavior : public KBehavior {
public:
    /// Reads the links of 'TBAR' 3010: -5 when the resource is missing, -39 when it ends early.
    /// No anchor command yet; the position is computed on the first insertion.
    TInternetMenuBehavior();

    void SetAnchorCommand(int32_t command) { fAnchorCommand = command; }
    int32_t GetAnchorCommand() const { return fAnchorCommand; }

    /// Inserts the link names one item below the anchor command's item (at the position found
    /// the first time), then a separator when there is a link. Nothing while no menu holds the
    /// anchor.
    void InsertItems();
    /// The next behaviour's setup, then every link command enabled.
    void DoSetupMenus() override;
    /// A link's command opens its address and is taken; others go to the next behaviour.
    bool DoMenuCommand(int32_t command) override;

    const std::vector<TInternetLink>& GetLinks() const { return fLinks; }
    /// Where the first link goes, as `InsertMenuItem` counts positions (the items in front of
    /// it): the anchor's item number plus 1; -1 before the first insertion.
    int16_t GetInsertPosition() const { return fInsertPosition; }

private:
    std::vector<TInternetLink> fLinks;
    int32_t fAnchorCommand = 0;
    int16_t fInsertPosition = -1;
    uint8_t fNeedsPosition = 1;
    int16_t fAnchorOffset = 1;
};
