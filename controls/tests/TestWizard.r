// A small wizard file for the wizard tests, opened by path. Page set 1: a choice page of seven
// shapes (10), an empty page (0) and a choice page (11) whose first choice leads into page set
// 2, a form page (20) with a text, a whole number and a number with decimals. Page 10 has a
// more-information text. All numbers are big-endian; strings are counted.

resource 'MWPG' 1 {
    short 3
    // page 10: one entry per shape (type 1, subtype = the shape, no nested set)
    short 10  short 7
    short 1 1 0  short 1 2 0  short 1 3 0  short 1 4 0  short 1 5 0  short 1 6 0  short 1 7 0
    // an empty page: passed over, its entry still recorded
    short 0  short 1  short 9 9 0
    // page 11: "Go on" leads into page set 2, "Stop here" finishes
    short 11  short 2  short 2 1 2  short 2 2 0
}

resource 'MWPG' 2 {
    short 1
    short 20  short 1  short 3 0 0
}

resource 'CHOI' 10 {
    pstring "New Object"
    pstring "This wizard makes a new object for your scene."
    pstring "Which shape should it start from?"
    short 128
    short 7
    pstring "Cube"  short 128  pstring "A cube to start from."
    pstring "Sphere"  short 129  pstring "A sphere to start from."
    pstring "Cone"  short 128  pstring "A cone to start from."
    pstring "Cylinder"  short 129  pstring "A cylinder to start from."
    pstring "Torus"  short 128  pstring "A torus to start from."
    pstring "Plane"  short 129  pstring "A plane to start from."
    pstring "Text"  short 128  pstring "A text to start from."
}

resource 'CHOI' 11 {
    pstring "Details"  pstring "You can give the object a name and a size now."  pstring "Set the details?"
    short 128
    short 2
    pstring "Go on"  short 128  pstring "Name it and size it."
    pstring "Stop here"  short 129  pstring "Keep the defaults."
}

resource 'MWDG' 20 {
    pstring "Object Details"  pstring "Enter the name and the size of the new object."  pstring "Details:"
    short 3
    code 'edit'  pstring "Name:"  pstring "Cube"  pstring ""  long 0  long 0  long 0
    code 'nmbr'  pstring "Copies:"  pstring ""  pstring "pieces"  long 3  long 1  long 10
    code 'fixe'  pstring "Size:"  pstring ""  pstring "cm"  long 0x00018000  long 0  long 0x00640000
}

resource 'MORE' 10 {
    text "Every shape can be changed later in the properties palette. The text here is long enough to be laid out line by line by the text panel itself rather than by the port, so that its words wrap at the panel's width and its last line shows although it ends without a line break."
}

resource 'STR#' 9551 {
    "Next >"
    "Finish"
}

// One choice cell: its picture 'PREV', name 'TITL' and help 'HELP'.
resource 'View' 128 {
    version 1
    object "TWizardCell" {
        ostype 'cell'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 100  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KPicture" {
            ostype 'PREV'  boolean true  long 32767  short 0
            short 1  point32 4 34  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 10  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1
            short 0
        }
        object "KStaticText" {
            ostype 'TITL'  boolean true  long 32767  short 0
            short 1  point32 40 4  point32 16 92  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'HELP'  boolean true  long 32767  short 0
            short 1  point32 58 4  point32 40 92  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

resource 'cicn' 128 {
    size 32 32
    colors { "." 0xFFFFFF  "b" 0x2050C0  "k" 0x000000 }
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "....kkkkkkkkkkkkkkkkkkkkkkkk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kkkkkkkkkkkkkkkkkkkkkkkk...."
        "................................"
        "................................"
        "................................"
        "................................"
    }
}

resource 'cicn' 129 {
    size 32 32
    colors { "." 0xFFFFFF  "b" 0x2050C0  "k" 0x000000 }
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "...........kkkkkkkkkk..........."
        ".........kkbbbbbbbbbbkk........."
        "........kkbbbbbbbbbbbbkk........"
        ".......kbbbbbbbbbbbbbbbbk......."
        "......kbbbbbbbbbbbbbbbbbbk......"
        ".....kkbbbbbbbbbbbbbbbbbbkk....."
        ".....kbbbbbbbbbbbbbbbbbbbbk....."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        "....kbbbbbbbbbbbbbbbbbbbbbbk...."
        ".....kbbbbbbbbbbbbbbbbbbbbk....."
        ".....kkbbbbbbbbbbbbbbbbbbkk....."
        "......kbbbbbbbbbbbbbbbbbbk......"
        ".......kbbbbbbbbbbbbbbbbk......."
        "........kkbbbbbbbbbbbbkk........"
        ".........kkbbbbbbbbbbkk........."
        "...........kkkkkkkkkk..........."
        "................................"
        "................................"
        "................................"
        "................................"
    }
}
