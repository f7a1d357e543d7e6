// The strips of the tab view whose tabs are state buttons, and tab lists for its tests.
//
// Each strip tree fills the tab view's width: the strip 'TABS' (where the tab buttons go) inside
// the scroller 'SCRL', which follows the tree's size, and, in 552 and 553, the arrows 'LEFT' and
// 'RGHT' (message 7) in a container that keeps to the right edge.

// The arrows' titles.
resource 'STR#' 552 { "<" ">" }

// With scroll arrows.
resource 'View' 552 {
    version 1
    object "KView" {
        ostype 'STRP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 300  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 264  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KView" {
                ostype 'TABS'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 24 264  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "TRightView" {
            ostype 'ARRS'  boolean true  long 32767  short 0
            short 1  point32 0 264  point32 24 36  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "TNonPlatformButton" {
                ostype 'LEFT'  boolean true  long 32767  short 0
                short 1  point32 2 0  point32 18 18  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 552  short 1
                short 0
            }
            object "TNonPlatformButton" {
                ostype 'RGHT'  boolean true  long 32767  short 0
                short 1  point32 2 18  point32 18 18  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 552  short 2
                short 0
            }
        }
    }
}

// With scroll arrows in the new look: thin bevels.
resource 'View' 553 {
    version 1
    object "KView" {
        ostype 'STRP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 300  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 264  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KView" {
                ostype 'TABS'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 24 264  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "TRightView" {
            ostype 'ARRS'  boolean true  long 32767  short 0
            short 1  point32 0 264  point32 24 36  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "TNonPlatformButton" {
                ostype 'LEFT'  boolean true  long 32767  short 0
                short 1  point32 2 0  point32 18 18  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 552  short 1
                short 0
            }
            object "TNonPlatformButton" {
                ostype 'RGHT'  boolean true  long 32767  short 0
                short 1  point32 2 18  point32 18 18  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 552  short 2
                short 0
            }
        }
    }
}

// Without scroll arrows: the strip takes the whole width.
resource 'View' 554 {
    version 1
    object "KView" {
        ostype 'STRP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 24 300  byte 4 byte 0
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KScrollView" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 300  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "KView" {
                ostype 'TABS'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 24 300  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// A tab list for the tests: page 'View' id, title, and a third field the tab view ignores.
resource 'TABS' 5521 {
    short 8
    short -1  pstring "General"  short 0
    short -1  pstring "Rendering"  short 0
    short -1  pstring "Lights"  short 0
    short -1  pstring "Camera"  short 0
    short -1  pstring "Materials"  short 0
    short -1  pstring "Output"  short 0
    short -1  pstring "Network"  short 0
    short -1  pstring "Memory"  short 0
}
