// The modeler operations' test extension module, in the ".DTA" layout beside it: the external
// modeler 'tXmd' (a window module of family 'xmdr' editing the tags 'tmA ' natively and 'tmB ')
// and its three operations: 'opA1' and 'opA2', menu items of the menu titled "Shape" (a
// separator before 'opA2', whose parameter view is 'View' 302), and 'opB ', a button (id 16190,
// value 7, command 9490) in the modelers' tool bar ('TBAR' 16100, the program's) and the entry of
// the modeler's operation list ('XOpL' in the modeler's views, 'View' 300). The main interface of
// each class is the component main interface. View coordinates are {v, h}.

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
    family 'xmdr' id 'tXmd' name "Test Modeler" name2 "Test Modeler" window 0 mbar 0 toolbar 16100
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

resource 'STR#' 300 {
    "Operations:"
    "Run"
    "Twist by a quarter turn."
}

// The modeler's views: a title and the operation list (its popup, the chosen operation's view
// and the button that runs it).
resource 'View' 300 {
    version 1
    object "KView" {
        ostype 'tXmd'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 160 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 10  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 1
            short 0
        }
        object "TModelerOperationList" {
            ostype 'XOpL'  boolean true  long 32767  short 0
            short 1  point32 32 10  point32 110 280  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "KPopupView" {
                ostype 'MENU'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KButton" {
                ostype 'EDIT'  boolean true  long 32767  short 0
                short 1  point32 0 210  point32 22 70  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 300  short 2
                short 0
            }
            object "KView" {
                ostype 'COVW'  boolean true  long 32767  short 0
                short 1  point32 30 0  point32 70 280  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// The parameter view of 'opA2': one line of text (its dialog has the OK and Cancel buttons).
resource 'View' 302 {
    version 1
    object "KView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 10  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 3
            short 0
        }
    }
}

// The button of 'opB ': a smoothed curve over its base line; then its pressed look (id + 50).
resource 'cicn' 16190 {
    size 23 21
    colors { "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000  "b" 0x2050C0 }
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggbbbbgggggggggggd"
        "wgggggbbggbbgggggggggdk"
        "wggggbbggggbbggggggggdk"
        "wgggbbggggggbbgggggggdk"
        "wgggbggggggggbbggggbgdk"
        "wggbbgggggggggbbgggbgdk"
        "wggbggggggggggggbbbbgdk"
        "wggggggggggggggggbbggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggkkkkkkkkkkkkkkkkggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
// 
resource 'cicn' 16240 {
    size 23 21
    colors { "w" 0xFFFFFF  "g" 0xC0C0C0  "d" 0x808080  "k" 0x000000  "b" 0x2050C0 }
    rows {
        "ddddddddddddddddddddddk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dggggggbbbbgggggggggggw"
        "dgggggbbggbbgggggggggwk"
        "dggggbbggggbbggggggggwk"
        "dgggbbggggggbbgggggggwk"
        "dgggbggggggggbbggggbgwk"
        "dggbbgggggggggbbgggbgwk"
        "dggbggggggggggggbbbbgwk"
        "dggggggggggggggggbbggwk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dggkkkkkkkkkkkkkkkkggwk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dggggggggggggggggggggwk"
        "dwwwwwwwwwwwwwwwwwwwwwk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
