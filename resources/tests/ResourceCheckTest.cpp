// The resource check over the built tessera.DTA and over broken copies of it: each copy adds or
// changes a few resources and must give the problem the check exists to find.
#include "resources/tests/ResourceCheck.h"

#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ResourceCheckTestFile {

namespace {

// A resource file as a list of resources ---------------------------------------------------------

struct Resource {
    OSType type;
    int16_t id;
    // The contents alone, without the 4-byte length that stands before them in the file.
    std::vector<uint8_t> bytes;
};

// Writes the low 16 bits, high byte first, so -1 and 0xFFFF give the same two bytes.
void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, int32_t(value >> 16));
    Put16(out, int32_t(value & 0xFFFF));
}
// The length is a single byte, so the text may have at most 255 characters.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

/// Every resource of a resource file's bytes (the layout is the classic one: header, data, map).
std::vector<Resource> ReadFork(const std::vector<uint8_t>& file) {
    const uint8_t* f = file.data();
    // The header starts with the offsets of the data and of the map, and the map holds the offset
    // of its type list at byte 24. These offsets are followed as they stand, so the bytes must be
    // a complete file.
    const uint32_t data = BigEndian32(f), map = BigEndian32(f + 4);
    const uint8_t* types = f + map + BigEndian16(f + map + 24);
    std::vector<Resource> list;
    // Counts are stored less one, hence the <= here and in the inner loop.
    for (int t = 0; t <= BigEndian16(types); ++t) {
        // An entry has 8 bytes after the 2-byte type count: the type, its number of resources less
        // one, and the offset of its references, measured from the start of the type list.
        const uint8_t* entry = types + 2 + 8 * t;
        const uint8_t* refs = types + BigEndian16(entry + 6);
        for (int r = 0; r <= BigEndian16(entry + 4); ++r) {
            const uint8_t* ref = refs + 12 * r;
            // The top byte of this word holds the resource's attributes, so the mask leaves the
            // 24-bit offset into the data. Neither attributes nor names are kept.
            const uint8_t* at = f + data + (BigEndian32(ref + 4) & 0xFFFFFF);
            // The data begins with its length in 4 bytes; the contents are copied from just behind
            // it.
            list.push_back({BigEndian32(entry), int16_t(BigEndian16(ref)), {at + 4, at + 4 + BigEndian32(at)}});
        }
    }
    return list;
}

