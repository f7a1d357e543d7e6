// app/TSpeedoMeterWindow.h - the thread monitor: a window listing the program's cooperative
// threads with the share of processor time each got lately and its scheduling state.
//
// The list refreshes on its idle time (every 200 ticks of 16 ms): it visits the thread manager's
// ready, finished and blocked lists, the current thread and the program thread, keeps one
// `TSpeedoMeterRecord` per thread id in the model and shows one table row per record. Columns:
// 1 name, 2 history (its width fixes how many samples a record keeps), 3 newest share "n%",
// 4 state text (string list 22000), 5 thread id. Main thread only.
#pragma once

#include "app/TShellWindow.h"
#include "controls/KTextTableView.h"
#include "foundation/TString.h"
#include "framework/KWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSpeedoMeterListView;

/// String list of the state texts: items 1..5 for states 0..4, item 6 for any other.
constexpr int16_t kSpeedoMeterStateStrings = 22000;
/// Ticks between two refreshes of the list.
constexpr int16_t kSpeedoMeterIdleFrequency = 200;

/// A thread's scheduling state as the monitor shows it.
enum class SpeedoThreadState : int32_t { Ready = 0, Finished = 1, Blocked = 2, Current = 3, Program = 4 };

/// One thread row: name, id, state and a ring of processor shares in percent.
class TSpeedoMeterRecord {
public:
    /// A ring of `historyLength` samples (at least 1), all 0, newest at index 0.
    TSpeedoMeterRecord(const TString& name, int32_t threadId, int32_t state, int32_t historyLength);

    /// newest = (newest + 1) mod length; the sample goes there.
    void AddSample(int32_t value);
    /// The sample `age` refreshes old (0 the newest); 0 when age is negative or >= the length.
    int32_t GetSample(int32_t age) const;

    const TString63& GetName() const { return fName; }
    int32_t GetThreadId() const { return fThreadId; }
    int32_t GetState() const { return fState; }
    void SetState(int32_t state) { fState = state; }
    int16_t GetHistoryLength() const { return fHistoryLength; }

private:
    TString63 fName;
    int32_t fThreadId;
    int32_t fState;
    int16_t fHistoryLength;
    int16_t fNewest = 0;
    std::vector<int32_t> fSamples;
};

/// The monitor's model, owned by the module that owns the window: the list that shows it and
/// the thread rows in display order.
struct TSpeedoMeterModel {
    TSpeedoMeterListView* fListView = nullptr;
    std::vector<std::unique_ptr<TSpeedoMeterRecord>> fRecords;
};

/// share = r * 100 / (r + w) in integer arithmetic; 0 when both are 0.
int32_t ThreadShare(uint32_t runTicks, uint32_t waitTicks);

/// The list of threads. Registered as "TSpeedoMeterListView".
class TSpeedoMeterListView : public KTextTableView {
public:
    /// The three value columns asked for; idle frequency 200 ticks.
    TSpeedoMeterListView();
    ~TSpeedoMeterListView() override;

    /// Appends three 50-pixel columns to those of the view description when asked for; the idle
    /// frequency is 200 ticks whatever the description says.
    void DoPostCreate(KContentHandler* document) override;
    /// On idle phase 1 (once the idle frequency elapsed) refreshes the model and the rows;
    /// always false.
    bool DoIdle(int32_t phase) override;
    /// The texts of the table above; empty for a row without a record.
    void GetCellText(Point16 cell, TString& text) override;
    /// Column 2 draws the row's history: one pixel column per sample, the newest at the right,
    /// each a bar as high as its share of the cell; other columns their text.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;

    /// Visits the threads (ready, finished, blocked, current, program thread), drops the rows
    /// of threads gone, samples the others' shares into their rows or appends new rows.
    void UpdateThreadList(TSpeedoMeterModel& model);
    /// Inserts or deletes rows at row 1 until the table has one row per record; redraws.
    void AdjustRows();

    /// The model shown (not owned); null shows no rows.
    void SetModel(TSpeedoMeterModel* model) { fModel = model; }
    TSpeedoMeterModel* GetModel() const { return fModel; }

private:
    uint8_t fWantsValueColumns = 1;
    TSpeedoMeterModel* fModel = nullptr;
};

/// The monitor's window: column 1 of 'PLST' ends where 'TIMT' starts.
class TSpeedoMeterWindow : public TShellWindow {
public:
    ~TSpeedoMeterWindow() override;
    /// Finds 'TIMT' and 'PLST' (failure -5 for either) and makes column 1 of the list as wide
    /// as the horizontal location of 'TIMT'.
    void DoPostCreate(KContentHandler* document) override;
};

/// Registers "TSpeedoMeterWindow" and "TSpeedoMeterListView" with the class registry once.
void RegisterSpeedoMeterClasses();
