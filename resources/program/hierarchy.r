// The hierarchy window's module 'hier': its names, its descriptor with the preferences, its
// menus, the text style of the node names and the node icons it draws.

// 1: the family's name; 2: what follows the module's name in the window's title, the document's
// name going in the place "<<<" ... ">>>" marks.
resource 'STR#' 9350 {
    "Hierarchy"
    " : <<<Untitled>>>"
}

// The window's title.
resource 'STR ' 9330 { "Hierarchy" }

// The module: its window 'View' 15000 (below), its menu bar 'MBAR' 9350, its preferences and
// their pane 'View' 9310.
resource 'Modu' 9300 {
    family 'modu' id 'hier' name "Hierarchy" name2 "Hierarchy" window 15000 mbar 9350 toolbar 0
    prefmap 9300 prefview 9310 prfs 9300 key '****' flags 0 version "1.0" info "The scene's tree"
    option 0 contextmenu 0 startup 0
}

// The preferences record, in its field order: skip flags of alerts 9325, (a word kept), 9327 and
// 9323, centre parents, display mode (32 bits), time line flag, group naming (8 bits).
resource 'pMAP' 9300 {
    code 'sk25' 'shrt' long 0 pstring 32 "Skip alert 9325"
    code 'unus' 'shrt' long 0 pstring 32 "Kept"
    code 'sk27' 'shrt' long 0 pstring 32 "Skip alert 9327"
    code 'sk23' 'shrt' long 0 pstring 32 "Skip alert 9323"
    code 'cntr' 'shrt' long 0 pstring 32 "Centre parents"
    code 'mode' 'long' long 0 pstring 32 "Display mode"
    code 'tlfl' 'shrt' long 0 pstring 32 "Time line"
    code 'grnm' 'bool' long 0 pstring 32 "Name new groups"
}

// The defaults: a tree growing to the right, parents level with their first child.
resource 'prfs' 9300 {
    "sk25 0\r\n" "unus 0\r\n" "sk27 0\r\n" "sk23 0\r\n" "cntr 0\r\n" "mode 1\r\n" "tlfl 0\r\n" "grnm 0\r\n"
}

// The window's menu bar: the display modes, the time line among them (9326 is renamed from
// 'STR#' 9460), as the time line's menu bar offers the way back.
resource 'MBAR' 9350 { 82 }

resource 'CMNU' 82 {
    id 82 title "Hierarchy"
    item "Tree Downwards" command 9324
    item "Tree to the Right" command 9325
    item "Time Line" command 9326
    separator
    item "Centre Parents" command 9327
}

// The hierarchy's popup menu: the display modes, then the tree's commands. Being in the popup set,
// its items also name these commands in the Undo and Redo items. 9326 is renamed from 'STR#' 9460.
resource 'CMNU' 9350 {
    id 9350 title "Hierarchy"
    item "Tree Downwards" command 9324
    item "Tree to the Right" command 9325
    item "Time Line" command 9326
    separator
    item "Centre Parents" command 9327
    separator
    item "New Group" command 9421
    item "Group" command 140
    item "Ungroup" command 141
    item "Explode" command 9422
    item "Open All Groups" command 9423
    item "Close All Groups" command 9425
    separator
    item "Duplicate" command 1060
    item "Duplicate with Symmetry" command 9304
    item "Select All Objects" command 5006
    separator
    item "Casts Shadows" command 144
    item "Casts No Shadows" command 145
    item "Show in All Views" command 9444
    item "Show in No View" command 9417
    item "Show at Level 1" command 9416
    item "Show at Level 3" command 9418
    item "Show at Level 4" command 9419
    item "Motion Path" command 5350
}

// The checks before nodes are cut, cleared or opened: "^0" is the node's name. 9300: a camera
// in use; 9305: a node a window was opened for.
resource 'ALRT' 9300 { rect 80 100 190 500 items 9300 }
resource 'DITL' 9300 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 60 390 text "\"^0\" is the camera of a window or of the scene. It cannot be removed." }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 9305 { rect 80 100 190 500 items 9305 }
resource 'DITL' 9305 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 60 390 text "\"^0\" is open in a window. Close the window first." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Exploding a scene instance that has children of its own ("^0" its name).
resource 'ALRT' 9302 { rect 80 100 190 500 items 9302 }
resource 'DITL' 9302 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 60 390 text "\"^0\" has objects attached to it and cannot be exploded." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The question before scene instances are exploded, with a skip box ('View' 9325): texts 1 the
// title, 2 the message, 3 the box, 4 and 5 the buttons.
resource 'STR#' 9325 {
    "Explode"
    "The selected scene instances will be replaced by copies of their scenes. Continue?"
    "Do not show this message again"
    "OK"
    "Cancel"
}

