#include "framework/KDrawer.h"

#include "foundation/TMemoryStream.h"
#include "framework/KView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A drawer that counts its destruction and what it is told.
class TCountingDrawer final : public KDrawer {
public:
    TCountingDrawer(int* destroyed, bool owned) : fDestroyed(destroyed) { SetOwned(owned); }
    ~TCountingDrawer() override { ++*fDestroyed; }
    void DrawerRemoved(KView&) override { ++fRemoved; }
    int fRemoved = 0;

private:
    int* fDestroyed;
};

std::vector<KDrawer*> DrawersOf(KDrawerList& list) {
    std::vector<KDrawer*> drawers;
    for (int32_t i = 1; i <= list.Count(); ++i) drawers.push_back(list.GetDrawer(i));
    return drawers;
}

} // namespace

TEST(KDrawerList, LowerPrioritiesComeFirstAndEqualOnesKeepTheirOrder) {
    int destroyed = 0;
    TCountingDrawer main(&destroyed, false), erase(&destroyed, false), frame(&destroyed, false);
    KDrawerList list;
    list.AddDrawer(&main, 64);
    list.AddDrawer(&erase, 10);
    list.AddDrawer(&frame, 64);
    EXPECT_EQ((std::vector<KDrawer*>{&erase, &main, &frame}), DrawersOf(list));
    EXPECT_EQ(10, list.GetPriority(1));
    EXPECT_EQ(64, list.GetPriority(3));
    EXPECT_EQ(nullptr, list.GetDrawer(4));
    list.AddDrawer(&main, 64); // already there with that priority
    EXPECT_EQ(3, list.Count());
    list.AddDrawer(&main, 5); // another priority: a second entry
    EXPECT_EQ((std::vector<KDrawer*>{&main, &erase, &main, &frame}), DrawersOf(list));
}

TEST(KDrawerList, RemovingReleasesOwnedDrawersOnly) {
    int destroyed = 0;
    KView view;
    TCountingDrawer shared(&destroyed, false);
    auto* owned = new TCountingDrawer(&destroyed, true);
    KDrawerList list;
    list.AddDrawer(&shared, 10);
    list.AddDrawer(owned, 20);
    list.AddDrawer(owned, 30);
    list.RemoveDrawer(view, &shared, true);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1, shared.fRemoved);
    list.RemoveDrawer(view, owned, false); // both entries go, the drawer once
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0, list.Count());
    list.RemoveDrawer(view, &shared, true); // no longer listed: not told again
    EXPECT_EQ(1, shared.fRemoved);
}

TEST(KDrawer, RecordIsTheIdAndTheOwnedByte) {
    uint8_t bytes[] = {'f', 'r', 'a', 'm', 0};
    TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
    KDrawer drawer;
    drawer.ReadFrom(stream);
    EXPECT_EQ(OSType('fram'), drawer.GetId());
    EXPECT_FALSE(drawer.IsOwned());
    EXPECT_EQ(1, drawer.GetPhase());
}
