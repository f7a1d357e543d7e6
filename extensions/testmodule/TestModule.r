// The test module's resource image, read when no ".DTA" lies beside it: the same light of family
// 'test' as its ".DTA" descriptions, in the image's own records (NUL-terminated texts,
// little-endian numbers); and its Win32 resources, the block LoadLibrary registers.

resource 'COMP' 300 {
    code 'lite' 'test'
    cstring "Test light"  cstring ""  cstring "1.0"  cstring "A light of the test module"
    hex "02 00 00 00"      // API level
}

// The class id, then the interface id: Data1, Data2, Data3 little-endian and the eight bytes.
resource 'GUID' 300 {
    hex "C0 61 3A 6E  2B 1F  7D 4C  9A 10 5C 0F 00 D1 E5 01"
    hex "C0 61 3A 6E  2B 1F  7D 4C  9A 10 5C 0F 00 D1 E5 02"
}

// No parameters: an empty map (the component's instances read it when they are made).
resource 'PMAP' 300 { hex "00 00" }

// The component's parameter panel: an extended dialog template (the same id as the component's
// 'COMP') whose item ids are the parameters' keys. Styles: WS_TABSTOP 0x10000, WS_BORDER
// 0x800000, ES_AUTOHSCROLL 0x80, BS_AUTOCHECKBOX 3.
win32 dialog 300 {
    rect 0 0 160 84
    font 8 "MS Sans Serif"
    control "msctls_trackbar32" 'trak' "" { rect 4 4 100 16  style 0x10000 }
    control "msctls_updown32" 'spin' "" { rect 108 4 10 14 }
    control "Edit" 'edit' "" { rect 4 24 80 12  style 0x810080 }
    control "Button" 'chek' "Enabled" { rect 4 40 80 10  style 0x10003 }
    control "colorbutton" 'colr' "" { rect 90 40 20 12  style 0x10000 }
    control "Static" 'labl' "Intensity" { rect 4 56 80 8 }
}
