// The program's items of the frame window's system menu, added after a separator each time the
// menu opens: the arrangement of the document windows.

resource 'CMNU' 13110 {
    id 13110 title "Frame"
    item "Cascade" command 61
    item "Tile" command 62
    item "Arrange Icons" command 65
}

// Menu item texts of the application. Item 15 is the system menu item of a window that can
// toggle between floating and document mode; the items before it are the undo, redo and
// clipboard texts, written with the menus that use them.
resource 'STR#' 250 {
    "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Float Window"
}
