// The batch queue: its window, the texts of its buttons and of its jobs' status.
//
// 'STR#' 1600 items 3 to 6 are the titles of 'LAUN' and 'PAUS': busy 3 and 6, idle 4 and 5 (items
// 1 and 2 belong to others and stay empty here). 'STR#' 3065: the chooser's title, the window's
// title, the other buttons' titles and the column titles. 'STR#' 3066: the message when chosen
// files cannot be queued. A job's status: 'STR#' 3030 item 1 and the time it started, 'STR#' 3035
// item 1 and how long it ran; a failed job 'STR ' 3031, the error text, 'STR ' 3041, the code and
// 'STR ' 3042; a stopped job 'STR ' 3040, a suspended one 'STR ' 3043.
resource 'STR#' 1600 {
    ""
    ""
    "&Stop"
    "&Launch"
    "&Resume"
    "&Pause"
}
resource 'STR#' 3030 { "Started at " }
resource 'STR#' 3035 { "Finished in " }
resource 'STR ' 3031 { "Failed: " }
resource 'STR ' 3040 { "Stopped " }
resource 'STR ' 3041 { " (error " }
resource 'STR ' 3042 { ") " }
resource 'STR ' 3043 { "Suspended " }
resource 'STR#' 3065 {
    "Add Files to the Batch Queue"
    "Batch Queue"
    "&Add..."
    "&Delete"
    "&Clear"
    "S&ettings..."
    "Scene"
    "Image"
    "Status"
}
resource 'STR#' 3066 { "Some of the chosen files cannot be processed and were not added." }

// The queue window: a resizable document window with a close box, kept when closed. 'ROOT'
// fills it; the column titles sit above the list, whose columns start at their left edges; the
// six buttons sit below. View coordinates are {v, h} in dialog units.
resource 'View' 1020 {
    version 1
    object "TBatchQueueWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 40 40  point32 400 536  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, target the list, close box and resizable,
        // centred; title 'STR#' 3065/2
        short 8  ostype 'LIST'  byte 0xC0  byte 0x30  short 3065  short 2
        short 1
        object "TQueueView" {
            ostype 'ROOT'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 400 536  byte 0 byte 0
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 10
            object "KStaticText" {
                ostype 'SCNF'  boolean true  long 32767  short 0
                short 1  point32 8 12  point32 16 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 3065  short 7
                short 0
            }
            object "KStaticText" {
                ostype 'IMGF'  boolean true  long 32767  short 0
                short 1  point32 8 172  point32 16 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 3065  short 8
                short 0
            }
            object "KStaticText" {
                ostype 'STTS'  boolean true  long 32767  short 0
                short 1  point32 8 300  point32 16 220  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 3065  short 9
                short 0
            }
            object "TQueueListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 28 8  point32 300 520  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                // table: rows, columns, row height, column width, line thicknesses, lines, single
                short 0  short 1  short 0  short 520  short 0  short 0  byte 0  byte 0  byte 0
                // font: text style, flag
                short -1  byte 0
                short 0
            }
            object "KButton" {
                ostype 'ADD_'  boolean true  long 32767  short 0
                short 1  point32 336 8  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 3065  short 3
                short 0
            }
            object "KButton" {
                ostype 'DEL_'  boolean true  long 32767  short 0
                short 1  point32 336 96  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 3065  short 4
                short 0
            }
            object "KButton" {
                ostype 'CLEA'  boolean true  long 32767  short 0
                short 1  point32 336 184  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 3065  short 5
                short 0
            }
            object "KButton" {
                ostype 'SETT'  boolean true  long 32767  short 0
                short 1  point32 336 272  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 3065  short 6
                short 0
            }
            object "KButton" {
                ostype 'LAUN'  boolean true  long 32767  short 0
                short 1  point32 336 360  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1600  short 4
                short 0
            }
            object "KButton" {
                ostype 'PAUS'  boolean true  long 32767  short 0
                short 1  point32 336 448  point32 24 80  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1600  short 5
                short 0
            }
        }
    }
}
