/*
 * Checks a view that reads another 'View' resource and holds the resulting tree as its only
 * subview. The helpers write object-stream bytes for a pane and for an included tree, a resource
 * chain serves them by id, and MakeTree or SetIncludedView reads them back. The tests then compare
 * what passes between the include view and the included root: the id and the determiners move one
 * way or the other, and the frame follows the root. Where a tree is loaded, the chain and the
 * offset are set up first.
 */
#include "framework/KIncludeView.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KIncludeViewTestFile {

using namespace view_test;
using resource_test::Bytes;

namespace {

// A viewId of -1 matches what GetIncludedView reports when nothing is included.
struct IncludeDescription {
    OSType id = kBlankId;
    int16_t viewId = -1;
    Point32 offset;
    Point32 location, size;
};

// The order of the writes is the record's format: handler fields, view fields, included id,
// offset, subview count. The last test writes the same record by hand, so a change of order has to
// be made in both places.
void WriteInclude(TObjectStreamWriter& w, const IncludeDescription& include) {
    w.BeginObjectByName("KIncludeView");
    WriteHandlerFields(w, include.id);
    ViewDescription fields;
    fields.location = include.location;
    fields.size = include.size;
    WriteViewFields(w, fields);
    w.WriteShort(include.viewId);
    w.WritePoint32(include.offset);
    w.WriteShort(0); // no subviews of its own
    w.EndObject();
}

// A 'View' resource: a plain root of 200 x 300 holding the include view.
Bytes PaneWithInclude(const IncludeDescription& include) {
    return StreamBytes([&](TObjectStreamWriter& w) {
        w.WriteShort(1);
        w.BeginObjectByName("KView");
        WriteHandlerFields(w, 'pane');
        ViewDescription root;
        root.size = {200, 300};
        WriteViewFields(w, root);
        // The count has to match the number of subview records that follow, here the one include
        // view.
        w.WriteShort(1);
        WriteInclude(w, include);
        w.EndObject();
    });
}

// An included tree: a root of `size` with determiners (vertical 1, horizontal 0) and a button.
Bytes IncludedTree(OSType rootId, Point32 size) {
    ViewDescription root;
    root.id = rootId;
    root.size = size;
    root.vertical = kSizeFollowSuperView;
    root.horizontal = kSizeFillSuperView;
    ViewDescription button;
    button.id = 'butn';
    button.location = {2, 2};
    button.size = {10, 10};
    root.subviews = {button};
    return ViewResource(root);
}

// The caller owns the whole tree; the unique_ptr deletes it even when an ASSERT leaves the test
// early.
std::unique_ptr<KView> MakeTree(int16_t id) {
    return std::unique_ptr<KView>(GetViewServer().MakeViewTree(nullptr, nullptr, id, {}, true));
}

// Subview positions count from 1. The result is null when the first subview is of another type, so
// callers assert on it before use.
KIncludeView* IncludeOf(KView& pane) {
    return dynamic_cast<KIncludeView*>(pane.GetSubView(1));
}

} // namespace

TEST(KIncludeView, PutsTheIncludedTreeInItsPlaceUnderItsId) {
    IncludeDescription include;
    include.id = 'incl';
    include.viewId = 300;
    include.offset = {4, 8};
    TResourceChain chain(
        {{'View', 200, PaneWithInclude(include)}, {'View', 300, IncludedTree('root', {30, 40})}});
    std::unique_ptr<KView> pane = MakeTree(200);
    ASSERT_TRUE(pane);
    KIncludeView* view = IncludeOf(*pane);
    ASSERT_TRUE(view);
    EXPECT_EQ(OSType(kIncludeViewTypeKey), view->GetTypeKey());
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_EQ(300, view->GetIncludedView());
    ASSERT_EQ(1, view->CountSubViews());
    KView* root = view->GetSubView(1);
    // The root answers to the include view's id; the include view has none now.
    EXPECT_EQ(root, pane->FindSubView('incl'));
    OSType id = 0;
    view->GetId(id);
    EXPECT_EQ(kBlankId, id);
    EXPECT_TRUE(root->FindSubView('butn'));
    // The root laid itself out in the whole pane (its width fills it); the include view sits at
    // its offset with the root's size and takes its determiners.
    EXPECT_EQ((Point32{30, 300}), root->GetSize());
    // Points hold the vertical part first. The root is stored as {30, 40}; its height stays 30 and
    // its width grows from 40 to the pane's 300. Added to the offset {4, 8}, this gives the far
    // corner {34, 308}.
    EXPECT_EQ((Rect32{4, 8, 34, 308}), view->GetFrame());
    EXPECT_EQ(kSizeFollowSuperView, view->GetVerticalDeterminer());
    EXPECT_EQ(kSizeFillSuperView, view->GetHorizontalDeterminer());
}

