// The about box and the alert with a skip box.
//
// 'View' 5050 is the about window for screens of up to 8 bits per pixel (its logo in a few plain
// colours), 5051 the one for deeper screens (the logo shaded). Both are a `KAboutDialog` that idles
// every 2 ticks, with the logo, the name and version, and the credits 'CRED' (a
// `KScrollingCredits` in a framed scroll view without bars) that scroll by themselves; OK closes
// it. The credits begin and end with a blank stretch taller than the scroll view, so that the jump
// back to the top after the end is not seen. Texts in 'STR#' 5050 (the window) and 5051 (the
// credits, in order). View coordinates are {v, h} in dialog units; the
// credits' scroll view has a white background drawer.
//
// 'TxSt' 2700 is the plain small text of the credits and of the window menu bar; 5050 the
// program's name, 5051 the credits' headings.

resource 'STR#' 5050 {
    "About Tessera"
    "Tessera"
    "Version 1.0"
    "3D scenes, shapes, rendering and animation"
    "OK"
}

resource 'STR#' 5051 {
    "Tessera"
    "3D scenes, shapes, rendering and animation"
    "Written by"
    "The Tessera developers"
    "Modelling and scenes"
    "Objects, groups, shapes and outlines"
    "Extrusions, lathes and 3D text"
    "Rendering and shading"
    "Renderers, lights, cameras and shaders"
    "Textures, tiled images and anti-aliasing"
    "Images and movies"
    "Image plug-ins, painting and the batch queue"
    "AVI files and numbered image sequences"
    "Built on"
    "FreeType and fontconfig"
    "libpng and libtiff"
    "FFmpeg and cairo"
    "The X Window System"
    "Tested with"
    "GoogleTest and Google Benchmark"
    "Thank you"
    "to everyone who builds, uses and reports on Tessera."
}

resource 'TxSt' 2700 { style 0 size 9 color 0 0 0 font "Arial" }
resource 'TxSt' 5050 { style 1 size 16 color 0 0 0x8000 font "Arial" }
resource 'TxSt' 5051 { style 1 size 9 color 0 0 0x8000 font "Arial" }

// The credits' cursor: an open hand (the credits can be dragged).

resource 'CURS' 9403 {
    image {
        "......##........"
        ".....#..#......."
        ".....#..#......."
        ".....#..###....."
        ".....#..#..###.."
        ".....#..#..#..#."
        "..##.#..#..#..#."
        ".#..##.......#.#"
        ".#...#.......#.#"
        "..#..........#.#"
        "...#...........#"
        "...#...........#"
        "....#.........#."
        ".....#........#."
        "......#......#.."
        "......########.."
    }
    mask {
        "......##........"
        ".....####......."
        ".....####......."
        ".....######....."
        ".....#########.."
        ".....##########."
        "..##.##########."
        ".###############"
        ".###############"
        "..##############"
        "...#############"
        "...#############"
        "....###########."
        ".....##########."
        "......########.."
        "......########.."
    }
    hotspot 8 8
}

// The logos: a mosaic of small tiles; 5050 in a few plain colours, 5051 shaded.

resource 'cicn' 5050 {
    size 32 32
    colors {
        "g" 0xC0C0C0  "a" 0x0000FF  "b" 0x008080  "c" 0x008000  "d" 0xFFFF00  "e" 0x800000  "f" 0x800080
        "h" 0xFF0000  "i" 0x00FF00  "j" 0xFF00FF
    }
    rows {
        "aaagbbbgcccgdddgeeegfffgaaaggggg"
        "aaagbbbgcccgdddgeeegfffgaaaggggg"
        "aaagbbbgcccgdddgeeegfffgaaaggggg"
        "gggggggggggggggggggggggggggggggg"
        "bbbgcccgggggeeegfffghhhgggggiiig"
        "bbbgcccgggggeeegfffghhhgggggiiig"
        "bbbgcccgggggeeegfffghhhgggggiiig"
        "gggggggggggggggggggggggggggggggg"
        "cccgjjjgeeegfffgiiigggggiiigjjjg"
        "cccgjjjgeeegfffgiiigggggiiigjjjg"
        "cccgjjjgeeegfffgiiigggggiiigjjjg"
        "gggggggggggggggggggggggggggggggg"
        "dddgeeegfffgaaagggggiiigdddghhhg"
        "dddgeeegfffgaaagggggiiigdddghhhg"
        "dddgeeegfffgaaagggggiiigdddghhhg"
        "gggggggggggggggggggggggggggggggg"
        "eeegfffghhhgggggiiiggggghhhgjjjg"
        "eeegfffghhhgggggiiiggggghhhgjjjg"
        "eeegfffghhhgggggiiiggggghhhgjjjg"
        "gggggggggggggggggggggggggggggggg"
        "fffgiiigggggiiigjjjghhhgjjjgiiig"
        "fffgiiigggggiiigjjjghhhgjjjgiiig"
        "fffgiiigggggiiigjjjghhhgjjjgiiig"
        "gggggggggggggggggggggggggggggggg"
        "aaagggggiiigdddghhhgjjjgaaagbbbg"
        "aaagggggiiigdddghhhgjjjgaaagbbbg"
        "aaagggggiiigdddghhhgjjjgaaagbbbg"
        "gggggggggggggggggggggggggggggggg"
        "ggggiiiggggghhhgjjjghhhgbbbgcccg"
        "ggggiiiggggghhhgjjjghhhgbbbgcccg"
        "ggggiiiggggghhhgjjjghhhgbbbgcccg"
        "gggggggggggggggggggggggggggggggg"
    }
}

