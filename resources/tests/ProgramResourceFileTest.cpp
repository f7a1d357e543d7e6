// The resource file beside the program: the error texts and alerts of the failure report, the
// words of durations, the parameter names, the frame's system menu items, the dock menu and the
// docking-locked alert, the program's name, the no-drop cursor and the tool bar buttons of the
// creation tools.
#include "foundation/ResourceFile.h"
#include "framework/KMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ProgramResourceFileTestFile {

namespace {

struct FileCloser {
    void operator()(KResourceFile* file) const { CloseResourceFile(file); }
};

/// The commands of the items of 'CMNU' `id` (separators left out), each item with a text; empty
/// when the menu is missing or its header names another id (a test failure is recorded).
std::vector<int32_t> MenuCommands(KResourceFile& file, int16_t id) {
    std::vector<int32_t> commands;
    KResourceRef menu = file.GetResource('CMNU', id);
    EXPECT_TRUE(menu) << id;
    if (!menu) return commands;
    std::unique_ptr<TStream> stream(NewResourceStream(menu));
    EXPECT_NE(nullptr, stream) << id;
    if (!stream) return commands;
    TMenuResourceHeader header;
    ReadMenuHeader(*stream, header);
    EXPECT_EQ(id, header.menuId);
    if (header.menuId != id) return commands;
    TMenuResourceItem item;
    while (ReadMenuItem(*stream, item)) {
        EXPECT_GT(item.text.GetByteLength(), 0) << id;
        if (item.command != 0) commands.push_back(item.command);
    }
    return commands;
}

TEST(ProgramResourceFile, HoldsTheFailureAlertsErrorTexts) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    struct Case {
        int16_t rerr;
        int16_t failure;
    };
    const Case kCases[] = {{128, -108},  {128, -43},   {128, -39},  {128, -36},  {128, -7},
                           {128, 17001}, {128, 17004}, {129, -108}, {129, 17003}, {128, 1637},
                           {128, int16_t(35525)}, {129, 1637}, {129, int16_t(35525)}};
    for (const Case& c : kCases) {
        KResourceRef ranges = file->GetResource('RERR', c.rerr);
        ASSERT_TRUE(ranges);
        const uint8_t* b = ranges->GetData();
        const int count = b[0] << 8 | b[1];
        int16_t index = 0;
        for (int i = 0; i < count && !index; ++i) {
            const uint8_t* e = b + 2 + 6 * i;
            const auto low = static_cast<int16_t>(e[0] << 8 | e[1]),
                       high = static_cast<int16_t>(e[2] << 8 | e[3]);
            if (low <= c.failure && c.failure <= high) index = static_cast<int16_t>(e[4] << 8 | e[5]);
        }
        ASSERT_NE(0, index) << c.failure;
        TString255 text;
        EXPECT_TRUE(file->GetIndexedString(text, c.rerr, index)) << c.failure;
        EXPECT_GT(text.GetByteLength(), 0) << c.failure;
    }
    for (int16_t alert = 180; alert <= 185; ++alert) {
        KResourceRef template_ = file->GetResource('ALRT', alert);
        ASSERT_TRUE(template_) << alert;
        const uint8_t* b = template_->GetData();
        EXPECT_TRUE(file->GetResource('DITL', static_cast<int16_t>(b[8] << 8 | b[9]))) << alert;
    }
}

TEST(ProgramResourceFile, HoldsTheUnitWordsOfDurations) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    // Plural hours, minutes, seconds, then the singular words.
    for (int16_t item = 1; item <= 6; ++item) {
        TString255 text;
        EXPECT_TRUE(file->GetIndexedString(text, 5401, item)) << item;
        EXPECT_GT(text.GetByteLength(), 0) << item;
    }
}

TEST(ProgramResourceFile, HoldsTheTextOfTheToggleFloatingItem) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    TString255 text;
    EXPECT_TRUE(file->GetIndexedString(text, 250, 15));
    EXPECT_GT(text.GetByteLength(), 0);
}

TEST(ProgramResourceFile, HoldsTheAllFilesEntryAndTheLocateButtonsLabel) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    for (int16_t id : {400, 132}) {
        TString255 text;
        EXPECT_TRUE(file->GetIndexedString(text, id, 1)) << id;
        EXPECT_GT(text.GetByteLength(), 0) << id;
    }
}