resource 'View' 9325 {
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
        // window: the alert with a skip box, title 'STR#' 9325/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9325  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 16  point32 40 328  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9325  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 60 16  point32 18 328  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9325  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 94 172  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9325  short 4
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 94 264  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9325  short 5
            short 0
        }
    }
}

// The tree's context menus: nothing selected, one node, several nodes, a selected master.
resource 'CMNU' 13000 {
    id 13000 title "Hierarchy"
    item "New Group" command 9300
    item "New Camera" command 9323
    item "New Light" command 9448
    separator
    item "Paste" command 105
    item "Select All" command 110
}

resource 'CMNU' 13010 {
    id 13010 title "Node"
    item "Open" command 9426
    item "Open in New Window" command 9427
    item "Properties\x85" command 9311
    item "Shader Editor" command 9716
    separator
    item "Cut" command 103
    item "Copy" command 104
    item "Delete" command 106
    separator
    item "Group" command 140
    item "Ungroup" command 141
    separator
    item "Preview Presets" key 27 mark 93
}

resource 'CMNU' 13018 {
    id 13018 title "Nodes"
    item "Cut" command 103
    item "Copy" command 104
    item "Delete" command 106
    separator
    item "Group" command 140
    item "Casts Shadows" command 144
    item "Casts No Shadows" command 145
}

resource 'CMNU' 13022 {
    id 13022 title "Master"
    item "Rename Master\x85" command 9104
    item "Open Instance" command 9105
    item "Open Instance in New Window" command 9106
    item "Open with Modeler\x85" command 9107
    separator
    item "Copy" command 104
}

// The node names.
resource 'TxSt' 3800 { style 0 size 8 color 0 0 0 font "Arial" }

// 5002 a light node (a bulb)
resource 'cicn' 5002 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "..........kkkkk........."
        "........kkyyyyykk......."
        ".......kkyyyyyyykk......"
        ".......kyyyyyyyyyk......"
        "......kyyyyyyyyyyyk....."
        "......kyyyyyyyyyyyk....."
        "......kyyyyyyyyyyyk....."
        "......kyyyyyyyyyyyk....."
        "......kyyyyyyyyyyyk....."
        ".......kyyyyyyyyyk......"
        ".......kkyyyyyyykk......"
        "........kkyyyyykk......."
        ".........kgggggk........"
        ".........kgggggk........"
        ".........kgggggk........"
        ".........kgggggk........"
        ".........kkkkkkk........"
        "........................"
        "........................"
        "........................"
    }
}

// 5006 a closed group (a folder)
resource 'cicn' 5006 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "..kkkkkkkk.............."
        "..kyyyyyyk.............."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kkkkkkkkkkkkkkkkkkkk.."
        "........................"
        "........................"
        "........................"
    }
}

// 5007 an open group (an opened folder)
resource 'cicn' 5007 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "..kkkkkkkk.............."
        "..kyyyyyyk.............."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyyyyyyyyyyyyyyyyyyk.."
        "..kyykkkkkkkkkkkkkkkkkkk"
        "..kyywwwwwwwwwwwwwwwwkw."
        "..kyywwwwwwwwwwwwwwwwkw."
        "..kyyywwwwwwwwwwwwwwwk.."
        "..kyyywwwwwwwwwwwwwwwk.."
        "..kyyywwwwwwwwwwwwwwwk.."
        "..kyyyywwwwwwwwwwwwwwk.."
        "..kyyyywwwwwwwwwwwwwwk.."
        "..kyyyywwwwwwwwwwwwwwk.."
        "..kyyyyywwwwwwwwwwwwyk.."
        "..kkkkkkkkkkkkkkkkkkkk.."
        "........................"
        "........................"
        "........................"
    }
}

// 5010 a camera node (a camera body and its lens)
resource 'cicn' 5010 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "....kkkk.kkkk..........."
        "....kkkk.kkkk..........."
        "....kkkk.kkkk..........."
        "....kkkk.kkkk..........."
        "..kkkkkkkkkkkkkk........"
        "..kggggggggggggk........"
        "..kggggggggggggk....kk.."
        "..kggggggggggggk..kkkk.."
        "..kggggggggggggkkkkkkk.."
        "..kggggggggggggkkkkkkk.."
        "..kggggggggggggkkkkkkk.."
        "..kggggggggggggk..kkkk.."
        "..kggggggggggggk....kk.."
        "..kggggggggggggk........"
        "..kkkkkkkkkkkkkk........"
        "........................"
        "........................"
        "........................"
        "........................"
        "........................"
    }
}


