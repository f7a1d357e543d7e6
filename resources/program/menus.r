// The program's menus: the frame's menu bars and every menu they list, the popup menus, the
// frame's system-menu items, the image window's own bar and the texts that rename commands.
// resources/INVENTORY.md lists every id and command with the code that reads or handles it.
//
// The frame's bar is built from 'MBAR' 128 (menu numbers from 10000), then the front window's
// own menus or, when it builds none, 'MBAR' 9000, then 'MBAR' 129:
//   File  Edit  Insert  Operators  Render  Window  [the front window's own]  Help
// The Window menu is the sixth, the position the window modules are told ('AdWM' 6), whatever
// the front window adds; Help stays last. A window's own bar holds only menus the program's do
// not: its File and Edit commands are those of the program's File and Edit menus.
//
// Items: a "\x85" (an ellipsis) ends the text of an item that asks for more before it acts. The
// shortcut is the item's key byte: a letter is Ctrl and the letter, the letter + 64 is Ctrl,
// Shift and the letter. Only one item of a bar may carry a key. An item with key 27 opens the
// menu whose id its mark gives as a submenu.

// The menu bars --------------------------------------------------------------------------------

resource 'MBAR' 128 { 2 3 34 48 45 8 }

// In the place of the front window's own menus: none of the program's own.
resource 'MBAR' 9000 { }

// The second bar, after the front window's menus: Help.
resource 'MBAR' 129 { 9 }

// The frame's menus ----------------------------------------------------------------------------

// The recent files go between the separator before Exit and Exit.
resource 'CMNU' 2 {
    id 2 title "File"
    item "New Scene" command 10 key 78                  // N
    item "Open\x85" command 20 key 79                    // O
    item "Close" command 31 key 87                       // W
    separator
    item "Save" command 30 key 83                        // S
    item "Save As\x85" command 32 key 147                // Shift+S
    item "Save a Copy\x85" command 33
    item "Export\x85" command 37
    item "Revert" command 34
    separator
    item "Image" key 27 mark 33
    separator
    item "Page Setup\x85" command 176
    item "Print\x85" command 178 key 80                  // P
    separator
    item "Preferences\x85" command 701
    separator
    item "Exit" command 36 key 81                        // Q
}

resource 'CMNU' 3 {
    id 3 title "Edit"
    item "Undo" command 101 key 90                       // Z
    item "Redo" command 102 key 89                       // Y
    separator
    item "Cut" command 103 key 88                        // X
    item "Copy" command 104 key 67                       // C
    item "Paste" command 105 key 86                      // V
    item "Clear" command 106
    item "Select All" command 110 key 65                 // A
    separator
    item "Show Clipboard" command 35
}

// Filled from the object catalogue: one item per kind of object a user can create.
resource 'CMNU' 34 {
    id 34 title "Insert"
}

// Filled from the scene operators: a separator, then one item per operator, operators that
// share a second name in a submenu of their own.
resource 'CMNU' 48 {
    id 48 title "Operators"
}

// The scene document's render commands, its animation, the render queue and the presets: the
// presets follow the separator after Delete Preset, one item each (and, when bit 1 of the look
// flags is set, the image plug-ins after them).
resource 'CMNU' 45 {
    id 45 title "Render"
    item "Render" command 5112 key 82                    // R
    item "Render Again" command 5118
    separator
    item "Scene Settings\x85" command 5111
    item "Render Effects\x85" command 5101
    item "Animation" key 27 mark 46
    separator
    item "Render Queue" command 1600
    item "Queue Layout" command 5113
    separator
    item "Save Settings as Preset\x85" command 5119
    item "Delete Preset\x85" command 5114
    separator
}

// The Render menu's submenu: the scene document's playback and the key-frame setting of the
// document manager.
resource 'CMNU' 46 {
    id 46 title "Animation"
    item "Play" command 5342
    item "Play Backward" command 5341
    item "Stop" command 5343
    separator
    item "Go to Start" command 5345
    item "Go to End" command 5346
    item "Previous Frame" command 5347
    item "Next Frame" command 5348
    separator
    item "Loop" command 5349
    separator
    item "Apply Behaviors" command 5115
    separator
    item "Key X, Y and Z Together" command 5320
    item "Key X, Y and Z Separately" command 5321
}

