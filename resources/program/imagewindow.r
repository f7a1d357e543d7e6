// The image window and its views: the scroller 'SCRL' with the image view 'TSSK', the info
// line 'INFO' above it and, in the bottom row, the magnification 'MAGN', the progress bar 'PROG'
// and the status line 'STAT' beside the horizontal scroll bar (its own menu bar 'MBAR' 200 is in
// menus.r); the image tools' palette 'TBAR' 6000 (its icons are in icons.r); the image tools'
// cursors; the window's icon; the info line's texts and the depth names. View coordinates are
// {v, h} in dialog units.

// The info line: width, height, depth name, resolution and memory, with the texts between;
// then the movie information's texts: 7 after the duration, 8 the current frame before the
// movie plays, 9 between the two numbers of a movie's magnification, 10 after the frame rate,
// 11 the progress text of a movie save.
resource 'STR#' 6502 { "" " x " " pixels, " ", " " dpi, " " KB" " seconds" "1" ":" " frames per second" "Saving movie" }

// The names of image depths: 1, 2, 4, 8, 16 and 32 bits and above.
resource 'STR#' 6102 { "Black and white" "4 greys" "16 colours" "256 colours" "Thousands of colours" "Millions of colours" }

// The image tools: rectangle and free-hand selection, zoom in, scroll, zoom, zoom out.
resource 'TBAR' 6000 {
    pstring "Image Tools"
    short 7
    short 1  short 109  short -1  pstring "Rectangle Selection"
    short 2  short 108  short -1  pstring "Free-Hand Selection"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9402  short 104  short -1  pstring "Hand"
    short 9420  short 122  short -1  pstring "Zoom"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -1  short 0  short 0  pstring ""
}

// Scroll.
resource 'CURS' 6001 {
    image {
        "......##........"
        "...##.#.#......."
        "..#..##..##....."
        "..#..##..#.#...."
        "...#..#..#.#...."
        "...#..#..#.#.##."
        ".##.#.#..#.##..#"
        "#..##.......#..#"
        "#...#..........#"
        ".#............#."
        "..#...........#."
        "..#..........#.."
        "...#.........#.."
        "....#.......#..."
        ".....#......#..."
        ".....#......#..."
    }
    mask {
        "..########......"
        ".###########...."
        ".############..."
        ".############..."
        ".###############"
        "################"
        "################"
        "################"
        "######.....#####"
        "######.......###"
        "####........####"
        ".####.......####"
        ".#####.....####."
        "..#####....####."
        "...####....###.."
        "....###....###.."
    }
    hotspot 8 8
}

// Zoom in.
resource 'CURS' 6002 {
    image {
        "................"
        "................"
        "...#######......"
        "..##.....##....."
        "..#...#...#....."
        "..#...#...#....."
        "..#.#####.#....."
        "..#...#...#....."
        "..#...#...#....."
        "..##.....##....."
        "...#########...."
        "...........##..."
        "............##.."
        ".............##."
        "..............##"
        "................"
    }
    mask {
        "................"
        "..#########....."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".############..."
        ".#############.."
        "..#############."
        "..........######"
        "...........#####"
        "............####"
        ".............###"
    }
    hotspot 6 6
}

// Zoom out.
resource 'CURS' 6003 {
    image {
        "................"
        "................"
        "...#######......"
        "..##.....##....."
        "..#.......#....."
        "..#.......#....."
        "..#.#####.#....."
        "..#.......#....."
        "..#.......#....."
        "..##.....##....."
        "...#########...."
        "...........##..."
        "............##.."
        ".............##."
        "..............##"
        "................"
    }
    mask {
        "................"
        "..#########....."
        ".###########...."
        ".###########...."
        ".####...####...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".####...####...."
        ".############..."
        ".#############.."
        "..#############."
        "..........######"
        "...........#####"
        "............####"
        ".............###"
    }
    hotspot 6 6
}

// No zoom possible.
resource 'CURS' 6004 {
    image {
        "................"
        "................"
        "...#######......"
        "..##.....##....."
        "..#.#...#.#....."
        "..#..#.#..#....."
        "..#...#...#....."
        "..#..#.#..#....."
        "..#.#...#.#....."
        "..##.....##....."
        "...#########...."
        "...........##..."
        "............##.."
        ".............##."
        "..............##"
        "................"
    }
    mask {
        "................"
        "..#########....."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".###########...."
        ".############..."
        ".#############.."
        "..#############."
        "..........######"
        "...........#####"
        "............####"
        ".............###"
    }
    hotspot 6 6
}

