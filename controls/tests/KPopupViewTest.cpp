// The popup menu: items from a 'CMNU', the current item kept within them, the indeterminate item,
// item heights and the drawing of an item.
#include "controls/KPopupView.h"

#include "controls/KScrollBar.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

namespace KPopupViewTestFile {

using namespace control_test;

namespace {

/// A 'CMNU' 128 of five items, the fourth a separator, and a 'STR#' 300 with the title.
std::vector<resource_test::Resource> PopupResources() {
    // The blank that starts the last title matters: the drawing test relies on such an item not
    // being drawn.
    return {{'CMNU', 128, menu_test::CMNU(128, "Sizes", {{"Small"}, {"Medium"}, {"Large"}, {"-"}, {" Other"}})},
            {'STR#', 300, resource_test::StringList({"&Size"})}};
}

// The resource chain must be in place before this is called, because the menu 128 and the title,
// string 1 of list 300, are looked up there. The pane holds the popup, so the tests do not delete
// it.
KPopupView* NewPopup(KView* superview, int32_t current = 2) {
    auto* popup = new KPopupView;
    popup->InitWithMenu(superview, {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent, 128, current, 300, 1,
                        KFontSpec());
    return popup;
}

// Items count from 1; item 0 gives an empty text.
std::string TextOf(KPopupView& popup, int16_t item) {
    TString255 text;
    popup.GetItemText(item, text);
    return text.GetText();
}

TEST(KPopupView, TakesTheItemsOfItsMenuAndKeepsTheCurrentItemWithinThem) {
    TControlScene scene;
    TResourceChain chain(PopupResources());
    KPopupView* popup = NewPopup(scene.pane);
    EXPECT_EQ(5, popup->CountItems());
    EXPECT_EQ("Medium", TextOf(*popup, 2));
    EXPECT_EQ("", TextOf(*popup, 0));
    EXPECT_STREQ("&Size", popup->GetTitle().GetText());
    EXPECT_EQ(2, popup->GetCurrentItem());
    EXPECT_FALSE(popup->AcceptsFocus());
    EXPECT_EQ(kPopupPeer, PeerOf(*popup).GetType());
    EXPECT_EQ(5, PeerOf(*popup).GetMaximum());

    // Item 9 is past the end of the five items, so the last one is taken instead.
    popup->SetCurrentItem(9, false);
    EXPECT_EQ(5, popup->GetCurrentItem());
}

TEST(KPopupView, TheIndeterminateStateAddsOneBlankItemAndSelectsIt) {
    TControlScene scene;
    TResourceChain chain(PopupResources());
    KPopupView* popup = NewPopup(scene.pane);
    // The blank item goes after the five real ones, so it becomes item 6 and their numbers stay
    // the same.
    popup->SetIndeterminate(true, false);
    EXPECT_EQ(6, popup->CountItems());
    // Two blanks, not an empty text: an empty one is also what a number without an item gives, as
    // for item 0.
    EXPECT_EQ("  ", TextOf(*popup, 6));
    EXPECT_EQ(6, popup->GetCurrentItem());
    EXPECT_EQ(6, PeerOf(*popup).GetMaximum()) << "the peer was remade for the new item";
    EXPECT_TRUE(popup->IsIndeterminate());

    popup->SetIndeterminate(true, false);
    EXPECT_EQ(6, popup->CountItems()) << "no second blank item";
    popup->SetIndeterminate(false, false);
    EXPECT_FALSE(popup->IsIndeterminate());
}

TEST(KPopupView, ItemsAddedAndRemovedInCodeResetTheCurrentItem) {
    TControlScene scene;
    TResourceChain chain(PopupResources());
    // The current item starts at 3, so that the reset to 1 after the append can be seen.
    KPopupView* popup = NewPopup(scene.pane, 3);
    popup->AppendItem(TString255("Huge"), false);
    EXPECT_EQ(6, popup->CountItems());
    EXPECT_EQ(1, popup->GetValue());
    EXPECT_EQ(6, popup->GetMaximum());
    popup->InsertFirstItem(TString255("Tiny"), false);
    EXPECT_EQ("Tiny", TextOf(*popup, 1));
    // The list now runs Tiny, Small, Medium and so on, seven items in all. Deleting item 2 takes
    // Small out, which moves Medium up to 2 and leaves six.
    popup->DeleteItem(2, false);
    EXPECT_EQ("Medium", TextOf(*popup, 2));
    EXPECT_EQ(6, popup->CountItems());
    // A number past the end is ignored and deletes nothing.
    popup->DeleteItem(40, false);
    EXPECT_EQ(6, popup->CountItems());
    popup->RemoveAllItems(false);
    EXPECT_EQ(0, popup->CountItems());
    EXPECT_EQ(0, popup->GetMaximum());
}

TEST(KPopupView, ItemHeights) {
    TControlScene scene;
    TResourceChain chain(PopupResources());
    KPopupView* popup = NewPopup(scene.pane);
    popup->SetMargins({2, 0, 3, 0}, false);
    const struct {
        int16_t item, height;
    } cases[] = {{-1, 15}, {0, 0}, {1, 15}, {4, 0}, {5, 15}, {6, 0}};
    // Items 1 and 5 have a text and take the full height, and so does -1. The separator, item 4,
    // takes none, nor do 0 and 6, which lie outside the five items.
    for (const auto& c : cases) EXPECT_EQ(c.height, popup->GetItemHeight(c.item)) << c.item;
}

TEST(KPopupView, DrawsAnItemInTheSelectionLooksAndNothingForASeparator) {
    // The defaults changed below are shared by the whole program. This guard is declared first so
    // that it is destroyed last, after the scene and its popup.
    TSavedUIDefaults saved;
    TControlScene scene;
    TResourceChain chain(PopupResources());
    // The three colours share no number, so each entry in the port's log shows which default it
    // came from.
    GetUIDefaults().selection = {1, 2, 3};
    GetUIDefaults().selectionText = {4, 5, 6};
    GetUIDefaults().buttonText = {7, 8, 9};
    KPopupView* popup = NewPopup(scene.pane);
    TControlPort& port = scene.Port();
    const Rect16 rect{0, 0, 15, 100};

    // Both items are drawn as selected, yet not even the selection's fill may appear. This runs
    // first, while the log is still empty, because the later check compares the whole log.
    popup->DrawItem(4, port, rect, true);
    popup->DrawItem(5, port, rect, true); // text that begins with a blank is not drawn
    EXPECT_TRUE(port.fDrawing.empty());

    // The order counts: the fill must come before the text or it would cover it, and the button
    // text colour is set again at the end so that later drawing does not go on in the selection's
    // colour.
    popup->DrawItem(1, port, rect, true);
    EXPECT_EQ((std::vector<std::string>{"fill 0 0 15 100 1 2 3", "color 4 5 6", "text 0 0 15 100 Small",
                                        "color 7 8 9"}),
              port.fDrawing);
}

TEST(KPopupView, IsReadFromAViewStreamAndLoadsItsMenuAfterwards) {
    TControlScene scene;
    // The class has to be registered before the tree is made, since the stream names it only by
    // its text.
    RegisterStandardControls();
    ControlDescription description;
    description.view.className = "KPopupView";
    description.view.id = 'pop1';
    description.view.size = {20, 120};
    // The fields carry no names, so their order and widths must match what the popup reads; one
    // wrong width would shift all that follow. The first short comes back as the menu id, and 300
    // and 1 find the title.
    description.classFields = [](TObjectStreamWriter& w) {
        w.WriteShort(128);
        w.WriteShort(1);
        w.WriteShort(2);
        w.WriteByte(3);
        w.WriteShort(4);
        w.WriteByte(5);
        w.WriteOSType('xxxx');
        w.WriteShort(300);
        w.WriteShort(1);
    };
    auto resources = PopupResources();
    resources.push_back({'View', 200, PaneResource({description})});
    TResourceChain chain(resources);
    // The tree is made without a superview, so the test owns the pane, and the popup goes with it.
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* popup = dynamic_cast<KPopupView*>(pane->FindSubView('pop1'));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(128, popup->GetMenuId());
    EXPECT_EQ(5, popup->CountItems());
    EXPECT_EQ(1, popup->GetCurrentItem());
    // The mnemonic is the letter after the ampersand in "&Size", which shows that the title was
    // loaded as well.
    EXPECT_EQ('S', popup->GetMnemonic());
    ASSERT_NE(nullptr, popup->GetPeer());
    EXPECT_EQ(5, PeerOf(*popup).GetMaximum());
}

} // namespace

}  // namespace KPopupViewTestFile
