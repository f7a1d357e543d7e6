// The tab views' standard strips and the tab lists of the tab view tests.
//
// A strip tree is made inside its tab view and takes the tab view's height: a container that
// fills the tab view's width holds the strip 'TABS' (a scroll view without bars), the tab area
// 'TABA' inside it, and, with scroll arrows, the icon controls 'LEFT' and 'RGHT' (event 7) in a
// container that keeps to the right edge. 555 is the standard strip, 556 the strip of the other
// look (look flags 2 or 4), 557 the strip without arrows.
//
// 'TABS': count, then per tab the page's 'View' id, the title and the icon id (-1 none).

// The standard strip with its scroll arrows.
resource 'View' 555 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 400  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KScrollView" {
            ostype 'TABS'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 364  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KTabArea" {
                ostype 'TABA'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 20 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "TRightView" {
            ostype 'ARRS'  boolean true  long 32767  short 0
            short 1  point32 0 364  point32 24 36  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KIcon" {
                ostype 'LEFT'  boolean true  long 32767  short 0
                short 1  point32 4 1  point32 16 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0  byte 1  short 5550
                short 0
            }
            object "KIcon" {
                ostype 'RGHT'  boolean true  long 32767  short 0
                short 1  point32 4 18  point32 16 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0  byte 1  short 5551
                short 0
            }
        }
    }
}

// The strip of the other look: its arrows are drawn sunken.
resource 'View' 556 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 400  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KScrollView" {
            ostype 'TABS'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 364  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KTabArea" {
                ostype 'TABA'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 20 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "TRightView" {
            ostype 'ARRS'  boolean true  long 32767  short 0
            short 1  point32 0 364  point32 24 36  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KIcon" {
                ostype 'LEFT'  boolean true  long 32767  short 0
                short 1  point32 4 1  point32 16 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0  byte 1  short 5552
                short 0
            }
            object "KIcon" {
                ostype 'RGHT'  boolean true  long 32767  short 0
                short 1  point32 4 18  point32 16 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0  byte 1  short 5553
                short 0
            }
        }
    }
}

// The strip without scroll arrows.
resource 'View' 557 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 400  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KScrollView" {
            ostype 'TABS'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 400  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KTabArea" {
                ostype 'TABA'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 20 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

resource 'cicn' 5550 {
    size 16 16
    colors { "g" 0xC0C0C0  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000 }
    rows {
        "wwwwwwwwwwwwwwww"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wgggggggkkgggggd"
        "wggggggkkkgggggd"
        "wgggggkkkkgggggd"
        "wggggkkkkkgggggd"
        "wggggkkkkkgggggd"
        "wgggggkkkkgggggd"
        "wggggggkkkgggggd"
        "wgggggggkkgggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wddddddddddddddd"
    }
}

resource 'cicn' 5551 {
    size 16 16
    colors { "g" 0xC0C0C0  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000 }
    rows {
        "wwwwwwwwwwwwwwww"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wgggggkkgggggggd"
        "wgggggkkkggggggd"
        "wgggggkkkkgggggd"
        "wgggggkkkkkggggd"
        "wgggggkkkkkggggd"
        "wgggggkkkkgggggd"
        "wgggggkkkggggggd"
        "wgggggkkgggggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wggggggggggggggd"
        "wddddddddddddddd"
    }
}

resource 'cicn' 5552 {
    size 16 16
    colors { "g" 0xC0C0C0  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000 }
    rows {
        "dddddddddddddddw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dgggggggkkgggggw"
        "dggggggkkkgggggw"
        "dgggggkkkkgggggw"
        "dggggkkkkkgggggw"
        "dggggkkkkkgggggw"
        "dgggggkkkkgggggw"
        "dggggggkkkgggggw"
        "dgggggggkkgggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "wwwwwwwwwwwwwwww"
    }
}

resource 'cicn' 5553 {
    size 16 16
    colors { "g" 0xC0C0C0  "w" 0xFFFFFF  "d" 0x808080  "k" 0x000000 }
    rows {
        "dddddddddddddddw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dgggggkkgggggggw"
        "dgggggkkkggggggw"
        "dgggggkkkkgggggw"
        "dgggggkkkkkggggw"
        "dgggggkkkkkggggw"
        "dgggggkkkkgggggw"
        "dgggggkkkggggggw"
        "dgggggkkgggggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "dggggggggggggggw"
        "wwwwwwwwwwwwwwww"
    }
}

// Test fixtures ---------------------------------------------------------------------------------

// Three tabs whose pages are 'View' 5561 to 5563.
resource 'TABS' 5560 {
    short 3
    short 5561  pstring "Objects"  short -1
    short 5562  pstring "Materials"  short -1
    short 5563  pstring "Lights"  short -1
}
// Two short titles without icons or pages.
resource 'TABS' 5564 {
    short 2
    short -1  pstring "A"  short -1
    short -1  pstring "B"  short -1
}
// Eight tabs, more than a narrow strip shows.
resource 'TABS' 5565 {
    short 8
    short 5561  pstring "Objects"  short -1
    short 5562  pstring "Materials"  short -1
    short 5563  pstring "Lights"  short -1
    short 5561  pstring "Cameras"  short -1
    short 5562  pstring "Textures"  short -1
    short 5563  pstring "Effects"  short -1
    short 5561  pstring "Render"  short -1
    short 5562  pstring "Output"  short -1
}

// A page: an empty view with id 'PG01'.
resource 'View' 5561 {
    version 1
    object "KView" {
        ostype 'PG01'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// A page: an empty view with id 'PG02'.
resource 'View' 5562 {
    version 1
    object "KView" {
        ostype 'PG02'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// A page: an empty view with id 'PG03'.
resource 'View' 5563 {
    version 1
    object "KView" {
        ostype 'PG03'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}
