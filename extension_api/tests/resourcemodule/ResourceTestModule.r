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
