// Tests of the web links: how a link text splits into item name and address, where the links go
// in a menu, that every setup enables them, and what choosing one hands to the opener; the links
// come from a 'TBAR' 3010 of a test overlay in front of the program's resource file.
#include "app/TInternetMenuBehavior.h"

#include "app/tests/ProgramScreen.h"
#include "controls/Toolbars.h"
#include "foundation/ResourceFile.h"
#include "foundation/KEventHandler.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "platform/winapi/Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TInternetMenuBehaviorTestFile {

namespace {

using resource_test::Bytes;
using resource_test::Put16;

TEST(LinkText, SplitsAtItsFirstSlash) {
    struct Case {
        std::string text, name, address;
    };
    const std::string longAddress(100, 'a');
    const Case kCases[] = {
        {"Home/https://example.org/x", "Home", "https://example.org/x"},
        {"Docs/", "Docs/", "Docs/"}, // the only '/' ends the text: both get all of it
        {"Plain", "Plain", "Plain"},
        {"a/b/", "a", "b/"},
        {"/rest", "", "rest"},
        {"", "", ""},
        {"Long/" + longAddress, "Long", longAddress.substr(0, 63)}, // cut to what the record holds
    };
    for (const Case& c : kCases) {
        TString255 text(c.text.c_str());
        TString63 name, address;
        SplitLinkText(text, name, address);
        EXPECT_EQ(c.name, name.GetText()) << c.text;
        EXPECT_EQ(c.address, address.GetText()) << c.text;
    }
}

/// 'TBAR' bytes: the name, then per tool its id, key, command and text.
struct Tool {
    int16_t id;
    std::string text;
};
Bytes LinkBar(const std::vector<Tool>& tools) {
    Bytes bytes;
    const auto pstring = [&](const std::string& s) {
        bytes.push_back(uint8_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    };
    pstring("Links");
    Put16(bytes, uint32_t(tools.size()));
    for (const Tool& tool : tools) {
        Put16(bytes, uint16_t(tool.id));
        Put16(bytes, 0);
        Put16(bytes, uint16_t(kAlwaysEnabledToolCommand));
        pstring(tool.text);
    }
    return bytes;
}

std::vector<std::string> gOpened;

/// Hands menu setup's enabling to the bar, as the program's active menus take it.
class TBarEnabler final : public KMenuCommandEnabler {
public:
    explicit TBarEnabler(KMenu& bar) : fBar(bar) {}
    void EnableCommand(int32_t command, bool enable) override { fBar.EnableCommand(command, enable); }

private:
    KMenu& fBar;
};

/// The program's screen with an overlay holding 'TBAR' 3010 in front of its resource file, and a
/// recording menu bar that holds the anchor command 9429 between two others, with a separator
/// below it as in the program's Window menu.
class InternetLinks : public testing::Test {
protected:
    static constexpr int16_t kHome = 9601, kDocs = 9602;
    static constexpr int16_t kMenuNumber = 10004;

    InternetLinks() {
        fProgram = GetAppContext()->GetCurrentChain();
        UseLinkBar(LinkBar({{kHome, "Home/https://example.org/x"}, {kDocs, "Docs/"}}));
        SetMenuActive(&fBar, true);
        SetMenuCommandEnabler(&fEnabler);
        fBar.AddMenu(kMenuNumber, {150, 9429, 1});
        fBar.InsertMenuSeparator(kMenuNumber, 2);
        gOpened.clear();
        SetLinkOpener([](const char* address) { gOpened.emplace_back(address); });
    }
    ~InternetLinks() override {
        SetLinkOpener(nullptr);
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fBar, false);
        RemoveOverlay();
    }
    /// An overlay holding `bar` as 'TBAR' 3010 in front of the program's resource file, in place
    /// of the one before.
    void UseLinkBar(const Bytes& bar) {
        RemoveOverlay();
        fOverlayPath = resource_test::WriteTempFile(
            resource_test::BuildResourceFile({{'TBAR', kInternetLinksToolbar, bar}}), "links.OVR");
        fOverlay = OpenResourceFile(fOverlayPath.c_str());
        fOverlay->SetNextFile(fProgram);
        GetAppContext()->SetCurrentChain(fOverlay);
    }
    void RemoveOverlay() {
        if (!fOverlay) return;
        GetAppContext()->SetCurrentChain(fProgram);
        fOverlay->SetNextFile(nullptr);
        CloseResourceFile(std::exchange(fOverlay, nullptr));
        std::remove(fOverlayPath.c_str());
    }

    /// The texts of the menu's items.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& item : fBar.Menus().front().items) texts.push_back(item.text);
        return texts;
    }

