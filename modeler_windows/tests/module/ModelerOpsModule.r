// The modeler operations' test extension module, in the ".DTA" layout beside it: the external
// modeler 'tXmd' (a window module of family 'xmdr' editing the tags 'tmA ' natively and 'tmB ')
// and its three operations: 'opA1' and 'opA2', menu items of the menu titled "Shape" (a
// separator before 'opA2'), and 'opB ', a tool-bar button (id 16190, value 7, command 9490).
// The main interface of each class is the component main interface.

resource 'COMP' 300 {
    code 'xmdr' 'tXmd'
    pstring 64 "Test Modeler"  pstring 64 ""  long 0  pstring 32 "1.0"
    pstring 256 "An external modeler of the modeler tests"  long 1
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x76BFF4A8  short 0x291F 0x4DD6  hex "B16A0CB5142E5500"
}
resource 'Modu' 300 {
    family 'xmdr' id 'tXmd' name "Test Modeler" name2 "Test Modeler" window 0 mbar 0 toolbar 16190
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0" info "An external modeler"
    option 0 contextmenu 0 startup 0
}
// Flag A, flag B, two tags: 'tmA ' with value 0, 'tmB ' with value 5.
resource 'Cmpp' 300 { long 0  long 0  long 2  code 'tmA '  long 0  code 'tmB '  long 5 }

resource 'COMP' 301 {
    code 'mdop' 'opA1'
    pstring 64 "Flatten"  pstring 64 "Shape"  long 0  pstring 32 "1.0"
    pstring 256 "A menu operation"  long 1
}
resource 'GUID' 301 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x76BFF4A8  short 0x291F 0x4DD6  hex "B16A0CB5142E5501"
}
// Modeler, kind, position, separator, menu id, button id, button value, command.
resource 'Cmpp' 301 { code 'tXmd'  long 1  long -1  long 0  long 60  short 0  short 0  long 0 }

resource 'COMP' 302 {
    code 'mdop' 'opA2'
    pstring 64 "Twist"  pstring 64 "Shape"  long 0  pstring 32 "1.0"
    pstring 256 "A menu operation after a separator"  long 1
}
resource 'GUID' 302 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x76BFF4A8  short 0x291F 0x4DD6  hex "B16A0CB5142E5502"
}
resource 'Cmpp' 302 { code 'tXmd'  long 1  long -1  long 1  long 61  short 0  short 0  long 0 }

resource 'COMP' 303 {
    code 'mdop' 'opB '
    pstring 64 "Smooth"  pstring 64 ""  long 0  pstring 32 "1.0"
    pstring 256 "A tool-bar operation"  long 1
}
resource 'GUID' 303 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x76BFF4A8  short 0x291F 0x4DD6  hex "B16A0CB5142E5503"
}
resource 'Cmpp' 303 { code 'tXmd'  long 2  long -1  long 0  long 0  short 16190  short 7  long 9490 }
