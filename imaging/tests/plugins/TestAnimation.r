// The animation test library: one file format entry with the animation marker. Its information
// record (machine byte order) is the test format's with the type 'GIFf' and the extension "gif":
// it reads and writes RGB.
resource 'PIMI' 1 {
    byte 3 0  cstring "Test Animation"
    byte 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 1 0 1 0 1 0 1 0 0 0 1 0 1 0 0 0 3 0
    byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
    byte 0x47 0x49 0x46 0x66  byte 0x20 0x20 0x20 0x20  cstring "gif"
}
resource '8BIF' 1 { byte 0 0  cstring "Test Animation" }
resource 'AGIF' 1 { byte 0 }
