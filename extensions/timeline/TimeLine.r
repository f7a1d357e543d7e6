// The resources of the "TimeLine" module: the description record ('COMP'), the class ('GUID':
// the main interface, then the class) and the window-module record ('Modu') of the time line
// component, under resource id 300. The 'Modu' record makes the component a window module that
// the document manager opens: the time line window, in the hierarchy's window 15000 of the
// program's resources, with the view tree 12010 and the menu bar 9300 the program gives it.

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
resource 'Modu' 300 {
    family 'tlin' id 'tlin' name "Time Line" name2 "Time Line" window 15000 mbar 9300 toolbar 0
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0" info "The scene's tree with its keys in time"
    option 0 contextmenu 0 startup 0
}
