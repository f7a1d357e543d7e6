// Test helpers for tables and lists: a window on the headless platform over a `TControlPort`
// whose pane keeps the commands posted below it and records the events reaching it, a table
// that logs the cells it draws, a text list of fixed rows, and the 'View' record of a table.
#pragma once

#include "controls/KTableView.h"
#include "controls/KTextListView.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/TString.h"

#include <memory>
#include <string>
#include <vector>

namespace table_test {

/// A pane that keeps what is posted below it and records the events that reach it.
class TPostLogPane final : public KView {
public:
    void PostCommand(KCommand* command) override { fPosted.emplace_back(command); }
    void DoEvent(int32_t eventNumber, KObject*, void*) override { fEvents.push_back(eventNumber); }
    std::vector<std::unique_ptr<KCommand>> fPosted;
    std::vector<int32_t> fEvents;
};

/// The headless platform and a shown window (over a `TControlPort`) holding a pane of 200 x 300.
struct TTableScene {
    THeadlessPlatform platform{"/nowhere/tessera"};
    view_test::TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window{view_test::NewShownWindow(240, 320, &peer)};
    TPostLogPane* pane = new TPostLogPane;

    TTableScene() {
        peer->SetPort(new control_test::TControlPort);
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    control_test::TControlPort& Port() const { return *static_cast<control_test::TControlPort*>(peer->GetPort()); }
};

/// A table that logs every cell it draws: "column row top left bottom right".
class TCellLogTable final : public KTableView {
public:
    void DrawCell(KPort&, Point16 cell, const Rect32& r) override {
        fDrawn.push_back(std::to_string(cell.h) + " " + std::to_string(cell.v) + " " + std::to_string(r.top) + " " +
                         std::to_string(r.left) + " " + std::to_string(r.bottom) + " " + std::to_string(r.right));
    }
    std::vector<std::string> fDrawn;
};

/// A table of `rows` x `columns` cells of 10 x 20 made in code in the superview, with the
/// thicknesses given, multiple selection unless `single`.
inline TCellLogTable* NewTable(KView* superview, int16_t rows, int16_t columns, int16_t rowLine = 0,
                               int16_t columnLine = 0, bool single = false, bool lines = false) {
    auto* table = new TCellLogTable;
    table->InitTable(nullptr, superview, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent, rows, columns, 10,
                     20, lines, lines, rowLine, columnLine, single);
    return table;
}

/// A text list whose rows show fixed texts.
class TFixedTextList final : public KTextListView {
public:
    void GetRowText(int16_t row, TString& text) override {
        if (row >= 1 && row <= static_cast<int16_t>(fTexts.size())) text.SetText(fTexts[row - 1].c_str());
    }
    std::vector<std::string> fTexts;
};

/// A text list of the texts, rows 12 high, 100 wide, made in code in the superview.
inline TFixedTextList* NewTextList(KView* superview, std::vector<std::string> texts, bool single = true) {
    auto* list = new TFixedTextList;
    list->fTexts = std::move(texts);
    list->InitTextList(nullptr, superview, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent,
                       static_cast<int16_t>(list->fTexts.size()), 12, 100, false, false, 0, 0, single, KFontSpec());
    return list;
}

/// A table's fields of a 'View' record.
struct TableFields {
    int16_t rows = 3, columns = 1, rowHeight = 12, columnWidth = 80, rowLine = 0, columnLine = 0;
    bool drawRowLines = false, drawColumnLines = false, single = true;
    /// Text classes only: the text style id and the flag byte follow.
    bool text = true;
};

/// A 'View' resource: a root pane of 200 x 300 holding one table of the class, id 'tabl', 150
/// wide and 100 high, with the horizontal size rule given.
inline resource_test::Bytes TableResource(const char* className, const TableFields& f,
                                          uint8_t horizontal = kSizeKeepCurrent) {
    return view_test::StreamBytes([&](TObjectStreamWriter& w) {
        w.WriteShort(1);
        w.BeginObjectByName("KView");
        view_test::WriteHandlerFields(w, 'pane');
        view_test::ViewDescription root;
        root.size = {200, 300};
        view_test::WriteViewFields(w, root);
        w.WriteShort(1);
        w.BeginObjectByName(className);
        view_test::WriteHandlerFields(w, 'tabl');
        view_test::ViewDescription table;
        table.size = {100, 150};
        table.horizontal = horizontal;
        view_test::WriteViewFields(w, table);
        for (int16_t value : {f.rows, f.columns, f.rowHeight, f.columnWidth, f.rowLine, f.columnLine})
            w.WriteShort(value);
        w.WriteBoolean(f.drawRowLines);
        w.WriteBoolean(f.drawColumnLines);
        w.WriteBoolean(f.single);
        if (f.text) {
            w.WriteShort(-1);
            w.WriteByte(0);
        }
        w.WriteShort(0);
        w.EndObject();
        w.EndObject();
    });
}

/// The centre of cell (column, row) of a table of cells 10 high and 20 wide.
inline Point32 Centre(int column, int row) {
    return {(row - 1) * 10 + 5, (column - 1) * 20 + 10};
}

/// The cells of a region in row-by-row order, as "c,r" texts.
inline std::vector<std::string> CellsOf(KTableView& table, const KRegion& cells) {
    std::vector<std::string> found;
    table.ForEachCellInRegion(
        cells,
        [](Point16 cell, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(std::to_string(cell.h) + "," +
                                                                    std::to_string(cell.v));
        },
        &found);
    return found;
}

} // namespace table_test
