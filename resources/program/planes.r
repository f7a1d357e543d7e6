// The planes window: a small dockable window holding one planes view, the picture of the three
// working-box planes and the preview in which a click shows or hides one of them and an Alt-click
// makes a plane current (`TPlanesView`, `TPlanesWindow`). View coordinates are {v, h}.

// The window, made once for all 3D windows: docked at the top, no close box (it shows and hides
// with the palettes), with its default planes view 'PlnV', dimmed while no 3D window is active.
resource 'View' 9411 {
    version 1
    object "TPlanesWindow" {
        ostype 'PlWi'  boolean true  long 32767  short 0
        short 1  point32 80 20  point32 31 29  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the face colour around the picture
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: floating kind, no target, floating and hidden while inactive; title 'STR#'
        // 9454/3, its name in the tool bar list
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short 9454  short 3
        short 1
        object "TPlanesView" {
            ostype 'PlnV'  boolean true  long 32767  short 0
            short 1  point32 2 5  point32 31 29  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The picture, 4 bits a pixel. Palette entries: 0, 9, 10 background; 1 (fill) and 5 (grid line)
// the floor, plane 0; 3 (fill) and 2 (grid line) the back wall, plane 1; 6 (fill) and 4 (grid
// line) the side wall, plane 2; 12, 7 and 8 the preview (frame, ball, highlight); 11 the outline.
// The view colours every entry from its state; these colours are the picture's own.
resource 'cicn' 9049 {
    size 22 26  depth 4
    colors { "0" 0xC0C0C0 "1" 0x9CC0E8 "2" 0x80A8D0 "3" 0x9CC0E8 "4" 0x80A8D0 "5" 0x80A8D0 "6" 0x9CC0E8 "7" 0x406890 "8" 0xC0C0C0 "9" 0xC0C0C0 "a" 0xC0C0C0 "b" 0x202020 "c" 0x9CC0E8 "d" 0xC0C0C0 "e" 0xC0C0C0 "f" 0xC0C0C0 }
    rows {
        "0000000000000000000000"
        "0000000bbbbbbbbbbbbbb0"
        "000000bb333333233333b0"
        "00000b6b333333233333b0"
        "0000b66b333333233333b0"
        "000b466b333333233333b0"
        "00b6466b222222222222b0"
        "0b66464b333333233333b0"
        "0b66446b333333233333b0"
        "0b66466b333333233333b0"
        "0b64466b333333233333b0"
        "0b46466b333333233333b0"
        "0b66466bbbbbbbbbbbbbb0"
        "0b6646b111111511111b00"
        "0b664b111111511111b000"
        "0b66b555555555555b0000"
        "0b6b111111511111b00000"
        "0bb111111511111b000000"
        "0bbbbbbbbbbbbbb0000000"
        "000000000000000ccccccc"
        "000000000000000cc777cc"
        "000000000000000c78877c"
        "000000000000000c78777c"
        "000000000000000c77777c"
        "000000000000000cc777cc"
        "000000000000000ccccccc"
    }
}

// The hit map, same size: each pixel the region under it (0 floor, 1 back wall, 2 side wall, 3
// preview; the background within two pixels of a region belongs to it), 15 nowhere.
resource 'cicn' 9048 {
    size 22 26  depth 4
    colors { "0" 0xE0A040 "1" 0x40A0E0 "2" 0x60C060 "3" 0xC060C0 "4" 0xFFFFFF "5" 0xFFFFFF "6" 0xFFFFFF "7" 0xFFFFFF "8" 0xFFFFFF "9" 0xFFFFFF "a" 0xFFFFFF "b" 0xFFFFFF "c" 0xFFFFFF "d" 0xFFFFFF "e" 0xFFFFFF "f" 0xFFFFFF }
    rows {
        "ffff211111111111111111"
        "fff2221111111111111111"
        "ff22222111111111111111"
        "f222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222111111111111111"
        "2222222000000000000011"
        "2222220000000000000001"
        "2222200000000000000000"
        "222200000000000000000f"
        "2220000000000000003333"
        "2200000000000000333333"
        "2200000000000003333333"
        "2200000000000033333333"
        "fffffffffffff333333333"
        "fffffffffffff333333333"
        "fffffffffffff333333333"
        "fffffffffffff333333333"
        "fffffffffffff333333333"
    }
}

// The state colours: 0 a hidden region (near white), 1 the current plane (blue), 2 the
// background and a dimmed view's regions (the face grey), 3 the preview's second tone (slate),
// 4 a shown region (light blue), 5 the outline (near black).
resource 'clut' 9000 {
    long 0 short 0 short 5
    short 0 0xF0F0 0xF0F0 0xF0F0
    short 1 0x2020 0x6060 0xE0E0
    short 2 0xC0C0 0xC0C0 0xC0C0
    short 3 0x4040 0x6868 0x9090
    short 4 0x9C9C 0xC0C0 0xE8E8
    short 5 0x2020 0x2020 0x2020
}
