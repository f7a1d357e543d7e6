// app/TSpeedoMeterWindow.cpp - the thread monitor's window, list and thread rows.
#include "app/TSpeedoMeterWindow.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

namespace {

// Samples the run and wait ticks of the cooperative threads and shows them as table rows with a
// bar history. On idle, UpdateThreadList brings the model's records up to date and AdjustRows then
// matches the row count to them; drawing and cell texts only read the records. Row n shows record
// n - 1, so the two calls belong together in that order. The model is not owned by the list, and a
// null model leaves it empty. Column 2 needs its width before the first update, because that width
// fixes the history length of new records.
constexpr int16_t kValueColumnWidth = 50;
constexpr int16_t kHistoryColumn = 2;
constexpr int16_t kMinimumRowHeight = 20;
constexpr OSType kTimelineViewId = 'TIMT';
constexpr OSType kThreadListId = 'PLST';
// The thread manager names the program thread so; the list shows the program's name instead.
constexpr char kProgramThreadName[] = "pr";

} // namespace

// ------------------------------------------------------------------------------------------------
// TSpeedoMeterRecord
// ------------------------------------------------------------------------------------------------

TSpeedoMeterRecord::TSpeedoMeterRecord(const TString& name, int32_t threadId, int32_t state, int32_t historyLength)
    : fThreadId(threadId), fState(state),
      // A column too narrow for any sample still keeps one.
      fHistoryLength(static_cast<int16_t>(std::clamp<int32_t>(historyLength, 1, INT16_MAX))),
      fSamples(static_cast<size_t>(fHistoryLength), 0) {
    fName = name;
}

// Overwrites the oldest sample once the ring is full. With length 3, the values 10, 20, 30, 40 go
// to indexes 1, 2, 0, 1, so 40 replaces 10.
void TSpeedoMeterRecord::AddSample(int32_t value) {
    fNewest = static_cast<int16_t>((fNewest + 1) % fHistoryLength);
    fSamples[static_cast<size_t>(fNewest)] = value;
}

int32_t TSpeedoMeterRecord::GetSample(int32_t age) const {
    if (age < 0 || age >= fHistoryLength) return 0;
    // The remainder keeps the sign of a negative difference, hence the correction below. With
    // length 3, newest 0 and age 1 it gives -1, which becomes index 2.
    int32_t index = (fNewest - age) % fHistoryLength;
    if (index < 0) index += fHistoryLength;
    return fSamples[static_cast<size_t>(index)];
}

int32_t ThreadShare(uint32_t runTicks, uint32_t waitTicks) {
    // Widened to 64 bits because both the sum and the product with 100 can exceed 32 bits. The
    // division rounds down: 1 run tick and 2 wait ticks give 33.
    uint64_t total = uint64_t(runTicks) + waitTicks;
    if (total == 0) return 0;
    return static_cast<int32_t>(uint64_t(runTicks) * 100 / total);
}

// ------------------------------------------------------------------------------------------------
// TSpeedoMeterListView
// ------------------------------------------------------------------------------------------------

TSpeedoMeterListView::TSpeedoMeterListView() {
    SetIdleFrequency(kSpeedoMeterIdleFrequency);
}

// The model belongs to the window's module, which may free it first: it is not touched here.
TSpeedoMeterListView::~TSpeedoMeterListView() = default;

void TSpeedoMeterListView::DoPostCreate(KContentHandler* document) {
    KTextTableView::DoPostCreate(document);
    // The view description has to supply the first two columns, so that these become 3, 4 and 5,
    // the numbers GetCellText expects.
    if (fWantsValueColumns) AppendColumns(3, kValueColumnWidth);
    // The list's own pace, whatever its view description gave (one that never idles would
    // never refresh).
    SetIdleFrequency(kSpeedoMeterIdleFrequency);
}

bool TSpeedoMeterListView::DoIdle(int32_t phase) {
    // Only phase 1 waits for the idle frequency: the list refreshes at that pace, not at every
    // event that ends an idle spell.
    if (phase == 1 && fModel != nullptr) {
        UpdateThreadList(*fModel);
        AdjustRows();
    }
    return false; // the next period is measured from now
}

