// The layout containers of the node views: a row of equal cells and a column without overlaps
// that lay out only while the editor relays out, a container that follows its subviews, and the
// search that prefers direct subviews.
#include "shader_editor/THostContainer.h"

#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShParamsView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace THostContainerTestFile {

namespace {

/// A view made in code with a frame in pixels.
template <class View = KView>
View* NewFramed(KView* superview, const Rect32& frame, OSType id = kBlankId) {
    auto* view = new View;
    view->SetId(id);
    view->SetFrame(frame, false, false);
    if (superview) superview->AddSubView(view);
    return view;
}

/// A node view whose relayout runs what the test says, with the editor's relayout flag set.
class TRelayoutProbe final : public TShParamsView {
public:
    void Relayout() override { relayout(); }
    std::function<void()> relayout;
};

class HostContainerTest : public ::testing::Test {
protected:
    /// Runs `layout` while the editor module relays out.
    void RelayingOut(std::function<void()> layout) {
        TRelayoutProbe probe;
        probe.relayout = std::move(layout);
        fEditor.RelayoutEditor(&probe);
    }

    ShaderEditorModule fEditor;
};

TEST_F(HostContainerTest, RowLaysOutEqualCellsOnlyWhileRelayingOut) {
    std::unique_ptr<THostRowView> row(NewFramed<THostRowView>(nullptr, {0, 0, 40, 90}));
    KView* cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = NewFramed(row.get(), {0, 0, 20, 30});

    row->SetFrame({0, 0, 40, 100}, false, true);
    for (KView* cell : cells)
        EXPECT_EQ((Rect32{0, 0, 20, 30}), cell->GetFrame()) << "laid out outside relayout";

    RelayingOut([&] { row->SetFrame({0, 0, 40, 100}, false, true); });
    const int32_t lefts[3] = {4, 37, 70};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((Rect32{4, lefts[i], 40, lefts[i] + 25}), cells[i]->GetFrame()) << i;
    EXPECT_FALSE(fEditor.IsRelayingOut());
}

TEST_F(HostContainerTest, CurrentFramesFollowTheSubviews) {
    std::unique_ptr<THostRowView> row(NewFramed<THostRowView>(nullptr, {5, 6, 10, 10}));
    for (int i = 0; i < 3; ++i) NewFramed(row.get(), {0, 0, 20, 30});
    EXPECT_EQ((Rect32{5, 6, 5 + 28, 6 + 114}), row->GetCurrentFrame());

    std::unique_ptr<THostContainer> host(NewFramed<THostContainer>(nullptr, {2, 3, 10, 10}));
    NewFramed(host.get(), {10, 0, 60, 20});
    NewFramed(host.get(), {0, 30, 20, 50});
    EXPECT_EQ((Rect32{2, 3, 62, 53}), host->GetCurrentFrame());

    // Another horizontal determiner keeps the view's own frame.
    host->SetDeterminers(kSizeFollowSuperView, kSizeKeepCurrent);
    EXPECT_EQ((Rect32{2, 3, 10, 10}), host->GetCurrentFrame());
}

TEST_F(HostContainerTest, ColumnStacksItsSubviewsWithoutOverlap) {
    std::unique_ptr<TNoOverlapView> column(NewFramed<TNoOverlapView>(nullptr, {0, 0, 50, 50}));
    const int32_t heights[3] = {10, 20, 5};
    KView* cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = NewFramed(column.get(), {0, 3, heights[i], 3 + 10 * (i + 1)});
    EXPECT_EQ((Rect32{0, 0, 35, 30}), column->GetCurrentFrame());

    column->SetFrame({0, 0, 35, 30}, false, true);
    EXPECT_EQ(0, cells[1]->GetFrame().top) << "laid out outside relayout";

    RelayingOut([&] { column->SetFrame({0, 0, 40, 30}, false, true); });
    const int32_t tops[3] = {0, 10, 30};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((Rect32{tops[i], 3, tops[i] + heights[i], 3 + 10 * (i + 1)}), cells[i]->GetFrame()) << i;
}

TEST_F(HostContainerTest, FindSubViewPrefersADirectSubview) {
    std::unique_ptr<THostContainer> host(NewFramed<THostContainer>(nullptr, {0, 0, 10, 10}, 'HOST'));
    KView* first = NewFramed(host.get(), {0, 0, 5, 5});
    KView* deep = NewFramed(first, {0, 0, 5, 5}, 'EDIT');
    KView* direct = NewFramed(host.get(), {0, 0, 5, 5}, 'EDIT');

    EXPECT_EQ(direct, host->FindSubView('EDIT'));
    EXPECT_EQ(host.get(), host->FindSubView('HOST'));
    EXPECT_EQ(nullptr, host->FindSubView('none'));
    // The framework's own search goes depth first.
    EXPECT_EQ(deep, host->KView::FindSubView('EDIT'));
}

} // namespace

} // namespace THostContainerTestFile
