// The button dialog's layout: the strip it grows by in the row and the column layout, the
// buttons filling it from the right or from the top and centred across it, the default button,
// an empty list, and lists that are missing or run past their end.
#include "controls/KButtonDialog.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KButtonDialogTestFile {

using namespace control_test;
using resource_test::Bytes;
using resource_test::Put16;

namespace {

/// The dialog window's resource (and its 'BUTS' id), the standard button tree and the buttons.
constexpr int16_t kDialog = 300;
constexpr int16_t kStandardButton = 700;
constexpr int16_t kFirstButton = 701;
constexpr int16_t kSecondButton = 702;

/// A button tree: a `KButton` of 24 x 80 with that id at the origin.
Bytes ButtonTree(OSType id) {
    ControlDescription d;
    d.view.className = "KButton";
    d.view.id = id;
    d.view.size = {24, 80};
    d.control.message = 34;
    d.classFields = [](TObjectStreamWriter& w) {
        w.WriteShort(-1);
        w.WriteShort(0);
    };
    return view_test::StreamBytes([&](TObjectStreamWriter& writer) {
        writer.WriteShort(1);
        WriteControl(writer, d);
    });
}

/// A `KButtonDialog` of 100 x 300 with that view id (its resource number names its list), a
/// dialog behaviour and no default item.
Bytes DialogWindow(OSType viewId) {
    return view_test::StreamBytes([&](TObjectStreamWriter& writer) {
        writer.WriteShort(1);
        writer.BeginObjectByName("KButtonDialog");
        writer.WriteOSType(viewId);
        writer.WriteBoolean(true);
        writer.WriteLong(0x7FFF);
        writer.WriteShort(1);
        writer.BeginObjectByName("KDialogBehavior");
        writer.WriteOSType(kDialogBehaviorId);
        writer.WriteBoolean(true);
        writer.WriteLong(0x7FFF);
        writer.WriteBoolean(true);
        writer.WriteOSType(kBlankId);
        writer.WriteOSType(kBlankId);
        writer.EndObject();
        view_test::ViewDescription window;
        window.size = {100, 300};
        window.kindCode = 1;
        view_test::WriteViewFields(writer, window);
        view_test::WriteWindowFields(writer, window);
        writer.WriteShort(0);
        writer.EndObject();
    });
}

/// A 'BUTS' list: the count, then view id and flag per entry.
Bytes ButtonList(std::vector<std::pair<int16_t, int16_t>> entries) {
    Bytes b;
    Put16(b, uint32_t(entries.size()));
    for (auto [view, flag] : entries) {
        Put16(b, uint16_t(view));
        Put16(b, uint16_t(flag));
    }
    return b;
}

/// The headless platform, the UI defaults with the standard button 700 (24 x 80, like the two
/// buttons) and the layout `style`, and the resources with the given 'BUTS' 300 and the
/// window's view id.
struct TButtonDialogScene {
    TButtonDialogScene(int16_t style, Bytes buttons, OSType viewId = kDialog)
        : chain(Resources(std::move(buttons), viewId)) {
        RegisterStandardControls();
        RegisterButtonDialogs();
        GetUIDefaults().style = style;
        GetUIDefaults().metric0 = kStandardButton;
    }
    static std::vector<resource_test::Resource> Resources(Bytes buttons, OSType viewId) {
        return {{'View', kDialog, DialogWindow(viewId)},
                {'View', kStandardButton, ButtonTree('StBt')},
                {'View', kFirstButton, ButtonTree('one ')},
                {'View', kSecondButton, ButtonTree('two ')},
                {kButtonListType, kDialog, std::move(buttons)}};
    }
    std::unique_ptr<KButtonDialog> Make() {
        auto* dialog = dynamic_cast<KButtonDialog*>(GetViewServer().MakeWindow(kDialog, nullptr));
        EXPECT_NE(nullptr, dialog);
        return std::unique_ptr<KButtonDialog>(dialog);
    }

