/*
 * Checks how a drawer list orders, shares, releases and reads its drawers, and what a single
 * drawer does by itself. Lists are either built by hand from counting drawers or read from streams
 * that the helpers write, header first and then a priority byte and an object reference per entry.
 * References may point into the shared table of standard drawers, so RegisterStandardDrawers has
 * to run before such a stream is read. Ownership runs through it all: owned drawers are freed by
 * removal, shared ones must survive it.
 */
#include "framework/KDrawer.h"

#include "foundation/ObjectStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KView.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KDrawerTestFile {

namespace {

// A drawer that counts its destruction and what it is told.
class TCountingDrawer final : public KDrawer {
public:
    TCountingDrawer(int* destroyed, bool owned) : fDestroyed(destroyed) { SetOwned(owned); }
    // The counter lives outside because it is read after the drawer is gone; several drawers can
    // share one.
    ~TCountingDrawer() override { ++*fDestroyed; }
    void DrawerRemoved(KView&) override { ++fRemoved; }
    int fRemoved = 0;

private:
    int* fDestroyed;
};

std::vector<KDrawer*> DrawersOf(KDrawerList& list) {
    std::vector<KDrawer*> drawers;
    // Positions count from 1 up to and including Count.
    for (int32_t i = 1; i <= list.Count(); ++i) drawers.push_back(list.GetDrawer(i));
    return drawers;
}

// A list read from a stream, with the drawers it owns: they go with it.
struct ListDeleter {
    void operator()(KDrawerList* list) const {
        // RemoveDrawer wants a view to tell the drawer about, and any plain one will do here.
        // Taking the first entry until there is none avoids shifting positions, and a drawer
        // listed twice is freed once because both its entries go together.
        KView view;
        while (KDrawer* drawer = list->GetDrawer(1)) list->RemoveDrawer(view, drawer, false);
        delete list;
    }
};
using ReadList = std::unique_ptr<KDrawerList, ListDeleter>;

// The bytes of a drawer list object of class `className` with the entries `write` writes.
resource_test::Bytes ListBytes(int32_t count, const std::function<void(TObjectStreamWriter&)>& write,
                               const char* className = "KDrawerList") {
    return view_test::StreamBytes([&](TObjectStreamWriter& w) {
        w.BeginObjectByName(className);
        // The tests do not look at these three header fields, but without them the count would be
        // read from the wrong place.
        w.WriteShort(7);
        w.WriteShort(-7);
        w.WriteLong(0x12345678);
        // Written as given and not checked against what `write` produces, so a test can claim more
        // entries than there are.
        w.WriteLong(count);
        write(w);
        w.EndObject();
    });
}

// A drawer record of the class: its id and owned byte.
void WriteDrawer(TObjectStreamWriter& w, const char* className, OSType id, uint8_t owned) {
    w.BeginObjectByName(className);
    w.WriteOSType(id);
    w.WriteByte(owned);
    w.EndObject();
}

// The bytes are taken by value because the stream reads straight from their memory, which has to
// last for the whole call.
ReadList ReadListBytes(resource_test::Bytes bytes) {
    TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
    KObject* object = nullptr;
    ReadObjectRef(stream, object);
    auto* list = dynamic_cast<KDrawerList*>(object);
    // An object of another class is freed here and the result is empty. With no object at all,
    // delete does nothing.
    if (!list) delete object;
    return ReadList(list);
}

} // namespace

TEST(KDrawerList, ComparePriorityAnswersOneForTheLowerPriority) {
    struct Case {
        uint8_t a, b;
        int32_t answer;
    };
    const Case kCases[] = {{10, 64, 1}, {64, 10, -1}, {64, 64, 0}, {0, 255, 1}, {255, 0, -1}};
    KDrawerList list;
    for (const Case& c : kCases)
        EXPECT_EQ(c.answer, list.ComparePriority({c.a, nullptr}, {c.b, nullptr}))
            << int(c.a) << " " << int(c.b);
}

