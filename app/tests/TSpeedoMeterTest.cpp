// The thread monitor: the history ring, the shares, the rows it keeps for the cooperative
// threads and the texts it shows, on the Win32 platform over the virtual screen and clock with
// the program's resource file. A screen dump of the window (SpeedoMeterWindow.png) is left in
// the test's temporary folder.
#include "app/TSpeedoMeterWindow.h"

#include "app/TDocumentManager.h"
#include "app/TSpeedoMeterModule.h"
#include "app/tests/ProgramScreen.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "foundation/CoThreads.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/RecordingPort.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace TSpeedoMeterTestFile {

namespace {

namespace harness = winapi::testing;

constexpr size_t kStack = 0x40000;

TEST(TSpeedoMeterRecord, HistoryLengthComesFromTheColumnAndOldSamplesReadZero) {
    struct Case {
        int32_t columnWidth;
        int16_t length;
    };
    const Case kCases[] = {{102, 100}, {3, 1}, {2, 1}, {0, 1}};
    for (const Case& c : kCases) {
        TString63 name;
        name.SetText("render");
        TSpeedoMeterRecord record(name, 7, 0, c.columnWidth - 2);
        EXPECT_EQ(c.length, record.GetHistoryLength()) << c.columnWidth;
        for (int32_t value = 1; value <= c.length + 3; ++value) record.AddSample(value);
        // The newest is the last added; the ring keeps exactly `length` of them.
        EXPECT_EQ(c.length + 3, record.GetSample(0)) << c.columnWidth;
        EXPECT_EQ(4, record.GetSample(c.length - 1)) << c.columnWidth;
        EXPECT_EQ(0, record.GetSample(c.length)) << c.columnWidth;
        EXPECT_EQ(0, record.GetSample(-1)) << c.columnWidth;
    }
}

TEST(TSpeedoMeterRecord, ANewRecordHoldsZeroesBehindItsFirstSample) {
    TString63 name;
    name.SetText("preview");
    TSpeedoMeterRecord record(name, 3, 2, 100);
    record.AddSample(42);
    EXPECT_EQ(42, record.GetSample(0));
    for (int32_t age = 1; age <= 100; ++age) ASSERT_EQ(0, record.GetSample(age)) << age;
}

TEST(ThreadShare, IsTheRunPercentageOfRunAndWait) {
    struct Case {
        uint32_t run, wait;
        int32_t share;
    };
    const Case kCases[] = {{3, 1, 75}, {0, 0, 0}, {1, 2, 33}, {0, 5, 0}, {5, 0, 100}, {0xFFFFFFFF, 0xFFFFFFFF, 50}};
    for (const Case& c : kCases) EXPECT_EQ(c.share, ThreadShare(c.run, c.wait)) << c.run << "/" << c.wait;
}

/// The program's frame on the virtual screen and clock, the Win32 platform, the program's
/// resource file, the cooperative threads, and the monitor window of 'View' 22000 with its model.
class SpeedoMeterWindow : public ::testing::Test {
protected:
    SpeedoMeterWindow() {
        RegisterSpeedoMeterClasses();
        InitCoThreads();
        SetCoTimeSlice(1); // one yield runs each ready thread once
        fWindow = dynamic_cast<TSpeedoMeterWindow*>(GetViewServer().MakeWindow(22000, nullptr));
        fList = fWindow != nullptr ? dynamic_cast<TSpeedoMeterListView*>(fWindow->FindSubView('PLST')) : nullptr;
        if (fList != nullptr) {
            fModel.fListView = fList;
            fList->SetModel(&fModel);
        }
    }
    ~SpeedoMeterWindow() override {
        DisposeCoThreads();
        if (fWindow != nullptr) fWindow->Close();
        harness::RunUntilIdle();
    }

    void Refresh() {
        fList->UpdateThreadList(fModel);
        fList->AdjustRows();
    }
    std::string Text(int16_t row, int16_t column) {
        TString255 text;
        fList->GetCellText({column, row}, text);
        return text.GetText();
    }
    /// The row of the thread id; 0 when none.
    int16_t RowOf(int32_t id) {
        for (size_t i = 0; i < fModel.fRecords.size(); ++i)
            if (fModel.fRecords[i]->GetThreadId() == id) return int16_t(i + 1);
        return 0;
    }

