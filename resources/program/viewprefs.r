// The 3D window's preference pages: the interactive preview ('3DAc'), the motion paths ('MPPn')
// and the colours ('CPPn'). Each has its texts (item 1 its name in the preferences), its block's
// parameter map and defaults, and its page ('View' of the same id, a `TViewPrefsPage` whose
// controls carry the fields' keys). A plain popup shows a field's value n as item n + 1; the
// preview popup ('TShadedPreviewPopup') lists the renderer's presets, item n being preset n. The
// render features' page 'RFPn' (9024) is in renderprefs.r. View coordinates are {v, h} in dialog
// units.

// 1: the page's name; 2 to 14: its groups, labels and boxes.
resource 'STR#' 9030 {
    "3D Preview"
    "Preview quality"
    "Shaded preview:"
    "Texture quality:"
    "In the shaded preview"
    "Show textures"
    "Default light"
    "Scene lights"
    "Scene's ambient light"
    "Light cones"
    "Light glows"
    "Interaction"
    "Redraw the whole view while a light is dragged"
    "Collision detection in new 3D views"
}

// 1: the page's name; 2 to 5: its group, labels and note.
resource 'STR#' 9031 {
    "Motion Paths"
    "Motion paths"
    "Style:"
    "Samples:"
    "Paths are computed again when the number of samples changes."
}

// 1: the page's name; 2 to 17: its groups and labels.
resource 'STR#' 9032 {
    "3D Colours"
    "Objects"
    "Lights:"
    "Cameras:"
    "Lights in previews:"
    "Gizmos:"
    "Key marks and ticks:"
    "Views"
    "Grid:"
    "Current plane's grid:"
    "Plane borders:"
    "Production frame:"
    "Preview background:"
    "Drawn in"
    "Motion paths:"
    "Boxes:"
    "Shadows:"
}

// The popups' choices: the item n + 1 stands for the value n.
resource 'CMNU' 14021 {
    id 14021 title "Texture quality"
    item "Low" command 0
    item "Medium" command 0
    item "High" command 0
}

resource 'CMNU' 14022 {
    id 14022 title "Motion path style"
    item "Line" command 0
    item "Line with key marks and ticks" command 0
}

resource 'CMNU' 14023 {
    id 14023 title "Motion path samples"
    item "Fine (300)" command 0
    item "Medium (100)" command 0
    item "Coarse (33)" command 0
}

resource 'CMNU' 14024 {
    id 14024 title "Colour modes"
    item "Object's own colour" command 0
    item "Fixed colour" command 0
    item "Default colour" command 0
}

// The preview popup has no items of its own: its items are the presets.
resource 'CMNU' 14025 {
    id 14025 title "Presets"
}

// '3DAc', in the block's order: the geometry value (texture quality 0 to 2), textures, default
// light, scene lights, whole-view redraw of dragged lights, the chosen preset, the remembered
// preview flags of modes 3, 4 and 5, the scene's ambient light in mode 4, light cones, the
// collision option of new views, light glows.
resource 'pMAP' 9021 {
    code 'Geom' 'long' long 0 pstring 32 "Texture quality"
    code 'TxtM' 'shrt' long 0 pstring 32 "Textures"
    code 'DLit' 'shrt' long 0 pstring 32 "Default light"
    code 'SLit' 'shrt' long 0 pstring 32 "Scene lights"
    code 'FLit' 'shrt' long 0 pstring 32 "Redraw dragged lights"
    code 'Rast' 'shrt' long 0 pstring 32 "Preset"
    code 'PrF3' 'shrt' long 0 pstring 32 "Preview flag 3"
    code 'PrF4' 'shrt' long 0 pstring 32 "Preview flag 4"
    code 'PrF5' 'shrt' long 0 pstring 32 "Preview flag 5"
    code 'Ambi' 'shrt' long 0 pstring 32 "Scene ambient"
    code 'LCnC' 'shrt' long 0 pstring 32 "Light cones"
    code 'Coll' 'bool' long 0 pstring 32 "Collision"
    code 'GdiL' 'shrt' long 0 pstring 32 "Light glows"
}

// The best texture quality, the scene's lights with the default light, the first preset, every
// view's preview shown, no collision detection.
resource 'prfs' 9021 {
    "Geom 2\r\n" "TxtM 1\r\n" "DLit 1\r\n" "SLit 1\r\n" "FLit 0\r\n" "Rast 1\r\n"
    "PrF3 0\r\n" "PrF4 0\r\n" "PrF5 0\r\n" "Ambi 1\r\n" "LCnC 0\r\n" "Coll 0\r\n" "GdiL 0\r\n"
}

