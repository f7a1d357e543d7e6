// render_windows/OutputFormatPane.h - the output format pane of the render settings dialog and its
// companions: the list of the components the output will hold (`TChannelsListView`), one row per
// component of the G-buffer flags that are on, in the flags' order. Main thread only.
#pragma once

#include "controls/KTextTableView.h"
#include "rendering/GBufferChannels.h"

#include <cstdint>
#include <vector>

/// The longest component name the list keeps.
constexpr int32_t kChannelNameLength = 27;

/// The channel list ('CHAN'): column 1 the component's name, column 2 the row number.
/// Registered as "TChannelsListView" ('View' fields: those of the text table).
class TChannelsListView : public KTextTableView {
public:
    /// Empties the list, then adds the rows of the flags that are on: 3 for colour, then 1, 1, 1,
    /// 3, 3 and 2; the names are those of `GetGBufferChannelNames`, cut to 27 characters.
    void Fill(const TGBufferFlags& flags);
    /// Column 1: the row's name (empty past the names); column 2: the row's number.
    void GetCellText(Point16 cell, TString& text) override;

private:
    std::vector<TString31> fNames;
};

/// Registers the pane's classes by name.
void RegisterOutputFormatPaneClasses();