resource 'cicn' 5051 {
    size 32 32
    colors {
        "g" 0xC0C0C0  "a" 0x2A81A7  "b" 0x2D6DB2  "c" 0x2F55BB  "d" 0x3038C0  "e" 0x4730C0  "f" 0x632FBB
        "h" 0x8E2AA7  "i" 0x3057C0  "j" 0x333BCB  "m" 0x4D34D1  "n" 0x6F34D1  "o" 0x8C33CB  "p" 0xA330C0  "q" 0xB22DB0
        "r" 0x5036D9  "s" 0x7839E3  "t" 0x9C39E3  "u" 0xB936D9  "v" 0xCB33C9  "w" 0xBB2F9B  "x" 0xA73DF2  "y" 0xCE3DF2
        "z" 0xE339E0  "A" 0xD134AE  "B" 0xC03080  "C" 0xF23DF0  "D" 0xE339BC  "E" 0xD1348C  "F" 0xC03061  "G" 0xD93691
        "H" 0xCB3367  "I" 0xBB2F41  "J" 0xC03042  "K" 0xB2382D  "L" 0xA74F2A
    }
    rows {
        "aaagbbbgcccgdddgeeegfffggggghhhg"
        "aaagbbbgcccgdddgeeegfffggggghhhg"
        "aaagbbbgcccgdddgeeegfffggggghhhg"
        "gggggggggggggggggggggggggggggggg"
        "bbbgiiigjjjgmmmgnnngooogpppgqqqg"
        "bbbgiiigjjjgmmmgnnngooogpppgqqqg"
        "bbbgiiigjjjgmmmgnnngooogpppgqqqg"
        "gggggggggggggggggggggggggggggggg"
        "cccgjjjgrrrgsssgtttguuugvvvgwwwg"
        "cccgjjjgrrrgsssgtttguuugvvvgwwwg"
        "cccgjjjgrrrgsssgtttguuugvvvgwwwg"
        "gggggggggggggggggggggggggggggggg"
        "dddgmmmgsssgxxxgyyygzzzgAAAgBBBg"
        "dddgmmmgsssgxxxgyyygzzzgAAAgBBBg"
        "dddgmmmgsssgxxxgyyygzzzgAAAgBBBg"
        "gggggggggggggggggggggggggggggggg"
        "eeegnnngtttgyyygCCCgDDDgEEEgFFFg"
        "eeegnnngtttgyyygCCCgDDDgEEEgFFFg"
        "eeegnnngtttgyyygCCCgDDDgEEEgFFFg"
        "gggggggggggggggggggggggggggggggg"
        "fffgoooguuugzzzgDDDgGGGgHHHgIIIg"
        "fffgoooguuugzzzgDDDgGGGgHHHgIIIg"
        "fffgoooguuugzzzgDDDgGGGgHHHgIIIg"
        "gggggggggggggggggggggggggggggggg"
        "ggggpppgvvvgAAAgEEEgHHHgJJJgKKKg"
        "ggggpppgvvvgAAAgEEEgHHHgJJJgKKKg"
        "ggggpppgvvvgAAAgEEEgHHHgJJJgKKKg"
        "gggggggggggggggggggggggggggggggg"
        "hhhgqqqgwwwgBBBgFFFgIIIgKKKgLLLg"
        "hhhgqqqgwwwgBBBgFFFgIIIgKKKgLLLg"
        "hhhgqqqgwwwgBBBgFFFgIIIgKKKgLLLg"
        "gggggggggggggggggggggggggggggggg"
    }
}

