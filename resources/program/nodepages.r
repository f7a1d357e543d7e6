// The URL page ('View' 8690, `TURLPage`): the address 'URL ' and its kind 'URLK' ('LINE' a link,
// 'ANCH' an anchor); the distance page ('View' 8691, `TDistancePage`): the node that stays
// 'LOCK' (its two items are the nodes' names, filled in code; 'CMNU' 8691 is empty) and the
// distance 'DIST'. Texts in 'STR#' 8690. View coordinates are {v, h}.

resource 'STR#' 8690 {
    "URL:"
    "Kind"
    "Link"
    "Anchor"
    "Distance between the two nodes"
    "Keep:"
    "Distance:"
}

resource 'CMNU' 8691 {
    id 8691 title "Keep"
}

resource 'View' 8690 {
    version 1
    object "TURLPage" {
        ostype 'URLP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 1
            short 0
        }
        object "KEditText" {
            ostype 'URL '  boolean true  long 32767  short 0
            short 1  point32 9 50  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KGroupView" {
            ostype 'URLK'  boolean true  long 32767  short 0
            short 1  point32 40 8  point32 60 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8690  short 2
            short 2
            object "KRadio" {
                ostype 'LINE'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8690  short 3
                short 0
            }
            object "KRadio" {
                ostype 'ANCH'  boolean true  long 32767  short 0
                short 1  point32 38 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8690  short 4
                short 0
            }
        }
    }
}

resource 'View' 8691 {
    version 1
    object "TDistancePage" {
        ostype 'DSTP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 5
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 33 8  point32 16 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 6
            short 0
        }
        object "KPopupView" {
            ostype 'LOCK'  boolean true  long 32767  short 0
            short 1  point32 30 90  point32 22 122  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8691  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 63 8  point32 16 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 7
            short 0
        }
        object "TFixedNumberText" {
            ostype 'DIST'  boolean true  long 32767  short 0
            short 1  point32 60 90  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long 0  long 2147418112
            short 0
        }
    }
}
