// Workspaces: the presets and the dialogs that save a workspace and delete saved ones (the
// workspace menu is in menus.r).

// The base name of saved workspaces (item 1; the save dialog proposes it followed by a number)
// and the texts of the two dialogs.
resource 'STR#' 1703 {
    "Workspace "
    "Save Workspace"
    "Name:"
    "OK"
    "Cancel"
    "Delete Workspace"
    "Delete"
}

// Presets in the manager's token text. A name "@W" and a name is listed under that name; any
// other name beginning with "@" belongs to another platform and is dropped. The first preset
// that fits the screen becomes "System Palettes" and "Default Document": the largest first.
//
// Every preset maximises the frame, docks the main tool bar and the 3D window's planes window
// ("Planes") along its top and the tools ("Tools", the group of 'TBAR' 3001, 5000 and 3002)
// along its left side, and keeps the floating palettes hidden until they are asked for, each
// placed (relative to the frame) along the screen's right edge, below the menu bar and apart
// from the others: the properties palette at the top, the camera window (expanded) below it,
// the alignment window (at its collapsed size) to the camera window's left, with the find window
// to its left and their bottoms in line; on the smallest screen the camera window covers the
// palette's lower part and the find window the alignment window's left edge. The thread monitor and the
// browser, opened at start-up, stay shown: a window of the program without a state in the preset
// would be hidden. The browser floats in front of the document windows: it stands in the frame's
// lower right corner, over the lower right corner of a new scene's 3D view (the front of its
// floor), clear of the windows' captions, edges and corners (where a click brings a window
// forward), of the middle of the view and of the status bar (on the smallest screen, below the
// monitor). The presets hold no document window: a
// new document keeps the windows it opens with.
resource 'prwk' 1 {
    text "wlst {\r\n"
    text " work {\r\n"
    text "  name \"@WLarge Screen\"\r\n"
    text "  wind {\r\n"
    text "   winf {\r\n"
    text "    type 1347442537\r\n"  // properties palette 'PPWi'
    text "    locH 900\r\n    locV 64\r\n    sizH 372\r\n    sizV 339\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1130452841\r\n"  // camera window 'CaWi'
    text "    locH 1072\r\n    locV 404\r\n    sizH 200\r\n    sizV 334\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1097619305\r\n"  // alignment window 'AlWi'
    text "    locH 824\r\n    locV 400\r\n    sizH 240\r\n    sizV 292\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1181308777\r\n"  // find window 'FiWi'
    text "    locH 604\r\n    locV 516\r\n    sizH 212\r\n    sizV 176\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 22000\r\n"  // thread monitor, shown where it opens in the frame
    text "    locH 60\r\n    locV 60\r\n    sizH 420\r\n    sizV 220\r\n"
    text "    flot 0\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 18000\r\n"  // the browser, opened at start-up, shown at the lower right
    text "    locH 804\r\n    locV 630\r\n    sizH 440\r\n    sizV 350\r\n"
    text "    flot 1\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "  }\r\n"
    text "  afrb 1004\r\n  afrl 20\r\n  afrr 1260\r\n  afrt 20\r\n  apst 2\r\n"
    text "  sszh 1280\r\n  sszv 1024\r\n  vers 350\r\n  TbSt 0\r\n  TbSw 1\r\n"
    text "  dock {\r\n"
    text "   lock 0\r\n"
    text "   name \"Main\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,8,75,420\r\n    dbnd 0,0,21,480\r\n    nbnd 48,8,75,420\r\n   }\r\n"
    text "   name \"Tools\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 1\r\n    lsts 1\r\n"
    text "    ubnd 84,8,300,37\r\n    dbnd 0,0,200,23\r\n    nbnd 84,8,300,37\r\n   }\r\n"
    text "   name \"Planes\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,430,79,459\r\n    dbnd 0,0,31,29\r\n    nbnd 48,430,79,459\r\n   }\r\n"
    text "  }\r\n"
    text " }\r\n"
    text " work {\r\n"
    text "  name \"@WStandard\"\r\n"
    text "  wind {\r\n"
    text "   winf {\r\n"
    text "    type 1347442537\r\n"  // properties palette 'PPWi'
    text "    locH 644\r\n    locV 64\r\n    sizH 372\r\n    sizV 339\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1130452841\r\n"  // camera window 'CaWi'
    text "    locH 816\r\n    locV 404\r\n    sizH 200\r\n    sizV 334\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1097619305\r\n"  // alignment window 'AlWi'
    text "    locH 568\r\n    locV 400\r\n    sizH 240\r\n    sizV 292\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1181308777\r\n"  // find window 'FiWi'
    text "    locH 348\r\n    locV 516\r\n    sizH 212\r\n    sizV 176\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 22000\r\n"  // thread monitor, shown where it opens in the frame
    text "    locH 60\r\n    locV 60\r\n    sizH 420\r\n    sizV 220\r\n"
    text "    flot 0\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 18000\r\n"  // the browser, opened at start-up, shown at the lower right
    text "    locH 548\r\n    locV 380\r\n    sizH 440\r\n    sizV 350\r\n"
    text "    flot 1\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "  }\r\n"
    text "  afrb 748\r\n  afrl 20\r\n  afrr 1004\r\n  afrt 20\r\n  apst 2\r\n"
    text "  sszh 1024\r\n  sszv 768\r\n  vers 350\r\n  TbSt 0\r\n  TbSw 1\r\n"
    text "  dock {\r\n"
    text "   lock 0\r\n"
    text "   name \"Main\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,8,75,420\r\n    dbnd 0,0,21,480\r\n    nbnd 48,8,75,420\r\n   }\r\n"
    text "   name \"Tools\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 1\r\n    lsts 1\r\n"
    text "    ubnd 84,8,300,37\r\n    dbnd 0,0,200,23\r\n    nbnd 84,8,300,37\r\n   }\r\n"
    text "   name \"Planes\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,430,79,459\r\n    dbnd 0,0,31,29\r\n    nbnd 48,430,79,459\r\n   }\r\n"
    text "  }\r\n"
    text " }\r\n"
    text " work {\r\n"
    text "  name \"@WSmall Screen\"\r\n"
    text "  wind {\r\n"
    text "   winf {\r\n"
    text "    type 1347442537\r\n"  // properties palette 'PPWi'
    text "    locH 260\r\n    locV 64\r\n    sizH 372\r\n    sizV 339\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1130452841\r\n"  // camera window 'CaWi'
    text "    locH 432\r\n    locV 140\r\n    sizH 200\r\n    sizV 334\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1097619305\r\n"  // alignment window 'AlWi'
    text "    locH 164\r\n    locV 160\r\n    sizH 240\r\n    sizV 292\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 1181308777\r\n"  // find window 'FiWi'
    text "    locH 4\r\n    locV 296\r\n    sizH 212\r\n    sizV 176\r\n"
    text "    flot 1\r\n    shwn 0\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 22000\r\n"  // thread monitor, shown where it opens in the frame
    text "    locH 60\r\n    locV 60\r\n    sizH 420\r\n    sizV 220\r\n"
    text "    flot 0\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "   winf {\r\n"
    text "    type 18000\r\n"  // the browser, opened at start-up, shown below the thread monitor
    text "    locH 180\r\n    locV 100\r\n    sizH 440\r\n    sizV 350\r\n"
    text "    flot 1\r\n    shwn 1\r\n    stat 1\r\n"
    text "   }\r\n"
    text "  }\r\n"
    text "  afrb 460\r\n  afrl 20\r\n  afrr 620\r\n  afrt 20\r\n  apst 2\r\n"
    text "  sszh 640\r\n  sszv 480\r\n  vers 350\r\n  TbSt 0\r\n  TbSw 1\r\n"
    text "  dock {\r\n"
    text "   lock 0\r\n"
    text "   name \"Main\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,8,75,420\r\n    dbnd 0,0,21,480\r\n    nbnd 48,8,75,420\r\n   }\r\n"
    text "   name \"Tools\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 1\r\n    lsts 1\r\n"
    text "    ubnd 84,8,300,37\r\n    dbnd 0,0,200,23\r\n    nbnd 84,8,300,37\r\n   }\r\n"
    text "   name \"Planes\"\r\n"
    text "   dwin {\r\n    shwn 1\r\n    dsts 2\r\n    lsts 2\r\n"
    text "    ubnd 48,430,79,459\r\n    dbnd 0,0,31,29\r\n    nbnd 48,430,79,459\r\n   }\r\n"
    text "  }\r\n"
    text " }\r\n"
    text "}\r\n"
}

