/*
 * Checks that a modal dialog built from a view resource leaves no window behind, however its scope
 * ends. A world object supplies the resource chain with one window template, and a weak reference
 * that the window clears on deletion tells whether it still exists. The tests end the dialog by
 * scope, by failure, by an early close and by a failure inside the modal run, and also ask for a
 * template that is not there.
 */
#include "framework/KModalDialog.h"

#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace KModalDialogTestFile {

using namespace window_test;

namespace {

constexpr int16_t kDialogView = 1000;
constexpr OSType kFieldId = 'fld ';
constexpr uint8_t kFreedOnClose = 0x10; // with the close box
constexpr uint8_t kKeptOnClose = 0x00;

// A world with a dialog resource: a window (freed on close or not) holding one view.
class TDialogWorld {
public:
    explicit TDialogWorld(uint8_t flags)
        : fChain({{kViewResourceType, kDialogView, DialogResource(flags)}}) {}

private:
    static resource_test::Bytes DialogResource(uint8_t flags) {
        view_test::ViewDescription field;
        field.id = kFieldId;
        view_test::ViewDescription window;
        window.className = "KWindow";
        window.size = {100, 200};
        window.flags = static_cast<uint8_t>(0x80 | flags);
        window.subviews = {field};
        return view_test::ViewResource(window);
    }
    // Declared before the chain, so it is built first and destroyed last.
    TWindowWorld fWorld;
    TResourceChain fChain;
};

enum class WayOut { End, Failure, EarlyClose };

} // namespace

TEST(KModalDialog, TheDialogIsClosedAndGoneOnEveryWayOut) {
    for (uint8_t flags : {kFreedOnClose, kKeptOnClose}) {
        for (WayOut way : {WayOut::End, WayOut::Failure, WayOut::EarlyClose}) {
            TDialogWorld world(flags);
            KView* watched = nullptr; // cleared when the window is deleted
            // A lambda, so that the dialog's scope has ended before the last check and the same
            // steps can run inside EXPECT_FAILURE.
            const auto body = [&] {
                KModalDialog dialog(kDialogView);
                EXPECT_TRUE(dialog.Find<KView>(kFieldId));
                EXPECT_FALSE(dialog.Find<KWindow>(kFieldId)); // of another class
                watched = &dialog.GetWindow();
                dialog.GetWindow().AddWeakReference(&watched);
                if (way == WayOut::Failure) Failure(1234, 0);
                if (way == WayOut::EarlyClose) {
                    dialog.Close();
                    EXPECT_EQ(nullptr, watched);
                    EXPECT_EQ(nullptr, dialog.Find<KView>(kFieldId));
                    dialog.Close(); // a second close does nothing
                }
            };
            if (way == WayOut::Failure)
                EXPECT_FAILURE(body(), 1234);
            else
                body();
            // Holds for both flags: a window whose own close does not free it must still be
            // deleted by the dialog.
            EXPECT_EQ(nullptr, watched) << int(flags) << " " << int(way);
        }
    }
}

TEST(KModalDialog, AWindowTheModalRunClosedIsNotClosedAgain) {
    TDialogWorld world(kFreedOnClose);
    KView* watched = nullptr;
    {
        KModalDialog dialog(kDialogView);
        watched = &dialog.GetWindow();
        dialog.GetWindow().AddWeakReference(&watched);
        dialog.GetWindow().MakeDialogBehavior(true);
        // Posted before Pose, so the failure is raised from within the modal run, when that run
        // takes the event from the queue.
        GetApplication()->PostEvent(new TTestEvent([] { Failure(1234, 0); }));
        EXPECT_FAILURE(dialog.Pose(), 1234);
        EXPECT_EQ(nullptr, watched); // the run closed (and freed) it
        EXPECT_EQ(nullptr, dialog.Find<KView>(kFieldId));
    } // the scope's end must not touch the window again (the sanitizers see it)
}

TEST(KModalDialog, AMissingTemplateFailsWithMinus5) {
    TDialogWorld world(kFreedOnClose);
    // The chain holds view 1000 alone, so 1001 finds no template.
    EXPECT_FAILURE(KModalDialog dialog(kDialogView + 1), -5);
}

} // namespace KModalDialogTestFile
