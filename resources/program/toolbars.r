// The toolbars: the first tool bar and the floating tool window that holds a toolbar. Each tool's
// icon family has the tool's id; the family id + 50 is its pressed look (icons.r). Buttons are
// 23 x 21 pixels.
//
// 'TBAR': name, count, then per entry tool id, key, command and name. Tool id -1 ends a group,
// -2 begins a button with alternatives and -3 ends it; command -1 is a tool, -2 a tool that is
// always enabled, anything else a menu command. A "/" and a character after a name are a menu
// shortcut and are dropped from the name.

resource 'TBAR' 128 {
    pstring "Tools"
    short 10
    // The selection tool and zooming in.
    // Keys are characters: v (118), h (104), r (114); every tool has its key in every tool bar.
    short 9400  short 118  short -2  pstring "Select"
    short 9401  short 0  short -1  pstring "Zoom In"
    // The view tools share one button.
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 114  short -1  pstring "Rotate"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
    // The file commands.
    short 9410  short 0  short 10  pstring "New/N"
    short 9411  short 0  short 20  pstring "Open.../O"
    short -1  short 0  short 0  pstring ""
}

// The tool window: a dockable window holding the toolbar 'tool', which the program builds from
// a 'TBAR' and lays out in one column; docked or floating, it takes the size of its tool bar.
resource 'View' 10000 {
    version 1
    object "KSimpleToolbarWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 80 20  point32 120 23  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the bar shows on the face colour, also between its groups and around a short bar
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: floating kind, no target, floating and hidden while inactive, no title. Without
        // a close box it is no window of the workspaces' window lists: the dock manager's state
        // in a workspace shows it or hides it (the dock menu and Window > Tool Bars... too).
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short -1  short 0
        short 1
        object "TToolbarView" {
            ostype 'tool'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 120 23  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

