// The time line window's resources: the view tree of its window, its title, the bake-keys
// alert, its context menu with nothing selected, the node menu the 3D window shows too, and the
// menu bar of the 'tlin' component.

// The view tree in the window's client view (`TimeLineModule::InstallViews`): the hierarchy's
// tabs and pane host on the left, the current-time field, the ruler and the track area on the
// right.
resource 'View' 12010 {
    version 1
    object "KView" {
        ostype 'TLRt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 560  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // the tabs of the hierarchy's panes ('TABS' 9300: 'hier', 'Objs', 'efct')
        object "THierarchyTabView" {
            ostype 'VBAT'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 9300  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 276 200  byte 1 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        // the current time
        object "KEditTime" {
            ostype 'scCT'  boolean true  long 32767  short 0
            short 1  point32 2 204  point32 20 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 0  short 0
            short 0
        }
        // the ruler; FIXME(Time line 2): its class `TTimeRulerView`
        object "KView" {
            ostype 'trul'  boolean true  long 32767  short 0
            short 1  point32 0 304  point32 24 256  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        // the track area; FIXME(Time line 2): its class `TTLAttrView` in its scroller, and the strips
        object "KView" {
            ostype 'time'  boolean true  long 32767  short 0
            short 1  point32 24 200  point32 276 360  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The window's title.
resource 'STR ' 12002 { "Time Line" }

// The bake-keys question (command 9369), with a skip box; texts in 'STR#' 12003.
resource 'STR#' 12003 {
    "Bake Keys"
    "The selected object's motion from its behaviours becomes a key at every frame, and its behaviours are removed."
    "Don't ask again"
    "OK"
    "Cancel"
}

resource 'View' 9323 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 132 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: the alert with a skip box, title 'STR#' 12003/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 12003  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 16  point32 40 328  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 12003  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 60 16  point32 18 328  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 12003  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 94 172  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 12003  short 4
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 94 264  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 12003  short 5
            short 0
        }
    }
}

// The tree pane's context menu with nothing selected.
resource 'CMNU' 13023 {
    id 13023 title "Time Line"
    item "New Group" command 9300
    item "New Camera" command 9323
    item "New Light" command 9448
    separator
    item "Paste" command 105
    item "Select All" command 110
    separator
    item "Time Controller" command 12052
    item "Frames" command 12153
}

// One selected node, with the key-frame engine (the 3D window shows it too).
resource 'CMNU' 13008 {
    id 13008 title "Node"
    item "Open" command 9426
    item "Open in New Window" command 9427
    item "Properties\x85" command 9311
    separator
    item "Bake Keys\x85" command 9369
    separator
    item "Cut" command 103
    item "Copy" command 104
    item "Delete" command 106
    separator
    item "Preview Presets" key 27 mark 93
}

// The 'tlin' component's menu bar: the time line menu.
resource 'MBAR' 9300 { 80 }

resource 'CMNU' 80 {
    id 80 title "Time Line"
    item "Tree Downwards" command 9324
    item "Tree to the Right" command 9325
    separator
    item "Time Controller" command 12052
    item "Divisions\x85" command 9371
    item "Frames" command 12153
    separator
    item "Bake Keys\x85" command 9369
}
