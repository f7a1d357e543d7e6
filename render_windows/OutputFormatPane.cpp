// render_windows/OutputFormatPane.cpp - the output format pane's channel list.
#include "render_windows/OutputFormatPane.h"

#include "foundation/KObject.h"

#include <algorithm>
#include <string>

namespace {

TRegisteredClass<TChannelsListView> gChannelsListViewClass("TChannelsListView");

/// The height of a row the list adds.
constexpr int16_t kChannelRowHeight = 16;

} // namespace

void TChannelsListView::Fill(const TGBufferFlags& flags) {
    if (GetRowCount() > 0) DeleteRows(1, GetRowCount());
    std::vector<TString255> names;
    GetGBufferChannelNames(flags, names);
    fNames.clear();
    for (const TString255& name : names) {
        const int32_t length = std::min(name.GetByteLength(), kChannelNameLength);
        TString31 kept;
        kept.Assign(TString255(std::string(name.GetText(), size_t(length)).c_str()));
        fNames.push_back(kept);
    }
    const int16_t rows = CountGBufferComponents(flags);
    if (rows > 0) AppendRows(rows, kChannelRowHeight);
}

void TChannelsListView::GetCellText(Point16 cell, TString& text) {
    if (cell.h == 1) {
        if (cell.v >= 1 && size_t(cell.v) <= fNames.size())
            text.Assign(fNames[size_t(cell.v - 1)]);
        else
            text.Assign(TString31(""));
    } else {
        TString31 number;
        number.SetInteger(cell.v);
        text.Assign(number);
    }
}

void RegisterOutputFormatPaneClasses() {
    (void)gChannelsListViewClass.GetPosition();
}
