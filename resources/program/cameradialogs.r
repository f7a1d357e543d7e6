// The new-camera dialogs: 'View' 2603 names a new camera ('lNam'), chooses its camera component
// ('COCH', family 'came') and its placement (the cluster 'POSC': 'RPos' a standard view of 'Posi',
// 'CuCa' where the current camera is, 'AtOr' the origin), and may open a new window on it ('NewP');
// 'View' 2604 offers a camera of the scene ('CaNa') instead ('CLUS': 'NewC', 'OldC'), the new
// camera's settings in 'came'. 'Posi' lists the standard views; the dialogs remove its last three
// items. Then the edit views of an object's link address ('View' 2606) and of its name, class and
// placement ('View' 2607). Texts in 'STR#' 2603. View coordinates are {v, h}.

resource 'STR#' 2603 {
    "New Camera"
    "Name:"
    "Camera"
    "Position"
    "Standard view:"
    "Where the current camera is"
    "At the origin"
    "Open a new window on the camera"
    "OK"
    "Cancel"
    "New Window Camera"
    "A new camera"
    "An existing camera:"
    "URL:"
    "Kind"
    "Link"
    "Anchor"
    "Class:"
    "Position"
    "Rotation"
    "Scale"
    "Mirrored"
    "Cloaked"
    "Animated"
    "Hot point"
    "Axis scale"
    "Uniform"
}

resource 'CMNU' 2603 {
    id 2603 title "Position"
    item "Three-Quarter" command 0
    item "Top" command 0
    item "Bottom" command 0
    item "Right" command 0
    item "Left" command 0
    item "Back" command 0
    item "Front" command 0
    item "Last View" command 0
    item "Saved Position" command 0
    item "Light" command 0
}

resource 'CMNU' 2604 {
    id 2604 title "Cameras"
}

resource 'View' 2603 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default OK, cancel Cancel)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 354 304  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, target 'lNam', freed on close, centred, title 'STR#' 2603/1
        short 1  ostype 'lNam'  byte 0x10  byte 0x30  short 2603  short 1
        short 7
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 13 8  point32 16 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 2
            short 0
        }
        object "KEditText" {
            ostype 'lNam'  boolean true  long 32767  short 0
            short 1  point32 10 70  point32 22 222  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "TComponentChooserView" {
            ostype 'COCH'  boolean true  long 32767  short 0
            short 1  point32 46 8  point32 104 284  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KPopupView" {
                ostype 'MENU'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KView" {
                ostype 'COVW'  boolean true  long 32767  short 0
                short 1  point32 28 0  point32 76 284  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "TCameraPosCluster" {
            ostype 'POSC'  boolean true  long 32767  short 0
            short 1  point32 160 8  point32 96 284  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 4
            short 4
            object "KRadio" {
                ostype 'RPos'  boolean true  long 32767  short 0
                short 1  point32 20 10  point32 14 110  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 2603  short 5
                short 0
            }
            object "KPopupView" {
                ostype 'Posi'  boolean true  long 32767  short 0
                short 1  point32 16 124  point32 22 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2603  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KRadio" {
                ostype 'CuCa'  boolean true  long 32767  short 0
                short 1  point32 46 10  point32 14 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 2603  short 6
                short 0
            }
            object "KRadio" {
                ostype 'AtOr'  boolean true  long 32767  short 0
                short 1  point32 70 10  point32 14 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 2603  short 7
                short 0
            }
        }
        object "KCheckBox" {
            ostype 'NewP'  boolean true  long 32767  short 0
            short 1  point32 262 8  point32 18 284  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 2603  short 8
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 290 120  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 10
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 290 212  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 9
            short 0
        }
    }
}

