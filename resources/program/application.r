// The framework application: its name, the menu bar, the popup menus, the texts it puts into
// menu items and the about box, which also serves as the start-up message window.

// The program's name: it replaces "^0" in the text of menu item 1 and titles the frame window.
resource 'STR ' 128 { "Tessera" }

// The menu bar: File, Edit, Insert, Operators (appdocuments.r), Window, Help.
resource 'MBAR' 128 { 2 3 34 48 8 9 }

resource 'CMNU' 2 {
    id 2 title "File"
    item "New/N" command 10
    item "Open.../O" command 20
    item "Close" command 31
    separator
    item "Save/S" command 30
    item "Save As..." command 32
    item "Save a Copy..." command 33
    item "Revert" command 34
    separator
    item "Page Setup..." command 176
    item "Print.../P" command 178
    separator
    item "Preferences..." command 701
    separator
    item "Exit" command 36
}

resource 'CMNU' 3 {
    id 3 title "Edit"
    item "Undo/Z" command 101
    item "Redo/Y" command 102
    separator
    item "Cut/X" command 103
    item "Copy/C" command 104
    item "Paste/V" command 105
    separator
    item "Show Clipboard" command 35
}

// The Window menu: the windows and documents are listed after these items.
resource 'CMNU' 8 {
    id 8 title "Window"
    item "Cascade" command 61
    item "Tile" command 62
    item "Arrange Icons" command 65
    separator
    item "Tool Window" command 68
    item "Tool Bars..." command 67
}

resource 'CMNU' 9 {
    id 9 title "Help"
    item "Contents" command 150
    item "Search for Help On..." command 151
    item "How to Use Help" command 152
    separator
    item "About ^0..." command 1
}

// The popup menus outside the bar.
resource 'CMNU' 128 {
    id 128 title "Edit"
    item "Undo" command 101
    separator
    item "Cut" command 103
    item "Copy" command 104
    item "Paste" command 105
}

// The about box, also shown while the program starts: item 8 then tells what is being loaded.
resource 'DLOG' 3800 { rect 100 120 300 520 visible 1 closebox 0 items 3800 title "About Tessera" }
resource 'DITL' 3800 {
    button { rect 165 320 185 390 text "OK" }
    static { rect 15 90 35 390 text "Tessera" }
    static { rect 40 90 75 390 text "Three-dimensional scenes: modelling, shading, animation and rendering." }
    static { rect 80 90 100 390 text "Version 1.0" }
    user { rect 15 15 79 79 }
    user { rect 105 15 106 390 }
    user { rect 110 15 111 390 }
    static { rect 135 15 155 390 text "" }
}
