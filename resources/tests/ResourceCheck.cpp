// resources/tests/ResourceCheck.cpp - the check of a built resource file (see ResourceCheck.h).
#include "resources/tests/ResourceCheck.h"

#include "components/ModuleInfo.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KMenu.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace ResourceCheckFile {

namespace {

// An item with this key has no keyboard equivalent: its mark is then the id of the 'CMNU' it
// opens, so ReadMenus checks the mark and CheckKeysOf passes the item over.
constexpr uint8_t kSubmenuKey = 27;
/// The window template a 'Modu' record's 0 stands for, and the offset of a tool's highlighted
/// icon.
constexpr int16_t kDefaultWindow = 10002;
constexpr int16_t kHighlightedIconOffset = 50;
/// The resource types an icon may be drawn from, in the order the icon cache tries them.
constexpr OSType kIconTypes[] = {'cicn', 'icl8', 'ICN#', 'ICON', 'SICN', 'PICT'};
/// The bars the frame's menu bar is built from when the front window builds no menus.
constexpr int16_t kFrameBars[] = {128, 9000, 129};

std::string Code(OSType type) {
    // The shifts 24, 16, 8 and 0 take the highest byte first, so the code comes out in the order
    // it is written in source, as in 'MBAR'.
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) text += char((type >> shift) & 0xFF);
    return text + "'";
}

std::string Name(OSType type, int32_t id) {
    return Code(type) + " " + std::to_string(id);
}

// Inventory tables ----------------------------------------------------------------------------------

std::vector<std::string> SplitCells(const std::string& line) {
    // Callers pass lines that start with "|", so reading starts at index 1. A cell is stored when
    // its closing bar is met: "| 10 | New |" gives " 10 " and " New " with their blanks, and text
    // after the last bar is dropped.
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

/// The numbers and ranges of a cell: each comma-separated part that starts with a number gives
/// that number, or the range up to the number after its "-".
void AddRanges(const std::string& cell, std::vector<std::pair<int32_t, int32_t>>& ranges) {
    std::stringstream parts(cell);
    std::string part;
    while (std::getline(parts, part, ',')) {
        // Leading blanks and backticks are passed over. A part that then has no digit gives
        // nothing, which is why the "|---|---|" row under a table's header needs no case of its
        // own.
        size_t at = part.find_first_not_of(" `");
        if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(part[at]))) continue;
        size_t end = at;
        // std::stol sets `end` to the characters it used, counted from `at`, so adding it lands
        // just past the number. In "5341-5349" that is index 4, the "-", and the range ends at
        // 5349; in "38 (import)" no "-" follows and the range is 38 to 38.
        const long from = std::stol(part.substr(at), &end);
        at += end;
        long to = from;
        if (at < part.size() && part[at] == '-' && at + 1 < part.size() &&
            std::isdigit(static_cast<unsigned char>(part[at + 1])))
            to = std::stol(part.substr(at + 1));
        // A range written backwards, such as 9-5, is dropped, so stored ranges always have first
        // <= second.
        if (to >= from) ranges.push_back({int32_t(from), int32_t(to)});
    }
}

/// A cell naming a resource: a four-character type in single quotes, then its id.
void AddFixture(const std::string& cell, std::vector<std::pair<uint32_t, int16_t>>& fixtures) {
    const size_t open = cell.find('\'');
    // The length test comes first so that cell[open + 5] can be read. In " 'TABS' 5566 " the
    // opening quote is at 1 and the closing one must be at 6; the rest, " 5566 ", goes to
    // AddRanges.
    if (open == std::string::npos || open + 6 > cell.size() || cell[open + 5] != '\'') return;
    uint32_t type = 0;
    // The first character ends up in the highest byte, the order Code unpacks, so the value can be
    // compared with a resource type taken from the file.
    for (size_t i = open + 1; i < open + 5; ++i) type = type << 8 | uint8_t(cell[i]);
    std::vector<std::pair<int32_t, int32_t>> ids;
    AddRanges(cell.substr(open + 6), ids);
    // Fixtures are stored one id at a time: 31000-31001 becomes two entries. The loop stops at
    // 32767, so the narrowing to 16 bits cannot change an id.
    for (auto [from, to] : ids)
        for (int32_t id = from; id <= to && id <= 32767; ++id) fixtures.push_back({type, int16_t(id)});
}