TEST(KDrawerList, LowerPrioritiesComeFirstAndEqualOnesKeepTheirOrder) {
    int destroyed = 0;
    // The counter is declared before the drawers because their destructors write to it as the test
    // ends.
    TCountingDrawer main(&destroyed, false), erase(&destroyed, false), frame(&destroyed, false);
    KDrawerList list;
    list.AddDrawer(&main, 64);
    list.AddDrawer(&erase, 10);
    list.AddDrawer(&frame, 64);
    EXPECT_EQ((std::vector<KDrawer*>{&erase, &main, &frame}), DrawersOf(list));
    EXPECT_EQ(10, list.GetPriority(1));
    EXPECT_EQ(64, list.GetPriority(3));
    // A position past the end answers null and does not fail, which loops over the list rely on.
    EXPECT_EQ(nullptr, list.GetDrawer(4));
    list.AddDrawer(&main, 64); // already there with that priority
    EXPECT_EQ(3, list.Count());
    // The list tells entries apart by drawer and priority together. With 5 the main drawer lands
    // before erase at 10, while its entry at 64 stays.
    list.AddDrawer(&main, 5); // another priority: a second entry
    EXPECT_EQ((std::vector<KDrawer*>{&main, &erase, &main, &frame}), DrawersOf(list));
}

TEST(KDrawerList, RemovingReleasesOwnedDrawersOnly) {
    int destroyed = 0;
    KView view;
    TCountingDrawer shared(&destroyed, false);
    // Made with new because the list deletes it; the shared one is on the stack and must never be
    // deleted by a removal.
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
    // Four characters of id and then the owned byte, here 0.
    uint8_t bytes[] = {'f', 'r', 'a', 'm', 0};
    TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
    KDrawer drawer;
    drawer.ReadFrom(stream);
    EXPECT_EQ(OSType('fram'), drawer.GetId());
    EXPECT_FALSE(drawer.IsOwned());
    // The phase is not in the record; it keeps the value the drawer was made with.
    EXPECT_EQ(1, drawer.GetPhase());
}

TEST(KDrawerIterator, WalksForwardOrBackward) {
    int destroyed = 0;
    TCountingDrawer a(&destroyed, false), b(&destroyed, false), c(&destroyed, false);
    KDrawerList list;
    // Added out of order, so the walks show that the iterator follows priority and not the order
    // of adding.
    list.AddDrawer(&b, 20);
    list.AddDrawer(&a, 10);
    list.AddDrawer(&c, 30);
    // Taken by value, so each walk has a position of its own.
    auto walk = [](KDrawerIterator it) {
        std::vector<KDrawer*> seen;
        for (KDrawer* drawer = it.First(); it.More(); drawer = it.Next()) seen.push_back(drawer);
        // Going past the end keeps answering null.
        EXPECT_EQ(nullptr, it.Next());
        return seen;
    };
    EXPECT_EQ((std::vector<KDrawer*>{&a, &b, &c}),
              walk(KDrawerIterator(&list, KDrawerIterator::Direction::Forward)));
    EXPECT_EQ((std::vector<KDrawer*>{&c, &b, &a}),
              walk(KDrawerIterator(&list, KDrawerIterator::Direction::Backward)));
    KDrawerList empty;
    EXPECT_TRUE(walk(KDrawerIterator(&empty, KDrawerIterator::Direction::Backward)).empty());
    // A null list walks like an empty one.
    EXPECT_TRUE(walk(KDrawerIterator(nullptr, KDrawerIterator::Direction::Forward)).empty());
}

