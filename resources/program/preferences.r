// The preferences dialog (window 10004): the popup 'PopM' chooses the pane shown in the client
// view 'CliV' (its behaviour builds the chosen pane); OK ('ok  ') keeps the panes' values, Cancel
// ('cncl') drops them. The general pane ('View' 9020) shows the program's own preferences in three
// groups. View coordinates are {v, h} in dialog units.

resource 'STR#' 10004 {
    "Preferences"
    "Settings for:"
    "OK"
    "Cancel"
}

// The pane popup's items are the panes' names, listed when the dialog opens.
resource 'CMNU' 10004 {
    id 10004 title "Panes"
    item "General" command 0
}

resource 'STR#' 9020 {
    "Start-up"
    "Display"
    "Editing"
    "Open a new scene when the program starts"
    "Ask how to begin each new scene"
    "Start new scenes in the scene wizard"
    "Animate window changes"
    "Animate the busy cursor"
    "Show light cones"
    "Show tool tips"
    "Auto-fit the camera"
    "Click-through windows"
    "Use system memory"
    "Undo levels:"
    "2D units:"
    "3D units:"
}

resource 'View' 9020 {
    version 1
    object "KView" {
        ostype 'GenP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KGroupView" {
            ostype 'strt'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 82 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9020  short 1
            short 3
            object "KCheckBox" {
                ostype 'NewS'  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 4
                short 0
            }
            object "KCheckBox" {
                ostype 'Scen'  boolean true  long 32767  short 0
                short 1  point32 38 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 5
                short 0
            }
            object "KCheckBox" {
                ostype 'Srml'  boolean true  long 32767  short 0
                short 1  point32 58 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 6
                short 0
            }
        }
        object "KGroupView" {
            ostype 'disp'  boolean true  long 32767  short 0
            short 1  point32 90 0  point32 102 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9020  short 2
            short 7
            object "KCheckBox" {
                ostype 'ZomE'  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 7
                short 0
            }
            object "KCheckBox" {
                ostype 'Curs'  boolean true  long 32767  short 0
                short 1  point32 38 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 8
                short 0
            }
            object "KCheckBox" {
                ostype 'ShLC'  boolean true  long 32767  short 0
                short 1  point32 58 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 9
                short 0
            }
            object "KCheckBox" {
                ostype 'tips'  boolean true  long 32767  short 0
                short 1  point32 78 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 10
                short 0
            }
            object "KCheckBox" {
                ostype 'AFCa'  boolean true  long 32767  short 0
                short 1  point32 18 214  point32 16 198  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 11
                short 0
            }
            object "KCheckBox" {
                ostype 'FClk'  boolean true  long 32767  short 0
                short 1  point32 38 214  point32 16 198  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 12
                short 0
            }
            object "KCheckBox" {
                ostype 'SysM'  boolean true  long 32767  short 0
                short 1  point32 58 214  point32 16 198  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9020  short 13
                short 0
            }
        }
        object "KGroupView" {
            ostype 'edit'  boolean true  long 32767  short 0
            short 1  point32 200 0  point32 84 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9020  short 3
            short 6
            object "KStaticText" {
                ostype 'lulv'  boolean true  long 32767  short 0
                short 1  point32 22 12  point32 14 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9020  short 14
                short 0
            }
            object "KEditNumber" {
                ostype 'ulvl'  boolean true  long 32767  short 0
                short 1  point32 18 96  point32 22 48  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 2  long 0
                long 5  long 1  long 99
                short 0
            }
            object "KStaticText" {
                ostype 'lu2D'  boolean true  long 32767  short 0
                short 1  point32 52 12  point32 14 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9020  short 15
                short 0
            }
            object "KPopupView" {
                ostype 'un2D'  boolean true  long 32767  short 0
                short 1  point32 48 96  point32 22 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1800  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'lu3D'  boolean true  long 32767  short 0
                short 1  point32 52 214  point32 14 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9020  short 16
                short 0
            }
            object "KPopupView" {
                ostype 'un3D'  boolean true  long 32767  short 0
                short 1  point32 48 282  point32 22 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1801  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
    }
}

resource 'View' 10004 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view, then window: a dialog box, no target view, kept on close (the runner deletes
        // it), centred, title 'STR#' 10004/1
        short 1  point32 0 0  point32 416 456  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the dialog shows on the face colour, so does a pane's room when another pane leaves it
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 1  ostype '    '  byte 0x00  byte 0x30  short 10004  short 1
        short 5
        object "KStaticText" {
            ostype 'lpan'  boolean true  long 32767  short 0
            short 1  point32 16 16  point32 14 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 10004  short 2
            short 0
        }
        object "KPopupView" {
            ostype 'PopM'  boolean true  long 32767  short 1
            object "TPopupBehavior" {
                ostype 'pane'  boolean true  long 32767
            }
            short 1  point32 12 96  point32 22 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 10004  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KView" {
            ostype 'CliV'  boolean true  long 32767  short 0
            short 1  point32 44 16  point32 300 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 356 272  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 10004  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 356 360  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 10004  short 4
            short 0
        }
    }
}
