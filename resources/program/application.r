// The framework application: its name and the about box, which also serves as the start-up
// message window. Its menu bar and popup menus are in menus.r.

// The program's name: it replaces "^0" in the text of menu item 1 and titles the frame window.
resource 'STR ' 128 { "Tessera" }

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