// The File menu's submenu of the image module: its own item, then the image plug-ins (a
// separator, the Acquire and Export submenus, a separator and one submenu per filter category)
// unless bit 1 of the look flags sends them to the Render menu.
resource 'CMNU' 33 {
    id 33 title "Image"
    item "Open Image\x85" command 21
}

// The links of 'TBAR' 3010 follow New Window; the open windows and documents follow the last
// item. The Workspace submenu is 'CMNU' 63.
resource 'CMNU' 8 {
    id 8 title "Window"
    item "New Window" command 9429
    separator
    item "Cascade" command 61
    item "Tile" command 62
    item "Arrange Icons" command 65
    separator
    item "Properties" command 9312
    item "Camera" command 4005
    item "Numerical" command 4006
    item "Alignment" command 4008
    item "Find" command 4009
    separator
    item "Show Palettes" command 4000
    item "Tool Bars\x85" command 67
    item "Workspace" key 27 mark 63
    separator
    item "Shader Editor" command 9716
    separator
}

resource 'CMNU' 9 {
    id 9 title "Help"
    item "Contents" command 150
    item "Search for Help On\x85" command 151
    item "How to Use Help" command 152
    separator
    item "Component Information" command 1050
    separator
    item "About ^0\x85" command 1
}

// The workspace submenu: three fixed items, then one item per saved workspace.
resource 'CMNU' 63 {
    id 63 title "Workspace"
    item "Save Workspace\x85" command 401
    item "Delete Workspace\x85" command 402
    separator
}

// The menu text of command 4000: item 1 while the palettes are hidden, item 2 while they are
// shown.
resource 'STR#' 2101 {
    "Show Palettes"
    "Hide Palettes"
}

// The text of command 10: item 1 makes an empty scene at once, item 2 asks how to begin.
resource 'STR#' 8002 {
    "New Scene"
    "New Scene\x85"
}

// Menus outside the bars -----------------------------------------------------------------------

// The framework's popup menu; command buttons of the tool bars that no menu holds are added to it.
resource 'CMNU' 128 {
    id 128 title "Edit"
    item "Undo" command 101
    separator
    item "Cut" command 103
    item "Copy" command 104
    item "Paste" command 105
}

// The program's context popup menu.
resource 'CMNU' 5001 {
    id 5001 title "Context"
    item "Cut" command 103
    item "Copy" command 104
    item "Paste" command 105
    separator
    item "Properties" command 9312
}

// The preview presets of the 3D view's context menu: the renderer's interactive presets are
// added to it each time that menu opens.
resource 'CMNU' 93 {
    id 93 title "Preview"
}

// The program's items of the frame window's system menu, added after a separator each time the
// menu opens: the arrangement of the document windows.
resource 'CMNU' 13110 {
    id 13110 title "Frame"
    item "Cascade" command 61
    item "Tile" command 62
    item "Arrange Icons" command 65
}

// The popup menu of the dock area: its own items, then one item per docked window.
resource 'CMNU' 13100 {
    id 13100 title "Docking"
    item "Tool Bars\x85" command 67
    separator
}

// The image window's own bar ----------------------------------------------------------------------

// Numbered from 10000 while the window is in front, between the Window menu and Help. Its file
// and edit commands (save, print, undo, copy...) are the program's File and Edit menus' own.
resource 'MBAR' 200 { 6203 6204 }

resource 'CMNU' 6203 {
    id 6203 title "Image"
    item "Convert\x85" command 6006
    item "Convert Again" command 6010
    item "Easy Enhance" command 6011
    separator
    item "Filter\x85" command 6007
    item "Filter Again" command 6012 key 70              // F
    separator
    item "Next Channel" command 6017
    item "Previous Channel" command 6018
    separator
    item "Stop" command 6019
}

resource 'CMNU' 6204 {
    id 6204 title "View"
    item "Zoom In" command 6711
    item "Zoom Out" command 9712
    item "Actual Size" command 9472
}
