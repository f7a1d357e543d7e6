// The scene document's resources: the window that says a change stopped the render, the question
// before a scene is saved in a format other than the program's own, its texts, and the 'Drag'
// preference of the drops onto scene objects with its pane in the preferences dialog.

// 1: the message of window 5002; 2: its button; 3 to 46 are not used; 47: the file held
// animation that was not read.
resource 'STR#' 1128 {
    "The render was stopped because the scene changed."
    "OK"
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" ""
    "This scene holds animation, which cannot be read because the animation component is not installed. The scene opens without its animation, as a new untitled scene, so that saving it does not overwrite the file."
}

// Asked before a scene is saved in a format other than the first one of the save dialog. Item 2
// (the cancel button) cancels the save.
resource 'ALRT' 9803 { rect 80 100 200 500 items 9803 }
resource 'DITL' 9803 {
    button { rect 85 290 105 390 text "Save" }
    button { rect 85 180 105 280 text "Cancel" }
    static { rect 10 70 75 390 text "This format may not keep everything the scene holds. Save the scene in this format anyway?" }
    icon { rect 10 20 42 52 id 2 disabled }
}

// Shown modally after a change to a scene stopped its render; OK closes it.
// View coordinates are {v, h} in dialog units; the button sends event 34, which dismisses the
// window with the button's id.
resource 'View' 5002 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '  ok'  ostype '  ok'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 120 420  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: kind (a dialog box), target view, freed on close, centred, no title
        short 1  ostype '  ok'  byte 0x10  byte 0x30  short -1  short 0
        short 2

        // The message: control fields, then single line, erase, left aligned, the text from
        // 'STR#' 1128.
        object "KStaticText" {
            ostype 'mesg'  boolean true  long 32767  short 0
            short 1  point32 20 16  point32 20 388  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1128  short 1
            short 0
        }
        // The button: control fields with message 34, then the title from 'STR#' 1128.
        object "KButton" {
            ostype '  ok'  boolean true  long 32767  short 0
            short 1  point32 60 329  point32 24 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1128  short 2
            short 0
        }
    }
}

// The 'Drag' preference: 1 its name in the preferences; 2 to 5 the texts of its pane.
resource 'STR#' 16001 {
    "Drag and Drop"
    "When a component is dropped on an object, do not ask"
    "whether it goes to every matching member of a group"
    "whether it replaces the object's behaviours or joins them"
    "whether it replaces the object's deformer or link"
}

// Its parameters, three 16-bit skip flags in the record's order: apply to every matching member
// of a group (alert 9321), dialog 9319, replace an existing deformer or link (alert 9318).
resource 'PMAP' 16000 {
    code 'skgr' code 'shrt'
    code 'skdl' code 'shrt'
    code 'skrp' code 'shrt'
}

// Its defaults: no confirmation is skipped.
resource 'prfs' 16000 { "skgr 0\r\n" "skdl 0\r\n" "skrp 0\r\n" }

// Its pane in the preferences dialog: a box per question, ticked when the question is not asked
// (the box's id is the parameter's key). View coordinates are {v, h} in dialog units.
resource 'View' 16000 {
    version 1
    object "KView" {
        ostype 'Drag'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KGroupView" {
            ostype 'skip'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 82 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 16001  short 2
            short 3
            object "KCheckBox" {
                ostype 'skgr'  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 16001  short 3
                short 0
            }
            object "KCheckBox" {
                ostype 'skdl'  boolean true  long 32767  short 0
                short 1  point32 38 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 16001  short 4
                short 0
            }
            object "KCheckBox" {
                ostype 'skrp'  boolean true  long 32767  short 0
                short 1  point32 58 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 16001  short 5
                short 0
            }
        }
    }
}