// 'MPPn': the style (16-bit), then the sample mode (32-bit).
resource 'pMAP' 9022 {
    code 'MpSt' 'shrt' long 0 pstring 32 "Motion path style"
    code 'MpSm' 'long' long 0 pstring 32 "Motion path samples"
}

resource 'prfs' 9022 { "MpSt 0\r\n" "MpSm 0\r\n" }

// 'CPPn', in the block's order: the colours of lights, cameras, light nodes in previews, the
// grid, the current plane's grid, plane borders, the production frame, the previews' background
// (the renderer's display record), ticks and gizmos; then the colour mode and fixed colour of
// motion paths, boxes and shadows.
resource 'pMAP' 9023 {
    code 'LigC' 'colo' long 0 pstring 32 "Lights"
    code 'CamC' 'colo' long 0 pstring 32 "Cameras"
    code 'LiNC' 'colo' long 0 pstring 32 "Lights in previews"
    code 'Grid' 'colo' long 0 pstring 32 "Grid"
    code 'CGrd' 'colo' long 0 pstring 32 "Current grid"
    code 'Bord' 'colo' long 0 pstring 32 "Borders"
    code 'Fram' 'colo' long 0 pstring 32 "Production frame"
    code 'Back' 'colo' long 0 pstring 32 "Background"
    code 'Tick' 'colo' long 0 pstring 32 "Ticks"
    code 'Gizm' 'colo' long 0 pstring 32 "Gizmos"
    code 'PthM' 'long' long 0 pstring 32 "Path colour mode"
    code 'PthC' 'colo' long 0 pstring 32 "Path colour"
    code 'BoxM' 'long' long 0 pstring 32 "Box colour mode"
    code 'BoxC' 'colo' long 0 pstring 32 "Box colour"
    code 'ShdM' 'long' long 0 pstring 32 "Shadow colour mode"
    code 'ShdC' 'colo' long 0 pstring 32 "Shadow colour"
}

resource 'prfs' 9023 {
    "LigC 1,0.8,0\r\n" "CamC 0,0.6,0\r\n" "LiNC 1,1,1\r\n" "Grid 0.75,0.75,0.75\r\n"
    "CGrd 0,0,1\r\n" "Bord 0.25,0.25,0.25\r\n" "Fram 1,0,0\r\n" "Back 0.6,0.6,0.6\r\n"
    "Tick 0,0,0\r\n" "Gizm 1,0.5,0\r\n" "PthM 1\r\n" "PthC 0,0,1\r\n" "BoxM 0\r\n"
    "BoxC 0,0,0\r\n" "ShdM 1\r\n" "ShdC 0.4,0.4,0.4\r\n"
}

// The pages ------------------------------------------------------------------------------------

resource 'View' 9021 {
    version 1
    object "TViewPrefsPage" {
        ostype '3DAc'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KGroupView" {
            ostype 'qual'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 76 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9030  short 2
            short 4
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 22 12  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9030  short 3
                short 0
            }
            object "TShadedPreviewPopup" {
                ostype 'Rast'  boolean true  long 32767  short 0
                short 1  point32 18 150  point32 22 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14025  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 48 12  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9030  short 4
                short 0
            }
            object "KPopupView" {
                ostype 'Geom'  boolean true  long 32767  short 0
                short 1  point32 44 150  point32 22 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14021  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
        object "KGroupView" {
            ostype 'shad'  boolean true  long 32767  short 0
            short 1  point32 84 0  point32 116 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9030  short 5
            short 6
            object "KCheckBox" {
                ostype 'TxtM'  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 6
                short 0
            }
            object "KCheckBox" {
                ostype 'DLit'  boolean true  long 32767  short 0
                short 1  point32 40 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 7
                short 0
            }
            object "KCheckBox" {
                ostype 'SLit'  boolean true  long 32767  short 0
                short 1  point32 62 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 8
                short 0
            }
            object "KCheckBox" {
                ostype 'Ambi'  boolean true  long 32767  short 0
                short 1  point32 84 12  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 9
                short 0
            }
            object "KCheckBox" {
                ostype 'LCnC'  boolean true  long 32767  short 0
                short 1  point32 18 214  point32 16 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 10
                short 0
            }
            object "KCheckBox" {
                ostype 'GdiL'  boolean true  long 32767  short 0
                short 1  point32 40 214  point32 16 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 11
                short 0
            }
        }
        object "KGroupView" {
            ostype 'intr'  boolean true  long 32767  short 0
            short 1  point32 208 0  point32 70 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9030  short 12
            short 2
            object "KCheckBox" {
                ostype 'FLit'  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 13
                short 0
            }
            object "KCheckBox" {
                ostype 'Coll'  boolean true  long 32767  short 0
                short 1  point32 40 12  point32 16 400  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9030  short 14
                short 0
            }
        }
    }
}

