// The mapping and shading pages of the properties palette (view ids 8620 mapping, 8621 shading,
// 8622 shading of a master), the mapping page's mode popup 8640 and mode views 8642 (box), 8643
// (cylindrical) and 8644 (spherical), the shape element 8651, their texts and the shape-kind alert.
// Labels in 'STR#' 8562. View coordinates are {v, h}.

resource 'STR#' 8561 {
    "Region"
    "Own UV space"
    "Shape"
}

resource 'STR#' 8562 {
    "All faces"
    "XY +"
    "XZ +"
    "YZ +"
    "XY -"
    "XZ -"
    "YZ -"
    "Aligned"
    "Custom"
    "Phi:"
    "Theta:"
    "Psi:"
    "X axis"
    "Y axis"
    "Z axis"
    "Add"
    "Remove"
    "Edit"
    "Opacity:"
    "H:"
    "V:"
    "Width:"
    "Height:"
}

// The mapping kinds after the object's own UV space, which the page inserts in front when the
// master offers one.
resource 'CMNU' 8640 {
    id 8640 title "Mapping"
    item "Box" command 0
    item "Cylindrical" command 0
    item "Spherical" command 0
}

// The mapping page: the scroller that takes the popup's header and the mode view.
resource 'View' 8620 {
    version 1
    object "TMappingModePage" {
        ostype 'MAPM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 260 366  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 0
        }
    }
}

// Box mapping: the faces, aligned or custom, the custom angles.
resource 'View' 8642 {
    version 1
    object "TBoxMappingModeView" {
        ostype 'BOXM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 170 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KGroupView" {
            ostype 'FACE'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 62 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 7
            object "KRadio" {
                ostype 'FULL'  boolean true  long 32767  short 0
                short 1  point32 4 4  point32 16 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8562  short 1
                short 0
            }
            object "KRadio" {
                ostype 'XY+ '  boolean true  long 32767  short 0
                short 1  point32 24 4  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 2
                short 0
            }
            object "KRadio" {
                ostype 'XZ+ '  boolean true  long 32767  short 0
                short 1  point32 24 70  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 3
                short 0
            }
            object "KRadio" {
                ostype 'YZ+ '  boolean true  long 32767  short 0
                short 1  point32 24 136  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 4
                short 0
            }
            object "KRadio" {
                ostype 'XY- '  boolean true  long 32767  short 0
                short 1  point32 44 4  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 5
                short 0
            }
            object "KRadio" {
                ostype 'XZ- '  boolean true  long 32767  short 0
                short 1  point32 44 70  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 6
                short 0
            }
            object "KRadio" {
                ostype 'YZ- '  boolean true  long 32767  short 0
                short 1  point32 44 136  point32 16 62  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 7
                short 0
            }
        }
        object "KGroupView" {
            ostype 'ALCU'  boolean true  long 32767  short 0
            short 1  point32 66 0  point32 22 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 2
            object "KRadio" {
                ostype 'ALGN'  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8562  short 8
                short 0
            }
            object "KRadio" {
                ostype 'CUST'  boolean true  long 32767  short 0
                short 1  point32 2 100  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 9
                short 0
            }
        }
        object "KView" {
            ostype 'CUSV'  boolean true  long 32767  short 0
            short 1  point32 92 0  point32 74 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 10
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PHY '  boolean true  long 32767  short 0
                short 1  point32 1 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 28 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 11
                short 0
            }
            object "TFixedNumberText" {
                ostype 'THET'  boolean true  long 32767  short 0
                short 1  point32 25 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 52 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 12
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PSY '  boolean true  long 32767  short 0
                short 1  point32 49 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
        }
    }
}

// Cylindrical mapping: the axis or a custom orientation, the custom angles.
resource 'View' 8643 {
    version 1
    object "TSphCylMappingModeView" {
        ostype 'CYLM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 170 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KGroupView" {
            ostype 'ORIE'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 62 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 4
            object "KRadio" {
                ostype 'X   '  boolean true  long 32767  short 0
                short 1  point32 4 4  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8562  short 13
                short 0
            }
            object "KRadio" {
                ostype 'Y   '  boolean true  long 32767  short 0
                short 1  point32 4 100  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 14
                short 0
            }
            object "KRadio" {
                ostype 'Z   '  boolean true  long 32767  short 0
                short 1  point32 24 4  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 15
                short 0
            }
            object "KRadio" {
                ostype 'CUST'  boolean true  long 32767  short 0
                short 1  point32 24 100  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 9
                short 0
            }
        }
        object "KView" {
            ostype 'CUSV'  boolean true  long 32767  short 0
            short 1  point32 92 0  point32 74 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 10
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PHY '  boolean true  long 32767  short 0
                short 1  point32 1 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 28 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 11
                short 0
            }
            object "TFixedNumberText" {
                ostype 'THET'  boolean true  long 32767  short 0
                short 1  point32 25 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 52 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 12
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PSY '  boolean true  long 32767  short 0
                short 1  point32 49 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
        }
    }
}

