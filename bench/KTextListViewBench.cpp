// bench/KTextListViewBench.cpp: a text list of 10,000 rows (controls/KTextListView.cpp over
// controls/KTableView.cpp and controls/KListBase.cpp) in a 320 x 240 window drawing on the
// platform's port over a memory context: select-all (command 110, one row at a time, each
// hilited as it joins), then drawing what the window shows.
#include "controls/KTextListView.h"
#include "foundation/TString.h"
#include "framework/KDrawers.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/KWinPort.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int16_t kRows = 10000;

/// Rows reading "Row 1" to "Row 10000".
class TNumberedList final : public KTextListView {
public:
    void GetRowText(int16_t row, TString& text) override {
        text.SetText("Row ");
        TString15 number;
        number.SetInteger(row);
        text.Append(number);
    }
};

/// A window peer that is always visible and drops invalidations.
class TBenchPeer final : public KWindowPeer {
public:
    void InvalidateRect(const Rect16&) override {}
    void ValidateRect(const Rect16&) override {}
    bool IsVisible() override { return true; }
    bool GetUpdateRect() override { return false; }
    void Update() override {}
    void SetBounds(const Rect16&, bool) override {}
    void SetTitle(const TString&) override {}
    void GetTitle(TString& text) override { text.SetText(""); }
    void SetFloating(bool) override {}
};

void SelectAllThenDraw10000Rows(benchmark::State& state) {
    InitGraphicsResources();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(320, 240, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        auto* peer = new TBenchPeer;
        peer->SetPort(new KWinPort(dc));
        std::unique_ptr<KWindow> window(new KWindow);
        window->SetWindowPeer(peer);
        window->SetFrame({0, 0, 240, 320}, false, false);
        window->ComputeOrigin();
        window->Activate(true);
        auto* list = new TNumberedList;
        list->InitTextList(nullptr, window.get(), {0, 0}, {240, 320}, kSizeKeepCurrent, kSizeKeepCurrent, kRows, 16,
                           320, false, false, 0, 0, false, KFontSpec());
        list->AddDrawer(new KWhiteDrawer, 1, false);
        list->AddDrawer(new KSelectionDrawer, 100, false);
        KPort* port = peer->GetPort();
        for (auto _ : state) {
            list->DeselectAll(false);
            list->DoMenuCommand(kSelectAllCommand);
            list->HandleDraw(port, list->GetDrawableRect());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
        state.counters["selected rows"] = double(list->GetLastSelectedRow() - list->GetFirstSelectedRow() + 1);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    FreeGraphicsResources();
}
BENCHMARK(SelectAllThenDraw10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
