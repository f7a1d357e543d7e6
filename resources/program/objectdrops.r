// Components dropped onto scene objects, in the 3D window and in the hierarchy: the questions
// whether a component goes to every matching member of a group, whether it replaces an existing
// deformer or link, and whether dropped behaviours replace or join the object's own. Each has a
// skip box kept in the 'Drag' preference ('prfs' 16000 in scenedocument.r).

// A component dropped on a group: ^0 the old component (empty), ^1 the dropped one, ^2 its
// family in lower case. OK applies it to every visible member of the group it suits.
resource 'STR#' 9321 {
    "Apply to Group"
    "Apply the ^2 \"^1\" to every object of this group that can take it?"
    "Do not ask again"
    "Apply"
    "Cancel"
}

resource 'View' 9321 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9321/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9321  short 1
        short 5
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9321  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9321  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9321  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9321  short 4
            short 0
        }
    }
}

// A deformer or link dropped on an object that has one: ^0 the old component, ^1 the family in
// lower case, ^2 the dropped component. OK replaces it.
resource 'STR#' 9318 {
    "Replace"
    "This object already has the ^1 \"^0\". Replace it with \"^2\"?"
    "Do not ask again"
    "Replace"
    "Cancel"
}

resource 'View' 9318 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9318/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9318  short 1
        short 5
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9318  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9318  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9318  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9318  short 4
            short 0
        }
    }
}

// Behaviours dropped on an object that has some: ^0 the behaviour family's name in lower case.
// 'REPL' replaces the object's list, 'REPD' replaces only the behaviours dropped again (dimmed
// when that is ambiguous; 'REPL' is then the default), 'APND' adds the dropped ones after the
// object's own, 'CANC' drops nothing.
resource 'STR#' 9319 {
    "Drop Behaviors"
    "This object has ^0 already. Replace them with the dropped ones, replace only those dropped again, or add the dropped ones after them?"
    "Do not ask again"
    "Replace"
    "Replace Duplicates"
    "Add"
    "Cancel"
}

resource 'View' 9319 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'REPD'  ostype 'CANC'
        }
        short 1  point32 0 0  point32 156 460  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'REPD', freed on close, centred, title 'STR#' 9319/1
        short 1  ostype 'REPD'  byte 0x10  byte 0x30  short 9319  short 1
        short 7
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 390  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9319  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 390  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9319  short 3
            short 0
        }
        object "KButton" {
            ostype 'CANC'  boolean true  long 32767  short 0
            short 1  point32 98 56  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9319  short 7
            short 0
        }
        object "KButton" {
            ostype 'APND'  boolean true  long 32767  short 0
            short 1  point32 98 140  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9319  short 6
            short 0
        }
        object "KButton" {
            ostype 'REPL'  boolean true  long 32767  short 0
            short 1  point32 98 224  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9319  short 4
            short 0
        }
        object "KButton" {
            ostype 'REPD'  boolean true  long 32767  short 0
            short 1  point32 98 308  point32 24 136  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9319  short 5
            short 0
        }
    }
}
