// Number fields with units and sliders.

// The units of a unit number field: popup item n has its factor in 'MEAS' n - 1, the internal
// units (points, 1/72 inch) per shown unit as a 16.16 number.
resource 'CMNU' 1800 {
    id 1800 title "Units"
    item "pt" command 0
    item "pica" command 0
    item "in" command 0
    item "cm" command 0
    item "mm" command 0
}
resource 'STR#' 1800 { "Units" }
resource 'MEAS' 0 { long 0x00010000 }  // 1 point
resource 'MEAS' 1 { long 0x000C0000 }  // 12 points
resource 'MEAS' 2 { long 0x00480000 }  // 72 points
resource 'MEAS' 3 { long 0x001C58B1 }  // 72 / 2.54 = 28.3465 points
resource 'MEAS' 4 { long 0x0002D5AB }  // 7.2 / 2.54 = 2.83465 points

// The default 2D unit (an item of 'CMNU' 1800) is the number in string 1 of 'STR#' 2010, which
// is also the value-text template of sliders with user value 2010 (the number replaces the
// template's first character).
//
// Value-text templates of sliders, selected by their user value: the number replaces "^" (whole
// part), "*" (per cent) or "~" (raw value).
resource 'STR#' 2001 { "^" }        // whole numbers, steps of 1.0
resource 'STR#' 2002 { "*%" }       // per cent
resource 'STR#' 2003 { "~" }        // whole numbers
resource 'STR#' 2004 { "^\xB0" }    // degrees, steps of 1.0
resource 'STR#' 2005 { "*%" }
resource 'STR#' 2006 { "^" }
resource 'STR#' 2007 { "^x" }
resource 'STR#' 2008 { "^" }        // two decimals
resource 'STR#' 2009 { "~" }
resource 'STR#' 2010 { "3" "2" }    // inches; the default 3D unit: cm (smallcontrols.r)

// The slider's thumb: a raised grey button, 6 x 12, pointed at the bottom.
resource 'cicn' 1700 {
    size 6 12
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        "wwwwwk"
        "wggggk"
        "wggdgk"
        "wggdgk"
        "wggdgk"
        "wggdgk"
        "wggdgk"
        "wggggk"
        "wggggk"
        ".wggk."
        "..wk.."
        "..k..."
    }
}

// The dialog in which a double click on a slider takes an exact value: the value field 'VALU'
// (two decimals, no arrows), the slider's minimum 'MINV' and maximum 'MAXV', confirmed with
// 'ok  ' or left with 'cncl'. Both buttons send event 34, which dismisses the dialog with the
// button's id. Its texts are 'STR#' 1704.
resource 'STR#' 1704 {
    "Exact Value"
    "Value:"
    "Minimum:"
    "Maximum:"
    "OK"
    "Cancel"
}

resource 'View' 1703 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 126 236  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'VALU', freed on close, centred, title 'STR#' 1704/1
        short 1  ostype 'VALU'  byte 0x10  byte 0x30  short 1704  short 1
        short 8

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 15 12  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1704  short 2
            short 0
        }
        // The value: the static text's fields with no text, 8 characters, single line, then value,
        // minimum and maximum as 16.16 numbers.
        object "TFixedNumberText" {
            ostype 'VALU'  boolean true  long 32767  short 0
            short 1  point32 12 86  point32 22 90  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 12  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1704  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'MINV'  boolean true  long 32767  short 0
            short 1  point32 44 86  point32 16 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 64 12  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1704  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'MAXV'  boolean true  long 32767  short 0
            short 1  point32 64 86  point32 16 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 92 46  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1704  short 5
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 92 136  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1704  short 6
            short 0
        }
    }
}

// The value sliders' thumbs: the minimum (1702) and maximum (1703) halves, 6 x 12, that sit left
// and right of the value thumb (1700), and the round thumb of the angle dial (1704), 10 x 10.
resource 'cicn' 1702 {
    size 6 12
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        ".....k"
        "....wk"
        "...wgk"
        "..wggk"
        ".wgggk"
        "wggdgk"
        "wggdgk"
        ".wgggk"
        "..wggk"
        "...wgk"
        "....wk"
        ".....k"
    }
}

resource 'cicn' 1703 {
    size 6 12
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        "w....."
        "wk...."
        "wgk..."
        "wggk.."
        "wgggk."
        "wgdggk"
        "wgdggk"
        "wgggk."
        "wggk.."
        "wgk..."
        "wk...."
        "w....."
    }
}

resource 'cicn' 1704 {
    size 10 10
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        "...wwww..."
        ".wwggggd.."
        ".wggggggd."
        "wggggggggd"
        "wggggggggk"
        "wggggggggk"
        "wggggggggk"
        ".dggggggk."
        "..dggggk.."
        "...kkkk..."
    }
}

// The value slider's zoom buttons, 12 x 12: zoom in (9320, a plus) and zoom out (9321, a minus).
resource 'cicn' 9320 {
    size 12 12
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        "wwwwwwwwwwwk"
        "wggggggggggk"
        "wggggkkggggk"
        "wggggkkggggk"
        "wggggkkggggk"
        "wgkkkkkkkkgk"
        "wgkkkkkkkkgk"
        "wggggkkggggk"
        "wggggkkggggk"
        "wggggkkggggk"
        "wggggggggggk"
        "kkkkkkkkkkkk"
    }
}

resource 'cicn' 9321 {
    size 12 12
    colors { "." none  "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000 }
    rows {
        "wwwwwwwwwwwk"
        "wggggggggggk"
        "wggggggggggk"
        "wggggggggggk"
        "wggggggggggk"
        "wgkkkkkkkkgk"
        "wgkkkkkkkkgk"
        "wggggggggggk"
        "wggggggggggk"
        "wggggggggggk"
        "wggggggggggk"
        "kkkkkkkkkkkk"
    }
}
