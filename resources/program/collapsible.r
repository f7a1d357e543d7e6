// The collapsible lists' icons and the lists and views of the collapsible view tests.
//
// Disclosure icons (11 x 12, drawn in the disclosure box): 610 expanded (a triangle pointing
// down), 611 collapsed (pointing right), 618 an item without contents (a small dot). 612-616 are
// the hierarchy's further marks from the same base: an empty group, the time tracks unfolded and
// folded, the small node icon, an object with children. 500 is the
// insertion mark a collapsible list shows where a dropped item goes (6 x 9, an arrow pointing
// right at the red line).
//
// 'CLPS': count, then per item the contents' 'View' id, the title and the state (0 expanded,
// 1 collapsed).

resource 'cicn' 610 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..........."
        "..........."
        "kkkkkkkkkkk"
        ".kkkkkkkkk."
        "..kkkkkkk.."
        "...kkkkk..."
        "....kkk...."
        ".....k....."
        "..........."
        "..........."
        "..........."
    }
}

resource 'cicn' 611 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "...k......."
        "...kk......"
        "...kkk....."
        "...kkkk...."
        "...kkkkk..."
        "...kkkkkk.."
        "...kkkkk..."
        "...kkkk...."
        "...kkk....."
        "...kk......"
        "...k......."
        "..........."
    }
}

// 612 a group without children (an empty triangle pointing down)
resource 'cicn' 612 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..........."
        "..........."
        "kkkkkkkkkkk"
        "k.........k"
        ".k.......k."
        "..k.....k.."
        "...k...k..."
        "....k.k...."
        ".....k....."
        "..........."
        "..........."
    }
}

// 613 the tracks unfolded (a small triangle down over a line)
resource 'cicn' 613 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..........."
        "kkkkkkkkkkk"
        ".kkkkkkkkk."
        "..kkkkkkk.."
        "...kkkkk..."
        "....kkk...."
        ".....k....."
        "..........."
        "kkkkkkkkkkk"
        "..........."
        "..........."
    }
}

// 614 the tracks folded (a small triangle pointing right)
resource 'cicn' 614 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..k........"
        "..kk......."
        "..kkk......"
        "..kkkk....."
        "..kkkkk...."
        "..kkkk....."
        "..kkk......"
        "..kk......."
        "..k........"
        "..........."
        "..........."
    }
}

// 615 the small node icon (a framed square)
resource 'cicn' 615 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..kkkkkkk.."
        "..k.....k.."
        "..k.kkk.k.."
        "..k.kkk.k.."
        "..k.kkk.k.."
        "..k.....k.."
        "..kkkkkkk.."
        "..........."
        "..........."
        "..........."
        "..........."
    }
}

// 616 an object with children (the open triangle over a dotted line)
resource 'cicn' 616 {
    size 11 12
    colors { "." none  "k" 0x000000 }
    rows {
        "..........."
        "..........."
        "..........."
        "kkkkkkkkkkk"
        ".kkkkkkkkk."
        "..kkkkkkk.."
        "...kkkkk..."
        "....kkk...."
        ".....k....."
        "..........."
        "kk.kk.kk.kk"
        "..........."
    }
}

resource 'cicn' 618 {
    size 11 12
    colors { "." none  "g" 0x808080 }
    rows {
        "..........."
        "..........."
        "..........."
        "..........."
        "....ggg...."
        "...ggggg..."
        "...ggggg..."
        "...ggggg..."
        "....ggg...."
        "..........."
        "..........."
        "..........."
    }
}

resource 'cicn' 500 {
    size 6 9
    colors { "." none  "r" 0xFF0000 }
    rows {
        "r....."
        "rr...."
        "rrr..."
        "rrrr.."
        "rrrrr."
        "rrrr.."
        "rrr..."
        "rr...."
        "r....."
    }
}

// Three items whose contents are 'View' 6101 to 6103; the second starts collapsed.
resource 'CLPS' 6100 {
    short 3
    short 6101  pstring "Lights"  short 0
    short 6102  pstring "Cameras"  short 1
    short 6103  pstring "Objects"  short 0
}

// Three items of which the second names a 'View' that does not exist.
resource 'CLPS' 6104 {
    short 3
    short 6101  pstring "First"  short 1
    short 6199  pstring "Missing"  short 0
    short 6103  pstring "Last"  short 0
}

// A list that ends before its count.
resource 'CLPS' 6105 {
    short 2
    short 6101  pstring "Only"  short 0
}

// Contents: white views of 40 x 120 ('CT01'), 30 x 100 ('CT02') and 50 x 140 ('CT03').
resource 'View' 6101 {
    version 1
    object "KView" {
        ostype 'CT01'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 120  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'View' 6102 {
    version 1
    object "KView" {
        ostype 'CT02'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 100  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'View' 6103 {
    version 1
    object "KView" {
        ostype 'CT03'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 50 140  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// A collapsible list read from a 'View' stream: its style value names 'CLPS' 6100.
resource 'View' 6106 {
    version 1
    object "KCollapsibleListView" {
        ostype 'LIST'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 10 10  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 6100  ostype '    '
        short 0
    }
}