// Spherical mapping: the axis or a custom orientation, the custom angles.
resource 'View' 8644 {
    version 1
    object "TSphCylMappingModeView" {
        ostype 'SPHM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 170 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KGroupView" {
            ostype 'ORIE'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 62 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 4
            object "KRadio" {
                ostype 'X   '  boolean true  long 32767  short 0
                short 1  point32 4 4  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8562  short 13
                short 0
            }
            object "KRadio" {
                ostype 'Y   '  boolean true  long 32767  short 0
                short 1  point32 4 100  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 14
                short 0
            }
            object "KRadio" {
                ostype 'Z   '  boolean true  long 32767  short 0
                short 1  point32 24 4  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 15
                short 0
            }
            object "KRadio" {
                ostype 'CUST'  boolean true  long 32767  short 0
                short 1  point32 24 100  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8562  short 9
                short 0
            }
        }
        object "KView" {
            ostype 'CUSV'  boolean true  long 32767  short 0
            short 1  point32 92 0  point32 74 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 10
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PHY '  boolean true  long 32767  short 0
                short 1  point32 1 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 28 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 11
                short 0
            }
            object "TFixedNumberText" {
                ostype 'THET'  boolean true  long 32767  short 0
                short 1  point32 25 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 52 8  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 8562  short 12
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PSY '  boolean true  long 32767  short 0
                short 1  point32 49 72  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -23592960  long 23592960
                short 0
            }
        }
    }
}

resource 'STR#' 8503 {
    "No shader"
}

resource 'STR#' 9270 {
    "Shader preview"
}

// The separator between the two ends of a range, also in the paint palette.
resource 'STR#' 9852 {
    " to "
}

// Asked before a shape is turned into a kind that cannot keep its outline; also the paint palette's.
resource 'STR#' 9864 {
    "Shape"
    "The shape's outline will be lost when its kind changes. Change it anyway?"
    "Change"
    "Cancel"
}

resource 'View' 9864 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 110 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9864/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9864  short 1
        short 3
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9864  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 74 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9864  short 4
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 74 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9864  short 3
            short 0
        }
    }
}

// The shape kinds a shape can be given; a region's own item is added in code.
resource 'CMNU' 8651 {
    id 8651 title "Shape"
    item "Rectangle" command 0
    item "Oval" command 0
    item "Polygon" command 0
}

// The shading page of an object: the primer with its buttons, the list of shapes.
resource 'View' 8621 {
    version 1
    object "TShadingPage" {
        ostype 'SHAD'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KView" {
            ostype 'PRIM'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 68 212  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 4
            object "TShadingPagePrimerPreview" {
                ostype 'PRVW'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 64 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KButton" {
                ostype 'ADDP'  boolean true  long 32767  short 0
                short 1  point32 0 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 16
                short 0
            }
            object "KButton" {
                ostype 'REMP'  boolean true  long 32767  short 0
                short 1  point32 22 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 17
                short 0
            }
            object "KButton" {
                ostype 'EDIT'  boolean true  long 32767  short 0
                short 1  point32 44 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 18
                short 0
            }
        }
        object "KSelectableCollViewScroller" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 78 0  point32 182 220  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TPaintShapeListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 182 204  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// The shading page of a master: the primer with its buttons, the list of shapes.
resource 'View' 8622 {
    version 1
    object "TShadingPage" {
        ostype 'SHAD'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KView" {
            ostype 'PRIM'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 68 212  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 4
            object "TShadingPagePrimerPreview" {
                ostype 'PRVW'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 64 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KButton" {
                ostype 'ADDP'  boolean true  long 32767  short 0
                short 1  point32 0 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 16
                short 0
            }
            object "KButton" {
                ostype 'REMP'  boolean true  long 32767  short 0
                short 1  point32 22 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 17
                short 0
            }
            object "KButton" {
                ostype 'EDIT'  boolean true  long 32767  short 0
                short 1  point32 44 76  point32 20 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1701  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 8562  short 18
                short 0
            }
        }
        object "KSelectableCollViewScroller" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 78 0  point32 182 220  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TPaintShapeListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 182 204  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// One shape of the list: its preview, kind, opacity, box and the ranges of the box's fields.
resource 'View' 8651 {
    version 1
    object "TShadingElementView" {
        ostype 'ELEM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 166 190  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 16
        object "TShadingPageElementPreview" {
            ostype 'PRVW'  boolean true  long 32767  short 0
            short 1  point32 2 4  point32 64 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KPopupView" {
            ostype 'SHAP'  boolean true  long 32767  short 0
            short 1  point32 2 72  point32 22 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8651  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 28 72  point32 16 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8562  short 19
            short 0
        }
        object "TSlider" {
            ostype 'OPAC'  boolean true  long 32767  short 0
            short 1  point32 44 72  point32 20 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1502  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 65536  long 0  long 65536
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 73 4  point32 16 42  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8562  short 20
            short 0
        }
        object "TFixedNumberText" {
            ostype 'H   '  boolean true  long 32767  short 0
            short 1  point32 70 48  point32 22 56  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype 'LH  '  boolean true  long 32767  short 0
            short 1  point32 73 108  point32 16 82  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 97 4  point32 16 42  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8562  short 21
            short 0
        }
        object "TFixedNumberText" {
            ostype 'V   '  boolean true  long 32767  short 0
            short 1  point32 94 48  point32 22 56  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1500  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype 'LV  '  boolean true  long 32767  short 0
            short 1  point32 97 108  point32 16 82  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 121 4  point32 16 42  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8562  short 22
            short 0
        }
        object "TFixedNumberText" {
            ostype 'WDTH'  boolean true  long 32767  short 0
            short 1  point32 118 48  point32 22 56  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype 'LWD '  boolean true  long 32767  short 0
            short 1  point32 121 108  point32 16 82  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 145 4  point32 16 42  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8562  short 23
            short 0
        }
        object "TFixedNumberText" {
            ostype 'HGTH'  boolean true  long 32767  short 0
            short 1  point32 142 48  point32 22 56  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1501  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype 'LHG '  boolean true  long 32767  short 0
            short 1  point32 145 108  point32 16 82  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}