TEST(ProgramResourceFile, NamesEveryAnimatableParameter) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    KResourceRef list = file->GetResource('STR#', 9341);
    ASSERT_TRUE(list);
    ASSERT_GE(list->GetSize(), 2);
    const int count = list->GetData()[0] << 8 | list->GetData()[1];
    EXPECT_EQ(66, count); // indices 0 to 65 are declared
    TString255 text;
    for (int16_t item = 1; item <= count; ++item) {
        EXPECT_TRUE(file->GetIndexedString(text, 9341, item)) << item;
        EXPECT_GT(text.GetByteLength(), 0) << item;
    }
    // Index n is string n + 1.
    struct Case {
        int16_t index;
        const char* name;
    };
    const Case kCases[] = {
        {0, "Transform"},  {1, "Position"},     {2, "X"},       {4, "Z"},     {5, "Hot Point"},
        {8, "Axis Scale"}, {20, "Movie Frame"}, {43, "Colour"}, {46, "Bump"}, {57, "Mapping"},
        {65, "Channel"}};
    for (const Case& c : kCases) {
        ASSERT_TRUE(file->GetIndexedString(text, 9341, static_cast<int16_t>(c.index + 1))) << c.index;
        EXPECT_STREQ(c.name, text.GetText()) << c.index;
    }
    ASSERT_TRUE(file->GetIndexedString(text, 9343, 1));
    EXPECT_STREQ("Parameter", text.GetText());
}

TEST(ProgramResourceFile, HoldsTheFrameSystemMenuItems) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    // The arrangement commands, which the application enables and performs.
    EXPECT_EQ((std::vector<int32_t>{61, 62, 65}), MenuCommands(*file, 13110));
}

TEST(ProgramResourceFile, HoldsTheDockMenuAndTheDockingLockedAlert) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    // Its own items go to the application: the tool bar list; the docked windows follow them.
    EXPECT_EQ(std::vector<int32_t>{67}, MenuCommands(*file, 13100));

    KResourceRef alert = file->GetResource('ALRT', 301);
    ASSERT_TRUE(alert);
    ASSERT_GE(alert->GetSize(), 10);
    const uint8_t* b = alert->GetData();
    KResourceRef items = file->GetResource('DITL', static_cast<int16_t>(b[8] << 8 | b[9]));
    ASSERT_TRUE(items);
    const std::string text(reinterpret_cast<const char*>(items->GetData()), size_t(items->GetSize()));
    EXPECT_NE(std::string::npos, text.find("Docking is locked")) << "the alert says why the bar stays";
}

TEST(ProgramResourceFile, NamesTheProgram) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    KResourceRef name = file->GetResource('STR ', 128);
    ASSERT_TRUE(name);
    const uint8_t* b = name->GetData();
    ASSERT_GE(name->GetSize(), 1);
    ASSERT_EQ(name->GetSize(), 1 + b[0]);
    EXPECT_EQ("Tessera", std::string(reinterpret_cast<const char*>(b + 1), b[0]));
}

TEST(ProgramResourceFile, HoldsTheNoDropCursorWithItsHotSpotOnTheCursor) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    KResourceRef cursor = file->GetResource('CURS', 10);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(68, cursor->GetSize()); // image, mask (32 bytes each), hot spot v, h
    const uint8_t* b = cursor->GetData();
    const int v = b[64] << 8 | b[65], h = b[66] << 8 | b[67];
    ASSERT_LT(v, 16);
    ASSERT_LT(h, 16);
    const int maskRow = b[32 + 2 * v] << 8 | b[33 + 2 * v];
    EXPECT_NE(0, maskRow & (0x8000 >> h)) << "the hot spot lies where the cursor is drawn";
}

/// The width and height of 'cicn' `id` (its pixel map's bounds); {0, 0} when it is missing or too
/// short (a test failure is recorded).
std::pair<int, int> ColorIconSize(KResourceFile& file, int16_t id) {
    KResourceRef icon = file.GetResource('cicn', id);
    EXPECT_TRUE(icon) << "'cicn' " << id;
    if (!icon || icon->GetSize() < 14) return {0, 0};
    const uint8_t* b = icon->GetData();
    auto word = [&](int at) { return int(int16_t(b[at] << 8 | b[at + 1])); };
    return {word(12) - word(8), word(10) - word(6)}; // bounds at 6: top, left, bottom, right
}

TEST(ProgramResourceFile, HoldsAButtonOfToolSizeRaisedAndPressedForEveryCreationTool) {
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(TESSERA_DTA_PATH));
    ASSERT_NE(nullptr, file);
    // A catalogue item's tool shows the family 50 + the item's icon id: the extrusion (5005), a
    // plug-in primitive (5009), 3D text (5016), an object waiting for its wizard (5018); the new
    // light and camera tools show their own ids. Each family's id + 50 is its pressed look.
    const int16_t kButtons[] = {5005 + 50, 5009 + 50, 5016 + 50, 5018 + 50, 9432, 9433};
    for (const int16_t button : kButtons)
        for (const int16_t id : {button, int16_t(button + 50)})
            EXPECT_EQ(std::make_pair(23, 21), ColorIconSize(*file, id)) << "'cicn' " << id;
}

} // namespace

}  // namespace ProgramResourceFileTestFile