resource 'View' 2604 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default OK, cancel Cancel)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 414 304  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, target 'lNam', freed on close, centred, title 'STR#' 2603/11
        short 1  ostype 'lNam'  byte 0x10  byte 0x30  short 2603  short 11
        short 4
        object "TNewPersCluster" {
            ostype 'CLUS'  boolean true  long 32767  short 0
            short 1  point32 8 8  point32 72 284  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short -1
            short 3
            object "KRadio" {
                ostype 'NewC'  boolean true  long 32767  short 0
                short 1  point32 8 10  point32 14 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 2603  short 12
                short 0
            }
            object "KRadio" {
                ostype 'OldC'  boolean true  long 32767  short 0
                short 1  point32 36 10  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 2603  short 13
                short 0
            }
            object "KPopupView" {
                ostype 'CaNa'  boolean true  long 32767  short 0
                short 1  point32 32 144  point32 22 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2604  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
        object "KView" {
            ostype 'came'  boolean true  long 32767  short 0
            short 1  point32 86 0  point32 256 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 4
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 3 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 2603  short 2
                short 0
            }
            object "KEditText" {
                ostype 'lNam'  boolean true  long 32767  short 0
                short 1  point32 0 70  point32 22 222  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 31  long 0
                short 0
            }
            object "TComponentChooserView" {
                ostype 'COCH'  boolean true  long 32767  short 0
                short 1  point32 36 8  point32 104 284  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KPopupView" {
                    ostype 'MENU'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 22 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KView" {
                    ostype 'COVW'  boolean true  long 32767  short 0
                    short 1  point32 28 0  point32 76 284  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
            object "TCameraPosCluster" {
                ostype 'POSC'  boolean true  long 32767  short 0
                short 1  point32 150 8  point32 96 284  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2603  short 4
                short 4
                object "KRadio" {
                    ostype 'RPos'  boolean true  long 32767  short 0
                    short 1  point32 20 10  point32 14 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 2603  short 5
                    short 0
                }
                object "KPopupView" {
                    ostype 'Posi'  boolean true  long 32767  short 0
                    short 1  point32 16 124  point32 22 150  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 2603  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KRadio" {
                    ostype 'CuCa'  boolean true  long 32767  short 0
                    short 1  point32 46 10  point32 14 260  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 2603  short 6
                    short 0
                }
                object "KRadio" {
                    ostype 'AtOr'  boolean true  long 32767  short 0
                    short 1  point32 70 10  point32 14 260  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 2603  short 7
                    short 0
                }
            }
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 350 120  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 10
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 350 212  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 9
            short 0
        }
    }
}

resource 'View' 2606 {
    version 1
    object "KEditURLView" {
        ostype 'EURL'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 104 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 14
            short 0
        }
        object "KEditText" {
            ostype 'URL '  boolean true  long 32767  short 0
            short 1  point32 9 50  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KGroupView" {
            ostype 'URLK'  boolean true  long 32767  short 0
            short 1  point32 40 8  point32 60 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2603  short 15
            short 2
            object "KRadio" {
                ostype 'LINE'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 2603  short 16
                short 0
            }
            object "KRadio" {
                ostype 'ANCH'  boolean true  long 32767  short 0
                short 1  point32 38 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 2603  short 17
                short 0
            }
        }
    }
}

resource 'View' 2607 {
    version 1
    object "KEditTransformView" {
        ostype 'ETRF'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 232 290  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 27
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 11 8  point32 16 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 2
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 8 62  point32 22 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 39 8  point32 16 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 18
            short 0
        }
        object "KEditText" {
            ostype 'CLAS'  boolean true  long 32767  short 0
            short 1  point32 36 62  point32 22 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype 'CLAT'  boolean true  long 32767  short 0
            short 1  point32 39 170  point32 16 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 67 8  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 19
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X   '  boolean true  long 32767  short 0
            short 1  point32 64 80  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Y   '  boolean true  long 32767  short 0
            short 1  point32 64 144  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Z   '  boolean true  long 32767  short 0
            short 1  point32 64 208  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 95 8  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 20
            short 0
        }
        object "TFixedNumberText" {
            ostype 'phy '  boolean true  long 32767  short 0
            short 1  point32 92 80  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'thet'  boolean true  long 32767  short 0
            short 1  point32 92 144  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'psy '  boolean true  long 32767  short 0
            short 1  point32 92 208  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 123 8  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 21
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SCAL'  boolean true  long 32767  short 0
            short 1  point32 120 80  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KCheckBox" {
            ostype 'sxyz'  boolean true  long 32767  short 0
            short 1  point32 122 150  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 2603  short 27
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 151 8  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 25
            short 0
        }
        object "TFixedNumberText" {
            ostype 'HPX '  boolean true  long 32767  short 0
            short 1  point32 148 80  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'HPY '  boolean true  long 32767  short 0
            short 1  point32 148 144  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'HPZ '  boolean true  long 32767  short 0
            short 1  point32 148 208  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 179 8  point32 16 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2603  short 26
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SCAX'  boolean true  long 32767  short 0
            short 1  point32 176 80  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SCAY'  boolean true  long 32767  short 0
            short 1  point32 176 144  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SCAZ'  boolean true  long 32767  short 0
            short 1  point32 176 208  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KCheckBox" {
            ostype 'Mirr'  boolean true  long 32767  short 0
            short 1  point32 206 8  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 2603  short 22
            short 0
        }
        object "KCheckBox" {
            ostype 'Cloa'  boolean true  long 32767  short 0
            short 1  point32 206 100  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 2603  short 23
            short 0
        }
        object "KCheckBox" {
            ostype 'Anim'  boolean true  long 32767  short 0
            short 1  point32 206 192  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 2603  short 24
            short 0
        }
    }
}
