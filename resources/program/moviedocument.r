// The movie document's window: the movie's information texts at the top (its file, size,
// depth, frame rate and duration, and the magnification 'MAGN' beside them), the player 'MOPL'
// whose frame view holds the movie view 'MOVI' (the player adds the controller of the movie's
// kind below it), and the first, current and last frame numbers in the bottom row. View
// coordinates are {v, h}.
resource 'View' 6004 {
    version 1
    object "TMovieWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 40 40  point32 316 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with close box, resizable, freed on close, the main window;
        // staggered, kept on screen, activated when shown; the document names it
        short 8  ostype 'MOPL'  byte 0xD4  byte 0xC2  short -1  short 0
        short 8
        object "KStaticText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 4 8  point32 14 344  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'SIZE'  boolean true  long 32767  short 0
            short 1  point32 20 8  point32 14 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'DPTH'  boolean true  long 32767  short 0
            short 1  point32 20 108  point32 14 148  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'MAGN'  boolean true  long 32767  short 0
            short 1  point32 20 252  point32 14 48  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'RATE'  boolean true  long 32767  short 0
            short 1  point32 36 8  point32 14 148  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'DURA'  boolean true  long 32767  short 0
            short 1  point32 36 164  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "TMoviePlayerView" {
            ostype 'MOPL'  boolean true  long 32767  short 0
            short 1  point32 56 0  point32 240 360  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "KView" {
                ostype 'MARE'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 210 360  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 1
                object "TMovieView" {
                    ostype 'MOVI'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 210 360  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
        }
        object "TRelBotLeftView" {
            ostype 'FRMS'  boolean true  long 32767  short 0
            short 1  point32 300 0  point32 14 360  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
        object "KStaticText" {
            ostype 'STRT'  boolean true  long 32767  short 0
            short 1  point32 0 8  point32 14 48  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'CURT'  boolean true  long 32767  short 0
            short 1  point32 0 64  point32 14 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 1  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'ENDT'  boolean true  long 32767  short 0
            short 1  point32 0 168  point32 14 48  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 1  short 0  short -1  short 0
            short 0
        }
        }
    }
}

// Messages of the map panels: the depth of a one-bit map (1) and the text after a depth (2), the
// texts after the height (3) and after the width (4) of the image size; 5 the movie that is too
// deep to become a movie map.
resource 'STR#' 9699 { "Black and white" " bits" " pixels" " x " "This movie has more than 32 bits per pixel and cannot be used as a movie map." }
