// The movie player's parts: the controllers that a player builds for its movie (the generic
// one, 'View' 6011, and the AVI one, 'View' 6015, which also plays the sound), the movie time
// dialog ('View' 6014), the frame rates of the frame-rate popups ('n2sX' 6011 with its menu) and
// the movie window's icon (6011).
//
// View coordinates are {v, h}. A controller is as wide as its player, which sets its width and
// pins it to its bottom edge: the buttons keep to the left and the time slider 'TISL' takes the
// rest (its range is set to the movie's times when a movie is attached).

// The controllers' buttons, then the time dialog's title and labels.
resource 'STR#' 6011 {
    "Play"
    "Loop"
    "Stop"
}

resource 'STR#' 6014 {
    "Movie Time"
    "Frame:"
    "Size:"
    "Rate:"
    "Length:"
    "Last frame:"
    "Zoom:"
}

// The generic controller.
resource 'View' 6011 {
    version 1
    object "TVTMovieControllerView" {
        ostype 'CNTR'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 26 180  byte 4 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 4
        object "KButton" {
            ostype 'PLAY'  boolean true  long 32767  short 0
            short 1  point32 4 3  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 1
            short 0
        }
        object "KButton" {
            ostype 'LOOP'  boolean true  long 32767  short 0
            short 1  point32 4 37  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 2
            short 0
        }
        object "KButton" {
            ostype 'STOP'  boolean true  long 32767  short 0
            short 1  point32 4 71  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 3
            short 0
        }
        object "TMovieTimeSlider" {
            ostype 'TISL'  boolean true  long 32767  short 0
            short 1  point32 3 106  point32 20 72  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 1000
            short 0
        }
    }
}

// The controller of AVI movies: the same parts.
resource 'View' 6015 {
    version 1
    object "TAVIMovieControllerView" {
        ostype 'CNTR'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 26 180  byte 4 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 4
        object "KButton" {
            ostype 'PLAY'  boolean true  long 32767  short 0
            short 1  point32 4 3  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 1
            short 0
        }
        object "KButton" {
            ostype 'LOOP'  boolean true  long 32767  short 0
            short 1  point32 4 37  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 2
            short 0
        }
        object "KButton" {
            ostype 'STOP'  boolean true  long 32767  short 0
            short 1  point32 4 71  point32 18 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6011  short 3
            short 0
        }
        object "TMovieTimeSlider" {
            ostype 'TISL'  boolean true  long 32767  short 0
            short 1  point32 3 106  point32 20 72  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 1000
            short 0
        }
    }
}

// The movie time dialog: a player of its own on a copy of the host's movie, the movie's
// information, the magnification and the frame number of the chosen time ('ETIM').
resource 'View' 6014 {
    version 1
    object "KMovieTimeDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 200 470  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype '    '  byte 0x10  byte 0x30  short 6014  short 1
        short 13
        object "TMoviePlayerView" {
            ostype 'MOPL'  boolean true  long 32767  short 0
            short 1  point32 10 10  point32 180 226  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "KView" {
                ostype 'MARE'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 150 226  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 1
                object "TMovieView" {
                    ostype 'MOVI'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 150 226  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'SIZE'  boolean true  long 32767  short 0
            short 1  point32 12 318  point32 14 144  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 32 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'RATE'  boolean true  long 32767  short 0
            short 1  point32 32 318  point32 14 144  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 52 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 5
            short 0
        }
        object "KStaticText" {
            ostype 'DURA'  boolean true  long 32767  short 0
            short 1  point32 52 318  point32 14 144  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 72 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 6
            short 0
        }
        object "KStaticText" {
            ostype 'ENDT'  boolean true  long 32767  short 0
            short 1  point32 72 318  point32 14 144  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 92 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 7
            short 0
        }
        object "KStaticText" {
            ostype 'MAGN'  boolean true  long 32767  short 0
            short 1  point32 92 318  point32 14 144  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 120 240  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6014  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'ETIM'  boolean true  long 32767  short 0
            short 1  point32 120 318  point32 14 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

// The frame rates of the frame-rate popups: the menu the popup is made with and, under the same
// id, each item's text and value.
resource 'CMNU' 6011 {
    id 6011 title "Frame rate"
    item "6" command 0
    item "8" command 0
    item "10" command 0
    item "12" command 0
    item "15" command 0
    item "24" command 0
    item "25" command 0
    item "30" command 0
}

resource 'n2sX' 6011 {
    short 8
    pstring "6"  long 6
    pstring "8"  long 8
    pstring "10"  long 10
    pstring "12"  long 12
    pstring "15"  long 15
    pstring "24"  long 24
    pstring "25"  long 25
    pstring "30"  long 30
}

// The movie window's icon, 32 x 32: a strip of film.
resource 'icl8' 6011 {
    hex "00000000F8F8FFFFF8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8F8F8F8F800000000"
    hex "00000000F8F8FFFFF8FCFCFCFCFCFCFCFCFCFCFCFCFCFCF8FFFFF8F800000000"
    hex "00000000F8F8FFFFF8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8FFFFF8F800000000"
    hex "00000000F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F800000000"
    hex "00000000F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F8F800000000"
}

// The movie window's icon, 16 x 16: a strip of film.
resource 'ics8' 6011 {
    hex "0000F8FFF8F8F8F8F8F8F8F8FFF80000"
    hex "0000F8F8F8FCFCFCFCFCFCF8F8F80000"
    hex "0000F8FFF8FCFCFCFCFCFCF8FFF80000"
    hex "0000F8F8F8FCFCFCFCFCFCF8F8F80000"
    hex "0000F8FFF8F8F8F8F8F8F8F8FFF80000"
    hex "0000F8F8F8F8F8F8F8F8F8F8F8F80000"
    hex "0000F8FFF8FCFCFCFCFCFCF8FFF80000"
    hex "0000F8F8F8FCFCFCFCFCFCF8F8F80000"
    hex "0000F8FFF8FCFCFCFCFCFCF8FFF80000"
    hex "0000F8F8F8F8F8F8F8F8F8F8F8F80000"
    hex "0000F8FFF8F8F8F8F8F8F8F8FFF80000"
    hex "0000F8F8F8FCFCFCFCFCFCF8F8F80000"
    hex "0000F8FFF8FCFCFCFCFCFCF8FFF80000"
    hex "0000F8F8F8FCFCFCFCFCFCF8F8F80000"
    hex "0000F8FFF8F8F8F8F8F8F8F8FFF80000"
    hex "0000F8F8F8F8F8F8F8F8F8F8F8F80000"
}
