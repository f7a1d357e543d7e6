// resources/tests/ResourceCheck.h - the check of a built resource file: its menu bars, menus,
// window-module records, tool bars and tab lists hang together, and every command a menu item or
// command button carries is one the program takes or one kept for a later module.
//
// What it knows comes from three tables of resources/INVENTORY.md: the first column of the table
// under "## Commands" (commands taken by the program), the "Commands" column of the table under
// "## Reserved ranges" (kept for modules that land later) and the first column of the table under
// "## Test fixtures" (resources kept for the tests only, which the check leaves alone, written
// 'TABS' 5566). A command cell holds numbers and ranges ("5341-5349") separated by commas;
// anything else in it is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// What the check takes from the inventory.
struct TInventory {
    std::vector<std::pair<int32_t, int32_t>> handled;  ///< inclusive ranges
    std::vector<std::pair<int32_t, int32_t>> reserved; ///< inclusive ranges
    std::vector<std::pair<uint32_t, int16_t>> fixtures; ///< type and id
    /// Whether the command is taken or reserved.
    bool Knows(int32_t command) const;
    bool IsFixture(uint32_t type, int16_t id) const;
};

/// Reads the tables of the inventory page at `path`; they stay empty when the file cannot be
/// read.
TInventory ReadInventory(const std::string& path);

/// The problems of the resource file at `path`, one readable line each; empty when it passes.
/// It checks that every 'MBAR' lists existing 'CMNU's, that every submenu item names an existing
/// 'CMNU', that no menu id is used twice (nor differs from its resource id), that every 'Modu'
/// record's window ('View'; 0 stands for 10002), 'MBAR', 'TBAR' and context menu exist (0: none),
/// that every tool of a 'TBAR' has its icon and its highlighted icon (id + 50) and every tab
/// icon of a 'TABS' its icon, that every command of a menu item or command button is known to
/// `inventory`, and that no keyboard equivalent is given twice within one menu bar (each 'MBAR',
/// and the frame's bar of 'MBAR' 128, 9000 and 129 together).
/// The inventory's test fixtures are left out.
std::vector<std::string> CheckProgramResources(const std::string& path, const TInventory& inventory);
