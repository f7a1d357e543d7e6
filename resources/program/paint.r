// The two shaders of the paint code: each is a shader component id followed by its block.

// The default paint shader: the base shader of new base shapes (plain white).
resource 'SHAD' 9800 { text "sclr { colr 1,1,1 }" }
// The shader of shapes made with the palette's New button (a mid grey).
resource 'SHAD' 9801 { text "sclr { colr 0.5,0.5,0.5 }" }

// The names of the parameter groups of the shape kinds: rectangle, polygon, oval, region.
resource 'STR#' 9851 { "Rectangle" "Polygon" "Oval" "Region" }
// The display name of a base shape's shader.
resource 'STR#' 9853 { "Base Shader" }

// The paint palette ---------------------------------------------------------------------------------
// Its views are made by name; the paint module and the palette's host hand them the module, the
// lists and the command context. The tools' icons and the layer list's row icons are in icons.r.

// The brush kinds (a column in the brush window): soft brush, screen brush, eraser, no brush.
resource 'TBAR' 17010 {
    pstring "Brush Kinds"
    short 4
    short 9811  short 0  short -1  pstring "Soft Brush"
    short 9812  short 0  short -1  pstring "Screen Brush"
    short 9813  short 0  short -1  pstring "Eraser"
    short 9814  short 0  short -1  pstring "No Brush"
}

// The mapping kinds of the shading panel: own UV (0), box (1), cylindrical (2), spherical (3).
resource 'TBAR' 17011 {
    pstring "Mapping Kinds"
    short 4
    short 9831  short 0  short -1  pstring "Own UV"
    short 9832  short 0  short -1  pstring "Box"
    short 9833  short 0  short -1  pstring "Cylindrical"
    short 9834  short 0  short -1  pstring "Spherical"
}

// The shading panel's list choice ('LAYR') and shape kinds ('SHAP').
resource 'CMNU' 17020 {
    id 17020 title "Layers"
    item "Object" command 0
    item "Master" command 0
}

resource 'CMNU' 17021 {
    id 17021 title "Kind"
    item "Rectangle" command 0
    item "Oval" command 0
    item "Polygon" command 0
    item "Region" command 0
}

// 1: the text of a layer whose shader has no picture, in text style 9250.
resource 'STR#' 9810 {
    "No preview"
}

resource 'TxSt' 9250 { style 0 size 8 color 0x4000 0x4000 0x4000 font "Arial" }

// The shading panel: 1 its title, then its labels and buttons; 17 to 19 the title, message and
// button of alert 9851 ('STR#' 9851 holds the shape kinds' names).
resource 'STR#' 9840 {
    "Shading"
    "Layers of"
    "New"
    "Delete"
    "Forward"
    "Back"
    "Kind"
    "U"
    "V"
    "W"
    "H"
    "Opacity"
    "Angle"
    "Remove Base"
    "Apply"
    ""
    "3D Paint"
    "This object has no layers of its own. Its master's layers are shown."
    "OK"
}

// The mapping panels' texts: the own-UV note, the faces, the box modes, the custom orientation,
// no-normal mapping, the axes.
resource 'STR#' 9841 {
    "The object's own UV spaces place the shapes."
    "XZ+"
    "XZ-"
    "XY+"
    "XY-"
    "YZ+"
    "YZ-"
    "Other"
    "Box"
    "Single Face"
    "Custom orientation"
    "No Normal"
    "X"
    "Y"
    "Z"
    "Other"
}

