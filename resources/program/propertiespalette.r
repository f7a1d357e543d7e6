// The properties palette (command 9312): its window, the container of a tab set, the message
// view, the tab sets, its texts, its alerts and its preference record 'PPal'.
//
// The window 'View' 8500 ('PPWi', floating, 339 x 372 with its caption and frame around the 320 x
// 366 of its views, wide enough for the transform page's three columns and a light's own view;
// title 'STR#' 2102/2) holds the content host 'CONT' (erased before its content draws; it and the
// apply area follow the window's size, so their sizes here are the window's less 36 in height for
// 'CONT', and they lose the caption and frame when the window opens) and
// below it the apply area 'APPN' with the auto-apply box 'AUTO' (event 4) and the buttons
// 'REST' and 'APLY' (event 3). A tab set is a container of 'View' 8501: the tab view 'TABV' and its
// host 'HOST', which takes the shared pages. 'View' 8502 is the message view: 'MESS' (text from
// 'STR#' 8511) centred in the palette. View coordinates are {v, h}.
//
// The pages (view ids of the page cache) and the page class each makes:
//   8600 general (`TGeneralPage`)                8601 general of an object (`TPrimitiveGeneralPage`)
//   8602 general of a master (`TMasterGeneralPage`) 8603 working box (`TWorkingBoxGeneralPage`)
//   8606 rendering (`TRenderingPage`)            8607 behaviours (`TBehaviorsPage`)
//   8610 transform ('TRNS')                      8620 mapping, 8621 shading, 8622 shading of a master
//   8630 deformer (`TDeformerPage`)              8640 link (`TLinkPage`)
//   8650 light (`TLightPage`)                    8660 gel (`TGelPage`)
//   8670 camera (`TCameraPage`)                  8680 shadows (`TShadowsPage`)
//   8690 URL                                     8691 distance (the pair page)
//   8692 extra data ('MISC')                     8693 kept free
// The templates of the transform, mapping, shading, URL, distance and extra-data pages are written
// with those pages; until a page's template exists its tabs are left out of every set.

resource 'STR#' 8512 {
    "Properties Palette"
    "Auto apply"
    "Apply"
    "Revert"
    "Show the edited item in the 3D view"
    "Don't ask before switching auto apply"
}

// The Undo and Redo items' name of an apply (command 9482).
resource 'STR ' 9482 { "Properties" }

// The window title: "Properties" ^ ": " name " (" kind ")"; a pair joins the two names.

resource 'STR#' 8560 {
    "Properties"
    ": "
    " ("
    ")"
    " and "
    "Master"
    "Object"
    "Scene Instance"
    "Light"
    "Camera"
    "Group"
}

// 1: nothing selected; 2: a selection the palette cannot edit (several objects).
resource 'STR#' 8511 {
    "Nothing is selected."
    "Select one object, or two to see their distance."
}

resource 'View' 8500 {
    version 1
    object "TPropertiesPalette" {
        ostype 'PPWi'  boolean true  long 32767  short 0
        short 1  point32 60 560  point32 339 372  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/2
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 2
        short 2
        object "KView" {
            ostype 'CONT'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 303 372  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            // Erased before its content draws: a page that does not fill it never shows the
            // content it replaced.
            object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
            }
            long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'APPN'  boolean true  long 32767  short 0
            short 1  point32 284 0  point32 36 372  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "KCheckBox" {
                ostype 'AUTO'  boolean true  long 32767  short 0
                short 1  point32 9 8  point32 18 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8512  short 2
                short 0
            }
            object "KButton" {
                ostype 'REST'  boolean true  long 32767  short 0
                short 1  point32 6 226  point32 24 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8512  short 4
                short 0
            }
            object "KButton" {
                ostype 'APLY'  boolean true  long 32767  short 0
                short 1  point32 6 296  point32 24 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8512  short 3
                short 0
            }
        }
    }
}

// A tab set: the tab view along the top and the host of its pages below.

