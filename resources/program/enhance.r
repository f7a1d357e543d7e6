// The image module's enhance dialog (window 6003) and the settings dialog of an anti-aliasing
// queue job (window 6007) with their texts: the help texts of the conversions ('STR#' 6006,
// chosen through the table 'HELP' 6200 by 6 x source depth log + processed depth log + 72 with
// added colours + 36 with a new resolution), the note of a smaller image and the format popup's
// first item ('STR#' 6007), the memory text ('STR#' 6503), the dialog's start units ('UNIT'
// 1000: 1 pixels, 2 inches, 3 centimetres) and the blank picture whose size the images asked of
// plug-ins have ('PICT' 6000). View coordinates are {v, h} in dialog units.

resource 'STR#' 6006 {
    "The image keeps its size and its colours."
    "The colours are reduced to the chosen depth."
    "The image is resampled at the new resolution; its colours keep their depth."
    "The image is resampled at the new resolution and its colours are reduced to the chosen depth."
    "Edges are smoothed with added colours; the size stays."
    "Edges are smoothed with added colours, then the colours are reduced to the chosen depth."
    "The image is resampled at the new resolution with added colours: edges and curves become smooth."
    "The image is resampled at the new resolution with added colours, then reduced to the chosen depth."
    "A deeper result needs added colours: turn on Add colours."
    "The image is resampled at the new resolution; turn on Add colours for a deeper result."
}

resource 'STR#' 6007 {
    " The image becomes smaller: fine detail is lost."
    "Same Format"
}

resource 'STR#' 6503 { "" " KB" }

resource 'STR#' 6013 {
    "Enhance Image"
    "Original"
    "Processed"
    "Width:"
    "Height:"
    "Depth:"
    "Resolution (dpi):"
    "Memory:"
    "Units:"
    "Change resolution"
    "Add colours"
    "Remove patterns"
    "Dithering"
    "NTSC colours"
    "Adaptive palette"
    "System palette"
    "Threshold:"
    "OK"
    "Cancel"
    "Anti-Aliasing Settings"
    "Easy enhance"
    "Enhance"
    "Filter"
    "Output format:"
    "Options..."
    "Each image is enlarged when its resolution is low and its colours deepened when it is deep; the result replaces the file."
    "Mode"
    "Palette"
}

// Entry 6 b + p + 72 ADDC + 36 IDPI: the item of 'STR#' 6006 that explains the conversion.
resource 'HELP' 6200 {
    short 1 9 9 9 9 9 2 1 9 9 9 9
    short 2 2 1 9 9 9 2 2 2 1 9 9
    short 2 2 2 2 1 9 2 2 2 2 2 1
    short 3 10 10 10 10 10 4 3 10 10 10 10
    short 4 4 3 10 10 10 4 4 4 3 10 10
    short 4 4 4 4 3 10 4 4 4 4 4 3
    short 6 5 5 5 5 5 6 6 5 5 5 5
    short 6 6 6 5 5 5 6 6 6 6 5 5
    short 6 6 6 6 6 5 6 6 6 6 6 6
    short 8 7 7 7 7 7 8 8 7 7 7 7
    short 8 8 8 7 7 7 8 8 8 8 7 7
    short 8 8 8 8 8 7 8 8 8 8 8 8
}

resource 'UNIT' 1000 { short 1 }

resource 'PICT' 6000 { file "enhance-blank.pict" }

resource 'CMNU' 6003 {
    id 6003 title "Depth"
    item "1 bit" command 0
    item "2 bits" command 0
    item "4 bits" command 0
    item "8 bits" command 0
    item "16 bits" command 0
    item "32 bits" command 0
}

resource 'CMNU' 6005 {
    id 6005 title "Units"
    item "Pixels" command 0
    item "Inches" command 0
    item "Centimetres" command 0
}

resource 'CMNU' 6010 {
    id 6010 title "Format"
    item "Same Format" command 0
}