// The shading panel of the paint palette ('SHAD'): the painted shapes of the current object as
// layers, the current shape's kind, box, opacity and angle, the mapping kind and its panel in 'HOST'.
resource 'View' 9848 {
    version 1
    object "KWindow" {
        ostype 'ShWi'  boolean true  long 32767  short 0
        short 1  point32 80 60  point32 524 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: floating kind, no target, floating, title 'STR#' 9840/1 (its texts are 'STR#' 9840's)
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short 9840  short 1
        short 1
        object "TShadingInfoView" {
            ostype 'SHAD'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 524 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 16
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 6 6  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9840  short 2
                short 0
            }
            object "KPopupView" {
                ostype 'LAYR'  boolean true  long 32767  short 0
                short 1  point32 2 70  point32 22 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 17020  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KView" {
                ostype 'LSTV'  boolean true  long 32767  short 0
                short 1  point32 30 6  point32 146 248  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  object "KDrawerList" {
                    short 0  short 0  long 0  long 1
                    byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
                }  long 0  ostype '    '
                short 1
                object "TShShapeListView" {
                    ostype 'LIST'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 144 246  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0  short 1  short 36  short 246  short 0  short 0  byte 0  byte 0  byte 1
                    short 0
                }
            }
            object "KButton" {
                ostype 'NEW '  boolean true  long 32767  short 0
                short 1  point32 180 6  point32 22 56  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 3
                short 0
            }
            object "KButton" {
                ostype 'DEL '  boolean true  long 32767  short 0
                short 1  point32 180 66  point32 22 56  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 4
                short 0
            }
            object "KButton" {
                ostype 'FWD '  boolean true  long 32767  short 0
                short 1  point32 180 126  point32 22 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 5
                short 0
            }
            object "KButton" {
                ostype 'BACK'  boolean true  long 32767  short 0
                short 1  point32 180 190  point32 22 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 6
                short 0
            }
            object "KView" {
                ostype 'ELEM'  boolean true  long 32767  short 0
                short 1  point32 208 0  point32 128 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 14
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 4 6  point32 16 60  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 7
                    short 0
                }
                object "KPopupView" {
                    ostype 'SHAP'  boolean true  long 32767  short 0
                    short 1  point32 0 70  point32 22 120  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 17021  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 28 6  point32 16 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 8
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'H   '  boolean true  long 32767  short 0
                    short 1  point32 26 28  point32 22 64  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -262144  long 262144
                    short 0
                }
                object "KStaticText" {
                    ostype 'LH  '  boolean true  long 32767  short 0
                    short 1  point32 28 98  point32 16 150  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 16
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 52 6  point32 16 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 9
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'V   '  boolean true  long 32767  short 0
                    short 1  point32 50 28  point32 22 64  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long -262144  long 262144
                    short 0
                }
                object "KStaticText" {
                    ostype 'LV  '  boolean true  long 32767  short 0
                    short 1  point32 52 98  point32 16 150  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 16
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 76 6  point32 16 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 10
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'WDTH'  boolean true  long 32767  short 0
                    short 1  point32 74 28  point32 22 64  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long 0  long 262144
                    short 0
                }
                object "KStaticText" {
                    ostype 'LWD '  boolean true  long 32767  short 0
                    short 1  point32 76 98  point32 16 150  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 16
                    short 0
                }
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 100 6  point32 16 20  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 11
                    short 0
                }
                object "TFixedNumberText" {
                    ostype 'HGTH'  boolean true  long 32767  short 0
                    short 1  point32 98 28  point32 22 64  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1  ostype '    '
                    long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 10  long 0
                    long 0  long 0  long 262144
                    short 0
                }
                object "KStaticText" {
                    ostype 'LHG '  boolean true  long 32767  short 0
                    short 1  point32 100 98  point32 16 150  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9840  short 16
                    short 0
                }
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 340 6  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9840  short 12
                short 0
            }
            object "TFixedNumberText" {
                ostype 'OPAC'  boolean true  long 32767  short 0
                short 1  point32 338 70  point32 22 64  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long 0  long 65536
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 340 140  point32 16 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9840  short 13
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ANGL'  boolean true  long 32767  short 0
                short 1  point32 338 190  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "TShMappingKindView" {
                ostype 'KIND'  boolean true  long 32767  short 0
                short 1  point32 366 6  point32 23 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 17011  ostype '    '
                short 0
            }
            object "KButton" {
                ostype 'PRIM'  boolean true  long 32767  short 0
                short 1  point32 366 150  point32 22 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 14
                short 0
            }
            object "KView" {
                ostype 'HOST'  boolean true  long 32767  short 0
                short 1  point32 392 0  point32 100 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KButton" {
                ostype 'APLY'  boolean true  long 32767  short 0
                short 1  point32 496 190  point32 22 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9840  short 15
                short 0
            }
        }
    }
}

// The panel of a list whose mapping kind is unset (9841 - 1): nothing to set.
resource 'View' 9840 {
    version 1
    object "TMappingParamsView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 48 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// The own-UV panel (mapping kind 0): nothing to set.
resource 'View' 9841 {
    version 1
    object "TMappingParamsView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 48 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 4 6  point32 32 248  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9841  short 1
            short 0
        }
    }
}

