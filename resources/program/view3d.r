// The 3D window's pane and what goes with it: the render status and zoom level texts, the menu
// of the zoom levels and the zoom tool's cursors. The hand cursor (9403) is in about.r.

// The render status line, by status: 1 idle, 3 rendering, 5 out of memory, 6 another failure
// (2 and 4 are not set by the view).
resource 'STR#' 9451 {
    "Ready"
    "Ready"
    "Rendering"
    "Ready"
    "Out of memory"
    "Render failed"
}

// The zoom levels, item = level + 1: eleven powers of two around 100 %, then the scene's
// resolution.
resource 'STR#' 9452 {
    "3%"
    "6%"
    "12%"
    "25%"
    "50%"
    "100%"
    "200%"
    "400%"
    "800%"
    "1600%"
    "3200%"
    "Resolution"
}

// The zoom status view's menu: the same levels, the chosen item is the level + 1.
resource 'CMNU' 9371 {
    id 9371 title "Zoom"
    item "3%" command 0
    item "6%" command 0
    item "12%" command 0
    item "25%" command 0
    item "50%" command 0
    item "100%" command 0
    item "200%" command 0
    item "400%" command 0
    item "800%" command 0
    item "1600%" command 0
    item "3200%" command 0
    item "Resolution" command 0
}

// The titles of the pane's buttons, shown by the module when it edits an object in place.
resource 'STR#' 9400 {
    "Apply"
    "Restore"
}

// The text of command 9429 (Window > New Window) in a 3D window: item 2 while the program asks
// for the new window's camera ('afca').
resource 'STR#' 9453 {
    "New Window"
    "New Camera Window\x85"
}

// Zoom in: a plus in the lens.
resource 'CURS' 9401 {
    image {
        "....####........"
        "..##....##......"
        ".#........#....."
        ".#...##...#....."
        "#....##....#...."
        "#..######..#...."
        "#..######..#...."
        "#....##....#...."
        ".#...##...#....."
        ".#........#....."
        "..##....####...."
        "....####..###..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    mask {
        "....####........"
        "..########......"
        ".##########....."
        ".##########....."
        "############...."
        "############...."
        "############...."
        "############...."
        ".##########....."
        ".##########....."
        "..##########...."
        "....#########..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    hotspot 6 6
}

// Zoom out: a minus in the lens.
resource 'CURS' 9402 {
    image {
        "....####........"
        "..##....##......"
        ".#........#....."
        ".#........#....."
        "#..........#...."
        "#..######..#...."
        "#..######..#...."
        "#..........#...."
        ".#........#....."
        ".#........#....."
        "..##....####...."
        "....####..###..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    mask {
        "....####........"
        "..########......"
        ".##########....."
        ".##########....."
        "############...."
        "############...."
        "############...."
        "############...."
        ".##########....."
        ".##########....."
        "..##########...."
        "....#########..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    hotspot 6 6
}

// No further zoom: the empty lens.
resource 'CURS' 9406 {
    image {
        "....####........"
        "..##....##......"
        ".#........#....."
        ".#........#....."
        "#..........#...."
        "#..######..#...."
        "#..######..#...."
        "#..........#...."
        ".#........#....."
        ".#........#....."
        "..##....####...."
        "....####..###..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    mask {
        "....####........"
        "..########......"
        ".##########....."
        ".##########....."
        "############...."
        "############...."
        "############...."
        "############...."
        ".##########....."
        ".##########....."
        "..##########...."
        "....#########..."
        "...........###.."
        "............###."
        ".............###"
        "..............#."
    }
    hotspot 6 6
}

// The pane of every 3D window (`ViewModule`): the scroller 'SCRL' holding the centring view
// 'CENT', which holds the 3D view 'pers'; the scroll bars; and the bottom-left view 'BOTL' with
// the zoom status 'ZSt ', the render status 'PSt ' and the hidden buttons 'APLY' and 'REST' that
// the module shows when it edits an object in place. The window sizes the root to its client
// area, and the root follows it from then on; the scroller follows, and places its bars beside
// the bottom-left view.
resource 'View' 9400 {
    version 1
    object "KView" {
        ostype 'pane'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 320 400  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 4
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 304 384  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype 'VBAR'  ostype 'HBAR'  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 156 0 0  byte 0
            short 1
            object "CenteringView" {
                ostype 'CENT'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 304 384  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 1
                object "EVView" {
                    ostype 'pers'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 304 384  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'VBAR'  boolean true  long 32767  short 0
            short 1  point32 0 384  point32 304 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KScrollViewScrollBar" {
            ostype 'HBAR'  boolean true  long 32767  short 0
            short 1  point32 304 156  point32 16 228  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  long 0  long 0  long 0
            short 0
        }
        object "TBotLeftView" {
            ostype 'BOTL'  boolean true  long 32767  short 0
            short 1  point32 304 0  point32 16 156  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 4
            object "TZoomStatusView" {
                ostype 'ZSt '  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 16 56  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "TEVStatusView" {
                ostype 'PSt '  boolean true  long 32767  short 0
                short 1  point32 0 56  point32 16 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KButton" {
                ostype 'APLY'  boolean true  long 32767  short 0
                short 1  point32 0 156  point32 16 48  byte 4 byte 4
                boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9400  short 1
                short 0
            }
            object "KButton" {
                ostype 'REST'  boolean true  long 32767  short 0
                short 1  point32 0 204  point32 16 56  byte 4 byte 4
                boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9400  short 2
                short 0
            }
        }
    }
}