// Rectangle selection.
resource 'CURS' 6005 {
    image {
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "#######.########"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
    }
    mask {
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "################"
        "################"
        "################"
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
    }
    hotspot 7 7
}

// Free-hand selection.
resource 'CURS' 6006 {
    image {
        "................"
        "................"
        "......#####....."
        "....##.....##..."
        "...#.........#.."
        "..#...........#."
        "..#...........#."
        "..#...........#."
        "...#.........#.."
        "....##.....##..."
        "....#.#####....."
        "....#..........."
        ".....#.........."
        ".....#.........."
        "......#........."
        "......#........."
    }
    mask {
        "................"
        ".....#######...."
        "...###########.."
        "..#############."
        ".######...######"
        ".####.......####"
        ".###.........###"
        ".####.......####"
        ".######...######"
        "..#############."
        "...###########.."
        "...#########...."
        "...####........."
        "....####........"
        "....####........"
        ".....###........"
    }
    hotspot 15 6
}

// The image window's icon.
resource 'cicn' 6010 {
    size 32 32
    colors { "." none  "g" 0x40A040  "w" 0xFFFFFF  "k" 0x000000  "b" 0x3060C0  "y" 0xF0E070 }
    rows {
        "................................"
        "................................"
        "................................"
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk.."
        "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk.."
        "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk.."
        "..kwwwwwwwwwwwwwwwwwyyyyywwwwk.."
        "..kwwwwwwwwwwwwwwwwwyyyyywwwwk.."
        "..kwwwwwwwwwwwwwwwwwyyyyywwwwk.."
        "..kwwwwwwwwwwwwwwwwwyyyyywwwwk.."
        "..kwwwwwwwwwwwwwwwwwyyyyywwwgk.."
        "..kwwwwwwwwwwwwwwwwwwwwwwwgggk.."
        "..kwwwwwwwwwwwwwwwwwwwwwgggggk.."
        "..kwwwwwwwwwwwwwwwwwwwgggggggk.."
        "..kggwwwwwwwwwwwwwwwgggggggggk.."
        "..kggggwwwwwwwwwwwgggggggggggk.."
        "..kggggggwwwwwwwgggggggggggggk.."
        "..kggggggggwwwgggggggggggggggk.."
        "..kggggggggggggggggggggggggggk.."
        "..kggggggggggggggggggggggggggk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kbbbbbbbbbbbbbbbbbbbbbbbbbbk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "................................"
        "................................"
        "................................"
    }
}

resource 'View' 6000 {
    version 1
    object "TTessikWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 40 40  point32 272 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // the window shows on the button face where its views leave gaps (the bottom row, the
        // corner below the vertical bar)
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KGrayDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a document window with close box, resizable, freed on close, the main window;
        // staggered, kept on screen, activated when shown; the document names it
        short 8  ostype 'TSSK'  byte 0xD4  byte 0xC2  short -1  short 0
        short 5
        object "TInfoText" {
            ostype 'INFO'  boolean true  long 32767  short 0
            short 1  point32 0 4  point32 16 352  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 16 0  point32 240 344  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KGrayDrawer" { ostype 'eras'  byte 1 }
            }
            long 0  ostype '    '
            ostype 'VBAR'  ostype 'HBAR'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 260 0 0  byte 0
            short 1
            // The image view prints its image: File > Page Setup... and Print...
            object "TTessikView" {
                ostype 'TSSK'  boolean true  long 32767  short 1
                object "TPrintBehavior" { ostype 'prnt'  boolean true  long 32767 }
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        // The scroller places both bars beside its right and bottom edges as it is resized:
        // they keep their size themselves.
        object "KScrollViewScrollBar" {
            ostype 'VBAR'  boolean true  long 32767  short 0
            short 1  point32 16 344  point32 240 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'HBAR'  boolean true  long 32767  short 0
            short 1  point32 256 260  point32 16 84  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        // The bottom row, which moves down as the window grows.
        object "TRelBotLeftView" {
            ostype 'BROW'  boolean true  long 32767  short 0
            short 1  point32 256 0  point32 16 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "KStaticText" {
                ostype 'MAGN'  boolean true  long 32767  short 0
                short 1  point32 1 4  point32 14 36  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "TProgressView" {
                ostype 'PROG'  boolean true  long 32767  short 0
                short 1  point32 2 44  point32 12 96  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "TTessikStatusView" {
                ostype 'STAT'  boolean true  long 32767  short 0
                short 1  point32 0 144  point32 16 116  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}