// Resources -----------------------------------------------------------------------------------------

struct FileCloser {
    void operator()(KResourceFile* file) const { CloseResourceFile(file); }
};

// The parts of one 'CMNU' that later steps need. The id of the resource and the id written inside
// it are kept apart because CheckMenuIds compares them.
struct TMenuRead {
    int16_t resourceId = 0;
    int16_t menuId = 0;
    std::vector<TMenuResourceItem> items;
};

/// What the check reads of the file.
class TCheck {
public:
    // Keeps references only: the open file and the inventory must outlive the check.
    TCheck(KResourceFile& file, const TInventory& inventory) : fFile(file), fInventory(inventory) {}

    // ReadMenus and ReadMenuBars must come first, since they fill fMenus and fBars, which the menu
    // id, menu bar and key checks read instead of the file. The module, tool bar and tab checks go
    // to the file themselves. Call it once per object: the problems are moved out at the end, and
    // a second run would append every bar's ids to fBars again.
    std::vector<std::string> Run() {
        ReadMenus();
        ReadMenuBars();
        CheckMenuIds();
        CheckMenuBars();
        CheckModules();
        CheckToolbars();
        CheckTabs();
        CheckKeys();
        return std::move(fProblems);
    }

private:
    void Problem(const std::string& text) { fProblems.push_back(text); }

    // The range is tested before the cast, because a larger number cut to 16 bits could hit some
    // other resource. Fixtures count as existing here, unlike in All.
    bool Exists(OSType type, int32_t id) { return id >= -32768 && id <= 32767 && fFile.GetResource(type, int16_t(id)); }

    bool IconExists(int32_t id) {
        // One match among the types is enough, so an icon present only as 'ICON' passes.
        return std::ranges::any_of(kIconTypes, [&](OSType type) { return Exists(type, id); });
    }

    // Callers pass positive commands only; zero and negative values carry no command to look up.
    void CheckCommand(int32_t command, const std::string& where) {
        if (!fInventory.Knows(command))
            Problem(where + " carries command " + std::to_string(command) +
                    ", which no handler takes and the inventory does not reserve");
    }

    // Resource indexes start at 1, not 0. Leaving the fixtures out here is what keeps every check
    // from reporting on them, since each one gets its list from this method.
    std::vector<KResourceRef> All(OSType type) {
        std::vector<KResourceRef> list;
        const int32_t count = fFile.CountResources(type);
        for (int32_t i = 1; i <= count; ++i)
            if (KResourceRef resource = fFile.GetIndexedResource(type, int16_t(i)))
                if (!fInventory.IsFixture(type, resource->GetId())) list.push_back(resource);
        return list;
    }

    void ReadMenus() {
        for (KResourceRef& resource : All('CMNU')) {
            TMenuRead menu;
            menu.resourceId = resource->GetId();
            // The frame is set up before the reading starts, and Remove is reached only when the
            // header and every item were read; a failure goes to the catch block instead.
            TFailureFrame frame;
            try {
                std::unique_ptr<KResourceStream> stream(NewResourceStream(resource));
                TMenuResourceHeader header;
                ReadMenuHeader(*stream, header);
                menu.menuId = header.menuId;
                TMenuResourceItem item;
                while (ReadMenuItem(*stream, item)) menu.items.push_back(item);
                frame.Remove();
            } catch (const TFailure& failure) {
                Problem(Name('CMNU', menu.resourceId) + " cannot be read (failure " + std::to_string(failure.Number()) +
                        ")");
                // An unreadable menu never enters fMenus, so CheckMenuBars will also report each
                // bar that lists it.
                continue;
            }
            for (const TMenuResourceItem& item : menu.items) {
                const std::string where = Name('CMNU', menu.resourceId) + " item \"" + item.text.GetText() + "\"";
                // A submenu item is checked for its target and not for its command. The file is
                // asked rather than fMenus, which is still being filled and may not hold the
                // target yet.
                if (item.key == kSubmenuKey) {
                    if (!Exists('CMNU', item.mark))
                        Problem(where + " opens 'CMNU' " + std::to_string(item.mark) + ", which is missing");
                } else if (item.command > 0) {
                    CheckCommand(item.command, where);
                }
            }
            fMenus[menu.resourceId] = std::move(menu);
        }
    }