    app_test::TProgramScreen world;
    TSpeedoMeterModel fModel;
    TSpeedoMeterWindow* fWindow = nullptr;
    TSpeedoMeterListView* fList = nullptr;
};

using Body = std::function<void()>;
void RunBody(int32_t, void* body) {
    (*static_cast<Body*>(body))();
}
void WorkTicks(uint32_t ticks) {
    winapi::AdvanceClock(ticks * 16);
}

TEST_F(SpeedoMeterWindow, ColumnsFollowTheTemplateAndTheTimelineView) {
    ASSERT_NE(nullptr, fList);
    // Two columns of the template and the three value columns.
    ASSERT_EQ(5, fList->GetColumnCount());
    EXPECT_EQ(fWindow->FindSubView('TIMT')->GetLocation().h, fList->GetColumnWidth(1));
    for (int16_t column = 3; column <= 5; ++column) EXPECT_EQ(50, fList->GetColumnWidth(column)) << column;
}

TEST_F(SpeedoMeterWindow, AThreadThatRanThreeTicksAndWaitedOneShows75Percent) {
    ASSERT_NE(nullptr, fList);
    Body body = [] {
        WorkTicks(3);
        CoYield(0);
    };
    int32_t id = StartCoThread("render", nullptr, kStack, RunBody, &body, nullptr);
    WorkTicks(1); // it waits one tick
    CoYield(0);   // it runs three and yields
    Refresh();
    int16_t row = RowOf(id);
    ASSERT_NE(0, row);
    EXPECT_EQ("render", Text(row, 1));
    EXPECT_EQ("75%", Text(row, 3));
    EXPECT_EQ(std::to_string(id), Text(row, 5));
    EXPECT_EQ(fList->GetColumnWidth(2) - 2, fModel.fRecords[size_t(row - 1)]->GetHistoryLength());
    EXPECT_EQ(int16_t(fModel.fRecords.size()), fList->GetRowCount());
    // The program thread never ran nor waited as far as the counters know: 0%, shown by the
    // program's name.
    int16_t programRow = RowOf(GetCoThreadManager()->ProgramThread()->Id());
    ASSERT_NE(0, programRow);
    TString255 programName;
    world.Application().GetProgramName(programName);
    EXPECT_NE("pr", Text(programRow, 1));
    EXPECT_EQ(programName.GetText(), Text(programRow, 1));
    for (int i = 0; i < 10 && CoThreadExists(id); ++i) CoYield(0);
}

TEST_F(SpeedoMeterWindow, AThreadIsListedWithItsStateUntilItIsGone) {
    ASSERT_NE(nullptr, fList);
    Body body = [] { SuspendCoThread(GetCoThreadManager()->Current()->Id()); };
    int32_t id = StartCoThread("batch", nullptr, kStack, RunBody, &body, nullptr);
    CoYield(0); // it blocks itself
    Refresh();
    int16_t row = RowOf(id);
    ASSERT_NE(0, row);
    TString255 blockedText;
    GetIndexedString(blockedText, kSpeedoMeterStateStrings, 3);
    EXPECT_EQ(blockedText.GetText(), Text(row, 4));
    const int16_t rowsBefore = fList->GetRowCount();
    ResumeCoThread(id);
    for (int i = 0; i < 10 && CoThreadExists(id); ++i) CoYield(0);
    ASSERT_FALSE(CoThreadExists(id));
    Refresh();
    EXPECT_EQ(0, RowOf(id)) << "gone at the first refresh after the thread was deleted";
    EXPECT_EQ(rowsBefore - 1, fList->GetRowCount());
}

TEST_F(SpeedoMeterWindow, TheListRefreshesOnItsIdleTimeOnceItsFrequencyElapsed) {
    ASSERT_NE(nullptr, fList);
    fList->HandleIdle(1); // the period starts here
    Body body = [] { SuspendCoThread(GetCoThreadManager()->Current()->Id()); };
    int32_t id = StartCoThread("batch", nullptr, kStack, RunBody, &body, nullptr);
    CoYield(0); // it blocks itself
    // An event that ends an idle spell (phase 2) and an early phase 1 refresh nothing.
    fList->HandleIdle(2);
    WorkTicks(kSpeedoMeterIdleFrequency - 1);
    fList->HandleIdle(1);
    EXPECT_EQ(0, RowOf(id));
    WorkTicks(1);
    fList->HandleIdle(1);
    EXPECT_NE(0, RowOf(id)) << "listed once the 200 ticks have passed";
    EXPECT_EQ(int16_t(fModel.fRecords.size()), fList->GetRowCount());
    ResumeCoThread(id);
    for (int i = 0; i < 10 && CoThreadExists(id); ++i) CoYield(0);
}

TEST_F(SpeedoMeterWindow, TheHistoryColumnDrawsEachSampleAsABarOfItsShare) {
    ASSERT_NE(nullptr, fList);
    TString63 name;
    name.SetText("render");
    fModel.fRecords.push_back(
        std::make_unique<TSpeedoMeterRecord>(name, 100, 0, fList->GetColumnWidth(2) - 2));
    fModel.fRecords.back()->AddSample(50);
    fModel.fRecords.back()->AddSample(100); // the newest
    fList->AdjustRows();
    Rect32 cell;
    fList->GetCellRect({2, 1}, cell);
    const Rect16 box = fList->ViewToPortRect(cell);
    const int32_t room = box.bottom - box.top - 2;
    TRecordingPort port;
    fList->DrawCell(port, {2, 1}, cell);
    const RGBColor16 c = GetUIDefaults().selection;
    auto bar = [&](int32_t age, int32_t height) {
        const int32_t x = box.right - 2 - age;
        return "FillRectRGB " + std::to_string(box.bottom - 1 - height) + " " + std::to_string(x) + " " +
               std::to_string(box.bottom - 1) + " " + std::to_string(x + 1) + " " + std::to_string(c.red) +
               " " + std::to_string(c.green) + " " + std::to_string(c.blue);
    };
    // The newest at the right edge, full height; the one before it half as high; no bar for the
    // zeroes behind them.
    EXPECT_EQ((std::vector<std::string>{bar(0, room), bar(1, room / 2)}), port.Calls());
}

TEST_F(SpeedoMeterWindow, EachStateShowsItsItemOfTheStateTexts) {
    ASSERT_NE(nullptr, fList);
    // States 0..4 take items 1..5; a state the list does not know takes item 6.
    const int32_t kStates[] = {0, 1, 2, 3, 4, 7, -1};
    const int16_t kItems[] = {1, 2, 3, 4, 5, 6, 6};
    TString63 name;
    name.SetText("worker");
    for (size_t i = 0; i < std::size(kStates); ++i)
        fModel.fRecords.push_back(std::make_unique<TSpeedoMeterRecord>(name, int32_t(100 + i), kStates[i], 10));
    for (size_t i = 0; i < std::size(kStates); ++i) {
        TString255 expected;
        GetIndexedString(expected, kSpeedoMeterStateStrings, kItems[i]);
        EXPECT_FALSE(std::string(expected.GetText()).empty()) << kItems[i];
        EXPECT_EQ(expected.GetText(), Text(int16_t(i + 1), 4)) << "state " << kStates[i];
    }
    EXPECT_EQ("", Text(int16_t(std::size(kStates) + 1), 1)) << "no record, no text";
}

TEST_F(SpeedoMeterWindow, TheWindowListsTheThreads) {
    ASSERT_NE(nullptr, fWindow);
    Body body = [] {
        for (int i = 0; i < 2; ++i) {
            WorkTicks(2);
            CoYield(0);
        }
    };
    int32_t first = StartCoThread("render", nullptr, kStack, RunBody, &body, nullptr);
    int32_t second = StartCoThread("preview", nullptr, kStack, RunBody, &body, nullptr);
    WorkTicks(1);
    CoYield(0);
    Refresh();
    fWindow->Open();
    HWND native = static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData());
    UpdateWindow(native);
    harness::RunUntilIdle();
    RECT rect{};
    GetWindowRect(native, &rect);
    const harness::Image image =
        harness::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
    std::string error;
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "SpeedoMeterWindow.png").string();
    EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
    EXPECT_EQ(3, fList->GetRowCount());
    for (int i = 0; i < 20 && (CoThreadExists(first) || CoThreadExists(second)); ++i) CoYield(0);
}

