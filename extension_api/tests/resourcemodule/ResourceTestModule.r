// The component records of the resource test module, little-endian fields and NUL-terminated
// texts. Families 'tfam' (minimum 2) and 'view' are listed in the tests' version table, 'nofm'
// is not.

// Registers: a COM component with its texts, identity pair and private block.
resource 'COMP' 400 {
    code 'tfam' 'one '
    cstring "First component"  cstring ""  cstring "2.5"  cstring "The first one"
    hex "05 00 00 00"
}
// A family missing from the version table: alert 1004.
resource 'COMP' 401 {
    code 'nofm' 'miss'
    cstring "Unlisted family"  cstring ""  cstring "1.0"  cstring ""
    hex "05 00 00 00"
}
// Below the family's minimum: alert 1003.
resource 'COMP' 402 {
    code 'tfam' 'old '
    cstring "Too old"  cstring ""  cstring "0.1"  cstring ""
    hex "01 00 00 00"
}
// Damaged: the name has no NUL inside the record.
resource 'COMP' 403 {
    code 'tfam' 'bad '
    hex "42 72 6F 6B 65 6E"
}
// Registers after the damaged one: a code component (no identity pair).
resource 'COMP' 404 {
    code 'tfam' 'next'
    cstring "Next component"  cstring "Hidden"  cstring "1.1"  cstring "After the damaged one"
    hex "03 00 00 00"
}

// The recording view: a "view" component (COM).
resource 'COMP' 410 {
    code 'view' 'xtst'
    cstring "Recording view"  cstring ""  cstring "1.0"  cstring ""
    hex "05 00 00 00"
}
resource 'GUID' 410 {
    hex "01 02 03 04  05 06  07 08  10 11 12 13 14 15 16 17"
    hex "21 22 23 24  25 26  27 28  30 31 32 33 34 35 36 37"
}

// One entry: 'radi' 'qfix', flags 1, "Radius", -5 .. 10.
resource 'PMAP' 400 {
    hex "01 00"
    code 'radi' 'qfix'
    hex "01 00 00 00"
    cstring "Radius"
    hex "FB FF FF FF  0A 00 00 00"
}
resource 'PMAP' 404 { hex "00 00" }

// The class id, then the interface id: Data1, Data2, Data3 little-endian and the eight bytes.
resource 'GUID' 400 {
    hex "01 02 03 04  05 06  07 08  10 11 12 13 14 15 16 17"
    hex "21 22 23 24  25 26  27 28  30 31 32 33 34 35 36 37"
}
resource 'Cmpp' 400 { hex "09 08 07" }
resource 'XPVW' 400 { text "view 1" }

// The parameter test component (ParamTestComponent.cpp): COM, no view description, so that its
// view is the platform component view (2620) showing the dialog template of the same id.
resource 'COMP' 420 {
    code 'tfam' 'parm'
    cstring "Parameter test"  cstring ""  cstring "1.0"  cstring "Parameters in a native dialog"
    hex "05 00 00 00"
}
// Its class, then the main interface's id ({B295B680-3A02-101C-885F-04021C007002}).
resource 'GUID' 420 {
    hex "A3 A2 A1 A0  B1 B0  C1 C0  D0 D1 D2 D3 D4 D5 D6 D7"
    hex "80 B6 95 B2  02 3A  1C 10  88 5F 04 02 1C 00 70 02"
}
// Five entries: 'trak' 'long' "Level" 0..100, 'spin' 'long' "Steps" 1..20, 'edit' 'c255' "Name",
// 'chek' 'bool' "Enabled", 'colr' 'colo' "Colour" (no limits: 0 .. 0).
resource 'PMAP' 420 {
    hex "05 00"
    code 'trak' 'long'  hex "00 00 00 00"  cstring "Level"    hex "00 00 00 00  64 00 00 00"
    code 'spin' 'long'  hex "00 00 00 00"  cstring "Steps"    hex "01 00 00 00  14 00 00 00"
    code 'edit' 'c255'  hex "00 00 00 00"  cstring "Name"     hex "00 00 00 00  00 00 00 00"
    code 'chek' 'bool'  hex "00 00 00 00"  cstring "Enabled"  hex "00 00 00 00  00 00 00 00"
    code 'colr' 'colo'  hex "00 00 00 00"  cstring "Colour"   hex "00 00 00 00  00 00 00 00"
}
// Its native dialog: item ids are the parameters' keys. Styles: WS_TABSTOP 0x10000, WS_BORDER
// 0x800000, ES_AUTOHSCROLL 0x80, BS_AUTOCHECKBOX 3, UDS_SETBUDDYINT 2 | UDS_ALIGNRIGHT 4.
win32 dialog 420 {
    rect 0 0 150 76
    font 8 "MS Sans Serif"
    control "Static" 'labl' "Level" { rect 6 8 30 8 }
    control "msctls_trackbar32" 'trak' "" { rect 40 4 104 16  style 0x10000 }
    control "Static" 'labs' "Steps" { rect 6 26 30 8 }
    control "msctls_updown32" 'spin' "" { rect 40 24 10 12 }
    control "Static" 'labn' "Name" { rect 6 42 30 8 }
    control "Edit" 'edit' "" { rect 40 40 104 12  style 0x810080 }
    control "Button" 'chek' "Enabled" { rect 6 58 60 10  style 0x10003 }
    control "colorbutton" 'colr' "" { rect 112 57 32 12  style 0x10000 }
}

// A second map for the same class, registered by the tests themselves under resource id 421: a
// level and a "view" parameter that an external view of the component's view tree fills.
resource 'PMAP' 421 {
    hex "02 00"
    code 'trak' 'long'  hex "00 00 00 00"  cstring "Level"  hex "00 00 00 00  64 00 00 00"
    code 'xvw1' 'view'  hex "00 00 00 00"  cstring "Knob"   hex "00 00 00 00  00 00 00 00"
}