    void CheckMenuIds() {
        std::map<int16_t, int16_t> owners; // menu id -> the first resource that uses it
        for (const auto& [resourceId, menu] : fMenus) {
            if (menu.menuId != resourceId)
                Problem(Name('CMNU', resourceId) + " gives its menu the id " + std::to_string(menu.menuId));
            // insert leaves an existing entry alone, so `at` points to the first owner. fMenus
            // runs in ascending resource id, so the lower id is named first, and a third user of
            // the id is again paired with that first one.
            const auto [at, added] = owners.insert({menu.menuId, resourceId});
            if (!added)
                Problem("menu id " + std::to_string(menu.menuId) + " is used twice: " + Name('CMNU', at->second) +
                        " and " + Name('CMNU', resourceId));
        }
    }

    /// Every 'MBAR': its 'CMNU' ids (a count, then the ids).
    void ReadMenuBars() {
        for (KResourceRef& resource : All('MBAR')) {
            const int16_t id = resource->GetId();
            const uint8_t* b = resource->GetData();
            const int32_t size = resource->GetSize();
            // A resource too short to hold its count gets -1, so the next test reports it together
            // with lists that end early. A count of 3, for example, needs 2 + 2 * 3 = 8 bytes.
            const int32_t count = size >= 2 ? BigEndian16(b) : -1;
            if (count < 0 || size < 2 + 2 * count) {
                Problem(Name('MBAR', id) + " is cut short");
                continue;
            }
            // The entry is made even when the count is 0, so an empty bar is known to the later
            // checks and simply lists nothing.
            std::vector<int16_t>& ids = fBars[id];
            for (int32_t i = 0; i < count; ++i) ids.push_back(int16_t(BigEndian16(b + 2 + 2 * i)));
        }
    }

    void CheckMenuBars() {
        // Looks in fMenus, not in the file: a listed menu must have been read, so one that is
        // unreadable or kept as a fixture is reported as missing too.
        for (const auto& [bar, ids] : fBars)
            for (int16_t id : ids)
                if (!fMenus.count(id))
                    Problem(Name('MBAR', bar) + " lists 'CMNU' " + std::to_string(id) + ", which is missing");
    }

    void CheckModules() {
        for (KResourceRef& resource : All('Modu')) {
            const std::string where = Name('Modu', resource->GetId());
            TModuleRecord record;
            TFailureFrame frame;
            try {
                ReadModuleRecord({resource->GetData(), size_t(resource->GetSize())}, record);
                frame.Remove();
            } catch (const TFailure&) {
                Problem(where + " is not a whole module record");
                // Without a decoded record there are no references to follow, so a broken record
                // gives this one problem.
                continue;
            }
            // Only the window has a default: its 0 still leads to a lookup, of 'View' 10002, while
            // a 0 in the three fields below means there is nothing to look up.
            const int16_t window = record.windowTemplateId == 0 ? kDefaultWindow : record.windowTemplateId;
            if (!Exists('View', window)) Problem(where + " names window 'View' " + std::to_string(window) + ", which is missing");
            if (record.menuBarId != 0 && !Exists('MBAR', record.menuBarId))
                Problem(where + " names 'MBAR' " + std::to_string(record.menuBarId) + ", which is missing");
            if (record.toolbarId != 0 && !Exists('TBAR', record.toolbarId))
                Problem(where + " names 'TBAR' " + std::to_string(record.toolbarId) + ", which is missing");
            // The id goes to Exists as 32 bits, so a value outside the 16-bit range is reported as
            // missing and not cut down to another menu's id.
            if (record.contextMenuId != 0 && !Exists('CMNU', int32_t(record.contextMenuId)))
                Problem(where + " names context menu 'CMNU' " + std::to_string(record.contextMenuId) + ", which is missing");
        }
    }

