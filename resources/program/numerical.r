// The numerical window (command 4006) and its placeholder.
//
// 'View' 9373: the window 'NuWi' (`NumericalWindow`, floating, 240 x 350, title 'STR#' 9373/1).
// The module's editing view 'TopV' goes in at the top (190 high), the group 'APLG' below it
// takes the second view 'TopP' (100 high), and the bottom row holds the Auto box 'AUTO'
// (event 4) and the Apply button 'APLY' (event 3). 'View' 9379 is the placeholder 'TopV' shown
// while there is nothing to edit. View coordinates are {v, h}.

resource 'STR#' 9373 {
    "Numerical"
    "Apply"
    "Auto"
    "Select one object to type its placement, or two to type their distance."
}

resource 'View' 9373 {
    version 1
    object "NumericalWindow" {
        ostype 'NuWi'  boolean true  long 32767  short 0
        short 1  point32 80 600  point32 350 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, floating; title 'STR#' 9373/1
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 9373  short 1
        short 3
        object "KView" {
            ostype 'APLG'  boolean true  long 32767  short 0
            short 1  point32 190 0  point32 100 240  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KCheckBox" {
            ostype 'AUTO'  boolean true  long 32767  short 0
            short 1  point32 300 10  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9373  short 3
            short 0
        }
        object "KButton" {
            ostype 'APLY'  boolean true  long 32767  short 0
            short 1  point32 297 164  point32 24 66  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9373  short 2
            short 0
        }
    }
}

resource 'View' 9379 {
    version 1
    object "KView" {
        ostype 'TopV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 190 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 70 20  point32 50 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9373  short 4
            short 0
        }
    }
}