TEST(KDrawerList, RecordTakesNewDrawersAndTheStandardOnesByBackReference) {
    RegisterStandardDrawers();
    ReadList list = ReadListBytes(ListBytes(
        5,
        [](TObjectStreamWriter& w) {
            w.WriteByte(64);
            // Counts into the shared table, whose second place holds the main drawer. Nothing new
            // is made, so the list gets the shared object itself.
            w.WriteBackRef(2); // the main drawer
            w.WriteByte(10);
            WriteDrawer(w, "KEraseDrawer", 'eras', 1);
            w.WriteByte(30);
            w.WriteNullRef(); // skipped
            w.WriteByte(64);
            WriteDrawer(w, "KFrameDrawer", 'fram', 0); // made here, so it is the list's
            w.WriteByte(122);
            w.WriteBackRef(5); // the empty place of the table: skipped
        },
        "TAdornerList"));
    ASSERT_TRUE(list);
    // Of five entries written, the null reference and the reference to the empty place add
    // nothing: 5 - 2 = 3.
    ASSERT_EQ(3, list->Count());
    EXPECT_EQ(OSType('eras'), list->GetDrawer(1)->GetId());
    EXPECT_EQ(GetStandardDrawer(StandardDrawer::Main), list->GetDrawer(2));
    EXPECT_EQ(OSType('fram'), list->GetDrawer(3)->GetId());
    EXPECT_EQ((std::vector<int>{10, 64, 64}),
              (std::vector<int>{list->GetPriority(1), list->GetPriority(2), list->GetPriority(3)}));
    EXPECT_TRUE(list->GetDrawer(1)->IsOwned());
    // Its record said 0, but a drawer made while reading belongs to the list, or nobody would free
    // it. The main drawer stays unowned, so emptying this list leaves it for others.
    EXPECT_TRUE(list->GetDrawer(3)->IsOwned());
    EXPECT_FALSE(list->GetDrawer(2)->IsOwned());
    EXPECT_EQ(nullptr, CurrentObjectTable()) << "the shared table is current only while the list is read";
}

TEST(KDrawerList, DamagedRecordsFailAndFreeWhatTheyRead) {
    RegisterStandardDrawers();
    // Three good entries. Announced as four they fail and announced as three they read, so the
    // count alone makes the difference.
    auto twoDrawers = [](TObjectStreamWriter& w) {
        w.WriteByte(10);
        WriteDrawer(w, "KEraseDrawer", 'eras', 1);
        w.WriteByte(20);
        w.WriteBackRef(1);
        w.WriteByte(30);
        WriteDrawer(w, "KLineTopDrawer", 'lntp', 1);
    };
    struct Case {
        const char* what;
        resource_test::Bytes bytes;
        int16_t failure;
    };
    const Case kCases[] = {
        {"negative count", ListBytes(-1, [](TObjectStreamWriter&) {}), kStreamOutOfRange},
        {"not a drawer",
         ListBytes(2,
                   [](TObjectStreamWriter& w) {
                       // A good drawer first, so that there is something to free when the second
                       // entry fails.
                       w.WriteByte(10);
                       WriteDrawer(w, "KFrameDrawer", 'fram', 1);
                       w.WriteByte(20);
                       // A class that can be read but is no drawer. Its record is filled with
                       // zeros so that the failure comes from the class and not from a stream that
                       // ends early.
                       w.BeginObjectByName("KGDState");
                       for (int i = 0; i < 26; ++i) w.WriteByte(0);
                       w.EndObject();
                   }),
         kStreamOutOfRange},
        {"more entries than written", ListBytes(4, twoDrawers), kResourceFileDamaged},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The leak checker sees any drawer read before the failure that was not freed.
        EXPECT_FAILURE(ReadListBytes(c.bytes), c.failure);
        // The shared table must be put aside on the failing path too, or the next object read
        // would resolve its references against it.
        EXPECT_EQ(nullptr, CurrentObjectTable());
    }
    EXPECT_NO_FAILURE(ReadListBytes(ListBytes(3, twoDrawers)));
}

TEST(KDrawer, DrawLineIsHorizontalForOrientationOneOnly) {
    struct Case {
        int16_t orientation;
        const char* line;
    };
    // The numbers 3, 5 and 9 are the start h, the start v and the far end. Horizontal replaces h,
    // giving 3 5 to 9 5; anything else, 0 included, replaces v, giving 3 5 to 3 9.
    const Case kCases[] = {
        {kHorizontalLine, "DrawLine 3 5 9 5"}, {kVerticalLine, "DrawLine 3 5 3 9"}, {0, "DrawLine 3 5 3 9"}};
    for (const Case& c : kCases) {
        view_test::TViewPort port;
        KView view;
        KDrawer drawer;
        drawer.DrawLine(port, view, c.orientation, 3, 5, 9);
        EXPECT_EQ(std::vector<std::string>{c.line}, port.Drawing()) << c.orientation;
    }
}

}  // namespace KDrawerTestFile