    /// A 'TBAR': its name, a count, then per tool its id, key, command (-1 and -2: a tool) and
    /// text. Negative ids mark groups and alternatives; every other id is its own icon.
    void CheckToolbars() {
        for (KResourceRef& resource : All('TBAR')) {
            const std::string where = Name('TBAR', resource->GetId());
            const uint8_t* b = resource->GetData();
            const size_t size = size_t(resource->GetSize());
            // The read position shared by the two lambdas below. They move it only when the whole
            // value fits, and return false otherwise.
            size_t at = 0;
            const auto text = [&]() {
                // The first test guards the read of the length byte, the second the text after it.
                // A length of 4 at position 0 needs 5 bytes and moves the position to 5.
                if (at >= size || at + 1 + b[at] > size) return false;
                at += 1 + b[at];
                return true;
            };
            const auto number = [&](int16_t& value) {
                if (at + 2 > size) return false;
                value = int16_t(BigEndian16(b + at));
                at += 2;
                return true;
            };
            int16_t count = 0;
            // The order of the operands is the order of the data: || stops at the first failure,
            // and each call moves the position on for the next. The same holds for the four reads
            // per tool below.
            if (!text() || !number(count) || count < 0) {
                Problem(where + " is cut short");
                continue;
            }
            for (int16_t i = 1; i <= count; ++i) {
                int16_t tool = 0, key = 0, command = 0;
                if (!number(tool) || !number(key) || !number(command) || !text()) {
                    Problem(where + " is cut short at tool " + std::to_string(i));
                    // A tool's size depends on its text, so once one is cut short the start of the
                    // next cannot be found.
                    break;
                }
                const std::string toolWhere = where + " tool " + std::to_string(tool);
                // Must stay ahead of the test for negative and zero ids: an entry with id 0 draws
                // no icon but can still carry a command.
                if (command > 0) CheckCommand(command, toolWhere);
                if (tool <= 0) continue;
                if (!IconExists(tool)) Problem(toolWhere + " has no icon");
                // The sum is an int and does not wrap; above 32767 Exists turns it down and the
                // icon counts as missing.
                if (!IconExists(tool + kHighlightedIconOffset))
                    Problem(toolWhere + " has no highlighted icon " + std::to_string(tool + kHighlightedIconOffset));
            }
        }
    }

    /// A 'TABS': a count, then per tab its page view, title and icon (-1 or 0: none).
    void CheckTabs() {
        for (KResourceRef& resource : All('TABS')) {
            const std::string where = Name('TABS', resource->GetId());
            const uint8_t* b = resource->GetData();
            const size_t size = size_t(resource->GetSize());
            if (size < 2) {
                Problem(where + " is cut short");
                continue;
            }
            const int16_t count = int16_t(BigEndian16(b));
            size_t at = 2;
            for (int16_t i = 1; i <= count; ++i) {
                // A tab takes 2 bytes of page view, a length byte, the title and 2 bytes of icon.
                // The first half makes b[at + 2], the length, readable; the second asks for the
                // whole tab. With the title "Tab" at position 2 that is 2 + 3 + 3 + 2 = 10 bytes.
                if (at + 3 > size || at + 3 + b[at + 2] + 2 > size) {
                    Problem(where + " is cut short at tab " + std::to_string(i));
                    break;
                }
                // Steps over the page view, then over the title and its length byte, so that `at`
                // stands on the icon: for "Tab" it goes from 2 to 4 to 8.
                at += 2;
                at += 1 + b[at];
                const int16_t icon = int16_t(BigEndian16(b + at));
                at += 2;
                if (icon > 0 && !IconExists(icon))
                    Problem(where + " tab " + std::to_string(i) + " has no icon " + std::to_string(icon));
            }
        }
    }

