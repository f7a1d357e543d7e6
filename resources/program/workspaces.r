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
// that fits the screen becomes "System Palettes" and "Default Document".
resource 'prwk' 1 {
    text "wlst {\r\n"
    text " work {\r\n"
    text "  name \"@WLarge Screen\"\r\n"
    text "  wind {\r\n"
    text "   winf {\r\n"
    text "    type 1414483788\r\n"      // 'TOOL'
    text "    locH 0\r\n    locV 0\r\n    sizH 64\r\n    sizV 400\r\n"
    text "    flot 1\r\n    shwn 1\r\n    stat 1\r\n    movd 7\r\n    movr 1\r\n"
    text "   }\r\n"
    text "  }\r\n"
    text "  afrb 1180\r\n  afrl 20\r\n  afrr 1580\r\n  afrt 20\r\n  apst 2\r\n"
    text "  sszh 1600\r\n  sszv 1200\r\n  vers 350\r\n  TbSt 0\r\n  TbSw 1\r\n"
    text " }\r\n"
    text " work {\r\n"
    text "  name \"@MLarge Screen\"\r\n"
    text "  sszh 1600\r\n  sszv 1200\r\n"
    text " }\r\n"
    text " work {\r\n"
    text "  name \"@WStandard\"\r\n"
    text "  wind {\r\n"
    text "   winf {\r\n"
    text "    type 1414483788\r\n"
    text "    locH 0\r\n    locV 0\r\n    sizH 64\r\n    sizV 400\r\n"
    text "    flot 1\r\n    shwn 1\r\n    stat 1\r\n    movd 7\r\n    movr 1\r\n"
    text "   }\r\n"
    text "  }\r\n"
    text "  afrb 580\r\n  afrl 20\r\n  afrr 780\r\n  afrt 20\r\n  apst 2\r\n"
    text "  sszh 640\r\n  sszv 480\r\n  vers 350\r\n  TbSt 0\r\n  TbSw 1\r\n"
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
