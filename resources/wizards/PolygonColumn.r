// The modeler wizard that ships with the program: a column whose cross section is a regular
// polygon, of a chosen size and twisted by a chosen number of turns along its length.
//
// Its answers, in the order the pages record them: the polygon (step 7: the number of sides),
// the straight path of the column (step 12: 'MWOB' 1000), the twisted shape (step 9, kind 6),
// the size (step 2: depth, height, width) and the twist (step 15: turns). The two steps between
// the first and the second form are empty pages, passed over both ways.
//
// The wizard file is a resource file of its own ('VTMW', *.vtw) beside the program; the dialog
// and its form items come from the program's resources behind it.

// The wizard: category 'mdlr', kind 'pcol', first page set 1000, the name in a field of 255
// bytes (a length byte, the characters, zeros).
resource 'WZRD' 128 {
    code 'mdlr'  code 'pcol'  short 1000
    pstring "Polygon Column"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
}

resource 'MWPG' 1000 {
    short 5
    // the sides: a polygon
    short 1001  short 1  short 7 0 0
    // the path of the column and the twisted shape: no page of their own
    short 0  short 1  short 12 1000 0
    short 0  short 1  short 9 6 0
    // the size, then the twist, which finishes the wizard
    short 1002  short 1  short 2 0 0
    short 1003  short 1  short 15 0 0
}

resource 'MWDG' 1001 {
    pstring "Polygon Column"
    pstring "This wizard makes a column whose cross section is a regular polygon."
    pstring "How many sides?"
    short 1
    code 'nmbr'  pstring "Sides:"  pstring ""  pstring "sides"  long 6  long 3  long 64
}

// Values are 16.16 fixed-point numbers.
resource 'MWDG' 1002 {
    pstring "Column Size"
    pstring "The column is scaled to fill this box: its height runs along the column."
    pstring "How large?"
    short 3
    code 'fixe'  pstring "Depth:"  pstring ""  pstring "units"  long 0x00010000  long 0x00001000  long 0x00640000
    code 'fixe'  pstring "Height:"  pstring ""  pstring "units"  long 0x00030000  long 0x00001000  long 0x00640000
    code 'fixe'  pstring "Width:"  pstring ""  pstring "units"  long 0x00010000  long 0x00001000  long 0x00640000
}

resource 'MWDG' 1003 {
    pstring "Column Twist"
    pstring "The top of the column turns against its foot by this many whole or part turns."
    pstring "How far twisted?"
    short 1
    code 'fixe'  pstring "Twist:"  pstring ""  pstring "turns"  long 0  long 0  long 0x00040000
}

// The column's path: two vertices one unit apart along +Y, a filled square section at the foot
// (the polygon replaces it) and an automatic one at the top.
resource 'MWOB' 1000 {
    text "{ sap { cpc 0,0,0 cv 0,0,0 cnc 0,0.33333,0 tpc 1,0 tv 1,0 tnc 1,0 bpc 1,0 bv 1,0 bnc 1,0 lpc 1,0 lv 1,0 lnc 1,0 rpc 1,0 rv 1,0 rnc 1,0 cs { pv { bb2D 0,0,0,0 pg { p2 { st 0,1 ss { s3 -0.33333,0.66666,-0.66666,0.33333,-1,0 s3 -0.66666,-0.33333,-0.33333,-0.66666,0,-1 s3 0.33333,-0.66666,0.66666,-0.33333,1,0 s3 0.66666,0.33333,0.33333,0.66666,0,1 } } } } fl 1 sk 1 sksh 1 twst 0 oo 0 } } sap { cpc 0,0.66666,0 cv 0,1,0 cnc 0,1,0 tpc 1,0 tv 1,0 tnc 1,0 bpc 1,0 bv 1,0 bnc 1,0 lpc 1,0 lv 1,0 lnc 1,0 rpc 1,0 rv 1,0 rnc 1,0 cs { fl 0 sk 1 sksh 1 twst 0 oo 1 } } }"
}