void TSpeedoMeterListView::GetCellText(Point16 cell, TString& text) {
    // Cleared first so that the early return and the columns without text, such as the drawn
    // history, leave an empty string.
    text.SetText("");
    // Rows count from 1 and records from 0. The upper bound matters when the table still has more
    // rows than the model has records.
    if (fModel == nullptr || cell.v < 1 || size_t(cell.v) > fModel->fRecords.size()) return;
    const TSpeedoMeterRecord& record = *fModel->fRecords[size_t(cell.v) - 1];
    switch (cell.h) {
    case 1:
        // Both state and name must match, so another thread that happens to bear the same name
        // keeps it.
        if (record.GetState() == int32_t(SpeedoThreadState::Program) &&
            std::string_view(record.GetName().GetText()) == kProgramThreadName && GetApplication() != nullptr)
            GetApplication()->GetProgramName(text);
        else
            text.Assign(record.GetName());
        break;
    case 3:
        text.SetInteger(record.GetSample(0));
        text.AppendChar('%');
        break;
    case 4: {
        int32_t state = record.GetState();
        int16_t item = state >= 0 && state <= 4 ? int16_t(state + 1) : int16_t(6);
        GetIndexedString(text, kSpeedoMeterStateStrings, item);
        break;
    }
    case 5:
        text.SetInteger(record.GetThreadId());
        break;
    default:
        break;
    }
}

void TSpeedoMeterListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    if (cell.h != kHistoryColumn) return KTextTableView::DrawCell(port, cell, content);
    if (fModel == nullptr || cell.v < 1 || size_t(cell.v) > fModel->fRecords.size()) return;
    const TSpeedoMeterRecord& record = *fModel->fRecords[size_t(cell.v) - 1];
    const Rect16 box = ViewToPortRect(content);
    const int32_t room = box.bottom - box.top - 2; // a pixel clear above and below the bars
    if (room <= 0) return;
    const RGBColor16 color = GetUIDefaults().selection;
    // Bars run from right - 2 down to left + 1, leaving a pixel clear on both sides. A box 52 wide
    // takes 50 bars, the same width minus 2 that UpdateThreadList uses as history length. Ages
    // beyond a record's history read as 0 and stay blank.
    for (int32_t age = 0; box.right - 2 - age > box.left; ++age) {
        const int32_t share = std::clamp<int32_t>(record.GetSample(age), 0, 100);
        if (share == 0) continue;
        const int16_t x = int16_t(box.right - 2 - age);
        // A nonzero share gets at least one pixel, so slight activity stays visible. In a box from
        // 0 to 20 the room is 18: a share of 50 gives 9 pixels from 10 to 19, while a share of 3
        // would round to 0 and is raised to 1.
        const int16_t top = int16_t(box.bottom - 1 - std::max<int32_t>(1, share * room / 100));
        port.FillRectRGB({top, x, int16_t(box.bottom - 1), int16_t(x + 1)}, color.red, color.green,
                         color.blue);
    }
}

namespace {

struct VisitedThread {
    TCoThread* thread;
    int32_t state;
};

} // namespace

