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
        short 1  point32 0 0  point32 250 390  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TTextDlogSuperView" {
            ostype 'Main'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 240 380  byte 4 byte 4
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
                short 1  point32 0 40  point32 22 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 208  point32 14 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 4
                short 0
            }
            object "KPopupView" {
                ostype 'STYL'  boolean true  long 32767  short 0
                short 1  point32 0 248  point32 22 128  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "TTextTEView" {
                ostype 'TEXT'  boolean true  long 32767  short 0
                short 1  point32 26 4  point32 36 372  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 1  byte 0  short 0  short -1  short 0
                short 1000  long 0x2000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 70 4  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 5
                short 0
            }
            object "TVNumberText" {
                ostype 'EFSz'  boolean true  long 32767  short 0
                short 1  point32 66 50  point32 22 44  byte 4 byte 4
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
                short 1  point32 70 98  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 6
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EScl'  boolean true  long 32767  short 0
                short 1  point32 66 144  point32 22 44  byte 4 byte 4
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
                short 1  point32 70 192  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 7
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EInd'  boolean true  long 32767  short 0
                short 1  point32 66 238  point32 22 44  byte 4 byte 4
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
                short 1  point32 70 286  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 8
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ESft'  boolean true  long 32767  short 0
                short 1  point32 66 332  point32 22 44  byte 4 byte 4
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
                short 1  point32 96 4  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 9
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELea'  boolean true  long 32767  short 0
                short 1  point32 92 50  point32 22 44  byte 4 byte 4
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
                short 1  point32 96 98  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 10
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EWSp'  boolean true  long 32767  short 0
                short 1  point32 92 144  point32 22 44  byte 4 byte 4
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
                short 1  point32 96 192  point32 14 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9560  short 11
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELSp'  boolean true  long 32767  short 0
                short 1  point32 92 238  point32 22 44  byte 4 byte 4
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
                short 1  point32 118 0  point32 20 380  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short -1  short 0
                short 5
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 3 4  point32 14 44  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9560  short 12
                    short 0
                }
                object "KRadio" {
                    ostype 'ALft'  boolean true  long 32767  short 0
                    short 1  point32 0 50  point32 18 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 13
                    short 0
                }
                object "KRadio" {
                    ostype 'ACtr'  boolean true  long 32767  short 0
                    short 1  point32 0 124  point32 18 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 9560  short 14
                    short 0
                }
                object "KRadio" {
                    ostype 'ARgt'  boolean true  long 32767  short 0
                    short 1  point32 0 198  point32 18 70  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 15
                    short 0
                }
                object "KRadio" {
                    ostype 'AJst'  boolean true  long 32767  short 0
                    short 1  point32 0 272  point32 18 90  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 16
                    short 0
                }
            }
            object "KView" {
                ostype 'lcrs'  boolean true  long 32767  short 0
                short 1  point32 142 0  point32 70 380  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 6
                object "KCheckBox" {
                    ostype 'FChk'  boolean true  long 32767  short 0
                    short 1  point32 0 4  point32 18 100  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 17
                    short 0
                }
                object "KCheckBox" {
                    ostype 'BChk'  boolean true  long 32767  short 0
                    short 1  point32 0 108  point32 18 100  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9560  short 18
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 4 240  point32 14 50  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9560  short 19
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'EDpt'  boolean true  long 32767  short 0
                    short 1  point32 0 292  point32 22 60  byte 4 byte 4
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
                    short 1  point32 24 0  point32 18 380  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 1
                    object "KGroupView" {
                        ostype 'BvlC'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 18 380  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short -1  short 0
                        short 5
                        object "KRadio" {
                            ostype 'Bvl1'  boolean true  long 32767  short 0
                            short 1  point32 0 4  point32 18 72  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 1  short 9560  short 20
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl2'  boolean true  long 32767  short 0
                            short 1  point32 0 78  point32 18 72  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 21
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl3'  boolean true  long 32767  short 0
                            short 1  point32 0 152  point32 18 72  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 22
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl4'  boolean true  long 32767  short 0
                            short 1  point32 0 226  point32 18 72  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  short 9560  short 23
                            short 0
                        }
                        object "KRadio" {
                            ostype 'Bvl5'  boolean true  long 32767  short 0
                            short 1  point32 0 300  point32 18 72  byte 4 byte 4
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
                    short 1  point32 46 0  point32 22 380  byte 4 byte 4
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
                        short 1  point32 4 164  point32 14 80  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 9560  short 26
                        short 0
                    }
                    object "TFixedNumberText" {
                        ostype 'Dpth'  boolean true  long 32767  short 0
                        short 1  point32 0 246  point32 22 60  byte 4 byte 4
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
        short 1  point32 0 0  point32 24 380  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'HINT'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 14 372  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 16103  short 1
            short 0
        }
    }
}