// The box panel (mapping kind 1): the unfolded box or a single face, the faces, no-normal mapping.
resource 'View' 9842 {
    version 1
    object "TBoxMappingView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 96 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KGroupView" {
            ostype 'BOXM'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 22 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 2
            object "KRadio" {
                ostype 'box '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 16 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9841  short 9
                short 0
            }
            object "KRadio" {
                ostype 'face'  boolean true  long 32767  short 0
                short 1  point32 2 110  point32 16 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 10
                short 0
            }
        }
        object "KGroupView" {
            ostype 'FACS'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 44 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 14
            object "TIconRadio" {
                ostype 'XZ+ '  boolean true  long 32767  short 0
                short 1  point32 0 4  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 26  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 2
                short 0
            }
            object "TIconRadio" {
                ostype 'XZ- '  boolean true  long 32767  short 0
                short 1  point32 0 66  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 88  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 3
                short 0
            }
            object "TIconRadio" {
                ostype 'XY+ '  boolean true  long 32767  short 0
                short 1  point32 0 128  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 150  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 4
                short 0
            }
            object "TIconRadio" {
                ostype 'XY- '  boolean true  long 32767  short 0
                short 1  point32 0 190  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 212  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 5
                short 0
            }
            object "TIconRadio" {
                ostype 'YZ+ '  boolean true  long 32767  short 0
                short 1  point32 22 4  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 26  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 6
                short 0
            }
            object "TIconRadio" {
                ostype 'YZ- '  boolean true  long 32767  short 0
                short 1  point32 22 66  point32 20 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 88  point32 16 38  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 7
                short 0
            }
            object "TIconRadio" {
                ostype 'OTHR'  boolean true  long 32767  short 0
                short 1  point32 22 128  point32 20 20  byte 4 byte 4
                boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 492
                short 0
            }
            object "KStaticText" {
                ostype 'CUST'  boolean true  long 32767  short 0
                short 1  point32 24 150  point32 16 38  byte 4 byte 4
                boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9841  short 8
                short 0
            }
        }
        object "KCheckBox" {
            ostype 'NONM'  boolean true  long 32767  short 0
            short 1  point32 70 160  point32 16 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 9841  short 12
            short 0
        }
    }
}

// The cylindrical panel (mapping kind 2): the axis.
resource 'View' 9843 {
    version 1
    object "TCylindricalMappingView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 48 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KGroupView" {
            ostype 'DIR '  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 22 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 4
            object "KRadio" {
                ostype 'X   '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 13
                short 0
            }
            object "KRadio" {
                ostype 'Y   '  boolean true  long 32767  short 0
                short 1  point32 2 48  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 14
                short 0
            }
            object "KRadio" {
                ostype 'Z   '  boolean true  long 32767  short 0
                short 1  point32 2 92  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 15
                short 0
            }
            object "KRadio" {
                ostype 'OTHR'  boolean true  long 32767  short 0
                short 1  point32 2 136  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 16
                short 0
            }
        }
        object "KStaticText" {
            ostype 'CUST'  boolean true  long 32767  short 0
            short 1  point32 26 4  point32 16 200  byte 4 byte 4
            boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9841  short 11
            short 0
        }
    }
}

// The spherical panel (mapping kind 3): the axis.
resource 'View' 9844 {
    version 1
    object "TSphericalMappingView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 48 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KGroupView" {
            ostype 'DIR '  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 22 260  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 4
            object "KRadio" {
                ostype 'X   '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 13
                short 0
            }
            object "KRadio" {
                ostype 'Y   '  boolean true  long 32767  short 0
                short 1  point32 2 48  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 14
                short 0
            }
            object "KRadio" {
                ostype 'Z   '  boolean true  long 32767  short 0
                short 1  point32 2 92  point32 16 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 15
                short 0
            }
            object "KRadio" {
                ostype 'OTHR'  boolean true  long 32767  short 0
                short 1  point32 2 136  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9841  short 16
                short 0
            }
        }
        object "KStaticText" {
            ostype 'CUST'  boolean true  long 32767  short 0
            short 1  point32 26 4  point32 16 200  byte 4 byte 4
            boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9841  short 11
            short 0
        }
    }
}

// The palette's alerts ('View' and 'STR#' of one id: title, message, skip box, OK, Cancel), in the
// look of the paint view's. 9851: the object has no layers of its own. 9863: unapplied changes of
// the shading panel are given up (skip box). 9865: a double click on a layer's shader picture (skip
// box). Alert 9864 (a kind change drops the outline) is the shading page's, in shadingpages.r.

resource 'View' 9851 {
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
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9840  short 17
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
            byte 1  byte 0  short 0  short 9840  short 18
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 74 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9840  short 19
            short 0
        }
    }
}

resource 'STR#' 9863 {
    "3D Paint"
    "The changes to this layer have not been applied. Give them up?"
    "Do not ask again"
    "Give Up"
    "Cancel"
}

resource 'View' 9863 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9863  short 1
        short 5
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
            byte 1  byte 0  short 0  short 9863  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9863  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9863  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9863  short 4
            short 0
        }
    }
}

resource 'STR#' 9865 {
    "3D Paint"
    "Edit a layer's shader in the shader editor: drop it there, or drop a shader onto the layer."
    "Do not show this message again"
    "OK"
}

resource 'View' 9865 {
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
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9865  short 1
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
            byte 1  byte 0  short 0  short 9865  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9865  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9865  short 4
            short 0
        }
    }
}

