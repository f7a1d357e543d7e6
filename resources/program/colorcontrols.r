// The colour controls: the editors that the colour choosers build (RGB and CMYK sliders with their
// number fields), the colour model popup and the shared colour window that edits the current
// framable colour button.
//
// View coordinates are {v, h}. Sliders run from 0 to 65535 (a 16-bit colour channel); the RGB
// fields take 0 to 255 and the CMYK fields 0 to 100 per cent. The fields are whole-number fields
// without arrows (user value 1) that report a committed edit with event 1500.

resource 'STR#' 1720 {
    "Color"
    "&Pick..."
    "R"
    "G"
    "B"
    "C"
    "M"
    "Y"
    "K"
}

// The colour model popup of the choosers: item 1 RGB, item 2 CMYK.
resource 'CMNU' 1720 {
    id 1720 title "Model"
    item "RGB" command 0
    item "CMYK" command 0
}

// The RGB editor: red, green and blue, each a slider and a field of 0 to 255.
resource 'View' 1701 {
    version 1
    object "TRGBEditor" {
        ostype 'EDTC'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 84 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 9
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 3 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 3
            short 0
        }
        object "TSlider" {
            ostype 'R   '  boolean true  long 32767  short 0
            short 1  point32 1 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'RTXT'  boolean true  long 32767  short 0
            short 1  point32 0 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 255
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 31 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 4
            short 0
        }
        object "TSlider" {
            ostype 'G   '  boolean true  long 32767  short 0
            short 1  point32 29 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'GTXT'  boolean true  long 32767  short 0
            short 1  point32 28 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 255
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 59 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 5
            short 0
        }
        object "TSlider" {
            ostype 'B   '  boolean true  long 32767  short 0
            short 1  point32 57 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'BTXT'  boolean true  long 32767  short 0
            short 1  point32 56 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 255
            short 0
        }
    }
}

// The CMYK editor: cyan, magenta, yellow and black, each a slider and a field of 0 to 100.
resource 'View' 1702 {
    version 1
    object "TCMYKEditor" {
        ostype 'EDTC'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 112 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 12
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 3 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 6
            short 0
        }
        object "TSlider" {
            ostype 'C   '  boolean true  long 32767  short 0
            short 1  point32 1 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'CTXT'  boolean true  long 32767  short 0
            short 1  point32 0 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 100
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 31 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 7
            short 0
        }
        object "TSlider" {
            ostype 'M   '  boolean true  long 32767  short 0
            short 1  point32 29 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'MTXT'  boolean true  long 32767  short 0
            short 1  point32 28 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 100
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 59 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 8
            short 0
        }
        object "TSlider" {
            ostype 'Y   '  boolean true  long 32767  short 0
            short 1  point32 57 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'YTXT'  boolean true  long 32767  short 0
            short 1  point32 56 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 100
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 87 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1720  short 9
            short 0
        }
        object "TSlider" {
            ostype 'K   '  boolean true  long 32767  short 0
            short 1  point32 85 18  point32 20 168  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65535
            short 0
        }
        object "TVNumberText" {
            ostype 'KTXT'  boolean true  long 32767  short 0
            short 1  point32 84 192  point32 22 44  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 0  long 0  long 100
            short 0
        }
    }
}

// The shared colour window: a floating window with a close box, hidden until a framable colour
// button opens it, holding the chooser 'COLR' (model popup, pick button, editor container).
resource 'View' 1720 {
    version 1
    object "KColorWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 60  point32 154 256  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: floating kind, no target, close box, floating and hidden while inactive, title
        short 0x30  ostype '    '  byte 0x80  byte 0x0C  short 1720  short 1
        short 1
        object "TBlindColorChooser" {
            ostype 'COLR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 154 256  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            // The model popup: menu 1720, no title.
            object "KPopupView" {
                ostype 'MODL'  boolean true  long 32767  short 0
                short 1  point32 8 8  point32 22 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1720  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            // The pick button: message 7 opens the system's colour dialog.
            object "KButton" {
                ostype 'PICK'  boolean true  long 32767  short 0
                short 1  point32 8 166  point32 22 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1720  short 2
                short 0
            }
            // The container the editors are built in, at (2, 2).
            object "KView" {
                ostype 'CTSC'  boolean true  long 32767  short 0
                short 1  point32 38 6  point32 116 246  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}