resource 'View' 5050 {
    version 1
    object "KAboutDialog" {
        ostype '****'  boolean true  long 2  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 320 334  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 5050/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 5050  short 1
        short 6
        object "KIcon" {
            ostype 'LOGO'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5050
            short 0
        }
        object "KStaticText" {
            ostype 'TITL'  boolean true  long 32767  short 0
            short 1  point32 10 56  point32 24 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5050  byte 0
            byte 0  byte 0  short 0  short 5050  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'VERS'  boolean true  long 32767  short 0
            short 1  point32 36 56  point32 16 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
            byte 0  byte 0  short 0  short 5050  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'DESC'  boolean true  long 32767  short 0
            short 1  point32 52 56  point32 16 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
            byte 0  byte 0  short 0  short 5050  short 4
            short 0
        }
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 76 12  point32 174 304  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KScrollingCredits" {
                ostype 'CRED'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 786 300  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 22
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 174 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 1
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 192 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 2
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 218 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 3
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 236 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 4
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 262 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 5
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 280 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 6
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 296 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 7
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 322 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 8
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 340 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 9
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 356 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 10
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 382 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 11
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 400 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 12
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 416 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 13
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 442 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 14
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 460 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 15
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 476 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 16
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 492 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 17
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 508 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 18
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 534 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 19
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 552 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 20
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 578 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 21
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 596 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 22
                    short 0
                }
            }
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 262 234  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5050  short 5
            short 0
        }
    }
}

resource 'View' 5051 {
    version 1
    object "KAboutDialog" {
        ostype '****'  boolean true  long 2  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 320 334  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 5050/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 5050  short 1
        short 6
        object "KIcon" {
            ostype 'LOGO'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5051
            short 0
        }
        object "KStaticText" {
            ostype 'TITL'  boolean true  long 32767  short 0
            short 1  point32 10 56  point32 24 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5050  byte 0
            byte 0  byte 0  short 0  short 5050  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'VERS'  boolean true  long 32767  short 0
            short 1  point32 36 56  point32 16 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
            byte 0  byte 0  short 0  short 5050  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'DESC'  boolean true  long 32767  short 0
            short 1  point32 52 56  point32 16 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
            byte 0  byte 0  short 0  short 5050  short 4
            short 0
        }
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 76 12  point32 174 304  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KScrollingCredits" {
                ostype 'CRED'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 786 300  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 22
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 174 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 1
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 192 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 2
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 218 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 3
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 236 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 4
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 262 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 5
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 280 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 6
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 296 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 7
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 322 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 8
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 340 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 9
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 356 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 10
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 382 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 11
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 400 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 12
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 416 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 13
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 442 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 14
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 460 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 15
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 476 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 16
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 492 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 17
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 508 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 18
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 534 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 19
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 552 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 20
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 578 0  point32 18 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 5051  byte 0
                    byte 0  byte 0  short 1  short 5051  short 21
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 596 0  point32 16 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short 2700  byte 0
                    byte 0  byte 0  short 1  short 5051  short 22
                    short 0
                }
            }
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 262 234  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5050  short 5
            short 0
        }
    }
}

// The general confirmation with a skip box: the message 'MESS' is the first text ("^0"); 'SKIP'
// switches it off; OK confirms, Cancel (and Escape) does not. 'STR#' 5055: title, message,
// check box, OK, Cancel.
resource 'STR#' 5055 {
    "Tessera"
    "^0"
    "Do not show this message again"
    "OK"
    "Cancel"
}

// The caution icon of the alerts. It keeps clear of 5051-5068, the creation tools' buttons (50 +
// an object's icon id, creationtools.r).
resource 'cicn' 5040 {
    size 32 32
    colors { "." none  "k" 0x000000  "y" 0xFFE000 }
    rows {
        "................................"
        "................................"
        "...............kk..............."
        "...............kk..............."
        "..............kkkk.............."
        "..............kkkk.............."
        ".............kkyykk............."
        ".............kkyykk............."
        "............kkyyyykk............"
        "............kkkkkkkk............"
        "...........kkykkkkykk..........."
        "...........kkykkkkykk..........."
        "..........kkyykkkkyykk.........."
        "..........kkyykkkkyykk.........."
        ".........kkyyykkkkyyykk........."
        ".........kkyyykkkkyyykk........."
        "........kkyyyykkkkyyyykk........"
        "........kkyyyykkkkyyyykk........"
        ".......kkyyyyykkkkyyyyykk......."
        ".......kkyyyyykkkkyyyyykk......."
        "......kkyyyyyykkkkyyyyyykk......"
        "......kkyyyyyykkkkyyyyyykk......"
        ".....kkyyyyyyyyyyyyyyyyyykk....."
        ".....kkyyyyyyyyyyyyyyyyyykk....."
        "....kkyyyyyyyykkkkyyyyyyyykk...."
        "....kkyyyyyyyykkkkyyyyyyyykk...."
        "...kkyyyyyyyyykkkkyyyyyyyyykk..."
        "...kkyyyyyyyyyyyyyyyyyyyyyykk..."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk."
        "................................"
        "................................"
    }
}

resource 'View' 5055 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 5055/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 5055  short 1
        short 5
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 5055  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5055  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5055  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5055  short 4
            short 0
        }
    }
}
