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
resource 'STR#' 2010 { "3" }        // inches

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
