#include "framework/KWindow.h"

#include "foundation/TPointerList.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(KWindow, LiveWindowsAreListed) {
    const int32_t before = GetWindowList().Count();
    auto first = std::make_unique<KWindow>();
    KWindow second;
    EXPECT_EQ(before + 2, GetWindowList().Count());
    EXPECT_TRUE(IsListedWindow(first.get()));
    const KWindow* gone = first.get();
    first.reset();
    EXPECT_FALSE(IsListedWindow(gone));
    EXPECT_TRUE(IsListedWindow(&second));
    EXPECT_FALSE(IsListedWindow(nullptr));
}

namespace {

// A view that logs the events it handles.
class TEventLoggingView final : public KView {
public:
    void DoEvent(int32_t number, KObject*, void*) override { fEvents.push_back(number); }
    std::vector<int32_t> fEvents;
};

// A peer that counts its destruction.
class TCountedPeer final : public view_test::TRecordingPeer {
public:
    explicit TCountedPeer(int* destroyed) : fDestroyed(destroyed) {}
    ~TCountedPeer() override { ++*fDestroyed; }

private:
    int* fDestroyed;
};

} // namespace

TEST(KWindow, RememberedTargetChangesTellTheOldOne) {
    std::unique_ptr<KWindow> window(view_test::NewShownWindow(100, 100));
    auto* first = new TEventLoggingView;
    auto* second = new TEventLoggingView;
    first->InitView(nullptr, window.get(), {}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    second->InitView(nullptr, window.get(), {}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    EXPECT_EQ(nullptr, window->GetTarget());
    window->SetTarget(first);
    window->SetTarget(first); // unchanged: nobody is told
    EXPECT_TRUE(first->fEvents.empty());
    window->SetTarget(second);
    EXPECT_EQ((std::vector<int32_t>{kLostWindowTargetEvent}), first->fEvents);
    window->SetTarget(nullptr); // the window itself
    EXPECT_EQ(window.get(), window->GetTarget());
    EXPECT_EQ((std::vector<int32_t>{kLostWindowTargetEvent}), second->fEvents);
}

TEST(KWindow, PeerAnswersForTheTreeAndGoesWithTheWindow) {
    int destroyed = 0;
    auto* window = new KWindow;
    auto* peer = new TCountedPeer(&destroyed);
    window->SetWindowPeer(peer);
    window->SetFrame({0, 0, 50, 50}, false, false);
    KView* view = view_test::NewView(window, {1, 1, 5, 5});
    EXPECT_EQ(peer, view->GetWindowPeer());
    EXPECT_EQ(window, view->GetWindow());
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FALSE(view->HasUpdateRegion());
    view->InvalidateAll();
    EXPECT_TRUE(view->HasUpdateRegion());
    view->UpdateNow();
    EXPECT_EQ(1, peer->Updates());
    peer->SetVisible(false);
    EXPECT_FALSE(view->IsVisible());
    window->SetWindowPeer(new TCountedPeer(&destroyed)); // the old peer goes
    EXPECT_EQ(1, destroyed);
    delete window;
    EXPECT_EQ(2, destroyed);
}

TEST(KWindow, FocusResetsTheClipAndTheOrigin) {
    view_test::TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(view_test::NewShownWindow(100, 100, &peer));
    KView* view = view_test::NewView(window.get(), {10, 20, 30, 40});
    ASSERT_TRUE(view->Focus(false, nullptr));
    ASSERT_TRUE(window->Focus(false, nullptr));
    EXPECT_EQ(Point16{}, peer->Port().GetOrigin());
    EXPECT_EQ((std::vector<std::string>{"reset"}), peer->Port().ClipCalls());
    EXPECT_EQ(window.get(), window->GetFocusedView());
    EXPECT_EQ(window.get(), window->GetClipView());
}
