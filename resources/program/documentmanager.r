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

// The floating windows are hidden with the other palettes and kept, not freed, when closed. View coordinates are {v, h}.
// The properties palette (command 9312) is 'View' 8500 of propertiespalette.r.
// The camera window (command 4005): the expander 'Expd' (checked: the lens, the navigation and
// the tools shown) and the group 'GRAY' with the camera popup 'CaNa' and its label 'CaNT', the
// positions popup 'Pos ' ('CMNU' 9376), the steps button 'INC ' (event 7) and, in 'ExpG', the lens
// chooser 'COCH', the navigation control (picture 9400) and the camera tool bar 'catl' ('TBAR'
// 9376). Its texts and dialogs are in navigation.r.
resource 'View' 9376 {
    version 1
    object "CameraWindow" {
        ostype 'CaWi'  boolean true  long 32767  short 0
        short 1  point32 60 800  point32 334 200  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/3
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 3
        short 2
        object "KCheckBox" {
            ostype 'Expd'  boolean true  long 32767  short 0
            short 1  point32 4 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9376  short 4
            short 0
        }
        object "KGroupView" {
            ostype 'GRAY'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 280 192  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 18
            short 6
            object "KStaticText" {
                ostype 'CaNT'  boolean true  long 32767  short 0
                short 1  point32 20 6  point32 16 48  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9376  short 1
                short 0
            }
            object "KPopupView" {
                ostype 'CaNa'  boolean true  long 32767  short 0
                short 1  point32 16 56  point32 22 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9380  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 46 6  point32 16 48  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9376  short 2
                short 0
            }
            object "KPopupView" {
                ostype 'Pos '  boolean true  long 32767  short 0
                short 1  point32 42 56  point32 22 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9376  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KButton" {
                ostype 'INC '  boolean true  long 32767  short 0
                short 1  point32 70 56  point32 20 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9376  short 3
                short 0
            }
            object "KView" {
                ostype 'ExpG'  boolean true  long 32767  short 0
                short 1  point32 96 0  point32 184 192  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 3
                object "TCameraCoChView" {
                    ostype 'COCH'  boolean true  long 32767  short 0
                    short 1  point32 0 4  point32 100 184  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 2
                    object "KPopupView" {
                        ostype 'MENU'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 22 184  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                        short 0
                    }
                    object "KView" {
                        ostype 'COVW'  boolean true  long 32767  short 0
                        short 1  point32 26 0  point32 74 184  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        short 0
                    }
                }
                object "TNavigationControl" {
                    ostype 'NAVC'  boolean true  long 32767  short 0
                    short 1  point32 104 20  point32 48 144  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 10  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 9400
                    short 0
                }
                object "TCameraToolView" {
                    ostype 'catl'  boolean true  long 32767  short 0
                    short 1  point32 158 4  point32 23 90  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 9376  ostype '    '
                    short 0
                }
            }
        }
    }
}
// The alignment window (commands 4008 and 9432): the expander 'Expd' (checked: one panel per
// axis), 'AUTO', the group 'GRAY' with the reference buttons and the axis panels 'XAxs', 'YAxs'
// and 'ZAxs' ('View' 9384 each), and 'APLY' (event 3). 'STR#' 9372 holds its texts. The window
// collapses once when made (the expander is checked here), so it is sized for one panel; the
// window fits the group, and Apply moves below it, as the expander shows one panel or three.
resource 'STR#' 9372 {
    "X"
    "Y"
    "Z"
    "Mode"
    "Reference"
    "None"
    "Align"
    "Distribute"
    "Contiguous"
    "Spacing"
    "Min"
    "Max"
    "Center"
    "Side"
    "Hot point"
    "Spacing:"
    "Selection"
    "1st:"
    "2nd:"
    "<"
    ">"
    "All axes"
    "Auto"
    "Apply"
}
resource 'CMNU' 9384 {
    id 9384 title "Axis"
    item "X" command 0
    item "Y" command 0
    item "Z" command 0
}
// One axis panel: the axis popup 'Axis' (collapsed) or the axis's label, the mode choice 'Mode',
// the reference choice 'Ref ' and the spacing 'X   '.
resource 'View' 9384 {
    version 1
    object "KView" {
        ostype 'Panl'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 172 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 8
        object "KPopupView" {
            ostype 'Axis'  boolean true  long 32767  short 0
            short 1  point32 4 8  point32 22 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9384  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'XIcn'  boolean true  long 32767  short 0
            short 1  point32 6 8  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9372  short 1
            short 0
        }
        object "KStaticText" {
            ostype 'YIcn'  boolean true  long 32767  short 0
            short 1  point32 6 8  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9372  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'ZIcn'  boolean true  long 32767  short 0
            short 1  point32 6 8  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9372  short 3
            short 0
        }
        object "KGroupView" {
            ostype 'Mode'  boolean true  long 32767  short 0
            short 1  point32 30 4  point32 112 104  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9372  short 4
            short 5
            object "KRadio" {
                ostype 'None'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9372  short 6
                short 0
            }
            object "KRadio" {
                ostype 'Algn'  boolean true  long 32767  short 0
                short 1  point32 38 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 7
                short 0
            }
            object "KRadio" {
                ostype 'Dist'  boolean true  long 32767  short 0
                short 1  point32 56 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 8
                short 0
            }
            object "KRadio" {
                ostype 'Cont'  boolean true  long 32767  short 0
                short 1  point32 74 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 9
                short 0
            }
            object "KRadio" {
                ostype 'Spce'  boolean true  long 32767  short 0
                short 1  point32 92 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 10
                short 0
            }
        }
        object "KGroupView" {
            ostype 'Ref '  boolean true  long 32767  short 0
            short 1  point32 30 112  point32 112 104  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9372  short 5
            short 5
            object "KRadio" {
                ostype 'Min '  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 11
                short 0
            }
            object "KRadio" {
                ostype 'Max '  boolean true  long 32767  short 0
                short 1  point32 38 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 12
                short 0
            }
            object "KRadio" {
                ostype 'Ctr '  boolean true  long 32767  short 0
                short 1  point32 56 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9372  short 13
                short 0
            }
            object "KRadio" {
                ostype 'Side'  boolean true  long 32767  short 0
                short 1  point32 74 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 14
                short 0
            }
            object "KRadio" {
                ostype 'HotP'  boolean true  long 32767  short 0
                short 1  point32 92 8  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9372  short 15
                short 0
            }
        }
        object "KStaticText" {
            ostype 'SpcL'  boolean true  long 32767  short 0
            short 1  point32 148 8  point32 20 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9372  short 16
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X   '  boolean true  long 32767  short 0
            short 1  point32 146 112  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
    }
}
resource 'View' 9372 {
    version 1
    object "AlignmentWindow" {
        ostype 'AlWi'  boolean true  long 32767  short 0
        short 1  point32 120 560  point32 292 240  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/4
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 4
        short 4
        object "KCheckBox" {
            ostype 'Expd'  boolean true  long 32767  short 0
            short 1  point32 8 8  point32 16 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 9372  short 22
            short 0
        }
        object "KCheckBox" {
            ostype 'AUTO'  boolean true  long 32767  short 0
            short 1  point32 8 124  point32 16 104  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 17  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9372  short 23
            short 0
        }
        object "KGroupView" {
            ostype 'GRAY'  boolean true  long 32767  short 0
            short 1  point32 32 4  point32 220 232  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9372  short 17
            short 9
            object "KStaticText" {
                ostype 'Rf1L'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9372  short 18
                short 0
            }
            object "KButton" {
                ostype 'ac1l'  boolean true  long 32767  short 0
                short 1  point32 18 72  point32 22 24  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9372  short 20
                short 0
            }
            object "KButton" {
                ostype 'ac1r'  boolean true  long 32767  short 0
                short 1  point32 18 100  point32 22 24  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9372  short 21
                short 0
            }
            object "KStaticText" {
                ostype 'Rf2L'  boolean true  long 32767  short 0
                short 1  point32 20 128  point32 20 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9372  short 19
                short 0
            }
            object "KButton" {
                ostype 'ac2l'  boolean true  long 32767  short 0
                short 1  point32 18 170  point32 22 24  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9372  short 20
                short 0
            }
            object "KButton" {
                ostype 'ac2r'  boolean true  long 32767  short 0
                short 1  point32 18 198  point32 22 24  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9372  short 21
                short 0
            }
            object "TAlignIncludeView" {
                ostype 'XAxs'  boolean true  long 32767  short 0
                short 1  point32 44 4  point32 172 220  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 9384  point32 44 4
                short 0
            }
            object "TAlignIncludeView" {
                ostype 'YAxs'  boolean true  long 32767  short 0
                short 1  point32 218 4  point32 172 220  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 9384  point32 218 4
                short 0
            }
            object "TAlignIncludeView" {
                ostype 'ZAxs'  boolean true  long 32767  short 0
                short 1  point32 392 4  point32 172 220  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 9384  point32 392 4
                short 0
            }
        }
        object "KButton" {
            ostype 'APLY'  boolean true  long 32767  short 0
            short 1  point32 260 156  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9372  short 24
            short 0
        }
    }
}
// The find window (command 4009): the text 'NAME', the match mode 'MODE' (its radio ids are
// the modes) and the Find button 'FIND' (event 3). 'STR#' 9375 holds its texts.
resource 'STR#' 9375 {
    "Name:"
    "Find"
    "Name contains"
    "Name starts with"
    "Name ends with"
    "Name is"
    "Match"
}
resource 'View' 9375 {
    version 1
    object "FindAndReplaceWindow" {
        ostype 'FiWi'  boolean true  long 32767  short 0
        short 1  point32 400 800  point32 176 212  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a floating palette with close box, resizable, floating; title 'STR#' 2102/5
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 2102  short 5
        short 4
        object "KStaticText" {
            ostype 'labl'  boolean true  long 32767  short 0
            short 1  point32 10 8  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9375  short 1
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 8 60  point32 22 132  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KGroupView" {
            ostype 'MODE'  boolean true  long 32767  short 0
            short 1  point32 34 8  point32 96 192  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9375  short 7
            short 4
            object "KRadio" {
                ostype 'CONT'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9375  short 3
                short 0
            }
            object "KRadio" {
                ostype 'STRT'  boolean true  long 32767  short 0
                short 1  point32 38 8  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9375  short 4
                short 0
            }
            object "KRadio" {
                ostype 'END '  boolean true  long 32767  short 0
                short 1  point32 56 8  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9375  short 5
                short 0
            }
            object "KRadio" {
                ostype 'IS  '  boolean true  long 32767  short 0
                short 1  point32 74 8  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9375  short 6
                short 0
            }
        }
        object "KButton" {
            ostype 'FIND'  boolean true  long 32767  short 0
            short 1  point32 138 120  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9375  short 2
            short 0
        }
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