resource 'View' 9022 {
    version 1
    object "TViewPrefsPage" {
        ostype 'MPPn'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KGroupView" {
            ostype 'path'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 76 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9031  short 2
            short 4
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 22 12  point32 14 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9031  short 3
                short 0
            }
            object "KPopupView" {
                ostype 'MpSt'  boolean true  long 32767  short 0
                short 1  point32 18 120  point32 22 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14022  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 48 12  point32 14 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9031  short 4
                short 0
            }
            object "KPopupView" {
                ostype 'MpSm'  boolean true  long 32767  short 0
                short 1  point32 44 120  point32 22 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14023  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 88 4  point32 42 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9031  short 5
            short 0
        }
    }
}

resource 'View' 9023 {
    version 1
    object "TViewPrefsPage" {
        ostype 'CPPn'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 424  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KGroupView" {
            ostype 'objs'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 134 210  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9032  short 2
            short 10
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 3
                short 0
            }
            object "TColorButton" {
                ostype 'LigC'  boolean true  long 32767  short 0
                short 1  point32 18 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 40 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 4
                short 0
            }
            object "TColorButton" {
                ostype 'CamC'  boolean true  long 32767  short 0
                short 1  point32 40 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 62 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 5
                short 0
            }
            object "TColorButton" {
                ostype 'LiNC'  boolean true  long 32767  short 0
                short 1  point32 62 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 84 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 6
                short 0
            }
            object "TColorButton" {
                ostype 'Gizm'  boolean true  long 32767  short 0
                short 1  point32 84 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 106 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 7
                short 0
            }
            object "TColorButton" {
                ostype 'Tick'  boolean true  long 32767  short 0
                short 1  point32 106 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
        }
        object "KGroupView" {
            ostype 'view'  boolean true  long 32767  short 0
            short 1  point32 0 214  point32 134 210  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9032  short 8
            short 10
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 18 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 9
                short 0
            }
            object "TColorButton" {
                ostype 'Grid'  boolean true  long 32767  short 0
                short 1  point32 18 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 40 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 10
                short 0
            }
            object "TColorButton" {
                ostype 'CGrd'  boolean true  long 32767  short 0
                short 1  point32 40 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 62 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 11
                short 0
            }
            object "TColorButton" {
                ostype 'Bord'  boolean true  long 32767  short 0
                short 1  point32 62 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 84 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 12
                short 0
            }
            object "TColorButton" {
                ostype 'Fram'  boolean true  long 32767  short 0
                short 1  point32 84 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 106 12  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 13
                short 0
            }
            object "TColorButton" {
                ostype 'Back'  boolean true  long 32767  short 0
                short 1  point32 106 160  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
        }
        object "KGroupView" {
            ostype 'mode'  boolean true  long 32767  short 0
            short 1  point32 142 0  point32 100 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9032  short 14
            short 9
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 22 12  point32 14 110  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 15
                short 0
            }
            object "KPopupView" {
                ostype 'PthM'  boolean true  long 32767  short 0
                short 1  point32 18 130  point32 22 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "TColorButton" {
                ostype 'PthC'  boolean true  long 32767  short 0
                short 1  point32 22 324  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 48 12  point32 14 110  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 16
                short 0
            }
            object "KPopupView" {
                ostype 'BoxM'  boolean true  long 32767  short 0
                short 1  point32 44 130  point32 22 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "TColorButton" {
                ostype 'BoxC'  boolean true  long 32767  short 0
                short 1  point32 48 324  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 74 12  point32 14 110  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short -1  short 9032  short 17
                short 0
            }
            object "KPopupView" {
                ostype 'ShdM'  boolean true  long 32767  short 0
                short 1  point32 70 130  point32 22 180  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 14024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "TColorButton" {
                ostype 'ShdC'  boolean true  long 32767  short 0
                short 1  point32 74 324  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 0
            }
        }
    }
}
