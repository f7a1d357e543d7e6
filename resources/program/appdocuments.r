// The application's documents: the file types of the open, import and export dialogs, the
// new-scene window and the web links. The menus and the texts of the new-scene command are in
// menus.r.

// The program's own file types, listed first in the open dialog and in the file-type table:
// scene wizards and render settings presets.
resource 'FTYP' 5000 {
    type 'VTMW' "Scene wizard" ext 'VTW '
    type 'RSet' "Render settings preset" ext 'RST '
}

// The render queue files that the queue window loads and saves.
resource 'FTYP' 5001 {
    type 'VTBQ' "Render queue" ext 'VTQ '
}

// The browser's documents (the application's document kind 25): shader list files, which the
// shaders page splits into single shader files.
resource 'FTYP' 18001 {
    type 'VTSL' "Shader list" ext 'TSL '
}

// The new-scene window's texts: title, message, the three ways to begin, the skip box, cancel.
resource 'STR#' 5600 {
    "New Scene"
    "How would you like to begin the new scene?"
    "Scene Wizard..."
    "Empty Scene"
    "Open Scene..."
    "Do not ask again"
    "Cancel"
}

// The new-scene window on screens of up to 8 bits per pixel (5600) and on deeper ones (5602).
// Items: 'wzrd' runs the scene wizard, 'empt' makes an empty scene, 'open' opens a scene file,
// 'cncl' does nothing; 'skip' set makes the next new scene empty at once.
resource 'View' 5600 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'empt'  ostype 'cncl'
        }
        short 1  point32 0 0  point32 180 420  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, default 'empt', freed on close, centred, title 'STR#' 5600/1
        short 1  ostype 'empt'  byte 0x10  byte 0x30  short 5600  short 1
        short 6
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 14 16  point32 36 388  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 5600  short 2
            short 0
        }
        object "KButton" {
            ostype 'wzrd'  boolean true  long 32767  short 0
            short 1  point32 54 16  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 3
            short 0
        }
        object "KButton" {
            ostype 'empt'  boolean true  long 32767  short 0
            short 1  point32 54 148  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 4
            short 0
        }
        object "KButton" {
            ostype 'open'  boolean true  long 32767  short 0
            short 1  point32 54 280  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 5
            short 0
        }
        object "KCheckBox" {
            ostype 'skip'  boolean true  long 32767  short 0
            short 1  point32 94 16  point32 18 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5600  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 116 328  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 7
            short 0
        }
    }
}

resource 'View' 5602 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'empt'  ostype 'cncl'
        }
        short 1  point32 0 0  point32 180 420  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // the same window for screens deeper than 8 bits per pixel
        short 1  ostype 'empt'  byte 0x10  byte 0x30  short 5600  short 1
        short 6
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 14 16  point32 36 388  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 5600  short 2
            short 0
        }
        object "KButton" {
            ostype 'wzrd'  boolean true  long 32767  short 0
            short 1  point32 54 16  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 3
            short 0
        }
        object "KButton" {
            ostype 'empt'  boolean true  long 32767  short 0
            short 1  point32 54 148  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 4
            short 0
        }
        object "KButton" {
            ostype 'open'  boolean true  long 32767  short 0
            short 1  point32 54 280  point32 24 124  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 5
            short 0
        }
        object "KCheckBox" {
            ostype 'skip'  boolean true  long 32767  short 0
            short 1  point32 94 16  point32 18 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5600  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 116 328  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5600  short 7
            short 0
        }
    }
}

// The web links: one tool per link, its text the item name, '/', then the address. None yet.
resource 'TBAR' 3010 {
    pstring "Links"
    short 0
}
