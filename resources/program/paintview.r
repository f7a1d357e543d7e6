// The paint view module 'shmn' (the 3D windows in which surfaces are painted): its descriptor and
// preferences, the brush window, the options window, its alerts, its popup menu and the names of
// its threads. View coordinates are {v, h}.

// The family's module, never made through the registry (the 3D windows derive from it): it
// carries the paint preferences.
resource 'Modu' 9800 {
    family 'modu' id 'shmn' name " Shading Editor" name2 "3D Paint" window 0 mbar 0 toolbar 0
    prefmap 9800 prefview 0 prfs 9800 key '****' flags 0 version "1.0"
    info "Paints shapes onto the surfaces of objects" option 0 contextmenu 0 startup 0
}

// The preferences record, in its field order: paint timing (2: paint while the mouse moves),
// outline subdivision limit (32 bits each), region mask size, skip the other-paint-mode alert,
// beep on each new brush region (16 bits each).
resource 'pMAP' 9800 {
    code 'ptim' 'long' long 0 pstring 32 "Paint timing"
    code 'sdiv' 'long' long 0 pstring 32 "Subdivision limit"
    code 'msks' 'shrt' long 0 pstring 32 "Mask size"
    code 'skom' 'shrt' long 0 pstring 32 "Skip other mode alert"
    code 'nrbp' 'shrt' long 0 pstring 32 "New region beep"
}

resource 'prfs' 9800 {
    "ptim 2\r\n" "sdiv 4\r\n" "msks 512\r\n" "skom 0\r\n" "nrbp 0\r\n"
}

// 1: the paint thread; 2: the refresh thread.
resource 'STR#' 9871 {
    "Paint"
    "Paint Refresh"
}

// The paint popup menu.
resource 'CMNU' 9810 {
    id 9810 title "Paint"
    item "Paint Instance" command 9843
    item "Paint Master" command 9842
    separator
    item "Bring Shapes to Front" command 9831
    item "Send Shapes to Back" command 9832
}

// The brush window, made once for all paint windows: floating, titled 'STR#' 9850 item 1,
// holding the brush setup panel 'BRSH' (`TShBrushSetupView`): the kind tools 'KIND' ('TBAR'
// 17010), the sliders in 'slid' (hardness in 'NOSC', which the screen brush has not), the
// preview 'PRVW'; the sliders' labels are items 2 to 7.
resource 'STR#' 9850 {
    "Brush"
    "Size"
    "Spacing"
    "Hardness"
    "Flatness"
    "Angle"
    "Opacity"
}

resource 'View' 9850 {
    version 1
    object "KWindow" {
        ostype 'BrWi'  boolean true  long 32767  short 0
        short 1  point32 80 60  point32 154 300  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: floating kind, no target, floating, title 'STR#' 9850/1
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short 9850  short 1
        short 1
        object "TShBrushSetupView" {
            ostype 'BRSH'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 154 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "TShBrushKindView" {
                ostype 'KIND'  boolean true  long 32767  short 0
                short 1  point32 4 4  point32 96 27  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 17010  ostype '    '
                short 0
            }
            object "KView" {
                ostype 'slid'  boolean true  long 32767  short 0
                short 1  point32 4 36  point32 146 184  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 11
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 2 0  point32 16 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9850  short 2
                    short 0
                }
                object "TSlider" {
                    ostype 'SIZE'  boolean true  long 32767  short 0
                    short 1  point32 0 72  point32 20 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 1  long 0  long 65536  long 2621  long 262144
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 26 0  point32 16 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9850  short 3
                    short 0
                }
                object "TSlider" {
                    ostype 'ADVA'  boolean true  long 32767  short 0
                    short 1  point32 24 72  point32 20 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 1  long 0  long 16384  long 0  long 131072
                    short 0
                }
                object "KView" {
                    ostype 'NOSC'  boolean true  long 32767  short 0
                    short 1  point32 48 0  point32 22 182  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 2
                    object "KStaticText" {
                        ostype '    '  boolean true  long 32767  short 0
                        short 1  point32 2 0  point32 16 70  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 9850  short 4
                        short 0
                    }
                    object "TSlider" {
                        ostype 'HARD'  boolean true  long 32767  short 0
                        short 1  point32 0 72  point32 20 110  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 1  long 0  long 32768  long 0  long 65536
                        short 0
                    }
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 74 0  point32 16 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9850  short 5
                    short 0
                }
                object "TSlider" {
                    ostype 'FLAT'  boolean true  long 32767  short 0
                    short 1  point32 72 72  point32 20 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 1  long 0  long 0  long 0  long 65536
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 98 0  point32 16 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9850  short 6
                    short 0
                }
                object "TSlider" {
                    ostype 'ANGL'  boolean true  long 32767  short 0
                    short 1  point32 96 72  point32 20 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 1  long 0  long 0  long -11796480  long 11796480
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 122 0  point32 16 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9850  short 7
                    short 0
                }
                object "TSlider" {
                    ostype 'OPAC'  boolean true  long 32767  short 0
                    short 1  point32 120 72  point32 20 110  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 1  long 0  long 65536  long 0  long 65536
                    short 0
                }
            }
            object "TShBrushPreview" {
                ostype 'PRVW'  boolean true  long 32767  short 0
                short 1  point32 4 224  point32 72 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// The options window of command 9870: 'STR#' 9870 title, message, OK.
resource 'STR#' 9870 {
    "Paint Options"
    "The paint preferences are set on the 3D Paint page of the preferences."
    "OK"
}

resource 'View' 9870 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 110 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9870/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9870  short 1
        short 2
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 40 292  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9870  short 2
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 70 230  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9870  short 3
            short 0
        }
    }
}

// The alerts ('View' and 'STR#' of one id: title, message, skip box, OK, Cancel), in the look of
// the general confirmation 5055 and with its icon. 9861: the brush needs the full render mode
// (OK switches the view to it). 9862: a click on a shape of the other paint mode, with the skip
// box of the preferences' flag. 9866: an instance of a whole scene cannot be painted.

resource 'STR#' 9861 {
    "3D Paint"
    "The brush paints into the rendered picture. Switch this view to full rendering?"
    ""
    "Render"
    "Cancel"
}

resource 'View' 9861 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 130 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9861  short 1
        short 4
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
            byte 1  byte 0  short 0  short 9861  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 72 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9861  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 72 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9861  short 4
            short 0
        }
    }
}

resource 'STR#' 9862 {
    "3D Paint"
    "This shape belongs to the other paint mode. Choose Paint Instance or Paint Master to edit it."
    "Do not show this message again"
    "OK"
}

resource 'View' 9862 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9862  short 1
        short 4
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
            byte 1  byte 0  short 0  short 9862  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9862  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9862  short 4
            short 0
        }
    }
}

resource 'STR#' 9866 {
    "3D Paint"
    "An instance of a whole scene cannot be painted. Open the scene itself to paint its objects."
    ""
    "OK"
}

resource 'View' 9866 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 130 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9866  short 1
        short 3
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
            byte 1  byte 0  short 0  short 9866  short 2
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 72 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9866  short 4
            short 0
        }
    }
}
