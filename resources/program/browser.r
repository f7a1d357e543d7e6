// The browser window: its module ('Modu' 18000) with the preferences record ('pMAP', 'prfs'
// 18000), its menu ('MBAR' 18500), its window (18000), the view tree in the window's client view
// (18001: the tab view 'TABV' over the host 'HOST' of the pages, the count text 'COUN' below), the
// eight pages (18030-18037, tabs 'TABS' 18001: each page holds its family list 'FAML' above the
// scroller 'FILS' of its file list 'FILL' and the attach point 'ATCH' of its apply panel), the
// lists' text style ('TxSt' 18100), the family name and default comment
// ('STR#' 18050), the item type names ('STR#' 18051) and the pages' default icons (18100-18107
// large, 18110-18117 small; 'cicn' in browsericons.r). View coordinates are {v, h}.

resource 'Modu' 18000 {
    family 'modu' id 'bwsr' name "Browser" name2 "Browser" window 18000 mbar 18500 toolbar 0
    prefmap 18000 prefview 0 prfs 18000 key '****' flags 0 version "1.0" info "Libraries of scenes and components"
    option 0 contextmenu 0 startup 0
}

// The preferences record in its field order: the family folders of the eight pages (lists of full
// paths), columns per family band, view mode, current tab, then the three flags.
resource 'pMAP' 18000 {
    code 'fOBJ' 'str#' long 0 pstring 32 "Object folders"
    code 'fSHD' 'str#' long 0 pstring 32 "Shader folders"
    code 'fDEF' 'str#' long 0 pstring 32 "Deformer folders"
    code 'fBEH' 'str#' long 0 pstring 32 "Behavior folders"
    code 'fLNK' 'str#' long 0 pstring 32 "Link folders"
    code 'fLIT' 'str#' long 0 pstring 32 "Light folders"
    code 'fCAM' 'str#' long 0 pstring 32 "Camera folders"
    code 'fRND' 'str#' long 0 pstring 32 "Render filter folders"
    code 'cols' 'shrt' long 0 pstring 32 "Columns per family"
    code 'vmod' 'shrt' long 0 pstring 32 "View mode"
    code 'ctab' 'shrt' long 0 pstring 32 "Current tab"
    code 'inst' 'bool' long 0 pstring 32 "Scenes as instances"
    code 'shed' 'bool' long 0 pstring 32 "Shaders in the editor"
    code 'adds' 'bool' long 0 pstring 32 "Add saved files"
}

// The defaults: the objects, lights and cameras pages show the starter library beside the program
// (a path that begins with '\' lies in the program's folder; the build writes the library there),
// the other pages have no families; two columns, small icons, the first tab; scenes arrive as their
// top-level nodes, a chosen shader shows in the shader editor, saving leaves the browser alone.
resource 'prfs' 18000 {
    "fOBJ {\r\n s \"\\\\Library\\\\Objects\"\r\n}\r\n" "fSHD {\r\n}\r\n" "fDEF {\r\n}\r\n" "fBEH {\r\n}\r\n"
    "fLNK {\r\n}\r\n" "fLIT {\r\n s \"\\\\Library\\\\Lights\"\r\n}\r\n"
    "fCAM {\r\n s \"\\\\Library\\\\Cameras\"\r\n}\r\n" "fRND {\r\n}\r\n"
    "cols 2\r\n" "vmod 1\r\n" "ctab 1\r\n" "inst 0\r\n" "shed 1\r\n" "adds 0\r\n"
}

resource 'MBAR' 18500 { 81 }

// The browser's commands (18510, opening the selected file, comes from a double click).
resource 'CMNU' 81 {
    id 81 title "Browser"
    item "Add Folder\x85" command 18500
    item "Remove Folder" command 18501
    item "Rescan Folder" command 18502
    separator
    item "File Information\x85" command 18503
    separator
    item "List" command 18504
    item "Small Icons" command 18505
    item "Large Icons" command 18506
    separator
    item "New Item\x85" command 18507
    item "Duplicate" command 18508
    item "Open Shader Lists\x85" command 18509
}

// 1 the family name, 2 the comment shown for a file without one, 3 the count text before a page
// has counted its files.
resource 'STR#' 18050 {
    "Browser"
    "No comment"
    ""
}

// What a library item is, by page ('STR#' 18051 item of the page table).
resource 'STR#' 18051 {
    "Scene"
    "Shader"
    "Light"
    "Camera"
    "Deformer"
    "Behavior"
    "Link"
    "Render filter"
}

