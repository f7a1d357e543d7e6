// The format test library: ten 'PIMI' entries, of which 1, 2, 3 and 10 are file format
// entries (1 exports no entry point; 3 keeps its library loaded); 4 to 9 describe no kind.
// Information records in machine byte order: a version-3 block naming the format, then
// version 1, one (type, creator) pair 'TFMT' '    ', one extension "tfm", can read and write,
// channel counts bitmap 1, grayscale 1, indexed 0, RGB 3.
resource 'PIMI' 1 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 2 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 3 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 4 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 5 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 6 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 7 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 8 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 9 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource 'PIMI' 10 {
    byte 3 0  cstring "Test Format"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x54 0x4D 0x46 0x54  byte 0x20 0x20 0x20 0x20  cstring "tfm"
}
resource '8BIF' 1 { byte 0 0  cstring "No Entry" }
resource '8BIF' 2 { byte 0 0  cstring "Test Format" }
resource '8BIF' 3 { byte 0 0  cstring "Shared Format" }
resource '8BIF' 10 { byte 0 0  cstring "Failing Format" }
resource 'NRPL' 3 { byte 0 }
// Entry 11: an acquire plug-in of interface version 2; entry 12: an export plug-in.
resource 'PIMI' 11 { byte 2 0  byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 }
resource '8BAM' 11 { byte 0 0  cstring "Test Acquire" }
resource 'PIMI' 12 { byte 4 0  byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 }
resource '8BEM' 12 { byte 0 0  cstring "Test Export" }