TEST_F(SpeedoMeterWindow, TheModuleOpensTheMonitorListingTheProgramThread) {
    RegisterModuleFamily(*CreateComponentRegistry());
    {
        TDocumentManager manager;
        TModuleInfo* info = RegisterSpeedoMeterModule();
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(info, manager.FindModuleFamily(kSpeedoMeterModuleId));
        EXPECT_EQ(22000, info->GetWindowTemplateId());
        TModuleRequest request;
        request.family = kSpeedoMeterModuleId;
        std::unique_ptr<KWindow> window(manager.OpenModuleWindow(request));
        auto* monitor = dynamic_cast<TSpeedoMeterWindow*>(window.get());
        ASSERT_NE(nullptr, monitor);
        auto* module = dynamic_cast<TSpeedoMeterModule*>(monitor->GetOwner());
        ASSERT_NE(nullptr, module);
        EXPECT_LT(module->GetModuleNumber(), 0) << "unnumbered";
        auto* list = dynamic_cast<TSpeedoMeterListView*>(monitor->FindSubView('PLST'));
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(&module->GetModel(), list->GetModel()) << "connected before the first refresh";
        EXPECT_EQ(list, module->GetModel().fListView);
        // Listed on opening, before the list's first idle refresh.
        const int32_t program = GetCoThreadManager()->ProgramThread()->Id();
        TString255 programName;
        world.Application().GetProgramName(programName);
        bool listed = false;
        for (int16_t row = 1; row <= list->GetRowCount(); ++row) {
            if (module->GetModel().fRecords[size_t(row - 1)]->GetThreadId() != program) continue;
            listed = true;
            TString255 name;
            list->GetCellText({1, row}, name);
            EXPECT_STREQ(programName.GetText(), name.GetText());
        }
        EXPECT_TRUE(listed) << "the program thread has its row";
        window.reset();
        EXPECT_EQ(0, manager.CountOpenModules()) << "closing the window releases the module";
    }
    DeleteComponentRegistry();
}

} // namespace

} // namespace TSpeedoMeterTestFile