resource 'View' 8501 {
    version 1
    object "KView" {
        ostype 'TSET'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 284 366  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "TPropPalTabView" {
            ostype 'TABV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 366  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 260 366  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The message view: the text centred in the content host.

resource 'View' 8502 {
    version 1
    object "KView" {
        ostype 'MSGV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 284 366  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TCenteringView" {
            ostype 'CENT'  boolean true  long 32767  short 0
            short 1  point32 112 23  point32 60 320  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "KStaticText" {
                ostype 'MESS'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 60 320  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  byte 0  short 0  short 8511  short 1
                short 0
            }
        }
    }
}

// The tab sets: count, then per tab the page's view id, its title and its icon (-1 none).

// A primitive instance.
resource 'TABS' 8501 {
    short 10
    short 8601  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8620  pstring "Mapping"  short -1
    short 8621  pstring "Shading"  short -1
    short 8630  pstring "Deformer"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8606  pstring "Rendering"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

// A light.
resource 'TABS' 8502 {
    short 9
    short 8600  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8650  pstring "Light"  short -1
    short 8660  pstring "Gel"  short -1
    short 8680  pstring "Shadows"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

// A camera.
resource 'TABS' 8503 {
    short 7
    short 8600  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8670  pstring "Camera"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

// The working box.
resource 'TABS' 8504 {
    short 1
    short 8603  pstring "Working Box"  short -1
}

// A master with a shading.
resource 'TABS' 8505 {
    short 2
    short 8602  pstring "General"  short -1
    short 8622  pstring "Shading"  short -1
}

// A group.
resource 'TABS' 8506 {
    short 7
    short 8600  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8630  pstring "Deformer"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

// A pair of objects (pair pages only).
resource 'TABS' 8507 {
    short 1
    short 8691  pstring "Distance"  short -1
}

// A primitive instance whose master has its own view.
resource 'TABS' 8508 {
    short 10
    short 8601  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8620  pstring "Mapping"  short -1
    short 8621  pstring "Shading"  short -1
    short 8630  pstring "Deformer"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8606  pstring "Rendering"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

// A master without shading.
resource 'TABS' 8509 {
    short 1
    short 8602  pstring "General"  short -1
}

// A scene instance.
resource 'TABS' 8510 {
    short 7
    short 8601  pstring "General"  short -1
    short 8610  pstring "Transform"  short -1
    short 8630  pstring "Deformer"  short -1
    short 8640  pstring "Link"  short -1
    short 8607  pstring "Behaviors"  short -1
    short 8690  pstring "URL"  short -1
    short 8692  pstring "Extra"  short -1
}

resource 'STR#' 8550 {
    "Properties"
    "Show in view needs auto apply. Switch auto apply on?"
    "Don't ask again"
    "Switch On"
    "Cancel"
}

resource 'View' 8550 {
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
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 8550/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 8550  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 8550  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8550  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 96 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8550  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 96 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8550  short 4
            short 0
        }
    }
}

resource 'STR#' 8551 {
    "Properties"
    "Switching auto apply off also stops showing the edited item in the 3D view. Go on?"
    "Don't ask again"
    "Switch Off"
    "Cancel"
}

resource 'View' 8551 {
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
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 8551/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 8551  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 8551  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8551  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 96 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8551  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 96 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8551  short 4
            short 0
        }
    }
}

resource 'STR#' 8553 {
    "Properties"
    "The object's animated placement will be lost when animation is switched off. Go on?"
    "Don't ask again"
    "Switch Off"
    "Cancel"
}

resource 'View' 8553 {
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
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 8553/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 8553  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 8553  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8553  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 96 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8553  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 96 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8553  short 4
            short 0
        }
    }
}

// The 'PPal' record: the skip flag of alerts 8550 and 8551, auto-apply, show-in-view. The fourth
// word, the skip flag of alert 8553, lasts for the run only and is not kept.
resource 'pMAP' 8520 {
    code 'skip' 'shrt' long 0 pstring 32 "Skip palette alerts"
    code 'auto' 'shrt' long 0 pstring 32 "Auto apply"
    code 'show' 'shrt' long 0 pstring 32 "Show in view"
}

resource 'prfs' 8520 { "skip 0\r\n" "auto 0\r\n" "show 0\r\n" }

// The preferences pane of 'PPal': its three words as check boxes keyed by the map's codes.
resource 'View' 8520 {
    version 1
    object "KView" {
        ostype 'PPal'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 120 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KCheckBox" {
            ostype 'auto'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 18 380  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8512  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'show'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 18 380  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8512  short 5
            short 0
        }
        object "KCheckBox" {
            ostype 'skip'  boolean true  long 32767  short 0
            short 1  point32 60 12  point32 18 380  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8512  short 6
            short 0
        }
    }
}
