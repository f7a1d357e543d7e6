// The program's items of the frame window's system menu, added after a separator each time the
// menu opens: the arrangement of the document windows.

resource 'CMNU' 13110 {
    id 13110 title "Frame"
    item "Cascade" command 61
    item "Tile" command 62
    item "Arrange Icons" command 65
}
