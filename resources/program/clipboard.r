// The clipboard window: the scroller 'SCLR' shows the view of the clipboard's contents; 'CLIP'
// is what it shows while the clipboard is empty. 'STR#' 200 holds the window's title and the
// empty clipboard's text. The scroller is white. View coordinates are {v, h}; the window's size is in dialog units.
resource 'STR#' 200 {
    "Clipboard"
    "The clipboard is empty."
}

resource 'View' 200 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 80 120  point32 200 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box, resizable, kept when closed,
        // kept on screen, activated when shown; title 'STR#' 200/1
        short 8  ostype '    '  byte 0xC0  byte 0x42  short 200  short 1
        short 2
        object "KScrollView" {
            ostype 'SCLR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 200 320  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            // the contents show on white
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }
            long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 0
        }
        object "KStaticText" {
            ostype 'CLIP'  boolean true  long 32767  short 0
            short 1  point32 16 8  point32 16 304  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 1  short 200  short 2
            short 0
        }
    }
}
