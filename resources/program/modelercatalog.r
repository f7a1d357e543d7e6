// The object catalogue and the modeler chooser: the names of the creatable objects and of their
// groups, the kinds of modeler, the chooser dialog and the icon of the default modeler's row.

// Items 5 and 6 name 3D text and the extrusion object; 9, 10 and 11 are the groups of the
// modeler wizards, the free-form objects and the text objects.
resource 'STR#' 8000 {
    "Objects"
    "Primitives"
    "Modelers"
    "Insert"
    "3D Text"
    "Extrusion"
    "Object"
    "Group"
    "Wizards"
    "Free Form"
    "Text"
}

// The kinds of modeler, by the registry's kind: shown beside each row of the chooser.
resource 'STR#' 9331 {
    "Edits this object"
    "Converts the object"
    "Converts any primitive"
    "Converts any object"
    "General modeler"
}

// The chooser's own texts.
resource 'STR#' 9324 {
    "Choose Modeler"
    "Open the object with:"
    "Detail of the conversion:"
    "Apply the deformers first"
    "OK"
    "Cancel"
    "Click the left column to make a modeler the default for this kind of object."
}

// The modeler chooser: the list of modelers ('list'), the detail of a conversion ('fide', 0.5 to
// 1.0), whether deformers are applied first ('dfrm'), OK and Cancel.
resource 'View' 9324 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 300 380  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'list', freed on close, centred, title 'STR#' 9324/1
        short 1  ostype 'list'  byte 0x10  byte 0x30  short 9324  short 1
        short 8

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 356  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9324  short 2
            short 0
        }
        object "TOModelerList" {
            ostype 'list'  boolean true  long 32767  short 0
            short 1  point32 32 12  point32 128 356  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1  short 1  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 164 12  point32 32 356  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9324  short 7
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 204 12  point32 16 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9324  short 3
            short 0
        }
        object "TSlider" {
            ostype 'fide'  boolean true  long 32767  short 0
            short 1  point32 202 176  point32 20 192  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 65536  long 32768  long 65536
            short 0
        }
        object "KCheckBox" {
            ostype 'dfrm'  boolean true  long 32767  short 0
            short 1  point32 232 12  point32 18 356  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9324  short 4
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 264 192  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9324  short 5
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 264 284  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9324  short 6
            short 0
        }
    }
}

// The mark of the default modeler's row: a small gold star.
resource 'cicn' 9324 {
    size 16 16
    colors { "." none  "k" 0x000000  "y" 0xF0C020  "o" 0xC08010 }
    rows {
        "................"
        ".......kk......."
        ".......kk......."
        "......kyyk......"
        "......kyyk......"
        "kkkkkkyyyykkkkkk"
        ".kyyyyyyyyyyyyk."
        "..kyyyyyyyyyyk.."
        "...kyyyyyyyyk..."
        "....kyyyyyyk...."
        "...kyyyooyyyk..."
        "...kyyokkoyyk..."
        "..kyyok..koyyk.."
        "..kyok....koyk.."
        ".kyok......koyk."
        ".kkk........kkk."
    }
}