// The save dialog: the name field 'NAME' (the static text's fields with no text, 31 characters,
// single line), confirmed with 'ok  ' or left with 'cncl'; both buttons send event 34.
resource 'View' 10005 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (the one that keeps an empty name
        // from being confirmed, before the dialog's: modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 2
        object "TWSSaveDlgBehavior" {
            ostype 'wssv'  boolean true  long 32767
        }
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 108 276  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'NAME', freed on close, centred, title 'STR#' 1703/2
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 1703  short 2
        short 4

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 15 12  point32 16 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1703  short 3
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 12 66  point32 22 198  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 50 94  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 4
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 50 184  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 5
            short 0
        }
    }
}

// The manage dialog: the saved workspaces in 'LIST' (a text list: rows, columns, row height,
// column width, line thicknesses, lines between rows and columns, single selection; then the
// default text style and the font flag); 'ok  ' deletes the selected one, 'cncl' leaves.
resource 'View' 10006 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 230 276  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'LIST', freed on close, centred, title 'STR#' 1703/6
        short 1  ostype 'LIST'  byte 0x10  byte 0x30  short 1703  short 6
        short 3

        object "TWSListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 144 252  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1  short 1  short 16  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 168 94  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 7
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 168 184  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 5
            short 0
        }
    }
}