// 5001 the scene's rendering effects (a spotlight beam over a frame)
resource 'cicn' 5001 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "...kkkkkkkkkkkkkkkkkk..."
        "...kbbbbbbbbbbbbbbbbk..."
        "...kbbbbbbbyybbbbbbbk..."
        "...kbbbbbbyyyybbbbbbk..."
        "...kbbbbbyyyyyybbbbbk..."
        "...kbbbbyyyyyyyybbbbk..."
        "...kbbbyyyyyyyyyybbbk..."
        "...kbbyyyyyyyyyyyybbk..."
        "...kbyyyyyyyyyyyyyybk..."
        "...kbyyyywwwwwwyyyybk..."
        "...kbyyywwwwwwwwyyybk..."
        "...kbyyyywwwwwwyyyybk..."
        "...kbbyyyyyyyyyyyybbk..."
        "...kbbbbbbbbbbbbbbbbk..."
        "...kkkkkkkkkkkkkkkkkk..."
        ".........kgggk.........."
        ".........kgggk.........."
        "......kkkkkkkkkkk......."
        "........................"
        "........................"
        "........................"
        "........................"
    }
}


// The master pane's master icons, by the masters' icon ids.
// 5008 a scene master (a stage)
resource 'cicn' 5008 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "...kkkkkkkkkkkkkkkkkk..."
        "...kwwwwwwwwwwwwwwwwk..."
        "...kwwwwwwwwwwwwwwwwk..."
        "...kwwwwwywwwwwwwwwwk..."
        "...kwwwyyyyywwwwwwwwk..."
        "...kwwwyyyyywwwwwwwwk..."
        "...kwwyyyyyyywwwwwwwk..."
        "...kwwwyyyyywwwwwwwwk..."
        "...kwwwyyyyywbbbbbwwk..."
        "...kwwwwwywwwbbbbbwwk..."
        "...kwwwwwwwwwbbbbbwwk..."
        "...kwwwwwwwwwbbbbbwwk..."
        "...kwwwwwwwwwbbbbbwwk..."
        "...kwwwwwwwwwbbbbbwwk..."
        "...kwwwwwwwwwwwwwwwwk..."
        "...kkkkkkkkkkkkkkkkkk..."
        "........................"
        "........................"
        "........................"
        "........................"
    }
}

// 5009 a mesh master (a triangle)
resource 'cicn' 5009 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "...........kk..........."
        "...........kk..........."
        "..........kbbk.........."
        "..........kbbk.........."
        ".........kbbbbk........."
        ".........kbbbbk........."
        "........kbbbbbbk........"
        "........kbbbkbbk........"
        ".......kbbbbkbbbk......."
        ".......kbbbbkbbbk......."
        "......kbbbbbkbbbbk......"
        "......kbbbbbkbbbbk......"
        ".....kbbbbbbkbbbbbk....."
        ".....kbbbbbbkbbbbbk....."
        "....kbbbbbbbkbbbbbbk...."
        "...kkkkkkkkkkkkkkkkkk..."
        "........................"
        "........................"
        "........................"
        "........................"
    }
}

// 5011 a patch surface master (a bent grid)
resource 'cicn' 5011 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "........................"
        "....kk............kk...."
        "....kgkkk......kkkgk...."
        "....kggggkkkkkkggggk...."
        "....kggggkggggkggggk...."
        "....kkgggkggggkgggkk...."
        "....kgkkkkggggkkkkgk...."
        "....kggggkkkkkkggggk...."
        "....kggggkggggkggggk...."
        "....kkgggkggggkgggkk...."
        "....kgkkkkggggkkkkgk...."
        "....kggggkkkkkkggggk...."
        "....kggggkggggkggggk...."
        "....kkgggkggggkgggkk...."
        "......kkkkggggkkkk......"
        "........................"
        "........................"
        "........................"
        "........................"
        "........................"
    }
}

// 5012 a lathed surface master
resource 'cicn' 5012 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "....k..................."
        "....kkkkkk.............."
        "....bbbbkkkk............"
        "....bbbbbbbkkk.........."
        "....bbbbbbbbkkk........."
        "....bbbbbbbbbbkk........"
        "....bbbbbbbbbbbkk......."
        "....bbbbbbbbbbbkk......."
        "....bbbbbbbbbbbbkk......"
        "....bbbbbbbbbbbbbk......"
        "....bbbbbbbbbbbbbkk....."
        "....bbbbbbbbbbbbbkk....."
        "....bbbbbbbbbbbbbbk....."
        "....bbbbbbbbbbbbbbk....."
        "....bbbbbbbbbbbbbbk....."
        "....bbbbbbbbbbbbbbkk...."
        "........................"
        "........................"
        "........................"
        "........................"
    }
}

