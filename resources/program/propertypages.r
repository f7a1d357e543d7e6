// The pages of the properties palette that this file's table in propertiespalette.r names: the
// general pages (8600 any node, 8601 an object, 8602 a master, 8603 the working box), the
// rendering page (8606) and the behaviours page (8607), and the component pages (8630 deformer,
// 8640 link, 8650 light, 8660 gel, 8670 camera, 8680 shadows). Each page is 260 x 220, the size
// of a tab set's host. Labels and check box titles in 'STR#' 8600. View coordinates are {v, h}.

resource 'STR#' 8600 {
    "Name:"
    "Hidden"
    "Animated"
    "Show motion path"
    "Master:"
    "Casts shadows"
    "Box lines:"
    "Box grid:"
    "Floor shadow:"
    "Grid spacing:"
    "Lines per step:"
    "Snap to grid"
}

// Any node: name, hidden, animated, motion path.
resource 'View' 8600 {
    version 1
    object "TGeneralPage" {
        ostype 'GENE'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 1
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 9 70  point32 22 140  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
        object "KCheckBox" {
            ostype 'CLOK'  boolean true  long 32767  short 0
            short 1  point32 40 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'ANIM'  boolean true  long 32767  short 0
            short 1  point32 62 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 3
            short 0
        }
        object "KCheckBox" {
            ostype 'MOPA'  boolean true  long 32767  short 0
            short 1  point32 84 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 4
            short 0
        }
    }
}

// An object: the general page, its master's name (shown only) and shadow casting.
resource 'View' 8601 {
    version 1
    object "TPrimitiveGeneralPage" {
        ostype 'GENE'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 8
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 1
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 9 70  point32 22 140  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
        object "KCheckBox" {
            ostype 'CLOK'  boolean true  long 32767  short 0
            short 1  point32 40 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'ANIM'  boolean true  long 32767  short 0
            short 1  point32 62 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 3
            short 0
        }
        object "KCheckBox" {
            ostype 'MOPA'  boolean true  long 32767  short 0
            short 1  point32 84 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 4
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 110 8  point32 16 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 5
            short 0
        }
        object "KStaticText" {
            ostype 'MAST'  boolean true  long 32767  short 0
            short 1  point32 110 70  point32 16 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KCheckBox" {
            ostype 'SHDW'  boolean true  long 32767  short 0
            short 1  point32 132 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 6
            short 0
        }
    }
}

// A master: its name.
resource 'View' 8602 {
    version 1
    object "TMasterGeneralPage" {
        ostype 'GENE'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 1
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 9 70  point32 22 140  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
    }
}

// The working box: its three colours (events 1601: applied at once with auto-apply), the grid
// spacing in internal units (0.01 to 1000) and the lines per step (1 to 100).
resource 'View' 8603 {
    version 1
    object "TWorkingBoxGeneralPage" {
        ostype 'WBOX'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 11
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 7
            short 0
        }
        object "TColorButton" {
            ostype 'COLI'  boolean true  long 32767  short 0
            short 1  point32 12 140  point32 14 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 34 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 8
            short 0
        }
        object "TColorButton" {
            ostype 'COLA'  boolean true  long 32767  short 0
            short 1  point32 34 140  point32 14 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 56 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 9
            short 0
        }
        object "TColorButton" {
            ostype 'COLB'  boolean true  long 32767  short 0
            short 1  point32 56 140  point32 14 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 84 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 10
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SPAC'  boolean true  long 32767  short 0
            short 1  point32 81 140  point32 22 70  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0x00010000  long 0x00000290  long 0x03E80000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 112 8  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8600  short 11
            short 0
        }
        object "KEditNumber" {
            ostype 'LINE'  boolean true  long 32767  short 0
            short 1  point32 109 140  point32 22 60  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 3  long 0
            long 5  long 1  long 100
            short 0
        }
        object "KCheckBox" {
            ostype 'SNAP'  boolean true  long 32767  short 0
            short 1  point32 140 8  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 8600  short 12
            short 0
        }
    }
}

// An object's reflection and refraction: the two choosers of 'CLPS' 8606.
resource 'View' 8606 {
    version 1
    object "TRenderingPage" {
        ostype 'REND'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleCompChooserListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 8606  ostype '    '
            short 0
        }
    }
}

// A node's behaviours: the multiple chooser with its list.
resource 'View' 8607 {
    version 1
    object "TBehaviorsPage" {
        ostype 'BERT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TMultipleComponentChooser" {
            ostype 'MCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 252 212  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "TComponentListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 252 212  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// The deformer page: one chooser.
resource 'View' 8630 {
    version 1
    object "TDeformerPage" {
        ostype 'DEFO'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The link page: one chooser.
resource 'View' 8640 {
    version 1
    object "TLinkPage" {
        ostype 'LINK'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The light page: one chooser.
resource 'View' 8650 {
    version 1
    object "TLightPage" {
        ostype 'LITE'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The gel page: one chooser.
resource 'View' 8660 {
    version 1
    object "TGelPage" {
        ostype 'GEL '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The camera page: one chooser.
resource 'View' 8670 {
    version 1
    object "TCameraPage" {
        ostype 'CAME'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The shadow feature page: one chooser.
resource 'View' 8680 {
    version 1
    object "TShadowsPage" {
        ostype 'SHDW'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// One chooser of the rendering page's list.
resource 'View' 8694 {
    version 1
    object "TSingleComponentChooser" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'CLPS' 8606 {
    short 2
    short 8694  pstring "Reflection"  short 0
    short 8694  pstring "Refraction"  short 0
}
