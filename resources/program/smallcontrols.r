// Small controls and the import report.

// The 3D length units of the 3D unit number fields: popup item n has its factor in 'ME3D' n - 1,
// the internal units (centimetres) per shown unit as a big-endian single-precision float. The
// default 3D unit is the number in string 2 of 'STR#' 2010 (valuecontrols.r).
resource 'CMNU' 1801 {
    id 1801 title "Units"
    item "mm" command 0
    item "cm" command 0
    item "m" command 0
    item "in" command 0
    item "ft" command 0
}
resource 'ME3D' 0 { long 0x3DCCCCCD }  // 0.1
resource 'ME3D' 1 { long 0x3F800000 }  // 1
resource 'ME3D' 2 { long 0x42C80000 }  // 100
resource 'ME3D' 3 { long 0x40228F5C }  // 2.54
resource 'ME3D' 4 { long 0x41F3D70A }  // 30.48

// The easy/expert switch: a switch whose icon is 1815 shows 1816 once its window shows the easy
// layout, and 1817 while it is pressed.
// 1815: the expert layout shown: a click collapses it (chevrons up).
resource 'ICON' 1815 {
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "....########################...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#.........####.........#...."
        "....#.......########.......#...."
        "....#.....####....####.....#...."
        "....#...####........####...#...."
        "....#...##............##...#...."
        "....#......................#...."
        "....#.........####.........#...."
        "....#.......########.......#...."
        "....#.....####....####.....#...."
        "....#...####........####...#...."
        "....#...##............##...#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....########################...."
        "................................"
        "................................"
        "................................"
        "................................"
    }
}
// 1816: the easy layout shown: a click expands it (chevrons down).
resource 'ICON' 1816 {
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "....########################...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#...##............##...#...."
        "....#...####........####...#...."
        "....#.....####....####.....#...."
        "....#.......########.......#...."
        "....#.........####.........#...."
        "....#......................#...."
        "....#...##............##...#...."
        "....#...####........####...#...."
        "....#.....####....####.....#...."
        "....#.......########.......#...."
        "....#.........####.........#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....#......................#...."
        "....########################...."
        "................................"
        "................................"
        "................................"
        "................................"
    }
}
// 1817: pressed.
resource 'ICON' 1817 {
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....##########....##########...."
        "....########........########...."
        "....######....####....######...."
        "....####....########....####...."
        "....####..############..####...."
        "....########################...."
        "....##########....##########...."
        "....########........########...."
        "....######....####....######...."
        "....####....########....####...."
        "....####..############..####...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "....########################...."
        "................................"
        "................................"
        "................................"
        "................................"
    }
}

// The import report: the texts of its entries by key ("^0" the entry's text), and its window.
resource 'STR#' 1810 {
    "Objects of a kind this program does not know were left out."
    "\"^0\" could not be read and was left out."
    "The texture file \"^0\" was not found."
    "\"^0\" has no faces and was left out."
    "The materials of \"^0\" were replaced by the default shader."
    "Some polygons of \"^0\" had more than four corners and were split."
}
resource 'STR#' 1811 {
    "Import Report"
    "The import finished with these remarks:"
    "OK"
}

// The window: a dialog box, centred, freed on close, dismissed with 'ok  ' (also by Escape); the
// report's list 'list' starts with one row 16 pixels high across its width.
resource 'View' 1810 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 220 360  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 1811/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 1811  short 1
        short 3

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 336  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1811  short 2
            short 0
        }
        // The list: rows, columns, row height, column width, line thicknesses (rows, columns),
        // lines between rows and columns, single selection; then the text style (default) and
        // the font flag.
        object "TIRListView" {
            ostype 'list'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 136 336  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1  short 1  short 16  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 184 268  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1811  short 3
            short 0
        }
    }
}
