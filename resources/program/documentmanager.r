// The document manager's resources: the names of the preferences dialog's panes, the floating
// windows it makes, the default window of window modules and the thread monitor's module record.
// (The menu text of command 4000, 'STR#' 2101, is in menus.r.)
//
// 'STR#' 1701: the general and image panes of the preferences dialog.
// 'STR#' 2102: the titles of the default module window and of the floating windows.
resource 'STR#' 1701 {
    "General"
    "Image"
}
resource 'STR#' 2102 {
    "Untitled"
    "Properties"
    "Camera"
    "Alignment"
    "Find"
}

// The floating windows stay empty until their editors fill them; they are hidden with the
// other palettes and kept, not freed, when closed. View coordinates are {v, h}.
// The properties palette (command 9312) is 'View' 8500 of propertiespalette.r.
// The camera window (command 4005).
resource 'View' 9376 {
    version 1
    object "ToggleFloatWindow" {
        ostype 'CaWi'  boolean true  long 32767  short 0
        short 1  point32 60 800  point32 180 180  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/3
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 3
        short 0
    }
}
// The alignment window (commands 4008 and 9432).
resource 'View' 9372 {
    version 1
    object "ToggleFloatWindow" {
        ostype 'AlWi'  boolean true  long 32767  short 0
        short 1  point32 400 560  point32 120 220  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/4
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 4
        short 0
    }
}
// The find window (command 4009).
resource 'View' 9375 {
    version 1
    object "ToggleFloatWindow" {
        ostype 'FiWi'  boolean true  long 32767  short 0
        short 1  point32 400 800  point32 140 200  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/5
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 5
        short 0
    }
}

// The window of a window module whose family names no template of its own: a resizable
// document window with the client view 'CliV', the tool bar 'tool' and below it the palette
// strip 'ShPl' at its left; the shell window lays them out below its menu row.
resource 'View' 10002 {
    version 1
    object "TShellWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 60  point32 300 400  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box and resizable; title 'STR#' 2102/1
        short 8  ostype '    '  byte 0xC0  byte 0x00  short 2102  short 1
        short 3
        object "KView" {
            ostype 'CliV'  boolean true  long 32767  short 0
            short 1  point32 0 40  point32 300 360  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'tool'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'ShPl'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 276 40  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The thread monitor's module: a built-in window module shown in 'View' 22000.
resource 'Modu' 22000 {
    family 'modu' id 'SpMt' name "Thread Monitor" name2 "Threads" window 22000 mbar 0 toolbar 0
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0" info "The program's threads"
    option 0 contextmenu 0 startup 0
}