resource 'View' 6003 {
    version 1
    object "TAADialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 408 358  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'TRSH'  byte 0x10  byte 0x30  short 6013  short 1
        short 31
    object "KStaticText" {
        ostype 'lori'  boolean true  long 32767  short 0
        short 1  point32 10 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 2
        short 0
    }
    object "KStaticText" {
        ostype 'lpro'  boolean true  long 32767  short 0
        short 1  point32 10 206  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 3
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 34 12  point32 14 80  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 4
        short 0
    }
    object "KStaticText" {
        ostype 'ORWI'  boolean true  long 32767  short 0
        short 1  point32 34 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "TFixedNumberText" {
        ostype 'PRWI'  boolean true  long 32767  short 0
        short 1  point32 30 206  point32 22 80  byte 4 byte 4
        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 8  long 0
        long 0  long 0  long 0x7FFF0000
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 62 12  point32 14 80  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 5
        short 0
    }
    object "KStaticText" {
        ostype 'ORHE'  boolean true  long 32767  short 0
        short 1  point32 62 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "TFixedNumberText" {
        ostype 'PRHE'  boolean true  long 32767  short 0
        short 1  point32 58 206  point32 22 80  byte 4 byte 4
        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 8  long 0
        long 0  long 0  long 0x7FFF0000
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 90 12  point32 14 80  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 6
        short 0
    }
    object "KStaticText" {
        ostype 'ORDE'  boolean true  long 32767  short 0
        short 1  point32 90 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "KPopupView" {
        ostype 'PRDE'  boolean true  long 32767  short 0
        short 1  point32 86 206  point32 22 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6003  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 118 12  point32 14 100  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 7
        short 0
    }
    object "KStaticText" {
        ostype 'ORDP'  boolean true  long 32767  short 0
        short 1  point32 118 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "TFixedNumberText" {
        ostype 'PRDP'  boolean true  long 32767  short 0
        short 1  point32 114 206  point32 22 80  byte 4 byte 4
        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 8  long 0
        long 0  long 0  long 0x7FFF0000
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 146 12  point32 14 80  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 8
        short 0
    }
    object "KStaticText" {
        ostype 'ORSZ'  boolean true  long 32767  short 0
        short 1  point32 146 116  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "KStaticText" {
        ostype 'PRSZ'  boolean true  long 32767  short 0
        short 1  point32 146 206  point32 14 120  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 0
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 174 12  point32 14 80  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 9
        short 0
    }
    object "KPopupView" {
        ostype 'UNIT'  boolean true  long 32767  short 0
        short 1  point32 170 116  point32 22 110  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6005  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
        short 0
    }
    object "KCheckBox" {
        ostype 'IDPI'  boolean true  long 32767  short 0
        short 1  point32 204 12  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 10
        short 0
    }
    object "KCheckBox" {
        ostype 'RMLP'  boolean true  long 32767  short 0
        short 1  point32 204 180  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 12
        short 0
    }
    object "KCheckBox" {
        ostype 'ADDC'  boolean true  long 32767  short 0
        short 1  point32 224 12  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 11
        short 0
    }
    object "KCheckBox" {
        ostype 'NTSC'  boolean true  long 32767  short 0
        short 1  point32 224 180  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 14
        short 0
    }
    object "KCheckBox" {
        ostype 'DITH'  boolean true  long 32767  short 0
        short 1  point32 244 12  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 13
        short 0
    }
    object "KStaticText" {
        ostype 'TRST'  boolean true  long 32767  short 0
        short 1  point32 244 180  point32 14 70  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 17
        short 0
    }
    object "TVNumberText" {
        ostype 'TRSH'  boolean true  long 32767  short 0
        short 1  point32 240 252  point32 22 50  byte 4 byte 4
        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
        byte 0  byte 0  short 0  short -1  short 0
        short 5  long 0
        long 32  long 0  long 255
        short 0
    }
    object "KCheckBox" {
        ostype 'ADPL'  boolean true  long 32767  short 0
        short 1  point32 268 12  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 15
        short 0
    }
    object "KCheckBox" {
        ostype 'SYPL'  boolean true  long 32767  short 0
        short 1  point32 268 180  point32 14 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  short 6013  short 16
        short 0
    }
    object "KStaticText" {
        ostype 'HELP'  boolean true  long 32767  short 0
        short 1  point32 294 12  point32 44 330  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 1  byte 0  short 0  short -1  short 0
        short 0
    }
    object "KButton" {
        ostype 'ok  '  boolean true  long 32767  short 0
        short 1  point32 348 176  point32 20 75  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 18
        short 0
    }
    object "KButton" {
        ostype 'cncl'  boolean true  long 32767  short 0
        short 1  point32 348 270  point32 20 75  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 19
        short 0
    }
    }
}

resource 'View' 6007 {
    version 1
    object "TRuzSettingsDlg" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 306 404  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'EASB'  byte 0x10  byte 0x30  short 6013  short 20
        short 9
    object "KGroupView" {
        ostype 'mode'  boolean true  long 32767  short 0
        short 1  point32 10 12  point32 82 120  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 27
        short 3
        object "KRadio" {
            ostype 'EASB'  boolean true  long 32767  short 0
            short 1  point32 16 10  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 6013  short 21
            short 0
        }
        object "KRadio" {
            ostype 'ENHB'  boolean true  long 32767  short 0
            short 1  point32 36 10  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 22
            short 0
        }
        object "KRadio" {
            ostype 'FILB'  boolean true  long 32767  short 0
            short 1  point32 56 10  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 23
            short 0
        }
    }
    object "KView" {
        ostype 'EASV'  boolean true  long 32767  short 0
        short 1  point32 10 144  point32 190 248  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 4  point32 60 230  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 6013  short 26
            short 0
        }
    }
    object "KView" {
        ostype 'ENHV'  boolean true  long 32767  short 0
        short 1  point32 10 144  point32 190 248  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 12
        object "KCheckBox" {
            ostype 'IDPI'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 10
            short 0
        }
        object "TFixedNumberText" {
            ostype 'PRDP'  boolean true  long 32767  short 0
            short 1  point32 0 132  point32 22 60  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
        object "KCheckBox" {
            ostype 'ADDC'  boolean true  long 32767  short 0
            short 1  point32 26 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 11
            short 0
        }
        object "KCheckBox" {
            ostype 'RMLP'  boolean true  long 32767  short 0
            short 1  point32 46 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 12
            short 0
        }
        object "KStaticText" {
            ostype 'TRST'  boolean true  long 32767  short 0
            short 1  point32 46 132  point32 14 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6013  short 17
            short 0
        }
        object "TVNumberText" {
            ostype 'TRSH'  boolean true  long 32767  short 0
            short 1  point32 42 194  point32 22 44  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 5  long 0
            long 32  long 0  long 255
            short 0
        }
        object "KCheckBox" {
            ostype 'NTSC'  boolean true  long 32767  short 0
            short 1  point32 68 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 14
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 94 4  point32 14 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6013  short 6
            short 0
        }
        object "KPopupView" {
            ostype 'PRDE'  boolean true  long 32767  short 0
            short 1  point32 90 60  point32 22 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6003  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KCheckBox" {
            ostype 'DITH'  boolean true  long 32767  short 0
            short 1  point32 120 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 13
            short 0
        }
        object "KCheckBox" {
            ostype 'ADPL'  boolean true  long 32767  short 0
            short 1  point32 140 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 15
            short 0
        }
        object "KCheckBox" {
            ostype 'SYPL'  boolean true  long 32767  short 0
            short 1  point32 160 4  point32 14 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 6013  short 16
            short 0
        }
    }
    object "KView" {
        ostype 'FILV'  boolean true  long 32767  short 0
        short 1  point32 10 144  point32 190 248  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TFilterListView" {
            ostype 'PLUG'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 180 230  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0  short 1  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
    }
    object "KStaticText" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 214 12  point32 14 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        byte 0  byte 0  short 0  short 6013  short 24
        short 0
    }
    object "KPopupView" {
        ostype 'FORM'  boolean true  long 32767  short 0
        short 1  point32 210 104  point32 22 150  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6010  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
        short 0
    }
    object "KButton" {
        ostype 'OPTI'  boolean true  long 32767  short 0
        short 1  point32 210 264  point32 20 90  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 25
        short 0
    }
    object "KButton" {
        ostype 'ok  '  boolean true  long 32767  short 0
        short 1  point32 246 196  point32 20 75  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 18
        short 0
    }
    object "KButton" {
        ostype 'cncl'  boolean true  long 32767  short 0
        short 1  point32 246 280  point32 20 75  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
        short 6013  short 19
        short 0
    }
    }
}
