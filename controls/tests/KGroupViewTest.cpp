// The group box: its frame and title, its stream, and the radio group it makes of its subviews
// (choosing by id, the arrow keys).
#include "controls/KGroupView.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KGroupViewTestFile {

using namespace control_test;

namespace {

KGroupView* NewGroup(KView* superview) {
    auto* group = new KGroupView;
    group->InitWith(superview, {0, 0}, {150, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
    return group;
}

KStaticText* NewText(KView* group, OSType id) {
    auto* text = new KStaticText;
    text->SetId(id);
    text->InitWith(group, {10, 10}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    return text;
}

struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// The ids of the group's radio buttons that are on.
std::string RadiosOn(KGroupView& group) {
    std::string on;
    for (int32_t i = 1; i <= group.CountSubViews(); ++i) {
        auto* radio = dynamic_cast<KRadio*>(group.GetSubView(i));
        if (!radio || !radio->IsOn()) continue;
        OSType id = 0;
        radio->GetId(id);
        on += std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)} + " ";
    }
    return on;
}

TEST(KGroupView, ArrowKeysMoveTheChoiceAndWrapToTheFirstRadioButton) {
    // Each case builds a group from its layout ('r' radio button, 't' static text; ids r1, r2 ...
    // and t1 ...), turns one radio button on and presses one key.
    struct Case {
        const char* layout;
        int selected; ///< 1-based subview
        uint16_t key;
        bool moved;
        OSType expected;
    };
    const Case kCases[] = {
        {"rrt", 2, 29, true, 'sub1'},  // right past the last radio button: the first one
        {"rrt", 2, 31, true, 'sub1'},  // down does the same
        {"rt", 1, 29, false, 'sub1'},  // the only radio button: nothing
        {"rrr", 1, 29, true, 'sub2'},  // the next one
        {"rrr", 1, 28, true, 'sub3'},  // left from the first: the last
        {"rrr", 3, 30, true, 'sub2'},  // up
        {"rtr", 1, 29, false, 'sub1'}, // a static text next: wrap, but the first is the chosen one
        {"trr", 3, 29, true, 'sub2'},  // wrap: the first radio button after the text
    };
    for (const Case& c : kCases) {
        TControlScene scene;
        KGroupView* group = NewGroup(scene.pane);
        for (int i = 0; c.layout[i] != 0; ++i) {
            const OSType id = 'sub0' + OSType(i + 1);
            if (c.layout[i] == 'r')
                NewRadio(group, id, i + 1 == c.selected);
            else
                NewText(group, id);
        }
        ASSERT_EQ(OSType('sub0' + OSType(c.selected)), group->GetSelectedId()) << c.layout;
        scene.pane->Clear();

        TKey key(c.key);
        EXPECT_TRUE(group->DoKeyEvent(key)) << "arrow keys are taken";
        EXPECT_EQ(c.expected, group->GetSelectedId()) << c.layout << " key " << c.key;
        const std::string expectedOn = std::string("sub") + char('0' + (c.expected & 0xFF) - '0') + " ";
        EXPECT_EQ(expectedOn, RadiosOn(*group)) << c.layout << " key " << c.key;
        EXPECT_EQ(c.moved ? std::vector<int32_t>{kRadioButtonMessage} : std::vector<int32_t>{},
                  scene.pane->Events())
            << "the group passes the new choice's message on: " << c.layout;
    }
}

TEST(KGroupView, OtherKeysGoToTheViewAndSelectByIdSetsEveryMember) {
    TControlScene scene;
    KGroupView* group = NewGroup(scene.pane);
    KRadio* first = NewRadio(group, 'sub1', true);
    KRadio* second = NewRadio(group, 'sub2', false);
    NewText(group, 'txt1');
    scene.pane->Clear();
    TKey letter('a');
    group->DoKeyEvent(letter);
    EXPECT_EQ(OSType('sub1'), group->GetSelectedId());

    group->SelectById('sub2');
    EXPECT_FALSE(first->IsOn());
    EXPECT_TRUE(second->IsOn());
    EXPECT_EQ(OSType('sub2'), group->GetSelectedId());
    EXPECT_TRUE(scene.pane->Events().empty()) << "choosing by id sends nothing up";
}

TEST(KGroupView, TheFrameIsDrawnUnlessTheTitleIsEmptyAndTheStyleZero) {
    TControlScene scene;
    TSavedUIDefaults saved;
    GetUIDefaults().look3D = 0;
    GetUIDefaults().buttonText = {1, 2, 3};
    GetUIDefaults().shadow2 = {4, 5, 6};
    struct Case {
        const char* title;
        int32_t style;
        bool dimmed;
        std::vector<Rect16> frames;
        std::vector<std::string> drawing;
    };
    // The box is 150 x 200 at the pane's origin; the title is 7 pixels a character.
    const Case kCases[] = {
        {"", 0, false, {}, {}},
        {"", 1, false, {{1, 1, 149, 199}}, {}},
        // The title's rectangle is erased first, with the standard background when no view up the
        // chain has one: the frame's top line must not run through the text.
        {"&Size",
         0,
         false,
         {{9, 1, 149, 199}},
         {"fill 0 16 20 51 0 0 0", "color 1 2 3", "text 0 16 20 51 &Size"}},
        {"Size",
         2,
         true,
         {{9, 1, 149, 199}},
         {"fill 0 16 20 44 0 0 0", "color 4 5 6", "text 0 16 20 44 Size"}},
    };
    KGroupView* group = NewGroup(scene.pane);
    for (const Case& c : kCases) {
        group->SetTitle(TString255(c.title), false);
        group->SetReferenceValue(c.style);
        group->SetDimmed(c.dimmed, false, false);
        TControlPort& port = scene.Port();
        port.fFrames.clear();
        port.fDrawing.clear();
        port.fTextFormats.clear();
        group->Draw(port, group->CalcExtent());
        EXPECT_EQ(c.frames, port.fFrames) << c.title << " style " << c.style;
        EXPECT_EQ(c.drawing, port.fDrawing) << c.title << " style " << c.style;
        if (!c.drawing.empty()) {
            const std::vector<TControlPort::TextFormat> format{{0, 2 | 4 | 8}};
            EXPECT_EQ(format, port.fTextFormats) << "one line, centred, with the mnemonic";
        }
    }

    // In the 3D look the frame is etched (lines instead of a framed rectangle).
    GetUIDefaults().look3D = 1;
    group->SetTitle(TString255(), false);
    group->SetReferenceValue(1);
    scene.Port().fFrames.clear();
    scene.Port().fLines = 0;
    group->Draw(scene.Port(), group->CalcExtent());
    EXPECT_TRUE(scene.Port().fFrames.empty());
    EXPECT_EQ(8, scene.Port().fLines) << "two rings of four lines";
}

TEST(KGroupView, ItsStreamLoadsTheTitleAndTheGroupIsNeverTheTarget) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    ControlDescription box;
    box.view.className = "KGroupView";
    box.view.id = 'clus';
    box.view.size = {100, 200};
    box.control.message = kGroupBoxMessage;
    box.classFields = [](TObjectStreamWriter& w) {
        w.WriteShort(300);
        w.WriteShort(2);
    };
    TResourceChain chain({{'STR#', 300, resource_test::StringList({"Shape", "Options", "Size"})},
                          {'View', 200, PaneResource({box})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* group = dynamic_cast<KGroupView*>(pane->FindSubView('clus'));
    ASSERT_NE(nullptr, group);
    TString63 title;
    group->GetTitle(title);
    EXPECT_STREQ("Options", title.GetText());
    EXPECT_EQ(kGroupViewTypeKey, group->GetTypeKey());

    group->SetTitleFromList(300, 3, false);
    group->GetTitle(title);
    EXPECT_STREQ("Size", title.GetText());
    EXPECT_EQ(3, group->GetTitleIndex());

    const std::string longTitle(70, 'x');
    group->SetTitle(TString255(longTitle.c_str()), false);
    group->GetTitle(title);
    EXPECT_EQ(std::string(63, 'x'), title.GetText()) << "a title keeps at most 63 characters";

    TControlScene scene;
    KGroupView* made = NewGroup(scene.pane);
    EXPECT_FALSE(made->KEventHandler::IsEnabled()) << "a group box made in code is disabled as a handler";
}

} // namespace

}  // namespace KGroupViewTestFile
