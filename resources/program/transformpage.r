// The transform page of the properties palette ('View' 8610, `TTransformPage`): the coordinate
// system 'CSYS' ('CMNU' 8610), the length unit 'UNIT' (the 3D units of 'CMNU' 1801), the tool bar
// that switches layouts ('TBAR' 8500: 8500 full, 8501 compact), the full layout 'FULL' (position,
// orientation, size and scaling) and the compact grid 'CPCT'. Labels in 'STR#' 8610. Also alert
// 9367 (a node with behaviours) and dialog 9368 (a linked node). View coordinates are {v, h}.

resource 'STR#' 8610 {
    "Centre:"
    "Hot point:"
    "Angles:"
    "Mirrored"
    "Size:"
    "Scale %:"
    "Proportional"
    "Centre"
    "Hot point"
    "Size"
    "X"
    "Y"
    "Z"
    "Angles"
    "Scale %"
    "1"
    "2"
    "All"
}

resource 'CMNU' 8610 {
    id 8610 title "Coordinates"
    item "World" command 0
    item "Working Box" command 0
    item "Object" command 0
    item "Parent" command 0
}

resource 'CMNU' 8611 {
    id 8611 title "Rotate About"
    item "Hot Point" command 0
    item "Centre" command 0
}

resource 'CMNU' 8612 {
    id 8612 title "Size Keeps"
    item "Centre and Hot Point" command 0
    item "Hot Point" command 0
    item "Centre" command 0
}

// The page's tool bar: the full and the compact layout (tools; icons 'cicn' 8500 and 8501).
resource 'TBAR' 8500 {
    pstring "Transform Layout"
    short 2
    short 8500  short 0  short -1  pstring "Full Layout"
    short 8501  short 0  short -1  pstring "Compact Layout"
}