TEST(KIncludeView, IncludingTheSameIdAgainDoesNothingAndAnotherReplacesTheTree) {
    TResourceChain chain(
        {{'View', 300, IncludedTree('root', {30, 40})}, {'View', 301, IncludedTree('othr', {50, 60})}});
    std::unique_ptr<KView> pane(new KView);
    // The pane needs its size before a tree is included, because the included root fills the
    // pane's width: 300 here, whatever width the resource holds.
    pane->SetFrame({0, 0, 200, 300}, false, false);
    auto* view = new KIncludeView;
    view->SetId('incl');
    pane->AddSubView(view);
    view->SetOffset({5, 6});
    view->SetIncludedView(300);
    KView* first = view->GetSubView(1);
    ASSERT_TRUE(first);
    // The value marks this one object. A root read anew from the resource would not carry 99.
    first->SetReferenceValue(99);
    KView* watch = first;
    // The weak reference sets `watch` to null when the first root is deleted, which tells a
    // replaced tree from one that merely moved.
    first->AddWeakReference(&watch);

    view->SetIncludedView(300);
    ASSERT_EQ(1, view->CountSubViews());
    EXPECT_EQ(99, view->GetSubView(1)->GetReferenceValue()) << "the tree was not read again";
    EXPECT_NE(nullptr, watch);

    view->SetIncludedView(301);
    EXPECT_EQ(nullptr, watch) << "the first tree is gone";
    ASSERT_EQ(1, view->CountSubViews());
    EXPECT_EQ(view->GetSubView(1), pane->FindSubView('incl')) << "the id went back and on to the new root";
    // The offset {5, 6} outlives the replacement, and the new root is 50 high and 300 wide: 5 + 50
    // = 55 and 6 + 300 = 306.
    EXPECT_EQ((Rect32{5, 6, 55, 306}), view->GetFrame());
    EXPECT_EQ(301, view->GetIncludedView());
}

TEST(KIncludeView, AMissingViewFailsWithMinusFive) {
    IncludeDescription include;
    include.viewId = 333;
    TResourceChain chain({{'View', 200, PaneWithInclude(include)}});
    // The failure comes out of two routes: here from reading a parent tree that names view 333,
    // below from a direct call.
    EXPECT_FAILURE(MakeTree(200), -5);

    KIncludeView view;
    EXPECT_FAILURE(view.SetIncludedView(333), -5);
    // The direct call leaves the view as it was, with no subview and without the failed id.
    EXPECT_EQ(0, view.CountSubViews());
    EXPECT_EQ(-1, view.GetIncludedView());
}

TEST(KIncludeView, AViewThatIncludesItselfFails) {
    IncludeDescription include;
    include.viewId = 200;
    // View 200 holds an include of view 200, so each read would start another. The expected
    // failure shows that this recursion ends.
    TResourceChain chain({{'View', 200, PaneWithInclude(include)}});
    EXPECT_FAILURE(MakeTree(200), kStreamOutOfRange);
}

TEST(KIncludeView, TheIncludedRootsFrameChangesBecomeTheIncludeViews) {
    TResourceChain chain({{'View', 300, IncludedTree('root', {30, 40})}});
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400));
    KView* pane = NewView(window.get(), {10, 10, 210, 310});
    auto* view = new KIncludeView;
    pane->AddSubView(view);
    view->SetOffset({5, 6});
    view->SetIncludedView(300);
    ASSERT_EQ((Rect32{5, 6, 35, 306}), view->GetFrame());
    KView* root = view->GetSubView(1);
    root->SetSize({70, 80}, false);
    // Only the size changes: 5 + 70 = 75 and 6 + 80 = 86, with the origin still at the offset.
    EXPECT_EQ((Rect32{5, 6, 75, 86}), view->GetFrame());
    EXPECT_EQ((Point32{70, 80}), root->GetSize()) << "the root is not resized back";
    root->SetLocation({1, 2}, false); // the include view follows, by its own location
    // The root's move {1, 2} is added to the include view's origin: {5, 6} becomes {6, 8}, and the
    // size {70, 80} gives the far corner {76, 88}.
    EXPECT_EQ((Rect32{6, 8, 76, 88}), view->GetFrame());
}

TEST(KIncludeView, TheOffsetIsInDialogUnitsAndDamagedRecordsFail) {
    THeadlessPlatform platform("/nowhere/tessera");
    platform.SetDialogBaseUnits(10, 20);
    // With `cut` the offset is left out and the subview count follows the id directly, so the
    // reader takes the bytes after it as coordinates. Which check then trips depends on those
    // bytes, hence the two accepted failure numbers at the end.
    auto record = [](Point32 offset, bool cut) {
        return StreamBytes([&](TObjectStreamWriter& w) {
            w.BeginObjectByName("KIncludeView");
            WriteHandlerFields(w, kBlankId);
            WriteViewFields(w, ViewDescription{});
            w.WriteShort(300);
            if (cut) {
                w.WriteShort(0);
            } else {
                w.WritePoint32(offset);
                w.WriteShort(0);
            }
            w.EndObject();
        });
    };
    auto read = [](const Bytes& bytes) {
        // The const_cast only satisfies the constructor's parameter; the stream is opened for
        // reading alone.
        TMemoryStream stream(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), kStreamReadable);
        KObject* object = nullptr;
        ReadObjectRef(stream, object);
        return std::unique_ptr<KObject>(object);
    };
    std::unique_ptr<KObject> object = read(record({16, 8}, false));
    auto* view = dynamic_cast<KIncludeView*>(object.get());
    ASSERT_TRUE(view);
    // With base units of 10 and 20, both parts of the stored offset are scaled by 1.25: 16 becomes
    // 20 and 8 becomes 10.
    EXPECT_EQ((Point32{20, 10}), view->GetOffset());
    EXPECT_EQ(300, view->GetIncludedView());
    // Reading the record alone keeps the id 300 without looking for that view, which is why this
    // test needs no resource chain.
    EXPECT_FALSE(view->IsLoaded()) << "the tree comes after the whole tree was read";

    // One past the largest permitted coordinate, so the limit itself is what is tested.
    EXPECT_FAILURE(read(record({kMaxStreamCoordinate + 1, 0}, false)), kStreamOutOfRange);
    auto raised = CatchRaisedFailure([&] { read(record({}, true)); });
    ASSERT_TRUE(raised);
    EXPECT_TRUE(raised->Number() == kResourceFileDamaged || raised->Number() == kStreamOutOfRange)
        << raised->Number();
}

}  // namespace KIncludeViewTestFile
