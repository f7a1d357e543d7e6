// The parameter dialogs of the extension interface tests, opened by path in front of the
// program's resource file (which gives the standard OK and Cancel buttons).
// 7700: a dialog window on a block of a "long" ('cont', a number field) and a "bool" ('smth',
// a check box). 7701: a dialog whose check box is mapped to a "long" (refused).
// 7702: the view form, holding a number field 'cont'. 7703: a window that is no parameter dialog.
// 7704: a component view (root 'EDIT', help id 7704). 7705: a chooser with its family name
// 'NAME', popup 'MENU' and container 'COVW'; 7706: the same with a preview 'PRVW' drawn through
// its background adorner 'BGcc'; 7707: a list chooser with a popup and a container; 7708: a
// component view of the tests' probe class, which notes the resources current when it is made.
// 7720: a small component view (root 'EDIT'); 7721: a single chooser section (its popup made by
// the chooser); 7722: a single chooser with a preview, the tree 7723 (the tests' blank preview);
// 'CLPS' 7724: two sections, the second collapsed; 'CLPS' 7725: two entries, the second cut
// inside its title; 7726: a chooser list whose user value names 'CLPS' 7724.
// View coordinates are {v, h}; a window's height includes its title bar.

resource 'STR#' 7700 {
    "Subdivision"
    "Steps:"
    "Smooth"
}

resource 'pMAP' 7700 {
    code 'cont' 'long' long 0 pstring 32 "Steps"
    code 'smth' 'bool' long 0 pstring 32 "Smooth"
}

resource 'View' 7700 {
    version 1
    object "TStdPMAPWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 108 220  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'cont'  byte 0x10  byte 0x30  short 7700  short 1
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 18 12  point32 14 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 7700  short 2
            short 0
        }
        object "KEditNumber" {
            ostype 'cont'  boolean true  long 32767  short 0
            short 1  point32 14 80  point32 22 90  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long -1000  long 1000
            short 0
        }
        object "KCheckBox" {
            ostype 'smth'  boolean true  long 32767  short 0
            short 1  point32 48 12  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 7700  short 3
            short 0
        }
    }
}

// Key and type only: the check box would have to show a whole number.
resource 'PMAP' 7701 {
    code 'smth' code 'long'
}

resource 'View' 7701 {
    version 1
    object "TStdPMAPWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 72 160  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype '    '  byte 0x10  byte 0x30  short 7700  short 1
        short 1
        object "KCheckBox" {
            ostype 'smth'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 7700  short 3
            short 0
        }
    }
}

resource 'pMAP' 7702 {
    code 'cont' 'long' long 0 pstring 32 "Steps"
}

resource 'View' 7702 {
    version 1
    object "TStdPMAPView" {
        ostype 'pane'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KEditNumber" {
            ostype 'cont'  boolean true  long 32767  short 0
            short 1  point32 8 80  point32 22 90  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long -1000  long 1000
            short 0
        }
    }
}

// A plain standard dialog: not a parameter dialog.
resource 'View' 7703 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 72 160  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype '    '  byte 0x10  byte 0x30  short 7700  short 1
        short 0
    }
}

resource 'STR#' 7704 {
    "The chosen component's view"
}

resource 'View' 7704 {
    version 1
    object "TComponentView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 60 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short 7704  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'LABL'  boolean true  long 32767  short 0
            short 1  point32 8 8  point32 16 180  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 7704  short 1
            short 0
        }
    }
}

resource 'View' 7705 {
    version 1
    object "TComponentChooserView" {
        ostype 'CHOO'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 156 296  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KPopupView" {
            ostype 'MENU'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KView" {
            ostype 'COVW'  boolean true  long 32767  short 0
            short 1  point32 52 4  point32 100 288  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

resource 'View' 7706 {
    version 1
    object "TCoChViewWithPrvw" {
        ostype 'CHOO'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 156 296  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 4
        object "KStaticText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KPopupView" {
            ostype 'MENU'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "TCoChPreview" {
            ostype 'PRVW'  boolean true  long 32767  short 0
            short 1  point32 4 180  point32 40 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 64  object "CoChPreviewBGAdorner" { ostype 'BGcc'  byte 1 }
            }  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'COVW'  boolean true  long 32767  short 0
            short 1  point32 52 4  point32 100 288  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

resource 'View' 7707 {
    version 1
    object "ComponentListChooserView" {
        ostype 'CHOO'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 156 296  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KPopupView" {
            ostype 'MENU'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KView" {
            ostype 'COVW'  boolean true  long 32767  short 0
            short 1  point32 52 4  point32 100 288  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

resource 'View' 7708 {
    version 1
    object "TInstanceProbeView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'View' 7720 {
    version 1
    object "TComponentView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 120  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'LABL'  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 16 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 7704  short 1
            short 0
        }
    }
}

resource 'View' 7721 {
    version 1
    object "TSingleComponentChooser" {
        ostype 'SCHO'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'View' 7722 {
    version 1
    object "TSingleCompChooserWithPreview" {
        ostype 'SCHP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 7723  ostype '    '
        short 0
    }
}

resource 'View' 7723 {
    version 1
    object "TSingleBlankPreview" {
        ostype 'PREV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 40  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'CLPS' 7724 {
    short 2
    short 7721  pstring "First"  short 0
    short 7721  pstring "Second"  short 1
}

resource 'CLPS' 7725 {
    short 2
    short 7721  pstring "Whole"  short 0
    short 7721  byte 9  byte 0x41
}

resource 'View' 7726 {
    version 1
    object "TSingleCompChooserListView" {
        ostype 'CLST'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 7724  ostype '    '
        short 0
    }
}