void TSpeedoMeterListView::UpdateThreadList(TSpeedoMeterModel& model) {
    // Without a manager nothing is visited, so the removal step below drops all the records.
    TCoThreadManager* manager = GetCoThreadManager();
    std::vector<VisitedThread> visited;
    if (manager != nullptr) {
        auto visitList = [&](const TPointerList& list, SpeedoThreadState state) {
            // This list counts from 1, so the last valid index is Count itself.
            for (int32_t i = 1; i <= list.Count(); ++i)
                visited.push_back({static_cast<TCoThread*>(list.At(i)), int32_t(state)});
        };
        visitList(manager->ReadyThreads(), SpeedoThreadState::Ready);
        visitList(manager->FinishedThreads(), SpeedoThreadState::Finished);
        visitList(manager->BlockedThreads(), SpeedoThreadState::Blocked);
        // Visited only so that its row survives the removal below; the sampling loop skips this
        // entry.
        if (TWorkCoThread* current = manager->CurrentWorkThread())
            visited.push_back({current, int32_t(SpeedoThreadState::Current)});
        if (TWorkCoThread* program = manager->ProgramThread())
            visited.push_back({program, int32_t(SpeedoThreadState::Program)});
    }

    // Rows of threads that are gone.
    std::erase_if(model.fRecords, [&](const std::unique_ptr<TSpeedoMeterRecord>& record) {
        // Threads are matched by id, so a record needs no pointer to its thread and can outlive it
        // until this step. The remaining records keep their order.
        return std::none_of(visited.begin(), visited.end(), [&](const VisitedThread& v) {
            return v.thread->Id() == record->GetThreadId();
        });
    });

    // Applies only to records created in this call; existing ones keep their length when the
    // column is resized. A result below 1 is raised to 1 by the record's constructor.
    int32_t historyLength = GetColumnWidth(2) - 2;
    for (const VisitedThread& v : visited) {
        // The current thread gets no sample and keeps its last state, and its counters run on
        // until a later refresh. If it is also the program thread, the Program entry still samples
        // it.
        if (v.state == int32_t(SpeedoThreadState::Current)) continue;
        // The counters hold the ticks since the last sample, the sampled copies those of the
        // period before: the share covers the last two refresh periods.
        int32_t share = ThreadShare(v.thread->SampledRunTicks() + v.thread->RunTicks(),
                                    v.thread->SampledWaitTicks() + v.thread->WaitTicks());
        auto found = std::find_if(model.fRecords.begin(), model.fRecords.end(),
                                  [&](const auto& record) { return record->GetThreadId() == v.thread->Id(); });
        if (found != model.fRecords.end()) {
            (*found)->AddSample(share);
            (*found)->SetState(v.state);
        } else {
            TString63 name;
            name.SetText(v.thread->Name());
            auto record = std::make_unique<TSpeedoMeterRecord>(name, v.thread->Id(), v.state, historyLength);
            record->AddSample(share);
            // New threads go to the end, so the rows stand in the order in which the threads were
            // first sampled.
            model.fRecords.push_back(std::move(record));
        }
        // Has to follow the share calculation, because it closes the period whose counters were
        // just read.
        v.thread->SampleTimes();
    }
}

void TSpeedoMeterListView::AdjustRows() {
    int32_t shown = GetRowCount();
    int32_t wanted = fModel != nullptr ? int32_t(fModel->fRecords.size()) : 0;
    if (wanted > shown) {
        int16_t height = std::max<int16_t>(GetRowHeights().GetReferenceSize(), kMinimumRowHeight);
        // Inserting at the top is harmless because rows hold no text of their own: cells are
        // looked up by row number. With 3 rows shown and 5 records, 2 rows are added.
        InsertRows(1, int16_t(wanted - shown), height);
    } else if (wanted < shown) {
        DeleteRows(1, int16_t(shown - wanted));
    }
    // Needed even when the count is unchanged, since shares and states may have changed.
    InvalidateAll();
}

// ------------------------------------------------------------------------------------------------
// TSpeedoMeterWindow
// ------------------------------------------------------------------------------------------------

TSpeedoMeterWindow::~TSpeedoMeterWindow() = default;

void TSpeedoMeterWindow::DoPostCreate(KContentHandler* document) {
    // The base class goes first, before the subviews are looked up.
    TShellWindow::DoPostCreate(document);
    KView* timeline = FailIfNull(FindSubView(kTimelineViewId));
    auto* list = dynamic_cast<KTableView*>(FindSubView(kThreadListId));
    // A 'PLST' that is not a table fails here just like a missing one, because the cast gives null
    // for both.
    FailIfNull(list);
    list->SetColumnWidth(1, 1, int16_t(timeline->GetLocation().h));
}

// ------------------------------------------------------------------------------------------------
// Registration
// ------------------------------------------------------------------------------------------------

void RegisterSpeedoMeterClasses() {
    // Being local statics, the registrations happen on the first call only, and later calls do
    // nothing.
    static TRegisteredClass<TSpeedoMeterWindow> windowClass("TSpeedoMeterWindow");
    static TRegisteredClass<TSpeedoMeterListView> listClass("TSpeedoMeterListView");
}
