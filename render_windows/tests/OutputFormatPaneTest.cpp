// The output format pane's channel list: one row per component of the flags that are on, named
// by the channel names and numbered.
#include "render_windows/OutputFormatPane.h"

#include "foundation/ResourceFile.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"

#include <string>
#include <vector>

namespace OutputFormatPaneTestFile {

namespace {

using namespace render_windows_test;
using G = GBufferChannel;

class ChannelsListTest : public RenderWindowsTest {
protected:
    ChannelsListTest() { fList.AppendColumns(2, 100); }
    std::string Cell(int16_t row, int16_t column) {
        TString255 text;
        fList.GetCellText(Point16{column, row}, text);
        return text.GetText();
    }
    TChannelsListView fList;
};

TGBufferFlags Flags(std::initializer_list<GBufferChannel> on) {
    TGBufferFlags flags{};
    for (GBufferChannel channel : on) flags[size_t(channel)] = true;
    return flags;
}

} // namespace

TEST_F(ChannelsListTest, RowsFollowTheComponentsOfTheFlagsThatAreOn) {
    struct Case {
        const char* name;
        TGBufferFlags flags;
        std::vector<int16_t> items; // of list 5403, one per row
    };
    const Case kCases[] = {
        {"colour, distance, normal", Flags({G::Colour, G::Distance, G::Normal}), {1, 2, 3, 5, 7, 8, 9}},
        {"distance alone", Flags({G::Distance}), {5}},
        {"surface coordinates", Flags({G::SurfaceCoordinates}), {13, 14}},
        {"none", Flags({}), {}},
    };
    for (const Case& c : kCases) {
        fList.Fill(c.flags);
        ASSERT_EQ(int16_t(c.items.size()), fList.GetRowCount()) << c.name;
        for (size_t i = 0; i < c.items.size(); ++i) {
            const auto row = int16_t(i + 1);
            EXPECT_EQ(Item(kChannelNamesList, c.items[i]), Cell(row, 1)) << c.name;
            EXPECT_EQ(std::to_string(row), Cell(row, 2)) << c.name;
        }
        EXPECT_EQ("", Cell(int16_t(c.items.size() + 1), 1)) << c.name;
    }
}

} // namespace OutputFormatPaneTestFile