    /// The keys of the items of the menus listed by `bars`, each key once.
    void CheckKeysOf(const std::vector<int16_t>& bars, const std::string& where) {
        // The first item seen with each key, as the text a later clash will quote. Keys are
        // compared as bytes, so 'n' and 'N' are different keys.
        std::map<uint8_t, std::string> seen;
        for (int16_t bar : bars) {
            const auto ids = fBars.find(bar);
            // A bar that is absent, cut short or a fixture has no entry and adds no keys.
            if (ids == fBars.end()) continue;
            // Only menus the bar lists itself are walked. A menu reached through a submenu item
            // adds its keys only if the bar lists it as well.
            for (int16_t id : ids->second) {
                const auto menu = fMenus.find(id);
                // CheckMenuBars has already reported this menu as missing.
                if (menu == fMenus.end()) continue;
                for (const TMenuResourceItem& item : menu->second.items) {
                    if (item.key == 0 || item.key == kSubmenuKey) continue;
                    const std::string at = Name('CMNU', id) + " \"" + item.text.GetText() + "\"";
                    const auto [first, added] = seen.insert({item.key, at});
                    if (!added)
                        Problem(where + " gives the key " + std::to_string(item.key) + " twice: " + first->second +
                                " and " + at);
                }
            }
        }
    }

    void CheckKeys() {
        // Each bar is checked alone and then the frame's three together, since two bars can each
        // be free of clashes and still share a key. A clash inside bar 129 alone is therefore
        // reported twice, once under each name.
        for (const auto& [bar, ids] : fBars) CheckKeysOf({bar}, Name('MBAR', bar));
        CheckKeysOf({std::begin(kFrameBars), std::end(kFrameBars)}, "the frame's menu bar");
    }

    KResourceFile& fFile;
    const TInventory& fInventory;
    std::map<int16_t, TMenuRead> fMenus;             ///< by resource id
    std::map<int16_t, std::vector<int16_t>> fBars; ///< 'CMNU' ids by 'MBAR' id
    std::vector<std::string> fProblems;
};

} // namespace

} // namespace ResourceCheckFile

using namespace ResourceCheckFile;

bool TInventory::IsFixture(uint32_t type, int16_t id) const {
    return std::ranges::find(fixtures, std::pair{type, id}) != fixtures.end();
}

bool TInventory::Knows(int32_t command) const {
    // Both ends belong to the range: 5341-5349 takes in 5349 but not 5350.
    const auto in = [command](const std::pair<int32_t, int32_t>& r) { return r.first <= command && command <= r.second; };
    return std::ranges::any_of(handled, in) || std::ranges::any_of(reserved, in);
}

TInventory ReadInventory(const std::string& path) {
    TInventory table;
    std::ifstream in(path);
    std::string line, section;
    int column = -1; // the column read in the current table; -1 before its header
    while (std::getline(in, line)) {
        // The section name is the rest of the line and must match exactly. A "### " line does not
        // count as a heading here: it ends the current table but leaves the section as it was.
        if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
            column = -1;
            continue;
        }
        if (line.empty() || line[0] != '|') {
            // Any line outside a table ends it, so the next row that starts with "|" is taken as a
            // header again, and a section may hold several tables.
            column = -1;
            continue;
        }
        const std::vector<std::string> cells = SplitCells(line);
        const bool handled = section == "Commands", reserved = section == "Reserved ranges",
                   fixture = section == "Test fixtures";
        if (!handled && !reserved && !fixture) continue;
        if (column < 0) { // the header row names the columns
            // The first column is the default. Only the reserved ranges look for theirs by name:
            // "| Module | Menu ids | Commands |" gives column 2, which keeps the menu ids from
            // being read as commands.
            column = 0;
            if (reserved)
                for (size_t i = 0; i < cells.size(); ++i)
                    if (cells[i].find("Commands") != std::string::npos) column = int(i);
            continue;
        }
        // A row with too few cells is passed over.
        if (size_t(column) >= cells.size()) continue;
        if (fixture)
            AddFixture(cells[size_t(column)], table.fixtures);
        else
            AddRanges(cells[size_t(column)], handled ? table.handled : table.reserved);
    }
    return table;
}

std::vector<std::string> CheckProgramResources(const std::string& path, const TInventory& inventory) {
    // The deleter closes the file on every way out. The TCheck made below is destroyed at the end
    // of its return statement, before the file is closed, so its reference stays valid throughout.
    std::unique_ptr<KResourceFile, FileCloser> file(OpenResourceFile(path.c_str()));
    if (!file) return {"the resource file " + path + " cannot be opened"};
    return TCheck(*file, inventory).Run();
}