resource 'View' 8610 {
    version 1
    object "TTransformPage" {
        ostype 'TRNS'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        object "KPopupView" {
            ostype 'CSYS'  boolean true  long 32767  short 0
            short 1  point32 4 8  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8610  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KPopupView" {
            ostype 'UNIT'  boolean true  long 32767  short 0
            short 1  point32 4 134  point32 22 78  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1801  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "TTransPageToolbarView" {
            ostype 'TBAR'  boolean true  long 32767  short 0
            short 1  point32 30 8  point32 23 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 8500  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'FULL'  boolean true  long 32767  short 0
            short 1  point32 56 0  point32 204 366  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            // erased, so that the layout shown after a switch leaves nothing of the other one
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            short 3
            object "TPositionTransformView" {
                ostype 'POS '  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 72 366  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 11
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 2 4  point32 16 76  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 8610  short 1
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'XCEN'  boolean true  long 32767  short 0
                    short 1  point32 0 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'YCEN'  boolean true  long 32767  short 0
                    short 1  point32 0 146  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'ZCEN'  boolean true  long 32767  short 0
                    short 1  point32 0 208  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 24 4  point32 16 76  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 8610  short 2
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'XHP '  boolean true  long 32767  short 0
                    short 1  point32 22 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'YHP '  boolean true  long 32767  short 0
                    short 1  point32 22 146  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'ZHP '  boolean true  long 32767  short 0
                    short 1  point32 22 208  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -2147418112  long 2147418112
                    short 0
                }
                object "TIconButton" {
                    ostype 'HPCN'  boolean true  long 32767  short 0
                    short 1  point32 46 84  point32 20 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 8610  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short -1  short 0
                    short 0
                }
                object "TIconButton" {
                    ostype 'CNHP'  boolean true  long 32767  short 0
                    short 1  point32 46 108  point32 20 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 8611  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short -1  short 0
                    short 0
                }
                object "TIconToggleButton" {
                    ostype 'LOCK'  boolean true  long 32767  short 0
                    short 1  point32 42 146  point32 32 32  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 8612  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 0
                }
            }
            object "TOrientationTransformView" {
                ostype 'ROT '  boolean true  long 32767  short 0
                short 1  point32 74 0  point32 46 366  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 6
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 2 4  point32 16 76  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 8610  short 3
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'PHY '  boolean true  long 32767  short 0
                    short 1  point32 0 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -23592960  long 23592960
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'THET'  boolean true  long 32767  short 0
                    short 1  point32 0 146  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -23592960  long 23592960
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'PSY '  boolean true  long 32767  short 0
                    short 1  point32 0 208  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -23592960  long 23592960
                    short 0
                }
                object "KCheckBox" {
                    ostype 'MIRR'  boolean true  long 32767  short 0
                    short 1  point32 24 4  point32 18 100  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 8610  short 4
                    short 0
                }
                object "KPopupView" {
                    ostype 'COR '  boolean true  long 32767  short 0
                    short 1  point32 22 146  point32 22 118  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 8611  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
            }
            object "TSizeScalingTransformView" {
                ostype 'SZSC'  boolean true  long 32767  short 0
                short 1  point32 122 0  point32 86 366  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 11
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 2 4  point32 16 76  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 8610  short 5
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'XSIZ'  boolean true  long 32767  short 0
                    short 1  point32 0 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long 0  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'YSIZ'  boolean true  long 32767  short 0
                    short 1  point32 0 146  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long 0  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'ZSIZ'  boolean true  long 32767  short 0
                    short 1  point32 0 208  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long 0  long 2147418112
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 24 4  point32 16 76  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 8610  short 6
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'XSCL'  boolean true  long 32767  short 0
                    short 1  point32 22 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 6553600  long 0  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'YSCL'  boolean true  long 32767  short 0
                    short 1  point32 22 146  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 6553600  long 0  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'ZSCL'  boolean true  long 32767  short 0
                    short 1  point32 22 208  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 6553600  long 0  long 2147418112
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'SCAL'  boolean true  long 32767  short 0
                    short 1  point32 44 84  point32 20 56  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 6553600  long 0  long 2147418112
                    short 0
                }
                object "KCheckBox" {
                    ostype 'PROP'  boolean true  long 32767  short 0
                    short 1  point32 45 146  point32 18 118  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 8610  short 7
                    short 0
                }
                object "KPopupView" {
                    ostype 'LOCK'  boolean true  long 32767  short 0
                    short 1  point32 64 84  point32 22 180  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 8612  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
            }
        }
        object "KView" {
            ostype 'CPCT'  boolean true  long 32767  short 0
            short 1  point32 56 0  point32 204 366  byte 4 byte 4
            boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            // erased, so that the layout shown after a switch leaves nothing of the other one
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            short 1
            object "KScrollView" {
                ostype 'SCRL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 204 366  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                ostype '    '  ostype '    '  point32 180 220  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
                short 1
                object "TCompactTransformView" {
                    ostype 'CPVW'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 180 366  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 27
                    object "KStaticText" {
                        ostype 'CENL'  boolean true  long 32767  short 0
                        short 1  point32 2 28  point32 14 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 8
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'HPL '  boolean true  long 32767  short 0
                        short 1  point32 2 90  point32 14 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 9
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'SIZL'  boolean true  long 32767  short 0
                        short 1  point32 2 152  point32 14 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 10
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'XL  '  boolean true  long 32767  short 0
                        short 1  point32 20 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 11
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'YL  '  boolean true  long 32767  short 0
                        short 1  point32 42 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 12
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'ZL  '  boolean true  long 32767  short 0
                        short 1  point32 64 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 13
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'XCEN'  boolean true  long 32767  short 0
                        short 1  point32 18 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'XHP '  boolean true  long 32767  short 0
                        short 1  point32 18 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'XSIZ'  boolean true  long 32767  short 0
                        short 1  point32 18 152  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long 0  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'YCEN'  boolean true  long 32767  short 0
                        short 1  point32 40 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'YHP '  boolean true  long 32767  short 0
                        short 1  point32 40 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'YSIZ'  boolean true  long 32767  short 0
                        short 1  point32 40 152  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long 0  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'ZCEN'  boolean true  long 32767  short 0
                        short 1  point32 62 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'ZHP '  boolean true  long 32767  short 0
                        short 1  point32 62 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -2147418112  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'ZSIZ'  boolean true  long 32767  short 0
                        short 1  point32 62 152  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long 0  long 2147418112
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'ROTL'  boolean true  long 32767  short 0
                        short 1  point32 92 28  point32 14 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 14
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'SCLL'  boolean true  long 32767  short 0
                        short 1  point32 92 90  point32 14 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 15
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'YAWL'  boolean true  long 32767  short 0
                        short 1  point32 110 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 16
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'ROLL'  boolean true  long 32767  short 0
                        short 1  point32 132 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 17
                        short 0
                    }
                    object "KStaticText" {
                        ostype 'OVRL'  boolean true  long 32767  short 0
                        short 1  point32 154 4  point32 14 20  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 8610  short 18
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'PHY '  boolean true  long 32767  short 0
                        short 1  point32 108 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -23592960  long 23592960
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'XSCL'  boolean true  long 32767  short 0
                        short 1  point32 108 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 6553600  long 0  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'THET'  boolean true  long 32767  short 0
                        short 1  point32 130 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -23592960  long 23592960
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'YSCL'  boolean true  long 32767  short 0
                        short 1  point32 130 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 6553600  long 0  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'PSY '  boolean true  long 32767  short 0
                        short 1  point32 152 28  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 0  long -23592960  long 23592960
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'ZSCL'  boolean true  long 32767  short 0
                        short 1  point32 152 90  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 6553600  long 0  long 2147418112
                        short 0
                    }
                    object "TPlainTransformNumberText" {
                        ostype 'SCAL'  boolean true  long 32767  short 0
                        short 1  point32 152 152  point32 20 58  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 1  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 10  long 0
                        long 6553600  long 0  long 2147418112
                        short 0
                    }
                }
            }
        }
    }
}


resource 'STR#' 9367 {
    "Transform"
    "This object has behaviours, which may place it themselves and override the new values."
    "Don't show again"
    "OK"
}

// A node with behaviours: shown before the transform page applies, until 'SKIP' is ticked.
resource 'View' 9367 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 132 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9367/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9367  short 1
        short 3
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9367  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9367  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 96 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9367  short 4
            short 0
        }
    }
}

resource 'STR#' 9368 {
    "Transform"
    "This object is linked to its parent. Take the link off while the new values are applied, or move it through the link?"
    "Through Link"
    "Override Link"
}

// A linked node: 'over' takes the link off for the change and puts it back in place after.
resource 'View' 9368 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'over'  ostype 'cncl'
        }
        short 1  point32 0 0  point32 112 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'over', freed on close, centred, title 'STR#' 9368/1
        short 1  ostype 'over'  byte 0x10  byte 0x30  short 9368  short 1
        short 3
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9368  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 76 158  point32 24 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9368  short 3
            short 0
        }
        object "KButton" {
            ostype 'over'  boolean true  long 32767  short 0
            short 1  point32 76 262  point32 24 86  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9368  short 4
            short 0
        }
    }
}
