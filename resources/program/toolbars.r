// The toolbars: the first tool bar, the floating tool window that holds a toolbar, and the icon
// families of its tools. Each tool's family has the tool's id; the family id + 50 is its pressed
// look. Buttons are 23 x 21 pixels.
//
// 'TBAR': name, count, then per entry tool id, key, command and name. Tool id -1 ends a group,
// -2 begins a button with alternatives and -3 ends it; command -1 is a tool, -2 a tool that is
// always enabled, anything else a menu command. A "/" and a character after a name are a menu
// shortcut and are dropped from the name.

resource 'TBAR' 128 {
    pstring "Tools"
    short 10
    // The selection tools.
    // Keys are characters: v (118), m (109), h (104), z (122).
    short 9400  short 118  short -2  pstring "Select"
    short 9401  short 109  short -1  pstring "Move"
    // The view tools share one button.
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 122  short -1  pstring "Zoom"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
    // The file commands.
    short 9410  short 0  short 10  pstring "New/N"
    short 9411  short 0  short 20  pstring "Open.../O"
    short -1  short 0  short 0  pstring ""
}

// The tool window: a dockable window holding the toolbar 'tool', which the program builds from
// a 'TBAR' and lays out in one column.
resource 'View' 10000 {
    version 1
    object "KDockableWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 80 20  point32 120 23  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: floating kind, no target, close box, floating and hidden while inactive, no title
        short 0x30  ostype '    '  byte 0x80  byte 0x0C  short -1  short 0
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

resource 'cicn' 9400 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkgggggggggggggggdk"
        "wggggkkggggggggggggggdk"
        "wggggkkkgggggggggggggdk"
        "wggggkkkkggggggggggggdk"
        "wggggkkkkkgggggggggggdk"
        "wggggkkkkkkggggggggggdk"
        "wggggkkkkkkkgggggggggdk"
        "wggggkkkkggggggggggggdk"
        "wggggkggkkgggggggggggdk"
        "wggggggggkkggggggggggdk"
        "wggggggggkkggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9450 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppkpppppppppppppppw"
        "dpppppkkppppppppppppppw"
        "dpppppkkkpppppppppppppw"
        "dpppppkkkkppppppppppppw"
        "dpppppkkkkkpppppppppppw"
        "dpppppkkkkkkppppppppppw"
        "dpppppkkkkkkkpppppppppw"
        "dpppppkkkkppppppppppppw"
        "dpppppkppkkpppppppppppw"
        "dpppppppppkkppppppppppw"
        "dpppppppppkkppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 9401 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggggggkggggggggggdk"
        "wggggggggkkkgggggggggdk"
        "wgggggggkgkgkggggggggdk"
        "wgggggggggkggggggggggdk"
        "wgggggkgggkgggkggggggdk"
        "wggggkkkkkkkkkkkgggggdk"
        "wgggggkgggkgggkggggggdk"
        "wgggggggggkggggggggggdk"
        "wgggggggkgkgkggggggggdk"
        "wggggggggkkkgggggggggdk"
        "wgggggggggkggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9451 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dppppppppppkppppppppppw"
        "dpppppppppkkkpppppppppw"
        "dppppppppkpkpkppppppppw"
        "dppppppppppkppppppppppw"
        "dppppppkpppkpppkppppppw"
        "dpppppkkkkkkkkkkkpppppw"
        "dppppppkpppkpppkppppppw"
        "dppppppppppkppppppppppw"
        "dppppppppkpkpkppppppppw"
        "dpppppppppkkkpppppppppw"
        "dppppppppppkppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 9402 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkgkgggggggggdk"
        "wgggggggkbkbkgkggggggdk"
        "wgggggggkbkbkkbkgggggdk"
        "wgggggggkbkbkbbkgggggdk"
        "wgggggkgkbbbbbbkgggggdk"
        "wggggkbkkbbbbbbkgggggdk"
        "wggggkbbkbbbbbbkgggggdk"
        "wgggggkbbbbbbbkggggggdk"
        "wggggggkbbbbbbkggggggdk"
        "wgggggggkbbbbkgggggggdk"
        "wgggggggkbbbbkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9452 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppkpkpppppppppw"
        "dppppppppkbkbkpkppppppw"
        "dppppppppkbkbkkbkpppppw"
        "dppppppppkbkbkbbkpppppw"
        "dppppppkpkbbbbbbkpppppw"
        "dpppppkbkkbbbbbbkpppppw"
        "dpppppkbbkbbbbbbkpppppw"
        "dppppppkbbbbbbbkppppppw"
        "dpppppppkbbbbbbkppppppw"
        "dppppppppkbbbbkpppppppw"
        "dppppppppkbbbbkpppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 9403 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggkkkkggggggggggdk"
        "wgggggkggggkgggggggggdk"
        "wggggkggbbggkggggggggdk"
        "wggggkgbbbbgkggggggggdk"
        "wggggkgbbbbgkggggggggdk"
        "wggggkggbbggkggggggggdk"
        "wgggggkggggkgggggggggdk"
        "wggggggkkkkkkggggggggdk"
        "wggggggggggkkkgggggggdk"
        "wgggggggggggkkkggggggdk"
        "wggggggggggggkkggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9453 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppkkkkppppppppppw"
        "dppppppkppppkpppppppppw"
        "dpppppkppbbppkppppppppw"
        "dpppppkpbbbbpkppppppppw"
        "dpppppkpbbbbpkppppppppw"
        "dpppppkppbbppkppppppppw"
        "dppppppkppppkpppppppppw"
        "dpppppppkkkkkkppppppppw"
        "dpppppppppppkkkpppppppw"
        "dppppppppppppkkkppppppw"
        "dpppppppppppppkkppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 9410 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkkkkkkggggggggggdk"
        "wggggkggggkkgggggggggdk"
        "wggggkggggkwkggggggggdk"
        "wggggkggggkkkkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkgggggggkgggggggdk"
        "wggggkkkkkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9460 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppkkkkkkppppppppppw"
        "dpppppkppppkkpppppppppw"
        "dpppppkppppkwkppppppppw"
        "dpppppkppppkkkkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkpppppppkpppppppw"
        "dpppppkkkkkkkkkpppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 9411 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwd"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggkkkgggggggggggdk"
        "wgggggkgggkgkkgggggggdk"
        "wggggkgggggkggkggggggdk"
        "wggggkkkkkkkkkgkgggggdk"
        "wggggkgyyyyyykgkgggggdk"
        "wggggkgyyyyyyykggggggdk"
        "wggggkggyyyyyykggggggdk"
        "wggggkggyyyyyyykgggggdk"
        "wggggkgggyyyyyykgggggdk"
        "wggggkkkkkkkkkkkgggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "wkkkkkkkkkkkkkkkkkkkkkk"
    }
}

resource 'cicn' 9461 {
    size 23 21
    colors { "g" 0xC0C0C0  "p" 0xA8A8A8  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000  "b" 0xF0D0B0  "y" 0xF0E070 }
    rows {
        "ddddddddddddddddddddddw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppkkkpppppppppppw"
        "dppppppkpppkpkkpppppppw"
        "dpppppkpppppkppkppppppw"
        "dpppppkkkkkkkkkpkpppppw"
        "dpppppkpyyyyyykpkpppppw"
        "dpppppkpyyyyyyykppppppw"
        "dpppppkppyyyyyykppppppw"
        "dpppppkppyyyyyyykpppppw"
        "dpppppkpppyyyyyykpppppw"
        "dpppppkkkkkkkkkkkpppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dpppppppppppppppppppppw"
        "dwwwwwwwwwwwwwwwwwwwwww"
    }
}