// The window: a floating browser with a close box, resizable; title 'STR#' 18050/1.
resource 'View' 18000 {
    version 1
    object "TShellWindow" {
        // its own id: workspaces place it by that, never as another window's state
        ostype 'bwsr'  boolean true  long 32767  short 0
        short 1  point32 80 440  point32 350 440  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // a floating window (in front of the document windows) with a close box, resizable
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 18050  short 1
        short 1
        object "KView" {
            ostype 'CliV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 320 440  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The view tree in the client view: tabs along the top, the pages' host, the count text.
resource 'View' 18001 {
    version 1
    object "KView" {
        ostype 'BRWS'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 320 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "TBrowserTabView" {
            ostype 'TABV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 440  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 18001  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 276 440  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KStaticText" {
            ostype 'COUN'  boolean true  long 32767  short 0
            short 1  point32 302 6  point32 16 428  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18050  short 3
            short 0
        }
    }
}

// The tabs: one page per library kind, each with the small icon of its kind.
resource 'TABS' 18001 {
    short 8
    short 18030  pstring "Objects"  short 18110
    short 18031  pstring "Lights"  short 18112
    short 18032  pstring "Cameras"  short 18113
    short 18033  pstring "Shaders"  short 18111
    short 18034  pstring "Deformers"  short 18114
    short 18035  pstring "Behaviors"  short 18115
    short 18036  pstring "Links"  short 18116
    short 18037  pstring "Render Filters"  short 18117
}

// The objects page.
resource 'View' 18030 {
    version 1
    object "TObjectBrowserPage" {
        ostype 'OBJP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The lights page.
resource 'View' 18031 {
    version 1
    object "TLightBrowserPage" {
        ostype 'LITP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The cameras page.
resource 'View' 18032 {
    version 1
    object "TCameraBrowserPage" {
        ostype 'CAMP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The shaders page.
resource 'View' 18033 {
    version 1
    object "TShaderBrowserPage" {
        ostype 'SHDP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The deformers page.
resource 'View' 18034 {
    version 1
    object "TDeformerBrowserPage" {
        ostype 'DEFP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The behaviors page.
resource 'View' 18035 {
    version 1
    object "TBehaviorBrowserPage" {
        ostype 'BEHP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The links page.
resource 'View' 18036 {
    version 1
    object "TLinkBrowserPage" {
        ostype 'LNKP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The render filters page.
resource 'View' 18037 {
    version 1
    object "TRenderFilterBrowserPage" {
        ostype 'RNDP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 440  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        // The family list: one row of band-wide header cells.
        object "TBrowserFamilyListView" {
            ostype 'FAML'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single selection
            short 1  short 0  short 18  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short 0
        }
        // The file list, scrolled in 'FILS'.
        object "KScrollView" {
            ostype 'FILS'  boolean true  long 32767  short 0
            short 1  point32 24 4  point32 206 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            ostype 'FVSB'  ostype 'FHSB'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TBrowserFileListView" {
                ostype 'FILL'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 0 0  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 51  short 56  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'FVSB'  boolean true  long 32767  short 0
            short 1  point32 24 420  point32 206 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'FHSB'  boolean true  long 32767  short 0
            short 1  point32 230 4  point32 16 416  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'ATCH'  boolean true  long 32767  short 0
            short 1  point32 252 4  point32 24 432  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The text of the family and file lists' cells.
resource 'TxSt' 18100 { style 0 size 8 color 0 0 0 font "Arial" }

// The apply panels below a page's file list: 18054 on the behaviour, deformer and link pages, its
// 'APLY' button (event 3) putting the chosen file's components onto the selected objects; 18053 on
// the shaders page, whose 'APLY' is the shading subsystem's apply button. 'STR#' 18052 holds the
// button's text.
resource 'STR#' 18052 {
    "Apply"
}

resource 'View' 18053 {
    version 1
    object "KView" {
        ostype 'APNL'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 26 432  byte 4 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TShaderApplyButton" {
            ostype 'APLY'  boolean true  long 32767  short 0
            short 1  point32 3 4  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 0  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 18052  short 1
            short 0
        }
    }
}

resource 'View' 18054 {
    version 1
    object "KView" {
        ostype 'APNL'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 26 432  byte 4 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'APLY'  boolean true  long 32767  short 0
            short 1  point32 3 4  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18052  short 1
            short 0
        }
    }
}

// The information dialog of a library file (18011, the browser's command 18503): its name 'NAME'
// and comment 'COMT' (both editable), its type 'TYPE' and its folder 'PATH' under the caption
// 'PTHC'. OK applies a changed name and comment; Cancel (also Escape) changes nothing. Texts in
// 'STR#' 18011: 1 the title, 2-5 the captions, 6 and 7 the buttons.
resource 'STR#' 18011 {
    "File Information"
    "Name:"
    "Type:"
    "Folder:"
    "Comment:"
    "OK"
    "Cancel"
}

resource 'View' 18011 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 204 380  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, freed on close, centred, title 'STR#' 18011/1, the name first
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 18011  short 1
        short 10
        object "KStaticText" {
            ostype 'NAMC'  boolean true  long 32767  short 0
            short 1  point32 15 12  point32 16 72  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18011  short 2
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 12 88  point32 22 280  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
        object "KStaticText" {
            ostype 'TYPC'  boolean true  long 32767  short 0
            short 1  point32 42 12  point32 16 72  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18011  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'TYPE'  boolean true  long 32767  short 0
            short 1  point32 42 88  point32 16 280  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'PTHC'  boolean true  long 32767  short 0
            short 1  point32 64 12  point32 16 72  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18011  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'PATH'  boolean true  long 32767  short 0
            short 1  point32 64 88  point32 32 280  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'COMC'  boolean true  long 32767  short 0
            short 1  point32 105 12  point32 16 72  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18011  short 5
            short 0
        }
        object "KEditText" {
            ostype 'COMT'  boolean true  long 32767  short 0
            short 1  point32 102 88  point32 22 280  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 140 196  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18011  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 140 288  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18011  short 7
            short 0
        }
    }
}

// The Undo and Redo items' name of moving a library file into another family (no menu item
// carries 18601).
resource 'STR ' 18601 { "Move File" }
