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
