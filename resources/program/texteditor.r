// The 3D text editor 'mtxt' (3D text objects): its descriptor and names, its views, and the
// view tree that the dialog-like modeler windows share.

// 1: the family's name; 2: the name of an object whose text is empty; then the labels of
// 'View' 9500.
resource 'STR#' 9560 {
    "3D Text"
    "Text"
    "Font:"
    "Style:"
    "Size:"
    "Scale %:"
    "Indent:"
    "Shift:"
    "Lead %:"
    "Word:"
    "Letter:"
    "Align:"
    "Left"
    "Centre"
    "Right"
    "Justified"
    "Front bevel"
    "Back bevel"
    "Depth:"
    "Flat"
    "Inward"
    "Outward"
    "Round"
    "Smooth"
    "Bevel height:"
    "Bevel depth:"
}

// The module: the default module window, no menus or tools of its own.
resource 'Modu' 9560 {
    family 'modu' id 'mtxt' name "3D Text" name2 "3D Text Editor" window 0 mbar 0 toolbar 0
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0"
    info "Text, depth and bevels of 3D text" option 0 contextmenu 0 startup 0
}

// The editor's views: the bevel view (the root, which every control's events pass) around the
// text view 'Main' with the text dialog's fields and, in 'lcrs', the bevels and the depth. The
// shared view tree (16103) goes below 'lcrs' when the views are installed.
resource 'View' 9500 {
    version 1
    object "TmtxtView" {
        ostype 'mtxt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 298 334  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TTextDlogSuperView" {
            ostype 'Main'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 290 326  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 21
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 4  point32 14 34  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 3
                short 0
            }
            object "KFontPopupView" {
                ostype 'FONT'  boolean true  long 32767  short 0
                short 1  point32 0 40  point32 22 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 196  point32 14 36  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 4
                short 0
            }
            object "KPopupView" {
                ostype 'STYL'  boolean true  long 32767  short 0
                short 1  point32 0 234  point32 22 92  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "TTextTEView" {
                ostype 'TEXT'  boolean true  long 32767  short 0
                short 1  point32 26 4  point32 60 322  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 1  byte 0  short 0  short -1  short 0
                short 1000  long 0x2000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 94 4  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 5
                short 0
            }
            object "TVNumberText" {
                ostype 'EFSz'  boolean true  long 32767  short 0
                short 1  point32 90 56  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 5  long 0
                long 12  long 1  long 2000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 94 112  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 6
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EScl'  boolean true  long 32767  short 0
                short 1  point32 90 164  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 6553600  long 65536  long 655360000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 94 220  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 7
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EInd'  boolean true  long 32767  short 0
                short 1  point32 90 272  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 4  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 8
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ESft'  boolean true  long 32767  short 0
                short 1  point32 116 56  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 112  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 9
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELea'  boolean true  long 32767  short 0
                short 1  point32 116 164  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 7864320  long 65536  long 655360000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 220  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 10
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EWSp'  boolean true  long 32767  short 0
                short 1  point32 116 272  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 146 4  point32 14 52  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 11
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELSp'  boolean true  long 32767  short 0
                short 1  point32 142 56  point32 22 52  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KGroupView" {
                ostype 'ACls'  boolean true  long 32767  short 0
                short 1  point32 168 0  point32 20 326  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short -1  short 0
                short 5
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 3 4  point32 14 38  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9560  short 12
                    short 0
                }
                object "KRadio" {
                    ostype 'ALft'  boolean true  long 32767  short 0
                    short 1  point32 0 44  point32 18 52  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 13
                    short 0
                }
                object "KRadio" {
                    ostype 'ACtr'  boolean true  long 32767  short 0
                    short 1  point32 0 98  point32 18 62  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 9560  short 14
                    short 0
                }
                object "KRadio" {
                    ostype 'ARgt'  boolean true  long 32767  short 0
                    short 1  point32 0 162  point32 18 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 15
                    short 0
                }
                object "KRadio" {
                    ostype 'AJst'  boolean true  long 32767  short 0
                    short 1  point32 0 220  point32 18 80  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 16
                    short 0
                }
            }
            object "KView" {
                ostype 'lcrs'  boolean true  long 32767  short 0
                short 1  point32 192 0  point32 70 326  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 6
                object "KCheckBox" {
                    ostype 'FChk'  boolean true  long 32767  short 0
                    short 1  point32 0 4  point32 18 96  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 17
                    short 0
                }
                object "KCheckBox" {
                    ostype 'BChk'  boolean true  long 32767  short 0
                    short 1  point32 0 102  point32 18 96  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 18
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 4 204  point32 14 44  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9560  short 19
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'EDpt'  boolean true  long 32767  short 0
                    short 1  point32 0 250  point32 22 60  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 65536  long 0  long 65536000
                    short 0
                }
                object "KView" {
                    ostype 'BvMn'  boolean true  long 32767  short 0
                    short 1  point32 24 0  point32 18 326  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 1
                    object "KGroupView" {
                        ostype 'BvlC'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 18 326  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short -1  short 0
                        short 5
                        object "KRadio" {
                            ostype 'Bvl1'  boolean true  long 32767  short 0
                            short 1  point32 0 4  point32 18 50  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 1  short 9560  short 20
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl2'  boolean true  long 32767  short 0
                            short 1  point32 0 56  point32 18 62  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 21
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl3'  boolean true  long 32767  short 0
                            short 1  point32 0 120  point32 18 70  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 22
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl4'  boolean true  long 32767  short 0
                            short 1  point32 0 192  point32 18 62  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 23
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl5'  boolean true  long 32767  short 0
                            short 1  point32 0 256  point32 18 66  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 24
                            short 0
                        }
                    }
                }
                object "KView" {
                    ostype 'BvM2'  boolean true  long 32767  short 0
                    short 1  point32 46 0  point32 22 326  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 4
                    object "KStaticText" {
                        ostype '    '  boolean true  long 32767  short 0
                        short 1  point32 4 4  point32 14 80  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 9560  short 25
                        short 0
                    }
                    object "TFixedNumberText" {
                        ostype 'Hght'  boolean true  long 32767  short 0
                        short 1  point32 0 86  point32 22 60  byte 4 byte 4
                        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 8192  long 0  long 65536000
                        short 0
                    }
                    object "KStaticText" {
                        ostype '    '  boolean true  long 32767  short 0
                        short 1  point32 4 154  point32 14 76  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 9560  short 26
                        short 0
                    }
                    object "TFixedNumberText" {
                        ostype 'Dpth'  boolean true  long 32767  short 0
                        short 1  point32 0 232  point32 22 60  byte 4 byte 4
                        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 8192  long 0  long 65536000
                        short 0
                    }
                }
            }
        }
    }
}

// The dialog-like modeler windows' view tree (the 3D text editor, the primitive editor, the
// external modelers), below their parameter views: how their values are applied.
resource 'STR#' 16103 {
    "Press Enter to apply the changes."
}

resource 'View' 16103 {
    version 1
    object "KView" {
        ostype 'MDLG'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 322  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'HINT'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 14 314  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 16103  short 1
            short 0
        }
    }
}
