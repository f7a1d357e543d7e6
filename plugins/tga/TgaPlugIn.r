// The Targa file format plug-in's resources: its information block ('PIMI') and its kind
// resource ('8BIF', which names the plug-in), both for entry 1.
//
// Numbers in the information block are in the machine's byte order (little-endian).
resource 'PIMI' 1 {
    byte 3 0               // a format name follows
    cstring "Targa"
    // The information record.
    byte 4 0               // 0: interface version
    hex "0000 0000 0000 0000 0000 0000 0000"  // 2-15: not read
    byte 1 0               // 16: file types
    byte 1 0               // 18: extensions
    byte 1 0               // 20: can read
    byte 1 0 0 0           // 22: can write
    // 26: the most channels written per image mode: bitmap (none), grayscale, indexed colour, RGB
    // (with alpha); none for the other modes (up to offset 70).
    byte 0 0  1 0  1 0  4 0
    hex "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
    byte 0 65 71 84       // 70: file type 'TGA' followed by a zero byte
    byte 32 32 32 32       //     any creator
    text "TGA"  byte 0
}

resource '8BIF' 1 {
    byte 0 0
    cstring "Targa"
}