// 5014 an outline master (a closed curve)
resource 'cicn' 5014 {
    size 24 24
    colors { "." none  "k" 0x000000  "y" 0xFFCC33  "b" 0x3366CC  "w" 0xFFFFFF  "g" 0x808080 }
    rows {
        "........................"
        "........................"
        "........................"
        "........................"
        "........................"
        "...........kk..........."
        ".......kkkkkkkkkk......."
        ".....kkk........kkk....."
        "....kk............kk...."
        "...kk..............kk..."
        "...kk..............kk..."
        "...k................k..."
        "...k................k..."
        "...kk..............kk..."
        "...kk..............kk..."
        "....kk............kk...."
        ".....kkk........kkk....."
        ".......kkkkkkkkkk......."
        "...........kk..........."
        "........................"
        "........................"
        "........................"
        "........................"
        "........................"
    }
}

// The window ------------------------------------------------------------------------------------

// The view tree the module builds in its window's client view: the tab view 'TABV' (tabs of
// 'TABS' 9300) along the top and the host 'HOST' of the shown pane below it. 9301 is the compact
// look's, with a lower strip.
// The standard look.
resource 'View' 9300 {
    version 1
    object "KView" {
        ostype 'HiRt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 360  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "THierarchyTabView" {
            ostype 'TABV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 360  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 9300  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 276 360  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The compact look.
resource 'View' 9301 {
    version 1
    object "KView" {
        ostype 'HiRt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 300 360  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "THierarchyTabView" {
            ostype 'TABV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 20 360  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 9300  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 20 0  point32 280 360  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The tabs: the tree, the masters, the rendering effects; each page holds its pane in a scroll view.
resource 'TABS' 9300 {
    short 3
    short 9302  pstring "Tree"  short -1
    short 9303  pstring "Masters"  short -1
    short 9306  pstring "Effects"  short -1
}

// The tree pane 'hier'.
resource 'View' 9302 {
    version 1
    object "KView" {
        ostype 'P002'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 360  byte 0 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KScrollView" {
            ostype 'HSCR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 260 344  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'VBAR'  ostype 'HBAR'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "THView" {
                ostype 'hier'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 260 344  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'VBAR'  boolean true  long 32767  short 0
            short 1  point32 0 344  point32 260 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'HBAR'  boolean true  long 32767  short 0
            short 1  point32 260 0  point32 16 344  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
    }
}

// The master pane 'Objs'.
resource 'View' 9303 {
    version 1
    object "KView" {
        ostype 'P003'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 360  byte 0 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KScrollView" {
            ostype 'HSCR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 260 344  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'VBAR'  ostype 'HBAR'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "THCIconView" {
                ostype 'Objs'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 260 344  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'VBAR'  boolean true  long 32767  short 0
            short 1  point32 0 344  point32 260 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'HBAR'  boolean true  long 32767  short 0
            short 1  point32 260 0  point32 16 344  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
    }
}

// The rendering-effects pane 'efct'.
resource 'View' 9306 {
    version 1
    object "KView" {
        ostype 'P006'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 360  byte 0 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KScrollView" {
            ostype 'HSCR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 260 344  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'VBAR'  ostype 'HBAR'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "THEView" {
                ostype 'efct'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 260 344  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'VBAR'  boolean true  long 32767  short 0
            short 1  point32 0 344  point32 260 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'HBAR'  boolean true  long 32767  short 0
            short 1  point32 260 0  point32 16 344  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
    }
}

// The hierarchy's window (the module's 'window'): a resizable document window whose client view
// 'CliV' takes the view tree 9300 (or 9301); the tool bar 'tool' and the palette strip 'ShPl' as in
// 'View' 10002. Title 'STR#' 9350/1, then the document's name (`HierWindow::SetTitleName`).
resource 'View' 15000 {
    version 1
    object "HierWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 60  point32 300 400  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box and resizable; title 'STR#' 9350/1
        short 8  ostype '    '  byte 0xC0  byte 0x00  short 9350  short 1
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

// The hierarchy's preferences pane ('Modu' 9300 `prefview`): subview 2 names the fourth display
// mode ('STR#' 9460: 2 with the key-frame engine, 1 without).
resource 'View' 9310 {
    version 1
    object "THierPrefsView" {
        ostype 'HPrf'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 80 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            // id 2
            long 2  boolean true  long 32767  short 0
            short 1  point32 8 8  point32 16 224  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9460  short 1
            short 0
        }
    }
}
