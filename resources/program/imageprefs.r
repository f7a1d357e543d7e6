// The image module's preferences pane: the scratch disk, the plug-in folder (its button shows the
// folder), dithering, the hidden adaptive palette, hierarchical or flat plug-in menus, and the batch
// queue's saving with its interval, the prefix and suffix of its output names and whether each
// queue image comes to the front (left out on Win32). Confirmed with
// 'ok  ' or left with 'cncl'. The fields are grouped in 'PrfV', which the program's preferences
// dialog takes as its image pane. View coordinates are {v, h} in dialog units.

resource 'STR#' 6002 {
    "Scratch disk:"
    "Plug-ins folder:"
    ""
    "Dithering"
    "Adaptive palette"
    "Plug-in menus"
    "Hierarchical plug-in menus"
    "Plug-ins in a single menu"
    "Batch processing"
    "Save the queue every (minutes):"
    "Prefix:"
    "Suffix:"
    "OK"
    "Cancel"
    "Image Preferences"
    "Bring each queue image to the front"
}

// The scratch disk popup starts empty; the application lists the drives when it shows the pane.
resource 'CMNU' 6002 {
    id 6002 title "Drives"
    item "/" command 0
}

resource 'View' 6002 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view, then window: kind (a dialog box), target view, freed on close, centred, title
        short 1  point32 0 0  point32 322 328  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'XFRP'  byte 0x10  byte 0x30  short 6002  short 15
        short 3
        // The fields; the program's preferences dialog shows this view as its image pane.
        object "KView" {
            ostype 'PrfV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 280 328  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 8
            object "KStaticText" {
                ostype 'lscr'  boolean true  long 32767  short 0
                short 1  point32 12 12  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 6002  short 1
                short 0
            }
            object "KPopupView" {
                ostype 'POPM'  boolean true  long 32767  short 0
                short 1  point32 8 108  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 6002  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'lplg'  boolean true  long 32767  short 0
                short 1  point32 42 12  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 6002  short 2
                short 0
            }
            object "TPlugInsButton" {
                ostype 'PLGD'  boolean true  long 32767  short 0
                short 1  point32 38 108  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 6002  short 3
                short 0
            }
            object "KCheckBox" {
                ostype 'DITH'  boolean true  long 32767  short 0
                short 1  point32 70 12  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 6002  short 4
                short 0
            }
            object "KCheckBox" {
                ostype 'ADPL'  boolean true  long 32767  short 0
                short 1  point32 88 12  point32 14 200  byte 4 byte 4
                boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 6002  short 5
                short 0
            }
            object "KGroupView" {
                ostype 'menu'  boolean true  long 32767  short 0
                short 1  point32 108 12  point32 56 296  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 6002  short 6
                short 2
                object "KRadio" {
                    ostype 'HRMN'  boolean true  long 32767  short 0
                    short 1  point32 16 12  point32 14 260  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 6002  short 7
                    short 0
                }
                object "KRadio" {
                    ostype 'DIDP'  boolean true  long 32767  short 0
                    short 1  point32 34 12  point32 14 260  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 6002  short 8
                    short 0
                }
            }
            // 'VFUS' is left out on Win32, where the cluster shrinks by its height.
            object "TBatchProcessingCluster" {
                ostype 'btch'  boolean true  long 32767  short 0
                short 1  point32 172 12  point32 102 296  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 6002  short 9
                short 7
                object "KCheckBox" {
                    ostype 'SVWC'  boolean true  long 32767  short 0
                    short 1  point32 16 12  point32 14 206  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 6002  short 10
                    short 0
                }
                object "KEditNumber" {
                    ostype 'SVWP'  boolean true  long 32767  short 0
                    short 1  point32 12 222  point32 22 60  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 5  long 0
                    long 20  long 1  long 999
                    short 0
                }
                object "KStaticText" {
                    ostype 'lpre'  boolean true  long 32767  short 0
                    short 1  point32 46 12  point32 14 60  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 6002  short 11
                    short 0
                }
                object "KEditText" {
                    ostype 'XFRP'  boolean true  long 32767  short 0
                    short 1  point32 42 78  point32 22 80  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 255  long 0
                    short 0
                }
                object "KStaticText" {
                    ostype 'lsuf'  boolean true  long 32767  short 0
                    short 1  point32 46 168  point32 14 40  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 6002  short 12
                    short 0
                }
                object "KEditText" {
                    ostype 'XFFS'  boolean true  long 32767  short 0
                    short 1  point32 42 210  point32 22 80  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 255  long 0
                    short 0
                }
                object "KCheckBox" {
                    ostype 'VFUS'  boolean true  long 32767  short 0
                    short 1  point32 70 12  point32 14 260  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 6002  short 16
                    short 0
                }
            }
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 286 148  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6002  short 13
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 286 233  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6002  short 14
            short 0
        }
    }
}
