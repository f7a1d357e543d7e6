// The thread monitor: its window and the texts of the thread states.
//
// 'STR#' 22000: the state texts, items 1 to 5 for ready, finished, blocked, current and the
// program thread, item 6 for a state the list does not know. 'STR#' 22001: the window's title
// and the column titles above the list.
resource 'STR#' 22000 {
    "Ready"
    "Finished"
    "Blocked"
    "Running"
    "Main"
    "Unknown"
}
resource 'STR#' 22001 {
    "Threads"
    "Thread"
    "History"
}

// The monitor window of module 'SpMt': a resizable document window with a close box. The title
// 'TTLS' sits above column 1; 'TIMT' above the history column, whose left edge it sets (the
// window makes column 1 of 'PLST' as wide as the horizontal location of 'TIMT'). The list has
// the name and history columns; the list adds the share, state and id columns. View
// coordinates are {v, h}.
resource 'View' 22000 {
    version 1
    object "TSpeedoMeterWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 60  point32 220 420  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // the titles and the rows show on the face colour, so does the room below the last row
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a document window with a zoom box, target the list, close box and resizable;
        // title 'STR#' 22001/1
        short 8  ostype 'PLST'  byte 0xC0  byte 0x00  short 22001  short 1
        short 3
        object "KStaticText" {
            ostype 'TTLS'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 22001  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'TIMT'  boolean true  long 32767  short 0
            short 1  point32 4 130  point32 16 102  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 22001  short 3
            short 0
        }
        object "TSpeedoMeterListView" {
            // idle every 200 ticks: the list refreshes at that pace
            ostype 'PLST'  boolean true  long 200  short 0
            short 1  point32 24 0  point32 196 420  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height, column width, line thicknesses, lines, single
            short 0  short 2  short 20  short 102  short 0  short 0  byte 0  byte 0  byte 0
            // font: text style, flag
            short -1  byte 0
            short 0
        }
    }
}