    app_test::TProgramScreen fScreen;
    KResourceFile* fProgram = nullptr;
    KResourceFile* fOverlay = nullptr;
    std::string fOverlayPath;
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fBar{"bar", fLog};
    TBarEnabler fEnabler{fBar};
};

TEST_F(InternetLinks, ADamagedLinkBarFailsAsItEndsEarly) {
    const Bytes whole = LinkBar({{kHome, "Home/https://example.org/x"}});
    for (size_t cut : {size_t(3), size_t(7), size_t(11), size_t(13), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        UseLinkBar(Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut)));
        EXPECT_FAILURE((void)TInternetMenuBehavior(), -39);
    }
    // Group markers are no links.
    UseLinkBar(LinkBar({{kHome, "Home/https://example.org/x"}, {-1, ""}, {kDocs, "Docs/"}}));
    EXPECT_EQ(2u, TInternetMenuBehavior().GetLinks().size());
}

TEST_F(InternetLinks, TheLinksFollowTheSeparatorUnderTheAnchorThenASeparator) {
    TInternetMenuBehavior links;
    links.SetAnchorCommand(9429);
    ASSERT_EQ(2u, links.GetLinks().size());
    links.InsertItems();
    EXPECT_EQ((std::vector<std::string>{"item 150", "item 9429", "-", "Home", "Docs/", "-", "item 1"}),
              Texts());
    const auto& items = fBar.Menus().front().items;
    EXPECT_EQ(kHome, items[3].command);
    EXPECT_EQ(kDocs, items[4].command);
    EXPECT_EQ(3, links.GetInsertPosition());
}

TEST_F(InternetLinks, WithoutTheAnchorsItemNothingIsInserted) {
    TInternetMenuBehavior links;
    links.SetAnchorCommand(9430);
    links.InsertItems();
    EXPECT_EQ((std::vector<std::string>{"item 150", "item 9429", "-", "item 1"}), Texts());
    EXPECT_EQ(-1, links.GetInsertPosition());
}

TEST_F(InternetLinks, EverySetupEnablesTheLinks) {
    TInternetMenuBehavior links;
    links.SetAnchorCommand(9429);
    links.InsertItems();
    for (int pass = 0; pass < 2; ++pass) {
        fBar.BeginSetup();
        links.DoSetupMenus();
        EXPECT_TRUE(fBar.FindItem(kHome)->enabled) << pass;
        EXPECT_TRUE(fBar.FindItem(kDocs)->enabled) << pass;
        EXPECT_FALSE(fBar.FindItem(9429)->enabled) << "only the links";
    }
}

TEST_F(InternetLinks, ChoosingALinkOpensItsAddress) {
    TInternetMenuBehavior links;
    EXPECT_TRUE(links.DoMenuCommand(kHome));
    EXPECT_TRUE(links.DoMenuCommand(kDocs));
    EXPECT_EQ((std::vector<std::string>{"https://example.org/x", "Docs/"}), gOpened);
    gOpened.clear();
    (void)links.DoMenuCommand(150);
    EXPECT_TRUE(gOpened.empty()) << "other commands open nothing";
}

TEST_F(InternetLinks, TheShellGetsTheAddressAsItsOneArgument) {
    // An opener that writes how many arguments it got, then each on a line of its own.
    TempFolder folder{"links-opener"};
    const std::string script = folder.File("opener.sh"), record = folder.File("args.txt");
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record
                          << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    winapi::SetShellOpener(script.c_str());
    SetLinkOpener(nullptr);
    TInternetMenuBehavior links;
    EXPECT_TRUE(links.DoMenuCommand(kHome));
    winapi::WaitForShellOpeners();
    winapi::SetShellOpener(nullptr);
    std::stringstream text;
    text << std::ifstream(record).rdbuf();
    EXPECT_EQ("1\nhttps://example.org/x\n", text.str());
}

} // namespace

} // namespace TInternetMenuBehaviorTestFile