/// The bytes of a resource file holding `list` (types and ids in ascending order, no names).
std::vector<uint8_t> WriteFork(std::vector<Resource> list) {
    // Sorting puts resources of one type side by side. The grouping below relies on that: it
    // compares each resource only with the latest group.
    std::ranges::sort(list, [](const Resource& a, const Resource& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    for (const Resource& r : list) {
        // The offset is counted from the start of the data section and points at the length, not
        // at the contents.
        offsets.push_back(uint32_t(data.size()));
        Put32(data, uint32_t(r.bytes.size()));
        data.insert(data.end(), r.bytes.begin(), r.bytes.end());
    }
    std::vector<std::pair<size_t, size_t>> types; // first, count
    for (size_t i = 0; i < list.size(); ++i) {
        if (types.empty() || list[types.back().first].type != list[i].type) types.push_back({i, 0});
        ++types.back().second;
    }
    // The 16-byte header is padded to 256 bytes, so the data starts there and the map follows
    // directly.
    const uint32_t mapOffset = 256 + uint32_t(data.size());
    const size_t typeListSize = 2 + 8 * types.size();
    // 28 bytes of map header, the type list, and 12 bytes per reference: two types with three
    // resources in all give 28 + 18 + 36 = 82.
    const uint32_t mapSize = uint32_t(28 + typeListSize + 12 * list.size());
    std::vector<uint8_t> header;
    Put32(header, 256);
    Put32(header, mapOffset);
    Put32(header, uint32_t(data.size()));
    Put32(header, mapSize);
    std::vector<uint8_t> file = header;
    file.resize(256, 0);
    file.insert(file.end(), data.begin(), data.end());
    // The map opens with a copy of the header. With the 8 zero bytes after it that makes 24, the
    // place where ReadFork looks for the offset of the type list.
    file.insert(file.end(), header.begin(), header.end());
    Put32(file, 0);
    Put16(file, 0);
    Put16(file, 0);
    // The type list starts right after this offset and the next, at 24 + 2 + 2 = 28. The next one,
    // for the names, points to the end of the map because there are none.
    Put16(file, 28);
    Put16(file, int32_t(mapSize));
    Put16(file, int32_t(types.size()) - 1);
    // References follow the type list, and their offsets count from its start. With two types of
    // two and one resources the first group is at 18 and the second at 18 + 2 * 12 = 42.
    size_t refAt = typeListSize;
    for (auto [first, count] : types) {
        Put32(file, list[first].type);
        Put16(file, int32_t(count) - 1);
        Put16(file, int32_t(refAt));
        refAt += 12 * count;
    }
    // Goes through the sorted list once more, so the references fall into the groups announced
    // above.
    for (size_t i = 0; i < list.size(); ++i) {
        Put16(file, list[i].id);
        // 0xFFFF stands for a resource without a name.
        Put16(file, 0xFFFF);
        // The top byte of this word is the attributes, left at 0 as long as the offset fits in 24
        // bits.
        Put32(file, offsets[i]);
        Put32(file, 0);
    }
    return file;
}

// Small resources -----------------------------------------------------------------------------------

struct MenuItem {
    std::string text;
    int32_t command = 0;
    uint8_t key = 0;
    // With the key 27 this is the id of the menu the item opens. It is one byte, so a test can
    // only name submenus up to 255.
    uint8_t mark = 0;
};

std::vector<uint8_t> Menu(int16_t menuId, const std::vector<MenuItem>& items) {
    std::vector<uint8_t> out;
    Put16(out, menuId);
    Put32(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0xFFFFFFFF);
    PutText(out, "Test");
    for (const MenuItem& item : items) {
        PutText(out, item.text);
        out.insert(out.end(), {0, item.key, item.mark, 0});
        // The command starts at an even offset from the start of the menu. The parts up to the
        // title "Test" take 19 bytes; an item "Nothing" brings that to 19 + 8 + 4 = 31, so one
        // byte is added and the command stands at 32. For "Item" it is 28 and nothing is added.
        if (out.size() % 2) out.push_back(0);
        Put32(out, uint32_t(item.command));
    }
    // A zero where the next item's length would be ends the list, so an item with an empty text
    // would end it early.
    out.push_back(0);
    return out;
}

struct Tool {
    int16_t id, command;
};

// Writes the fields in the order CheckToolbars reads them. The key is 0 throughout, and each tool
// takes 2 + 2 + 2 + 5 = 11 bytes.
std::vector<uint8_t> Toolbar(const std::vector<Tool>& tools) {
    std::vector<uint8_t> out;
    PutText(out, "Test");
    Put16(out, int32_t(tools.size()));
    for (const Tool& tool : tools) {
        Put16(out, tool.id);
        Put16(out, 0);
        Put16(out, tool.command);
        PutText(out, "Tool");
    }
    return out;
}

// One tab in 10 bytes, with no page view of its own (-1), so the icon is the only thing in it that
// can give a problem.
std::vector<uint8_t> Tabs(int16_t icon) {
    std::vector<uint8_t> out;
    Put16(out, 1);
    Put16(out, -1);
    PutText(out, "Tab");
    Put16(out, icon);
    return out;
}

/// A black-and-white icon: 32 rows of 32 bits.
std::vector<uint8_t> Icon() {
    // 32 * 32 bits are 128 bytes. The check asks only whether an icon exists, so the picture does
    // not matter.
    return std::vector<uint8_t>(128, 0xFF);
}

// Editing a copy ------------------------------------------------------------------------------------

class Copy {
public:
    // Owns its list, so editing it leaves the caller's resources as they were.
    explicit Copy(std::vector<Resource> list) : fList(std::move(list)) {}

    // The pointer leads into fList and is good only until a resource is added or removed.
    Resource* Find(OSType type, int16_t id) {
        const auto at = std::ranges::find_if(fList, [&](const Resource& r) { return r.type == type && r.id == id; });
        return at == fList.end() ? nullptr : &*at;
    }
    void Put(OSType type, int16_t id, std::vector<uint8_t> bytes) {
        // Replaces the contents when type and id are already there, so the written file never
        // gains two resources with the same type and id.
        if (Resource* old = Find(type, id))
            old->bytes = std::move(bytes);
        else
            fList.push_back({type, id, std::move(bytes)});
    }
    void Remove(OSType type, int16_t id) {
        std::erase_if(fList, [&](const Resource& r) { return r.type == type && r.id == id; });
    }
    /// A copy of the thread monitor's module record with the 16-bit field at `offset` set.
    void PutModule(int16_t id, size_t offset, int16_t value) {
        Resource* record = Find('Modu', 22000);
        // ASSERT_NE returns from the function it stands in, which must be void. It leaves only
        // this method, and the case goes on with the copy unchanged.
        ASSERT_NE(nullptr, record);
        // The bytes are copied before Put, which may add to fList and so move the record that
        // `record` points to.
        std::vector<uint8_t> bytes = record->bytes;
        // Record fields are stored high byte first.
        bytes[offset] = uint8_t(value >> 8);
        bytes[offset + 1] = uint8_t(value);
        Put('Modu', id, std::move(bytes));
    }
    /// 'MBAR' `id` with `menu` added at its end.
    void AddToMenuBar(int16_t id, int16_t menu) {
        Resource* bar = Find('MBAR', id);
        ASSERT_NE(nullptr, bar);
        // The new id goes to the end of the bytes, which is right only while the bar's list
        // reaches to the end of its resource. The count in the first two bytes is raised to match,
        // or the check would not read the added id.
        bar->bytes.push_back(uint8_t(menu >> 8));
        bar->bytes.push_back(uint8_t(menu));
        const int count = BigEndian16(bar->bytes.data()) + 1;
        bar->bytes[0] = uint8_t(count >> 8);
        bar->bytes[1] = uint8_t(count);
    }
    void Write(const std::string& path) const {
        const std::vector<uint8_t> bytes = WriteFork(fList);
        // The stream is a temporary and is closed at the end of this statement, so the whole file
        // is on disk before the check opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::vector<Resource> fList;
};

std::vector<Resource> ProgramResources() {
    std::ifstream in(TESSERA_DTA_PATH, std::ios::binary);
    // These iterators take the bytes as they come; reading with >> would skip those that look like
    // white space.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // EXPECT rather than ASSERT, because the function returns a value. On failure the list comes
    // back empty, and the caller has to test for that.
    EXPECT_GT(bytes.size(), 256u);
    return bytes.size() > 256 ? ReadFork(bytes) : std::vector<Resource>{};
}

/// The offsets of a module record's window, 'MBAR', 'TBAR' and context menu (its low half).
constexpr size_t kWindowField = 136, kMenuBarField = 138, kToolbarField = 140, kContextMenuField = 448;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

TEST(ResourceCheck, TheProgramsResourceFilePasses) {
    const TInventory inventory = ReadInventory(TESSERA_INVENTORY_PATH);
    // Without the tables every command would count as unknown, so these two tests name the real
    // cause before a long list of problems can hide it.
    ASSERT_FALSE(inventory.handled.empty()) << "the inventory's command table was not read";
    ASSERT_FALSE(inventory.reserved.empty()) << "the inventory's reserved ranges were not read";
    const std::vector<std::string> problems = CheckProgramResources(TESSERA_DTA_PATH, inventory);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(ResourceCheck, ReadsTheCommandsAndFixturesOfTheInventoryTables) {
    TempFolder folder{"inventory"};
    const std::string path = folder.File("INVENTORY.md");
    // The page sets traps beside the good rows: 12 stands outside the first column of the
    // commands, 7 under a heading that is not read, and 50-59 in the menu id column of the
    // reserved ranges.
    std::ofstream(path) << "# Page\n\n## Commands\n\n| Command | Item |\n|---|---|\n| 10 | New |\n"
                           "| 5341-5349 | Play, 12 |\n\n## Other\n\n| 7 | x |\n\n## Reserved ranges\n\n"
                           "| Module | Menu ids | Commands |\n|---|---|---|\n| Paint | 50-59 | 9800-9899, 38 (import) |\n"
                           "\n## Test fixtures\n\n| Resource | Why |\n|---|---|\n| 'TABS' 5566 | short |\n"
                           "| 'CMNU' 31000-31001 | two |\n";
    const TInventory table = ReadInventory(path);
    EXPECT_TRUE(table.IsFixture('TABS', 5566));
    EXPECT_TRUE(table.IsFixture('CMNU', 31001));
    // Type and id must both match: here the type is right and the id is not, and in the next line
    // the id belongs to another type.
    EXPECT_FALSE(table.IsFixture('TABS', 5520));
    EXPECT_FALSE(table.IsFixture('CMNU', 5566));
    struct Case {
        int32_t command;
        bool known;
    };
    // Covers a single number, both ends of a range and the number just past it, the three trapped
    // numbers, and 38, whose cell goes on with other text.
    const Case kCases[] = {{10, true},    {5341, true}, {5349, true}, {5350, false}, {12, false},
                           {7, false},    {55, false},  {9850, true}, {38, true},    {9900, false}};
    for (const Case& c : kCases) EXPECT_EQ(c.known, table.Knows(c.command)) << c.command;
}

TEST(ResourceCheck, FindsEachKindOfBreakageInACopy) {
    const std::vector<Resource> program = ProgramResources();
    ASSERT_FALSE(program.empty());
    const TInventory inventory = ReadInventory(TESSERA_INVENTORY_PATH);
    // The problems of the untouched file. They are taken away from each copy's list below, so that
    // a case passes only on a problem its own change brought in.
    const std::vector<std::string> before = CheckProgramResources(TESSERA_DTA_PATH, inventory);
    TempFolder folder{"resource-check"};

    struct Case {
        const char* name;
        std::function<void(Copy&)> breakIt;
        const char* expected; ///< a part of the problem the copy must give
    };
    const Case kCases[] = {
        {"a bar lists a missing menu", [](Copy& c) { c.AddToMenuBar(129, 31000); }, "'MBAR' 129 lists 'CMNU' 31000"},
        {"two menus share an id", [](Copy& c) { c.Put('CMNU', 31001, Menu(2, {{"Item", 10}})); },
         "menu id 2 is used twice"},
        {"a submenu item opens a missing menu",
         [](Copy& c) { c.Put('CMNU', 31002, Menu(31002, {{"More", 0, 27, 200}})); }, "opens 'CMNU' 200"},
        {"a module names a missing window", [](Copy& c) { c.PutModule(31003, kWindowField, 31004); },
         "names window 'View' 31004"},
        {"a module's window 0 stands for a missing 10002",
         [](Copy& c) {
             // Both steps are needed: a window of 0 is a problem only once 'View' 10002 is gone.
             c.PutModule(31005, kWindowField, 0);
             c.Remove('View', 10002);
         },
         "names window 'View' 10002"},
        {"a module names a missing menu bar", [](Copy& c) { c.PutModule(31006, kMenuBarField, 31007); },
         "names 'MBAR' 31007"},
        {"a module names a missing tool bar", [](Copy& c) { c.PutModule(31008, kToolbarField, 31009); },
         "names 'TBAR' 31009"},
        {"a module names a missing context menu", [](Copy& c) { c.PutModule(31010, kContextMenuField, 31011); },
         "names context menu 'CMNU' 31011"},
        {"a tool has no icon", [](Copy& c) { c.Put('TBAR', 31012, Toolbar({{31013, -1}})); },
         "tool 31013 has no icon"},
        {"a tool has no highlighted icon",
         [](Copy& c) {
             // The plain icon is supplied so that only the highlighted one, 31014 + 50 = 31064, is
             // missing.
             c.Put('ICON', 31014, Icon());
             c.Put('TBAR', 31015, Toolbar({{31014, -1}}));
         },
         "tool 31014 has no highlighted icon 31064"},
        {"a tab has no icon", [](Copy& c) { c.Put('TABS', 31016, Tabs(31017)); }, "has no icon 31017"},
        {"a menu item carries an unknown command",
         [](Copy& c) { c.Put('CMNU', 31018, Menu(31018, {{"Nothing", 31999}})); }, "carries command 31999"},
        {"a command button carries an unknown command",
         [](Copy& c) { c.Put('TBAR', 31019, Toolbar({{-2, 0}, {0, 31998}, {-3, 0}})); }, "carries command 31998"},
        {"a key is given twice within the frame's bar",
         [](Copy& c) {
             // The item carries a known command, so the key is what is wrong with it: 'N' is 78,
             // which another item in the frame's bars is expected to have. The menu must also be
             // added to a bar, since keys are compared only among listed menus.
             c.Put('CMNU', 31020, Menu(31020, {{"Another New", 10, 'N'}}));
             c.AddToMenuBar(129, 31020);
         },
         "gives the key 78 twice"},
        {"a menu gives its items another id", [](Copy& c) { c.Put('CMNU', 31021, Menu(31022, {})); },
         "'CMNU' 31021 gives its menu the id 31022"},
    };
    for (const Case& c : kCases) {
        // Each case starts from the program's own resources, so no change carries over to the
        // next, though all the copies are written to the same path.
        Copy copy(program);
        c.breakIt(copy);
        const std::string path = folder.File("broken.DTA");
        copy.Write(path);
        const std::vector<std::string> after = CheckProgramResources(path, inventory);
        std::vector<std::string> added;
        for (const std::string& problem : after)
            if (std::ranges::find(before, problem) == before.end()) added.push_back(problem);
        // One matching problem is enough, as a change may bring others along: the menu 31001 with
        // the id 2 is also reported for differing from its resource id.
        const bool found = std::ranges::any_of(added, [&](const std::string& p) { return p.find(c.expected) != std::string::npos; });
        EXPECT_TRUE(found) << c.name << "; new problems:\n" << Joined(added);
    }
}

TEST(ResourceCheck, AnUnreadableFileIsOneProblem) {
    // An empty inventory will do, because the check returns before it looks at one when the file
    // does not open.
    const std::vector<std::string> problems = CheckProgramResources("/nonexistent/tessera.DTA", TInventory{});
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("cannot be opened"));
}

} // namespace

} // namespace ResourceCheckTestFile