    TSavedUIDefaults saved;
    window_test::TWindowWorld world;
    TResourceChain chain;
};

Point32 LocationOf(KView& window, OSType id) {
    KView* view = window.FindSubView(id);
    EXPECT_NE(nullptr, view) << window_test::IdText(id);
    return view ? view->GetLocation() : Point32{-1, -1};
}

TEST(KButtonDialog, TheButtonsFillTheStripFromTheRightOrFromTheTop) {
    struct Case {
        int16_t style;
        Point32 size;     ///< {height, width}
        Point32 one, two; ///< {v, h}
        int32_t next;
    };
    const Case cases[] = {
        {kButtonRowLayout, {124, 300}, {100, 220}, {100, 140}, 140},
        {1, {100, 380}, {0, 300}, {24, 300}, 48},
        {0, {100, 380}, {0, 300}, {24, 300}, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        TButtonDialogScene scene(c.style, ButtonList({{kFirstButton, 0}, {kSecondButton, 1}}));
        auto dialog = scene.Make();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.size, dialog->GetSize());
        EXPECT_EQ(c.one, LocationOf(*dialog, 'one '));
        EXPECT_EQ(c.two, LocationOf(*dialog, 'two '));
        EXPECT_EQ(c.next, dialog->GetNextPosition());
        EXPECT_EQ(c.style == kButtonRowLayout ? 24 : 80, dialog->GetButtonExtent());
        // The flagged entry is the default item; the standard tree was only measured.
        EXPECT_EQ(OSType('two '), dialog->GetDefaultButton());
        EXPECT_EQ(OSType('two '), dialog->GetDialogBehavior()->GetDefaultItem());
        EXPECT_EQ(nullptr, dialog->FindSubView('StBt'));
        EXPECT_EQ(2, dialog->CountSubViews());
    }
}

TEST(KButtonDialog, AnEmptyListLeavesTheStripEmptyAndNoDefaultButton) {
    for (int16_t style : {kButtonRowLayout, int16_t(1)}) {
        SCOPED_TRACE(style);
        TButtonDialogScene scene(style, ButtonList({}));
        auto dialog = scene.Make();
        ASSERT_NE(nullptr, dialog);
        const Point32 grown = style == kButtonRowLayout ? Point32{124, 300} : Point32{100, 380};
        EXPECT_EQ(grown, dialog->GetSize());
        EXPECT_EQ(0, dialog->CountSubViews());
        EXPECT_EQ(OSType(0), dialog->GetDefaultButton());
        EXPECT_EQ(kBlankId, dialog->GetDialogBehavior()->GetDefaultItem());
    }
}

TEST(KButtonDialog, AListThatIsMissingOrRunsPastItsEndFailsAndMakesNoWindow) {
    Bytes shortEntry = ButtonList({{kFirstButton, 1}});
    shortEntry.pop_back();
    Bytes oneOfTwo = ButtonList({{kFirstButton, 1}});
    oneOfTwo[1] = 2;
    Bytes negativeCount = ButtonList({{kFirstButton, 1}});
    negativeCount[0] = 0xFF;
    negativeCount[1] = 0xFF;
    struct Case {
        const char* what;
        Bytes list;
    };
    const Case cases[] = {
        {"no bytes", {}},
        {"half a count", {0x00}},
        {"a count without its entry", {0x00, 0x01}},
        {"an entry cut short", shortEntry},
        {"one entry of two", oneOfTwo},
        {"a count of 0xFFFF", negativeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TButtonDialogScene scene(kButtonRowLayout, c.list);
        EXPECT_FAILURE(GetViewServer().MakeWindow(kDialog, nullptr), -5);
        EXPECT_EQ(0, GetWindowList().Count());
    }
    // A window whose view id names no list, or is no number.
    for (OSType viewId : {OSType(301), kAnyWindowId}) {
        SCOPED_TRACE(viewId);
        TButtonDialogScene scene(kButtonRowLayout, ButtonList({}), viewId);
        EXPECT_FAILURE(GetViewServer().MakeWindow(kDialog, nullptr), -5);
    }
}

TEST(KButtonDialog, AMissingButtonTreeFails) {
    TButtonDialogScene scene(1, ButtonList({{kFirstButton, 0}, {703, 1}}));
    EXPECT_FAILURE(GetViewServer().MakeWindow(kDialog, nullptr), -5);
}

} // namespace

} // namespace KButtonDialogTestFile
