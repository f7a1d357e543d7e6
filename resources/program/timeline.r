// The time line window's resources: the view tree of its window, its title, the bake-keys
// alert, its context menus (nothing selected, the track area) and the node menu the 3D window
// shows too, the menu bar of the 'tlin' component, the divisions list and dialog, the time
// controller with its transport tools, and the range markers' cursor.

// The view tree in the window's client view (`TimeLineModule::InstallViews`): the time line's
// container 'TLVw' (`TTimeLineView`) with the hierarchy's tabs and pane host on the left ('LLLL'),
// the split bar 'splt', the ruler 'trul' over the track area 'time' on the right ('RRRR', each in
// a `KRemoteScroller` driven by the horizontal bar 'timS', the track area also by 'rghS'), and
// the bottom strips: the current-time field 'scCT' in 'SCAL', the strip 'TTTT' beside it and the
// bottom edge 'botS', which the container keeps at the window's bottom.
resource 'View' 12010 {
    version 1
    object "KView" {
        ostype 'TLRt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 296 560  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TTimeLineView" {
            ostype 'TLVw'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 296 560  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            // left: the hierarchy's tabs over the pane host
            object "KView" {
                ostype 'LLLL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 276 200  byte 1 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                // the tabs of the hierarchy's panes ('TABS' 9300: 'hier', 'Objs', 'efct')
                object "TTimeLineTabView" {
                    ostype 'VBAT'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 24 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 9300  ostype '    '
                    short 0
                }
                object "KView" {
                    ostype 'HOST'  boolean true  long 32767  short 0
                    short 1  point32 24 0  point32 252 200  byte 1 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
            // the split between the tree and the time panes
            object "KSplitBarView" {
                ostype 'splt'  boolean true  long 32767  short 0
                short 1  point32 0 200  point32 276 4  byte 1 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            // right: the ruler over the track area, with their bars
            object "KView" {
                ostype 'RRRR'  boolean true  long 32767  short 0
                short 1  point32 0 204  point32 276 356  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 5
                // the corner above the vertical bar
                object "KView" {
                    ostype 'DUMB'  boolean true  long 32767  short 0
                    short 1  point32 0 340  point32 24 16  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  object "KDrawerList" {
                    short 0  short 0  long 0  long 1
                    byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
                }  long 0  ostype '    '
                    short 0
                }
                // the ruler and the track area scroll together along the bar 'timS'
                object "KRemoteScroller" {
                    ostype 'rulS'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 24 340  byte 4 byte 1
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    ostype '    '  ostype 'timS'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
                    short 1
                    object "TTimeRulerView" {
                        ostype 'trul'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 24 340  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        short 0
                    }
                }
                object "KRemoteScroller" {
                    ostype 'tmSc'  boolean true  long 32767  short 0
                    short 1  point32 24 0  point32 236 340  byte 1 byte 1
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    ostype 'rghS'  ostype 'timS'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
                    short 1
                    object "TTLAttrView" {
                        ostype 'time'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 236 340  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        short 0
                    }
                }
                object "KScrollViewScrollBar" {
                    ostype 'rghS'  boolean true  long 32767  short 0
                    short 1  point32 24 340  point32 236 16  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  long 0  long 0  long 0
                    short 0
                }
                object "KScrollViewScrollBar" {
                    ostype 'timS'  boolean true  long 32767  short 0
                    short 1  point32 260 0  point32 16 340  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  long 0  long 0  long 0
                    short 0
                }
            }
            // the bottom strips: the current time, the strip beside it and the bottom edge
            object "KView" {
                ostype 'SCAL'  boolean true  long 32767  short 0
                short 1  point32 276 0  point32 20 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
                short 1
                // the current time
                object "KEditTime" {
                    ostype 'scCT'  boolean true  long 32767  short 0
                    short 1  point32 2 4  point32 16 96  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 0  short 0
                    short 0
                }
            }
            object "KView" {
                ostype 'TTTT'  boolean true  long 32767  short 0
                short 1  point32 276 204  point32 20 356  byte 4 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
                short 0
            }
            object "KView" {
                ostype 'botS'  boolean true  long 32767  short 0
                short 1  point32 296 0  point32 0 560  byte 4 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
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
    item "Shader Editor" command 9716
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

// The track area's context menu.
resource 'CMNU' 13024 {
    id 13024 title "Tracks"
    item "Time Controller" command 12052
    item "Divisions\x85" command 9371
    item "Frames" command 12153
}

// The ruler's divisions (command 9371 and the label intervals the divisions dialog offers):
// count, then per entry its name and its ticks (1800 a second).
resource 'Xs2n' 5302 {
    short 11
    pstring "1 Frame at 30 fps"  long 60
    pstring "1 Frame at 25 fps"  long 72
    pstring "1/5 Second"  long 360
    pstring "1/2 Second"  long 900
    pstring "1 Second"  long 1800
    pstring "2 Seconds"  long 3600
    pstring "5 Seconds"  long 9000
    pstring "10 Seconds"  long 18000
    pstring "30 Seconds"  long 54000
    pstring "1 Minute"  long 108000
    pstring "5 Minutes"  long 540000
}

// The divisions dialog's and the time controller's texts.
resource 'STR#' 12005 {
    "Divisions"
    "Labels every:"
    "Frame rate:"
    "Snap to frames"
    "OK"
    "Cancel"
    "Time Controller"
    "Loop"
}

// The divisions popup's menu; the dialog fills it from 'Xs2n' 5302.
resource 'CMNU' 12003 {
    id 12003 title "Divisions"
    item "1 Second" command 0
}

// The divisions dialog (command 9371): the label interval 'DIVS', the frame rate 'RATE' (the
// rates of 'n2sX' 6011) and the snap box 'SNAP'.
resource 'View' 12003 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 132 280  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a modal dialog, title 'STR#' 12005/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 12005  short 1
        short 7
        object "KStaticText" {
            ostype 'LDIV'  boolean true  long 32767  short 0
            short 1  point32 14 12  point32 16 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 12005  short 2
            short 0
        }
        object "KPopupView" {
            ostype 'DIVS'  boolean true  long 32767  short 0
            short 1  point32 10 116  point32 22 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 12003  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'LRAT'  boolean true  long 32767  short 0
            short 1  point32 44 12  point32 16 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 12005  short 3
            short 0
        }
        object "TFrameRatePopup" {
            ostype 'RATE'  boolean true  long 32767  short 0
            short 1  point32 40 116  point32 22 62  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KCheckBox" {
            ostype 'SNAP'  boolean true  long 32767  short 0
            short 1  point32 70 116  point32 16 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 12005  short 4
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 96  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 12005  short 5
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 188  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 12005  short 6
            short 0
        }
    }
}

// The time controller (`TTimeControllerWindow`, made once by `InstallTimeLine`): a dockable
// window with the current time 'time', the frame rate 'rate', the loop box 'loop' and the
// transport tools 'tool' ('TBAR' 12006) in a row.
resource 'View' 12006 {
    version 1
    object "TTimeControllerWindow" {
        ostype 'TCWi'  boolean true  long 32767  short 0
        short 1  point32 80 200  point32 26 390  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the face colour behind the controls
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: floating kind, no target, floating and hidden while inactive; title 'STR#'
        // 12005/7
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short 12005  short 7
        short 4
        object "KEditTime" {
            ostype 'time'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 0  short 0
            short 0
        }
        object "TFrameRatePopup" {
            ostype 'rate'  boolean true  long 32767  short 0
            short 1  point32 2 104  point32 22 62  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KCheckBox" {
            ostype 'loop'  boolean true  long 32767  short 0
            short 1  point32 6 172  point32 16 56  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 12005  short 8
            short 0
        }
        object "TToolbarView" {
            ostype 'tool'  boolean true  long 32767  short 0
            short 1  point32 2 232  point32 23 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 12006  ostype '    '
            short 0
        }
    }
}

// The controller's transport tools: the main tool bar's playback tools and their commands, which
// the front document takes.
resource 'TBAR' 12006 {
    pstring "Transport"
    short 6
    short 12057  short 0  short 5345  pstring "Go to Start"
    short 12053  short 0  short 5341  pstring "Play Backward"
    short 12054  short 0  short 5343  pstring "Stop"
    short 12055  short 0  short 5342  pstring "Play"
    short 12060  short 0  short 5346  pstring "Go to End"
    short 12061  short 0  short 5349  pstring "Loop"
}

// The range markers' cursor (and the split bars' moving sideways): a double arrow left and right.
resource 'CURS' 4 {
    image {
        "................"
        "................"
        "................"
        "................"
        "....#......#...."
        "...##......##..."
        "..###......###.."
        ".##############."
        "..###......###.."
        "...##......##..."
        "....#......#...."
        "................"
        "................"
        "................"
        "................"
        "................"
    }
    mask {
        "................"
        "................"
        "................"
        "....#......#...."
        "...##......##..."
        "..###......###.."
        ".##############."
        "################"
        ".##############."
        "..###......###.."
        "...##......##..."
        "....#......#...."
        "................"
        "................"
        "................"
        "................"
    }
    hotspot 7 7
}
