// The resources of the "TimeLine" module: the description record ('COMP') and the class ('GUID':
// the main interface, then the class) of the time line component, under resource id 300.

resource 'COMP' 300 {
    code 'tlin' 'tlin'
    pstring 64 "Key Tracks"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Draws the key frames of the time line's rows and moves and deletes them."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x4C2E9A17  short 0x7D3B 0x4E85  hex "B1F60A92C3D8E745"
}
