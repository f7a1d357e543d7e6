// The FTP location dialog that the open dialog's "&FTP..." button shows: the server, the user
// name, the password and the path on the server, confirmed with '  ok' or left with 'cncl'.
// View coordinates are {v, h} in dialog units; both buttons send event 34, which dismisses the
// dialog with the button's id.

resource 'STR#' 853 {
    "FTP Location"
    "Server:"
    "User name:"
    "Password:"
    "Path:"
    "OK"
    "Cancel"
}

resource 'View' 853 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '  ok'  ostype 'cncl'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 200 328  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: kind (a dialog box), target view, freed on close, centred, title 'STR#' 853/1
        short 1  ostype 'host'  byte 0x10  byte 0x30  short 853  short 1
        short 10

        // The labels: control fields (message, hilite, dimmed, resize content, margins, text
        // style, flag), then single line, erase, left aligned, the text from 'STR#' 853.
        object "KStaticText" {
            ostype 'lhst'  boolean true  long 32767  short 0
            short 1  point32 14 12  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 853  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'lusr'  boolean true  long 32767  short 0
            short 1  point32 42 12  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 853  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'lpwd'  boolean true  long 32767  short 0
            short 1  point32 70 12  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 853  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'lpth'  boolean true  long 32767  short 0
            short 1  point32 98 12  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 853  short 5
            short 0
        }

        // The fields, in the order Tab visits them: the static text's fields with no text, then
        // the longest text (255) and the flags (single line).
        object "KEditText" {
            ostype 'host'  boolean true  long 32767  short 0
            short 1  point32 12 96  point32 22 212  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KEditText" {
            ostype 'user'  boolean true  long 32767  short 0
            short 1  point32 40 96  point32 22 212  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KEditText" {
            ostype 'pwd '  boolean true  long 32767  short 0
            short 1  point32 68 96  point32 22 212  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KEditText" {
            ostype 'path'  boolean true  long 32767  short 0
            short 1  point32 96 96  point32 22 212  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }

        // The buttons: control fields with message 34, then the title from 'STR#' 853.
        object "KButton" {
            ostype '  ok'  boolean true  long 32767  short 0
            short 1  point32 134 148  point32 24 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 853  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 134 233  point32 24 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 853  short 7
            short 0
        }
    }
}
