// The dialog's root view: its stream and the items it hands to its window.
#include "controls/KDlogView.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>

namespace KDlogViewTestFile {

using namespace control_test;

namespace {

/// A window that keeps the dialog items it is given.
class TItemsWindow final : public KWindow {
public:
    // A later call overwrites the items, so the count is what tells one call from several.
    void SetDialogItems(OSType defaultItem, OSType cancelItem) override {
        fDefault = defaultItem;
        fCancel = cancelItem;
        ++fCalls;
    }
    OSType fDefault = 0, fCancel = 0;
    int fCalls = 0;
};

TEST(KDlogView, OpeningHandsTheStreamsItemsToTheWindow) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    ControlDescription d;
    d.view.className = "KDlogView";
    d.view.id = 'dlog';
    d.view.size = {100, 200};
    // The fields must be written in the order the view reads them: handler fields, view fields,
    // default item, cancel item, then a closing short. Swapping the two items would exchange their
    // roles without any error.
    TResourceChain chain({{'View', 200, view_test::StreamBytes([&](TObjectStreamWriter& w) {
                               w.WriteShort(1);
                               w.BeginObjectByName("KDlogView");
                               view_test::WriteHandlerFields(w, 'dlog');
                               view_test::WriteViewFields(w, d.view);
                               // Item ids are four characters long, so the short name is padded
                               // with two spaces and has to be compared with them.
                               w.WriteLong('ok  ');
                               w.WriteLong('cncl');
                               w.WriteShort(0);
                               w.EndObject();
                           })}});
    std::unique_ptr<KView> root(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* dialog = dynamic_cast<KDlogView*>(root.get());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(OSType('ok  '), dialog->GetDefaultItemId());
    EXPECT_EQ(OSType('cncl'), dialog->GetCancelItemId());
    EXPECT_EQ(kDlogViewTypeKey, dialog->GetTypeKey());

    dialog->Open();  // outside a window: nothing to tell
    TItemsWindow window;
    // Releasing the pointer keeps the view from being deleted a second time through root; dialog
    // still points to it for the second Open.
    window.AddSubView(root.release());
    dialog->Open();
    // Exactly one call shows that adding the view to the window reports nothing by itself; opening
    // does.
    EXPECT_EQ(1, window.fCalls);
    EXPECT_EQ(OSType('ok  '), window.fDefault);
    EXPECT_EQ(OSType('cncl'), window.fCancel);
}

TEST(KDlogView, MadeInCodeItKeepsTheGivenItems) {
    TItemsWindow window;
    auto* dialog = new KDlogView;
    // The window is passed as the superview, so no separate AddSubView is needed before Open can
    // find it. The blank cancel id is handed on as it is, not skipped or replaced.
    dialog->InitWith(nullptr, &window, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent, 'save', kBlankId);
    dialog->Open();
    EXPECT_EQ(OSType('save'), window.fDefault);
    EXPECT_EQ(kBlankId, window.fCancel);
}

} // namespace

}  // namespace KDlogViewTestFile
